// The amortisation types catalogue on the real databases, driven by the scripted user: what the
// commitment forms get back when they pick a type, what a new type starts with, how the template
// look-ups fill their fields, and the rows the list and the form write.
#include "fixtures/print.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "catalogues/amortisation_types.h"
#include "catalogues/exports.h"
#include "frame/exports.h"
#include "platform/data/globals.h"
#include "platform/data/tables/plt.h"
#include "platform/data/tables/tmtz.h"
#include "platform/data/tables/usr.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/security.h"

#include <functional>
#include <ostream>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;

namespace {

// The user's steps are written into the scripted driver first and the window is called afterwards,
// since the call plays the script and comes back once the window has closed. Caller and window
// talk through shared state: the TMTZ buffer carries the key in and the chosen or edited row out,
// GlobalRequest says what is asked and GlobalResponse how it ended. The fixture stores two types
// and two templates, and the row numbers in the scripts follow from that seed. Outcomes are read
// from the buffer and the response, and from the database by plain SQL.
const QString Brw = QStringLiteral("Zort1:BrwTMTZ");
const QString Frm = QStringLiteral("Zort1:FrmTMTZ");
const QString Templates = QStringLiteral("Firv:BrwPLT");
const QString List = QStringLiteral("?Browse:1");
const QString Code = QStringLiteral("?TMTZ:TP_AMORTIZA");
const QString Description = QStringLiteral("?TMTZ:DESCRIPCION");
const QString Kind = QStringLiteral("?TMTZ:IND_CUOTA");
const QString Generated = QStringLiteral("?TMTZ:GEN_CUOTA");
const QString ByTerm = QStringLiteral("?TMTZ:IND_PLAZO");
const QString Ok = QStringLiteral("?OK");
const QString Cancel = QStringLiteral("?Cancel");

// Seeds the rows the scripts count on: ANUAL is row 1 of the list and MENSUAL row 2, MES01 is row
// 1 of the templates and QUINCENA row 2. A further seeded row that sorts between them would shift
// the numbers used in select and doubleClick.
class AmortisationTypes : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or a fatal failure in the base set-up only returns from that function, so it is
        // asked for here before anything touches the database.
        if (IsSkipped() || HasFatalFailure()) return;
        // Rights are given for the list and the form. The template window is not among them,
        // although the look-ups open it.
        signIn({.group = "FIN", .windows = {Brw, Frm}});
        if (HasFatalFailure()) return;
        type("ANUAL", "Cuota anual", "I", "G");
        type("MENSUAL", "Cuota mensual", "C", "R");
        // QUINCENA has eight letters on purpose: it is longer than the five that the look-up
        // fields keep, so the cut shows.
        for (auto [code, name] : {std::pair{"MES01", "Mensualidad"}, std::pair{"QUINCENA", "Quincenal"}}) {
            PLT().clear();
            PLT().PLANTILLA = code;
            PLT().DESCRIPCION = name;
            ASSERT_TRUE(PLT.file().insert());
        }
        // With no request pending, a test that sets none opens the list as the menu does.
        db().GlobalRequest = 0;
        db().GlobalResponse = 0;
    }

    // The buffer is cleared first, so the columns not given here start blank instead of keeping
    // the previous type's values.
    void type(const char* code, const char* description, const char* kind, const char* generated) {
        TMTZ().clear();
        TMTZ().TP_AMORTIZA = code;
        TMTZ().DESCRIPCION = description;
        TMTZ().IND_CUOTA = kind;
        TMTZ().GEN_CUOTA = generated;
        ASSERT_TRUE(TMTZ.file().insert()) << db().errorText().toStdString();
    }
    // The column goes into the SQL as it is, so an expression such as COUNT(*) works too. The code
    // is not escaped and must hold no quote. Trimming makes the comparison independent of any
    // padding in the column.
    QString stored(const QString& column, const QString& code) {
        return scalar(QStringLiteral("SELECT ") + column +
                      QStringLiteral(" FROM TMTZ WHERE TP_AMORTIZA = '") + code + QLatin1Char('\''))
            .trimmed();
    }
    QString count() { return scalar(QStringLiteral("SELECT COUNT(*) FROM TMTZ")); }

    // Opens the form for `request` on the stored type `code` (a new one when empty).
    void runForm(int request, const QString& code, const std::function<void(HeadlessDriver&)>& steps) {
        // Only the key is put in the buffer. For a change or a view the form has to fetch the
        // other fields itself.
        TMTZ().clear();
        TMTZ().TP_AMORTIZA = code;
        db().GlobalRequest = request;
        user.driver.opens(Frm);
        // The steps are queued behind the opening of the form and play inside the call below, so
        // they may capture the caller's locals by reference.
        steps(user.driver);
        zort1::FrmTMTZ();
    }

    // Each test gets its own fixture object and with it a fresh script and message list. Within
    // one test both carry over from one window to the next.
    zort::testing::ScriptedUser user;
};

// The buffer is loaded with SEMANAL, a type that is not stored, before each way of leaving the
// list. A pick must replace it with the whole stored row, and a close must leave both fields as
// they were, even with another row selected.
TEST_P(AmortisationTypes, PickingATypeHandsItBackOnlyWhenChosen) {
    zort1::registerCatalogueExports();
    struct Case {
        const char* name;
        std::function<void(HeadlessDriver&)> steps;
        int response;
        QString code, description; // the TMTZ buffer afterwards
    };
    // The located case types a small "m" in the code field, which moves the list to MENSUAL
    // without a row being selected by number.
    const Case cases[] = {
        {"select button", [](HeadlessDriver& d) { d.select(List, 2).press(QStringLiteral("?Select:2")); },
         Response::Completed, "MENSUAL", "Cuota mensual"},
        {"double click", [](HeadlessDriver& d) { d.doubleClick(List, 1); }, Response::Completed, "ANUAL",
         "Cuota anual"},
        {"located, then chosen",
         [](HeadlessDriver& d) { d.type(Code, QStringLiteral("m")).press(QStringLiteral("?Select:2")); },
         Response::Completed, "MENSUAL", "Cuota mensual"},
        // The caller's field keeps its value: its buffer is not touched.
        {"closed", [](HeadlessDriver& d) { d.select(List, 1).press(QStringLiteral("?Close")); },
         Response::Cancelled, "SEMANAL", "typed"},
        {"window closed", [](HeadlessDriver& d) { d.select(List, 2).closeWindow(); }, Response::Cancelled,
         "SEMANAL", "typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMTZ().clear();
        TMTZ().TP_AMORTIZA = "SEMANAL";
        TMTZ().DESCRIPCION = "typed";
        db().GlobalRequest = Request::Select;
        // Cleared on every pass, so that the Completed of an earlier case cannot pass for this
        // one's answer.
        db().GlobalResponse = 0;
        user.driver.opens(Brw);
        c.steps(user.driver);
        ASSERT_TRUE(zort1::callExported(QStringLiteral("ZORT1:BRWTMTZ")));
        EXPECT_EQ(db().GlobalResponse, c.response);
        EXPECT_EQ(TMTZ().TP_AMORTIZA.str(), c.code);
        EXPECT_EQ(TMTZ().DESCRIPCION.str(), c.description);
    }
}

// The same list is run with and without a request to select. The request decides whether the
// select button shows and whether a double click chooses the row or opens the form on it.
TEST_P(AmortisationTypes, OpenedToSelectTheListStartsOnTheCallersType) {
    TMTZ().clear();
    TMTZ().TP_AMORTIZA = "MENSUAL";
    db().GlobalRequest = Request::Select;
    user.driver.opens(Brw)
        .inspect([](const Window& w) {
            // MENSUAL, the key left in the buffer, is the second code in order.
            EXPECT_EQ(w.find(List)->selected, 2);
            EXPECT_TRUE(w.isShown(*w.find(QStringLiteral("?Select:2"))));
        })
        .press(QStringLiteral("?Close"));
    zort1::BrwTMTZ();

    // Opened from the menu, it is a plain list: no select button, a double click changes the row.
    db().GlobalRequest = 0;
    // The form opens in change mode on row 1 and is cancelled there, after which the remaining
    // step goes to the list again.
    user.driver.opens(Brw)
        .inspect([](const Window& w) { EXPECT_FALSE(w.isShown(*w.find(QStringLiteral("?Select:2")))); })
        .doubleClick(List, 1)
        .opens(Frm)
        .inspect([](const Window& w) { EXPECT_EQ(w.statusText(), QStringLiteral("Cambiando Moneda")); })
        .press(Cancel)
        .press(QStringLiteral("?Close"));
    zort1::BrwTMTZ();
    EXPECT_NE(db().GlobalResponse, Response::Completed);
}

// Only the code and the description are typed, so the other values found in the table afterwards
// are the ones the form itself put in a new record. They are checked twice: on screen as the
// entry's text, then in the row as the letter.
TEST_P(AmortisationTypes, ANewTypeStartsCalculatedInTheRegister) {
    user.driver.opens(Brw)
        .press(QStringLiteral("?Insert:3"))
        .opens(Frm)
        .inspect([](const Window& w) {
            EXPECT_EQ(w.statusText(), QStringLiteral("Adicionando Moneda"));
            EXPECT_EQ(w.find(Kind)->findChoice(w.find(Kind)->value)->text, QStringLiteral("Calculada"));
            EXPECT_EQ(w.find(Generated)->findChoice(w.find(Generated)->value)->text,
                      QStringLiteral("Registro"));
            EXPECT_EQ(w.find(ByTerm)->value, QStringLiteral("0"));
            EXPECT_EQ(w.find(QStringLiteral("?TMTZ:DLL_CUOTA"))->value.trimmed(), QString());
        })
        .type(Code, QStringLiteral("TRIMESTRAL"))
        .type(Description, QStringLiteral("Cuota trimestral"))
        .press(Ok)
        .inspect([](const Window& w) { EXPECT_EQ(w.find(List)->rows.size(), 3u); })
        .press(QStringLiteral("?Close"));
    zort1::BrwTMTZ();
    EXPECT_EQ(stored("DESCRIPCION", "TRIMESTRAL"), QStringLiteral("Cuota trimestral"));
    EXPECT_EQ(stored("IND_CUOTA", "TRIMESTRAL"), QStringLiteral("C"));
    EXPECT_EQ(stored("GEN_CUOTA", "TRIMESTRAL"), QStringLiteral("R"));
    EXPECT_EQ(stored("IND_AMORTIZA", "TRIMESTRAL"), QStringLiteral("0"));
    EXPECT_EQ(stored("IND_PLAZO", "TRIMESTRAL"), QStringLiteral("0"));
    EXPECT_EQ(stored("DLL_CUOTA", "TRIMESTRAL"), QString());
}

// Showing a letter and storing it are kept apart. A stored "l" sits on Libranza although the entry
// holds a capital, and "X" sits on no entry, yet saving the form writes back "l" and "X". Only an
// entry picked by the user replaces the stored letter.
TEST_P(AmortisationTypes, TheListsSitOnTheStoredLetterAndKeepItUntilChosen) {
    struct Case {
        const char* kind;
        const char* generated;
        QString kindShown, generatedShown; // the entries the lists sit on; empty: none
    };
    const Case cases[] = {
        {"E", "L", "Especial", "Liquidación"},
        {"l", "g", "Libranza", "Generación"},
        {"X", "Z", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Written by SQL, because the form offers no entry for "X" or "Z". The cases reuse the
        // same row, so each update also undoes the previous letters.
        exec(QStringLiteral("UPDATE TMTZ SET IND_CUOTA = '%1', GEN_CUOTA = '%2' WHERE TP_AMORTIZA = 'ANUAL'")
                 .arg(QLatin1String(c.kind), QLatin1String(c.generated)));
        runForm(Request::Change, QStringLiteral("ANUAL"), [&](HeadlessDriver& d) {
            d.inspect([&](const Window& w) {
                 // The entry whose letter the list holds, exactly as the entry has it.
                 auto shown = [&](const QString& name) {
                     // The comparison is exact, so for a stored "l" it holds only if the control
                     // has taken over the entry's own "L". No match gives an empty text, which is
                     // what the "X" and "Z" case expects.
                     const Control* list = w.find(name);
                     for (const Choice& at : list->choices)
                         if (at.value == list->value) return at.text;
                     return QString();
                 };
                 EXPECT_EQ(shown(Kind), c.kindShown);
                 EXPECT_EQ(shown(Generated), c.generatedShown);
             })
                .type(Description, QStringLiteral("otra"))
                .press(Ok);
        });
        EXPECT_EQ(db().GlobalResponse, Response::Completed);
        EXPECT_EQ(stored("DESCRIPCION", "ANUAL"), QStringLiteral("otra"));
        // Left alone, the lists do not rewrite what was stored.
        EXPECT_EQ(stored("IND_CUOTA", "ANUAL"), QLatin1String(c.kind));
        EXPECT_EQ(stored("GEN_CUOTA", "ANUAL"), QLatin1String(c.generated));
    }
    // An entry picked stores its letter.
    runForm(Request::Change, QStringLiteral("ANUAL"), [&](HeadlessDriver& d) {
        // The row still holds X and Z from the last case, so L and G can only come from the picks
        // made here.
        d.type(Kind, QStringLiteral("Libranza")).type(Generated, QStringLiteral("Generación")).press(Ok);
    });
    EXPECT_EQ(stored("IND_CUOTA", "ANUAL"), QStringLiteral("L"));
    EXPECT_EQ(stored("GEN_CUOTA", "ANUAL"), QStringLiteral("G"));
}

// A look-up runs in two ways, after a code is typed or from its button. A typed code opens the
// template window only when it is neither empty nor known, while the button opens it regardless.
// Choosing QUINCENA stores QUINC, and closing without a choice keeps what the field had.
TEST_P(AmortisationTypes, TemplateLookUpsFillTheirFieldOrKeepIt) {
    struct Case {
        const char* name;
        const char* field;
        std::function<void(HeadlessDriver&)> steps;
        QString stored;
    };
    // The scripts that expect no template window have no opens step for it. The field under test
    // differs from case to case because each look-up has its own wiring.
    const Case cases[] = {
        {"empty: no window", "DLL_CUOTA",
         [](HeadlessDriver& d) { d.type(QStringLiteral("?TMTZ:DLL_CUOTA"), {}); }, ""},
        {"a template that exists stays", "DLL_GEN",
         [](HeadlessDriver& d) { d.type(QStringLiteral("?TMTZ:DLL_GEN"), QStringLiteral("MES01")); },
         "MES01"},
        {"unknown: the chosen template, cut to five", "DLL_ABO",
         [](HeadlessDriver& d) {
             // QUI is the start of a template's code but not a whole one, so it counts as unknown
             // and the window opens.
             d.type(QStringLiteral("?TMTZ:DLL_ABO"), QStringLiteral("QUI"))
                 .opens(Templates)
                 .select(QStringLiteral("?Browse:1"), 2)
                 .press(QStringLiteral("?Select"));
         },
         "QUINC"},
        {"unknown, cancelled: the code stays and the field has the focus", "DLL_ABOF",
         [](HeadlessDriver& d) {
             d.type(QStringLiteral("?TMTZ:DLL_ABOF"), QStringLiteral("ZZ"))
                 .opens(Templates)
                 .press(QStringLiteral("?Close"))
                 .inspect([](const Window& w) {
                     EXPECT_EQ(w.focus().compare(QStringLiteral("?TMTZ:DLL_ABOF"), Qt::CaseInsensitive), 0);
                 });
         },
         "ZZ"},
        {"button: the chosen template, cut to five", "FMTO_DLL",
         [](HeadlessDriver& d) {
             d.press(QStringLiteral("?CallLookup:3"))
                 .opens(Templates)
                 .select(QStringLiteral("?Browse:1"), 2)
                 .press(QStringLiteral("?Select"));
         },
         "QUINC"},
        {"button, cancelled: the value stays", "DLL_CUOTA",
         [](HeadlessDriver& d) {
             // MES01 exists, so typing it opens nothing. The button then opens the window on row
             // 1, the template the field already names.
             d.type(QStringLiteral("?TMTZ:DLL_CUOTA"), QStringLiteral("MES01"))
                 .press(QStringLiteral("?CallLookup"))
                 .opens(Templates)
                 .inspect(
                     [](const Window& w) { EXPECT_EQ(w.find(QStringLiteral("?Browse:1"))->selected, 1); })
                 .press(QStringLiteral("?Close"));
         },
         "MES01"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A code of its own for each case, T1 to T6, keeps the inserts from colliding and lets the
        // stored field be read back by code.
        const QString code = QStringLiteral("T%1").arg(++n);
        runForm(Request::Insert, {}, [&](HeadlessDriver& d) {
            d.type(Code, code);
            c.steps(d);
            d.press(Ok);
        });
        EXPECT_EQ(db().GlobalResponse, Response::Completed);
        EXPECT_EQ(stored(QLatin1String(c.field), code), c.stored);
        // The template table is only read.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PLT")), QStringLiteral("2"));
    }
}

// The same button is pressed in view mode, where the next step already belongs to the form, and in
// change mode, where the template window must open.
TEST_P(AmortisationTypes, LookUpsFollowTheFormsModeAndTheUsersRights) {
    // Opened to view, the form opens no template window.
    runForm(Request::View, QStringLiteral("MENSUAL"),
            [](HeadlessDriver& d) { d.press(QStringLiteral("?CallLookup:2")).press(Cancel); });
    EXPECT_EQ(db().GlobalResponse, Response::Cancelled);

    // Without any right recorded the template window still picks: choosing changes nothing, what
    // the form may save is the form's own rights' to say.
    ASSERT_TRUE(security::clearRights("ANA", "ZORT1", Frm));
    runForm(Request::Change, QStringLiteral("MENSUAL"), [](HeadlessDriver& d) {
        d.press(QStringLiteral("?CallLookup:2"))
            .opens(Templates)
            .inspect([](const Window& w) { EXPECT_TRUE(w.isShown(*w.find(QStringLiteral("?Select")))); })
            .press(QStringLiteral("?Close"))
            .press(Cancel);
    });
    EXPECT_EQ(db().GlobalResponse, Response::Cancelled);
}

// Change and delete run in one visit to the list, so the script passes between the two windows
// four times. Each form closes before the next row is selected, and a delete is confirmed by the
// form's OK.
TEST_P(AmortisationTypes, TheRegisterChangesAndDeletesThroughTheForm) {
    user.driver.opens(Brw)
        .select(List, 1)
        .press(QStringLiteral("?Change:3"))
        .opens(Frm)
        .inspect([](const Window& w) { EXPECT_EQ(w.find(Code)->value.trimmed(), QStringLiteral("ANUAL")); })
        .type(Description, QStringLiteral("Una vez al año"))
        .press(ByTerm)
        .press(Ok)
        .select(List, 2)
        .press(QStringLiteral("?Delete:3"))
        .opens(Frm)
        .press(Ok)
        .inspect([](const Window& w) { EXPECT_EQ(w.find(List)->rows.size(), 1u); })
        .press(QStringLiteral("?Close"));
    zort1::BrwTMTZ();
    EXPECT_EQ(stored("DESCRIPCION", "ANUAL"), QStringLiteral("Una vez al año"));
    EXPECT_EQ(stored("IND_PLAZO", "ANUAL"), QStringLiteral("1"));
    EXPECT_EQ(stored("IND_CUOTA", "ANUAL"), QStringLiteral("I")); // as read, not the defaults
    EXPECT_EQ(count(), QStringLiteral("1"));
    // Here the column is an expression: no row with that code is left.
    EXPECT_EQ(stored("COUNT(*)", "MENSUAL"), QStringLiteral("0"));
}

// The first OK fails on the existing key and must lose nothing that was typed. Only the code is
// corrected, and the second OK stores the description entered before the refusal.
TEST_P(AmortisationTypes, ADuplicateTypeIsRefusedAndTheFormStaysOpen) {
    runForm(Request::Insert, {}, [](HeadlessDriver& d) {
        d.type(Code, QStringLiteral("MENSUAL"))
            .type(Description, QStringLiteral("Otra"))
            .press(Ok)
            .answer(Button::OK)
            .inspect([](const Window& w) {
                EXPECT_EQ(w.find(Description)->value.trimmed(), QStringLiteral("Otra"));
            })
            .type(Code, QStringLiteral("BIMESTRAL"))
            .press(Ok);
    });
    EXPECT_EQ(db().GlobalResponse, Response::Completed);
    // One message in all, so the second OK raised none. Only its being non-empty is checked, not
    // its wording.
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_FALSE(user.driver.messages()[0].box.text.isEmpty());
    EXPECT_EQ(stored("DESCRIPCION", "MENSUAL"), QStringLiteral("Cuota mensual"));
    EXPECT_EQ(stored("DESCRIPCION", "BIMESTRAL"), QStringLiteral("Otra"));
}

// The names are asked for once in capitals and once in small letters, so the look-up must ignore
// case.
TEST_P(AmortisationTypes, BothWindowsAreExported) {
    zort1::registerCatalogueExports();
    EXPECT_TRUE(zort1::isExported(QStringLiteral("ZORT1:BRWTMTZ")));
    db().GlobalRequest = Request::Insert;
    TMTZ().clear();
    user.driver.opens(Frm).type(Code, QStringLiteral("DIARIO")).press(Ok);
    ASSERT_TRUE(zort1::callExported(QStringLiteral("zort1:frmtmtz")));
    EXPECT_EQ(db().GlobalResponse, Response::Completed);
    // The default letter shows that the form called by name prepares a new record just as it does
    // when called directly.
    EXPECT_EQ(stored("IND_CUOTA", "DIARIO"), QStringLiteral("C"));
}

} // namespace

// TEST_P bodies are only patterns: GoogleTest runs them once the suite is instantiated with its
// parameters.
ZORT_ON_EVERY_DATABASE(AmortisationTypes);
