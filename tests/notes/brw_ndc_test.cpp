// The notes browse on the real databases, driven by the scripted user: the note tables and their
// keys, the SQL filter of the notes list under each installation type and mode with the notes it
// lets through (never another company's or class's), the controls each type shows, and the
// posted-note refusal.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "notes/brw_ndc.h"
#include "notes/exports.h"
#include "platform/accounting/sql.h"
#include "platform/data/globals.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/usr.h"
#include "platform/data/tables/vsv.h"
#include "platform/security/security.h"

#include <functional>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;
using zort1::BrwNDC;

namespace {

// The name under which the window is granted in signIn and awaited by the driver; the two have to
// agree.
const QString Browse = QStringLiteral("Zort1:BrwNDC");

// Decodes as UTF-8 because the expected messages contain accented letters, as in "Acción no
// valida".
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The browse with the later steps recorded instead of done. The note form answers `answer`
// after `form` changed the note buffer.
class Recorded : public BrwNDC {
public:
    using BrwNDC::BrwNDC;
    // The calls in the order in which they were made. Forms carry their request number: "FrmNDC:2"
    // is the note form opened for Request::Change, "FrmNDC:1" for an insert.
    QStringList steps;
    // Cancelled unless a test says otherwise, so the follow-up steps do not run by accident.
    int answer = Response::Cancelled;
    // Starts as an empty lambda, because calling an empty std::function would throw.
    std::function<void()> form = [] {};

protected:
    void FrmNDC() override {
        // The request is noted before form() runs, and the response is set after it, so whatever
        // the hook does can't alter either.
        steps << Q("FrmNDC:") + QString::number(data::ctx().GlobalRequest);
        form();
        data::ctx().GlobalResponse = answer;
    }
    void EditaLineas() override {
        steps << Q("EditaLineas:") + QString::number(data::ctx().GlobalRequest);
        data::ctx().GlobalResponse = answer;
    }
    void FN_DISTNDC() override { steps << Q("FN_DISTNDC"); }
    void GeneraLineasPlan() override { steps << Q("GeneraLineasPlan"); }
    void ActualizaLineasNota() override { steps << Q("ActualizaLineasNota"); }
    void AjustaLineasValor() override { steps << Q("AjustaLineasValor"); }
    void RegeneraLineasPlantilla() override { steps << Q("RegeneraLineasPlantilla"); }
    void ContabilizaNota() override { steps << Q("ContabilizaNota"); }
};

// The steps that follow each completed call, in their fixed order and joined by commas, to be
// compared directly with steps.join. Regenerating from the template comes before them and the
// split after them, where they apply.
const QString kAfter = QStringLiteral("GeneraLineasPlan,ActualizaLineasNota,AjustaLineasValor");

// SetUp stores seven notes that differ in the properties the list filters on. A test then sets the
// installation type, builds a BrwNDC (or a Recorded one) and calls Init. It either calls methods
// directly or queues steps on scripted.driver and plays them with Ask, and calls Kill at the end.
// The type has to be set before the window is built, and list rows are addressed by position, so
// the expected order of the notes matters.
class NotesBrowse : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Installation type "2" and class "P" are the starting point; tests that need another type
        // overwrite the global before building the window.
        signIn({.hostUser = true,
                .installation = "2",
                .classShown = "P",
                .windows = {Browse},
                .clearRequest = true});
        // A fatal failure inside signIn only leaves signIn, so it is checked here before rows are
        // written.
        if (HasFatalFailure()) return;
        //   key   company class number year month posted annulled
        note("K1", "C1", "P", "N-1", "03", "", "");
        // Each note isolates one reason to be listed or not: K2 is posted, K3 has no lines, K4 is
        // annulled, K5 belongs to another month, K6 to another class and K7 to another company.
        note("K2", "C1", "P", "N-2", "03", "C", "");
        note("K3", "C1", "P", "N-3", "03", "", "");
        note("K4", "C1", "P", "N-4", "03", "", "A");
        note("K5", "C1", "P", "N-5", "04", "", "");
        note("K6", "C1", "C", "N-6", "03", "", "");
        note("K7", "C2", "P", "N-7", "03", "", "");
        // K1 and K4 get a line without a voucher, while K2's line carries V2. The others have no
        // lines at all, which is what the NOT EXISTS part of the filter looks for.
        line("K1", 1, "");
        line("K2", 1, "V2");
        line("K4", 1, "");
    }
    void note(const char* key, const char* company, const char* clase, const char* number, const char* month,
              const char* posted, const char* estado) {
        // The posting year and month are filled only when `posted` is not empty, so an unposted
        // note has all three blank. The year is 2024 and the value 100 for each note.
        row(NDC.def(), {{"NDCCNS", key},
                        {"COMPANIA", company},
                        {"CLASE", clase},
                        {"N_NOTA", number},
                        {"ANO", "2024"},
                        {"MES", month},
                        {"EST_CONTAB", posted},
                        {"ANOCNT", *posted ? "2024" : ""},
                        {"MESCNT", *posted ? month : ""},
                        {"ESTADO", estado},
                        {"VALORT", 100.0}});
    }
    // A blank `voucher` makes an unposted line, the kind that keeps a note listed under types "2"
    // and "3".
    void line(const char* key, int n, const char* voucher) {
        row(NDCH.def(), {{"NDCCNS", key}, {"N_CUOTA", n}, {"VALOR", 100.0}, {"MCPCNS", voucher}});
    }
    // Adds a row and replaces nothing, so tests that try several values empty VSV before each
    // case.
    void setting(const char* id, const char* value) { row(VSV.def(), {{"IDVARIABLE", id}, {"DATO", value}}); }
    // Note numbers from the first column in list order, so comparing the text checks both which
    // notes are shown and how they are sorted. An empty list gives an empty text.
    static QString numbers(const BrwNDC& w) {
        QStringList out;
        for (const ListRow& r : w.window().find(Q("?BROWSE:1"))->rows)
            out << r[0].text.trimmed();
        return out.join(QLatin1Char(','));
    }

    zort::testing::ScriptedUser scripted;
};

TEST_P(NotesBrowse, TheNoteKeysAreUniqueAndNumbersMayRepeat) {
    // A second note with the same number and third party is taken; a second key is not.
    row(NDC.def(), {{"NDCCNS", "K8"}, {"COMPANIA", "C1"}, {"CLASE", "P"}, {"N_NOTA", "N-1"}});
    // Only the key is filled, so the refused insert can be blamed on nothing but the K1 already
    // stored.
    NDC().clear();
    NDC().NDCCNS = "K1";
    EXPECT_FALSE(NDC.file().tryInsert());
    NDCH().clear();
    NDCH().NDCCNS = "K1";
    NDCH().N_CUOTA = 1;
    EXPECT_FALSE(NDCH.file().tryInsert());
    // The imputation of a line holds 29 characters.
    NDCH().IMPUTACION = "123456789012345678901234567890";
    // The literal has 30 characters, so the field cuts off the last one.
    EXPECT_EQ(NDCH().IMPUTACION.str().size(), 29);
}

TEST_P(NotesBrowse, TheFilterFollowsInstallationModeAndPeriodWithinCompanyAndClass) {
    // AND binds tighter than OR, so the second half names neither company nor class; the list's
    // own range supplies both. For 2024/03, K1 and K3 pass. K2 is posted, K5 is in month 04, and
    // K4 fails the first half as annulled and the second because it has a line.
    const QString branchA = Q(
        "A.COMPANIA = 'C1' AND A.CLASE = 'P' AND A.ESTADO <> 'A' AND A.CLASE = 'P' AND A.EST_CONTAB <> 'C' "
        "AND A.ANO = '2024' AND A.MES = '03' OR  NOT EXISTS(SELECT 1 FROM NDCH WHERE NDCH.NDCCNS = A.NDCCNS) "
        "AND "
        "A.EST_CONTAB <> 'C' AND A.ANO = '2024' AND A.MES = '03'");
    // K1 passes through its line without a voucher, K3 and K5 because they have no lines. K2 has
    // only a posted line. K4 is annulled and has a line, so neither half takes it. K7 would fit
    // the second half and is kept out by the range on the company.
    const QString branchC =
        Q("A.CLASE = 'P' AND A.COMPANIA = 'C1' AND A.CLASE = 'P' AND A.ESTADO <> 'A' AND A.NDCCNS "
          "IN(SELECT NDCH.NDCCNS FROM NDCH WHERE MCPCNS = '') OR A.CLASE = 'P' AND NOT EXISTS(SELECT 1 FROM "
          "NDCH WHERE NDCH.NDCCNS = A.NDCCNS)");
    struct Case {
        const char* name;
        const char* installation;
        const char* mode;
        bool period; // 2024/03 chosen after opening
        QString filter;
        const char* rows;
    };
    // With type "1" the period and the mode decide: blank year and month list nothing, "N" shows
    // unposted notes and "C" posted ones. Types "2" and "3" use one filter without a period.
    const Case cases[] = {
        {"type 1, mode N, at opening", "1", "N", false,
         Q("A.COMPANIA = 'C1' AND A.CLASE = '' AND A.ESTADO <> 'A' AND A.CLASE = 'P' AND A.EST_CONTAB <> 'C' "
           "AND A.ANO = '' AND A.MES = '' OR  NOT EXISTS(SELECT 1 FROM NDCH WHERE NDCH.NDCCNS = A.NDCCNS) "
           "AND "
           "A.EST_CONTAB <> 'C' AND A.ANO = '' AND A.MES = ''"),
         ""},
        // N-3 has no lines: listed through the second branch; N-6 and N-7 are kept out by the range.
        {"type 1, mode N, period", "1", "N", true, branchA, "N-1,N-3"},
        {"type 1, mode C, period", "1", "C", true,
         Q("A.COMPANIA = 'C1' AND A.CLASE = 'P' AND A.ESTADO <> 'A' AND A.ANO = '2024' AND A.MES = '03' AND "
           "A.EST_CONTAB = 'C'"),
         "N-2"},
        {"type 2", "2", "", false, branchC, "N-1,N-3,N-5"},
        {"type 3, mode ignored", "3", "N", false, branchC, "N-1,N-3,N-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::TP_APLICACION = c.installation;
        BrwNDC w(Q(c.mode));
        ASSERT_EQ(w.Init(), Level::Benign);
        if (c.period) {
            w.LOC.ANO1 = "2024";
            w.LOC.MES1 = "03";
            // Setting the fields alone changes nothing; this call rebuilds the filter and reads
            // the list again.
            w.ArmaFiltroNotas();
        }
        EXPECT_EQ(w.LOC.FILTRO.str(), c.filter);
        // The text that was built and the one the list really uses are both checked, since only
        // the latter decides the rows.
        EXPECT_EQ(w.notes->filter(), c.filter);
        EXPECT_EQ(numbers(w), Q(c.rows));
        EXPECT_EQ(w.LOC.ClaseFiltro.str(), Q("P"));
        // The notes without lines were once asked for with NOT IN over every line's key: that form
        // lists the same notes.
        QString notIn = c.filter;
        // The two forms would differ if a line had a null key: NOT IN then matches no note at all,
        // while NOT EXISTS is not affected. With the keys stored here they agree.
        notIn.replace(Q("NOT EXISTS(SELECT 1 FROM NDCH WHERE NDCH.NDCCNS = A.NDCCNS)"),
                      Q("A.NDCCNS NOT IN(SELECT NDCH.NDCCNS FROM NDCH)"));
        ASSERT_TRUE(w.notes->setFilter(notIn)) << db().errorText().toStdString();
        EXPECT_EQ(numbers(w), Q(c.rows));
        // Closed at the end of each pass, so the next case opens its window afresh with its own
        // type.
        w.Kill();
    }
}

TEST_P(NotesBrowse, AChangedClassListsItsOwnNotesAtOnce) {
    GLO::CLASE_NOM = "";
    BrwNDC w;
    ASSERT_EQ(w.Init(), Level::Benign);
    // Filled by the inspect steps while Ask is running, because the list changes during the script
    // and can't be read afterwards in its earlier state.
    QString before, after, title;
    scripted.driver.opens(Browse)
        .inspect([&](const Window&) { before = numbers(w); })
        .type(Q("?GLO:CLASE"), Q("C"))
        .inspect([&](const Window& win) {
            after = numbers(w);
            title = win.caption();
        })
        .press(Q("?Close"));
    w.Ask();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(before, Q("N-1,N-3,N-5"));
    // Company C1 has only K6 in class "C". The period plays no part under type "2".
    EXPECT_EQ(after, Q("N-6"));
    EXPECT_EQ(title, Q("Notas de Compromisos de Cuentas Por Cobrar"));
    EXPECT_EQ(w.LOC.ClaseFiltro.str(), Q("C"));
    w.Kill();
}

// A class without notes lists none, and then no lines either: the lines of the note shown before
// (still in the buffer) are not offered to change or delete.
TEST_P(NotesBrowse, AnEmptyNotesListShowsNoLines) {
    // K6 is the only note of class "C", so after this the class is empty.
    exec(Q("DELETE FROM NDC WHERE CLASE = 'C'"));
    GLO::CLASE_NOM = "";
    BrwNDC w;
    ASSERT_EQ(w.Init(), Level::Benign);
    // -1 shows that an inspect step did not run, which a count of 0 could not.
    int linesBefore = -1, linesAfter = -1;
    QString after;
    scripted.driver.opens(Browse)
        .inspect([&](const Window& win) { linesBefore = int(win.find(Q("?LIST"))->rows.size()); })
        .type(Q("?GLO:CLASE"), Q("C"))
        .inspect([&](const Window& win) {
            after = numbers(w);
            linesAfter = int(win.find(Q("?LIST"))->rows.size());
        })
        .press(Q("?Close"));
    w.Ask();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    // The one line of K1, the first note in the list.
    EXPECT_EQ(linesBefore, 1);
    EXPECT_EQ(after, Q(""));
    EXPECT_EQ(linesAfter, 0);
    w.Kill();
}

TEST_P(NotesBrowse, EachInstallationTypeShowsItsOwnControls) {
    struct Case {
        const char* installation;
        bool period;
        bool totals;
    };
    // The period fields and their buttons belong to type "1", the debit and credit totals to type
    // "2", and type "3" shows neither.
    for (const Case& c : {Case{"1", true, false}, Case{"2", false, true}, Case{"3", false, false}}) {
        SCOPED_TRACE(c.installation);
        GLO::TP_APLICACION = c.installation;
        BrwNDC w;
        ASSERT_EQ(w.Init(), Level::Benign);
        // Drops the script and results of the case before, so that clean() speaks for this case
        // alone.
        scripted.driver.reset();
        scripted.driver.opens(Browse).press(Q("?Close"));
        w.Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        for (const char* control : {"?LOC:ANO1", "?LOC:MES1", "?CallLookup", "?Button10"})
            EXPECT_EQ(w.window().find(Q(control))->hidden, !c.period) << control;
        for (const char* control : {"?NDC:TOTALDEBITO", "?NDC:TOTALCREDITO"})
            EXPECT_EQ(w.window().find(Q(control))->hidden, !c.totals) << control;
        EXPECT_EQ(w.window().caption(), Q("Notas de Compromisos de Cuentas Por Pagar"));
        w.Kill();
    }
}

TEST_P(NotesBrowse, ABlankMonthDisablesBothInsertButtons) {
    GLO::TP_APLICACION = "1";
    BrwNDC w(Q("N"));
    ASSERT_EQ(w.Init(), Level::Benign);
    w.LOC.ANO1 = "2024";
    w.LOC.MES1 = "03";
    // Without the year and month set first, the buttons might be disabled for another reason. They
    // are seen enabled here, so that blanking the month is the only change before the second
    // check.
    w.ArmaFiltroNotas();
    w.ApplyRules();
    EXPECT_FALSE(w.window().find(Q("?Insert:3"))->disabled);
    EXPECT_FALSE(w.window().find(Q("?Insert"))->disabled);
    w.LOC.MES1 = "";
    // The rules are applied by a direct call, as no event loop runs in this test to do it.
    w.ApplyRules();
    EXPECT_TRUE(w.window().find(Q("?Insert:3"))->disabled);
    EXPECT_TRUE(w.window().find(Q("?Insert"))->disabled);
    w.Kill();
}

TEST_P(NotesBrowse, APostedNoteAndItsLinesAreRefusedWhenTheSettingsSaySo) {
    const QString refusal = Q("Imposible modificar la Nota seleccionado porque ya esta contabilizada.");
    struct Case {
        const char* name;
        const char* control; // "FCT:CtrolFCTCont"
        const char* user;    // "FCT:ValidaContANA"; blank: not set, which reads as "S"
        const char* posted;
        const char* year;
        const char* month;
        bool refused;
    };
    // A refusal needs all of it together: company control "S", a user setting that is not "N", a
    // posted note, and both a posting year and a posting month. Each later row takes away one of
    // these.
    const Case cases[] = {
        {"company and user control", "S", "S", "C", "2024", "03", true},
        {"company control, user default", "S", "", "C", "2024", "03", true},
        {"company control, user not", "S", "N", "C", "2024", "03", false},
        {"no company control", "N", "S", "C", "2024", "03", false},
        {"blank posting year", "S", "S", "C", "", "03", false},
        {"blank posting month", "S", "S", "C", "2024", "", false},
        {"not posted", "S", "S", "", "2024", "03", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM VSV"));
        setting("FCT:CtrolFCTCont", c.control);
        // A blank setting is not stored at all, so the default is tested through a missing row
        // instead of an empty value.
        if (*c.user) setting("FCT:ValidaContANA", c.user);
        using accounting::FNSQLFMT;
        // Written straight to the table before the window opens. K1 stays in row 1 even when
        // posted, because type "2" lists it for its line without a voucher.
        exec(Q("UPDATE NDC SET EST_CONTAB = ") + FNSQLFMT(Q(c.posted)) + Q(", ANOCNT = ") +
             FNSQLFMT(Q(c.year)) + Q(", MESCNT = ") + FNSQLFMT(Q(c.month)) + Q(" WHERE NDCCNS = 'K1'"));
        Recorded w;
        ASSERT_EQ(w.Init(), Level::Benign);
        scripted.driver.reset();
        scripted.driver.opens(Browse).select(Q("?BROWSE:1"), 1);
        if (c.refused)
            for (const char* control : {"?Change:3", "?Delete:3", "?Insert", "?Change", "?Delete"})
                scripted.driver.press(Q(control)).answer(refusal, Button::OK);
        else
            scripted.driver.press(Q("?Change:3"));
        // A new note is never refused.
        scripted.driver.press(Q("?Insert:3")).press(Q("?Close"));
        w.Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        if (c.refused) {
            // One message for each of the five controls that change or delete the note or touch
            // its lines.
            ASSERT_EQ(scripted.driver.messages().size(), 5u);
            for (const auto& shown : scripted.driver.messages()) {
                EXPECT_EQ(shown.box.caption, Q("Acción no valida"));
                EXPECT_EQ(shown.box.icon, Icon::Warning);
            }
            // The refused controls never reached a form. Only the insert did, and as the recorded
            // form answers Cancelled, no follow-up steps appear.
            EXPECT_EQ(w.steps.join(Q(",")), Q("FrmNDC:1"));
        } else {
            EXPECT_TRUE(scripted.driver.messages().empty());
            // Request 2 is the change that was let through, and 1 is the insert.
            EXPECT_EQ(w.steps.join(Q(",")), Q("FrmNDC:2,FrmNDC:1"));
        }
        w.Kill();
    }
}

TEST_P(NotesBrowse, TheDispatcherRunsItsFollowUpStepsOnlyAfterACompletedCall) {
    struct Case {
        const char* name;
        const char* indTransaccion;
        int answer;
        std::function<void()> change;
        QString steps;
    };
    // Ends in a comma because it is placed in front of kAfter when the expected steps are put
    // together.
    const QString template_ = Q("RegeneraLineasPlantilla,");
    // The lines are regenerated from the template only when the setting is "1" and the value, the
    // template or the mode has changed. The value stored by SetUp is 100, so 5 counts as a change.
    // The other follow-up steps run after any completed form and none run after a cancelled one.
    const Case cases[] = {
        {"cancelled form", "1", Response::Cancelled, [] { NDC().VALORT = 5; }, Q("FrmNDC:2")},
        {"remarks only", "1", Response::Completed, [] { NDC().OBSERVACIONES = "otra"; },
         Q("FrmNDC:2,") + kAfter + Q(",FN_DISTNDC")},
        {"value changed", "1", Response::Completed, [] { NDC().VALORT = 5; },
         Q("FrmNDC:2,") + template_ + kAfter + Q(",FN_DISTNDC")},
        {"template changed", "1", Response::Completed, [] { NDC().TRANSACCION = "TR2"; },
         Q("FrmNDC:2,") + template_ + kAfter + Q(",FN_DISTNDC")},
        {"mode changed", "1", Response::Completed, [] { NDC().IND_TASA = "1"; },
         Q("FrmNDC:2,") + template_ + kAfter + Q(",FN_DISTNDC")},
        {"template changed, setting off", "0", Response::Completed, [] { NDC().TRANSACCION = "TR2"; },
         Q("FrmNDC:2,") + kAfter + Q(",FN_DISTNDC")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM VSV"));
        setting("NDC:Ind_Transaccion", c.indTransaccion);
        // A line whose note another connection deleted.
        exec(Q("DELETE FROM NDCH WHERE NDCCNS = 'K99'"));
        // A cancelled case leaves this line in place, so the delete above it is needed for the
        // same key to be stored again in the next case.
        line("K99", 1, "");
        Recorded w;
        ASSERT_EQ(w.Init(), Level::Benign);
        w.answer = c.answer;
        w.form = c.change;
        NDC().NDCCNS = "K1";
        // The note has to be in the buffer as stored before Run, so that what the form hook
        // changes can be told from it.
        ASSERT_TRUE(NDC.file().fetch(NDCLLAVE0));
        // 2 leads to the note form; the next test uses 3 for the lines procedure.
        const int result = w.Run(2, Request::Change);
        EXPECT_EQ(w.steps.join(Q(",")), c.steps);
        EXPECT_EQ(result, c.answer);
        // The purge of lines without a note belongs to the follow-up steps: K99 is gone after a
        // completed form and still there after a cancelled one.
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM NDCH WHERE NDCCNS = 'K99'")),
                  c.answer == Response::Completed ? Q("0") : Q("1"));
        w.Kill();
    }
}

TEST_P(NotesBrowse, TheLinesProcedureRunsThePurgeButNeverTheSplit) {
    Recorded w;
    ASSERT_EQ(w.Init(), Level::Benign);
    w.answer = Response::Completed;
    line("K99", 1, "");
    EXPECT_EQ(w.Run(3, Request::Insert), Response::Completed);
    // Neither the regeneration nor FN_DISTNDC appears after the lines procedure; both belong to
    // the note form's path.
    EXPECT_EQ(w.steps.join(Q(",")), Q("EditaLineas:1,") + kAfter);
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM NDCH WHERE NDCCNS = 'K99'")), Q("0"));
    w.Kill();
}

TEST_P(NotesBrowse, WithoutAnyRightDeleteOpensTheNoteToView) {
    Recorded w;
    ASSERT_EQ(w.Init(), Level::Benign);
    // Taken away after Init, directly on the window, so it opens normally and only the request
    // that follows is affected.
    w.SEC.Derechos = 0;
    NDC().NDCCNS = "K3";
    ASSERT_TRUE(NDC.file().fetch(NDCLLAVE0));
    w.Run(2, Request::Delete);
    // A delete is turned into request 6, the form for viewing. value(0) gives an empty text when
    // no step was recorded, so the check fails instead of reading past the end.
    EXPECT_EQ(w.steps.value(0), Q("FrmNDC:6"));
    // K3 has no lines and could have been deleted with the right to do so, so its survival is due
    // to the missing right.
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM NDC WHERE NDCCNS = 'K3'")), Q("1"));
    w.Kill();
}

TEST_P(NotesBrowse, OnlyAPayablesNoteWithoutLinesIsDeletedAndOnlyOnYes) {
    struct Case {
        const char* name;
        const char* clase;
        const char* mode;
        int row;           // in the notes list
        const char* key;   // the note at that row
        const char* asked; // the message shown, or null
        int answer;
        bool deleted;
    };
    // Class "P" lists N-1, N-3 and N-5, so row 1 is K1, which has a line, and row 2 is K3, which
    // has none. For class "C" the only row is K6. The last two cases show no message at all: the
    // delete is not available there.
    const Case cases[] = {
        {"without lines, yes", "P", "", 2, "K3", "Desea borrar el registro ?", Button::Yes, true},
        {"without lines, no", "P", "", 2, "K3", "Desea borrar el registro ?", Button::No, false},
        {"with a line", "P", "", 1, "K1", "Registro con items no se puede borrar", Button::OK, false},
        {"receivables", "C", "", 1, "K6", nullptr, 0, false},
        {"mode M", "P", "M", 2, "K3", nullptr, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::CLASE_NOM = c.clase;
        Recorded w(Q(c.mode));
        ASSERT_EQ(w.Init(), Level::Benign);
        scripted.driver.reset();
        scripted.driver.opens(Browse).select(Q("?BROWSE:1"), c.row).press(Q("?Delete:3"));
        // Without an expected message no answer is queued, so the driver's report covers the
        // silent cases too.
        if (c.asked) scripted.driver.answer(Q(c.asked), c.answer);
        scripted.driver.press(Q("?Close"));
        w.Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        if (c.asked) {
            ASSERT_EQ(scripted.driver.messages().size(), 1u);
            const auto box = scripted.driver.messages()[0].box;
            // Button::OK is the answer only in the case with a line, where the message informs and
            // does not ask.
            EXPECT_EQ(box.caption, c.answer == Button::OK ? Q("Borrado") : Q("Confirma Borrado"));
        } else {
            EXPECT_TRUE(scripted.driver.messages().empty());
        }
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM NDC WHERE NDCCNS = ") + accounting::FNSQLFMT(Q(c.key))),
                  c.deleted ? Q("0") : Q("1"));
        // A deletion runs the same follow-up steps as a completed form, the split included, but
        // the form itself never opens.
        EXPECT_EQ(w.steps.join(Q(",")), c.deleted ? kAfter + Q(",FN_DISTNDC") : QString());
        w.Kill();
        // K3 has to return because the "mode M" case selects row 2 again; without it that row
        // would be N-5. It had no lines, so the note alone is enough.
        if (c.deleted) note("K3", "C1", "P", "N-3", "03", "", "");
    }
}

TEST_P(NotesBrowse, AltF10UpdatesTheSelectedNoteAndTheListIsReadAgain) {
    zort1::registerNotesExports();
    // The update window opened by Alt+F10 checks the right to change, so the test user is given it
    // first.
    ASSERT_TRUE(security::setRights("ANA", "ZORT1", Q("Zort1:WinActNDC"), {.change = true}));
    BrwNDC w;
    ASSERT_EQ(w.Init(), Level::Benign);
    QString listed;
    // The list is inspected after the answer to "Proceso Realizado" and before the browse closes,
    // so it shows whether the browse itself read the notes again.
    scripted.driver.opens(Browse)
        .select(Q("?BROWSE:1"), 1)
        .key(Key::AltF10)
        .opens(Q("Zort1:WinActNDC"))
        .press(Q("?Button1"))
        .answer(Q("Proceso Realizado"), Button::OK)
        .inspect([&](const Window&) { listed = numbers(w); })
        .press(Q("?Close"));
    w.Ask();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    // The update sets the paid amount to the note's full value of 100.
    EXPECT_EQ(scalar(Q("SELECT ACUMPAG FROM NDC WHERE NDCCNS = 'K1'")).toDouble(), 100);
    // Its lines now carry the note's key: under type "2" it has no unposted line left to list.
    EXPECT_EQ(listed, Q("N-3,N-5"));
    w.Kill();
}

TEST_P(NotesBrowse, F5PostsOnlyThroughAShownAndEnabledPostingButton) {
    GLO::TP_APLICACION = "1";
    struct Case {
        const char* name;
        const char* key; // the note selected: K1 has a line, K3 none
        QString steps;
    };
    // F5 acts through the posting button, so a note without lines, for which the button is not
    // available, must cause no step at all.
    for (const Case& c :
         {Case{"with lines", "K1", Q("ContabilizaNota")}, Case{"without lines", "K3", QString()}}) {
        SCOPED_TRACE(c.name);
        Recorded w(Q("N"));
        ASSERT_EQ(w.Init(), Level::Benign);
        w.LOC.ANO1 = "2024";
        w.LOC.MES1 = "03";
        // Under type "1" the list is empty until a period is chosen; afterwards it holds N-1 and
        // N-3, which gives the rows 1 and 2 used below.
        w.ArmaFiltroNotas();
        scripted.driver.reset();
        scripted.driver.opens(Browse)
            .select(Q("?BROWSE:1"), QString::fromLatin1(c.key) == Q("K1") ? 1 : 2)
            .key(Key::F5)
            .press(Q("?Close"));
        w.Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(w.steps.join(Q(",")), c.steps);
        w.Kill();
    }
}

} // namespace

ZORT_ON_EVERY_DATABASE(NotesBrowse);
