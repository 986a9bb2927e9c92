// An order a generation wrote, then edited or deleted in the orders register as a person does:
// the detail form changes a detail's value and the register keeps the line's details balanced as
// the generator wrote them, brings the line and the order up to date and moves the paid amounts
// by what the edit changes; a deleted order gives back all it settled (notes, crossings). After
// each step the stored paid amounts are those the reckoning of what pays each commitment gives.
// The generation runs in another process (the marking window's whole run), the register here; a
// delete racing a run, or killed halfway, is a person's register in another process.
#include "authorisation/crossing_fixture.h"
#include "authorisation/marking_fixture.h"
#include "authorisation/races.h"
#include "fixtures/paid.h"
#include "fixtures/worker.h"
#include "orders/brw_cig.h"
#include "orders/exports.h"
#include "platform/core/cents.h"
#include "platform/data/tables/mbc.h"
#include "platform/security/rights.h"

#include <QDate>
#include <functional>
#include <optional>

using namespace zort;
using namespace zort::runtime;
using namespace zort::testing;

namespace {

const QString kRegister = Q("Zort1:BrwCIG");
const QString kDetail = Q("zort1:FrmCIGH");

// A fixture whose user may also work in the orders register and its forms.
template <class Base> class InRegister : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->grantAll({"Zort1:BrwCIG", "Zort1:FrmCIGH", "Zort1:FrmCIGD", "Zort1:FrmCIG"});
    }
    // A payable F-1 of 1,000 of T1 without items, due on 1 March 2026.
    static void payableOfAThousand() {
        row(FCT.def(), {{"CNSFCT", "F-1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", "F-1"},
                        {"VR_TOTAL", 1000.0},
                        {"F_VENCE", makeDate(2026, 3, 1)}});
    }
    // Another user's delete of the one order in the register, killed after each write `at` of what
    // it gives back, before its commit: every table as it was.
    void killedAfterEach(std::initializer_list<const char*> writes) {
        const QString key = queryRows(Q("SELECT CNSCIG FROM CIG"));
        const QString before = this->snapshot();
        for (const char* at : writes) {
            SCOPED_TRACE(at);
            Worker w(this->config(), {Q("delete"), key, Q(at)});
            ASSERT_EQ(w.nextLine(), Q("ready")) << w.errors().toStdString();
            ASSERT_EQ(w.nextLine(), Q("at ") + Q(at)) << w.errors().toStdString();
            w.kill();
            EXPECT_EQ(this->snapshot(), before);
        }
    }
    // The register run as the script goes, then its script checked through.
    void runRegister() {
        zort1::registerOrdersExports();
        zort1::BrwCIG register_;
        register_.Run();
        EXPECT_TRUE(this->user.driver.clean()) << this->user.driver.report().toStdString();
    }
};

// In the register, the details list's row `row` of the first order's first line given `value`.
void editDetail(HeadlessDriver& d, int row, const char* value) {
    d.select(Q("?BROWSE:1"), 1)
        .select(Q("?LIST"), 1)
        .select(Q("?LIST:2"), row)
        .press(Q("?Change:3"))
        .opens(kDetail)
        .type(Q("?CIGH:VALOR"), Q(value))
        .press(Q("?OK"));
}

// The register opened on the orders of `day` (today when not given), as a person picks the dates.
void openOn(HeadlessDriver& d, QString day = {}) {
    if (day.isEmpty()) day = QDate::currentDate().toString(Q("dd/MM/yyyy"));
    d.answer(Q("CNSCIG = ''"), Button::OK).opens(kRegister);
    for (const char* button : {"?Button13", "?Button14"})
        d.press(Q(button)).opens(Q("Wuq55:O_CALENDAR")).type(Q("?Fecha"), day).press(Q("?OK"));
    d.answer(Button::OK);
}

void deleteOrder(HeadlessDriver& d) {
    d.select(Q("?BROWSE:1"), 1).press(Q("?Delete")).opens(Q("Zort1:FrmCIG")).press(Q("?OK"));
}

// The paid amounts of every commitment, each with its items'.
QString paid() {
    return queryRows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")) + Q(" | ") +
           queryRows(Q("SELECT CNSFCT, N_CUOTA, ACUM_PAG FROM FCTI ORDER BY CNSFCT, N_CUOTA"));
}
// The order's rows: header, lines, details (commitment, item, value), shares.
QString order() {
    return queryRows(Q("SELECT VALOR FROM CIG")) + Q(" | ") +
           queryRows(Q("SELECT CNSFCT, VALOR FROM CIGD ORDER BY CNSFCT")) + Q(" | ") +
           queryRows(Q("SELECT CNSFCT, N_CUOTA, VALOR FROM CIGH ORDER BY CNSFCT, N_CUOTA")) + Q(" | ") +
           queryRows(Q("SELECT COUNT(*) FROM CIGN"));
}

class OrderEditedAfterGeneration : public InRegister<Marking> {
protected:
    // The order's value, its line's, the commitment's paid amount and each item's.
    QString money() {
        return rows(Q("SELECT VALOR FROM CIG")) + Q(" | ") + rows(Q("SELECT VALOR FROM CIGD")) + Q(" | ") +
               rows(Q("SELECT ACUM_PAG FROM FCT")) + Q(" | ") +
               rows(Q("SELECT N_CUOTA, ACUM_PAG FROM FCTI ORDER BY N_CUOTA"));
    }
};

TEST_P(OrderEditedAfterGeneration, AnEditMovesTheLineTheOrderAndThePaidAmountsByItsDifference) {
    // A payable of 1,000: its payable line of 600 ("CR") and an expense line of 400 ("DB").
    payableOfAThousand();
    row(FCTI.def(), {{"CNSFCT", "F-1"},
                     {"N_CUOTA", 1},
                     {"IMPUTACION", "2205"},
                     {"VR_TOTAL", 600.0},
                     {"DB_CR", "CR"},
                     {"CXP_CXC", "1"}});
    row(FCTI.def(),
        {{"CNSFCT", "F-1"}, {"N_CUOTA", 2}, {"IMPUTACION", "GTO"}, {"VR_TOTAL", 400.0}, {"DB_CR", "DB"}});
    // 500 of it paid: half of each line's balance; the payable line's share is what the order pays.
    Worker w(config(), {Q("run"), Q("T1"), Q("none"), Q("F-1"), Q("500")});
    ASSERT_EQ(w.nextLine(), Q("ready")) << w.errors().toStdString();
    ASSERT_EQ(w.nextLine(), Q("done 3")) << w.errors().toStdString();
    ASSERT_EQ(money(), Q("300 | 300 | 300 | 1:300 2:200"));

    QString afterExpense, afterPayable;
    openOn(user.driver);
    // The expense line's detail from 200 to 100: the payable line's detail follows, so the line,
    // the order and the paid amount fall by 100 with it.
    editDetail(user.driver, 2, "100");
    user.driver.inspect([&](const Window&) {
        afterExpense = money();
        expectPaidAsReckoned({Q("F-1")});
    });
    // The payable line's detail from 200 to 250: the expense detail takes the 50 too.
    editDetail(user.driver, 1, "250");
    user.driver
        .inspect([&](const Window&) {
            afterPayable = money();
            expectPaidAsReckoned({Q("F-1")});
        })
        .press(Q("?Close"));
    runRegister();
    EXPECT_EQ(afterExpense, Q("200 | 200 | 200 | 1:200 2:100"));
    EXPECT_EQ(afterPayable, Q("250 | 250 | 250 | 1:250 2:150"));
}

// Every row of `query`, its amounts in cents: "a:b c:d".
QString inCents(const QString& query) {
    return queryRows(query, Numbers::InCents);
}

TEST_P(OrderEditedAfterGeneration, APartOfAnInvoiceWithItsVatEditedInTheRegisterKeepsEverythingAgreeing) {
    // As an invoice of the demo: fees of 1,000,000 and VAT of 190,000 against its payable line of
    // 1,190,000, of which an order pays 100,000 (84,033.61 of fees, 15,966.39 of VAT).
    commitment("F-1", 1190000);
    for (const auto& [n, imputation, total] :
         {std::tuple{2, "GTO", 1000000.0}, std::tuple{3, "IVA", 190000.0}})
        row(FCTI.def(), {{"CNSFCT", "F-1"},
                         {"N_CUOTA", n},
                         {"IMPUTACION", imputation},
                         {"VR_TOTAL", total},
                         {"DB_CR", "CR"}});
    Worker w(config(), {Q("run"), Q("T1"), Q("none"), Q("F-1"), Q("100000")});
    ASSERT_EQ(w.nextLine(), Q("ready")) << w.errors().toStdString();
    ASSERT_EQ(w.nextLine(), Q("done 3")) << w.errors().toStdString();
    const QString details = Q("SELECT N_CUOTA, VALOR FROM CIGH ORDER BY N_CUOTA");
    ASSERT_EQ(inCents(details), Q("1:100000.00 2:84033.61 3:15966.39"));
    // The fees' detail from 84,033.61 to 64,033.61: the payable line follows, the order with it.
    QString after;
    openOn(user.driver);
    editDetail(user.driver, 2, "64033.61");
    user.driver
        .inspect([&](const Window&) {
            after = inCents(details) + Q(" | ") + inCents(Q("SELECT VALOR FROM CIGD")) + Q(" | ") +
                    inCents(Q("SELECT VALOR FROM CIG")) + Q(" | ") + inCents(Q("SELECT ACUM_PAG FROM FCT")) +
                    Q(" | ") + inCents(Q("SELECT N_CUOTA, ACUM_PAG FROM FCTI ORDER BY N_CUOTA"));
            expectPaidAsReckoned({Q("F-1")});
        })
        .press(Q("?Close"));
    runRegister();
    EXPECT_EQ(after, Q("1:80000.00 2:64033.61 3:15966.39 | 80000.00 | 80000.00 | 80000.00 | "
                       "1:80000.00 2:64033.61 3:15966.39"));
}

TEST_P(OrderEditedAfterGeneration, AWithholdingLineTheOrderBoundWaitsForAnOrderAgainOnceTheOrderGoes) {
    const auto deleteLine = [](HeadlessDriver& d) {
        d.select(Q("?BROWSE:1"), 1)
            .select(Q("?LIST"), 1)
            .press(Q("?Delete:2"))
            .opens(Q("Zort1:FrmCIGD"))
            .press(Q("?OK"));
    };
    const auto changeThirdParty = [](HeadlessDriver& d) {
        d.select(Q("?BROWSE:1"), 1)
            .press(Q("?Change"))
            .opens(Q("Zort1:FrmCIG"))
            .type(Q("?CIG:IDTERCERO"), Q("T2"))
            .answer(Button::Yes)
            .press(Q("?OK"));
    };
    const std::pair<const char*, std::function<void(HeadlessDriver&)>> cases[] = {
        {"the order deleted", deleteOrder},
        {"its line deleted", deleteLine},
        {"its third party changed", changeThirdParty}};
    for (const auto& [name, remove] : cases) {
        SCOPED_TRACE(name);
        for (const char* t : {"CIG", "CIGD", "CIGH", "FCT", "FCTI", "MBC"})
            exec(Q("DELETE FROM ") + Q(t));
        user.driver.reset();
        // A payable of 1,000 with a withholding line of 100 added while it was being authorised
        // (its provisional key) and an expense of 300 that applies an advance.
        commitment("F-1", 1000);
        row(FCTI.def(), {{"CNSFCT", "F-1"},
                         {"N_CUOTA", 2},
                         {"IMPUTACION", "2365"},
                         {"VR_TOTAL", 100.0},
                         {"DB_CR", "CR"},
                         {"N_NOTA", "R"},
                         {"CNSCIG", "C1PROVISIONAL"}});
        row(FCTI.def(), {{"CNSFCT", "F-1"},
                         {"N_CUOTA", 3},
                         {"IMPUTACION", "GTO"},
                         {"VR_TOTAL", 300.0},
                         {"DB_CR", "DB"},
                         {"CNSMBC", "M1"}});
        row(MBC.def(), {{"CNSMBC", "M1"},
                        {"COMPANIA", "C1"},
                        {"IND_ANTICIPO", 1},
                        {"VALOR", 1000.0},
                        {"PAGO_ANTICIPO", 300.0}});
        const auto generate = [this] {
            Worker w(config(), {Q("run"), Q("T1"), Q("none"), Q("F-1"), Q("500")});
            ASSERT_EQ(w.nextLine(), Q("ready")) << w.errors().toStdString();
            ASSERT_EQ(w.nextLine(), Q("done 3")) << w.errors().toStdString();
        };
        ASSERT_NO_FATAL_FAILURE(generate());
        const QString key = rows(Q("SELECT CNSCIG FROM CIG"));
        ASSERT_EQ(rows(Q("SELECT N_CUOTA, CNSCIG FROM FCTI ORDER BY N_CUOTA")), Q("1: 2:") + key + Q(" 3:"));

        openOn(user.driver);
        remove(user.driver);
        user.driver.press(Q("?Close"));
        runRegister();
        EXPECT_EQ(paid(), Q("F-1:0 | F-1:1:0 F-1:2:0 F-1:3:0"));
        expectPaidAsReckoned({Q("F-1")});
        // A key of its own that names no order, as the line form gives one: not the order's, not
        // blank (an ordinary item of the commitment).
        const QString waiting = rows(Q("SELECT CNSCIG FROM FCTI WHERE N_CUOTA = 2"));
        EXPECT_TRUE(waiting.startsWith(Q("C1")) && waiting != key) << waiting.toStdString();
        EXPECT_EQ(rows(Q("SELECT N_CUOTA FROM FCTI WHERE CNSCIG = ' ' ORDER BY N_CUOTA")), Q("1 3"));
        // The advance stays applied as the item applies it: the order's write changed nothing of it.
        EXPECT_EQ(rows(Q("SELECT PAGO_ANTICIPO FROM MBC")), Q("300"));

        // The next order takes the line whole again and binds it.
        ASSERT_NO_FATAL_FAILURE(generate());
        const QString next = rows(Q("SELECT CNSCIG FROM CIG WHERE CNSCIG <> '") + key + Q("'"));
        EXPECT_EQ(rows(Q("SELECT CNSCIG FROM FCTI WHERE N_CUOTA = 2")), next);
        EXPECT_EQ(rows(Q("SELECT VALOR, IND_RET FROM CIGH WHERE N_CUOTA = 2")), Q("100:1"));
        expectPaidAsReckoned({Q("F-1")});
    }
}

TEST_P(OrderEditedAfterGeneration, ADeleteInTheRegisterAndAGenerationOnTheSameCommitmentBothGoThrough) {
    // An order of 400 on a payable of 1,000; then, each in a process of its own, a person deletes it
    // in the orders register while another user's run pays 600 more. Whichever takes the tables
    // first, the other waits for it: neither is refused, nothing is paid twice, the commitment ends
    // paid 600.
    struct Case {
        const char* name;
        bool queued; // a third user holds CIG while the delete, then the run, ask for their tables
    };
    for (const Case& c : {Case{"at once", false}, Case{"queued behind CIG", true}}) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"CIG", "CIGD", "CIGH", "FCT", "FCTI"})
            exec(Q("DELETE FROM ") + Q(t));
        commitment("F-1", 1000);
        Worker first(config(), {Q("run"), Q("T1"), Q("none"), Q("F-1"), Q("400")});
        ASSERT_EQ(first.nextLine(), Q("ready")) << first.errors().toStdString();
        ASSERT_EQ(first.nextLine(), Q("done 3")) << first.errors().toStdString();
        const QString key = rows(Q("SELECT CNSCIG FROM CIG"));
        std::optional<Worker> holder;
        if (c.queued) {
            holder.emplace(config(), QStringList{Q("hold"), Q("CIG")});
            ASSERT_EQ(holder->nextLine(), Q("held")) << holder->errors().toStdString();
        }
        Worker deletion(config(), {Q("delete"), key, Q("none")});
        ASSERT_EQ(deletion.nextLine(), Q("ready")) << deletion.errors().toStdString();
        if (c.queued) {
            untilWaitingForTables(1);
        }
        Worker generation(config(), {Q("run"), Q("T1"), Q("none"), Q("F-1"), Q("600")});
        if (c.queued) {
            // Both wait, the delete first. Were the tables taken as each names them (the form's
            // CIG first, the run's FCT first), the delete would get CIG and wait for the FCT the
            // run holds while it waits for CIG.
            ASSERT_EQ(generation.nextLine(), Q("ready")) << generation.errors().toStdString();
            untilWaitingForTables(2);
            holder->kill();
        }
        const Ended deleted = finish(deletion), generated = finish(generation);
        ASSERT_EQ(deleted.exit, 0) << deleted.all().toStdString();
        ASSERT_EQ(generated.exit, 0) << generated.all().toStdString();
        EXPECT_EQ(deleted.outcome(), 0) << deleted.all().toStdString();
        EXPECT_EQ(generated.outcome(), 3) << generated.all().toStdString();
        EXPECT_EQ(rows(Q("SELECT ACUM_PAG FROM FCT")), Q("600"))
            << deleted.all().toStdString() << generated.all().toStdString();
        EXPECT_EQ(overpaid().join(Q("; ")).toStdString(), "");
        expectPaidAsReckoned({Q("F-1")});
    }
}

ZORT_ON_EVERY_DATABASE(OrderEditedAfterGeneration);

// A payable X of 1,000 (its payable line and an expense line of 1,000 each) crossed against a
// receivable Y of which 450 is crossed, by the crossing window's run in another process.
class CrossedOrder : public InRegister<Crossing> {
protected:
    void SetUp() override {
        InRegister::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        payable("X", 1000);
        row(FCTI.def(),
            {{"CNSFCT", "X"}, {"N_CUOTA", 2}, {"IMPUTACION", "GTO"}, {"VR_TOTAL", 1000.0}, {"DB_CR", "CR"}});
        receivable("Y", 1000);
        Worker w(config(), {Q("cross"), Q("T1"), Q("none"), Q("X"), Q("1000"), Q("--"), Q("Y"), Q("450")});
        ASSERT_EQ(w.nextLine(), Q("ready")) << w.errors().toStdString();
        ASSERT_EQ(w.nextLine(), Q("done 3")) << w.errors().toStdString();
        ASSERT_EQ(paid(), Q("X:1000 Y:450 | X:1:1000 X:2:1000 Y:1:450"));
        expectPaidAsReckoned({Q("X"), Q("Y")});
    }
};

TEST_P(CrossedOrder, AnEditOfTheExpenseDetailMovesThePayableLineAndWhatXIsPaidNotWhatYIs) {
    QString after;
    openOn(user.driver);
    editDetail(user.driver, 2, "900");
    user.driver
        .inspect([&](const Window&) {
            after = order() + Q(" || ") + paid();
            expectPaidAsReckoned({Q("X"), Q("Y")});
        })
        .press(Q("?Close"));
    runRegister();
    // The order pays 450 in cash and 450 by the crossing: X is paid 900 and owes 100 again.
    EXPECT_EQ(after,
              Q("450 | X:450 | X:1:900 X:2:900 Y:1:1000 | 1 || X:900 Y:450 | X:1:900 X:2:900 Y:1:450"));
}

TEST_P(CrossedOrder, DeletingTheOrderGivesBackWhatItPaidAndWhatItCrossed) {
    openOn(user.driver);
    deleteOrder(user.driver);
    user.driver.press(Q("?Close"));
    runRegister();
    EXPECT_EQ(order(), Q(" |  |  | 0"));
    EXPECT_EQ(paid(), Q("X:0 Y:0 | X:1:0 X:2:0 Y:1:0"));
    expectPaidAsReckoned({Q("X"), Q("Y")});
}

TEST_P(CrossedOrder, ADeleteKilledAfterAnyWriteLeavesEverythingAsItWas) {
    ASSERT_NO_FATAL_FAILURE(killedAfterEach({"CIGH", "CIGN", "CIGD", "FCTI", "FCT"}));
    const QString key = rows(Q("SELECT CNSCIG FROM CIG"));
    // Not killed, it gives back everything at once.
    Worker w(config(), {Q("delete"), key, Q("none")});
    ASSERT_EQ(w.nextLine(), Q("ready")) << w.errors().toStdString();
    ASSERT_EQ(w.nextLine(), Q("done 0")) << w.errors().toStdString();
    EXPECT_EQ(paid(), Q("X:0 Y:0 | X:1:0 X:2:0 Y:1:0"));
    expectPaidAsReckoned({Q("X"), Q("Y")});
}

ZORT_ON_EVERY_DATABASE(CrossedOrder);

// The day the marking window's payment terms give its orders.
const QString kOrderDay = Q("07/03/2026");

// On installation type "2", a commitment of 1,000 (items of 600 and 400) paid by an order of the
// marking window that spread a credit note of 100 over its details (540 and 360).
class OrderWithSpreadNote : public InRegister<Marking> {
protected:
    void SetUp() override {
        InRegister::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;

        GLO::TP_APLICACION = "2";
        payableOfAThousand();
        for (const auto& [n, imputation, total] : {std::tuple{1, "GTO", 600.0}, std::tuple{2, "IVA", 400.0}})
            row(FCTI.def(), {{"CNSFCT", "F-1"},
                             {"N_CUOTA", n},
                             {"IMPUTACION", imputation},
                             {"VR_TOTAL", total},
                             {"DB_CR", "DB"},
                             {"IDTERCERO", "T1"}});
        note("NC-1", "C", 100, "F-1");
        open([&](HeadlessDriver& d) {
            d.toggle(kInvoices, 1)
                .toggle(kNotes, 1)
                .press(kOk)
                .answer(Q("Ordenes Generadas del 00000042 Al 00000042"), Button::OK)
                .press(kClose);
        });
        ASSERT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        ASSERT_EQ(order(), Q("900 | F-1:900 | F-1:1:540 F-1:2:360 | 0"));
        ASSERT_EQ(paid(), Q("F-1:1000 | F-1:1:600 F-1:2:400"));
        expectPaidAsReckoned({Q("F-1")});
    }
    static QString noteState() {
        return queryRows(Q("SELECT ACUMPAG, CNSCIG FROM NDCH")) + Q(" | ") +
               queryRows(Q("SELECT ACUMPAG FROM NDC"));
    }
};

TEST_P(OrderWithSpreadNote, AnEditedDetailMovesTheCommitmentByItsDifferenceAndKeepsTheNote) {
    QString after;
    openOn(user.driver, kOrderDay);
    editDetail(user.driver, 1, "500");
    user.driver
        .inspect([&](const Window&) {
            after = order() + Q(" || ") + queryRows(Q("SELECT ACUM_PAG FROM FCT"));
            expectPaidAsReckoned({Q("F-1")});
        })
        .press(Q("?Close"));
    runRegister();
    // 40 less: 500 + 360 paid in the order and the whole note of 100.
    EXPECT_EQ(after, Q("860 | F-1:860 | F-1:1:500 F-1:2:360 | 0 || 960"));
}

TEST_P(OrderWithSpreadNote, DeletingTheOrderFreesTheNoteAndWhatItPaid) {
    const QString key = queryRows(Q("SELECT CNSCIG FROM CIG"));
    ASSERT_EQ(noteState(), Q("100:") + key + Q(" | 100"));
    openOn(user.driver, kOrderDay);
    deleteOrder(user.driver);
    user.driver.press(Q("?Close"));
    runRegister();
    EXPECT_EQ(order(), Q(" |  |  | 0"));
    EXPECT_EQ(paid(), Q("F-1:0 | F-1:1:0 F-1:2:0"));
    EXPECT_EQ(noteState(), Q("0: | 0"));
    expectPaidAsReckoned({Q("F-1")});
}

TEST_P(OrderWithSpreadNote, ADeleteKilledAfterAnyWriteLeavesTheNoteAndThePaidAmountsAsTheyWere) {
    killedAfterEach({"NDC", "NDCH", "CIGH", "CIGD", "FCTI", "FCT"});
}

ZORT_ON_EVERY_DATABASE(OrderWithSpreadNote);

} // namespace
