// A commitment's instalments rebuilt from its transaction template by the register on the real
// databases: the main road from the items list, the instalment count and rounding rest, the
// refusal of items already ordered, posted or paid, and the hand-entered items that stay.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/queues.h"
#include "plan/cuotas.h"
#include "plan/exports.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/trfi.h"
#include "platform/data/tables/vsv.h"
#include "platform/framework/window_conventions.h"
#include "platform/security/security.h"
#include "register/brw_fct.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <future>
#include <thread>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

class Register : public zort1::BrwFCT {
public:
    using BrwFCT::BrwFCT;
    using BrwFCT::crea_PPc;
    using BrwFCT::FrmFCTi_;
};

class Instalments : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        zort1::QIVA.free();
        zort1::ItemLinesAccumulated = 0;
        // The line model (a balancing line) with the item form opened once per request.
        signIn({.hostUser = true,
                .installation = "3",
                .clase = "P",
                .classShown = "",
                .windows = {Q("Zort1:BrwFCT"), Q("Zort1:FrmFCTIc")}});
        if (HasFatalFailure()) return;
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Tercero Uno"}, {"CUENTACXP", "2205"}});
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "2205"}, {"TP_IMPT", "N"}});
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GASTO"}, {"TP_IMPT", "N"}});
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "COSTO"}, {"TP_IMPT", "N"}});
        row(TRF.def(), {{"COMPANIA", "C1"}, {"TRANSACCION", "T1"}});
        templateRow(1, "GASTO", "N", 0);
        // The item form saves what it is given.
        zort1::exportProcedure<zort::plan::GFCTIGroup>(zort::plan::kItemForm,
                                                       [this](zort::plan::GFCTIGroup&) {
                                                           ++formOpened;
                                                           data::ctx().GlobalResponse = Response::Completed;
                                                       });
        data::ctx().GlobalRequest = 0;
        data::ctx().GlobalResponse = 0;
    }
    void TearDown() override {
        zort1::withdrawProcedure(zort::plan::kItemForm);
        zort1::QIVA.free();
        SignedInTest::TearDown();
    }
    void templateRow(int item, const char* imputation, const char* how, double factor) {
        row(TRFI.def(), {{"COMPANIA", "C1"},
                         {"TRANSACCION", "T1"},
                         {"IMPUTACION", imputation},
                         {"ITEM", item},
                         {"IND_GEN", 1},
                         {"APLICARA", "CXP"},
                         {"NTZ", "DB"},
                         {"TP_IMPT", "N"},
                         {"TP_FCT", how},
                         {"FACTOR", factor}});
    }
    void commitment(double value, int plazo, int grace, int amortizacion) {
        exec(Q("DELETE FROM FCT"));
        row(FCT.def(), {{"CNSFCT", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", "F-1"},
                        {"TRANSACCION", "T1"},
                        {"ANO", "2024"},
                        {"MES", "03"},
                        {"VR_FACTURA", value},
                        {"CUOTA", value},
                        {"PLAZO", plazo},
                        {"PER_GR_K", grace},
                        {"AMORTIZACION", amortizacion}});
        select();
    }
    void select() {
        FCT().clear();
        FCT().CNSFCT = "K1";
        ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
    }
    // Item n of 50.00, then `set` (an SQL assignment) when given.
    void item(int n, const char* set) {
        row(FCTI.def(),
            {{"CNSFCT", "K1"}, {"N_CUOTA", n}, {"IMPUTACION", "GASTO"}, {"DB_CR", "DB"}, {"VR_TOTAL", 50.0}});
        if (*set) exec(Q("UPDATE FCTI SET ") + Q(set) + Q(" WHERE N_CUOTA = ") + QString::number(n));
    }
    // The instalment values of the template's GASTO lines, by instalment.
    QStringList gastos() {
        QStringList out;
        QSqlQuery q(db().db());
        q.exec(Q("SELECT VR_TOTAL, PLAZO FROM FCTI WHERE IMPUTACION = 'GASTO' AND IDMANUAL <> '1' ORDER BY "
                 "N_CUOTA"));
        while (q.next())
            out << QString::number(q.value(0).toDouble(), 'f', 2) + Q("@") + q.value(1).toString();
        return out;
    }
    QString count(const char* where) { return scalar(Q("SELECT COUNT(*) FROM FCTI WHERE ") + Q(where)); }
    // A commitment of 130.00: item 1 of 100.00 and item 2 of 30.00 paid by an advance of movement
    // MB1, which has 50.00 applied.
    void advanceLine() {
        exec(Q("DELETE FROM MBC"));
        commitment(130, 30, 0, 30);
        item(1, "VR_TOTAL = 100");
        item(2, "VR_TOTAL = 30, CNSMBC = 'MB1', PAGO_ANTICIPO = 30, IND_ANTICIPO = 'S', N_CHEQUE = 'CH-1'");
        row(MBC.def(), {{"CNSMBC", "MB1"}, {"IND_ANTICIPO", 1}, {"PAGO_ANTICIPO", 50.0}});
    }
    bool readAdvanceLine() {
        FCTI().clear();
        FCTI().CNSFCT = "K1";
        FCTI().N_CUOTA = 2;
        return FCTI.file().tryFetch(FCTILLAVE);
    }
    // The database refuses to write an FCTI line (`event` "INSERT" or "DELETE") where `when` holds
    // (a condition on NEW or OLD), saying "linea rechazada".
    void refuse(const char* event, const char* when) {
        if (isPostgres()) {
            exec(Q("CREATE FUNCTION refuse_line() RETURNS trigger AS $$ BEGIN IF ") + Q(when) +
                 Q(" THEN RAISE EXCEPTION 'linea rechazada'; END IF; RETURN COALESCE(NEW, OLD); END $$ "
                   "LANGUAGE plpgsql"));
            exec(Q("CREATE TRIGGER refuse_line BEFORE ") + Q(event) +
                 Q(" ON FCTI FOR EACH ROW EXECUTE FUNCTION refuse_line()"));
        } else {
            exec(Q("CREATE TRIGGER refuse_line BEFORE ") + Q(event) + Q(" ON FCTI WHEN ") + Q(when) +
                 Q(" BEGIN SELECT RAISE(ABORT, 'linea rechazada'); END"));
        }
    }
    // The texts of the message boxes shown.
    QStringList shown() {
        QStringList out;
        for (const auto& m : scripted.driver.messages())
            out << m.box.text;
        return out;
    }

    int formOpened = 0;
    zort::testing::ScriptedUser scripted;
};

TEST_P(Instalments, TheFirstItemOfAnEmptyCommitmentGeneratesTwelveInstalmentsWithTheirLinesAndBalance) {
    templateRow(2, "COSTO", "V", 10);
    row(VSV.def(), {{"IDVARIABLE", "Zort1:BrwFctGenDebug"}, {"TP_VARIABLE", "Numerica"}, {"DATO", "1"}});
    commitment(12000, 360, 0, 30);
    QTemporaryDir dir;
    zort1::ProcessLog().file().setPath(dir.filePath(Q("RRU.txt")));
    Register w(Q("N"));
    ASSERT_EQ(w.Init(), Level::Benign);
    select();
    scripted.driver.reset();
    w.Run(3, Request::Insert);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();

    QStringList expected;
    for (int k = 1; k <= 12; ++k)
        expected << Q("1000.00@") + QString::number(30 * k);
    EXPECT_EQ(gastos(), expected);
    EXPECT_EQ(count("IMPUTACION = 'COSTO' AND VR_TOTAL = 10"), Q("12"));
    EXPECT_EQ(count("CXP_CXC = '1' AND IMPUTACION = '2205' AND DB_CR = 'CR'"), Q("1"));
    EXPECT_DOUBLE_EQ(scalar(Q("SELECT SUM(VR_TOTAL) FROM FCTI WHERE CXP_CXC = '1'")).toDouble(), 12120.0);
    EXPECT_DOUBLE_EQ(scalar(Q("SELECT SUM(VR_TOTAL) FROM FCTI WHERE DB_CR = 'DB'")).toDouble(), 12120.0);
    EXPECT_DOUBLE_EQ(scalar(Q("SELECT TOTALDEBITO FROM FCT")).toDouble(),
                     scalar(Q("SELECT TOTALCREDITO FROM FCT")).toDouble());

    // The log holds the dispatch's header and the generation's trace.
    zort1::ProcessLog().file().close();
    QFile f(dir.filePath(Q("RRU.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(Q("Para el Proceso Zort1:BrwFCT - Creacion de Facturas ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(Q(" ANTES REVISA_PPC VALOR 12000.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(Q(" DESPUES REVISA_PPC VALOR 12000.00 CUOTA 12000.00 ERR# 0")));
    EXPECT_TRUE(text.contains(Q(" FILTRADO TRFI SELECT * FROM TRFI WHERE TRFI.COMPANIA = 'C1'")));
    EXPECT_TRUE(text.contains(Q(" Actu_FCT")));
    w.Kill();
}

TEST_P(Instalments, TheCountAndTheLastInstalmentsRestFollowTheTermGraceAndAmortisation) {
    struct Case {
        const char* name;
        double value;
        int plazo, grace, amortizacion;
        QStringList values; // the GASTO lines' values
    };
    const QStringList twelve = [] {
        QStringList v;
        for (int k = 0; k < 11; ++k)
            v << Q("83.00");
        return v << Q("87.00");
    }();
    const Case cases[] = {
        {"1,000 in twelve: the last takes the rest", 1000, 360, 0, 30, twelve},
        {"100.50 in two: 50 and the rest of 50.50", 100.5, 60, 0, 30, {Q("50.00"), Q("50.50")}},
        {"the fraction of the count is dropped", 90, 100, 0, 30, {Q("30.00"), Q("30.00"), Q("30.00")}},
        {"no amortisation: one of the whole value", 1000, 360, 0, 0, {Q("1000.00")}},
        {"a term short of the grace by a full period: none", 1000, 0, 60, 30, {}},
        {"a term short of the grace by less: one", 1000, 40, 60, 30, {Q("1000.00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM FCTI"));
        commitment(c.value, c.plazo, c.grace, c.amortizacion);
        Register w(Q("N"));
        ASSERT_EQ(w.Init(), Level::Benign);
        select();
        scripted.driver.reset();
        w.crea_PPc();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        QStringList got;
        for (const QString& g : gastos())
            got << g.section(QLatin1Char('@'), 0, 0);
        EXPECT_EQ(got, c.values);
        w.Kill();
    }
}

TEST_P(Instalments, AnItemOrderedPostedOrPaidRefusesTheRebuildAndHandEnteredItemsSurviveOne) {
    struct Case {
        const char* name;
        const char* item;
        const char* message; // blank: the rebuild goes on
    } const cases[] = {
        {"in an order", "ESTADO = '1'", "Compromiso con COMPROBANTE "},
        {"with a payment", "ACUM_PAG = 0.01", "Compromiso con Abonos "},
        {"posted", "MCPCNS = 'V-1'", "Compromiso con COMPROBANTE "},
        {"entered by hand", "IDMANUAL = '1'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM FCTI"));
        commitment(1000, 60, 0, 30);
        item(1, c.item);
        item(2, "");
        Register w(Q("N"));
        ASSERT_EQ(w.Init(), Level::Benign);
        select();
        scripted.driver.reset();
        if (*c.message) scripted.driver.answer(Q(c.message), 1);
        w.crea_PPc();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        if (*c.message) {
            EXPECT_EQ(count("IMPUTACION = 'GASTO'"), Q("2"));
            EXPECT_EQ(count("N_CUOTA = 1 AND VR_TOTAL = 50"), Q("1"));
        } else {
            // The hand-entered item stays with its number; the generated one is replaced.
            EXPECT_EQ(count("N_CUOTA = 1 AND IDMANUAL = '1' AND VR_TOTAL = 50"), Q("1"));
            EXPECT_EQ(count("IMPUTACION = 'GASTO' AND VR_TOTAL = 500"), Q("2"));
            EXPECT_EQ(count("IMPUTACION = 'GASTO'"), Q("3"));
        }
        w.Kill();
    }
}

TEST_P(Instalments, DeletingAnAdvanceLineFromTheItemDriverGivesTheAdvanceBackAndMovesNoValue) {
    struct Case {
        const char* name;
        const char* mode;
        double paid;         // FCT.ACUM_PAG
        int reply;           // 0: not asked
        const char* lines;   // N_CUOTA:VR_TOTAL of the lines left (the balancing line aside)
        const char* applied; // MBC.PAGO_ANTICIPO
    } const cases[] = {
        {"confirmed", "N", 30, 1, "1:100", "20"},
        {"not confirmed", "N", 30, 2, "1:100,2:30", "50"},
        {"in modification with payments: nothing", "M", 30, 0, "1:100,2:30", "50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM FCTI"));
        advanceLine();
        exec(Q("UPDATE FCT SET ACUM_PAG = ") + QString::number(c.paid));
        Register w(Q(c.mode));
        ASSERT_EQ(w.Init(), Level::Benign);
        select();
        ASSERT_TRUE(readAdvanceLine());
        scripted.driver.reset();
        if (c.reply) scripted.driver.answer(Q("Desea borrar el registro ?"), c.reply);
        w.Run(3, Request::Delete);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        QStringList lines;
        QSqlQuery q(db().db());
        q.exec(Q("SELECT N_CUOTA, VR_TOTAL FROM FCTI WHERE CXP_CXC <> '1' ORDER BY N_CUOTA"));
        while (q.next())
            lines << q.value(0).toString() + Q(":") + QString::number(q.value(1).toDouble());
        EXPECT_EQ(lines.join(Q(",")), Q(c.lines));
        EXPECT_EQ(scalar(Q("SELECT PAGO_ANTICIPO FROM MBC")).toDouble(), Q(c.applied).toDouble());
        EXPECT_EQ(scalar(Q("SELECT ACUM_PAG FROM FCT")).toDouble(), c.paid);
        w.Kill();
    }
}

TEST_P(Instalments, AChangedInstalmentAmountCarriesTheItemsValuesAlong) {
    struct Case {
        const char* name;
        const char* installation;
        const char* tasa;  // IND_TASA
        double before;     // LOC:VR_GASTO
        const char* item;  // the item's SQL assignment
        const char* after; // VR_TOTAL/BASE of the item
    } const cases[] = {
        {"by value: the item keeps its share", "3", "0", 1000, "VR_TOTAL = 200", "300/0"},
        {"by rate: the rate of the new amount", "3", "1", 1000, "VR_TOTAL = 100, TASA = 10", "150/1500"},
        {"no former amount: no share, no division", "3", "0", 0, "VR_TOTAL = 200", "200/0"},
        {"installation 2: nothing", "2", "0", 1000, "VR_TOTAL = 200", "200/0"},
    };
    exec(Q("UPDATE IPF SET TIPOCPTO = 'GA' WHERE IMPUTACION = 'GASTO'"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::TP_APLICACION = c.installation;
        exec(Q("DELETE FROM FCTI"));
        commitment(1500, 30, 0, 30);
        exec(Q("UPDATE FCT SET IND_TASA = '") + Q(c.tasa) + Q("'"));
        item(1, c.item);
        select();
        Register w(Q("N"));
        ASSERT_EQ(w.Init(), Level::Benign);
        select();
        scripted.driver.reset();
        zort::plan::Cuotas(w.LOC, zort::plan::TotalesSettings{})
            .Act_Ga_In(Response::Completed, Request::Change, c.before);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(QString::number(scalar(Q("SELECT VR_TOTAL FROM FCTI WHERE N_CUOTA = 1")).toDouble()) +
                      Q("/") +
                      QString::number(scalar(Q("SELECT BASE FROM FCTI WHERE N_CUOTA = 1")).toDouble()),
                  Q(c.after));
        w.Kill();
    }
}

TEST_P(Instalments, UnderInstallationOneItemsFollowOneAnotherUntilTheFormIsLeft) {
    struct Case {
        const char* installation;
        int saves;  // times the form saves before it is left
        int opened; // times the form opens
    } const cases[] = {{"1", 2, 3}, {"3", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installation);
        GLO::TP_APLICACION = c.installation;
        exec(Q("DELETE FROM FCTI"));
        commitment(100, 30, 0, 30);
        item(1, "");
        int opened = 0;
        zort1::exportProcedure<zort::plan::GFCTIGroup>(zort::plan::kItemForm, [&](zort::plan::GFCTIGroup&) {
            ++opened;
            data::ctx().GlobalResponse = opened <= c.saves ? Response::Completed : Response::Cancelled;
        });
        Register w(Q("N"));
        ASSERT_EQ(w.Init(), Level::Benign);
        select();
        w.LOC.Request = Request::Insert;
        w.FrmFCTi_();
        EXPECT_EQ(opened, c.opened);
        w.Kill();
    }
}

TEST_P(Instalments, ARebuildReplacesEveryGeneratedItem) {
    commitment(1000, 60, 0, 30);
    for (int n = 1; n <= 3; ++n)
        item(n, "");
    Register w(Q("N"));
    ASSERT_EQ(w.Init(), Level::Benign);
    select();
    scripted.driver.reset();
    w.crea_PPc();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(gastos(), QStringList({Q("500.00@30"), Q("500.00@60")}));
    w.Kill();
}

TEST_P(Instalments, ARefusedStatementStopsTheRebuildWithItsMessageAndLeavesTheItemsAsTheyWere) {
    struct Case {
        const char* name;
        const char* event; // the write refused; "" for none, the items table gone instead
        const char* when;
        const char* reason; // what the one message says
    } const cases[] = {
        {"the check cannot read the items", "", "", "FCTI"},
        {"an old item cannot be deleted", "DELETE", "OLD.N_CUOTA = 2", "linea rechazada"},
        {"a new line of the second instalment is refused", "INSERT", "NEW.PLAZO = 60", "linea rechazada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DROP TRIGGER IF EXISTS refuse_line") + (isPostgres() ? Q(" ON FCTI") : Q("")));
        if (isPostgres()) exec(Q("DROP FUNCTION IF EXISTS refuse_line()"));
        exec(Q("DELETE FROM FCTI"));
        commitment(1000, 90, 0, 30);
        item(1, "");
        item(2, "");
        if (*c.event) refuse(c.event, c.when);
        Register w(Q("N"));
        ASSERT_EQ(w.Init(), Level::Benign);
        select();
        if (!*c.event) exec(Q("ALTER TABLE FCTI RENAME TO FCTI_GONE"));
        scripted.driver.reset();
        // One message, for the refusal: the rebuild goes no further.
        scripted.driver.answer(Button::OK);
        const bool rebuilt = zort::plan::Cuotas(w.LOC, zort::plan::TotalesSettings{}).Genera_PPc();
        if (!*c.event) exec(Q("ALTER TABLE FCTI_GONE RENAME TO FCTI"));
        EXPECT_FALSE(rebuilt);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        const QStringList texts = shown();
        ASSERT_EQ(texts.size(), 1) << texts.join(Q("\n")).toStdString();
        EXPECT_TRUE(texts[0].contains(Q(c.reason), Qt::CaseInsensitive)) << texts[0].toStdString();
        // The old items stay, none is added: nothing of the rebuild was kept.
        EXPECT_EQ(count("IMPUTACION = 'GASTO' AND VR_TOTAL = 50 AND N_CUOTA IN (1, 2)"), Q("2"));
        EXPECT_EQ(count("IMPUTACION = 'GASTO' AND VR_TOTAL <> 50"), Q("0"));
        EXPECT_FALSE(data::ctx().inTransaction());
        w.Kill();
    }
}

TEST_P(Instalments, AnAdvanceLineWhoseMovementsAreHeldByAnotherUserIsNotDeleted) {
    advanceLine();
    Register w(Q("N"));
    ASSERT_EQ(w.Init(), Level::Benign);
    select();
    ASSERT_TRUE(readAdvanceLine());
    std::promise<bool> held;
    std::promise<void> done;
    std::thread other([&] {
        data::Context second(config());
        data::ContextScope scope(second);
        const bool began = second.beginTransaction({Q("MBC")});
        if (began) second.exec(Q("UPDATE MBC SET PAGO_ANTICIPO = 50"));
        held.set_value(began);
        done.get_future().wait();
        if (began) second.rollback();
    });
    ASSERT_TRUE(held.get_future().get());
    scripted.driver.reset();
    scripted.driver.answer(Q("Desea borrar el registro ?"), 1).answer(Button::OK);
    // SQLite holds the whole file: the totals recomputed after it cannot be written either.
    if (!isPostgres()) scripted.driver.answer(Button::OK);
    w.Run(3, Request::Delete);
    const bool open = data::ctx().inTransaction();
    done.set_value();
    other.join();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    // The user is told the tables are held; the line and the advance stay as they were.
    const QStringList texts = shown();
    ASSERT_GE(texts.size(), 2) << texts.join(Q("\n")).toStdString();
    EXPECT_TRUE(texts[1].contains(Q("lock"), Qt::CaseInsensitive)) << texts[1].toStdString();
    EXPECT_FALSE(open);
    EXPECT_EQ(count("N_CUOTA = 2 AND CNSMBC = 'MB1' AND VR_TOTAL = 30"), Q("1"));
    EXPECT_EQ(scalar(Q("SELECT PAGO_ANTICIPO FROM MBC")).toDouble(), 50.0);
    w.Kill();
}

} // namespace

ZORT_ON_EVERY_DATABASE(Instalments);
