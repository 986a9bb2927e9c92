// The order modification window over an order the in-window generator wrote: its list, marks,
// search, export and withholdings; the reversal of an order line by line; "Aceptar" writing the
// order again under its key and number, and every refusal or failure leaving the tables as they
// were. Installation type "2", both databases.
#include "authorisation/dto.h"
#include "authorisation/generador_tp2.h"
#include "authorisation/marking_fixture.h"
#include "authorisation/modifica_orden.h"
#include "authorisation/races.h"
#include "fixtures/documents.h"
#include "fixtures/paid.h"
#include "fixtures/refusals.h"
#include "fixtures/worker.h"
#include "frame/run_frame.h"
#include "orders/control_fct.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/vsv.h"
#include "platform/reports/export_excel.h"
#include "platform/security/rights.h"

#include <QDir>

using namespace zort;
using namespace zort::runtime;
using namespace zort::testing;

namespace {

const QString kModWindow = Q("Zort1:WinChgCIG");
const QString kDone = Q("Ordenes Generadas del 00000042 Al 00000042");

class OrderModification : public Marking {
protected:
    void SetUp() override {
        Marking::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        grantAll({"Zort1:WinChgCIG", "Zort1:Brwfctglo", "Zort1:SlcCIGp", "Zort1:WinChgCxCxP"});
        if (HasFatalFailure()) return;
        GLO::TP_APLICACION = "2";
        GLO::PAGPARCIAL = 0;
        GLO::F_INICIAL = makeDate(2026, 3, 7);
        GLO::FPF = "CHEQUE";
    }
    void TearDown() override {
        GLO::PAGPARCIAL = 0;
        zort1::withdrawProcedure(Q("ZORT1:BRWFCTGLO"));
        Marking::TearDown();
    }

    // A commitment whose value is the signed sum of its items, unpaid.
    static void paying(const char* key, double total) { commitment(key, total, {{"VR_FACTURA", total}}); }
    // The order the in-window generator writes for `keys`, its lines then waiting (state "2").
    QString writeOrder(std::initializer_list<const char*> keys) {
        QStringList all;
        for (const char* k : keys)
            all << Q(k);
        return writeOrder(all);
    }
    QString writeOrder(const QStringList& keys) {
        InvoiceList list;
        for (const QString& k : keys) {
            FCT().clear();
            FCT().CNSFCT = k;
            EXPECT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
            list() = loadCommitment(FCT());
            list().MARCA = 1;
            list.add();
        }
        GeneradorOrdenTP2 generator;
        const NoteList none;
        EXPECT_EQ(generator.GeneraOrdenesTP2(list, none, Q("T1")), 0);
        EXPECT_TRUE(data::ctx().exec(Q("UPDATE CIGD SET ESTADO = '2'")));
        key = generator.runKey();
        return key;
    }
    zort1::authorisation::DTOGroup group() const {
        zort1::authorisation::DTOGroup g;
        g.F_D = makeDate(2026, 3, 1);
        g.F_H = makeDate(2026, 3, 31);
        g.IDTERCERO = "T1";
        g.CNSCIG = key;
        return g;
    }
    // The window opened on the order; `then` goes on with the script.
    void modify(const std::function<void(HeadlessDriver&)>& then) {
        user.driver.opens(kModWindow);
        then(user.driver);
        zort1::authorisation::DTOGroup g = group();
        ASSERT_TRUE(zort1::callExported(Q("ZORT1:WINCHGCIG"), g));
    }
    // Every column of every row an order touches.
    QString everything() {
        return rows(Q("SELECT * FROM CIG ORDER BY CNSCIG")) + Q("|") +
               rows(Q("SELECT * FROM CIGD ORDER BY CNSCIG, CNSFCT")) + Q("|") +
               rows(Q("SELECT * FROM CIGH ORDER BY CNSCIG, CNSFCT, N_CUOTA")) + Q("|") +
               rows(Q("SELECT CNSFCT, VR_FACTURA, VR_TOTAL, ACUM_PAG FROM FCT ORDER BY CNSFCT")) + Q("|") +
               rows(Q("SELECT * FROM FCTI ORDER BY CNSFCT, N_CUOTA")) + Q("|") +
               rows(Q("SELECT * FROM NDC ORDER BY NDCCNS")) + Q("|") +
               rows(Q("SELECT * FROM NDCH ORDER BY NDCCNS, N_CUOTA"));
    }
    QString key;
};

TEST_P(OrderModification, TheWindowListsTheOrdersCommitmentsMarked) {
    paying("F-1", 1000);
    paying("AB-2", 400);
    paying("F-3", 300);
    writeOrder({"F-1", "AB-2"});
    setting("CIG:RoundCIG", "1");
    // The item of F-1 worth 1,010.40 since the order paid its 1,000.
    data::ctx().exec(Q("UPDATE FCTI SET VR_TOTAL = 1010.4 WHERE CNSFCT = 'F-1'"));
    zort1::exportProcedure<zort1::GFCTQueue>(
        Q("ZORT1:BRWFCTIRET"), std::function<void(zort1::GFCTQueue&)>([this](zort1::GFCTQueue& q) {
            handed = q;
            handedFct = FCT().CNSFCT.str();
        }));
    WUQ55::clearExportCalls();
    TemporaryDocuments documents;
    const QString stem = QDir(documents.path()).filePath(Q("Zort1_WinChgCIG"));
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir.path());
    modify([&](HeadlessDriver& d) {
        d.inspect([&](const Window& w) {
             EXPECT_EQ(w.caption(), Q("Ordenes de Egreso "));
             EXPECT_EQ(column(w, kInvoices, 3), (QStringList{Q("AB-2"), Q("F-1")}));
             // Each balance as the order taken back leaves it, what the order is written again
             // for: 1,010.40 in whole units.
             EXPECT_EQ(column(w, kInvoices, 8), (QStringList{Q("400.00"), Q("1,010.00")}));
             EXPECT_FALSE(w.find(kOk)->disabled);
             EXPECT_EQ(shown(w, "?LOC:SALDO_FCT"), Q("1,410.00"));
         })
            .type(Q("?LOC:FACTURA"), Q("f"))
            .inspect([&](const Window& w) { EXPECT_EQ(w.find(kInvoices)->selected, 2); })
            .type(Q("?LOC:FACTURA"), Q("ab"))
            .inspect([&](const Window& w) { EXPECT_EQ(w.find(kInvoices)->selected, 1); })
            .press(Q("?BUTTON10"))
            .inspect([&](const Window& w) {
                EXPECT_TRUE(w.find(kOk)->disabled);
                EXPECT_TRUE(w.find(Q("?BUTTON8"))->disabled);
                EXPECT_FALSE(w.find(Q("?BUTTON11"))->disabled);
            })
            .press(Q("?BUTTON11"))
            .inspect([&](const Window& w) { EXPECT_FALSE(w.find(kOk)->disabled); })
            .press(Q("?EVOEXPORTAR"))
            .answer(Q("Los datos quedaron en el archivo ") + stem + Q(".csv."), Button::OK)
            .select(kInvoices, 2)
            .press(Q("?BUTTON8"))
            .press(kClose);
    });
    QDir::setCurrent(saved);
    ASSERT_EQ(WUQ55::exportCalls().size(), 1u);
    const WUQ55::ExportCall call = WUQ55::exportCalls().front();
    // The person's documents, not the folder the program runs in.
    EXPECT_EQ(call.stem, stem);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(Q("Zort1_WinChgCIG.csv"))));
    EXPECT_EQ(call.parameters.first(), Q("1,2,3,5,6,7,8,9,10,"));
    QFile csv(call.file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(Q("\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(Q("Qu FCT 1 : llave,Consecutivo,@n3,Factura,Emitida,Vencimiento,Valor")));
    EXPECT_TRUE(lines[2].contains(Q("F-1,F-1,1,F-1,")));
    // The withholdings of the highlighted commitment, with no rows handed.
    EXPECT_EQ(handedFct, Q("F-1"));
    EXPECT_TRUE(handed.rows.empty());
}

TEST_P(OrderModification, EveryRowStillMarkedWritesTheOrderBackAsItWas) {
    paying("F-1", 1000);
    paying("F-2", 400);
    writeOrder({"F-1", "F-2"});
    const QString before = everything();
    modify([&](HeadlessDriver& d) {
        d.press(kOk).answer(Q("Proceso"), Button::OK).answer(kDone, Button::OK).press(kClose);
    });
    EXPECT_EQ(user.driver.messages().back().box.caption, Q("Proceso OK"));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(GLO::DESDE.str(), key);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.front().contains(Q("CIG:CNSCIG >= '") + key + Q("'")));
    // The reversal's statements, each written before it was sent.
    const QString log = logText();
    EXPECT_TRUE(log.contains(Q("SELECT * FROM CIGD WHERE CIGD.CNSCIG = '") + key + Q("'")));
    EXPECT_TRUE(log.contains(Q("DELETE FROM CIGH WHERE CIGH.CNSCIG = '") + key +
                             Q("' AND CIGH.CNSFCT IN ('F-1','F-2')")));
    EXPECT_TRUE(log.contains(Q("UPDATE FCTI SET ACUM_PAG = v.column3, CNSCIG = v.column4 FROM (VALUES ")));
    EXPECT_TRUE(log.contains(Q("UPDATE FCT SET VR_FACTURA = v.column2")));
    expectPaidAsReckoned({Q("F-1"), Q("F-2")});
}

// An order the marking window wrote with a note spread over it in cents that do not divide
// evenly: taken back, each item is given back what it paid to the cent, and written again without
// the note (freed), every commitment is paid its whole value once.
TEST_P(OrderModification, AnOrderThatSpreadANoteUnevenlyIsTakenBackToTheCent) {
    for (const UnevenNote& c : unevenNotes()) {
        SCOPED_TRACE(c.name);
        writeWithTheNote(c);
        ASSERT_EQ(paidRows(), Q(c.paid));
        ASSERT_TRUE(data::ctx().exec(Q("UPDATE CIGD SET ESTADO = '2'")));
        key = rows(Q("SELECT CNSCIG FROM CIG"));
        modify([&](HeadlessDriver& d) {
            d.press(kOk).answer(Q("Proceso"), Button::OK).answer(kDone, Button::OK).press(kClose);
        });
        ASSERT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        user.driver.reset();
        // Written again for what each item owed once the order was taken back: its whole value.
        EXPECT_EQ(rows(Q("SELECT CNSFCT, N_CUOTA, VALOR FROM CIGH ORDER BY CNSFCT, N_CUOTA")),
                  rows(Q("SELECT CNSFCT, N_CUOTA, VR_TOTAL FROM FCTI ORDER BY CNSFCT, N_CUOTA")));
        EXPECT_EQ(rows(Q("SELECT ROUND(VALOR * 100) FROM CIG")),
                  rows(Q("SELECT ROUND(SUM(VR_TOTAL) * 100) FROM FCT")));
        EXPECT_EQ(paidRows(), Q(c.paid));
        EXPECT_EQ(rows(Q("SELECT ACUMPAG FROM NDC")), Q("0"));
        expectPaidAsReckoned(c.commitments);
        for (const QString& k : c.commitments)
            zort1::CONTROLFCT(k);
        EXPECT_EQ(paidRows(), Q(c.paid));
    }
}

TEST_P(OrderModification, WithoutTheRightToChangeTheOrderIsNotModified) {
    // A user who may only look at the window (or only add) finds "Aceptar" disabled; nothing changes.
    paying("F-1", 1000);
    writeOrder({"F-1"});
    const QString before = everything();
    const security::Rights refused[] = {{.viewOnly = true}, {.insert = true}};
    for (const security::Rights& r : refused) {
        ASSERT_TRUE(security::setRights(Q("ANA"), Q("ZORT1"), kModWindow, r));
        modify([&](HeadlessDriver& d) {
            d.inspect([](const Window& w) { EXPECT_TRUE(w.find(Q("?OKBUTTON"))->disabled); }).press(kClose);
        });
        EXPECT_TRUE(user.driver.messages().empty());
        EXPECT_EQ(everything(), before);
    }
}

TEST_P(OrderModification, AnUnmarkedCommitmentLeavesTheOrderAndIsPaidNoMore) {
    paying("F-1", 1000);
    paying("F-2", 400);
    writeOrder({"F-1", "F-2"});
    data::ctx().exec(Q("UPDATE CIGD SET BANCO = 'B1', N_CHEQUE = 'CH-9' WHERE CNSFCT = 'F-1'"));
    const QString header = rows(Q("SELECT CNSCIG, N_ORDEN, IDTERCERO, FECHA, TIPO, ORIGEN FROM CIG"));
    modify([&](HeadlessDriver& d) {
        d.toggle(kInvoices, 2)
            .press(kOk)
            .answer(Q("Proceso"), Button::OK)
            .answer(kDone, Button::OK)
            .inspect([&](const Window& w) { EXPECT_EQ(column(w, kInvoices, 3), QStringList{Q("F-1")}); })
            .press(kClose);
    });
    EXPECT_EQ(rows(Q("SELECT CNSCIG, N_ORDEN, IDTERCERO, FECHA, TIPO, ORIGEN FROM CIG")), header);
    EXPECT_EQ(rows(Q("SELECT VALOR FROM CIG")), Q("1000"));
    EXPECT_EQ(rows(Q("SELECT CNSFCT, VALOR, SALDO_FCT, BANCO, N_CHEQUE, ESTADO, FORMAPAGO FROM CIGD")),
              Q("F-1:1000:1000:B1:CH-9:2:CHEQUE"));
    EXPECT_EQ(rows(Q("SELECT CNSFCT, N_CUOTA, VALOR FROM CIGH")), Q("F-1:1:1000"));
    EXPECT_EQ(rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")), Q("F-1:1000 F-2:0"));
    EXPECT_EQ(rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCTI ORDER BY CNSFCT")), Q("F-1:1000 F-2:0"));
    expectPaidAsReckoned({Q("F-1"), Q("F-2")});
}

TEST_P(OrderModification, AnOrderAnotherUserModifiedSinceItWasListedIsRefusedAndListedAgain) {
    paying("F-1", 1000);
    paying("F-2", 400);
    writeOrder({"F-1", "F-2"});
    QString after;
    modify([&](HeadlessDriver& d) {
        d.inspect([&](const Window&) {
             // Meanwhile another user takes F-2 off the order.
             Worker other(config(), {Q("modify"), key, Q("none"), Q("F-1"), Q("!F-2")});
             ASSERT_EQ(other.nextLine(), Q("ready")) << other.errors().toStdString();
             ASSERT_EQ(finish(other).outcome(),
                       int(zort1::authorisation::ModificacionOrden::Outcome::Regenerated));
             after = everything();
         })
            .press(kOk)
            .answer(Q("La Orden 00000042 Cambió desde que se Cargó: Cárguela de Nuevo"), Button::OK)
            .inspect([&](const Window& w) { EXPECT_EQ(column(w, kInvoices, 3), QStringList{Q("F-1")}); })
            .press(kClose);
    });
    EXPECT_EQ(everything(), after);
    EXPECT_EQ(rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")), Q("F-1:1000 F-2:0"));
    expectPaidAsReckoned({Q("F-1"), Q("F-2")});
}

TEST_P(OrderModification, APartialValueSpreadsOverTheItemsByTheirTotals) {
    paying("F-1", 1000);
    data::ctx().exec(Q("UPDATE FCTI SET VR_TOTAL = 600 WHERE CNSFCT = 'F-1'"));
    row(FCTI.def(),
        {{"CNSFCT", "F-1"}, {"N_CUOTA", 2}, {"IMPUTACION", "GTO"}, {"VR_TOTAL", 400.0}, {"DB_CR", "DB"}});
    writeOrder({"F-1"});
    GLO::PAGPARCIAL = 1;
    zort1::exportProcedure(Q("ZORT1:BRWFCTGLO"), [] {
        zort1::QFCT1.clear();
        zort1::QFCT1().CNSFCT = GLO::CNSFCTSEL.str();
        zort1::QFCT1().VALOR = 400;
        zort1::QFCT1.add();
    });
    modify([&](HeadlessDriver& d) {
        d.press(kOk).answer(Q("Proceso"), Button::OK).answer(kDone, Button::OK).press(kClose);
    });
    EXPECT_EQ(rows(Q("SELECT N_CUOTA, VALOR FROM CIGH ORDER BY N_CUOTA")), Q("1:240 2:160"));
    EXPECT_EQ(rows(Q("SELECT VALOR FROM CIGD")), Q("400"));
    EXPECT_EQ(rows(Q("SELECT N_CUOTA, ACUM_PAG FROM FCTI ORDER BY N_CUOTA")), Q("1:240 2:160"));
    EXPECT_EQ(rows(Q("SELECT ACUM_PAG FROM FCT")), Q("400"));
    expectPaidAsReckoned({Q("F-1")});
}

TEST_P(OrderModification, ARefusalOrAFailureLeavesEveryTableAsItWas) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void(HeadlessDriver&)> script;
        const char* told;    // the last box
        const char* caption; // its caption
    };
    const auto accepted = [](std::function<void(HeadlessDriver&)> more) {
        return [more](HeadlessDriver& d) {
            d.press(kOk).answer(Q("Proceso"), Button::OK);
            more(d);
            d.press(kClose);
        };
    };
    const auto refused = [](HeadlessDriver& d) { d.press(kOk).answer(Button::OK).press(kClose); };
    const Case cases[] = {
        // The marked balance is the one the order taken back leaves: 1,000 and 400.
        {"notes waiting above the marked balance",
         [] {
             note("N-1", "C", 1500, "F-1", {{"ACUMPAG", 1500.0}}, {{"ESTADO", "1"}, {"CNSCIG", "XXX"}});
         },
         accepted([](HeadlessDriver& d) { d.answer(Button::OK); }),
         "El Saldo Total de las Notas Seleccionadas (1,500.00) es Mayor al Saldo Total de las Facturas "
         "Seleccionadas (1,400.00)",
         "Autorización de Ordenes"},
        {"an order of no value", [] { data::ctx().exec(Q("UPDATE CIG SET VALOR = 0")); }, refused,
         "PROCESO NO REALIZADO", "REVISE"},
        {"a posted line", [] { data::ctx().exec(Q("UPDATE CIGD SET MCPCNS = 'V-1' WHERE CNSFCT = 'F-2'")); },
         // A posted line leaves the list: the other is listed and the order is refused.
         refused, "PROCESO NO REALIZADO", "REVISE"},
        {"installation type 1", [] { GLO::TP_APLICACION = "1"; }, refused, "PROCESO NO REALIZADO", "REVISE"},
        {"a refused detail insert", [] { refuse("INSERT", "CIGH", "fila protegida"); },
         accepted([](HeadlessDriver& d) { d.answer(Button::OK).answer(Button::OK); }), "PROCESO NO REALIZADO",
         "REVISE"},
        {"a refused item update of the reversal", [] { refuse("UPDATE", "FCTI", "fila protegida"); },
         [](HeadlessDriver& d) { d.press(kOk).answer(Button::OK).answer(Button::OK).press(kClose); },
         "PROCESO NO REALIZADO", "REVISE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"CIG", "CIGD", "CIGH", "FCT", "FCTI", "NDC", "NDCH", "VSV"})
            ASSERT_TRUE(data::ctx().exec(Q("DELETE FROM ") + Q(t)));
        GLO::TP_APLICACION = "2";
        paying("F-1", 1000);
        paying("F-2", 400);
        writeOrder({"F-1", "F-2"});
        c.arrange();
        const QString before = everything();
        printed.clear();
        const size_t seen = user.driver.messages().size();
        modify([&](HeadlessDriver& d) {
            d.type(kTercero, Q("T1"));
            c.script(d);
        });
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        ASSERT_GT(user.driver.messages().size(), seen);
        EXPECT_EQ(user.driver.messages().back().box.text, Q(c.told));
        EXPECT_EQ(user.driver.messages().back().box.caption, Q(c.caption));
        GLO::TP_APLICACION = "2";
        EXPECT_EQ(everything(), before);
        EXPECT_TRUE(printed.isEmpty());
        for (const char* t : {"CIGH", "FCTI"}) {
            const bool pg = data::ctx().config().kind == data::DatabaseConfig::Kind::PostgreSQL;
            for (const char* op : {"insert", "update"})
                data::ctx().exec(Q("DROP TRIGGER IF EXISTS refuse_") + Q(op) + Q("_") + Q(t).toLower() +
                                 (pg ? Q(" ON ") + Q(t) : QString()));
        }
    }
}

TEST_P(OrderModification, NothingMarkedOrAProcessKilledMidwayChangesNothing) {
    paying("F-1", 1000);
    paying("F-2", 400);
    writeOrder({"F-1", "F-2"});
    const QString before = everything();
    // Nothing marked: the window's button is disabled then, the run refuses all the same.
    zort1::authorisation::DTOGroup g = group();
    zort1::authorisation::OrderInvoiceList none;
    for (const char* k : {"F-1", "F-2"}) {
        none().CNSFCT = k;
        none.add();
    }
    zort1::authorisation::ModificacionOrden m(g, none);
    user.driver.answer(Q("Proceso"), Button::OK).answer(Q("DEBE HACER AL MENOS UNA SELECCION "), Button::OK);
    EXPECT_EQ(m.Aceptar(), zort1::authorisation::ModificacionOrden::Outcome::Refused);
    EXPECT_EQ(user.driver.messages().back().box.caption, Q("PROCESO NO CONTINUADO"));
    EXPECT_EQ(everything(), before);
    // Another user's modification killed after each kind of write of the new order.
    for (const char* at : {"FCTI", "CIGH", "CIG"}) {
        SCOPED_TRACE(at);
        Worker w(config(), {Q("modify"), key, Q(at), Q("F-1"), Q("!F-2")});
        ASSERT_EQ(w.nextLine(), Q("ready")) << w.errors().toStdString();
        ASSERT_EQ(w.nextLine(), Q("at ") + Q(at)) << w.errors().toStdString();
        w.kill();
        EXPECT_EQ(everything(), before);
    }
}

// Two users at once on one order, or one modifying an order while another generates over its
// commitments, each in a process of its own.
class OrderRace : public OrderModification {
protected:
    // Ten commitments of 1,000 and the order paying `paid` of each, its lines waiting.
    QStringList ordered(double paid) {
        for (const char* t : {"CIGH", "CIGD", "CIG", "FCTI", "FCT"})
            EXPECT_TRUE(data::ctx().exec(Q("DELETE FROM ") + Q(t)));
        QStringList keys;
        for (int k = 0; k < 10; ++k) {
            keys << Q("F-%1").arg(k);
            paying(keys.back().toUtf8().constData(), 1000);
        }
        GLO::PAGPARCIAL = paid < 1000 ? 1 : 0;
        zort1::exportProcedure(Q("ZORT1:BRWFCTGLO"), [paid] {
            zort1::QFCT1.clear();
            zort1::QFCT1().CNSFCT = GLO::CNSFCTSEL.str();
            zort1::QFCT1().VALOR = paid;
            zort1::QFCT1.add();
        });
        writeOrder(keys);
        GLO::PAGPARCIAL = 0;
        return keys;
    }
    // The commitments of the order's lines, in key order.
    QString onOrder() {
        return rows(Q("SELECT CNSFCT FROM CIGD WHERE CNSCIG = '") + key + Q("' ORDER BY CNSFCT"));
    }
};

TEST_P(OrderRace, TwoModificationsOfOneOrderAtOnceOneWritesTheOtherIsTold) {
    using Outcome = zort1::authorisation::ModificacionOrden::Outcome;
    struct Case {
        const char* name;
        const char* firstDrops; // the commitment each one unmarks, none when empty
        const char* secondDrops;
    };
    const Case cases[] = {
        {"both keep every commitment", "", ""},
        {"each drops another", "F-9", "F-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList keys = ordered(1000);
        const QString before = everything();
        const auto job = [&](const char* drops) {
            QStringList j{Q("modify"), key, Q("none")};
            for (const QString& k : keys)
                j << (k == Q(drops) ? Q("!") + k : k);
            return j;
        };
        Worker first(config(), job(c.firstDrops)), second(config(), job(c.secondDrops));
        ASSERT_EQ(first.nextLine(), Q("ready")) << first.errors().toStdString();
        ASSERT_EQ(second.nextLine(), Q("ready")) << second.errors().toStdString();
        const Ended ends[] = {finish(first), finish(second)};
        const char* drops[] = {c.firstDrops, c.secondDrops};
        int written = 0;
        QString winnerDrops;
        for (int i = 0; i < 2; ++i) {
            const Ended& e = ends[i];
            ASSERT_EQ(e.exit, 0) << e.all().toStdString();
            if (e.outcome() == int(Outcome::Regenerated)) {
                ++written;
                winnerDrops = Q(drops[i]);
                continue;
            }
            // Kept waiting past the tables' wait, or refused: the order is not what it listed.
            const QString words = e.outcome() == int(Outcome::Busy)
                                      ? zort1::tablasOcupadas()
                                      : Q(" Cambió desde que se Cargó: Cárguela de Nuevo");
            EXPECT_TRUE(e.outcome() == int(Outcome::Busy) || e.outcome() == int(Outcome::Changed))
                << e.all().toStdString();
            EXPECT_TRUE(e.told.contains(words)) << e.all().toStdString();
        }
        EXPECT_EQ(overpaid().join(Q("; ")).toStdString(), "");
        if (QString::fromLatin1(c.firstDrops).isEmpty()) {
            // Written again as it was, once or twice.
            EXPECT_GE(written, 1);
            EXPECT_EQ(everything(), before);
            continue;
        }
        // One writes; the other's run leaves the order as the first left it.
        ASSERT_EQ(written, 1);
        QStringList kept = keys;
        kept.removeAll(winnerDrops);
        EXPECT_EQ(onOrder(), kept.join(Q(" ")));
        EXPECT_EQ(rows(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = '") + winnerDrops + Q("'")), Q("0"));
        EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIG")), Q("1"));
    }
}

TEST_P(OrderRace, AGenerationBesideAModificationPaysEachCommitmentOnce) {
    using Outcome = zort1::authorisation::GeneraOrdenes::Outcome;
    using Modified = zort1::authorisation::ModificacionOrden::Outcome;
    struct Case {
        const char* name;
        const char* partial; // the generation pays the values given (1) or the balances (0)
        const char* value;
    };
    const Case cases[] = {{"whole balances", "0", "600"}, {"partial values", "1", "500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order pays 400 of each; the generation lists the 600 left, the modification the 1,000
        // its reversal frees.
        const QStringList keys = ordered(400);
        ASSERT_EQ(rows(Q("SELECT DISTINCT ACUM_PAG FROM FCT")), Q("400"));
        QStringList generation{Q("run2"), Q("T1"), Q("none"), Q(c.partial)},
            modification{Q("modify"), key, Q("none")};
        for (const QString& k : keys) {
            generation << k << Q(c.value);
            modification << k;
        }
        Worker generates(config(), generation), modifies(config(), modification);
        ASSERT_EQ(generates.nextLine(), Q("ready")) << generates.errors().toStdString();
        ASSERT_EQ(modifies.nextLine(), Q("ready")) << modifies.errors().toStdString();
        const Ended generated = finish(generates), modified = finish(modifies);
        ASSERT_EQ(generated.exit, 0) << generated.all().toStdString();
        ASSERT_EQ(modified.exit, 0) << modified.all().toStdString();
        EXPECT_EQ(overpaid().join(Q("; ")).toStdString(), "");
        const bool orderWritten = generated.outcome() == int(Outcome::Generated);
        if (!orderWritten) {
            // After the modification nothing is left to pay; or kept waiting.
            const QString words = generated.outcome() == int(Outcome::Busy)
                                      ? zort1::tablasOcupadas()
                                      : Q(zort1::authorisation::kNadaPorPagar);
            EXPECT_TRUE(generated.all().contains(words)) << generated.all().toStdString();
        }
        if (modified.outcome() != int(Modified::Regenerated)) {
            EXPECT_EQ(modified.outcome(), int(Modified::Busy)) << modified.all().toStdString();
            EXPECT_TRUE(modified.told.contains(zort1::tablasOcupadas())) << modified.all().toStdString();
        }
        // Each run that did not write left nothing of its own.
        EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIG")), orderWritten ? Q("2") : Q("1"));
        EXPECT_EQ(onOrder(), keys.join(Q(" ")));
    }
}

ZORT_ON_EVERY_DATABASE(OrderRace);

// The reversal alone, on an order set down row by row.
class Reversal : public OrderModification {
protected:
    // Order K of `value` paying item 1 of F-1 (worth 1,000, paid `paid`) with a detail of `detail`.
    void order(double value, double paid, double detail) {
        row(CIG.def(), {{"CNSCIG", "K"}, {"COMPANIA", "C1"}, {"CLASE", "P"}, {"VALOR", value}});
        row(CIGD.def(), {{"CNSCIG", "K"}, {"CNSFCT", "F-1"}, {"ESTADO", "2"}, {"VALOR", detail}});
        row(CIGH.def(),
            {{"CNSCIG", "K"}, {"CNSFCT", "F-1"}, {"N_CUOTA", 1}, {"VALOR", detail}, {"DB_CR", "DB"}});
        paying("F-1", 1000);
        data::ctx().exec(Q("UPDATE FCTI SET ACUM_PAG = ") + QString::number(paid));
        data::ctx().exec(Q("UPDATE FCT SET ACUM_PAG = ") + QString::number(paid));
    }
    // Outside a transaction the reversal writes line by line; inside one, a few statements a table.
    bool reverse(bool inTransaction = false) {
        dto.CNSCIG = "K";
        zort1::authorisation::ModificacionOrden m(dto, invoices);
        data::Context& c = data::ctx();
        if (inTransaction) {
            EXPECT_TRUE(c.beginTransaction(zort1::authorisation::ordenTablas(), 1000));
        }
        const bool ok = m.ReversaOrden();
        if (inTransaction) {
            EXPECT_TRUE(ok ? c.commit() : c.rollback());
        }
        lines = m.QCIGD2.size();
        return ok;
    }
    zort1::authorisation::DTOGroup dto;
    zort1::authorisation::OrderInvoiceList invoices;
    size_t lines = 0;
};

TEST_P(Reversal, TakesTheOrderOffWhatItPaid) {
    // A paid withholding line of 100 the order's details name.
    const auto withholding = [] {
        row(FCTI.def(), {{"CNSFCT", "F-1"},
                         {"N_CUOTA", 2},
                         {"N_NOTA", "R"},
                         {"VR_TOTAL", 100.0},
                         {"ACUM_PAG", 100.0},
                         {"DB_CR", "CR"},
                         {"CNSCIG", "K"}});
        row(CIGH.def(),
            {{"CNSCIG", "K"}, {"CNSFCT", "F-1"}, {"N_CUOTA", 2}, {"VALOR", 100.0}, {"DB_CR", "CR"}});
    };
    // What another order K0 paid of item 1: its line and detail of `value`.
    const auto paidElsewhere = [](double value) {
        return [value] {
            row(CIG.def(), {{"CNSCIG", "K0"}, {"COMPANIA", "C1"}, {"CLASE", "P"}, {"VALOR", value}});
            row(CIGD.def(), {{"CNSCIG", "K0"}, {"CNSFCT", "F-1"}, {"ESTADO", "2"}, {"VALOR", value}});
            row(CIGH.def(), {{"CNSCIG", "K0"},
                             {"CNSFCT", "F-1"},
                             {"N_CUOTA", 1},
                             {"IMPUTACION", "2205"},
                             {"VALOR", value},
                             {"DB_CR", "DB"},
                             {"CXP_CXC", "1"}});
        };
    };
    struct Case {
        const char* name;
        double paid, detail;
        std::function<void()> arrange;
        const char* items;      // FCTI: N_CUOTA, ACUM_PAG, CNSCIG
        const char* commitment; // FCT: VR_FACTURA, VR_TOTAL, ACUM_PAG
        bool reckoned = true;   // what pays it is all in the database
    };
    const Case cases[] = {
        // The order is worth what its line is: the detail of 500 once the note took its 100 off.
        {"a note of 100 on an order of 500", 600, 500,
         [] {
             note("N-1", "C", 100, "F-1", {{"ACUMPAG", 100.0}},
                  {{"ESTADO", "1"}, {"CNSCIG", "K"}, {"ACUMPAG", 100.0}});
         },
         "1:0:", "1000:1000:0"},
        // Below half a unit, what another order paid is still paid.
        {"0.40 another order paid beside this one's 100", 100.4, 100, paidElsewhere(0.4),
         "1:0.4:", "1000:1000:0.4"},
        {"a remainder of 0.6", 500.6, 500, paidElsewhere(0.6), "1:0.6:", "1000:1000:0.6"},
        {"a remainder of 0.6 in whole units", 500.6, 500, [] { setting("CIG:RoundCIG", "1"); },
         "1:1:", "1000:1000:1", false},
        {"a remainder of 0.4 in whole units", 500.4, 500, [] { setting("CIG:RoundCIG", "1"); },
         "1:0:", "1000:1000:0", false},
        {"a withholding the order names", 1000, 1000, withholding, "1:0:", "1000:1000:0"},
        {"a withholding kept by the setting", 1000, 1000,
         [withholding] {
             setting("FCTI:NoBorrarRET", "1");
             withholding();
         },
         "1:0: 2:0:", "900:900:0"},
    };
    for (const bool inTransaction : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(inTransaction ? "batched" : "line by line");
            for (const char* t : {"CIG", "CIGD", "CIGH", "FCT", "FCTI", "NDC", "NDCH", "VSV"})
                ASSERT_TRUE(data::ctx().exec(Q("DELETE FROM ") + Q(t)));
            order(c.detail, c.paid, c.detail);
            c.arrange();
            EXPECT_TRUE(reverse(inTransaction));
            EXPECT_EQ(lines, 1u);
            EXPECT_EQ(rows(Q("SELECT N_CUOTA, ACUM_PAG, CNSCIG FROM FCTI ORDER BY N_CUOTA")), Q(c.items));
            EXPECT_EQ(rows(Q("SELECT VR_FACTURA, VR_TOTAL, ACUM_PAG FROM FCT")), Q(c.commitment));
            // The lines and every detail go; the header stays for the regeneration.
            EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIGD WHERE CNSCIG = 'K'")) +
                          rows(Q("SELECT COUNT(*) FROM CIGH WHERE CNSCIG = 'K'")),
                      Q("00"));
            EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIG WHERE CNSCIG = 'K'")), Q("1"));
            if (c.reckoned) expectPaidAsReckoned({Q("F-1")});
        }
}

TEST_P(Reversal, ReleasesTheNotesItConsumedOrTookOver) {
    // The line of 950: the item's 1,000 less N-2's 50 taken over; N-1's 200 spread over it too.
    order(950, 1210.53, 1000);
    // N-1 applied in the order, also on a line of another order; N-2's line taken over.
    note("N-1", "C", 200, "F-1", {{"ACUMPAG", 200.0}},
         {{"ESTADO", "1"}, {"CNSCIG", "K"}, {"ACUMPAG", 200.0}});
    row(NDCH.def(),
        {{"NDCCNS", "N-1"}, {"CNSFCT", "F-9"}, {"N_CUOTA", 2}, {"ESTADO", "1"}, {"CNSCIG", "OTRA"}});
    note("N-2", "C", 50, "F-1", {{"ACUMPAG", 50.0}}, {{"ESTADO", "1"}, {"CNSCIG", "K"}, {"IND_FCT", "1"}});
    row(CIGH.def(), {{"CNSCIG", "K"},
                     {"CNSFCT", "F-1"},
                     {"N_CUOTA", 2},
                     {"VALOR", 50.0},
                     {"DB_CR", "CR"},
                     {"NDCCNS", "N-2"},
                     {"N_NDCH", 1}});
    EXPECT_TRUE(reverse());
    EXPECT_EQ(rows(Q("SELECT NDCCNS, ACUMPAG FROM NDC ORDER BY NDCCNS")), Q("N-1:0 N-2:50"));
    EXPECT_EQ(rows(Q("SELECT NDCCNS, N_CUOTA, CNSFCT, ESTADO, CNSCIG, ACUMPAG, IND_FCT FROM NDCH "
                     "ORDER BY NDCCNS, N_CUOTA")),
              Q("N-1:1::::0: N-1:2::::0: N-2:1:F-1:1:XXX:0:0"));
    // What the item paid: its detail of 1,000 and its part of N-1's 200 over the line of 950.
    EXPECT_EQ(rows(Q("SELECT ACUM_PAG FROM FCTI")), Q("0"));
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIGH")), Q("0"));
    expectPaidAsReckoned({Q("F-1")});
}

TEST_P(Reversal, WritesEveryStatementToTheLogARefusedOneToo) {
    order(1000, 1000, 1000);
    refuse("UPDATE", "FCT", "fila protegida");
    user.driver.answer(Button::OK);
    log.ReiniciaLog();
    EXPECT_FALSE(reverse());
    const QString text = logText();
    EXPECT_TRUE(text.contains(Q("SELECT * FROM NDC WHERE NDC.NDCCNS IN(SELECT NDCH.NDCCNS FROM NDCH WHERE "
                                "NDCH.CNSCIG = 'K' AND NDCH.IND_FCT <> '1')")));
    EXPECT_TRUE(text.contains(Q("UPDATE FCTI SET ACUM_PAG = ")));
    EXPECT_TRUE(text.trimmed().endsWith(Q("WHERE FCT.CNSFCT = 'F-1'")));
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
}

ZORT_ON_EVERY_DATABASE(OrderModification);
ZORT_ON_EVERY_DATABASE(Reversal);

} // namespace
