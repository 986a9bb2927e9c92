// Money across runs, as a person reaches it: two and three generations in one opening of the
// marking, crossing and modification windows, each paying what the one before left, with the
// partial values asked through the real partial-authorisations browse and payment dialogs; what
// the windows show before a run; and the orders register opened after a generation in the same
// process. Both databases.
#include "authorisation/crossing_fixture.h"
#include "authorisation/dto.h"
#include "fixtures/paid.h"
#include "orders/brw_cig.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/security/rights.h"

#include <QThread>

using namespace zort;
using namespace zort::runtime;
using namespace zort::testing;

namespace {

const QString kBrowse = Q("Zort1:Brwfctglo");
const QString kValueDialog = Q("Zort1:FrmQPCCF");
const QString kPartialDialog = Q("Zort1:FrmFCTParcial");
const QString kCrossDialog = Q("Zort1:FrmFCTCruzar");
const QString kModWindow = Q("Zort1:WinChgCIG");

class RunsInOneWindow : public Crossing {
protected:
    void SetUp() override {
        Crossing::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        grantAll(
            {"Zort1:Brwfctglo", "Zort1:FrmQPCCF", "Zort1:FrmFCTParcial", "Zort1:WinChgCIG", "Zort1:BrwCIG"});
        if (HasFatalFailure()) return;
        // The payment terms as a person fills them in, partial payments ticked when asked.
        for (const char* d : {"ZORT1:ESPECIFACIONPAG", "ZORT1:ESPECIFACIONPAG2"})
            zort1::exportProcedure(Q(d), [this] {
                data::ctx().GlobalResponse = framework::Response::Completed;
                GLO::F_INICIAL = makeDate(2026, 3, 7);
                GLO::FPF = "CHEQUE";
                GLO::PAGPARCIAL = partial ? 1 : 0;
            });
    }
    void TearDown() override {
        GLO::PAGPARCIAL = 0;
        Crossing::TearDown();
    }

    // In the partial-authorisations browse: `value` typed in its dialog, or the browse closed
    // without one (nullptr).
    static void answersBrowse(HeadlessDriver& d, const char* value) {
        d.opens(kBrowse);
        if (value)
            d.press(Q("?Button3")).opens(kValueDialog).type(Q("?qfct1:Valor"), Q(value)).press(Q("?Button2"));
        d.press(Q("?Close"));
    }
    static QString done(int number) {
        return Q("Ordenes Generadas del %1 Al %1").arg(number, 8, 10, QLatin1Char('0'));
    }
    static QString paid() { return rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")); }
    static QString items() { return rows(Q("SELECT N_CUOTA, ACUM_PAG FROM FCTI ORDER BY CNSFCT, N_CUOTA")); }
    static QString orders() { return rows(Q("SELECT N_ORDEN, VALOR FROM CIG ORDER BY N_ORDEN")); }
    // Order keys are made of the time in hundredths: a person's runs are that far apart at least.
    static void pause(HeadlessDriver& d) {
        d.inspect([](const Window&) { QThread::msleep(15); });
    }

    // F-1, a commitment of 1,000 whose items are 1,100 to pay and 100 against it.
    void owedAndCredited() {
        commitment("F-1", 1000);
        exec(Q("UPDATE FCTI SET VR_TOTAL = 1100 WHERE CNSFCT = 'F-1'"));
        row(FCTI.def(),
            {{"CNSFCT", "F-1"}, {"N_CUOTA", 2}, {"IMPUTACION", "GTO"}, {"VR_TOTAL", 100.0}, {"DB_CR", "CR"}});
    }

    bool partial = false;
};

TEST_P(RunsInOneWindow, TheMarkingWindowsThreeRunsPayWhatEachLeft) {
    GLO::TP_APLICACION = "2";
    partial = true;
    owedAndCredited();
    struct Run {
        const char* typed; // in the browse; nullptr: closed without a value, the whole balance
        const char *paid, *items, *orders;
    };
    const Run runs[] = {
        {"400", "F-1:400", "1:440 2:40", "00000042:400"},
        {"350", "F-1:750", "1:825 2:75", "00000042:400 00000043:350"},
        {nullptr, "F-1:1000", "1:1100 2:100", "00000042:400 00000043:350 00000044:250"},
    };
    std::vector<QString> seen;
    open([&](HeadlessDriver& d) {
        int number = 42;
        for (const Run& r : runs) {
            pause(d);
            d.toggle(kInvoices, 1).press(kOk).opens(kBrowse).inspect([&](const Window& w) {
                const ListRow& row = w.find(Q("?Browse:1"))->rows.at(0);
                seen.push_back(row.at(5).text.trimmed());
            });
            if (r.typed)
                d.press(Q("?Button3"))
                    .opens(kValueDialog)
                    .type(Q("?qfct1:Valor"), Q(r.typed))
                    .press(Q("?Button2"));
            d.press(Q("?Close")).answer(done(number++), Button::OK).inspect([&, r](const Window&) {
                EXPECT_EQ(paid(), Q(r.paid));
                EXPECT_EQ(items(), Q(r.items));
                EXPECT_EQ(orders(), Q(r.orders));
            });
        }
        d.press(kClose);
    });
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(seen, (std::vector<QString>{Q("1,000.00"), Q("600.00"), Q("250.00")}));
    EXPECT_EQ(zort1::QFCT1.count(), 0);
}

// Thirds of a commitment paid in three runs: each partial value is spread over the items in
// cents, the rest on the last item, so that what the commitment is paid is what was typed and its
// items add up to it after every run.
TEST_P(RunsInOneWindow, PartialRunsOfTheOwnGeneratorPayInWholeCents) {
    GLO::TP_APLICACION = "2";
    partial = true;
    owedAndCredited();
    struct Run {
        const char* typed; // nullptr: closed without a value, the whole balance
        const char *paid, *items, *orders, *details;
    };
    const Run runs[] = {
        {"333.33", "F-1:333.33", "1:366.66 2:33.33", "00000042:333.33", "1:366.66 2:33.33"},
        {"333.33", "F-1:666.66", "1:733.32 2:66.66", "00000042:333.33 00000043:333.33", "1:366.66 2:33.33"},
        {nullptr, "F-1:1000", "1:1100 2:100", "00000042:333.33 00000043:333.33 00000044:333.34",
         "1:366.68 2:33.34"},
    };
    open([&](HeadlessDriver& d) {
        int number = 42;
        for (const Run& r : runs) {
            pause(d);
            d.toggle(kInvoices, 1).press(kOk);
            answersBrowse(d, r.typed);
            d.answer(done(number++), Button::OK).inspect([&, r](const Window&) {
                EXPECT_EQ(paid(), Q(r.paid));
                EXPECT_EQ(items(), Q(r.items));
                EXPECT_EQ(orders(), Q(r.orders));
                EXPECT_EQ(
                    rows(Q("SELECT N_CUOTA, VALOR FROM CIGH WHERE CNSCIG = (SELECT MAX(CNSCIG) FROM CIG) "
                           "ORDER BY N_CUOTA")),
                    Q(r.details));
                expectPaidAsReckoned({Q("F-1")});
            });
        }
        d.press(kClose);
    });
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
}

TEST_P(RunsInOneWindow, TheCrossingRedrawsTheReceivableItsValueToCrossChanged) {
    payable("P-1", 1000);
    receivable("R-1", 400);
    openCrossing([&](HeadlessDriver& d) {
        d.toggle(kPayables, 1)
            .toggle(kReceivables, 1)
            .select(kReceivables, 1)
            .press(Q("?Cruzar_Parcial"))
            .opens(kCrossDialog)
            .type(Q("?LOC:VR_PARCIAL"), Q("250"))
            .press(Q("?Aceptar"))
            .inspect([&](const Window& w) {
                EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q("750.00"));
                EXPECT_EQ(cell(w, kReceivables, 1, ValorAPagar), Q("250.00"));
                EXPECT_EQ(cell(w, kReceivables, 1, NuevoSaldo), Q("150.00"));
            })
            .press(Q("?Close"));
    });
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
}

TEST_P(RunsInOneWindow, TheCrossingsThreeRunsPayWhatEachLeft) {
    payable("P-1", 1000);
    receivable("R-1", 500);
    struct Run {
        const char* pay;   // the payable's value to pay; nullptr: its balance as listed
        const char* cross; // the receivable's value to cross; nullptr: not marked
        const char *paid, *orders;
        const char* listed; // "Saldo" of the payable and of the receivable before the run
    };
    const Run runs[] = {
        {"300", nullptr, "P-1:300 R-1:0", "00000042:300", "1,000.00 500.00"},
        {"450", "150", "P-1:750 R-1:150", "00000042:300 00000043:300", "700.00 500.00"},
        {nullptr, "100", "P-1:1000 R-1:250", "00000042:300 00000043:300 00000044:150", "250.00 350.00"},
    };
    const auto value = [](HeadlessDriver& d, const QString& list, const QString& button,
                          const QString& dialog, const char* typed) {
        d.select(list, 1)
            .press(button)
            .opens(dialog)
            .type(Q("?LOC:VR_PARCIAL"), Q(typed))
            .press(Q("?Aceptar"));
    };
    openCrossing([&](HeadlessDriver& d) {
        int number = 42;
        for (const Run& r : runs) {
            pause(d);
            d.inspect([&, r](const Window& w) {
                 EXPECT_EQ(cell(w, kPayables, 1, Saldo) + Q(" ") + cell(w, kReceivables, 1, Saldo),
                           Q(r.listed));
             }).toggle(kPayables, 1);
            if (r.pay) value(d, kPayables, Q("?Parcial"), kPartialDialog, r.pay);
            if (r.cross) {
                d.toggle(kReceivables, 1);
                value(d, kReceivables, Q("?Cruzar_Parcial"), kCrossDialog, r.cross);
            }
            d.press(kOk).answer(done(number++), Button::OK).inspect([&, r](const Window&) {
                EXPECT_EQ(paid(), Q(r.paid));
                EXPECT_EQ(orders(), Q(r.orders));
            });
        }
        d.inspect([](const Window& w) { EXPECT_TRUE(w.find(kPayables)->rows.empty()); }).press(Q("?Close"));
    });
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
}

// The demo's case: a payable of 400,000 paid 100,000 by one order and 50,000 by the order
// modified, whose line waits.
class ModifiedOrder : public RunsInOneWindow {
protected:
    void SetUp() override {
        RunsInOneWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::TP_APLICACION = "2";
        commitment("F-1", 400000);
        exec(Q("UPDATE FCT SET ACUM_PAG = 150000"));
        exec(Q("UPDATE FCTI SET ACUM_PAG = 150000"));
        order("K-1", "00000001", 100000, "");
        order("K-2", "00000002", 50000, "2");
    }
    static void order(const char* key, const char* number, double value, const char* state) {
        const Date day = makeDate(2026, 3, 10);
        row(CIG.def(), {{"CNSCIG", key},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_CBTE", number},
                        {"N_ORDEN", number},
                        {"IDTERCERO", "T1"},
                        {"FECHA", day},
                        {"ORIGEN", "CF"},
                        {"VALOR", value},
                        {"ANO", "2026"},
                        {"MES", "03"},
                        {"DIA", "10"}});
        row(CIGD.def(), {{"CNSCIG", key},
                         {"CNSFCT", "F-1"},
                         {"N_FACTURA", "F-1"},
                         {"FORMAPAGO", "TRANSFER"},
                         {"ESTADO", state},
                         {"VALOR", value}});
        row(CIGH.def(), {{"CNSCIG", key},
                         {"CNSFCT", "F-1"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "2205"},
                         {"VALOR", value},
                         {"DB_CR", "DB"}});
    }
    void modify(const std::function<void(HeadlessDriver&)>& then) {
        user.driver.opens(kModWindow);
        then(user.driver);
        zort1::authorisation::DTOGroup g;
        g.F_D = makeDate(2026, 3, 1);
        g.F_H = makeDate(2026, 3, 31);
        g.IDTERCERO = "T1";
        g.CNSCIG = "K-2";
        ASSERT_TRUE(zort1::callExported(Q("ZORT1:WINCHGCIG"), g));
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    }
};

TEST_P(ModifiedOrder, TheWindowShowsWhatTheModificationWrites) {
    modify([&](HeadlessDriver& d) {
        d.inspect([&](const Window& w) {
             // The order taken back leaves 300,000 open: what it is written again for.
             EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q("300,000.00"));
             EXPECT_EQ(column(w, kInvoices, 6), QStringList{Q("400,000.00")});
             EXPECT_EQ(column(w, kInvoices, 7), QStringList{Q("100,000.00")});
             EXPECT_EQ(column(w, kInvoices, 8), QStringList{Q("300,000.00")});
         })
            .press(kOk)
            .answer(Q("Proceso"), Button::OK)
            .answer(done(2), Button::OK)
            .inspect([&](const Window& w) { EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q("300,000.00")); })
            .press(kClose);
    });
    EXPECT_EQ(rows(Q("SELECT CNSCIG, VALOR FROM CIG ORDER BY CNSCIG")), Q("K-1:100000 K-2:300000"));
    EXPECT_EQ(rows(Q("SELECT CNSCIG, VALOR FROM CIGD ORDER BY CNSCIG")), Q("K-1:100000 K-2:300000"));
    EXPECT_EQ(paid(), Q("F-1:400000"));
    EXPECT_EQ(items(), Q("1:400000"));
}

TEST_P(ModifiedOrder, TheNotesTheOrderTakesAgainCountOnceTheThirdPartyIsTyped) {
    // A credit note of 10,000 the order took: its line 50,000 less the note.
    note("NC-1", "C", 10000, "F-1", {{"ACUMPAG", 10000.0}},
         {{"ESTADO", "1"}, {"CNSCIG", "K-2"}, {"IND_FCT", "1"}});
    row(CIGH.def(), {{"CNSCIG", "K-2"},
                     {"CNSFCT", "F-1"},
                     {"N_CUOTA", 2},
                     {"IMPUTACION", "2205"},
                     {"NDCCNS", "NC-1"},
                     {"N_NDCH", 1},
                     {"VALOR", 10000.0},
                     {"DB_CR", "CR"}});
    exec(Q("UPDATE CIGD SET VALOR = 40000 WHERE CNSCIG = 'K-2'"));
    exec(Q("UPDATE CIG SET VALOR = 40000 WHERE CNSCIG = 'K-2'"));
    modify([&](HeadlessDriver& d) {
        // The regeneration finds a third party's notes by the one in the entry: none while blank.
        d.inspect([&](const Window& w) { EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q("300,000.00")); })
            .type(kTercero, Q("T1"))
            .inspect([&](const Window& w) { EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q("290,000.00")); })
            .press(kOk)
            .answer(Q("Proceso"), Button::OK)
            .answer(done(2), Button::OK)
            .press(kClose);
    });
    EXPECT_EQ(rows(Q("SELECT VALOR FROM CIG WHERE CNSCIG = 'K-2'")), Q("290000"));
    EXPECT_EQ(rows(Q("SELECT N_CUOTA, VALOR, DB_CR, NDCCNS FROM CIGH WHERE CNSCIG = 'K-2' ORDER BY N_CUOTA")),
              Q("1:300000:DB: 2:10000:CR:NC-1"));
    EXPECT_EQ(rows(Q("SELECT CNSCIG, IND_FCT FROM NDCH")), Q("K-2:1"));
    EXPECT_EQ(paid(), Q("F-1:400000"));
}

TEST_P(ModifiedOrder, ThreeModificationsInOneWindowPayWhatTheOrderTakenBackLeaves) {
    GLO::PAGPARCIAL = 1;
    struct Run {
        const char* typed; // in the browse; nullptr: closed without a value, the whole balance
        const char* order; // K-2's value written
        const char* paid;
    };
    const Run runs[] = {
        {"120000", "120000", "F-1:220000"},
        {"80000", "80000", "F-1:180000"},
        {nullptr, "300000", "F-1:400000"},
    };
    modify([&](HeadlessDriver& d) {
        for (const Run& r : runs) {
            d.inspect([](const Window& w) { EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q("300,000.00")); })
                .press(kOk)
                .answer(Q("Proceso"), Button::OK);
            answersBrowse(d, r.typed);
            d.answer(done(2), Button::OK).inspect([&, r](const Window&) {
                EXPECT_EQ(rows(Q("SELECT VALOR FROM CIG WHERE CNSCIG = 'K-2'")), Q(r.order));
                EXPECT_EQ(paid(), Q(r.paid));
            });
        }
        d.press(kClose);
    });
    EXPECT_EQ(zort1::QFCT1.count(), 0);
}

TEST_P(RunsInOneWindow, TheRegisterOpenedAfterAGenerationPrintsOnlyItsOwnVouchers) {
    commitment("F-1", 1000);
    open([&](HeadlessDriver& d) {
        d.toggle(kInvoices, 1).press(kOk).answer(done(42), Button::OK).press(kClose);
    });
    ASSERT_EQ(printed.size(), 1);
    const QString key = rows(Q("SELECT CNSCIG FROM CIG"));
    ASSERT_EQ(GLO::HASTA.str(), key);
    user.driver.reset();
    // The register opens, is looked at and closed: nothing of its own to print.
    user.driver.answer(Q("CNSCIG = ''"), Button::OK).opens(Q("Zort1:BrwCIG")).press(Q("?Close"));
    zort1::BrwCIG w;
    w.Run();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(user.driver.paintPasses(Q("Zort1:RptCIG")), 0);
    EXPECT_EQ(GLO::DESDE.str(), key);
    EXPECT_EQ(GLO::HASTA.str(), key);
}

ZORT_ON_EVERY_DATABASE(RunsInOneWindow);
ZORT_ON_EVERY_DATABASE(ModifiedOrder);

} // namespace
