// The item form's withholding and advance steps under the scripted user, on the real databases:
// the value from base and rate with the rounding settings and the minimum base, the third
// party's retainer status, and an advance chosen in the selector applied once, together with
// the item, the advance line, the movement and the commitment's paid amount.
#include "fixtures/paid.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "fixtures/template_rows.h"
#include "frame/scripted_user.h"

#include "catalogues/exports.h"
#include "frame/globals.h"
#include "plan/frm_fcti.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cpb.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/dtr.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ipfr.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/ret.h"
#include "platform/data/tables/vsv.h"
#include "platform/security/rights.h"

#include <future>
#include <thread>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

// Converts through UTF-8, so that accented message texts such as "Atención" compare equal to what
// the form shows.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// These two names serve twice: SetUp signs in with them as the permitted windows, and the scripts
// use them in opens() and closes() to say which window must appear next.
const QString kForm = Q("Zort1:FrmFCTIc");
const QString kSelector = Q("Zort1:SlcMBC");

// Fixture for one commitment, K1, with one third party and two imputations. A test queues the
// user's steps on the scripted driver first, then calls open(), which runs the form against them,
// and finally asks the driver whether the script was kept and the database what was stored.
class ItemPayments : public zort::testing::SignedInTest, public zort::testing::TemplateRows {
protected:
    // Each stage is followed by a check, because a skipped or failed base SetUp only returns to
    // this function. Without the checks the rows below would be written with no usable database or
    // session.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // This is a process-wide counter that outlives a single test, so it starts from zero here
        // and the result does not depend on which tests ran before.
        zort1::ItemLinesAccumulated = 0;
        zort1::registerCatalogueExports();
        signIn({.installation = "2", .clase = "P", .windows = {kForm, kSelector}});
        if (HasFatalFailure()) return;
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Tercero Uno"}});
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GASTO"}, {"TP_IMPT", "N"}, {"NTZ", "DB"}});
        // RETE is the withholding side: a credit imputation that carries its own retention kind
        // and concept. The retainer test overwrites INDCPTORET on this row to switch between
        // kinds.
        row(IPF.def(), {{"COMPANIA", "C1"},
                        {"IMPUTACION", "RETE"},
                        {"TP_IMPT", "C"},
                        {"NTZ", "CR"},
                        {"INDCPTORET", "R"},
                        {"CPTORETEN", "R25"}});
        // The two concepts share the 2.5 rate and differ only in the minimum base, so a different
        // result between R25 and RMIN can come only from the minimum.
        row(RET.def(),
            {{"CONCEPTO", "R25"}, {"NOMCONCEPTO", "Servicios"}, {"PORCENTAJE", 2.5}, {"MINIMO", 0}});
        row(RET.def(),
            {{"CONCEPTO", "RMIN"}, {"NOMCONCEPTO", "Compras"}, {"PORCENTAJE", 2.5}, {"MINIMO", 1000}});
        row(FCT.def(), {{"CNSFCT", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", "F-1"},
                        {"VR_FACTURA", 500},
                        {"CUOTA", 500},
                        {"IND_TASA", "0"}});
    }
    // The value is pasted between quotes and the condition is used as written, so callers pass
    // plain literals without quotes of their own. Numeric flags go through as quoted text too.
    void update(const QString& table, const char* field, const QVariant& value, const QString& where) {
        exec(Q("UPDATE ") + table + Q(" SET ") + Q(field) + Q(" = '") + value.toString() + Q("' WHERE ") +
             where);
    }
    // Runs the form on item n of the commitment with the request; returns GlobalResponse.
    int open(int request, int n) {
        // The form works on the global record buffers, so both are cleared and loaded by key
        // before it starts. A field left over from an earlier run would otherwise be taken for
        // part of the item. The checks are EXPECT because GoogleTest's ASSERT macros cannot be
        // used in a function that returns a value.
        FCT().clear();
        FCT().CNSFCT = "K1";
        EXPECT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        FCTI().clear();
        FCTI().CNSFCT = "K1";
        FCTI().N_CUOTA = static_cast<std::int16_t>(n);
        EXPECT_TRUE(FCTI.file().tryFetch(FCTILLAVE));
        plan::GFCTIGroup group;
        group.TIPO = Q("N");
        // Request and response both travel through the current data context: the request has to be
        // set before the call, and the response is read straight after it.
        data::ctx().GlobalRequest = request;
        plan::FrmFCTIcProcedure(group);
        return data::ctx().GlobalResponse;
    }
    // Filters by item number alone, which is enough while K1 is the only commitment with items.
    // The value comes back as text; callers convert it when they compare amounts.
    QString item(int n, const char* field) {
        return scalar(Q("SELECT ") + Q(field) + Q(" FROM FCTI WHERE N_CUOTA = ") + QString::number(n));
    }
    // Holds the queued steps and the record of what was shown. Tests that loop over cases must
    // reset its driver before each one, or steps and messages of the previous case would still
    // count.
    zort::testing::ScriptedUser scripted;
};

// With 2.5 percent, 1234.56 gives 30.864, stored as 30.86. RoundBase keeps the base and rounds the
// result to 31. FCT:RoundFCT rounds the base first, to 1235, whose 30.875 also ends as 31. A base
// of 100 gives 2.5, and the half goes up to 3. The minimum is inclusive: 999.99 is refused and set
// to zero, while 1000 yields 25.
TEST_P(ItemPayments, TheWithholdingValueFollowsBaseRateAndRounding) {
    struct Case {
        const char* name;
        const char* code;
        const char* base;
        const char* setting; // set to 1; null: none
        double keptBase;
        double value;
        const char* message; // null: none
    } const cases[] = {
        {"plain", "R25", "1234.56", nullptr, 1234.56, 30.86, nullptr},
        {"round by base", "R25", "1234.56", "RoundBase", 1234.56, 31, nullptr},
        {"round the commitment", "R25", "1234.56", "FCT:RoundFCT", 1235, 31, nullptr},
        {"a half under round by base", "R25", "100", "RoundBase", 100, 3, nullptr},
        {"below the minimum", "RMIN", "999.99", nullptr, 0, 0, "Base 999.99 Menor que tope Minimo 1,000.00"},
        {"at the minimum", "RMIN", "1000", nullptr, 1000, 25, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses item 1, and a rounding setting would carry over into the next case, so
        // both tables are emptied before the case adds its own.
        exec(Q("DELETE FROM FCTI"));
        exec(Q("DELETE FROM VSV"));
        if (c.setting) setting(c.setting, "1");
        // The stored value of 7 matches no expected result, so a form that failed to recalculate
        // would be noticed.
        row(FCTI.def(), {{"CNSFCT", "K1"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "RETE"},
                         {"TP_IMPT", "C"},
                         {"CPTORETEN", c.code},
                         {"DB_CR", "CR"},
                         {"VR_TOTAL", 7}});
        scripted.driver.reset();
        scripted.driver.opens(kForm).type(Q("?FCTI:BASE"), Q(c.base));
        if (c.message) scripted.driver.answer(Q(c.message), Button::OK);
        // The checks read the shared buffer while the form is still open, after the base has been
        // accepted. Cancel then ends the run without a save, so only the calculation is under test
        // here.
        scripted.driver
            .inspect([&](const Window& w) {
                EXPECT_DOUBLE_EQ(FCTI().BASE, c.keptBase);
                EXPECT_DOUBLE_EQ(FCTI().VR_TOTAL, c.value);
                // Below the minimum the rate is not reached.
                EXPECT_DOUBLE_EQ(FCTI().TASA, c.message ? 0 : 2.5);
                // The concept fixes the rate.
                EXPECT_TRUE(w.find(Q("?FCTI:TASA"))->disabled);
            })
            .press(Q("?Cancel"));
        EXPECT_EQ(open(Request::Change, 1), Response::Cancelled);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    }
}

TEST_P(ItemPayments, TheThirdPartysRetainerStatusRefusesAWithholding) {
    struct Case {
        const char* installation;
        const char* kind;
        const char* flag;
        const char* value;
        const char* message; // null: stored
    } const cases[] = {
        {"1", "R", "AUTORETENEDOR", "S", "El Tercero es AutoRetenedor"},
        {"1", "R", "AUTORETENEDOR", "N", nullptr},
        {"1", "V", "RETENEDORIVA", "0", "Atención el Tercero no es Retenedor de Iva"},
        {"1", "V", "RETENEDORIVA", "1", nullptr},
        {"1", "I", "RETENEDORICA", "", "Atención el Tercero no es Retenedor de Ica"},
        {"1", "I", "RETENEDORICA", "1", nullptr},
        {"1", "T", "RETENEDORTIMBRE", "0", "Atención el Tercero no es Retenedor Impuesto de Timbre"},
        {"1", "T", "RETENEDORTIMBRE", "1", nullptr},
        {"2", "V", "RETENEDORIVA", "0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installation) + " " + c.kind + " " + c.flag + "=" + c.value);
        // Replaces the installation chosen at sign-in, since these checks depend on it and the
        // cases cover both values.
        GLO::TP_APLICACION = c.installation;
        exec(Q("DELETE FROM FCTI"));
        update(Q("IPF"), "INDCPTORET", Q(c.kind), Q("IMPUTACION = 'RETE'"));
        update(Q("PRO"), c.flag, Q(c.value), Q("IDTERCERO = 'T1'"));
        // Base, rate and value already agree, 400 at 2.5 percent being 10, so the third party's
        // flag is the only thing left that can stop the save.
        row(FCTI.def(), {{"CNSFCT", "K1"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "RETE"},
                         {"TP_IMPT", "C"},
                         {"CPTORETEN", "R25"},
                         {"DB_CR", "CR"},
                         {"BASE", 400},
                         {"TASA", 2.5},
                         {"VR_TOTAL", 10}});
        scripted.driver.reset();
        scripted.driver.opens(kForm).press(Q("?OK"));
        // A refusal leaves the form open with the focus on the imputation, so the script needs a
        // Cancel to get out. Accepted cases close on OK alone.
        if (c.message)
            scripted.driver.answer(Q(c.message), Button::OK)
                .inspect([](const Window& w) { EXPECT_EQ(w.focus().toUpper(), Q("?FCTI:IMPUTACION")); })
                .press(Q("?Cancel"));
        const int response = open(Request::Change, 1);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(response, c.message ? Response::Cancelled : Response::Completed);
        if (c.message) {
            EXPECT_EQ(scripted.driver.messages().front().box.caption, Q("Atención"));
        }
        // Leave the flag as it started for the next case.
        update(Q("PRO"), c.flag, Q(""), Q("IDTERCERO = 'T1'"));
    }
}

// What an applied advance changes: the movement's applied part, the number of items, the source
// item's value and the commitment's paid amount, as the database holds them.
struct State {
    // The values are kept as text exactly as the query returned them, so equality has no
    // tolerance: one cent of difference makes two states unequal.
    QString applied, items, source, paid;
    bool operator==(const State&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// State. A failed comparison then shows the four values instead of raw bytes.
void PrintTo(const State& s, std::ostream* os) {
    *os << "{applied " << s.applied.toStdString() << ", items " << s.items.toStdString() << ", source "
        << s.source.toStdString() << ", paid " << s.paid.toStdString() << "}";
}

// Another user's transaction on MBC, from hold() until release().
class HeldMovements {
public:
    // Only a reference to the configuration is kept, so it must outlive this object. Each object
    // serves one hold() followed by one release(): its promises can be fulfilled only once, and
    // destroying a std::thread that has not been joined terminates the program.
    explicit HeldMovements(const data::DatabaseConfig& config) : config_(config) {}
    void hold() {
        // The transaction runs on its own thread with its own context, so it competes with the
        // form's connection instead of becoming part of the form's work.
        other_ = std::thread([this] {
            data::Context second(config_);
            data::ContextScope scope(second);
            const bool began = second.beginTransaction({"MBC"});
            // Touch the rows as well, so a row-locking database holds them too.
            if (began) second.exec("UPDATE MBC SET IND_ANTICIPO = 1");
            // Reported even when the transaction could not begin, so that hold() wakes up and
            // fails its check instead of waiting for ever.
            held_.set_value(began);
            // Keeps the transaction open until release(). The rollback that follows also undoes
            // the touch on IND_ANTICIPO, so holding the table leaves no trace in the data.
            done_.get_future().wait();
            if (began) second.rollback();
        });
        // Waits until the other transaction is really in place; without this the form could reach
        // the table before it is held.
        EXPECT_TRUE(held_.get_future().get());
    }
    // Joining matters as much as the signal: when this returns, the rollback is done and the
    // caller can query or write MBC at once.
    void release() {
        done_.set_value();
        other_.join();
    }

private:
    const data::DatabaseConfig& config_;
    // One signal in each direction: held_ tells the test that the table is taken, done_ tells the
    // thread to let it go.
    std::promise<bool> held_;
    std::promise<void> done_;
    std::thread other_;
};

// Adds an advance of 600.00 with 300.00 already applied, and a payable line of 200.00 for the same
// third party. The line fits inside the remaining 300.00, so a normal save applies all of it.
class ItemAdvances : public ItemPayments {
protected:
    void SetUp() override {
        ItemPayments::SetUp();
        // A skip or failure inside the parent's SetUp returns only from that function, so it has
        // to be checked again here.
        if (IsSkipped() || HasFatalFailure()) return;
        row(CPB.def(), {{"CONCEPTO", "ANT"}, {"DESCRIPCION", "Anticipo"}});
        // The expense asks for its third party, whose advances the selector lists.
        row(IPFR.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GASTO"}, {"INDICE", "Tercero"}});
        row(DTR.def(), {{"INDICE", "Tercero"}, {"NOMBRE", "Tercero"}});
        // Balance 300.00 of an advance of 600.00.
        row(MBC.def(), {{"CNSMBC", "A1"},
                        {"COMPANIA", "C1"},
                        {"BENEFICIARIO", "T1"},
                        {"N_CHEQUE", "CH-1"},
                        {"CPTBCO", "ANT"},
                        {"ESTADO", "1"},
                        {"MCPCNS", "M-1"},
                        {"IND_ANTICIPO", 1},
                        {"VALOR", 600},
                        {"PAGO_ANTICIPO", 300},
                        {"SUCURSAL", "BANCO-NORTE"},
                        {"SUCCIA", "S1"},
                        {"CCOSTO", "CC1"},
                        {"PROYECTO", "P1"}});
        // The payable line the generation added, of 200.00, for the third party.
        row(FCTI.def(), {{"CNSFCT", "K1"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "GASTO"},
                         {"TP_IMPT", "N"},
                         {"DB_CR", "cr"},
                         {"CXP_CXC", "1"},
                         {"IDTERCERO", "T1"},
                         {"VR_TOTAL", 200}});
    }
    // Opens the payable line, declines the offer, and chooses the advance with the button.
    HeadlessDriver& chooseAdvance() {
        // Only queues steps; nothing happens until open() runs. The offer comes before the form
        // opens, so its answer must be first. The closing inspection confirms that the movement's
        // 300.00 balance covers the line and that 200.00 is proposed. The driver is returned so
        // that each test can append its own ending.
        return scripted.driver
            .answer(Q("El tercero T1 Tiene Anticipos ||||Lo va ha realizar con este Pago?"), Button::No)
            .opens(kForm)
            .press(Q("?CallLookup:4"))
            .opens(kSelector)
            .select(Q("?BROWSE:1"), 1)
            .press(Q("?Select"))
            .closes(kSelector)
            .inspect([](const Window& w) {
                EXPECT_EQ(w.find(Q("?FCTI:N_CHEQUE"))->value.trimmed(), Q("CH-1"));
                EXPECT_DOUBLE_EQ(FCTI().PAGO_ANTICIPO, 200);
            });
    }
    // Reads the database and not the buffers, so comparing a state before and after shows what was
    // really committed.
    State state() {
        return {scalar(Q("SELECT PAGO_ANTICIPO FROM MBC WHERE CNSMBC = 'A1'")),
                scalar(Q("SELECT COUNT(*) FROM FCTI")), item(1, "VR_TOTAL"),
                scalar(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'K1'"))};
    }
};

// Applying 200.00 moves the movement from 300 to 500, brings the source item from 200 to 0, adds
// item 2 with the 200, and raises the commitment's paid amount to 200.
TEST_P(ItemAdvances, AChosenAdvanceIsAppliedOnceWithItsLine) {
    chooseAdvance().press(Q("?OK"));
    EXPECT_EQ(open(Request::Change, 1), Response::Completed);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_DOUBLE_EQ(scalar(Q("SELECT PAGO_ANTICIPO FROM MBC WHERE CNSMBC = 'A1'")).toDouble(), 500);
    EXPECT_DOUBLE_EQ(item(1, "VR_TOTAL").toDouble(), 0);
    EXPECT_EQ(item(1, "CNSMBC"), Q("A1"));
    EXPECT_DOUBLE_EQ(scalar(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'K1'")).toDouble(), 200);
    zort::testing::expectPaidAsReckoned({Q("K1")});
    // The advance line: the applied amount, the movement's concept and dimensions, the source's nature.
    EXPECT_DOUBLE_EQ(item(2, "VR_TOTAL").toDouble(), 200);
    EXPECT_EQ(item(2, "IND_ANTICIPO"), Q("S"));
    EXPECT_EQ(item(2, "IMPUTACION"), Q("ANT"));
    // The source line holds "cr" in lower case; the advance line must carry it in capitals.
    EXPECT_EQ(item(2, "DB_CR"), Q("CR"));
    // The branch comes from the movement's SUCCIA, not from its SUCURSAL, which holds BANCO-NORTE.
    // The two differ in the fixture so that a mix-up would show.
    EXPECT_EQ(item(2, "SUCURSAL"), Q("S1"));
    EXPECT_EQ(item(2, "CCOSTO"), Q("CC1"));
    EXPECT_EQ(item(2, "PROYECTO"), Q("P1"));
    EXPECT_EQ(item(2, "CNSMBC"), Q("A1"));
    // The source line has "1" here; the advance line must not inherit it.
    EXPECT_EQ(item(2, "CXP_CXC"), Q(""));
    // The caller finds the advance line in the buffer.
    EXPECT_EQ(FCTI().N_CUOTA, 2);

    // Saved again: nothing more is applied.
    const State after = state();
    scripted.driver.reset();
    scripted.driver
        .answer(Q("El tercero T1 Tiene Anticipos ||||Lo va ha realizar con este Pago?"), Button::No)
        .opens(kForm)
        .press(Q("?OK"))
        .answer(Q("Valor en Cero, Desea Guardarlo ?"), Button::Yes);
    EXPECT_EQ(open(Request::Change, 1), Response::Completed);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(state(), after);
}

// The balance changes after the advance was chosen: 600 less 450 leaves 150, under the 200 already
// proposed. The form must therefore look at the movement again on OK and not rely on what the
// selector showed.
TEST_P(ItemAdvances, AnAdvanceAboveTheMovementsBalanceIsRefused) {
    const State before = state();
    chooseAdvance()
        .inspect([&](const Window&) {
            // Another user applies part of it meanwhile: 150.00 are left.
            exec(Q("UPDATE MBC SET PAGO_ANTICIPO = 450 WHERE CNSMBC = 'A1'"));
        })
        .press(Q("?OK"))
        .answer(Q("Valor (200.00) es Mayor al Saldo del Anticipo (150.00)"), Button::OK)
        .press(Q("?Cancel"));
    EXPECT_EQ(open(Request::Change, 1), Response::Cancelled);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    // Only the other user's change to the movement may differ from the starting state. Its text is
    // read back from the database so that it is formatted like the value state() returns.
    State expected = before;
    expected.applied = scalar(Q("SELECT PAGO_ANTICIPO FROM MBC WHERE CNSMBC = 'A1'"));
    EXPECT_DOUBLE_EQ(expected.applied.toDouble(), 450);
    EXPECT_EQ(state(), expected);
}

// The table is held only after the advance has been chosen, because the selector has to read it
// first. The first OK must fail without a message and leave the form open; the second, on the same
// form, must succeed.
TEST_P(ItemAdvances, ABusyMovementTableKeepsTheFormOpenAndChangesNothing) {
    const State before = state();
    HeldMovements other(config());
    chooseAdvance()
        .inspect([&](const Window&) { other.hold(); })
        .press(Q("?OK"))
        .inspect([&](const Window&) {
            // Released before reading the state, since the query on MBC could otherwise wait for
            // the very transaction this step is meant to end.
            other.release();
            EXPECT_EQ(state(), before);
        })
        // Once the table is free the same completion applies it.
        .press(Q("?OK"));
    EXPECT_EQ(open(Request::Change, 1), Response::Completed);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(scripted.driver.messages().size(), 1u); // the offer only
    // 300 plus 200 applied, one item added to the one, 200 less 200 on the source, and 200 paid:
    // the same outcome as a save that was never held up.
    EXPECT_EQ(state(), (State{Q("500"), Q("2"), Q("0"), Q("200")}));
}

TEST_P(ItemAdvances, ADeleteRefusedWhileTheMovementIsHeldGivesTheAmountBackOnceLater) {
    // Starts as if the 200.00 line had already been applied on top of the fixture's 300.00. A
    // single return ends at 300; a refused attempt that also counted would end at 100.
    exec(Q("UPDATE MBC SET PAGO_ANTICIPO = 500"));
    row(FCTI.def(), {{"CNSFCT", "K1"},
                     {"N_CUOTA", 2},
                     {"IMPUTACION", "ANT"},
                     {"DB_CR", "CR"},
                     {"CNSMBC", "A1"},
                     {"IND_ANTICIPO", "S"},
                     {"VR_TOTAL", 200}});
    HeldMovements other(config());
    scripted.driver.opens(kForm)
        .inspect([&](const Window&) { other.hold(); })
        .press(Q("?OK"))
        .inspect([&](const Window&) {
            // The line must still exist after the refused attempt; had it been deleted, there
            // would be nothing left from which to return the amount.
            other.release();
            EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI")), Q("2"));
        })
        .press(Q("?OK"));
    EXPECT_EQ(open(Request::Delete, 2), Response::Completed);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_DOUBLE_EQ(scalar(Q("SELECT PAGO_ANTICIPO FROM MBC WHERE CNSMBC = 'A1'")).toDouble(), 300);
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI")), Q("1"));
}

// By the time the paid amount fails, the movement and the items have been written, so the whole
// save must be undone together. The message is answered by its button alone, with no text to
// match.
TEST_P(ItemAdvances, AWriteRefusedHalfwayLeavesEverythingAsItWas) {
    const State before = state();
    chooseAdvance()
        // The commitment's paid amount cannot be written: the last step of the save fails.
        .inspect([&](const Window&) { exec(Q("ALTER TABLE FCT RENAME COLUMN ACUM_PAG TO ACUM_PAG_X")); })
        .press(Q("?OK"))
        .answer(Button::OK)
        .inspect([&](const Window&) {
            // The column gets its name back first, because state() itself reads ACUM_PAG, and so
            // does the save that follows.
            exec(Q("ALTER TABLE FCT RENAME COLUMN ACUM_PAG_X TO ACUM_PAG"));
            EXPECT_EQ(state(), before);
            // The buffer must be back on the source item as well. If it stayed on the new advance
            // line, the next OK would work on the wrong record.
            EXPECT_EQ(FCTI().N_CUOTA, 1);
        })
        // Nothing was kept, so the next completion applies it once.
        .press(Q("?OK"));
    EXPECT_EQ(open(Request::Change, 1), Response::Completed);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(state(), (State{Q("500"), Q("2"), Q("0"), Q("200")}));
}

// CH-9 matches no movement, the only one being CH-1, so typing it opens the selector. The row is
// highlighted in both cases, which shows that the button decides and not the highlight. Closing
// without a choice leaves no movement and no amount, and returns the focus to the field.
TEST_P(ItemAdvances, ACodeThatIsNoMovementOpensTheSelector) {
    struct Case {
        const char* name;
        bool chosen;
    } const cases[] = {{"chosen", true}, {"cancelled", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted.driver.reset();
        scripted.driver
            .answer(Q("El tercero T1 Tiene Anticipos ||||Lo va ha realizar con este Pago?"), Button::No)
            .opens(kForm)
            .type(Q("?FCTI:N_CHEQUE"), Q("CH-9"))
            .opens(kSelector)
            .select(Q("?BROWSE:1"), 1)
            .press(Q(c.chosen ? "?Select" : "?Close"))
            .closes(kSelector)
            .inspect([&](const Window& w) {
                EXPECT_EQ(FCTI().CNSMBC.str(), Q(c.chosen ? "A1" : ""));
                EXPECT_DOUBLE_EQ(FCTI().PAGO_ANTICIPO, c.chosen ? 200 : 0);
                if (!c.chosen) {
                    EXPECT_EQ(w.focus().toUpper(), Q("?FCTI:N_CHEQUE"));
                }
            })
            .press(Q("?Cancel"));
        // Both cases end in Cancel, so nothing is stored and the second starts from the same item
        // without any cleaning up.
        EXPECT_EQ(open(Request::Change, 1), Response::Cancelled);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    }
}

// The commitment's paid amount goes back down with it: the advance no longer pays it.
TEST_P(ItemAdvances, DeletingAnAdvanceLineGivesTheMovementItsAmountBack) {
    // For A1 the movement falls from 300 to 100, one item remains and the paid amount goes from
    // 200 to 0. For GONE there is no movement to give the amount back to, so the delete is refused
    // and the figures stay at 300, two items and 200.
    struct Case {
        const char* name;
        const char* movement;
        const char* message; // null: deleted
        const char* applied;
        const char* items;
        double paid; // the commitment's ACUM_PAG afterwards
    } const cases[] = {
        {"its movement", "A1", nullptr, "100", "1", 0},
        {"a movement gone", "GONE", "Movimiento Bancario de Anticipo no Encontrado Borrando", "300", "2",
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refused case leaves its line in place and the accepted one does not, so the line is
        // removed and both amounts are set again before each case, whatever the order.
        exec(Q("DELETE FROM FCTI WHERE N_CUOTA = 2"));
        exec(Q("UPDATE MBC SET PAGO_ANTICIPO = 300"));
        // As the advance left it: the commitment paid by the line's 200.00.
        exec(Q("UPDATE FCT SET ACUM_PAG = 200 WHERE CNSFCT = 'K1'"));
        row(FCTI.def(), {{"CNSFCT", "K1"},
                         {"N_CUOTA", 2},
                         {"IMPUTACION", "ANT"},
                         {"DB_CR", "CR"},
                         {"CNSMBC", c.movement},
                         {"IND_ANTICIPO", "S"},
                         {"VR_TOTAL", 200}});
        scripted.driver.reset();
        scripted.driver.opens(kForm).press(Q("?OK"));
        if (c.message) scripted.driver.answer(Q(c.message), Button::OK).press(Q("?Cancel"));
        EXPECT_EQ(open(Request::Delete, 2), c.message ? Response::Cancelled : Response::Completed);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        // Compared as numbers, so the way a database writes its decimals does not matter.
        EXPECT_EQ(scalar(Q("SELECT PAGO_ANTICIPO FROM MBC WHERE CNSMBC = 'A1'")).toDouble(),
                  QString(c.applied).toDouble());
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI")), Q(c.items));
        EXPECT_DOUBLE_EQ(scalar(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'K1'")).toDouble(), c.paid);
        zort::testing::expectPaidAsReckoned({Q("K1")});
    }
}

// Accepting the offer, where the other tests decline it, turns the cheque field into a required
// one.
TEST_P(ItemAdvances, TheOfferMakesTheAdvanceRequired) {
    scripted.driver
        .answer(Q("El tercero T1 Tiene Anticipos ||||Lo va ha realizar con este Pago?"), Button::OK)
        .opens(kForm)
        .inspect([](const Window& w) { EXPECT_TRUE(w.find(Q("?FCTI:N_CHEQUE"))->required); })
        .press(Q("?Cancel"));
    EXPECT_EQ(open(Request::Change, 1), Response::Cancelled);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    const auto shown = scripted.driver.messages();
    // ASSERT and not EXPECT, because the next line indexes the list and must not run when it is
    // empty.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].box.caption, Q("Manejo de Anticipos"));
}

} // namespace

// GoogleTest runs TEST_P bodies only for suites that are instantiated. ItemAdvances derives from
// ItemPayments but is a suite of its own, so it needs its own line.
ZORT_ON_EVERY_DATABASE(ItemPayments);
ZORT_ON_EVERY_DATABASE(ItemAdvances);
