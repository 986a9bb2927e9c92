// Windows declared as rows: a name that is neither a control of the window nor a field of its
// table stops the window's construction with the name; declared fields bind themselves; the
// look-up protocol runs once in the framework, with its button beside its field.
#include "fixtures/print.h"
#include "fixtures/window_test.h"

#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/browse_manager.h"
#include "platform/framework/form_manager.h"

#include <functional>
#include <stdexcept>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;

using zort::testing::Q;

namespace {

// The rows, the scripted user input and the expected refusals share these four names. Two tables
// are involved: the party code is a field of FCT, while the name shown beside it belongs to PRO,
// so it can be displayed without being part of the FCT record.
const QString Form = Q("zort1:FrmDeclarada");
const QString Party = Q("?FCT:IDTERCERO");
const QString PartyLookUp = Q("?CallLookup");
const QString Name = Q("?PRO:RAZONSOCIAL");

// A small form declared as rows; `mistake` is run inside its constructor.
class Declared : public FormManager {
public:
    // The standard rows are declared first and the caller's function runs last, so it can add to
    // them, collide with them or name something that is absent. What it throws leaves the
    // constructor, and then no window object exists. The default is an empty function, which is
    // why it is tested before the call. The using-declarations below make these declaring calls
    // reachable from the tests' lambdas.
    explicit Declared(const std::function<void(Declared&)>& mistake = {})
        : FormManager(Form, Q("Registro"), FCTLLAVE0) {
        // Rows declared from here on belong to this tab until outsideTabs() is called, so the
        // order of the calls decides where a row lands: the party field ends up on ?Tab:1 and ?OK
        // on no tab.
        tab(Q("?Tab:1"), Q("General"));
        entry(Q("?FCT:N_FACTURA"), Q("Compromiso No. :"));
        entry(Party, Q("Tercero :"));
        shows(Name);
        outsideTabs();
        button(Q("?OK"), Q("&Aceptar"));
        button(Q("?Cancel"), Q("&Cancelar"));
        button(Q("?HELP"), Q("A&yuda"));
        setOkControl(Q("?OK"));
        setCancelControl(Q("?Cancel"));
        // Plays the selection window for the look-up. Its number, 1, is the one passed to lookUp()
        // below, which is what ties the two together. It answers through the global response and
        // through the PRO record, as the look-up expects.
        setProcedure(1, [this] {
            // Recorded before the choice overwrites the code with T2; otherwise the list would
            // show the result and not the code the look-up primed.
            opened << PRO().IDTERCERO.clip();
            data::ctx().GlobalResponse = choose ? Response::Completed : Response::Cancelled;
            if (choose) PRO().IDTERCERO = "T2";
        });
        // The first function copies the field into the PRO key, the second copies the key back
        // into the field, and the third notes what the field holds once the look-up has settled.
        // With T9 typed and a row chosen, PRO gets T9, no such key is found, procedure 1 leaves
        // T2, and T2 is copied back and noted.
        lookUp({Party, PartyLookUp, 1, PROLLAVE, [] { PRO().IDTERCERO = FCT().IDTERCERO; },
                [] { FCT().IDTERCERO = PRO().IDTERCERO; }, [this] { after << FCT().IDTERCERO.clip(); }});
        secure({Q("?FCT:N_FACTURA"), Party, PartyLookUp, Q("?OK")});
        if (mistake) mistake(*this);
    }
    using FormManager::bind;
    using FormManager::button;
    using FormManager::check;
    using FormManager::choices;
    using FormManager::enableWhen;
    using FormManager::endGroupBox;
    using FormManager::entry;
    using FormManager::groupBox;
    using FormManager::lookUp;
    using FormManager::onAccepted;
    using FormManager::prompt;
    using FormManager::requireWhen;
    using FormManager::ruleHide;
    using FormManager::secure;
    using FormManager::secureRows;
    using FormManager::shows;
    using FormManager::showWhen;
    using FormManager::underFieldRules;

    // Read when procedure 1 runs, not when it is declared, so a test can set it after building the
    // window.
    bool choose = false;
    QStringList opened, after;
};

class Declarations : public zort::testing::SignedInWindowTest {
protected:
    // A skip or a fatal failure in the base set-up only returns from that function, so it has to
    // be checked here before the tables are touched. T1 is the one party code inserted; T9
    // therefore counts as unknown. The record is cleared first so that nothing left from earlier
    // use goes into the new row.
    void SetUp() override {
        SignedInWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PRO().clear();
        PRO().IDTERCERO = "T1";
        PRO().RAZONSOCIAL = "Uno S.A.";
        ASSERT_TRUE(PRO.file().insert());
    }
};

// Each case must fail while the window is being constructed. The message has to hold both the
// offending name and the window's own name, so that a maintainer can find the row from the text
// alone.
TEST_P(Declarations, ANameThatIsNotThereStopsTheConstructionWithTheName) {
    struct Case {
        const char* name;
        std::function<void(Declared&)> mistake;
        const char* named; // the text the refusal must hold
    };
    const Case cases[] = {
        {"a handler of an unknown control",
         [](Declared& d) { d.onAccepted(Q("?FCT:N_FACTRA"), [](Control&) { return Level::Benign; }); },
         "?FCT:N_FACTRA"},
        {"two handlers for one control",
         [](Declared& d) {
             // The two spellings differ only in case and still mean one control, so the second
             // call is the duplicate. The message is searched for the spelling used in that second
             // call.
             d.onAccepted(Q("?fct:n_factura"), [](Control&) { return Level::Benign; });
             d.onAccepted(Q("?FCT:N_FACTURA"), [](Control&) { return Level::Benign; });
         },
         "?FCT:N_FACTURA"},
        {"an unknown control in the secured list",
         [](Declared& d) {
             // ?OK is a declared button, so the refusal can only come from the second name: one
             // good entry does not let the rest of the list through.
             d.secure({Q("?OK"), Q("?Borrar")});
         },
         "?Borrar"},
        {"an unknown control under field rules", [](Declared& d) { d.underFieldRules({Q("?FCT:VR_TOTAL")}); },
         "?FCT:VR_TOTAL"},
        {"an entry of a field its table lacks", [](Declared& d) { d.entry(Q("?FCT:N_FACTRA"), Q("Número")); },
         "?FCT:N_FACTRA"},
        {"a shown field its table lacks", [](Declared& d) { d.shows(Q("?PRO:RAZON_SOCIAL")); },
         "?PRO:RAZON_SOCIAL"},
        {"a look-up of an unknown field",
         [](Declared& d) {
             // The button's name is new to the window, which leaves the unknown field as the
             // reason for the refusal. The after-step is optional and is left out here.
             d.lookUp({Q("?FCT:MONEDA"), Q("?CallLookup:2"), 1, PROLLAVE, [] {}, [] {}});
         },
         "?FCT:MONEDA"},
        {"a prompt for an unknown control", [](Declared& d) { d.setPrompt(Q("?FCT:VR_TOTL"), Q("Valor :")); },
         "?FCT:VR_TOTL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Built inside the try block because the constructor itself is expected to throw.
            // Reaching the next line means the mistake was accepted; the failure is recorded there
            // and the remaining cases still run.
            Declared d(c.mistake);
            ADD_FAILURE() << "the window was built";
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(Q(c.named))) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(Form)) << e.what();
        }
    }
}

TEST_P(Declarations, TheRowsSecuredAreWhatAPersonTypesInOrPressesInTheirOrder) {
    Declared d([](Declared& d) {
        d.choices(Q("?FCT:CLASE"), Q("Clase :"), {{Q("Pagar"), Q("P")}});
        d.check(Q("?FCT:ESTADO"), Q("Anulado"), Q("A"), Q(""));
        d.button(Q("?Print"), Q("&Imprimir"));
        // Called after the extra rows, since it works from the rows declared so far: ?Print is in
        // the expected list because its button came first.
        d.secureRows();
    });
    // Tabs, shown values, drop lists and checks are left out; the look-up's button, declared last,
    // follows its field.
    EXPECT_EQ(d.securedControls(), (QStringList{Q("?FCT:N_FACTURA"), Party, PartyLookUp, Q("?OK"),
                                                Q("?Cancel"), Q("?HELP"), Q("?Print")}));
}

// Unlike a misspelt field, these rows are judged by Init and not by the constructor. A row may be
// declared before the call that binds it or handles it, so only at opening is it known whether
// anything uses its value.
TEST_P(Declarations, ARowOfNoTableKeepsTheWindowFromOpening) {
    // Captured by reference and declared ahead of the cases, so it outlives the window that is
    // bound to it.
    QString total;
    struct Case {
        const char* name;
        std::function<void(Declared&)> row;
        const char* named; // the text the refusal must hold; null: the window opens
    };
    const Case cases[] = {
        {"a table prefix that is no table", [](Declared& d) { d.entry(Q("?FCTT:N_FACTURA"), Q("Número :")); },
         "?FCTT:N_FACTURA names no table (FCTT)"},
        {"a misspelt table shown", [](Declared& d) { d.shows(Q("?PROO:RAZONSOCIAL"), Q("@s60")); },
         "?PROO:RAZONSOCIAL names no table (PROO)"},
        {"a local bound",
         [&total](Declared& d) {
             d.shows(Q("?LOC:TOTAL"), Q("@n-15.2"));
             // The binding comes after the row it serves, which works because the check waits for
             // Init.
             d.bind(Q("?LOC:TOTAL"), total);
         },
         nullptr},
        // A variable's row that nothing binds or reads would drop what is typed in it.
        {"a local bound to nothing",
         [](Declared& d) { d.entry(Q("?LOC:TOTAL"), Q("Total :"), Q("@n-15.2")); },
         "?LOC:TOTAL is bound to nothing"},
        {"a global bound to nothing", [](Declared& d) { d.shows(Q("?GLO:CLASE"), Q("@s1")); },
         "?GLO:CLASE is bound to nothing"},
        {"a local its handler reads",
         [](Declared& d) {
             d.entry(Q("?LOC:TOTAL"), Q("Total :"), Q("@n-15.2"));
             // A handler for the control counts as a use of its value, so no binding is needed.
             // The name is matched without regard to case here too.
             d.onAccepted(Q("?loc:total"), [](Control&) { return Level::Benign; });
         },
         nullptr},
        // Rows that hold no value, and the window's own families, bind nothing.
        {"a button and a prompt of a prefix",
         [](Declared& d) {
             d.button(Q("?Insert:3"), Q("&Insertar"));
             d.prompt(Q("?LOC:TOTAL:PROMPT"), Q("Total :"));
             d.shows(Q("?Progress:UserString"), Q("@s60"));
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept outside the try block: if the constructor threw, the test would fail, which pins
        // the refusal to Init.
        Declared d(c.row);
        data::ctx().GlobalRequest = Request::Insert;
        // A null expectation means the window must open. It is closed again before the next case,
        // as is a window that opens when it should have been refused.
        if (!c.named) {
            ASSERT_EQ(d.Init(), Level::Benign);
            d.Kill();
            continue;
        }
        try {
            d.Init();
            ADD_FAILURE() << "the window opened";
            d.Kill();
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(Q(c.named))) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(Form)) << e.what();
        }
    }
}

TEST_P(Declarations, AListsLocatorThatIsNoControlKeepsTheWindowFromOpening) {
    // The locator may be declared before its row; the window checks it when it opens.
    struct Browse : BrowseManager {
        explicit Browse(const QString& locator) : BrowseManager(Q("zort1:BrwDeclarada"), Q("Lista")) {
            addList(Q("?Browse:1"), FCT.def())
                .column(Q("N_FACTURA"), Q("Factura"), Q("@s16"))
                .sortOrder(FCTLLAVE0)
                .locator(locator);
            entry(Q("?FCT:N_FACTURA"), Q("Factura :"));
        }
    };
    // The first name has a real table but no such field, and the second has the prefix of a local
    // variable. Neither matches a row of the window, which is what a locator needs.
    for (const char* misspelt : {"?FCT:N_FACTRA", "?LOC:FACTURA"}) {
        SCOPED_TRACE(misspelt);
        Browse b{Q(misspelt)};
        try {
            b.Init();
            ADD_FAILURE() << "the window opened";
            b.Kill();
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(Q(misspelt))) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(Q("zort1:BrwDeclarada"))) << e.what();
        }
    }
    // The same locator in lower case opens, although it is named before the entry it refers to is
    // declared.
    Browse good{Q("?fct:n_factura")};
    ASSERT_EQ(good.Init(), Level::Benign);
    good.Kill();
}

TEST_P(Declarations, AListColumnNeedsAFieldOfItsTableOrAValue) {
    struct Browse : BrowseManager {
        Browse() : BrowseManager(Q("zort1:BrwDeclarada"), Q("Lista")) {}
        using BrowseManager::addList;
    };
    struct Case {
        const char* name;
        std::function<void(BrowseList&)> column;
        const char* named;
    };
    // The refusal names whatever there is to name: a misspelt field by that field, a column with
    // no field by its table, and a column with no value function by its header.
    const Case cases[] = {
        {"a misspelt field", [](BrowseList& l) { l.column(Q("N_FACTRA"), Q("Factura"), Q("@s16")); },
         "N_FACTRA"},
        {"a column without a field", [](BrowseList& l) { l.column(Q(""), Q("Factura"), Q("@s16")); }, "FCT"},
        {"a column without a value",
         [](BrowseList& l) { l.column(BrowseList::ColumnValue{}, Q("Razón Social"), Q("@s60")); },
         "Razón Social"},
        {"a hidden column of no field", [](BrowseList& l) { l.hiddenColumn(Q("CNSFCTX")); }, "CNSFCTX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so that no list carries over a column from the case before.
        // No Init is needed, because column() and hiddenColumn() refuse at once.
        Browse b;
        BrowseList& list = b.addList(Q("?Browse:1"), FCT.def());
        try {
            c.column(list);
            ADD_FAILURE() << "the column was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(Q(c.named))) << e.what();
        }
    }
    // Declared columns give the list control its headers, in order, and hidden ones stay hidden.
    Browse b;
    b.addList(Q("?Browse:1"), FCT.def())
        .column(Q("N_FACTURA"), Q("Factura"), Q("@s16"))
        .column([] { return QVariant(PRO().RAZONSOCIAL.str()); }, Q("Razón Social"), Q("@s60"))
        .hiddenColumn(Q("CNSFCT"));
    const Control& list = b.window().control(Q("?Browse:1"));
    // The hidden column counts too, and it keeps its place at index 2. This check is fatal because
    // the lines below index into the columns.
    ASSERT_EQ(list.columns.size(), 3u);
    EXPECT_EQ(list.columns[1].header, Q("Razón Social"));
    EXPECT_TRUE(list.columns[2].hidden);
    EXPECT_FALSE(list.columns[0].hidden);
}

TEST_P(Declarations, RowsBindTheirFieldsAndTakeTheirPictureFromTheFieldsSize) {
    Declared d;
    // The row gave no picture, so this one is derived from the field: sixteen characters give
    // @s16.
    EXPECT_EQ(d.window().control(Q("?FCT:N_FACTURA")).picture, Q("@s16"));
    EXPECT_EQ(d.window().control(Party).tab, Q("?Tab:1"));
    EXPECT_TRUE(d.window().control(Q("?OK")).tab.isEmpty());
    // The look-up's button stands beside its field, on its tab.
    EXPECT_EQ(d.window().control(PartyLookUp).beside, Party);
    EXPECT_EQ(d.window().control(PartyLookUp).tab, Q("?Tab:1"));
    FCT().clear();
    FCT().IDTERCERO = "T1";
    PRO().RAZONSOCIAL = "Uno S.A.";
    // Display alone carries the records into the controls; the window was never opened. The two
    // values come from different tables, which shows that each row is bound to the record its
    // prefix names.
    d.Display();
    EXPECT_EQ(d.window().control(Party).value.trimmed(), Q("T1"));
    EXPECT_EQ(d.window().control(Name).value.trimmed(), Q("Uno S.A."));
}

TEST_P(Declarations, TheLookUpProtocolRunsForTheFieldAndItsButton) {
    struct Case {
        const char* name;
        const char* typed;  // null: the button is pressed instead
        bool choose;        // the selection window hands back T2
        const char* opened; // the codes the selection window was primed with; null: it never opened
        const char* stored; // the field afterwards
        const char* after;  // the codes the after-step saw
    };
    // A known code and a blank one never reach the selection window. An unknown code does:
    // choosing a row replaces T9 with T2, while cancelling leaves T9 in the field and skips the
    // after-step. The button opens the selection window even though T1 is valid, and cancelling
    // there leaves T1, which the after-step still sees.
    const Case cases[] = {
        {"a code that exists", "T1", false, "", "T1", "T1"},
        {"a blank code that is not required", "", false, "", "", ""},
        {"an unknown code, a row chosen", "T9", true, "T9", "T2", "T2"},
        {"an unknown code, cancelled", "T9", false, "T9", "T9", ""},
        {"the button, a row chosen", nullptr, true, "T1", "T2", "T2"},
        {"the button, cancelled", nullptr, false, "T1", "T1", "T1"},
        // The field keeps twenty characters: the code after the blanks is cut away.
        {"blanks filling the field before a code", "                    T9", false, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Declared d;
        d.choose = c.choose;
        data::ctx().GlobalRequest = Request::Insert;
        ASSERT_EQ(d.Init(), Level::Benign);
        // Set after Init, so the button cases start from T1 whatever Init leaves in the record.
        FCT().IDTERCERO = "T1";
        // The script is rebuilt for each case and has to be complete before Ask, which plays it.
        // The closing press of ?Cancel is what ends the window.
        user.driver.reset();
        user.driver.opens(Form);
        if (c.typed)
            user.driver.type(Party, Q(c.typed));
        else
            user.driver.press(PartyLookUp);
        user.driver.press(Q("?Cancel"));
        d.Ask();
        d.Kill();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        if (c.opened)
            EXPECT_EQ(d.opened.join(Q(",")), Q(c.opened));
        else
            EXPECT_TRUE(d.opened.isEmpty()) << d.opened.size();
        // The record is global and not part of the window, so it can still be read after Kill.
        EXPECT_EQ(FCT().IDTERCERO.clip(), Q(c.stored));
        EXPECT_EQ(d.after.join(Q(",")), Q(c.after));
    }
}

TEST_P(Declarations, DeclaredRulesFollowTheRecordAfterEveryEvent) {
    // OK once there is a number, the name shown once there is a third party, and the third party
    // required for number "R"; the rule that hides the help keeps it hidden whatever.
    Declared d([](Declared& d) {
        d.enableWhen(Q("?OK"), [] { return !FCT().N_FACTURA.isBlank(); });
        d.showWhen(Name, [] { return !FCT().IDTERCERO.isBlank(); });
        d.requireWhen(Party, [] { return FCT().N_FACTURA.clip() == Q("R"); });
        // This rule always asks for the help button to be shown, so it competes with the ruleHide
        // call made after Init. The hide has to win after each event, not just once.
        d.showWhen(Q("?Help"), [] { return true; });
    });
    data::ctx().GlobalRequest = Request::Insert;
    ASSERT_EQ(d.Init(), Level::Benign);
    d.ruleHide(Q("?Help"));
    struct Seen {
        bool okEnabled, nameShown, partyRequired;
    };
    std::vector<Seen> seen;
    // Runs inside Ask, between the scripted steps, and stores what it sees so that the four states
    // can be compared once the window has closed.
    const auto look = [&](const Window& w) {
        seen.push_back({w.isEnabled(*w.find(Q("?OK"))), w.isShown(*w.find(Name)), w.find(Party)->required});
        EXPECT_TRUE(w.find(Q("?Help"))->hidden);
    };
    user.driver.opens(Form)
        .inspect(look)
        .type(Q("?FCT:N_FACTURA"), Q("R"))
        .inspect(look)
        .type(Party, Q("T1"))
        .inspect(look)
        .type(Q("?FCT:N_FACTURA"), Q(""))
        .inspect(look)
        .press(Q("?Cancel"));
    d.Ask();
    d.Kill();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    ASSERT_EQ(seen.size(), 4u);
    // One row for each look. With both fields blank nothing applies; number R enables OK and makes
    // the party required; T1 then brings up the name; clearing the number turns off OK and the
    // requirement, while the name stays because the party is still filled.
    const Seen expected[] = {
        {false, false, false}, {true, false, true}, {true, true, true}, {false, true, false}};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].okEnabled, expected[i].okEnabled);
        EXPECT_EQ(seen[i].nameShown, expected[i].nameShown);
        EXPECT_EQ(seen[i].partyRequired, expected[i].partyRequired);
    }
}

TEST_P(Declarations, AGroupBoxFramesItsRowsAndAPromptStandsApart) {
    Declared d([](Declared& d) {
        // Rows declared between this call and endGroupBox() take the group's name. The entry
        // inside has an empty label because the prompt above it is a control of its own.
        d.groupBox(Q("?Group:1"), Q("Valores"));
        d.prompt(Q("?Prompt:Valor"), Q("Valor total :"));
        d.entry(Q("?FCT:VR_TOTAL"), Q(""), Q("@n-15.2")).tip(Q("Valor con impuestos"));
        d.button(Q("?Recalcular"), Q("Recalcular")).iconNamed(Q("view-refresh"));
        d.endGroupBox();
        d.entry(Q("?FCT:VR_FACTURA"), Q("Valor :"), Q("@n-15.2"));
    });
    Window& w = d.window();
    for (const char* inside : {"?Prompt:Valor", "?FCT:VR_TOTAL", "?Recalcular"})
        EXPECT_EQ(w.control(Q(inside)).group, Q("?Group:1")) << inside;
    EXPECT_TRUE(w.control(Q("?FCT:VR_FACTURA")).group.isEmpty());
    EXPECT_EQ(w.control(Q("?Group:1")).kind, ControlKind::Group);
    EXPECT_EQ(w.control(Q("?Prompt:Valor")).kind, ControlKind::Prompt);
    EXPECT_EQ(w.control(Q("?FCT:VR_TOTAL")).toolTip, Q("Valor con impuestos"));
    EXPECT_EQ(w.control(Q("?Recalcular")).icon, Q("view-refresh"));
    // A hidden group hides what it frames, and nothing can be typed into it.
    w.hide(Q("?Group:1"));
    EXPECT_FALSE(w.isShown(w.control(Q("?FCT:VR_TOTAL"))));
    EXPECT_TRUE(w.isShown(w.control(Q("?FCT:VR_FACTURA"))));
    data::ctx().GlobalRequest = Request::Insert;
    ASSERT_EQ(d.Init(), Level::Benign);
    // Hidden again after Init, so the typing below meets a hidden group regardless of what opening
    // does to the controls.
    d.window().hide(Q("?Group:1"));
    user.driver.opens(Form).type(Q("?FCT:VR_TOTAL"), Q("5"));
    // The failure is the expected result here, so an empty handler is installed before Ask and the
    // text is read from failures() afterwards, in place of the clean() check used elsewhere.
    user.driver.onFailure({});
    d.Ask();
    d.Kill();
    EXPECT_TRUE(user.driver.failures().join(Q("\n")).contains(Q("hidden")))
        << user.driver.report().toStdString();
}

TEST_P(Declarations, TheHelpButtonSaysThatNoHelpIsInstalled) {
    Declared d;
    data::ctx().GlobalRequest = Request::Insert;
    ASSERT_EQ(d.Init(), Level::Benign);
    user.driver.reset();
    // The message names the window, so the script matches the full text, form name included. The
    // window stays open after the answer, and the press of ?Cancel is what sets the response
    // checked at the end.
    user.driver.opens(Form)
        .press(Q("?Help"))
        .answer(Q("No hay ayuda instalada para ") + Form, Button::OK)
        .press(Q("?Cancel"));
    d.Ask();
    d.Kill();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(d.response(), Response::Cancelled);
}

} // namespace

// Tests written with TEST_P run only once their fixture is instantiated with parameters, which
// happens here. A further TEST_P on this fixture is picked up without a change to this line.
ZORT_ON_EVERY_DATABASE(Declarations);
