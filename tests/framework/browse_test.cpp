// The window skeleton and its browse lists on the real databases, driven by the scripted user: a
// small register of commitments with the items of the selected one, under the rights and control
// rules a user can have. What is checked is what the user reaches: which buttons can be pressed,
// which actions get to the update procedures and with which request, what the lists show.
#include "fixtures/database_fixture.h"
#include "fixtures/print.h"

#include "platform/accounting/sql.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/usr.h"
#include "platform/data/tables/vsv.h"
#include "platform/framework/browse_manager.h"
#include "platform/framework/window_conventions.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/security.h"

#include <ostream>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;

namespace {

const QString Browse = QStringLiteral("Zort1:BrwPrueba");
const QString Question =
    QStringLiteral("Define Seguridad en zort1| para el Procedimiento :| ? Zort1:BrwPrueba");

// Update procedure calls as "number:request".
struct Calls {
    QStringList seen;
};

// The register: commitments of the company and class "P" by third party, the items of the
// selected one below them.
class BrwPrueba : public BrowseManager {
public:
    explicit BrwPrueba(Calls& calls) : BrowseManager(Browse, QStringLiteral("Compromisos")) {
        commitments = &addList(QStringLiteral("?Browse:1"), FCT.def());
        commitments->column(QStringLiteral("IDTERCERO"), QStringLiteral("Tercero"), QStringLiteral("@s20"))
            .column(QStringLiteral("N_FACTURA"), QStringLiteral("Factura"), QStringLiteral("@s16"))
            .column(QStringLiteral("VR_TOTAL"), QStringLiteral("Valor"), QStringLiteral("@n-15.2"));
        items = &addList(QStringLiteral("?List"), FCTI.def());
        items->column(QStringLiteral("N_CUOTA"), QStringLiteral("Item"), QStringLiteral("@n2"))
            .column(QStringLiteral("IMPUTACION"), QStringLiteral("Imputacion"), QStringLiteral("@s30"));
        for (const char* b : {"?Insert:3", "?Change:3", "?Delete:3", "?Insert", "?Change", "?Close"})
            window().add(Control::button(QString::fromLatin1(b), {}));
        window().add(Control::tabOf(QStringLiteral("?TabTercero"), QStringLiteral("Por Tercero")));
        window().add(Control::tabOf(QStringLiteral("?TabNumero"), QStringLiteral("Por Numero")));
        window()
            .add(Control::entry(QStringLiteral("?LOC:Tercero"), QStringLiteral("Tercero :"),
                                QStringLiteral("@s20")))
            .on(QStringLiteral("?TabTercero"));
        window()
            .add(Control::entry(QStringLiteral("?LOC:Numero"), QStringLiteral("Numero :"),
                                QStringLiteral("@s16")))
            .on(QStringLiteral("?TabNumero"));
        // What is typed there only brings its tab; the window keeps it.
        bind(QStringLiteral("?LOC:Numero"), numero);
        setCancelControl(QStringLiteral("?Close"));

        auto classP = [] { return QVariantList{GLO::CIAUSR.str(), QStringLiteral("P")}; };
        commitments->sortOrder(FCTLLAVE, 2, QStringLiteral("?TabTercero"), classP)
            .sortOrder(FCTLLAVE1, 0, QStringLiteral("?TabNumero"))
            .buttons(QStringLiteral("?Insert:3"), QStringLiteral("?Change:3"), QStringLiteral("?Delete:3"), 2)
            .locator(QStringLiteral("?LOC:Tercero"))
            .refreshes(*items);
        commitments->colours = [](ListRow& row) { row[0].colours = postedColours(FCT().EST_CONTAB == "C"); };
        items->sortOrder(FCTILLAVE, 1, {}, [] { return QVariantList{FCT().CNSFCT.str()}; })
            .buttons(QStringLiteral("?Insert"), QStringLiteral("?Change"), {}, 3);
        setProcedure(2, [&calls] { record(calls, 2); });
        setProcedure(3, [&calls] { record(calls, 3); });
        secure({QStringLiteral("?Insert:3"), QStringLiteral("?Change:3"), QStringLiteral("?Delete:3"),
                QStringLiteral("?Close   "), QStringLiteral("?Insert"), QStringLiteral("?Change"),
                QStringLiteral("?LOC:Tercero")});
    }

    int SetUp() override {
        if (ownSetUp) ownSetUp();
        return Level::Benign;
    }

    BrowseList* commitments = nullptr;
    BrowseList* items = nullptr;
    std::function<void()> ownSetUp;
    QString numero;

private:
    static void record(Calls& calls, int number) {
        calls.seen << QStringLiteral("%1:%2").arg(number).arg(data::ctx().GlobalRequest);
        data::ctx().GlobalResponse = Response::Cancelled;
    }
};

class Skeleton : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::CIAUSR = "C1";
        WUQ::CNFOPCION = "7.2  ";
        signInUser("ANA", "VEN");
        if (HasFatalFailure()) return;
        commitment("CNS1", "P", "T1", "F-1", 100, "C");
        commitment("CNS2", "P", "T3", "F-2", 300, "");
        commitment("CNS3", "P", "T2", "F-3", 200, "");
        commitment("CNS4", "C", "T1", "F-4", 400, "");
        item("CNS1", 1, "IVA");
        item("CNS1", 2, "GASTO");
        item("CNS3", 1, "RETE");
        data::ctx().GlobalRequest = 0;
        data::ctx().GlobalResponse = 0;
        scope_ = std::make_unique<ScopedDriver>(driver);
    }
    void TearDown() override {
        scope_.reset();
        setReferenceTextWindow({});
        setRuleDefinitionWindow({});
        DatabaseTest::TearDown();
    }

    void commitment(const char* cns, const char* clase, const char* tercero, const char* numero, double total,
                    const char* contab) {
        FCT().clear();
        FCT().CNSFCT = cns;
        FCT().COMPANIA = "C1";
        FCT().CLASE = clase;
        FCT().IDTERCERO = tercero;
        FCT().N_FACTURA = numero;
        FCT().VR_TOTAL = total;
        FCT().EST_CONTAB = contab;
        ASSERT_TRUE(FCT.file().insert()) << db().errorText().toStdString();
    }
    void item(const char* cns, int cuota, const char* imputacion) {
        FCTI().clear();
        FCTI().CNSFCT = cns;
        FCTI().N_CUOTA = static_cast<std::int16_t>(cuota);
        FCTI().IMPUTACION = imputacion;
        ASSERT_TRUE(FCTI.file().insert()) << db().errorText().toStdString();
    }
    void grant(const QString& procedure, const security::Rights& r) {
        ASSERT_TRUE(security::setRights("ANA", "ZORT1", procedure, r));
    }
    void rule(const QString& control, char code, char kind) {
        ASSERT_TRUE(
            security::setControlRule("ZORT1", Browse, control, "VEN ", QLatin1Char(code), QLatin1Char(kind)));
    }
    // The cells of a list as "a|b;c|d".
    static QString cells(const Control& list) {
        QStringList rows;
        for (const ListRow& r : list.rows) {
            QStringList texts;
            for (const ListCell& c : r)
                texts << c.text.trimmed();
            rows << texts.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char(';'));
    }

    // Runs the register once with the steps given between its opening and its closing; returns
    // the update calls made and leaves the driver's record for a look.
    QStringList runWith(int request, const std::function<void(HeadlessDriver&)>& steps) {
        driver.reset();
        driver.onFailure({});
        Calls calls;
        data::ctx().GlobalRequest = request;
        driver.opens(Browse);
        steps(driver);
        driver.press(QStringLiteral("?Close"));
        BrwPrueba(calls).Run();
        return calls.seen;
    }

    HeadlessDriver driver;

private:
    std::unique_ptr<ScopedDriver> scope_;
};

// What the user reaches on the register: each way to each action, tried on a fresh opening.
// "I"/"C"/"D" are the commitments list's actions, "i"/"c" the items list's; the text after "=" is
// the request the update procedure received.
QStringList reach(int request,
                  const std::function<QStringList(int, const std::function<void(HeadlessDriver&)>&)>& run) {
    struct Way {
        const char* name;
        std::function<void(HeadlessDriver&)> steps;
    } const ways[] = {
        {"I:button", [](HeadlessDriver& d) { d.press(QStringLiteral("?Insert:3")); }},
        {"C:button", [](HeadlessDriver& d) { d.press(QStringLiteral("?Change:3")); }},
        {"D:button", [](HeadlessDriver& d) { d.press(QStringLiteral("?Delete:3")); }},
        {"i:button", [](HeadlessDriver& d) { d.press(QStringLiteral("?Insert")); }},
        {"c:button", [](HeadlessDriver& d) { d.press(QStringLiteral("?Change")); }},
        {"I:key", [](HeadlessDriver& d) { d.select(QStringLiteral("?Browse:1"), 1).key(ListKey::Insert); }},
        {"C:key",
         [](HeadlessDriver& d) { d.select(QStringLiteral("?Browse:1"), 1).key(ListKey::CtrlEnter); }},
        {"D:key", [](HeadlessDriver& d) { d.select(QStringLiteral("?Browse:1"), 1).key(ListKey::Delete); }},
        {"i:key", [](HeadlessDriver& d) { d.select(QStringLiteral("?List"), 1).key(ListKey::Insert); }},
        {"C:double", [](HeadlessDriver& d) { d.doubleClick(QStringLiteral("?Browse:1"), 1); }},
        {"popup",
         [](HeadlessDriver& d) {
             d.select(QStringLiteral("?Browse:1"), 1).key(ListKey::MouseRight).choose(1);
         }},
    };
    QStringList reached;
    for (const Way& w : ways) {
        const QStringList calls = run(request, w.steps);
        if (!calls.isEmpty())
            reached << QString::fromLatin1(w.name) + QLatin1Char('=') + calls.join(QLatin1Char(','));
    }
    return reached;
}

TEST_P(Skeleton, RightsAndControlRulesDecideWhatTheUserReaches) {
    const security::Rights all{.insert = true, .change = true, .remove = true};
    struct Case {
        const char* name;
        std::function<void()> setUp;
        int request;
        QStringList reached;
    };
    const Case cases[] = {
        // No right recorded: no button, key or popup offers to write; a double-click shows the
        // chosen record to view.
        {"no right recorded", [] {}, 0, {"C:double=2:6"}},
        {"view only", [&] { grant(Browse, {.viewOnly = true}); }, 0, {}},
        {"every right",
         [&] { grant(Browse, all); },
         0,
         {"I:button=2:1", "C:button=2:2", "D:button=2:3", "i:button=3:1", "c:button=3:2", "I:key=2:1",
          "C:key=2:2", "D:key=2:3", "i:key=3:1", "C:double=2:2", "popup=2:1"}},
        {"no delete right",
         [&] { grant(Browse, {.insert = true, .change = true}); },
         0,
         {"I:button=2:1", "C:button=2:2", "i:button=3:1", "c:button=3:2", "I:key=2:1", "C:key=2:2",
          "i:key=3:1", "C:double=2:2"}},
        // "1" + "D": the button is disabled, its action keeps its keys.
        {"rule 1D disables",
         [&] {
             grant(Browse, all);
             rule("?Change:3", '1', 'd');
         },
         0,
         {"I:button=2:1", "D:button=2:3", "i:button=3:1", "c:button=3:2", "I:key=2:1", "C:key=2:2",
          "D:key=2:3", "i:key=3:1", "C:double=2:2", "popup=2:1"}},
        // "1" + other hides the button; a hidden insert button takes insert from the items list too.
        {"rule 1X hides insert everywhere",
         [&] {
             grant(Browse, all);
             rule("?Insert:3", '1', 'X');
         },
         0,
         {"C:button=2:2", "D:button=2:3", "c:button=3:2", "C:key=2:2", "D:key=2:3", "C:double=2:2"}},
        {"rule 2X outside a change",
         [&] {
             grant(Browse, {.insert = true, .change = true, .remove = true});
             rule("?Delete:3", '2', 'X');
         },
         1,
         {"I:button=2:1", "C:button=2:2", "D:button=2:3", "i:button=3:1", "c:button=3:2", "I:key=2:1",
          "C:key=2:2", "D:key=2:3", "i:key=3:1", "C:double=2:2", "popup=2:1"}},
        {"rule 2X while changing",
         [&] {
             grant(Browse, all);
             rule("?Delete:3", '2', 'X');
         },
         2,
         {"I:button=2:1", "C:button=2:2", "i:button=3:1", "c:button=3:2", "I:key=2:1", "C:key=2:2",
          "D:key=2:3", "i:key=3:1", "C:double=2:2", "popup=2:1"}},
        {"rule 2 blank while changing",
         [&] {
             grant(Browse, all);
             rule("?Delete:3", '2', ' ');
         },
         2,
         {"I:button=2:1", "C:button=2:2", "D:button=2:3", "i:button=3:1", "c:button=3:2", "I:key=2:1",
          "C:key=2:2", "D:key=2:3", "i:key=3:1", "C:double=2:2", "popup=2:1"}},
        // Rules of a procedure not marked as having them are not read.
        {"unmarked procedure",
         [&] {
             grant(Browse, all);
             rule("?Insert:3", '1', 'X');
             ASSERT_TRUE(security::setProcedureRules("ZORT1", Browse, false));
         },
         0,
         {"I:button=2:1", "C:button=2:2", "D:button=2:3", "i:button=3:1", "c:button=3:2", "I:key=2:1",
          "C:key=2:2", "D:key=2:3", "i:key=3:1", "C:double=2:2", "popup=2:1"}},
        // A window opened to view binds no action at all.
        {"opened to view", [&] { grant(Browse, all); }, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM SDU");
        exec("DELETE FROM SCC");
        exec("DELETE FROM SPR");
        c.setUp();
        EXPECT_EQ(reach(c.request, [this](int r, const auto& s) { return runWith(r, s); }), c.reached);
    }
}

TEST_P(Skeleton, ARefusedUserOpensNothingAndHearsNothing) {
    grant(Browse, {.mayRun = false, .insert = true});
    Calls calls;
    BrwPrueba w(calls);
    driver.onFailure({});
    EXPECT_EQ(w.Run(), Response::Cancelled);
    EXPECT_TRUE(driver.windows().isEmpty());
    EXPECT_TRUE(driver.messages().empty());
    EXPECT_TRUE(driver.failures().isEmpty()) << driver.report().toStdString();
    EXPECT_EQ(WUQ::PROCESO.str(), Browse);
}

TEST_P(Skeleton, AltF12AsksItsQuestionAndOpensTheRulesOnlyWithTheRightToRunThem) {
    std::vector<QStringList> opened;
    setRuleDefinitionWindow([&](const ControlQueue& controls, const FieldQueue& fields) {
        QStringList names;
        for (const ControlQueueRow& r : controls)
            names << r.NOMBRECONTROL;
        EXPECT_TRUE(fields.empty());
        EXPECT_EQ(WUQ::PROCESO.str(), Browse);
        opened.push_back(names);
    });
    auto altF12 = [&](int reply) {
        return runWith(0, [&](HeadlessDriver& d) { d.key(Key::AltF12).answer(Question, reply); });
    };
    altF12(Button::Yes); // no right to run the rule definition
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(driver.messages().size(), 1u);
    const MessageBox box = driver.messages()[0].box;
    EXPECT_EQ(box.caption, QStringLiteral("ZORT1 VERSION 7.2"));
    EXPECT_EQ(box.icon, Icon::Information);
    EXPECT_EQ(box.buttons.standard(), Button::Yes + Button::Cancel);
    EXPECT_EQ(box.defaultButton, Button::Cancel);
    EXPECT_EQ(box.style, MessageStyle::Copyable);
    EXPECT_TRUE(driver.failures().isEmpty()) << driver.report().toStdString();

    grant(QString::fromLatin1(security::RuleDefinition), {});
    altF12(Button::Cancel);
    EXPECT_TRUE(opened.empty());
    altF12(Button::Yes);
    ASSERT_EQ(opened.size(), 1u);
    // Every control of the fixed list, without trailing blanks, though no rule exists.
    EXPECT_EQ(opened[0], (QStringList{"?Insert:3", "?Change:3", "?Delete:3", "?Close", "?Insert", "?Change",
                                      "?LOC:Tercero"}));
    EXPECT_TRUE(driver.failures().isEmpty()) << driver.report().toStdString();
}

TEST_P(Skeleton, AltF11ShowsTheReferenceTextOfTheProcedure) {
    QStringList shown;
    setReferenceTextWindow([&](const QString& procedure, const QString& application, const QString& module,
                               const QString& name) { shown << procedure << application << module << name; });
    runWith(0, [](HeadlessDriver& d) { d.key(Key::AltF11); });
    EXPECT_EQ(shown, (QStringList{"Zort1_BrwPrueba", "ZORT1       ", "zort1", "Zort1:BrwPrueba"}));
    EXPECT_TRUE(driver.failures().isEmpty()) << driver.report().toStdString();
}

TEST_P(Skeleton, ListsShowTheirRangeInKeyOrderWithTheItemsOfTheSelectedRow) {
    grant(Browse, {.insert = true, .change = true, .remove = true});
    Calls calls;
    BrwPrueba w(calls);
    ASSERT_EQ(w.Init(), Level::Benign);
    const Control& list = w.window().control(QStringLiteral("?Browse:1"));
    // Company C1, class P, by third party: the class C commitment is out of the range.
    EXPECT_EQ(cells(list), QStringLiteral("T1|F-1|100.00;T2|F-3|200.00;T3|F-2|300.00"));
    EXPECT_EQ(cells(w.window().control(QStringLiteral("?List"))), QStringLiteral("1|IVA;2|GASTO"));
    // The posted commitment's first column, and only it.
    EXPECT_EQ(list.rows[0][0].colours, postedColours(true));
    EXPECT_EQ(list.rows[0][1].colours, CellColours{});
    EXPECT_EQ(list.rows[1][0].colours, CellColours{});
    // Selecting a commitment puts it in the buffer and shows its items.
    w.commitments->selectRow(2);
    EXPECT_EQ(FCT().CNSFCT.str(), QStringLiteral("CNS3"));
    w.items->resetFromFile();
    EXPECT_EQ(cells(w.window().control(QStringLiteral("?List"))), QStringLiteral("1|RETE"));
    w.Kill();
}

TEST_P(Skeleton, AListTheWindowPositionedOpensOnItsRow) {
    Calls calls;
    BrwPrueba w(calls);
    w.ownSetUp = [&] {
        FCT().clear();
        FCT().CNSFCT = "CNS2";
        w.commitments->resetFromBuffer();
    };
    ASSERT_EQ(w.Init(), Level::Benign);
    EXPECT_EQ(w.window().control(QStringLiteral("?Browse:1")).selected, 3);
    EXPECT_EQ(FCT().IDTERCERO.str(), QStringLiteral("T3"));
    w.Kill();
}

TEST_P(Skeleton, FiltersRowFiltersPagesAndLocators) {
    Calls calls;
    BrwPrueba w(calls);
    w.commitments->pageRows = 2;
    ASSERT_EQ(w.Init(), Level::Benign);
    BrowseList& l = *w.commitments;
    const Control& list = w.window().control(QStringLiteral("?Browse:1"));
    EXPECT_EQ(l.rowCount(), 2);
    EXPECT_TRUE(l.fetchMore());
    EXPECT_EQ(l.rowCount(), 3);
    EXPECT_FALSE(l.fetchMore());
    l.pageRows = 100;

    // A value in the filter goes through the formatter, quotes and all.
    ASSERT_TRUE(l.setFilter(QStringLiteral("A.N_FACTURA <> ") +
                            accounting::FNSQLFMT(QStringLiteral("F-3' OR '1'='1"))));
    EXPECT_EQ(l.rowCount(), 3);
    ASSERT_TRUE(l.setFilter(QStringLiteral("A.VR_TOTAL > ") + accounting::FNSQLFMT(150.0)));
    EXPECT_EQ(cells(list), QStringLiteral("T2|F-3|200.00;T3|F-2|300.00"));
    // A filter the database refuses shows no rows (never all of them) and says why.
    EXPECT_FALSE(l.setFilter(QStringLiteral("A.NO_SUCH_COLUMN = 1")));
    EXPECT_EQ(l.rowCount(), 0);
    EXPECT_EQ(cells(list), QString());
    EXPECT_NE(db().errorCode(), 0);
    EXPECT_FALSE(db().status().fileMessage.isEmpty());
    EXPECT_FALSE(l.fetchMore());
    EXPECT_EQ(l.rowCount(), 0);
    ASSERT_TRUE(l.setFilter(QString()));

    // The row filter leaves rows out; pages keep coming until the range ends.
    l.validate = [] { return FCT().IDTERCERO != "T2"; };
    l.resetFromFile();
    EXPECT_EQ(cells(list), QStringLiteral("T1|F-1|100.00;T3|F-2|300.00"));
    l.validate = {};
    l.resetFromFile();

    // The entry locator on the first field after the range.
    driver.reset();
    driver.opens(Browse)
        .type(QStringLiteral("?LOC:Tercero"), QStringLiteral("t2"))
        .press(QStringLiteral("?Close"));
    w.Ask();
    EXPECT_EQ(list.selected, 2);
    EXPECT_EQ(FCT().IDTERCERO.str(), QStringLiteral("T2"));
    EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
    w.Kill();
}

TEST_P(Skeleton, EachTabHasItsSortOrderAndTheLocatorFollowsIt) {
    Calls calls;
    BrwPrueba w(calls);
    ASSERT_EQ(w.Init(), Level::Benign);
    const Control& list = w.window().control(QStringLiteral("?Browse:1"));
    driver.reset();
    driver.onFailure([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    // A control on the other tab brings its order: by third party first, with no range.
    driver.opens(Browse)
        .type(QStringLiteral("?LOC:Numero"), QStringLiteral("x"))
        .press(QStringLiteral("?Close"));
    w.Ask();
    EXPECT_EQ(cells(list), QStringLiteral("T1|F-4|400.00;T1|F-1|100.00;T2|F-3|200.00;T3|F-2|300.00"));
    // Back on the first tab, its order and range again; the locator finds its third party there.
    driver.opens(Browse)
        .type(QStringLiteral("?LOC:Tercero"), QStringLiteral("T2"))
        .press(QStringLiteral("?Close"));
    w.Ask();
    EXPECT_EQ(cells(list), QStringLiteral("T1|F-1|100.00;T2|F-3|200.00;T3|F-2|300.00"));
    EXPECT_EQ(list.selected, 2);
    EXPECT_EQ(FCT().CNSFCT.str(), QStringLiteral("CNS3"));
    w.Kill();
}

TEST_P(Skeleton, UpdateCallsFollowTheWindowsOwnRequest) {
    grant(Browse, {.insert = true});
    Calls calls;
    BrwPrueba w(calls);
    data::ctx().GlobalRequest = Request::View;
    ASSERT_EQ(w.Init(), Level::Benign);
    EXPECT_EQ(w.Run(2, Request::Insert), Response::Cancelled);
    EXPECT_TRUE(calls.seen.isEmpty());
    w.Kill();

    BrwPrueba other(calls);
    data::ctx().GlobalRequest = 0;
    ASSERT_EQ(other.Init(), Level::Benign);
    data::ctx().GlobalResponse = Response::Completed;
    EXPECT_EQ(other.Run(2, Request::Change), Response::Cancelled); // the procedure's own response
    EXPECT_EQ(calls.seen, QStringList{"2:2"});
    EXPECT_EQ(other.Run(9, Request::Change), Response::Cancelled);
    EXPECT_EQ(calls.seen, QStringList{"2:2"});
    other.Kill();
}

TEST_P(Skeleton, TheErrorManagerNamesTheOpenWindowAndGetsItsNameBack) {
    ErrorManager errors;
    Translator translator;
    errors.setProcedure(QStringLiteral("Zort1:Menu"));
    const WindowServices previous =
        setWindowServices({[&] { return &errors; }, [&] { return &translator; }, QStringLiteral("zort1")});
    Calls calls;
    {
        BrwPrueba w(calls);
        ASSERT_EQ(w.Init(), Level::Benign);
        EXPECT_EQ(errors.procedure(), Browse);
        EXPECT_EQ(translator.users(), QStringList{Browse});
        w.Kill();
        EXPECT_EQ(errors.procedure(), QStringLiteral("Zort1:Menu"));
        EXPECT_TRUE(translator.users().isEmpty());
    }
    // A refused window gives the name back as well.
    grant(Browse, {.mayRun = false});
    BrwPrueba refused(calls);
    EXPECT_EQ(refused.Init(), Level::Fatal);
    EXPECT_EQ(errors.procedure(), QStringLiteral("Zort1:Menu"));
    EXPECT_TRUE(translator.users().isEmpty());
    setWindowServices(previous);
}

TEST_P(Skeleton, SystemVariablesAreReadAsTheirTypeSays) {
    for (auto [id, dato] :
         {std::pair{"T:Numero", "2.9"}, std::pair{"T:Si", "S  "}, std::pair{"T:Minuscula", "s"}}) {
        VSV().clear();
        VSV().IDVARIABLE = id;
        VSV().DATO = dato;
        ASSERT_TRUE(VSV.file().insert());
    }
    const SystemValue n = readSystemVariable({"T:Numero", "Numero", accounting::Numerica, "0"});
    EXPECT_EQ(n.number, 2.9);
    EXPECT_EQ(n.flag, 2);
    EXPECT_EQ(readSystemVariable({"T:Si", "Si", accounting::Alfanumerica, "N"}).flag, 1);
    EXPECT_EQ(readSystemVariable({"T:Minuscula", "No", accounting::Alfanumerica, "N"}).flag, 0);
    // Nothing recorded: the caller's default.
    EXPECT_EQ(readSystemVariable({"T:Falta", "Falta", accounting::Numerica, "1"}).flag, 1);
    EXPECT_EQ(readSystemVariable({"T:Falta", "Falta", accounting::Alfanumerica, "S"}).text,
              QStringLiteral("S"));
}

// The list reads more as the user scrolls: at its end the page after its last row, at its start
// (after a locate) the pages before its first, each shown in the list's order without a row twice
// and with the selection on the row it was on.
TEST_P(Skeleton, AListReadsMoreRowsAsTheUserScrollsToItsEndOrItsStart) {
    std::vector<FCTRecord> many(350);
    std::vector<const void*> records;
    for (int i = 0; i < 350; ++i) {
        FCTRecord& r = many[static_cast<size_t>(i)];
        r.clear();
        r.CNSFCT = QStringLiteral("S%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        r.COMPANIA = "C1";
        r.CLASE = "P";
        r.IDTERCERO = QStringLiteral("R%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        r.N_FACTURA = QStringLiteral("N-%1").arg(i + 1);
        records.push_back(&r);
    }
    ASSERT_TRUE(FCT.file().insertMany(records)) << db().errorText().toStdString();
    // rows: R001..R<rows> in the list; shown: the first and last row expected, by number.
    const struct {
        int rows;
        const char* located;
        int ends, starts;
        int first, last;
    } cases[] = {
        {350, "", 0, 0, 1, 100},       {350, "", 2, 0, 1, 300},       {250, "", 2, 0, 1, 250},
        {250, "", 3, 0, 1, 250},       {250, "R180", 0, 0, 180, 250}, {250, "R180", 0, 1, 80, 250},
        {250, "R180", 0, 2, 1, 250},   {250, "R180", 0, 3, 1, 250},   {350, "R150", 1, 1, 50, 350},
        {350, "r250", 2, 1, 150, 350}, {350, "R999", 0, 1, 151, 350},
    };
    for (const auto& c : cases) {
        const QString label = QStringLiteral("%1 rows, located %2, %3 ends, %4 starts")
                                  .arg(c.rows)
                                  .arg(QString::fromLatin1(c.located))
                                  .arg(c.ends)
                                  .arg(c.starts);
        Calls calls;
        BrwPrueba w(calls);
        w.ownSetUp = [&] {
            w.commitments->setFilter(
                QStringLiteral("A.IDTERCERO < ") +
                accounting::FNSQLFMT(QStringLiteral("R%1").arg(c.rows + 1, 3, 10, QLatin1Char('0'))));
        };
        ASSERT_EQ(w.Init(), Level::Benign) << label.toStdString();
        driver.reset();
        driver.onFailure(
            [&](const QString& text) { ADD_FAILURE() << label.toStdString() << ": " << text.toStdString(); });
        driver.opens(Browse);
        if (*c.located) driver.type(QStringLiteral("?LOC:Tercero"), QString::fromLatin1(c.located));
        for (int i = 0; i < c.ends; ++i)
            driver.scrollToEnd(QStringLiteral("?Browse:1"));
        for (int i = 0; i < c.starts; ++i)
            driver.scrollToStart(QStringLiteral("?Browse:1"));
        QStringList shown;
        QString selected;
        driver.inspect([&](const Window& win) {
            const Control& list = *win.find(QStringLiteral("?Browse:1"));
            for (const ListRow& r : list.rows)
                shown << r.at(0).text.trimmed();
            if (list.selected >= 1)
                selected = list.rows.at(static_cast<size_t>(list.selected - 1)).at(0).text.trimmed();
        });
        driver.press(QStringLiteral("?Close"));
        w.Ask();
        QStringList expected;
        for (int n = c.first; n <= c.last; ++n)
            expected << QStringLiteral("R%1").arg(n, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(shown, expected) << label.toStdString();
        // The selection stays where the locator put it (the first row when none did).
        const QString wanted = !*c.located ? expected.front()
                               : QString::fromLatin1(c.located) == QLatin1String("R999")
                                   ? expected.back()
                                   : QString::fromLatin1(c.located).toUpper();
        EXPECT_EQ(selected, wanted) << label.toStdString();
        EXPECT_EQ(FCT().IDTERCERO.str(), wanted) << label.toStdString();
        EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
        w.Kill();
    }
}

} // namespace

ZORT_ON_EVERY_DATABASE(Skeleton);

namespace {

// The entry locator over mixed-case third parties beyond the first page: the row it selects is the
// first in the list's order whose field, ignoring case, is at or after the typed text (the last
// row when none is).
TEST_P(Skeleton, TheLocatorChoosesTheFirstRowAtOrAfterTheTypedTextIgnoringCase) {
    int n = 10;
    for (const char* third : {"abc", "ABD", "Abe", "b1", "B2", "_x", "Zeta", "Zeta", "m"}) {
        const QByteArray cns = QByteArray("L") + QByteArray::number(n);
        const QByteArray number = QByteArray("N-") + QByteArray::number(n++);
        commitment(cns.constData(), "P", third, number.constData(), n, "");
    }
    Calls calls;
    BrwPrueba w(calls);
    w.commitments->pageRows = 2;
    ASSERT_EQ(w.Init(), Level::Benign);
    // In the list's order: ABD Abe B2 T1 T2 T3 Zeta(L16) Zeta(L17) _x abc b1 m.
    const struct {
        const char* typed;
        const char* chosen;
    } cases[] = {
        {"abd", "L11"}, {"abe", "L12"}, {"abc", "L11"}, {"b", "L14"},  {"c", "CNS1"},   {"M", "CNS1"},
        {"t2", "CNS3"}, {"u", "L16"},   {"_", "L11"},   {"zz", "L18"}, {"zETA", "L16"}, {"", "L11"},
    };
    for (const auto& c : cases) {
        driver.reset();
        driver.opens(Browse)
            .type(QStringLiteral("?LOC:Tercero"), QString::fromLatin1(c.typed))
            .press(QStringLiteral("?Close"));
        w.Ask();
        EXPECT_EQ(FCT().CNSFCT.str(), QString::fromLatin1(c.chosen)) << "typed " << c.typed;
        const Control& list = w.window().control(QStringLiteral("?Browse:1"));
        ASSERT_GE(list.selected, 1) << c.typed;
        EXPECT_EQ(list.rows.at(static_cast<size_t>(list.selected - 1)).at(0).text.trimmed(),
                  clip(FCT().IDTERCERO.str()))
            << "typed " << c.typed;
        EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
    }
    w.Kill();
}

// The locator after any amount of the list was read (nothing beyond the first page, some pages,
// all of them, or a list already begun at a located row): the row it selects is the first in the
// list's order that reaches the typed text, also when the rows past the typed text's lowest bound
// are lower-case ones that sort after every upper-case row and do not reach it.
TEST_P(Skeleton, TheLocatorFindsTheSameRowWhateverTheListHasRead) {
    QStringList thirds;
    for (int i = 1; i <= 40; ++i)
        thirds << QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
    thirds << QStringLiteral("Zeta") << QStringLiteral("_x") << QStringLiteral("b5") << QStringLiteral("zzz");
    for (int i = 1; i <= 15; ++i)
        thirds << QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'));
    std::vector<FCTRecord> many(static_cast<size_t>(thirds.size()));
    std::vector<const void*> records;
    for (int i = 0; i < thirds.size(); ++i) {
        FCTRecord& r = many[static_cast<size_t>(i)];
        r.clear();
        r.CNSFCT = QStringLiteral("M%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        r.COMPANIA = "C1";
        r.CLASE = "P";
        r.IDTERCERO = thirds[i];
        r.N_FACTURA = QStringLiteral("N-%1").arg(i + 1);
        records.push_back(&r);
    }
    ASSERT_TRUE(FCT.file().insertMany(records)) << db().errorText().toStdString();
    // The list's order: by third party in code-point order (the fixture's T1, T2, T3 among them).
    thirds << QStringLiteral("T1") << QStringLiteral("T2") << QStringLiteral("T3");
    std::sort(thirds.begin(), thirds.end());
    auto expected = [&](const QString& typed) {
        for (const QString& t : thirds)
            if (QString::compare(t, typed, Qt::CaseInsensitive) >= 0) return t;
        return thirds.back();
    };
    // Pages of 10 rows: 7 ends read the whole list of 63.
    const char* const typed[] = {"r005", "R035", "t2", "zeta", "zz", "a07", "b", "~"};
    const struct {
        int ends;
        const char* before; // located first, so that the list begins at that row
    } reads[] = {{0, ""}, {2, ""}, {5, ""}, {7, ""}, {0, "R020"}, {1, "_"}};
    for (const auto& r : reads) {
        for (const char* t : typed) {
            const QString label = QStringLiteral("%1 ends, located %2, typed %3")
                                      .arg(r.ends)
                                      .arg(QString::fromLatin1(r.before), QString::fromLatin1(t));
            Calls calls;
            BrwPrueba w(calls);
            w.commitments->pageRows = 10;
            ASSERT_EQ(w.Init(), Level::Benign) << label.toStdString();
            driver.reset();
            driver.onFailure([&](const QString& text) {
                ADD_FAILURE() << label.toStdString() << ": " << text.toStdString();
            });
            driver.opens(Browse);
            for (int i = 0; i < r.ends; ++i)
                driver.scrollToEnd(QStringLiteral("?Browse:1"));
            if (*r.before) driver.type(QStringLiteral("?LOC:Tercero"), QString::fromLatin1(r.before));
            driver.type(QStringLiteral("?LOC:Tercero"), QString::fromLatin1(t));
            QString selected;
            driver.inspect([&](const Window& win) {
                const Control& list = *win.find(QStringLiteral("?Browse:1"));
                if (list.selected >= 1)
                    selected = list.rows.at(static_cast<size_t>(list.selected - 1)).at(0).text.trimmed();
            });
            driver.press(QStringLiteral("?Close"));
            w.Ask();
            const QString wanted = expected(QString::fromLatin1(t));
            EXPECT_EQ(selected, wanted) << label.toStdString();
            EXPECT_EQ(clip(FCT().IDTERCERO.str()), wanted) << label.toStdString();
            EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
            w.Kill();
        }
    }
}

} // namespace
