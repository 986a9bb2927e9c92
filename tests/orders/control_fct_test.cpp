// The paid-amount recomputation on the real databases: a commitment's header and items rebuilt
// from everything that pays it (its orders' details, the notes an order spread, a crossing, a note
// applied in full), as a table of cases; the trace; and a refused write, which leaves every amount
// as it was.
#include "fixtures/database_fixture.h"
#include "fixtures/refusals.h"
#include "fixtures/rows.h"
#include "fixtures/text.h"
#include "frame/scripted_user.h"

#include "orders/control_fct.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/cign.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/vsv.h"

#include <functional>

using namespace zort;
using namespace zort::tables;
using zort::testing::row;

using zort::testing::Q;

namespace {

// Commitment F1 has two debit items of 100 and 50 and a credit item of 30; VR_TOTAL 180 is their
// unsigned sum. Every stored paid amount starts at 999, a figure no rebuilt result equals, so an
// amount that was not written shows up in amounts().
class PaidAmounts : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or a fatal failure in the base only returns from its own SetUp, so it is tested
        // here before any row is written.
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
    // The commitment is a parameter here, while detail() fixes it to F1, so a case can put a line
    // on F2, F9 or X1.
    static void line(const char* cig, const char* fct, double value) {
        row(CIGD.def(), {{"CNSCIG", cig}, {"CNSFCT", fct}, {"VALOR", value}});
    }
    static void detail(const char* cig, int n, const char* imp, double value, const char* dbcr = "DB",
                       const char* estado = "", const zort::testing::Fields& more = {}) {
        row(CIGH.def(),
            {{"CNSCIG", cig},
             {"CNSFCT", "F1"},
             {"N_CUOTA", n},
             {"IMPUTACION", imp},
             {"VALOR", value},
             {"DB_CR", dbcr},
             {"ESTADO", estado}},
            more);
    }
    // A note of the third party and one line of it, as an order or an application left it.
    static void note(const char* key, const char* clase, double value, const zort::testing::Fields& line) {
        row(NDC.def(), {{"NDCCNS", key}, {"CLASENOTA", clase}, {"VALORT", value}, {"ACUMPAG", value}});
        row(NDCH.def(),
            {{"NDCCNS", key}, {"N_CUOTA", 1}, {"VALOR", value}, {"ACUMPAG", value}, {"ESTADO", "1"}}, line);
    }
    // The header's paid amount, then each item's, in item order.
    QString amounts() {
        QStringList out{scalar(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'F1'"))};
        for (int n = 1; n <= 3; ++n)
            out << scalar(Q("SELECT ACUM_PAG FROM FCTI WHERE CNSFCT = 'F1' AND N_CUOTA = %1").arg(n));
        // Going through a double makes 100, 100.0 and 100.00 the same text, whatever scale a
        // database returns; an empty text becomes 0.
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
        {"nothing pays it: every amount is zero", [] {}, "0 0 0 0"},
        {"two orders: the header sums both lines, each item both of its details",
         [] {
             // 120 + 30 gives the header's 150, and item 2 adds 20 and 30 across the two orders to
             // reach 50.
             line("O1", "F1", 120);
             detail("O1", 1, "I1", 100);
             detail("O1", 2, "I2", 20);
             line("O2", "F1", 30);
             detail("O2", 2, "I2", 30);
         },
         "150 100 50 0"},
        {"a detail not active counts for its item, not in its line",
         [] {
             // The header follows the line's 100 and not the details' sum of 120, yet item 2 still
             // receives its 20.
             line("O1", "F1", 100);
             detail("O1", 1, "I1", 100);
             detail("O1", 2, "I2", 20, "DB", "X");
         },
         "100 100 20 0"},
        {"a credit detail raises its item and lowers the header",
         [] {
             // 100 - 30 = 70, which the line already carries; item 3 stores its 30 without a sign.
             line("O1", "F1", 70);
             detail("O1", 1, "I1", 100);
             detail("O1", 3, "I3", 30, "CR");
         },
         "70 100 0 30"},
        {"a detail of another imputation pays no item",
         [] {
             // An item is matched by number and imputation together: number 1 exists, but with I1.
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
        {"a line with the payable line's detail: the header is what that detail pays; a crossing's "
         "share lowers the line, not what the commitment is paid",
         [] {
             // The line's 60 is detail 1's 100 less the 40 crossed. The header is expected at 100,
             // from detail 1 alone: neither the 40 nor the CR detail marked CXP_CXC lowers it.
             line("O1", "F1", 60);
             detail("O1", 1, "I1", 100, "DB");
             detail("O1", 3, "I3", 100, "CR", "", {{"CXP_CXC", "1"}});
             row(CIGN.def(), {{"CNSCIG", "O1"},
                              {"CNSFCT", "F1"},
                              {"N_CUOTA", 1},
                              {"NDCCNS", "F7"},
                              {"VALOR", 40.0},
                              {"VR_NDC", 40.0},
                              {"CLASENOTA", "C"}});
         },
         "100 100 0 100"},
        {"notes an order spread over its details: each item is paid its detail and its share of them",
         [] {
             // The note's 15 is shared by weight: 15 * 90 / 135 = 10 and 15 * 45 / 135 = 5, so the
             // items reach 100 and 50 and the header 135 + 15 = 150.
             line("O1", "F1", 135);
             detail("O1", 1, "I1", 90);
             detail("O1", 2, "I2", 45);
             note("N1", "C", 15, {{"CNSFCT", "F9"}, {"CNSCIG", "O1"}, {"IND_FCT", "0"}});
         },
         "150 100 50 0"},
        {"crossed in another commitment's order: the receivable line is paid the crossed value, the "
         "other items in proportion to their balances",
         [] {
             // 40 of the receivable line's 100 is crossed, so item 2 takes 50 * 40 / 100 = 20. The
             // 500 on X1's line does not reach F1.
             line("O9", "X1", 500);
             detail("O9", 1, "I1", 100, "CR", "", {{"CXP_CXC", "1"}, {"NDCCNS", "F1"}, {"N_NDCH", 1}});
             detail("O9", 2, "I2", 50, "DB", "", {{"NDCCNS", "F1"}, {"N_NDCH", 2}});
             row(CIGN.def(), {{"CNSCIG", "O9"},
                              {"CNSFCT", "X1"},
                              {"N_CUOTA", 1},
                              {"NDCCNS", "F1"},
                              {"VALOR", 40.0},
                              {"VR_NDC", 40.0},
                              {"CLASENOTA", "C"}});
         },
         "40 40 20 0"},
        {"a note applied in full outside any order: everything is paid",
         [] {
             // The note's 180 equals VR_TOTAL, so each item is expected at its own total, the
             // credit item's 30 included.
             note("N2", "C", 180, {{"CNSFCT", "F1"}, {"CNSCIG", "1"}});
         },
         "180 100 50 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so the payments are removed and the amounts put back to
        // 999; otherwise a result of the case before could pass for this one's.
        exec(Q("DELETE FROM CIGD"));
        exec(Q("DELETE FROM CIGH"));
        exec(Q("DELETE FROM CIGN"));
        exec(Q("DELETE FROM NDC"));
        exec(Q("DELETE FROM NDCH"));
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
    // F9 has a line but no FCT row. F1 must keep its 999s, and the count of 1 shows that no header
    // was added for F9.
    line("O1", "F9", 50);
    zort::testing::ScriptedUser user;
    zort1::CONTROLFCT(Q("F9"));
    EXPECT_EQ(amounts(), Q("999 999 999 999"));
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCT")), Q("1"));
}

TEST_P(PaidAmounts, TheTraceStopsBeforeEveryWrite) {
    row(VSV.def(), {{"IDVARIABLE", "Zort1:ControlFCT"}, {"DATO", "1"}});
    line("O1", "F1", 70);
    detail("O1", 1, "I1", 100);
    detail("O1", 3, "I3", 30, "CR");
    zort::testing::ScriptedUser user;
    // Each amount once, what it was, by how much it moves and what it becomes.
    user.driver.goOn(Q(" Factura FAC-1 acumulado A 999 Valor -929 acumulado D 70"))
        .goOn(Q(" Factura FAC-1 Cuota 1 acumulado A 999 Valor -899 acumulado D 100"))
        .goOn(Q(" Factura FAC-1 Cuota 2 acumulado A 999 Valor -999 acumulado D 0"))
        .goOn(Q(" Factura FAC-1 Cuota 3 acumulado A 999 Valor -969 acumulado D 30"));
    // The stops were scripted before this call, the header first and then the items by number.
    // Each Valor is the new amount less the old, as in 70 - 999 = -929.
    zort1::CONTROLFCT(Q("F1"));
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(amounts(), Q("70 100 0 30"));
}

TEST_P(PaidAmounts, ARefusedItemWriteRollsEverythingBackAndStops) {
    line("O1", "F1", 100);
    detail("O1", 1, "I1", 100);
    // Only updates of FCTI are refused, so a header update can succeed before an item's fails;
    // that is what makes the rollback visible.
    ASSERT_NO_FATAL_FAILURE(zort::testing::refuse("UPDATE", "FCTI", "cuota bloqueada"));
    zort::testing::ScriptedUser user;
    user.driver.goOn();
    zort1::CONTROLFCT(Q("F1"));
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    // A single stop means the run ended at the first refusal instead of going on to the other
    // items. The assertion also keeps front() off an empty list.
    ASSERT_EQ(user.driver.stops().size(), 1);
    EXPECT_TRUE(user.driver.stops().front().contains(Q("cuota bloqueada")))
        << user.driver.stops().front().toStdString();
    // The header's zero of the reset pass was never kept.
    EXPECT_EQ(amounts(), Q("999 999 999 999"));
}

} // namespace

// TEST_P bodies run only when their suite is instantiated with parameters; without this line the
// cases above would not run.
ZORT_ON_EVERY_DATABASE(PaidAmounts);
