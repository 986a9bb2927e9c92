// The commitment picker of the note lines under the scripted user, on the real databases: the days
// and their colours against the reference date, the rows never listed, the count, the search by part
// of the document number, the refresh, the class texts and the caller's class given back.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/globals.h"
#include "notes/slc_fct_ndc.h"
#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/window_manager.h"

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

const QString kPicker = Q("zort1:SlcFCTNDC");
// A fixed reference date keeps the day counts and the date in the header the same whatever day the
// tests run.
const Date kToday = makeDate(2026, 12, 10);

// The name must be one the window has, since the pointer found is dereferenced at once.
const Control& at(const Window& w, const char* name) {
    return *w.find(Q(name));
}
// Cell 1 holds the invoice number. The pointer leads into the window's own rows, so it is for use
// within the inspecting step; null means the invoice is not listed, which is how a left-out row is
// recognised.
const ListRow* rowOf(const Window& w, const char* invoice) {
    for (const ListRow& r : at(w, "?BROWSE:1").rows)
        if (r.at(1).text.trimmed() == Q(invoice)) return &r;
    return nullptr;
}

// Five commitments, of which three should be listed: K4 is fully paid and K5 belongs to another
// third party. Both carry numbers that contain 23, so the search would show them if it lost either
// rule.
class CommitmentPicker : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        // The base database setup is called directly, and the sign-in follows below once the
        // reference date is in place.
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::F_D = kToday;
        signIn({.clase = "P", .classShown = ""});
        // A fatal failure inside signIn returns only from signIn, so it is checked again before
        // the rows are written.
        if (HasFatalFailure()) return;
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Tercero Uno"}});
        row(FUN.def(), {{"FUNCIONARIO", "V1"}, {"NOMBRE", "Ana"}, {"APELLIDO", "Ruiz"}});
        commitment("K1", "F-123", kToday, 100, 0, "V1");
        // Due one day before the reference date with 60 still open, which makes it the only
        // overdue row listed.
        commitment("K2", "A23B", kToday - 1, 100, 40);
        commitment("K3", "F-1", kToday + 3, 100, 0);
        commitment("K4", "F-923", kToday - 5, 100, 100); // fully paid
        commitment("K5", "F-234", kToday, 100, 0, "", "T2");
        // The item has its own due date and amounts, different from those of its commitment: 2
        // days overdue instead of 1, and 60 - 10 = 50 open. The item list can therefore not pass
        // by showing the commitment's figures.
        row(FCTI.def(), {{"CNSFCT", "K2"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "GASTO"},
                         {"F_P_C", kToday - 2},
                         {"VR_TOTAL", 60},
                         {"ACUM_PAG", 10}});
        filterOn("T1");
    }
    // The filter and the reference date are globals, so they are emptied before the session is
    // taken down.
    void TearDown() override {
        GLO::FILTRADO = "";
        GLO::F_D = 0;
        SignedInTest::TearDown();
    }
    void commitment(const char* key, const char* invoice, Date due, double total, double paid,
                    const char* seller = "", const char* third = "T1") {
        row(FCT.def(), {{"CNSFCT", key},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"IDTERCERO", third},
                        {"N_FACTURA", invoice},
                        {"F_VENCE", due},
                        {"VR_TOTAL", total},
                        {"VR_FACTURA", total},
                        {"ACUM_PAG", paid},
                        {"VENDEDOR", seller}});
    }
    // The condition the line forms hand over, without the balance part: the picker's own rule
    // keeps the fully paid rows out.
    void filterOn(const char* third) {
        using zort::accounting::FNSQLFMT;
        // The condition is plain SQL text. The values pass through FNSQLFMT to become literals, so
        // a new part should be built the same way.
        GLO::FILTRADO = Q("COMPANIA = ") + FNSQLFMT(Q("C1")) + Q(" AND CLASE = ") + FNSQLFMT(Q("P")) +
                        Q(" AND IDTERCERO = ") + FNSQLFMT(Q(third));
    }
    // The request is set before the window opens and the response read after it closes. The call
    // comes back only when the scripted steps have closed the window, so the script must be queued
    // first.
    int run() {
        data::ctx().GlobalRequest = Request::Select;
        zort1::SlcFCTNDC();
        return data::ctx().GlobalResponse;
    }
    void expectClean() { EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString(); }

    zort::testing::ScriptedUser scripted;
};

// Cell 7 counts the days past the due date and cell 8 the days still to go; each is 0 when the
// other applies, and both are 0 on the due date itself. Only a row past its date is coloured, so
// F-123, due that very day, stays plain.
TEST_P(CommitmentPicker, DaysAndColoursFollowTheReferenceDate) {
    const CellColours plain;
    const CellColours overdue{Colour::Red, Colour::Yellow, Colour::Yellow, Colour::Red};
    struct Case {
        const char* invoice;
        const char* before;
        const char* after;
        bool coloured;
    } const cases[] = {{"F-123", "0", "0", false}, {"A23B", "1", "0", true}, {"F-1", "0", "3", false}};
    // These steps are only recorded here and carried out inside run(). What the lambdas capture by
    // reference has to live until then.
    scripted.driver.opens(kPicker)
        .inspect([&](const Window& w) {
            EXPECT_EQ(at(w, "?BROWSE:1").rows.size(), 3u);
            EXPECT_EQ(at(w, "?LOC:TOTAL").value.trimmed(), Q("3"));
            EXPECT_EQ(rowOf(w, "F-923"), nullptr);
            for (const Case& c : cases) {
                SCOPED_TRACE(c.invoice);
                const ListRow* r = rowOf(w, c.invoice);
                // Inside a lambda an ASSERT leaves just the lambda; the script goes on to its next
                // step and closes the window.
                ASSERT_NE(r, nullptr);
                EXPECT_EQ(r->at(7).text.trimmed(), Q(c.before));
                EXPECT_EQ(r->at(8).text.trimmed(), Q(c.after));
                EXPECT_EQ(r->at(7).colours, c.coloured ? overdue : plain);
            }
        })
        .select(Q("?BROWSE:1"), 2)
        .inspect([](const Window& w) {
            // The items of the highlighted commitment, with their own balance and days.
            ASSERT_EQ(at(w, "?LIST").rows.size(), 1u);
            EXPECT_EQ(at(w, "?LIST").rows[0].at(5).text.trimmed(), Q("50.00"));
            EXPECT_EQ(at(w, "?LIST").rows[0].at(7).text.trimmed(), Q("2"));
            // The details follow the highlighted row: the third party is shown for row 2, and row
            // 1, the only one with a seller, gives the seller's first and last name joined.
            EXPECT_EQ(at(w, "?PRO:RAZONSOCIAL").value.trimmed(), Q("Tercero Uno"));
        })
        .select(Q("?BROWSE:1"), 1)
        .inspect([](const Window& w) { EXPECT_EQ(at(w, "?LOC:ASE").value.trimmed(), Q("Ana Ruiz")); })
        .press(Q("?CLOSE"));
    EXPECT_EQ(run(), Response::Cancelled);
    expectClean();
}

TEST_P(CommitmentPicker, TheSearchFindsPartOfTheNumberAndTheRefreshListsAllAgain) {
    scripted.driver.opens(kPicker)
        .type(Q("?LOC:FACTURA"), Q("23"))
        .inspect([](const Window& w) {
            // The third party's open commitments holding "23" anywhere; never the paid one.
            EXPECT_EQ(at(w, "?BROWSE:1").rows.size(), 2u);
            EXPECT_NE(rowOf(w, "F-123"), nullptr);
            EXPECT_NE(rowOf(w, "A23B"), nullptr);
            EXPECT_EQ(at(w, "?LOC:TOTAL").value.trimmed(), Q("2"));
        })
        // A percent typed is looked for as itself: no number holds one.
        .type(Q("?LOC:FACTURA"), Q("%"))
        .inspect([](const Window& w) { EXPECT_EQ(at(w, "?BROWSE:1").rows.size(), 0u); })
        .press(Q("?BUTTON5"))
        .inspect([](const Window& w) {
            EXPECT_EQ(at(w, "?BROWSE:1").rows.size(), 3u);
            EXPECT_EQ(at(w, "?LOC:TOTAL").value.trimmed(), Q("3"));
        })
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?SELECT"));
    // Emptied first, so that the key and invoice number checked after the window closes can only
    // come from the chosen row.
    FCT().clear();
    EXPECT_EQ(run(), Response::Completed);
    expectClean();
    EXPECT_EQ(FCT().COMPANIA.str(), Q("C1"));
    EXPECT_EQ(FCT().CNSFCT.str(), Q("K1"));
    EXPECT_EQ(FCT().N_FACTURA.str(), Q("F-123"));
}

// In the first case the caller's class is C while the window shows payables, so the window has to
// change the class for itself and give C back on closing. With a class fixed, the list for
// choosing it is disabled.
TEST_P(CommitmentPicker, TheClassShownIsTheWindowsTheCallersComesBack) {
    struct Case {
        const char* name;
        const char* classNom;
        const char* caller;
        const char* caption;
        bool listOpen;
    } const cases[] = {{"no class fixed: payables shown", "", "C", "Estado de Cuentas Por Pagar", true},
                       {"the fixed class", "C", "C", "Estado de Cuentas Por Cobrar", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::CLASE_NOM = c.classNom;
        GLO::CLASE = c.caller;
        // The driver is reset before each new script so that one case leaves nothing behind for
        // the next.
        scripted.driver.reset();
        scripted.driver.opens(kPicker)
            .inspect([&](const Window& w) {
                EXPECT_EQ(w.caption(), Q(c.caption));
                EXPECT_EQ(w.isEnabled(at(w, "?GLO:CLASE")), c.listOpen);
                // The rows follow the caller's condition, whatever the class shown.
                EXPECT_EQ(at(w, "?BROWSE:1").rows.size(), 3u);
            })
            .press(Q("?CLOSE"));
        EXPECT_EQ(run(), Response::Cancelled);
        expectClean();
        EXPECT_EQ(GLO::CLASE.str(), Q(c.caller));
    }
    // Left at C, the fixed class would carry over into later windows.
    GLO::CLASE_NOM = "";
}

// The header line is put together from three globals: the kind of review with its first letter
// raised, the reference date as day, month and year, and the selection after "Por".
TEST_P(CommitmentPicker, TheHeaderTellsTheReviewAndSelection) {
    GLO::TP_REV = "programadas";
    GLO::SELEC = "Vendedor";
    scripted.driver.opens(kPicker)
        .inspect([](const Window& w) {
            EXPECT_EQ(at(w, "?LOC:PROGRA").value.trimmed(), Q("Programadas al 10.12.2026 Por Vendedor"));
            EXPECT_EQ(at(w, "?LOC:CLASE").value.trimmed(), Q("Pagar"));
        })
        .press(Q("?CLOSE"));
    EXPECT_EQ(run(), Response::Cancelled);
    expectClean();
    GLO::TP_REV = "";
    GLO::SELEC = "";
}

} // namespace

// Instantiates the suite; without it none of these parameterised tests would run.
ZORT_ON_EVERY_DATABASE(CommitmentPicker);
