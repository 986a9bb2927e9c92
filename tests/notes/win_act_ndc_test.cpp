// The note update on the real databases, driven by the scripted user: "Pagar" and "Autorizar" on a
// partly paid, partly posted note, the posting period taken from the note's date only when blank,
// a second run that changes nothing more, a missing note, and a write the database refuses midway
// that leaves the note and its lines as they were.
#include "fixtures/refusals.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "notes/exports.h"
#include "notes/win_act_ndc.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/security/security.h"

using namespace zort;
using namespace zort::data;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

const QString Window_ = QStringLiteral("Zort1:WinActNDC");

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// SetUp stores note K1, worth 100 with 40 paid, and two lines: one of 60 with 10 paid and no
// voucher, one of 40 that already carries voucher V9. The line of note K2 is a bystander that no
// update may touch. Tests script the window, run WinActNDC::open and compare state() before and
// after.
class NoteUpdate : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.hostUser = true, .windows = {Window_}});
        // signIn can fail fatally without ending this function, so the check is repeated before
        // any row is stored.
        if (HasFatalFailure()) return;
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Uno S.A."}});
        row(NDC.def(), {{"NDCCNS", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_NOTA", "N-1"},
                        {"IDTERCERO", "T1"},
                        {"FECHA", makeDate(2024, 3, 15)},
                        {"VALORT", 100.0},
                        {"ACUMPAG", 40.0}});
        row(NDCH.def(), {{"NDCCNS", "K1"}, {"N_CUOTA", 1}, {"VALOR", 60.0}, {"ACUMPAG", 10.0}});
        row(NDCH.def(), {{"NDCCNS", "K1"}, {"N_CUOTA", 2}, {"VALOR", 40.0}, {"MCPCNS", "V9"}});
        row(NDCH.def(), {{"NDCCNS", "K2"}, {"N_CUOTA", 1}, {"VALOR", 7.0}});
        // Clears the response so that an answer left by signing in cannot pass for the result of
        // the window under test.
        ctx().GlobalResponse = 0;
    }
    // The note and its lines as one text: paid, posted, year, month; then each line's paid and voucher.
    QString state() {
        QString s = scalar(Q("SELECT ACUMPAG FROM NDC WHERE NDCCNS = 'K1'")) + Q("|") +
                    scalar(Q("SELECT EST_CONTAB FROM NDC WHERE NDCCNS = 'K1'")) + Q("|") +
                    scalar(Q("SELECT ANOCNT FROM NDC WHERE NDCCNS = 'K1'")) + Q("|") +
                    scalar(Q("SELECT MESCNT FROM NDC WHERE NDCCNS = 'K1'"));
        for (const char* n : {"1", "2"})
            s += Q("|") + scalar(Q("SELECT ACUMPAG FROM NDCH WHERE NDCCNS = 'K1' AND N_CUOTA = ") + Q(n)) +
                 Q(":") + scalar(Q("SELECT MCPCNS FROM NDCH WHERE NDCCNS = 'K1' AND N_CUOTA = ") + Q(n));
        s += Q("|") + scalar(Q("SELECT MCPCNS FROM NDCH WHERE NDCCNS = 'K2'"));
        return s;
    }
    // Scripts the window first and opens it last, since the script is played while open() runs.
    // Pass done as false when no closing message is expected, as for a note that does not exist.
    void update(const char* key, const char* tipo, bool done = true) {
        user.driver.reset();
        user.driver.opens(Window_).type(Q("?LOC:TIPO"), Q(tipo)).press(Q("?Button1"));
        if (done) user.driver.answer(Q("Proceso Realizado"), Button::OK);
        zort1::WinActNDC::open(Q(key));
    }

    zort::testing::ScriptedUser user;
};

TEST_P(NoteUpdate, PayAndAuthoriseMarkTheNoteAndItsLines) {
    struct Case {
        const char* tipo;
        const char* anocnt; // the posting period the note already had
        const char* mescnt;
        // "P" raises the paid amounts to the full values, 40 to 100 and 10 to 60, while "A" leaves
        // them alone. Both post the note and give its key as voucher to a line without one, so V9
        // stays. Year and month are filled separately: 2023 with a blank month becomes 2023 and
        // 03, the month of the note's date.
        QString after;
    } const cases[] = {
        {"P", "", "", Q("100|C|2024|03|60:K1|40:V9|")},
        {"A", "", "", Q("40|C|2024|03|10:K1|0:V9|")},
        {"A", "2023", "", Q("40|C|2023|03|10:K1|0:V9|")},
        {"P", "2023", "12", Q("100|C|2023|12|60:K1|40:V9|")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tipo) + c.anocnt + c.mescnt);
        exec(Q("UPDATE NDC SET ACUMPAG = 40, EST_CONTAB = '', ANOCNT = '") + Q(c.anocnt) +
             Q("', MESCNT = '") + Q(c.mescnt) + Q("'"));
        exec(Q("UPDATE NDCH SET MCPCNS = '', ACUMPAG = 10 WHERE N_CUOTA = 1 AND NDCCNS = 'K1'"));
        exec(Q("UPDATE NDCH SET ACUMPAG = 0 WHERE N_CUOTA = 2"));
        QString number, name;
        user.driver.reset();
        user.driver.opens(Window_)
            .inspect([&](const Window& w) {
                number = w.find(Q("?NDC:N_NOTA"))->value.trimmed();
                name = w.find(Q("?PRO:RAZONSOCIAL"))->value.trimmed();
            })
            .type(Q("?LOC:TIPO"), Q(c.tipo))
            .press(Q("?Button1"))
            .answer(Q("Proceso Realizado"), Button::OK);
        zort1::WinActNDC::open(Q("K1"));
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(number, Q("N-1"));
        EXPECT_EQ(name, Q("Uno S.A."));
        // The driver's messages are checked before the second run, because update() resets the
        // driver.
        EXPECT_EQ(user.driver.messages().at(0).box.caption, Q("Actualizacion"));
        EXPECT_EQ(ctx().GlobalResponse, framework::Response::Completed);
        EXPECT_EQ(state(), c.after);
        // Twice is once.
        update("K1", c.tipo);
        EXPECT_EQ(state(), c.after);
    }
}

// The button is pressed on a key with no note: no message appears and nothing is stored, yet the
// window still answers Completed, so a caller cannot tell from the response that the note was
// missing.
TEST_P(NoteUpdate, AMissingNoteWritesNothingAndAnswersCompleted) {
    const QString before = state();
    update("K0", "P", false);
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_TRUE(user.driver.messages().empty());
    EXPECT_EQ(ctx().GlobalResponse, framework::Response::Completed);
    EXPECT_EQ(state(), before);
}

TEST_P(NoteUpdate, SalirChangesNothing) {
    const QString before = state();
    user.driver.opens(Window_).press(Q("?Close"));
    zort1::WinActNDC::open(Q("K1"));
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(ctx().GlobalResponse, framework::Response::Cancelled);
    EXPECT_EQ(state(), before);
}

TEST_P(NoteUpdate, AWriteRefusedMidwayLeavesTheNoteAndItsLinesAsTheyWere) {
    // The database refuses to rewrite the second line, after the note and the first line.
    zort::testing::refuse("UPDATE", "NDCH", "linea rechazada", "NEW.N_CUOTA = 2");
    const QString before = state();
    // The answer names no text, as the message comes from the database; the check below looks for
    // the refusal's own words inside it.
    user.driver.opens(Window_).type(Q("?LOC:TIPO"), Q("P")).press(Q("?Button1")).answer(Button::OK);
    zort1::WinActNDC::open(Q("K1"));
    // An assertion and not an expectation, because the next statement indexes the first message
    // and must not run on an empty list.
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_TRUE(user.driver.messages()[0].box.text.contains(Q("linea rechazada")))
        << user.driver.messages()[0].box.text.toStdString();
    EXPECT_EQ(ctx().GlobalResponse, framework::Response::Cancelled);
    EXPECT_EQ(state(), before);
    // The refused write must also close its transaction; one left open would take in whatever is
    // written next.
    EXPECT_FALSE(ctx().inTransaction());
}

// The exports have to be registered before the call by name can find the window. Closing it at
// once is enough, since this test is about reaching the window and not about what it writes.
TEST_P(NoteUpdate, TheExportedNameTakesTheKey) {
    zort1::registerNotesExports();
    user.driver.opens(Window_).press(Q("?Close"));
    QString key = Q("K1");
    EXPECT_TRUE(zort1::callExported(Q("ZORT1:WINACTNDC"), key));
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
}

} // namespace

ZORT_ON_EVERY_DATABASE(NoteUpdate);
