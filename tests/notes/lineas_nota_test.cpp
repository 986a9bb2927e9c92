// Line maintenance of a note from the notes browse on the real databases: the insert run, the
// distribution of a line on a marked imputation, the single form of installation type "2", the
// refusals on a paid note and the two deletes. The free line form is played by a stand-in that
// saves what the case says, since the cases are about what the browse does around it.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "notes/brw_ndc.h"
#include "notes/globals.h"
#include "notes/lineas_nota.h"
#include "platform/data/globals.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/security/security.h"

#include <deque>

using namespace zort;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;
namespace Request = zort::framework::Request;
namespace Response = zort::framework::Response;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// One answer of the line form: a new line on `imputation`, or the line in the buffer changed; the
// amount goes to TASA under percentages and to VALOR otherwise.
struct FormStep {
    // Anything other than Completed makes the form return without saving, so the amount of such a
    // step is never read.
    int response;
    // Read only when a line is being inserted; steps that answer a change leave it nullptr, since
    // the line in the buffer already has its imputation.
    const char* imputation;
    double amount;
};

// The line form as the browse opens it: what it was opened on (request, line number and the
// accumulated amount it would show) and what it saved.
struct LineForm {
    // Answers are used up from the front, one for each opening, so the order of the steps has to
    // follow the order in which the browse opens the form.
    std::deque<FormStep> steps;
    // An opening is noted before its answer is looked at, so cancelled and unexpected openings
    // appear here too.
    QStringList seen;

    void operator()() {
        auto& g = data::ctx();
        const bool insert = g.GlobalRequest == Request::Insert;
        seen << (insert ? Q("I") : Q("C") + QString::number(NDCH().N_CUOTA)) + Q(" ") +
                    QString::number(zort1::NoteLinesAccumulated);
        // Cancelled is set first so that every early return and every failed save reports a
        // cancel; only a write that succeeds turns it into Completed.
        g.GlobalResponse = Response::Cancelled;
        // Returning here keeps front() off an empty deque, which would be undefined behaviour, and
        // hands the caller a cancel while the failure is recorded.
        if (steps.empty()) {
            ADD_FAILURE() << "the line form opened once too often";
            return;
        }
        const FormStep step = steps.front();
        steps.pop_front();
        if (step.response != Response::Completed) return;
        const bool percent = NDC().IND_TASA.clip() == Q("1");
        if (insert) {
            // The rows come in number order, so the loop ends with the highest number in use, or 0
            // for a note without lines, which makes the first new line number 1.
            NDCH.file().sql(Q("SELECT * FROM NDCH WHERE NDCCNS = 'K1' ORDER BY N_CUOTA"));
            std::int16_t last = 0;
            while (NDCH.file().next())
                last = NDCH().N_CUOTA;
            // The scan above leaves its last row in the same buffer, so the buffer is emptied
            // before the new line is filled in; otherwise old field values would be saved with it.
            NDCH().clear();
            NDCH().NDCCNS = "K1";
            NDCH().N_CUOTA = static_cast<std::int16_t>(last + 1);
            NDCH().IMPUTACION = step.imputation;
            NDCH().DB_CR = "DB";
            // Only lines inserted by the form get this dimension. A distributed line is expected
            // without one, which is how the expected texts tell the two apart: "1 GA1 60 CC1"
            // against "2 GA1 40 ".
            NDCH().CCOSTO = "CC1";
        }
        (percent ? NDCH().TASA : NDCH().VALOR) = step.amount;
        const bool saved = insert ? NDCH.file().insert() : NDCH.file().update();
        if (saved) g.GlobalResponse = Response::Completed;
    }
};

class LineMaintenance : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base step only leaves that function, so it is checked
        // here before any row is written.
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::CIAUSR = "C1";
        GLO::TP_APLICACION = "1";
        //        imputation  type kind class
        imputation("GA1", "N", "GA", "2");
        // Marked twice over, by its kind (in lower case) and by its class, to show that the two
        // marks together still lead to a single distribution.
        imputation("GA5", "N", "ga", "5");
        imputation("CM1", "C", "CM", "2");
        // Type N like the marked ones but with neither mark, so the tests that must not trigger a
        // distribution use it for their lines.
        imputation("OT1", "N", "XX", "2");
        // The kind is empty, so only the account class can mark this one.
        imputation("G61", "N", "", "6");
    }
    // These are globals that outlive the test object, so a value left by one test would reach the
    // next.
    void TearDown() override {
        GLO::TP_APLICACION = "";
        zort1::NoteLinesAccumulated = 0;
        SignedInTest::TearDown();
    }
    void imputation(const char* code, const char* type, const char* kind, const char* group) {
        row(IPF.def(), {{"COMPANIA", "C1"},
                        {"IMPUTACION", code},
                        {"TP_IMPT", type},
                        {"TIPOCPTO", kind},
                        {"CLASECTA", group}});
    }
    // The note; its third party has no payable account, so the totals leave its lines alone.
    void note(const char* mode, double base = 1000, double paid = 0) {
        // Mode "1" reads the lines as percentages, and "2" measures them against the base in
        // CUOTA. A paid amount other than 0 is what makes the note refuse inserts and deletes.
        row(NDC.def(), {{"NDCCNS", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_NOTA", "N-1"},
                        {"IND_TASA", mode},
                        {"CUOTA", base},
                        {"ACUMPAG", paid},
                        {"TP_APLICACION", "1"}});
        // The note is read back into the shared buffer because the line form and linesOf() take
        // the mode from there. A failed assertion only leaves this helper, not the test that
        // called it.
        NDC().clear();
        NDC().NDCCNS = "K1";
        ASSERT_TRUE(NDC.file().fetch(NDCLLAVE0));
    }
    // "number imputation amount dimension" of the note's lines, in number order.
    QString linesOf() {
        QStringList out;
        // CNSFCT settles the order of lines sharing a number, so the two lines numbered 2 in the
        // delete cases come out as 20 and then 21. The scan also overwrites the line buffer, so a
        // test needing a line there must fetch it again.
        NDCH.file().sql(Q("SELECT * FROM NDCH WHERE NDCCNS = 'K1' ORDER BY N_CUOTA, CNSFCT"));
        const bool percent = NDC().IND_TASA.clip() == Q("1");
        // A line without a dimension keeps the separator, hence the trailing blank in texts such
        // as "2 GA1 40 ". A note without lines gives an empty text.
        while (NDCH.file().next())
            out << QString::number(NDCH().N_CUOTA) + Q(" ") + NDCH().IMPUTACION.clip() + Q(" ") +
                       QString::number(percent ? NDCH().TASA : NDCH().VALOR) + Q(" ") + NDCH().CCOSTO.clip();
        return out.join(Q(", "));
    }
    void run(int request, LineForm& form) {
        zort1::BrwNDC::Locals loc;
        loc.REQUEST = request;
        data::ctx().GlobalRequest = request;
        zort1::NotaLineas(loc, {{}, {}, [&form] { form(); }}).EditaLineas();
    }

    zort::testing::ScriptedUser scripted;
};

// Each case plays a whole insert run and compares the openings, the saved lines and the answers
// left over.
TEST_P(LineMaintenance, AnInsertRunDistributesANewLineOnAMarkedImputation) {
    struct Case {
        const char* name;
        const char* installation;
        const char* mode;
        std::vector<FormStep> steps;
        const char* seen;  // the forms opened: request, line and accumulated amount shown
        const char* lines; // the note's lines afterwards
    };
    const int OK = Response::Completed, NO = Response::Cancelled;
    const Case cases[] = {
        {"percentages: 60 then 40 complete it",
         "1",
         "1",
         {{OK, "GA1", 60}, {OK, nullptr, 40}, {NO, nullptr, 0}},
         "I 0, C2 60, I 100",
         "1 GA1 60 CC1, 2 GA1 40 "},
        {"percentages: 60, 30 and a cancelled third",
         "1",
         "1",
         {{OK, "GA1", 60}, {OK, nullptr, 30}, {NO, nullptr, 0}, {NO, nullptr, 0}},
         "I 0, C2 60, C3 90, I 90",
         "1 GA1 60 CC1, 2 GA1 30 "},
        {"defined value: 600 and 400 of 1,000",
         "1",
         "2",
         {{OK, "GA1", 600}, {OK, nullptr, 400}, {NO, nullptr, 0}},
         "I 0, C2 600, I 1000",
         "1 GA1 600 CC1, 2 GA1 400 "},
        {"mode 0: no distribution",
         "1",
         "0",
         {{OK, "GA1", 60}, {OK, "GA1", 70}, {NO, nullptr, 0}},
         "I 0, I 0, I 0",
         "1 GA1 60 CC1, 2 GA1 70 CC1"},
        {"a concept imputation: no distribution",
         "1",
         "1",
         {{OK, "CM1", 60}, {NO, nullptr, 0}},
         "I 0, I 60",
         "1 CM1 60 CC1"},
        {"an unmarked imputation: no distribution",
         "1",
         "1",
         {{OK, "OT1", 60}, {NO, nullptr, 0}},
         "I 0, I 60",
         "1 OT1 60 CC1"},
        {"account class 6 is marked",
         "1",
         "1",
         {{OK, "G61", 100}, {NO, nullptr, 0}, {NO, nullptr, 0}},
         "I 0, C2 100, I 100",
         "1 G61 100 CC1"},
        {"kind GA and class 5: one distribution",
         "1",
         "1",
         {{OK, "GA5", 50}, {OK, nullptr, 50}, {NO, nullptr, 0}},
         "I 0, C2 50, I 100",
         "1 GA5 50 CC1, 2 GA5 50 "},
        {"installation type 2: a single form", "2", "1", {{OK, "GA1", 60}}, "I 0", "1 GA1 60 CC1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes its note under the same key K1, so both tables are emptied first.
        exec(Q("DELETE FROM NDC"));
        exec(Q("DELETE FROM NDCH"));
        // The installation type under test is this global; the note's own TP_APLICACION stays "1"
        // in every case.
        GLO::TP_APLICACION = c.installation;
        note(c.mode);
        LineForm form;
        form.steps.assign(c.steps.begin(), c.steps.end());
        run(Request::Insert, form);
        EXPECT_EQ(form.seen.join(Q(", ")), Q(c.seen));
        EXPECT_EQ(linesOf(), Q(c.lines));
        // An answer left over means the browse stopped opening the form too early, the opposite of
        // the failure the form itself reports.
        EXPECT_TRUE(form.steps.empty());
        // The accumulated amount has to be back at 0 after the run, or the next run would start
        // from it.
        EXPECT_EQ(zort1::NoteLinesAccumulated, 0);
    }
}

// The form has no answers during the two refused requests, so opening it would fail the test by
// itself.
TEST_P(LineMaintenance, APaidNoteTakesChangesButNoInsertOrDelete) {
    note("0", 1000, 150);
    row(NDCH.def(), {{"NDCCNS", "K1"}, {"N_CUOTA", 1}, {"IMPUTACION", "OT1"}, {"VALOR", 100.0}});
    LineForm form;
    run(Request::Insert, form);
    NDCH().clear();
    NDCH().NDCCNS = "K1";
    NDCH().N_CUOTA = 1;
    ASSERT_TRUE(NDCH.file().fetch(NDCHLLAVE));
    run(Request::Delete, form);
    EXPECT_EQ(data::ctx().GlobalResponse, Response::Cancelled);
    EXPECT_TRUE(form.seen.isEmpty());
    form.steps = {{Response::Completed, nullptr, 120}};
    run(Request::Change, form);
    EXPECT_EQ(form.seen.join(Q(", ")), Q("C1 0"));
    EXPECT_EQ(linesOf(), Q("1 OT1 120 "));
    // Both refusals are silent: the user sees no message box.
    EXPECT_TRUE(scripted.driver.messages().empty());
}

TEST_P(LineMaintenance, ADistributionLineTheDatabaseRefusesIsReportedAndNoOtherLineIsOpened) {
    note("1");
    // Line 2 is taken already: the copy of line 1 cannot be added under that number.
    row(NDCH.def(), {{"NDCCNS", "K1"}, {"N_CUOTA", 2}, {"IMPUTACION", "OT1"}, {"TASA", 25.0}});
    LineForm form;
    NDCH().clear();
    NDCH().NDCCNS = "K1";
    NDCH().N_CUOTA = 1;
    NDCH().IMPUTACION = "GA1";
    NDCH().TASA = 60;
    ASSERT_TRUE(NDCH.file().insert());
    zort1::BrwNDC::Locals loc;
    zort1::NotaLineas lines(loc, {{}, {}, [&form] { form(); }});
    scripted.driver.answer(Button::OK);
    lines.DistribuyeLinea();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    // A fatal check, since the next line reads the first message.
    ASSERT_EQ(scripted.driver.messages().size(), 1u);
    EXPECT_FALSE(scripted.driver.messages()[0].box.text.trimmed().isEmpty());
    EXPECT_TRUE(form.seen.isEmpty());
    EXPECT_EQ(linesOf(), Q("1 GA1 60 , 2 OT1 25 "));
}

TEST_P(LineMaintenance, DeleteTakesTheLineNumberOrEveryLine) {
    struct Case {
        const char* name;
        int answer; // position of "&Si|&No|&Borrar Todo"
        const char* lines;
        int response;
    };
    const Case cases[] = {
        {"&Si: every line of that number", 1, "1 OT1 10 , 3 OT1 30 , 4 OT1 40 , 5 OT1 50 ",
         Response::Completed},
        {"&No", 2, "1 OT1 10 , 2 OT1 20 , 2 OT1 21 , 3 OT1 30 , 4 OT1 40 , 5 OT1 50 ", Response::Cancelled},
        {"&Borrar Todo", 3, "", Response::Completed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM NDC"));
        exec(Q("DELETE FROM NDCH"));
        note("0");
        // Each amount is ten times its number, so the expected texts show which lines survived.
        for (int n = 1; n <= 5; ++n)
            row(NDCH.def(), {{"NDCCNS", "K1"}, {"N_CUOTA", n}, {"IMPUTACION", "OT1"}, {"VALOR", 10.0 * n}});
        // Another line numbered 2, bound to another commitment.
        row(NDCH.def(),
            {{"NDCCNS", "K1"}, {"CNSFCT", "F9"}, {"N_CUOTA", 2}, {"IMPUTACION", "OT1"}, {"VALOR", 21.0}});
        // Same number under another note, to catch a delete that is not limited to the note in
        // hand.
        row(NDCH.def(), {{"NDCCNS", "K2"}, {"N_CUOTA", 2}, {"IMPUTACION", "OT1"}, {"VALOR", 7.0}});
        NDCH().clear();
        NDCH().NDCCNS = "K1";
        NDCH().N_CUOTA = 2;
        // The key is filled without a commitment, yet "&Si" is expected to remove the F9 line as
        // well, because the delete goes by number within the note.
        ASSERT_TRUE(NDCH.file().fetch(NDCHLLAVE));
        // Messages of the previous case would otherwise count towards the single one expected
        // below.
        scripted.driver.reset();
        scripted.driver.answer(Q("Desea borrar el registro ?"), c.answer);
        LineForm form;
        run(Request::Delete, form);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        ASSERT_EQ(scripted.driver.messages().size(), 1u);
        EXPECT_EQ(scripted.driver.messages()[0].box.caption, Q("Confirma Borrado"));
        EXPECT_EQ(scripted.driver.messages()[0].box.icon, Icon::Question);
        EXPECT_EQ(linesOf(), Q(c.lines));
        EXPECT_EQ(data::ctx().GlobalResponse, c.response);
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM NDCH WHERE NDCCNS = 'K2'")), Q("1"));
        EXPECT_TRUE(form.seen.isEmpty());
    }
}

// The browse's lines list reaches the maintenance: Delete with "&Borrar Todo" empties a note of
// five lines, and its totals are recomputed without adding a payable line.
TEST_P(LineMaintenance, TheBrowsesDeleteEmptiesTheNote) {
    GLO::USUARIO = "ANA";
    GLO::CLASE_NOM = "P";
    WUQ::USUARIO = "ANA";
    WUQ::APLICACION = "ZORT1";
    WUQ::GRUPO = "VEN";
    row(USR.def(), {{"USUARIO", "ANA"}, {"GRUPO", "VEN"}});
    // The browse runs as a real window here, so the user is given insert, change and delete rights
    // on it.
    ASSERT_TRUE(security::setRights("ANA", "ZORT1", Q("Zort1:BrwNDC"),
                                    {.insert = true, .change = true, .remove = true}));
    GLO::TP_APLICACION = "3";
    note("0");
    // The stored total matches the five lines, 10 + 20 + 30 + 40 + 50 = 150, so reaching 0 later
    // proves a recalculation. The third party now has a payable account, unlike in the other
    // tests, so the totals have an account on which a line could be added.
    exec(Q("UPDATE NDC SET IDTERCERO = 'T1', VALORT = 150"));
    row(PRO.def(), {{"IDTERCERO", "T1"}, {"CUENTACXP", "2205"}});
    row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "2205"}, {"TP_IMPT", "N"}});
    for (int n = 1; n <= 5; ++n)
        row(NDCH.def(),
            {{"NDCCNS", "K1"}, {"N_CUOTA", n}, {"IMPUTACION", "OT1"}, {"DB_CR", "DB"}, {"VALOR", 10.0 * n}});
    zort1::BrwNDC w;
    // The whole script is laid down before Run(). Only the third line is selected, but the third
    // button empties the note, and the list must already be empty before the window closes.
    scripted.driver.opens(Q("Zort1:BrwNDC"))
        .select(Q("?BROWSE:1"), 1)
        .select(Q("?LIST"), 3)
        .press(Q("?Delete"))
        .answer(Q("Desea borrar el registro ?"), 3)
        .inspect([](const Window& win) { EXPECT_TRUE(win.find(Q("?LIST"))->rows.empty()); })
        .press(Q("?Close"));
    w.Run();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM NDCH WHERE NDCCNS = 'K1'")), Q("0"));
    EXPECT_EQ(scalar(Q("SELECT VALORT FROM NDC WHERE NDCCNS = 'K1'")).toDouble(), 0);
    GLO::CLASE_NOM = "";
}

// The lines list's Insert opens the free line form itself for a new line of the selected note;
// the run ends when the user cancels it, and nothing is written.
TEST_P(LineMaintenance, TheBrowsesInsertOpensTheFreeLineFormUntilItIsCancelled) {
    signIn({.hostUser = true,
            .installation = "3",
            .classShown = "P",
            .windows = {Q("Zort1:BrwNDC"), Q("Zort1:FrmNDCHc")}});
    // A fatal failure inside signIn() would only leave that function, so it is checked here before
    // going on.
    ASSERT_FALSE(HasFatalFailure());
    note("0");
    zort1::BrwNDC w;
    scripted.driver.opens(Q("Zort1:BrwNDC"))
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Insert"))
        .opens(Q("Zort1:FrmNDCHc"))
        .inspect([](const Window& win) {
            EXPECT_EQ(win.statusText(), Q("Adding a CUE Record"));
            // The new line already belongs to the selected note before the user types anything.
            EXPECT_EQ(NDCH().NDCCNS.str(), Q("K1"));
        })
        .press(Q("?Cancel"))
        .press(Q("?Close"));
    w.Run();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    // Counted over the whole table, so a line written under any other key would show as well.
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM NDCH")), Q("0"));
    GLO::CLASE_NOM = "";
}

} // namespace

// Parameterised tests run only once they are given their parameters, which this line does by
// running each test on every database.
ZORT_ON_EVERY_DATABASE(LineMaintenance);
