// The paid-amount recomputation on the real databases: a commitment's header and items rebuilt
// from the lines and details of every order that pays it, as a table of cases; the trace; and a
// refused write, which leaves every amount as it was.
#include "fixtures/database_fixture.h"
#include "fixtures/refusals.h"
#include "fixtures/rows.h"
#include "fixtures/text.h"
#include "frame/scripted_user.h"

#include "orders/control_fct.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/vsv.h"

#include <functional>

using namespace zort;
using namespace zort::tables;
using zort::testing::row;

using zort::testing::Q;

namespace {

class PaidAmounts : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Amounts left from before: every one of them is rebuilt.
        row(FCT.def(), {{"CNSFCT", "F1"}, {"N_FACTURA", "FAC-1"}, {"VR_TOTAL", 180.0}, {"ACUM_PAG", 999.0}});
        item(1, "I1", 100, "DB");
        item(2, "I2", 50, "DB");
        item(3, "I3", 30, "CR");
    }
    void item(int n, const char* imp, double total, const char* dbcr) {
        row(FCTI.def(), {{"CNSFCT", "F1"},
                         {"N_CUOTA", n},
                         {"IMPUTACION", imp},
                         {"VR_TOTAL", total},
                         {"ACUM_PAG", 999.0},
                         {"DB_CR", dbcr}});
    }
    static void line(const char* cig, const char* fct, double value) {
        row(CIGD.def(), {{"CNSCIG", cig}, {"CNSFCT", fct}, {"VALOR", value}});
    }
    static void detail(const char* cig, int n, const char* imp, double value, const char* dbcr = "DB",
                       const char* estado = "") {
        row(CIGH.def(), {{"CNSCIG", cig},
                         {"CNSFCT", "F1"},
                         {"N_CUOTA", n},
                         {"IMPUTACION", imp},
                         {"VALOR", value},
                         {"DB_CR", dbcr},
                         {"ESTADO", estado}});
    }
    // The header's paid amount, then each item's, in item order.
    QString amounts() {
        QStringList out{scalar(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'F1'"))};
        for (int n = 1; n <= 3; ++n)
            out << scalar(Q("SELECT ACUM_PAG FROM FCTI WHERE CNSFCT = 'F1' AND N_CUOTA = %1").arg(n));
        for (QString& a : out)
            a = QString::number(a.toDouble());
        return out.join(QLatin1Char(' '));
    }
};

TEST_P(PaidAmounts, EachCaseRebuildsTheHeaderSignedAndTheItemsFromTheirDetails) {
    struct Case {
        const char* what;
        std::function<void()> orders;
        const char* amounts; // header, items 1 to 3
    };
    const Case cases[] = {
        {"no order line: everything paid outside orders is lost", [] {}, "0 0 0 0"},
        {"two orders: the header sums both lines, each item both of its details",
         [] {
             line("O1", "F1", 120);
             detail("O1", 1, "I1", 100);
             detail("O1", 2, "I2", 20);
             line("O2", "F1", 30);
             detail("O2", 2, "I2", 30);
         },
         "150 100 50 0"},
        {"a detail not active counts for its item, not in its line",
         [] {
             line("O1", "F1", 100);
             detail("O1", 1, "I1", 100);
             detail("O1", 2, "I2", 20, "DB", "X");
         },
         "100 100 20 0"},
        {"a credit detail raises its item and lowers the header",
         [] {
             line("O1", "F1", 70);
             detail("O1", 1, "I1", 100);
             detail("O1", 3, "I3", 30, "CR");
         },
         "70 100 0 30"},
        {"a detail of another imputation pays no item",
         [] {
             line("O1", "F1", 40);
             detail("O1", 1, "OTRA", 40);
         },
         "40 0 0 0"},
        {"a line of another commitment counts for it alone",
         [] {
             line("O1", "F2", 500);
             line("O1", "F1", 10);
             detail("O1", 2, "I2", 10);
         },
         "10 0 10 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(Q("DELETE FROM CIGD"));
        exec(Q("DELETE FROM CIGH"));
        exec(Q("UPDATE FCT SET ACUM_PAG = 999"));
        exec(Q("UPDATE FCTI SET ACUM_PAG = 999"));
        c.orders();
        zort::testing::ScriptedUser user;
        zort1::CONTROLFCT(Q("F1"));
        EXPECT_EQ(amounts(), Q(c.amounts));
        // A second call finds what the first left.
        zort1::CONTROLFCT(Q("F1"));
        EXPECT_EQ(amounts(), Q(c.amounts));
    }
}

TEST_P(PaidAmounts, AMissingCommitmentWritesNothing) {
    line("O1", "F9", 50);
    zort::testing::ScriptedUser user;
    zort1::CONTROLFCT(Q("F9"));
    EXPECT_EQ(amounts(), Q("999 999 999 999"));
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCT")), Q("1"));
}

TEST_P(PaidAmounts, TheTraceStopsBeforeEveryWriteOfBothPasses) {
    row(VSV.def(), {{"IDVARIABLE", "Zort1:ControlFCT"}, {"DATO", "1"}});
    line("O1", "F1", 70);
    detail("O1", 1, "I1", 100);
    detail("O1", 3, "I3", 30, "CR");
    zort::testing::ScriptedUser user;
    // In the reset pass the value shown for an item is the last detail read on the thread.
    CIGH().VALOR = 5;
    user.driver.goOn(Q(" Factura FAC-1 acumulado A 999 Valor 0 acumulado D 0"))
        .goOn(Q(" Factura FAC-1 Cuota 1 acumulado A 999 Valor 5 acumulado D 0"))
        .goOn(Q(" Factura FAC-1 Cuota 2 acumulado A 999 Valor 5 acumulado D 0"))
        .goOn(Q(" Factura FAC-1 Cuota 3 acumulado A 999 Valor 5 acumulado D 0"))
        .goOn(Q(" Factura FAC-1 acumulado A 0 Valor 70 acumulado D 70"))
        .goOn(Q(" Factura FAC-1 Cuota 1 acumulado A 0 Valor 100 acumulado D 100"))
        .goOn(Q(" Factura FAC-1 Cuota 3 acumulado A 0 Valor 30 acumulado D 30"));
    zort1::CONTROLFCT(Q("F1"));
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(amounts(), Q("70 100 0 30"));
}

TEST_P(PaidAmounts, ARefusedItemWriteRollsEverythingBackAndStops) {
    line("O1", "F1", 100);
    detail("O1", 1, "I1", 100);
    ASSERT_NO_FATAL_FAILURE(zort::testing::refuse("UPDATE", "FCTI", "cuota bloqueada"));
    zort::testing::ScriptedUser user;
    user.driver.goOn();
    zort1::CONTROLFCT(Q("F1"));
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    ASSERT_EQ(user.driver.stops().size(), 1);
    EXPECT_TRUE(user.driver.stops().front().contains(Q("cuota bloqueada")))
        << user.driver.stops().front().toStdString();
    // The header's zero of the reset pass was never kept.
    EXPECT_EQ(amounts(), Q("999 999 999 999"));
}

} // namespace

ZORT_ON_EVERY_DATABASE(PaidAmounts);
