// An order a generation wrote, then edited in the orders register as a person does: the detail
// form changes a detail's value and the register brings the line, the order and the paid amounts
// up to date by the same reckoning the generation used, so each moves by what the edit changes.
// The generation runs in another process (the marking window's whole run), the register here.
#include "authorisation/marking_fixture.h"
#include "fixtures/worker.h"
#include "orders/brw_cig.h"
#include "orders/exports.h"
#include "platform/security/rights.h"

#include <QDate>

using namespace zort;
using namespace zort::runtime;
using namespace zort::testing;

namespace {

const QString kRegister = Q("Zort1:BrwCIG");
const QString kDetail = Q("zort1:FrmCIGH");

class OrderEditedAfterGeneration : public Marking {
protected:
    void SetUp() override {
        Marking::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        grantAll({"Zort1:BrwCIG", "Zort1:FrmCIGH", "Zort1:FrmCIGD", "Zort1:FrmCIG"});
        if (HasFatalFailure()) return;
        zort1::registerOrdersExports();
    }

    // The order's value, its line's, the commitment's paid amount and each item's.
    QString money() {
        return rows(Q("SELECT VALOR FROM CIG")) + Q(" | ") + rows(Q("SELECT VALOR FROM CIGD")) + Q(" | ") +
               rows(Q("SELECT ACUM_PAG FROM FCT")) + Q(" | ") +
               rows(Q("SELECT N_CUOTA, ACUM_PAG FROM FCTI ORDER BY N_CUOTA"));
    }
    // In the register, the details list's row `row` of the order's one line given `value`.
    static void editDetail(HeadlessDriver& d, int row, const char* value) {
        d.select(Q("?BROWSE:1"), 1)
            .select(Q("?LIST"), 1)
            .select(Q("?LIST:2"), row)
            .press(Q("?Change:3"))
            .opens(kDetail)
            .type(Q("?CIGH:VALOR"), Q(value))
            .press(Q("?OK"));
    }
};

TEST_P(OrderEditedAfterGeneration, AnEditMovesTheLineTheOrderAndThePaidAmountsByItsDifference) {
    // A payable of 1,000: its payable line of 600 ("CR") and an expense line of 400 ("DB").
    row(FCT.def(), {{"CNSFCT", "F-1"},
                    {"COMPANIA", "C1"},
                    {"CLASE", "P"},
                    {"IDTERCERO", "T1"},
                    {"N_FACTURA", "F-1"},
                    {"VR_TOTAL", 1000.0},
                    {"F_VENCE", makeDate(2026, 3, 1)}});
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

    const QString day = QDate::currentDate().toString(Q("dd/MM/yyyy"));
    QString afterExpense, afterPayable;
    user.driver.answer(Q("CNSCIG = ''"), Button::OK).opens(kRegister);
    for (const char* button : {"?Button13", "?Button14"})
        user.driver.press(Q(button)).opens(Q("Wuq55:O_CALENDAR")).type(Q("?Fecha"), day).press(Q("?OK"));
    user.driver.answer(Button::OK);
    // The expense line's detail from 200 to 100: that item's paid amount falls by 100, what the
    // order pays on the commitment does not move.
    editDetail(user.driver, 2, "100");
    user.driver.inspect([&](const Window&) { afterExpense = money(); });
    // The payable line's detail from 300 to 250: the line, the order and the paid amount fall by 50.
    editDetail(user.driver, 1, "250");
    user.driver.inspect([&](const Window&) { afterPayable = money(); }).press(Q("?Close"));
    zort1::BrwCIG register_;
    register_.Run();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(afterExpense, Q("300 | 300 | 300 | 1:300 2:100"));
    EXPECT_EQ(afterPayable, Q("250 | 250 | 250 | 1:250 2:100"));
}

ZORT_ON_EVERY_DATABASE(OrderEditedAfterGeneration);

} // namespace
