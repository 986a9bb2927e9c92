// The note application window's lists on the real databases, through the scripted user: which
// notes each mode lists, the mode list under installation type "1", the titles of a class the
// host fixed, and the class the user chose when the host fixed none.
#include "tests/notes/aplicacion_fixture.h"

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;

namespace {

// One note for each situation that decides whether a note is listed. MIX has one reserved line and
// one not applied, so it belongs to both modes and shows that the choice is made by looking at the
// lines, not at the note as a whole.
class ApplicationWindow : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        note("NEW", "N-NEW", 100); // a line not applied
        line("NEW", 1, 100);
        note("RES", "N-RES", 100); // a line reserved
        line("RES", 1, 100, "CXP", "XXX");
        note("FUL", "N-FUL", 100, 100); // applied in full: settled
        line("FUL", 1, 100, "CXP", "1", 100);
        note("MIX", "N-MIX", 200); // one of each
        line("MIX", 1, 100, "CXP", "XXX");
        line("MIX", 2, 100);
        note("UNP", "N-UNP", 100); // not posted
        line("UNP", 1, 100);
        // The note is first written like the others and then altered by SQL, so the blank posting
        // state is all that keeps it out of the lists. The annulled note below is made the same
        // way.
        exec(Q("UPDATE NDC SET EST_CONTAB = '' WHERE NDCCNS = 'UNP'"));
        note("ANU", "N-ANU", 100); // annulled
        line("ANU", 1, 100);
        exec(Q("UPDATE NDC SET ESTADO = 'A' WHERE NDCCNS = 'ANU'"));
        note("REC", "N-REC", 100, 0, false, "C"); // receivables
        line("REC", 1, 100, "CXP", "", 0, "1", "");
    }
    // Cell 0 holds the note number. The numbers are joined in row order, so comparing the text
    // checks both which notes are listed and their order.
    static QString numbers(const Window& w) {
        QStringList out;
        for (const ListRow& r : w.find(Q("?BROWSE:1"))->rows)
            out << r[0].text.trimmed();
        return out.join(QLatin1Char(','));
    }
};

// A single opening covers both modes: the mode is typed between the two readings, so the list must
// be read again at once. FUL appears in neither, as its only line is settled.
TEST_P(ApplicationWindow, EachModeListsItsPostedLiveNotes) {
    QString applying, reversing;
    zort1::SlcNDCapl w;
    user.driver.opens(kApplicationWindow)
        .inspect([&](const Window& win) { applying = numbers(win); })
        .type(Q("?GLO:TPAPLNDC"), Q("Reversar"))
        .inspect([&](const Window& win) { reversing = numbers(win); })
        .press(Q("?Close"));
    // The script above runs inside this call, so the two texts are filled only once it returns.
    w.Run();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(applying, Q("N-MIX,N-NEW"));
    EXPECT_EQ(reversing, Q("N-MIX,N-RES"));
}

// Both installation types start on Aplicar even though Reversar was left in the global; the
// difference is that type "1" also locks the list, so the user can't leave that mode.
TEST_P(ApplicationWindow, InstallationTypeOneKeepsTheModeListDisabledOnAplicar) {
    struct Case {
        const char* installation;
        bool disabled;
    };
    for (const Case& c : {Case{"1", true}, Case{"3", false}}) {
        SCOPED_TRACE(c.installation);
        GLO::TP_APLICACION = c.installation;
        GLO::TPAPLNDC = "Reversar"; // a mode left by an earlier opening
        user.driver.reset();
        // Starts as the opposite of what is expected, so the check fails if the inspecting step is
        // never reached.
        bool disabled = !c.disabled;
        QString mode;
        zort1::SlcNDCapl w;
        user.driver.opens(kApplicationWindow)
            .inspect([&](const Window& win) {
                disabled = win.find(Q("?GLO:TPAPLNDC"))->disabled;
                mode = win.find(Q("?GLO:TPAPLNDC"))->value;
            })
            .press(Q("?Close"));
        w.Run();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(disabled, c.disabled);
        EXPECT_EQ(mode.trimmed(), Q("Aplicar"));
    }
}

// The fixed class governs three things together: the caption, the class text shown, and the notes
// listed. With C only the receivables note remains, and in both cases the class list is disabled.
TEST_P(ApplicationWindow, AClassTheHostFixesIsTitledAndCannotBeChanged) {
    struct Case {
        const char* clase;
        const char* title;
        const char* shown;
        const char* listed;
    };
    for (const Case& c :
         {Case{"P", "Consultar Notas de Compromisos de Cuentas Por Pagar", "Pagar", "N-MIX,N-NEW"},
          Case{"C", "Notas de Compromisos de Cuentas Por Cobrar", "Cobrar", "N-REC"}}) {
        SCOPED_TRACE(c.clase);
        GLO::CLASE_NOM = c.clase;
        user.driver.reset();
        QString title, shown, listed;
        bool disabled = false;
        zort1::SlcNDCapl w;
        user.driver.opens(kApplicationWindow)
            .inspect([&](const Window& win) {
                title = win.caption();
                shown = win.find(Q("?LOC:CLASE"))->value.trimmed();
                disabled = win.find(Q("?GLO:CLASE"))->disabled;
                listed = numbers(win);
            })
            .press(Q("?Close"));
        w.Run();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(title, Q(c.title));
        EXPECT_EQ(shown, Q(c.shown));
        EXPECT_TRUE(disabled);
        EXPECT_EQ(listed, Q(c.listed));
    }
}

// With no class fixed the window opens on the payables notes, and typing C has to change the list
// and the caption without reopening.
TEST_P(ApplicationWindow, WithoutAClassFromTheHostTheChosenClassIsListed) {
    GLO::CLASE_NOM = "";
    QString before, after, title;
    zort1::SlcNDCapl w;
    user.driver.opens(kApplicationWindow)
        .inspect([&](const Window& win) { before = numbers(win); })
        .type(Q("?GLO:CLASE"), Q("C"))
        .inspect([&](const Window& win) {
            after = numbers(win);
            title = win.caption();
        })
        .press(Q("?Close"));
    w.Run();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(before, Q("N-MIX,N-NEW"));
    EXPECT_EQ(after, Q("N-REC"));
    EXPECT_EQ(title, Q("Notas de Compromisos de Cuentas Por Cobrar"));
    // The window object outlives its run, so its last filter can be read here. A note passes if it
    // has the chosen class, is not annulled, is posted, and has at least one line whose state is
    // not 1; that last part drops notes that are settled in full.
    EXPECT_EQ(w.Filtro.str(),
              Q("CLASE = 'C' AND ESTADO <> 'A' AND EST_CONTAB = 'C' AND NDCCNS IN(SELECT NDCCNS FROM "
                "NDCH WHERE ESTADO <> '1' ) "));
}

// F5 applies the chosen note without a further window, so it has to ask for the right itself. The
// insert right is always given the opposite value, which shows that only the change right counts.
TEST_P(ApplicationWindow, TheDirectStartNeedsTheChangeRight) {
    struct Case {
        const char* name;
        bool change; // the user's change right
        bool applied;
    };
    for (const Case& c : {Case{"no right", false, false}, Case{"with the right", true, true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(security::setRights("ANA", "ZORT1", kApplicationWindow,
                                        {.insert = !c.change, .change = c.change}));
        // The line names another invoice than its note: the direct start leaves it so.
        exec(Q("UPDATE NDCH SET ESTADO = '', CNSCIG = '', N_FACTURA = 'OTRA' WHERE NDCCNS = 'NEW'"));
        user.driver.reset();
        zort1::SlcNDCapl w;
        // Row 2 is N-NEW, since the list reads N-MIX, N-NEW.
        user.driver.opens(kApplicationWindow).select(Q("?BROWSE:1"), 2).key(Key::F5);
        // The box appears only when something was applied; without the right F5 passes with no
        // message, so no answer is queued.
        if (c.applied)
            user.driver.answer(Q("Nota N-NEW aplicada a la factura FAC-1: 1 linea aplicada"), Button::OK);
        user.driver.press(Q("?Close"));
        // With the note buffer empty before the run, the note applied must come from the row
        // chosen in the list.
        tables::NDC().clear();
        w.Run();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        const NDCHRecord l = storedLine("NEW", 1);
        // A filled CNSCIG, here XXX, marks the line as reserved by the application; without the
        // right it stays empty.
        EXPECT_EQ(l.CNSCIG.str(), c.applied ? Q("XXX") : QString());
        EXPECT_EQ(l.N_FACTURA.str(), Q("OTRA"));
    }
}

// The buffer may hold a note the list does not show (the last one another window read): neither
// button nor F5 touches it. Without a listed note both buttons are disabled and F5 does nothing; with
// one chosen, the chosen note is the one applied.
class ApplicationOnTheChosenRow : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The cases type a mode, and type "1" would keep the mode list disabled.
        GLO::TP_APLICACION = "2";
        // Not posted, so listed in neither mode: one line to apply, one reserved to free.
        note("OLD", "N-OLD", 50000, 0, false);
        // One line could be applied and the other freed, so acting on this note by mistake would
        // change it in either mode.
        line("OLD", 1, 20000, "GTO", "", 0, "", "");
        line("OLD", 2, 70000, "CXP", "XXX", 0, "1", "");
        exec(Q("UPDATE NDC SET EST_CONTAB = '' WHERE NDCCNS = 'OLD'"));
    }
};

TEST_P(ApplicationOnTheChosenRow, TheButtonsAndF5ActOnlyOnAListedChosenNote) {
    struct Case {
        const char* name;
        const char* mode;
        const char* start; // "?BUTTON4" or "F5"
        bool listed;       // a note the list shows, N-NEW
    } const cases[] = {
        {"an empty list, the button", "Aplicar", "?BUTTON4", false},
        {"an empty list, F5", "Aplicar", "F5", false},
        {"an empty list in Reversar, F5", "Reversar", "F5", false},
        {"a listed note chosen, the button", "Aplicar", "?BUTTON4", true},
        {"a listed note chosen, F5", "Aplicar", "F5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have applied NEW, so it is removed and written afresh only when the
        // case wants a listed note.
        exec(Q("DELETE FROM NDC WHERE NDCCNS = 'NEW'"));
        exec(Q("DELETE FROM NDCH WHERE NDCCNS = 'NEW'"));
        if (c.listed) {
            note("NEW", "N-NEW", 100, 0, false);
            line("NEW", 1, 100, "CXP", "", 0, "1", "");
        }
        // Taken before the window opens and compared after it closes, so a change to any part of
        // OLD that the snapshot holds is caught.
        const QString old = snapshotOf("OLD");
        user.driver.reset();
        // The starting values can't satisfy the checks: the flags are the reverse of what is
        // expected, and -1 is no possible row count.
        bool startEnabled = !c.listed, changeEnabled = !c.listed;
        int rows = -1;
        zort1::SlcNDCapl w;
        user.driver.opens(kApplicationWindow).type(Q("?GLO:TPAPLNDC"), Q(c.mode));
        if (c.listed) user.driver.select(Q("?BROWSE:1"), 1);
        user.driver.inspect([&](const Window& win) {
            rows = int(win.find(Q("?BROWSE:1"))->rows.size());
            startEnabled = !win.find(Q("?BUTTON4"))->disabled;
            changeEnabled = !win.find(Q("?Change"))->disabled;
            // Loaded in the last step before the key or button, after the row was chosen, so the
            // buffer names OLD at the very moment the application starts. The window has to go by
            // its own chosen row.
            load("OLD"); // what another window left in the buffer
        });
        // F5 is sent even with an empty list, because a key can arrive whether or not the buttons
        // are enabled. The button is pressed only when a note is listed; otherwise the check that
        // it is disabled takes the place of the press.
        if (Q(c.start) == Q("F5"))
            user.driver.key(Key::F5);
        else if (c.listed)
            user.driver.press(Q(c.start));
        if (c.listed) user.driver.answer(Q("Nota N-NEW aplicada: 1 linea aplicada"), Button::OK);
        user.driver.press(Q("?Close"));
        w.Run();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(rows, c.listed ? 1 : 0);
        EXPECT_EQ(startEnabled, c.listed);
        EXPECT_EQ(changeEnabled, c.listed);
        EXPECT_EQ(snapshotOf("OLD"), old);
        // The counterpart to the unchanged snapshot: the note that was chosen did get its line
        // reserved.
        if (c.listed) {
            EXPECT_EQ(storedLine("NEW", 1).CNSCIG.str(), Q("XXX"));
        }
    }
}

} // namespace

// Each fixture is a suite of its own and needs its own instantiation, so a new fixture in this
// place needs a further line.
ZORT_ON_EVERY_DATABASE(ApplicationWindow);
ZORT_ON_EVERY_DATABASE(ApplicationOnTheChosenRow);
