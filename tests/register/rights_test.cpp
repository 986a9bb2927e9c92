// Who may change commitments, on every path: the register's buttons, keys, popup menu,
// double-click and item delete, and the commitment form opened by name, for a user with no right
// recorded, a view-only user, a user without the delete right and an administrator whose one row
// covers every procedure. Where a right is missing nothing changes.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vcf.h"
#include "platform/framework/window_conventions.h"
#include "platform/security/security.h"
#include "register/brw_fct.h"
#include "register/exports.h"

#include <functional>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Browse and Form serve twice: as the window the scripted driver expects to open, and as the
// procedure name grant records rights against. The two uses have to stay in step.
const QString Browse = Q("Zort1:BrwFCT");
const QString Form = Q("zort1:FrmFCT");
const QString Commitments = Q("?BROWSE:1");
const QString Items = Q("?LIST");

// The four kinds of user the demo database shows.
enum class Who { NoRow, ViewOnly, NoDelete, Everything };

// Seeds two commitments that differ in one respect that matters: CNS1 has an item and CNS2 has
// none. Deleting CNS1 therefore meets the refusal for items, while CNS2 can really be deleted.
class Rights : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A fatal assertion or a skip returns just from the function it happens in, so the set-up
        // has to look for it before it writes rows. The same check follows signIn.
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.hostUser = true, .installation = "2", .clase = "P", .classShown = "P"});
        if (HasFatalFailure()) return;
        using zort::testing::row;
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Uno S.A."}});
        row(VCF.def(), {{"CLASE", "P"}, {"DESFCT", "A"}});
        // Gives CNS1 with number F-1 and CNS2 with number F-2, 100.0 each. The register test
        // selects row 1 and expects the message about items, so CNS1 has to stay first in the
        // list.
        for (const char* n : {"1", "2"})
            row(FCT.def(), {{"CNSFCT", QString("CNS") + n},
                            {"COMPANIA", "C1"},
                            {"CLASE", "P"},
                            {"IDTERCERO", "T1"},
                            {"N_FACTURA", QString("F-") + n},
                            {"VR_FACTURA", 100.0},
                            {"ANO", "2026"},
                            {"MES", "12"}});
        row(FCTI.def(), {{"CNSFCT", "CNS1"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "GASTO"},
                         {"VR_TOTAL", 100.0},
                         {"DB_CR", "DB"}});
        zort1::registerRegisterExports();
        // Request and response are shared through the context, so they start from zero here and a
        // test sets the request it needs just before it calls the form.
        data::ctx().GlobalRequest = 0;
        data::ctx().GlobalResponse = 0;
    }

    // The same rights on the register and on the form, as an administrator would record them.
    void grant(Who who) {
        // grant runs once per case on the same database. Without this delete the rows of the case
        // before would still count, and for NoRow the delete is the whole set-up.
        exec(Q("DELETE FROM SDU"));
        // An ASSERT inside the lambda leaves the lambda alone, not grant or the test. That is why
        // the tests check HasFatalFailure() right after grant.
        const auto both = [](const security::Rights& r) {
            ASSERT_TRUE(security::setRights("ANA", "ZORT1", Browse, r));
            ASSERT_TRUE(security::setRights("ANA", "ZORT1", Form, r));
        };
        switch (who) {
        case Who::NoRow:
            break;
        case Who::ViewOnly:
            both({.viewOnly = true});
            break;
        case Who::NoDelete:
            both({.insert = true, .change = true});
            break;
        case Who::Everything:
            // One row for all procedures instead of the two that both writes, so this case also
            // shows that such a row reaches the register and the form.
            ASSERT_TRUE(security::setRights("ANA", "ZORT1", security::AllProcedures,
                                            {.insert = true, .change = true, .remove = true}));
            break;
        }
    }

    // Everything the tables hold, so that any change shows.
    QString contents() {
        // With the seeded rows this joins a count of 2, F-1 and F-2, a sum of 200, a count of 1
        // and a sum of 100. The text is compared with an earlier one from the same database, so
        // how the numbers are formatted does not matter. A saved F-9 would show as the new MAX.
        return scalar(Q("SELECT COUNT(*) FROM FCT")) + Q("|") +
               scalar(Q("SELECT MIN(N_FACTURA) || MAX(N_FACTURA) || SUM(VR_FACTURA) FROM FCT")) + Q("|") +
               scalar(Q("SELECT COUNT(*) FROM FCTI")) + Q("|") + scalar(Q("SELECT SUM(VR_TOTAL) FROM FCTI"));
    }

    zort::testing::ScriptedUser scripted;
};

// What a path leads to: the form in the mode its status text names, a question answered No, a
// message, a hidden control, or nothing at all (a key the window does not take).
struct Outcome {
    // FormIn is the first value, so an Outcome left out of a table becomes a form with an empty
    // status text, not Nothing.
    enum Kind { FormIn, Asked, Told, Hidden, Nothing } kind;
    const char* text = "";
};
Outcome form(const char* status) {
    return {Outcome::FormIn, status};
}
Outcome asked(const char* question) {
    return {Outcome::Asked, question};
}
Outcome told(const char* message) {
    return {Outcome::Told, message};
}
const Outcome hidden{Outcome::Hidden};
const Outcome nothing{Outcome::Nothing};

// The user's answer to each outcome; a view-mode form is tried for a save it must not offer.
void respond(HeadlessDriver& d, const Outcome& o, QString& seen) {
    // Adds steps to the script and runs none of them: they play later, inside w.Ask(). The
    // caller's seen is captured by reference, so it has to outlive that call and is empty until
    // then.
    switch (o.kind) {
    case Outcome::FormIn:
        // The suffix " editable" makes seen differ from the expected "View Record", so a view form
        // that can be written to fails the comparison of status texts in the test.
        d.opens(Form).inspect([&seen](const Window& w) {
            seen = w.statusText();
            // A form opened to view offers neither a save nor a field to type into.
            if (w.statusText() == Q("View Record") &&
                (w.isShown(*w.find(Q("?OK"))) || !w.find(Q("?FCT:N_FACTURA"))->readOnly))
                seen += Q(" editable");
        });
        // Chosen by the expected text, because the real status is not known while the script is
        // being built. F-9 is typed and then cancelled, so contents() would differ if Cancel saved
        // anything.
        if (QString::fromUtf8(o.text) != Q("View Record")) d.type(Q("?FCT:N_FACTURA"), Q("F-9"));
        d.press(Q("?Cancel"));
        return;
    case Outcome::Asked:
        d.answer(Q(o.text), Button::No);
        return;
    case Outcome::Told:
        d.answer(Q(o.text), Button::OK);
        return;
    // Hidden and Nothing add no step. The next one played is then the register's own ?Close, which
    // fits only if no form or message came up.
    default:
        return;
    }
}

// Plays the eight paths for the four kinds of user, with a new register window for each pair. What
// can be pressed is driven through the script; a hidden control or a key not taken is checked by
// looking at the window instead.
TEST_P(Rights, EveryPathOfTheRegisterFollowsTheUsersRights) {
    struct Path {
        const char* name;
        const char* control; // the control pressed; its being hidden is the outcome "hidden"
        int key;             // the key pressed; a key the window does not take is "nothing"
        std::function<void(HeadlessDriver&)> steps;
    };
    // The position in this array ties a path to its outcome in the cases below. A new path needs a
    // larger outcomes array and an entry at the same position in all four cases.
    const Path paths[] = {
        {"insert button", "?Insert:3", 0, [](HeadlessDriver& d) { d.press(Q("?Insert:3")); }},
        {"change button", "?Change:3", 0,
         [](HeadlessDriver& d) { d.select(Commitments, 1).press(Q("?Change:3")); }},
        {"delete button", "?Delete:3", 0,
         [](HeadlessDriver& d) { d.select(Commitments, 1).press(Q("?Delete:3")); }},
        {"Delete key", nullptr, ListKey::Delete,
         [](HeadlessDriver& d) { d.select(Commitments, 1).key(ListKey::Delete); }},
        {"Ctrl+Enter", nullptr, ListKey::CtrlEnter,
         [](HeadlessDriver& d) { d.select(Commitments, 1).key(ListKey::CtrlEnter); }},
        {"double-click", nullptr, 0, [](HeadlessDriver& d) { d.doubleClick(Commitments, 1); }},
        {"popup delete", nullptr, ListKey::MouseRight,
         [](HeadlessDriver& d) { d.select(Commitments, 1).key(ListKey::MouseRight); }},
        {"items Borrar", "?Borrar", 0, [](HeadlessDriver& d) { d.select(Items, 1).press(Q("?Borrar")); }},
    };
    const Outcome view = form("View Record");
    const Outcome add = form("Adiciona Registro");
    const Outcome change = form("Cambia Registro");
    // Row 1 is the commitment with an item, so even the user with every right gets this message in
    // place of a deletion.
    const Outcome withItems = told("Registro con items no se puede borrar");
    struct Case {
        const char* name;
        Who who;
        Outcome outcomes[8]; // in the order of the paths
        bool popup;          // whether the list's popup menu is there (its third item deletes)
    };
    const Case cases[] = {
        // No right recorded: nothing that writes is offered; a double-click opens the form to view.
        {"no right recorded",
         Who::NoRow,
         {hidden, hidden, hidden, nothing, nothing, view, nothing, hidden},
         false},
        {"view only",
         Who::ViewOnly,
         {hidden, hidden, hidden, nothing, nothing, nothing, nothing, hidden},
         false},
        {"no delete right",
         Who::NoDelete,
         {add, change, hidden, nothing, change, change, nothing, hidden},
         false},
        {"every right",
         Who::Everything,
         {add, change, withItems, withItems, change, change, withItems,
          asked("Desea realmente eliminar el registro actual?")},
         true},
    };
    for (const Case& c : cases) {
        grant(c.who);
        if (HasFatalFailure()) return;
        // Taken once per case and compared after each path, since none of the eight may change the
        // data: forms are cancelled, the question is answered No and the other deletions are
        // refused.
        const QString before = contents();
        for (size_t i = 0; i < std::size(paths); ++i) {
            const Path& p = paths[i];
            const Outcome& o = c.outcomes[i];
            SCOPED_TRACE(std::string(c.name) + ", " + p.name);
            zort1::BrwFCT w;
            ASSERT_EQ(w.Init(), Level::Benign);
            // Clears the previous path's script and messages, so that clean() and the message
            // count below speak for this path alone.
            scripted.driver.reset();
            QString seen;
            bool wasHidden = false;
            scripted.driver.opens(Browse);
            if (o.kind == Outcome::Hidden) {
                scripted.driver.inspect(
                    [&](const Window& win) { wasHidden = !win.isShown(*win.find(Q(p.control))); });
            } else if (o.kind == Outcome::Nothing && p.key) {
                // The double-click has no key, so its Nothing outcome does not come here: the
                // click is really played below and must lead nowhere.
                scripted.driver.inspect([&](const Window& win) { wasHidden = !win.alerts(p.key); });
            } else {
                p.steps(scripted.driver);
                // The right-click step has just opened the menu, so the choice has to be queued
                // after it and before the answer to the message that deleting brings.
                if (c.popup && QString::fromUtf8(p.name) == Q("popup delete")) scripted.driver.choose(3);
                respond(scripted.driver, o, seen);
            }
            scripted.driver.press(Q("?Close"));
            // Runs the queued script. The values the inspections write, seen and wasHidden, can be
            // read only after this returns.
            w.Ask();
            w.Kill();
            EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
            if (o.kind == Outcome::Hidden || (o.kind == Outcome::Nothing && p.key)) {
                EXPECT_TRUE(wasHidden);
            }
            if (o.kind == Outcome::FormIn) {
                EXPECT_EQ(seen, Q(o.text));
            }
            // A question or a message counts as one; a form, a hidden control or nothing counts as
            // none. An unexpected extra message therefore fails even when the rest of the path
            // matches.
            const size_t shown = o.kind == Outcome::Asked || o.kind == Outcome::Told ? 1u : 0u;
            EXPECT_EQ(scripted.driver.messages().size(), shown);
            EXPECT_EQ(contents(), before);
        }
    }
}

// Calls the form without the register, so no hidden button stands in the way and the form itself
// has to turn a request the user has no right to into view mode. Without the delete right, for
// example, Insert and Change open as asked and Delete opens as "View Record".
TEST_P(Rights, TheFormOpenedByNameFollowsTheUsersOwnRightsOnIt) {
    struct Case {
        const char* name;
        Who who;
        const char* insert; // the status text each request opens with
        const char* change;
        const char* remove;
    };
    const Case cases[] = {
        {"no right recorded", Who::NoRow, "View Record", "View Record", "View Record"},
        {"view only", Who::ViewOnly, "View Record", "View Record", "View Record"},
        {"no delete right", Who::NoDelete, "Adiciona Registro", "Cambia Registro", "View Record"},
        {"every right", Who::Everything, "Adiciona Registro", "Cambia Registro", "Record Will Be Deleted"},
    };
    for (const Case& c : cases) {
        grant(c.who);
        if (HasFatalFailure()) return;
        const QString before = contents();
        for (auto [request, expected] :
             {std::pair{Request::Insert, c.insert}, std::pair{Request::Change, c.change},
              std::pair{Request::Delete, c.remove}}) {
            SCOPED_TRACE(std::string(c.name) + ", request " + std::to_string(request));
            // The form is called on the record in the shared FCT buffer. The buffer is emptied,
            // given the key and then fetched, so nothing from the previous request remains in it.
            FCT().clear();
            FCT().CNSFCT = "CNS2";
            ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
            scripted.driver.reset();
            QString seen;
            scripted.driver.opens(Form)
                .inspect([&seen](const Window& w) { seen = w.statusText(); })
                .press(Q("?Cancel"));
            data::ctx().GlobalRequest = request;
            zort1::callExported(Q("ZORT1:FRMFCT"));
            EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
            EXPECT_EQ(seen, Q(expected));
            // The form is left with ?Cancel in all three requests, so the response is Cancelled
            // whichever mode it opened in.
            EXPECT_EQ(data::ctx().GlobalResponse, Response::Cancelled);
            EXPECT_EQ(contents(), before);
        }
    }
}

TEST_P(Rights, ACommitmentWithItemsIsNeverDeletedByTheForm) {
    // With every right granted, the refusal for CNS1 can come from its item alone and not from a
    // missing right.
    grant(Who::Everything);
    for (auto [cns, deleted] : {std::pair{"CNS1", false}, std::pair{"CNS2", true}}) {
        SCOPED_TRACE(cns);
        FCT().clear();
        FCT().CNSFCT = cns;
        ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        scripted.driver.reset();
        scripted.driver.opens(Form).press(Q("?OK"));
        // The message is scripted for CNS1 alone. For CNS2 it would be an unexpected one, and
        // clean() would fail.
        if (!deleted) scripted.driver.answer(Q("Registro con items no se puede borrar"), Button::OK);
        data::ctx().GlobalRequest = Request::Delete;
        zort1::callExported(Q("ZORT1:FRMFCT"));
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(data::ctx().GlobalResponse, deleted ? Response::Completed : Response::Cancelled);
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCT WHERE CNSFCT = '") + Q(cns) + Q("'")),
                  deleted ? Q("0") : Q("1"));
    }
    // The refused deletion must leave the item as well as the header, so the count for CNS1 is
    // still 1 after both rounds.
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI WHERE CNSFCT = 'CNS1'")), Q("1"));
}

} // namespace

// TEST_P bodies run only for a suite that is instantiated with parameters, so a new fixture in
// this style needs a line like this too.
ZORT_ON_EVERY_DATABASE(Rights);
