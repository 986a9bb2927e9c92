// The financial payment plan on the real databases: the worked example, a table of capital and
// interest plans on both calendars, the commercial-day arithmetic, the refusals that leave the
// items alone, and a refused write that leaves the old plan in place.
#include "fixtures/database_fixture.h"
#include "fixtures/rows.h"
#include "frame/scripted_user.h"

#include "plan/oplanpag.h"
#include "platform/core/whole.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/trfi.h"

#include <cmath>
#include <functional>

using namespace zort;
using namespace zort::data;
using namespace zort::tables;
using zort::plan::OPLANPAG;
using zort::testing::row;
namespace Button = zort::runtime::Button;

namespace {

using Terms = std::function<void(FCTRecord&)>;

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// One stored instalment reduced to what the tests compare: its number, due date and amount in
// currency units. Amounts are matched through cents(), not as doubles.
struct Item {
    int n;
    Date due;
    double amount;
};

class PaymentPlan : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // The base set-up may skip or fail fatally, and neither ends this function by itself.
        // Without the return, the insert below would run with no usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        // The template row for company C1 and transaction PLAN, the same pair commitment() puts on
        // K1. A run whose transaction has no such row is refused, as
        // WithoutATemplateRowTheOldPlanStays shows.
        row(TRFI.def(), {{"COMPANIA", "C1"},
                         {"TRANSACCION", "PLAN"},
                         {"IMPUTACION", "5105"},
                         {"ITEM", 1},
                         {"PRIORIDAD", 1}});
        // A global that outlives a single test, so it starts at a known value; two tests check
        // that it is 0 again after the run.
        GLO::TREG = 0;
    }
    // The commitment K1: a plain plan of 1,000 from 15 January 2024, changed by `terms`.
    void commitment(const Terms& terms) {
        // Emptying the buffer keeps fields set by an earlier table case, such as a grace period or
        // a rate, out of this commitment.
        FCT().clear();
        FCT().CNSFCT = "K1";
        FCT().COMPANIA = "C1";
        FCT().CLASE = "P";
        FCT().N_FACTURA = "F-9";
        FCT().TRANSACCION = "PLAN";
        FCT().F_FACTURA = makeDate(2024, 1, 15);
        FCT().TIPO_CAL = "J";
        FCT().TP_AMORTIZA = "I";
        FCT().GEN_CUOTA = "S";
        FCT().VR_FACTURA = 1000;
        // The terms run after the defaults, so a case can override any of them, even the date or
        // the transaction. An empty function means the defaults stand.
        if (terms) terms(FCT());
        ASSERT_TRUE(FCT.file().insert()) << db().errorText().toStdString();
        // Reading the row back makes the procedure start from what the database stored, not from
        // what was assigned above.
        load();
    }
    void load() {
        FCT().clear();
        FCT().CNSFCT = "K1";
        ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
    }
    // An item from an earlier plan, with a total of 1.00 that no instalment in these tests shares,
    // so a survivor can be told from a new row. The last two arguments put it in an order or mark
    // it posted.
    void oldItem(int n, const char* estado = "", const char* mcpcns = "") {
        row(FCTI.def(),
            {{"CNSFCT", "K1"}, {"N_CUOTA", n}, {"VR_TOTAL", 1.0}, {"ESTADO", estado}, {"MCPCNS", mcpcns}});
    }
    // The commitment's items in number order (through the FCTI buffer).
    std::vector<Item> items() {
        // The loop overwrites the FCTI buffer, so anything a test wants to check in the buffer
        // left by the procedure has to be read before this call.
        std::vector<Item> out;
        EXPECT_TRUE(FCTI.file().trySql(Q("SELECT * FROM FCTI WHERE CNSFCT = 'K1' ORDER BY N_CUOTA")));
        while (FCTI.file().next())
            out.push_back({FCTI().N_CUOTA, FCTI().F_P_C, FCTI().VR_TOTAL});
        return out;
    }
    // Rounding to whole cents makes amounts comparable exactly: 333.33 * 100 may land just beside
    // 33333 as a double.
    static long long cents(double v) { return roundedWhole<long long>(v * 100).value(); }

    zort::testing::ScriptedUser user;
};

TEST_P(PaymentPlan, TheWorkedExampleGivesElevenInstalmentsOf8333AndATwelfthOf8337) {
    // 360 days at 30 give 12 instalments. 1000 / 12 rounds to 83.33, eleven of them make 916.63,
    // and the last takes the remaining 83.37. A rate is set as well, to show that "N" yields no
    // interest items.
    commitment([](FCTRecord& f) {
        f.PLAZO = 360;
        f.AMORTIZACION = 30;
        f.GEN_CUOTA = "N";
        f.I = 12.0;
        f.PER_I = 30;
    });
    // The existing item makes the procedure ask whether to replace the plan. It also carries
    // number 1, which the new plan reuses, so the old row has to go first.
    oldItem(1);
    user.driver.answer(Q("Compromiso con plan de pago F-9Existe. Quiere Sustiutir ? "), Button::Yes);
    zort::plan::OPLANPAGProcedure();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    const Date d = makeDate(2024, 1, 15);
    // The buffer is left on the first instalment.
    EXPECT_EQ(FCTI().N_CUOTA, 1);
    EXPECT_EQ(FCTI().F_P_C, d + 30);
    // The buffer holds a zero total here although the stored first instalment, read just below, is
    // 83.33.
    EXPECT_EQ(FCTI().VR_TOTAL, 0);
    const std::vector<Item> plan = items();
    ASSERT_EQ(plan.size(), 12u);
    long long sum = 0;
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(plan[k].n, k + 1);
        EXPECT_EQ(plan[k].due, d + 30 * (k + 1));
        EXPECT_EQ(cents(plan[k].amount), k < 11 ? 8333 : 8337);
        sum += cents(plan[k].amount);
    }
    EXPECT_EQ(sum, 100000);
    // "N" resets the interest terms and saves them.
    EXPECT_EQ(scalar(Q("SELECT I FROM FCT")).toDouble(), 0);
    EXPECT_EQ(scalar(Q("SELECT PER_I FROM FCT")), Q("0"));
    EXPECT_EQ(scalar(Q("SELECT REC_I FROM FCT")), Q("N"));
    EXPECT_EQ(GLO::TREG, 0);
}

TEST_P(PaymentPlan, CapitalAndInterestInstalmentsFollowTheTermsOnBothCalendars) {
    const Date d = makeDate(2024, 1, 15);
    struct Case {
        const char* name;
        Terms terms;
        std::vector<Item> capital;
        std::vector<Item> interest; // numbered after the capital instalments
    };
    const Case cases[] = {
        {"capital grace",
         [](FCTRecord& f) {
             // The grace moves only the first date, to 15 + 30 = 45; later ones fall on multiples
             // of 30 from 90 on. The 345 days left hold 11 whole intervals: ten of 90.91 make
             // 909.10, leaving 90.90.
             f.PLAZO = 360;
             f.AMORTIZACION = 30;
             f.PER_GR_K = 15;
         },
         {{1, d + 45, 90.91},
          {2, d + 90, 90.91},
          {3, d + 120, 90.91},
          {4, d + 150, 90.91},
          {5, d + 180, 90.91},
          {6, d + 210, 90.91},
          {7, d + 240, 90.91},
          {8, d + 270, 90.91},
          {9, d + 300, 90.91},
          {10, d + 330, 90.91},
          {11, d + 360, 90.90}},
         {}},
        {"no amortisation interval",
         [](FCTRecord& f) {
             // With an interval of zero there is nothing to divide the term by: the whole capital
             // falls due when the grace ends, on day 10, not on day 90.
             f.PLAZO = 90;
             f.PER_GR_K = 10;
         },
         {{1, d + 10, 1000}},
         {}},
        {"term shorter than the interval",
         [](FCTRecord& f) {
             // 20 / 30 gives no whole interval, yet one instalment is still made. It is due after
             // the full interval, day 30, beyond the 20-day term.
             f.PLAZO = 20;
             f.AMORTIZACION = 30;
         },
         {{1, d + 30, 1000}},
         {}},
        {"interest at maturity",
         [](FCTRecord& f) {
             // Interest is 1000 * 12% * 30 / 360 = 10 per period. It stays at 10 while capital is
             // being repaid, so it is worked out on the full amount and not on the balance.
             f.PLAZO = 90;
             f.AMORTIZACION = 30;
             f.I = 12.0;
             f.PER_I = 30;
             f.PAG_INTERES = "V";
         },
         {{1, d + 30, 333.33}, {2, d + 60, 333.33}, {3, d + 90, 333.34}},
         {{4, d + 30, 10}, {5, d + 60, 10}, {6, d + 90, 10}}},
        {"reference rate over the rate",
         [](FCTRecord& f) {
             f.PLAZO = 60;
             f.AMORTIZACION = 60;
             f.I = 99.0;
             f.BASE_I = "DTF";
             f.FACTOR = 6.0;
             f.B_MAS = 6.0;
             f.PER_I = 30;
         },
         {{1, d + 60, 1000}},
         {{2, d + 30, 10}, {3, d + 60, 10}}},
        {"anticipated on the plain calendar",
         [](FCTRecord& f) {
             // "A" puts each interest date at the start of its period, so the first is the
             // commitment date itself. The amount is 1000 * 24% * 30 / 360 = 20.
             f.PLAZO = 90;
             f.AMORTIZACION = 90;
             f.I = 24.0;
             f.PER_I = 30;
             f.PAG_INTERES = "A";
         },
         {{1, d + 90, 1000}},
         {{2, d, 20}, {3, d + 30, 20}, {4, d + 60, 20}}},
        {"interest grace counts once more",
         [](FCTRecord& f) {
             // The first date moves from day 30 to 60, but the later two move from 60 and 90 to
             // 120 and 150, twice the grace. There are still three items, the last two past the
             // 90-day term.
             f.PLAZO = 90;
             f.AMORTIZACION = 90;
             f.I = 12.0;
             f.PER_I = 30;
             f.PER_GR_I = 30;
             f.PAG_INTERES = "V";
         },
         {{1, d + 90, 1000}},
         {{2, d + 60, 10}, {3, d + 120, 10}, {4, d + 150, 10}}},
        {"commercial calendar from the 31st",
         [](FCTRecord& f) {
             // The 31st counts as the 1st of the next month, so 30, 60 and 90 days lead to 1
             // March, April and May. Interest runs on its own 45-day step: 1000 * 12% * 45 / 360 =
             // 15, twice in 90 days.
             f.F_FACTURA = makeDate(2024, 1, 31);
             f.TIPO_CAL = "C";
             f.PLAZO = 90;
             f.AMORTIZACION = 30;
             f.I = 12.0;
             f.PER_I = 45;
             f.PAG_INTERES = "V";
         },
         {{1, makeDate(2024, 3, 1), 333.33},
          {2, makeDate(2024, 4, 1), 333.33},
          {3, makeDate(2024, 5, 1), 333.34}},
         {{4, makeDate(2024, 3, 16), 15}, {5, makeDate(2024, 5, 1), 15}}},
        {"interest that rounds to nothing",
         [](FCTRecord& f) {
             // 1000 * 0.001% * 30 / 360 is about 0.0008, which rounds to zero cents; such periods
             // produce no item instead of a zero one.
             f.PLAZO = 60;
             f.AMORTIZACION = 30;
             f.I = 0.001;
             f.PER_I = 30;
         },
         {{1, d + 30, 500}, {2, d + 60, 500}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the key K1, and items left from the previous case would bring up the
        // replace question, for which no answer is queued here.
        exec(Q("DELETE FROM FCT"));
        exec(Q("DELETE FROM FCTI"));
        commitment(c.terms);
        zort::plan::OPLANPAGProcedure();
        const std::vector<Item> plan = items();
        std::vector<Item> expected = c.capital;
        expected.insert(expected.end(), c.interest.begin(), c.interest.end());
        // A fatal check, because the loop below indexes both vectors by the same position.
        ASSERT_EQ(plan.size(), expected.size());
        long long capital = 0;
        for (size_t k = 0; k < plan.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(plan[k].n, expected[k].n);
            EXPECT_EQ(isoDate(plan[k].due).toStdString(), isoDate(expected[k].due).toStdString());
            EXPECT_EQ(cents(plan[k].amount), cents(expected[k].amount));
            // Interest items follow the capital ones, so the position alone tells them apart;
            // capital must add up to exactly 1000.00 whatever the rounding.
            if (k < c.capital.size()) capital += cents(plan[k].amount);
        }
        EXPECT_EQ(capital, 100000);
    }
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
}

TEST_P(PaymentPlan, TheCommercialCalendarAddsDaysAsItsMonthsOfThirty) {
    // A month counts as 30 days: 10 November plus 90 is 10 February. A day the month lacks becomes
    // the 1st of the next: 30 January 2023 plus 30 would be 30 February, so 1 March, while plus 29
    // in 2024 reaches a real 29 February.
    struct Case {
        Date base;
        int days;
        Date result;
    } const cases[] = {
        {makeDate(2024, 1, 15), 30, makeDate(2024, 2, 15)},
        {makeDate(2024, 1, 31), 0, makeDate(2024, 2, 1)},
        {makeDate(2024, 1, 31), 30, makeDate(2024, 3, 1)},
        {makeDate(2023, 1, 30), 30, makeDate(2023, 3, 1)},
        {makeDate(2024, 1, 30), 29, makeDate(2024, 2, 29)},
        {makeDate(2024, 11, 10), 90, makeDate(2025, 2, 10)},
        {makeDate(2024, 3, 10), 360, makeDate(2025, 3, 10)},
        {makeDate(2024, 12, 15), 30, makeDate(2025, 1, 15)},
        {makeDate(2024, 1, 10), 60, makeDate(2024, 3, 10)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isoDate(OPLANPAG::SumaDiasComercial(c.base, c.days, 0)).toStdString(),
                  isoDate(c.result).toStdString())
            << isoDate(c.base).toStdString() << " + " << c.days;
    // A rest of exactly 30 days is 30 days, not a month.
    EXPECT_EQ(OPLANPAG::DescomponeDias(30).months, 0);
    EXPECT_EQ(OPLANPAG::DescomponeDias(30).days, 30);
    // 395 splits into 360 + 30 + 5. The rest after the year is 35, more than 30, so here a month
    // is taken out.
    EXPECT_EQ(OPLANPAG::DescomponeDias(395).years, 1);
    EXPECT_EQ(OPLANPAG::DescomponeDias(395).months, 1);
    EXPECT_EQ(OPLANPAG::DescomponeDias(395).days, 5);
}

TEST_P(PaymentPlan, ARefusedRunLeavesTheItemsAsTheyWere) {
    // Each case changes the commitment through its terms or the old item through estado and
    // mcpcns, then names the one message expected and the button that answers it.
    struct Case {
        const char* name;
        Terms terms;
        const char* estado;
        const char* mcpcns;
        const char* message;
        int reply;
    } const cases[] = {
        {"paid", [](FCTRecord& f) { f.ACUM_PAG = 5.0; }, "", "", "Compromiso con Abono - Enter Continua",
         Button::OK},
        {"in an order", nullptr, "1", "", "Compromiso con Orden ", Button::OK},
        {"posted", nullptr, "", "MCP1", "Compromiso con items contabilizados ", Button::OK},
        {"not replaced",
         {},
         "",
         "",
         "Compromiso con plan de pago F-9Existe. Quiere Sustiutir ? ",
         Button::No},
        // The type is checked before anything is deleted.
        {"another amortisation type", [](FCTRecord& f) { f.TP_AMORTIZA = "M"; }, "", "",
         "Tipo de Amortizacion M no genera plan de pago", Button::OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM FCT"));
        exec(Q("DELETE FROM FCTI"));
        commitment([&c](FCTRecord& f) {
            f.PLAZO = 60;
            f.AMORTIZACION = 30;
            // Some cases carry no terms, and calling an empty std::function throws.
            if (c.terms) c.terms(f);
        });
        // A fresh plan here would be numbered 1 and 2, so finding a lone number 7 afterwards shows
        // that nothing was deleted or written.
        oldItem(7, c.estado, c.mcpcns);
        // The driver is shared by all the cases; the reset keeps one case's dialogs out of the
        // next one's check.
        user.driver.reset();
        user.driver.answer(Q(c.message), c.reply);
        zort::plan::OPLANPAGProcedure();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        const std::vector<Item> plan = items();
        ASSERT_EQ(plan.size(), 1u);
        EXPECT_EQ(plan[0].n, 7);
    }
}

TEST_P(PaymentPlan, WithoutATemplateRowTheOldPlanStays) {
    commitment([](FCTRecord& f) {
        f.PLAZO = 60;
        f.AMORTIZACION = 30;
        // SetUp inserts a template row for PLAN only, so this transaction finds none.
        f.TRANSACCION = "OTRA";
    });
    oldItem(7);
    TRFI().clear();
    // Told before the replace question: there is nothing to replace the plan with.
    user.driver.answer(Q("Concepto no definido revise 0"), Button::OK);
    zort::plan::OPLANPAGProcedure();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    const std::vector<Item> plan = items();
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].n, 7);
}

TEST_P(PaymentPlan, ARefusedWriteRollsThePlanBackAndTheOldOneStays) {
    // 180 / 30 gives six instalments, so a refusal at the fifth comes after the old items are
    // deleted and four new ones written. All of that has to be undone.
    commitment([](FCTRecord& f) {
        f.PLAZO = 180;
        f.AMORTIZACION = 30;
    });
    oldItem(1);
    oldItem(2);
    // The database refuses the fifth instalment.
    if (isPostgres()) {
        // PostgreSQL needs a function behind the trigger. RETURN NEW lets the other rows through;
        // a null result would drop them silently. After the exception the transaction accepts no
        // more queries until it is rolled back.
        exec(Q("CREATE FUNCTION refuse_fifth() RETURNS trigger AS $$ BEGIN IF NEW.N_CUOTA = 5 THEN RAISE "
               "EXCEPTION "
               "'quinta cuota rechazada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        exec(Q("CREATE TRIGGER refuse_fifth BEFORE INSERT ON FCTI FOR EACH ROW EXECUTE FUNCTION "
               "refuse_fifth()"));
    } else {
        // ABORT undoes only the failing statement in SQLite and leaves the transaction open, so
        // the earlier inserts disappear only if the procedure rolls back.
        exec(Q("CREATE TRIGGER refuse_fifth BEFORE INSERT ON FCTI WHEN NEW.N_CUOTA = 5 BEGIN "
               "SELECT RAISE(ABORT, 'quinta cuota rechazada'); END"));
    }
    user.driver.answer(Q("Compromiso con plan de pago F-9Existe. Quiere Sustiutir ? "), Button::Yes);
    // Queued without a text because the message includes the database's own error wording; its
    // fixed parts are checked below.
    user.driver.answer(Button::OK);
    zort::plan::OPLANPAGProcedure();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    ASSERT_EQ(user.driver.messages().size(), 2u);
    EXPECT_TRUE(user.driver.messages()[1].box.text.startsWith(Q("Plan de pago no generado ")));
    EXPECT_TRUE(user.driver.messages()[1].box.text.contains(Q("quinta cuota rechazada")))
        << user.driver.messages()[1].box.text.toStdString();
    EXPECT_FALSE(db().inTransaction());
    const std::vector<Item> plan = items();
    ASSERT_EQ(plan.size(), 2u);
    // 100 cents is the old item's total; a new instalment would be 166.67, so the count of two
    // alone would not prove which rows these are.
    EXPECT_EQ(cents(plan[0].amount), 100);
    EXPECT_EQ(GLO::TREG, 0);
}

} // namespace

// Google Test runs a TEST_P body only once its suite is instantiated with parameters, which is
// done here for the whole class.
ZORT_ON_EVERY_DATABASE(PaymentPlan);
