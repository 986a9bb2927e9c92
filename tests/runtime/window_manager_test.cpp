// The window manager driven by the scripted user: a small form of two entries with OK and Cancel,
// and a small browse whose Insert, Change and Delete open the form nested, as the module's
// registers do. What is checked is what the user's steps do to the window's variables and rows,
// and that every step the window could not take, every window and message nobody expected and
// every step left over is reported.
#include "fixtures/print.h"
#include "platform/core/picture.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/runtime/runtime.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Failure texts read as text in the test output.
using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;

namespace {

// The scripts and the expected failure texts below refer to windows by these names. The failure
// texts repeat them as literals, so a name changed here must be changed there too.
const QString FormName = QStringLiteral("Test:FrmTest");
const QString BrowseName = QStringLiteral("Test:BrwTest");
const QString Name = QStringLiteral("?LOC:Nombre");
const QString Amount = QStringLiteral("?LOC:Valor");
// The pictures fix the width of what is shown as well as its form: ten characters for the name and
// twelve for the amount, so 25.5 appears as "       25.50".
const QString NamePicture = QStringLiteral("@s10");
const QString AmountPicture = QStringLiteral("@n-12.2");

struct Row {
    QString nombre;
    double valor = 0;
};

// The form: a required name and an amount. Its rules, when given, change the structure in Init
// the way security rules do.
class FrmTest : public WindowManager {
public:
    // Keeps a reference to the row, so the row must outlive the form. The controls are bound to
    // the members of LOC rather than to the row, which is what lets a cancelled form leave the row
    // unchanged.
    FrmTest(Row& row, int request, std::function<void(Window&)> rules = {})
        : WindowManager(FormName, QStringLiteral("Registro de Prueba")), row_(row), rules_(std::move(rules)) {
        window().add(Control::entry(Name, QStringLiteral("Nombre :"), NamePicture)).mandatory();
        window().add(Control::entry(Amount, QStringLiteral("Valor :"), AmountPicture));
        window().add(Control::button(QStringLiteral("?OK"), QStringLiteral("&Aceptar")));
        window().add(Control::button(QStringLiteral("?Cancel"), QStringLiteral("&Cancelar")));
        // These two calls tie the buttons to the outcome of Run: ?OK starts the completion that
        // passes through TakeCompleted, and ?Cancel ends the window with Response::Cancelled.
        setOkControl(QStringLiteral("?OK"));
        setCancelControl(QStringLiteral("?Cancel"));
        bind(Name, LOC.Nombre);
        bind(Amount, LOC.Valor);
        setRequest(request);
    }

    // The base class goes first, and a level other than Benign is handed back before anything is
    // loaded. The rules run last, so they find the controls added and the values in place.
    int Init() override {
        if (int level = WindowManager::Init(); level != Level::Benign) return level;
        // An insert skips the copy and starts from the blank LOC, whatever the row holds.
        if (request() != Request::Insert) {
            LOC.Nombre = row_.nombre;
            LOC.Valor = row_.valor;
        }
        if (rules_) rules_(window());
        return Level::Benign;
    }

    // The base class decides whether the window may complete, and the row is written only once it
    // has said Benign. On a refusal the window stays open, and the control that has the focus is
    // noted for the tests to compare.
    int TakeCompleted() override {
        const int level = WindowManager::TakeCompleted();
        if (level == Level::Benign)
            row_ = {LOC.Nombre.clip(), LOC.Valor};
        else
            refusedAt << window().focus();
        return level;
    }

    // The form's working copy. Init fills it from the row, the bound controls change it while the
    // user types, and TakeCompleted copies it back.
    struct {
        // One larger than the ten characters that @s10 lets through.
        CString<11> Nombre;
        double Valor = 0;
    } LOC;
    QStringList refusedAt; // the focus after each completion refused

private:
    // Belongs to the caller. It is read in Init and assigned in TakeCompleted, nowhere else.
    Row& row_;
    // May be empty, which Init tests before calling it.
    std::function<void(Window&)> rules_;
};

// The browse: a list of the rows, negative amounts in the overdue colours, and the actions that
// open the form.
class BrwTest : public WindowManager {
public:
    // Works on the caller's vector itself, so inserts, changes and deletes are visible to the test
    // after Run. The list has no rows until Init calls fill.
    explicit BrwTest(std::vector<Row>& rows)
        : WindowManager(BrowseName, QStringLiteral("Pruebas")), rows_(rows) {
        window().add(Control::list(QStringLiteral("?List"), {{QStringLiteral("Nombre"), NamePicture, {}},
                                                             {QStringLiteral("Valor"), AmountPicture, {}}}));
        for (const char* b : {"?Insert:3", "?Change:3", "?Delete:3", "?Close"})
            window().add(Control::button(QString::fromLatin1(b), {}));
        // Closing the browse therefore counts as cancelling: Run returns Response::Cancelled even
        // after rows were changed.
        setCancelControl(QStringLiteral("?Close"));
    }

    int Init() override {
        if (int level = WindowManager::Init(); level != Level::Benign) return level;
        // A key step fails on a window that has not alerted the key, so F5 has to be announced
        // here before a script can press it.
        window().alert(Key::F5);
        window().alert(Key::DoubleClick);
        fill();
        return Level::Benign;
    }

    // Handles the three actions and leaves the rest to the base class, which is how ?Close ends
    // the window. Delete without a selected row also goes to the base class, so no question is
    // asked.
    int TakeAccepted(Control& c) override {
        if (c.name == QStringLiteral("?Insert:3")) {
            Row row;
            // Run holds this call until the nested form has closed. The new row is a local one and
            // joins the vector only after completion, so a cancelled insert leaves nothing behind.
            if (FrmTest(row, Request::Insert).Run() == Response::Completed) rows_.push_back(row);
        } else if (c.name == QStringLiteral("?Change:3")) {
            change();
        } else if (c.name == QStringLiteral("?Delete:3") && selected()) {
            // The last argument makes No the default button, so a question that goes unanswered by
            // the script does not delete the row.
            if (Message(QStringLiteral("Desea borrar el registro ?"), QStringLiteral("Confirma Borrado"),
                        Icon::Warning, Button::Yes + Button::No, Button::No) == Button::Yes)
                rows_.erase(rows_.begin() + (selected() - 1));
        } else {
            return WindowManager::TakeAccepted(c);
        }
        // Reached after the three actions even when the form was cancelled or the answer was No.
        // Rebuilding the list from unchanged rows does no harm and keeps the selection.
        fill();
        return Level::Benign;
    }

    // A double-click does the same as ?Change:3, and needs its own call to fill because it does
    // not pass through TakeAccepted.
    int TakeDoubleClick(Control&) override {
        change();
        fill();
        return Level::Benign;
    }

    // Counts the alerted F5 and then lets the base class see the event as well, so the count does
    // not replace the usual handling.
    int TakeWindowEvent() override {
        if (event().kind == EventKind::AlertKey && event().key == Key::F5) ++reloads;
        return WindowManager::TakeWindowEvent();
    }

    int reloads = 0;

private:
    // The position of the selected row counted from 1, with 0 for none. Subtract 1 before using it
    // as an index into rows_.
    int selected() { return window().control(QStringLiteral("?List")).selected; }

    // The result of Run is not needed, since the form writes the row only when it completes. The
    // reference stays valid during the nested run because nothing adds to or removes from rows_
    // until the form has closed.
    void change() {
        if (!selected()) return;
        Row& row = rows_[selected() - 1];
        FrmTest(row, Request::Change).Run();
    }

    // Rebuilds the whole list from rows_. The cells hold text already formatted, so a change in
    // rows_ is not visible until this has run again.
    void fill() {
        Control& list = window().control(QStringLiteral("?List"));
        list.rows.clear();
        for (const Row& r : rows_) {
            // addRow gives the new row's position counted from 1, hence the "at - 1" when the
            // cells are coloured.
            const int at = list.addRow({format(r.nombre, NamePicture), format(r.valor, AmountPicture)});
            if (r.valor < 0)
                for (ListCell& cell : list.rows[at - 1])
                    cell.colours = {Colour::Red, Colour::Yellow, Colour::Yellow, Colour::Red};
        }
        // Keeps the selection within the rows that are left. Deleting row 2 of 2 gives min(2, 1) =
        // 1, and deleting the last remaining row gives 0, which means no selection.
        list.selected = std::min(list.selected, static_cast<int>(rows_.size()));
    }

    std::vector<Row>& rows_;
};

// Gives each test its own scripted user. The steps are queued first, then Run consumes them, and
// the test finally looks at the failures and at what became of its data.
class ScriptedWindows : public ::testing::Test {
protected:
    ScriptedWindows() : scope_(user) {}

    // Every step taken, nothing unexpected shown.
    ::testing::AssertionResult followed() const {
        // Being clean takes more than having no failures: steps that were left over also count
        // against it.
        if (user.clean()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << user.report().toStdString();
    }
    // Looks for the part inside each failure text, for cases where the whole text, or the number
    // of failures, is not what matters.
    bool failedWith(const QString& part) const {
        for (const QString& f : user.failures())
            if (f.contains(part)) return true;
        return false;
    }

    // Must stay declared before scope_: the scope is built on the driver, and members are
    // destroyed in reverse order, so the scope ends while the driver still exists.
    HeadlessDriver user;
    ScopedDriver scope_;
};

// Typed text goes through the picture into the variable, and the control is then shown again from
// it. 0.125 shows that rounding reaches the stored value and not just the display: both the row
// and the screen end with 0.13.
TEST_F(ScriptedWindows, TypedValuesReachTheFieldsThroughThePicture) {
    struct Case {
        const char* name;
        const char* amount;
        QString storedName;
        double storedAmount;
        QString shownAmount; // what the form showed once the value was taken
    };
    const Case cases[] = {
        {"Ana", "1,234.5", QStringLiteral("Ana"), 1234.5, QStringLiteral("    1,234.50")},
        {"Ana", " -7 ", QStringLiteral("Ana"), -7, QStringLiteral("       -7.00")},
        {"Ana", "0.125", QStringLiteral("Ana"), 0.13,
         QStringLiteral("        0.13")}, // rounded to the picture
        {"Compañía de Prueba", "5", QStringLiteral("Compañía d"), 5,
         QStringLiteral("        5.00")}, // cut to @s10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // Drops the steps and failures of the case before, so that followed() judges this case
        // alone.
        user.reset();
        // The names contain letters that take more than one byte in UTF-8, so they are decoded
        // before being typed. The cut to ten counts characters: "Compañía d" is ten characters but
        // twelve bytes.
        user.opens(FormName).type(Name, QString::fromUtf8(c.name)).type(Amount, QString::fromUtf8(c.amount));
        user.press(QStringLiteral("?OK")).closes(FormName);
        Row row;
        FrmTest form(row, Request::Insert);
        EXPECT_EQ(form.Run(), Response::Completed);
        EXPECT_TRUE(followed());
        EXPECT_EQ(row.nombre, c.storedName);
        EXPECT_DOUBLE_EQ(row.valor, c.storedAmount);
        // The window's controls can still be read after Run has returned, as long as the form
        // itself exists.
        EXPECT_EQ(form.window().control(Amount).value, c.shownAmount);
    }
}

// The same wrong text is refused twice, once when typed and once when OK is pressed, and each
// refusal needs its own answer step directly after the step that causes it.
TEST_F(ScriptedWindows, ATextThatIsNoNumberIsRefusedWhereTypedAndStopsOkUntilMended) {
    // The message names the field by its prompt, "Valor :" without the colon.
    const QString refused = QStringLiteral("\"doce\" no es un valor válido para Valor.");
    user.opens(FormName)
        .type(Name, QStringLiteral("Ana"))
        .type(Amount, QStringLiteral("doce"))
        .answer(refused, Button::OK)
        .inspect([](const Window& w) {
            EXPECT_EQ(w.focus(), Amount);
            EXPECT_EQ(w.find(Amount)->value, QStringLiteral("doce")); // kept, to be mended
        })
        .press(QStringLiteral("?OK"))
        .answer(refused, Button::OK)
        .type(Amount, QStringLiteral("12"))
        .press(QStringLiteral("?OK"))
        .closes(FormName);
    Row row;
    FrmTest form(row, Request::Insert);
    EXPECT_EQ(form.Run(), Response::Completed);
    EXPECT_TRUE(followed());
    EXPECT_DOUBLE_EQ(row.valor, 12);
}

// The three ways out of the form, tried on a row that already holds values. No closes step is
// scripted, and followed() passes all the same, so that step is an optional check.
TEST_F(ScriptedWindows, OkCompletesWhileCancelAndTheCloseBoxCancelAndLeaveTheRecordAlone) {
    struct Case {
        const char* how;
        std::function<void(HeadlessDriver&)> end;
        int response;
        QString stored;
    };
    const Case cases[] = {
        {"OK", [](HeadlessDriver& u) { u.press(QStringLiteral("?OK")); }, Response::Completed,
         QStringLiteral("Nuevo")},
        {"Cancel", [](HeadlessDriver& u) { u.press(QStringLiteral("?Cancel")); }, Response::Cancelled,
         QStringLiteral("Viejo")},
        {"close box", [](HeadlessDriver& u) { u.closeWindow(); }, Response::Cancelled,
         QStringLiteral("Viejo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        user.reset();
        user.opens(FormName).type(Name, QStringLiteral("Nuevo"));
        c.end(user);
        Row row{QStringLiteral("Viejo"), 3};
        EXPECT_EQ(FrmTest(row, Request::Change).Run(), c.response);
        EXPECT_TRUE(followed());
        EXPECT_EQ(row.nombre, c.stored);
        // The amount was not typed over. On OK it is 3 because Init copied it into LOC and
        // TakeCompleted wrote it back, on the other two because the row was not written.
        EXPECT_DOUBLE_EQ(row.valor, 3);
    }
}

TEST_F(ScriptedWindows, ARequiredFieldLeftBlankKeepsTheFormOpenWithTheFocusOnIt) {
    // The person is told which field, by its prompt; the focus is on it.
    user.opens(FormName)
        .type(Amount, QStringLiteral("10"))
        .press(QStringLiteral("?OK"))
        .answer(QString::fromUtf8("Falta el dato «Nombre», que es obligatorio."), Button::OK)
        .inspect([](const Window& w) { EXPECT_EQ(w.focus(), Name); });
    user.type(Name, QStringLiteral("Luis")).press(QStringLiteral("?OK")).closes(FormName);
    Row row;
    FrmTest form(row, Request::Insert);
    EXPECT_EQ(form.Run(), Response::Completed);
    EXPECT_TRUE(followed());
    // One entry means one refused completion: the first OK stopped at the name, and the second
    // went through.
    EXPECT_EQ(form.refusedAt, QStringList{Name});
    // The amount typed before the refusal is kept, so mending the name is enough to complete with
    // both values.
    EXPECT_EQ(row.nombre, QStringLiteral("Luis"));
    EXPECT_DOUBLE_EQ(row.valor, 10);
}

// In each case the name is typed, one step fails, and an OK step follows that would have saved the
// row. A failed step has to cancel the window instead of letting the script go on to that OK.
TEST_F(ScriptedWindows, StepsTheWindowCannotTakeFailNamingTheWindowAndCloseIt) {
    struct Case {
        const char* what;
        // Prepares the form for the case. Left as {} where the plain form already cannot take the
        // step.
        std::function<void(Window&)> rules;
        std::function<void(HeadlessDriver&)> step;
        QString failure;
    };
    const Case cases[] = {
        {"hidden", [](Window& w) { w.hide(Amount); },
         [](HeadlessDriver& u) { u.type(Amount, QStringLiteral("1")); },
         QStringLiteral("window \"Test:FrmTest\": control ?LOC:Valor is hidden")},
        {"disabled", [](Window& w) { w.disable(Amount); },
         [](HeadlessDriver& u) { u.type(Amount, QStringLiteral("1")); },
         QStringLiteral("window \"Test:FrmTest\": control ?LOC:Valor is disabled")},
        {"missing",
         {},
         [](HeadlessDriver& u) { u.type(QStringLiteral("?LOC:Otro"), QStringLiteral("1")); },
         QStringLiteral("window \"Test:FrmTest\": no control ?LOC:Otro")},
        {"typed into a button",
         {},
         [](HeadlessDriver& u) { u.type(QStringLiteral("?OK"), QStringLiteral("1")); },
         QStringLiteral("control ?OK does not take typing")},
        {"pressed an entry",
         {},
         [](HeadlessDriver& u) { u.press(Name); },
         QStringLiteral("control ?LOC:Nombre does not take pressing")},
        {"key not alerted",
         {},
         [](HeadlessDriver& u) { u.key(Key::F5); },
         QStringLiteral("window \"Test:FrmTest\": does not take key")},
        {"no timer",
         {},
         [](HeadlessDriver& u) { u.tick(); },
         QStringLiteral("window \"Test:FrmTest\": has no timer")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user.reset();
        user.opens(FormName).type(Name, QStringLiteral("Ana"));
        c.step(user);
        user.press(QStringLiteral("?OK"));
        Row row{QStringLiteral("Viejo"), 0};
        // The form runs as a change on a filled row, so that a wrongly completed form would show:
        // "Ana" had already been typed and would have replaced "Viejo".
        EXPECT_EQ(FrmTest(row, Request::Change, c.rules).Run(), Response::Cancelled);
        EXPECT_TRUE(failedWith(c.failure)) << user.report().toStdString();
        // Exactly one failure: the steps after the failed one are reported as not reached and do
        // not add failures of their own.
        EXPECT_EQ(user.failures().size(), 1) << user.report().toStdString();
        EXPECT_EQ(row.nombre, QStringLiteral("Viejo"));
        // The OK step was never taken.
        EXPECT_TRUE(user.report().contains(QStringLiteral("never reached: pressing ?OK")))
            << user.report().toStdString();
    }
}

// One queue of steps serves both levels of windows, so the form's steps stand directly after the
// browse step that opens it. After the insert the rows are Ana, Luis, Eva; row 2 is then changed
// and row 1 deleted, which leaves Luis with 25.5 and Eva with -5.
TEST_F(ScriptedWindows, NestedFormsTakeTheirStepsFromTheSameScript) {
    std::vector<Row> rows{{QStringLiteral("Ana"), 10}, {QStringLiteral("Luis"), 20}};
    // Insert a row, change the second by double-click, delete the first.
    user.opens(BrowseName).press(QStringLiteral("?Insert:3"));
    user.opens(FormName)
        .type(Name, QStringLiteral("Eva"))
        .type(Amount, QStringLiteral("-5"))
        .press(QStringLiteral("?OK"));
    user.closes(FormName);
    user.doubleClick(QStringLiteral("?List"), 2);
    user.opens(FormName).type(Amount, QStringLiteral("25.5")).press(QStringLiteral("?OK")).closes(FormName);
    user.select(QStringLiteral("?List"), 1).press(QStringLiteral("?Delete:3"));
    user.answer(QStringLiteral("Desea borrar el registro ?"), Button::Yes);
    user.press(QStringLiteral("?Close")).closes(BrowseName);

    BrwTest browse(rows);
    EXPECT_EQ(browse.Run(), Response::Cancelled);
    EXPECT_TRUE(followed());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].nombre, QStringLiteral("Luis"));
    EXPECT_DOUBLE_EQ(rows[0].valor, 25.5);
    EXPECT_EQ(rows[1].nombre, QStringLiteral("Eva"));
    EXPECT_DOUBLE_EQ(rows[1].valor, -5);
    // Lists the windows in the order they opened: the browse, the form for the insert and the form
    // for the change. Deleting asks by message and opens no window.
    EXPECT_EQ(user.windows(), (QStringList{BrowseName, FormName, FormName}));

    // The list shows the rows under the columns' pictures, the negative one in overdue colours.
    const Control& list = browse.window().control(QStringLiteral("?List"));
    ASSERT_EQ(list.rows.size(), 2u);
    // The indexes here count from 0, row first and then column, unlike the positions given to
    // select and doubleClick.
    EXPECT_EQ(list.rows[0][1].text, QStringLiteral("       25.50"));
    EXPECT_EQ(list.rows[0][0].colours, CellColours{});
    // Text is filled up to the width of its picture, so Eva is followed by seven spaces.
    EXPECT_EQ(list.rows[1][0].text, QStringLiteral("Eva       "));
    EXPECT_EQ(list.rows[1][1].colours,
              (CellColours{Colour::Red, Colour::Yellow, Colour::Yellow, Colour::Red}));
}

// The row stays selected when the cancelled form returns, because fill keeps a selection that is
// still in range. That is why Delete can ask its question without another select step.
TEST_F(ScriptedWindows, ANestedFormCancelledLeavesTheBrowseRowsAsTheyWere) {
    std::vector<Row> rows{{QStringLiteral("Ana"), 10}};
    user.opens(BrowseName).select(QStringLiteral("?List"), 1).press(QStringLiteral("?Change:3"));
    user.opens(FormName).type(Amount, QStringLiteral("99")).press(QStringLiteral("?Cancel")).closes(FormName);
    // Answered by button alone, without giving the message's text.
    user.press(QStringLiteral("?Delete:3")).answer(Button::No);
    user.key(Key::F5).press(QStringLiteral("?Close"));
    BrwTest browse(rows);
    browse.Run();
    EXPECT_TRUE(followed());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].valor, 10);
    EXPECT_EQ(browse.reloads, 1);
}

// Rows are numbered from 1 up to the row count, so with two rows both 3 and 0 are refused. The
// failed step must also stop the Delete and Yes that follow, which the unchanged row count shows.
TEST_F(ScriptedWindows, ListStepsTheListCannotTakeFail) {
    struct Case {
        const char* what;
        std::function<void(HeadlessDriver&)> step;
        QString failure;
    };
    const Case cases[] = {
        {"row past the end", [](HeadlessDriver& u) { u.select(QStringLiteral("?List"), 3); },
         QStringLiteral("window \"Test:BrwTest\": list ?List has 2 rows, so no selecting row 3 of ?List")},
        {"no row", [](HeadlessDriver& u) { u.doubleClick(QStringLiteral("?List"), 0); },
         QStringLiteral(
             "window \"Test:BrwTest\": list ?List has 2 rows, so no double-clicking row 0 of ?List")},
        {"not a list", [](HeadlessDriver& u) { u.select(QStringLiteral("?Close"), 1); },
         QStringLiteral("window \"Test:BrwTest\": control ?Close does not take selecting row 1 of ?Close")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user.reset();
        user.opens(BrowseName);
        c.step(user);
        user.press(QStringLiteral("?Delete:3")).answer(Button::Yes);
        std::vector<Row> rows{{QStringLiteral("Ana"), 10}, {QStringLiteral("Luis"), 20}};
        BrwTest(rows).Run();
        EXPECT_EQ(user.failures(), QStringList{c.failure});
        EXPECT_EQ(rows.size(), 2u);
    }
}

TEST_F(ScriptedWindows, TimerTicksAlertKeysAndPopupMenusReachTheWindow) {
    class WinProgress : public WindowManager {
    public:
        WinProgress() : WindowManager(QStringLiteral("Test:WinProceso"), QStringLiteral("Proceso")) {
            window().add(Control::progress(QStringLiteral("?Progress:Thermometer"), 3));
        }
        int Init() override {
            WindowManager::Init();
            // Without a timer a tick step fails, as the form's "no timer" case shows.
            window().setTimer(10);
            window().alert(Key::AltF10);
            return Level::Benign;
        }
        int TakeWindowEvent() override {
            // Each tick adds one to the bar, and the window completes itself when the bar reaches
            // its range. With a range of 3 the third tick closes it, so no closing step is
            // scripted.
            if (event().kind == EventKind::Timer) {
                Control& bar = window().control(QStringLiteral("?Progress:Thermometer"));
                bar.setNumber(bar.number() + 1);
                window().setStatusText(QStringLiteral("Procesando %1 de %2").arg(bar.value).arg(bar.range));
                if (bar.number() >= bar.range) close(Response::Completed);
            } else if (event().kind == EventKind::AlertKey && event().key == Key::AltF10) {
                // Popup gives the position of the chosen item counted from 1, and 0 when none is
                // chosen. Choosing 2 therefore means Cambiar.
                chosen << Popup(QStringLiteral("Insertar|Cambiar|Borrar"));
            }
            return WindowManager::TakeWindowEvent();
        }
        QList<int> chosen;
    } w;
    // The menus are opened between ticks to show that the count goes on afterwards: tick, item 2,
    // tick, no item, tick.
    user.opens(QStringLiteral("Test:WinProceso")).tick().key(Key::AltF10).choose(2).tick();
    user.key(Key::AltF10).choose(0).tick();
    EXPECT_EQ(w.Run(), Response::Completed);
    EXPECT_TRUE(followed());
    EXPECT_EQ(w.chosen, (QList<int>{2, 0}));
    EXPECT_EQ(w.window().statusText(), QStringLiteral("Procesando 3 de 3"));

    // A popup menu the script did not expect is answered with no item.
    user.reset();
    user.opens(QStringLiteral("Test:WinProceso")).key(Key::AltF10).closeWindow();
    WinProgress again;
    EXPECT_EQ(again.Run(), Response::Cancelled);
    EXPECT_EQ(again.chosen, QList<int>{0});
    EXPECT_EQ(user.failures(),
              QStringList{QStringLiteral("unexpected popup menu \"Insertar|Cambiar|Borrar\" in window "
                                         "\"Test:WinProceso\" while expecting closing the window")});
}

// A row has to be selected first, since Delete asks nothing without one. The failure also names
// the step the script was waiting for, which helps to find where an answer is lacking.
TEST_F(ScriptedWindows, AnUnexpectedMessageFailsWithItsTextAndTheWindowName) {
    std::vector<Row> rows{{QStringLiteral("Ana"), 10}};
    user.opens(BrowseName).select(QStringLiteral("?List"), 1).press(QStringLiteral("?Delete:3"));
    user.press(QStringLiteral("?Close"));
    BrwTest(rows).Run();
    ASSERT_EQ(user.failures().size(), 1) << user.report().toStdString();
    EXPECT_TRUE(failedWith(QStringLiteral(
        "unexpected message \"Desea borrar el registro ?\" (caption \"Confirma Borrado\") in window "
        "\"Test:BrwTest\" while expecting pressing ?Close")));
    // Answered with its default button, No: the row stays.
    EXPECT_EQ(rows.size(), 1u);
}

TEST_F(ScriptedWindows, AnUnexpectedWindowFailsAndEveryOpenWindowClosesWithoutCompleting) {
    std::vector<Row> rows;
    // The script forgot that Insert opens the form.
    user.opens(BrowseName).press(QStringLiteral("?Insert:3")).type(Name, QStringLiteral("Eva"));
    user.press(QStringLiteral("?OK")).press(QStringLiteral("?Close"));
    EXPECT_EQ(BrwTest(rows).Run(), Response::Cancelled);
    EXPECT_TRUE(rows.empty());
    ASSERT_EQ(user.failures().size(), 1) << user.report().toStdString();
    EXPECT_TRUE(
        failedWith(QStringLiteral("unexpected window \"Test:FrmTest\" while expecting typing \"Eva\" into "
                                  "?LOC:Nombre")));
    // Typing the name, OK and Close are left. Of the five steps, the opening of the browse and the
    // press of Insert had been taken.
    EXPECT_EQ(user.pendingSteps(), 3);

    // Once the outermost window has closed, the script is followed again.
    user.reset();
    user.opens(FormName).type(Name, QStringLiteral("Eva")).press(QStringLiteral("?OK"));
    Row row;
    EXPECT_EQ(FrmTest(row, Request::Insert).Run(), Response::Completed);
    EXPECT_TRUE(followed());
}

TEST_F(ScriptedWindows, AWindowThatDidNotOpenOrDidNotCloseAsScriptedIsReported) {
    std::vector<Row> rows{{QStringLiteral("Ana"), 10}};
    // Change without a selected row opens nothing.
    user.opens(BrowseName).press(QStringLiteral("?Change:3")).opens(FormName).press(QStringLiteral("?OK"));
    BrwTest(rows).Run();
    // The browse is back waiting for input while the next step is an opening, and the mismatch is
    // reported rather than waited out.
    EXPECT_TRUE(failedWith(QStringLiteral("window \"Test:BrwTest\" waits for the user, but the script "
                                          "expects window \"Test:FrmTest\" opening")));

    user.reset();
    user.opens(FormName).press(QStringLiteral("?OK")).closes(FormName);
    Row row;
    FrmTest(row, Request::Insert).Run(); // the blank name keeps it open
    // The message about the blank name has no answer step either, so this failure is searched for
    // and not compared with the whole list.
    EXPECT_TRUE(failedWith(QStringLiteral("window \"Test:FrmTest\" waits for the user, but the script "
                                          "expects window \"Test:FrmTest\" closing")));

    user.reset();
    user.opens(FormName).type(Name, QStringLiteral("Ana"));
    // The script runs out while the form is still open, so the driver cancels it instead of
    // waiting for input.
    EXPECT_EQ(FrmTest(row, Request::Insert).Run(), Response::Cancelled);
    EXPECT_EQ(user.failures(),
              QStringList{QStringLiteral("window \"Test:FrmTest\" is open and the script has no step left")});
}

// The form completes normally, but the message the script expected does not come. That is no
// failure at the moment of running, so it appears in clean() and report() while failures() stays
// empty.
TEST_F(ScriptedWindows, StepsLeftOverAtTheEndAreReported) {
    user.opens(FormName).type(Name, QStringLiteral("Ana")).press(QStringLiteral("?OK"));
    user.answer(QStringLiteral("Registro guardado"), Button::OK);
    Row row;
    EXPECT_EQ(FrmTest(row, Request::Insert).Run(), Response::Completed);
    EXPECT_TRUE(user.failures().isEmpty());
    EXPECT_FALSE(user.clean());
    EXPECT_EQ(user.report(), QStringLiteral("never reached: message \"Registro guardado\""));
}

// The user picks by the text shown, and the variable receives the value paired with it: typing
// Juliano stores "J". The three bindings also cover three kinds of variable: a QString, a CString
// and an int.
TEST_F(ScriptedWindows, ChoicesAndCheckBoxesHoldTheValueOfWhatWasChosen) {
    WindowManager w(QStringLiteral("Test:WinOpciones"), {});
    w.window().add(Control::dropList(QStringLiteral("?FCT:TIPO_CAL"), QStringLiteral("Calendario :"),
                                     {{QStringLiteral("Comercial"), QStringLiteral("C")},
                                      {QStringLiteral("Juliano"), QStringLiteral("J")}}));
    // "F" is the value when ticked and "N" when not. The variable starts at "N", so one press
    // turns it into "F".
    w.window().add(Control::check(QStringLiteral("?FCT:IND_CONVENIO"), QStringLiteral(" Es de Convenio"),
                                  QStringLiteral("F"), QStringLiteral("N")));
    w.window().add(Control::option(
        QStringLiteral("?LOC:Nivel"), QStringLiteral("Nivel :"),
        {{QStringLiteral("Uno"), QStringLiteral("1")}, {QStringLiteral("Dos"), QStringLiteral("2")}}));
    w.window().add(Control::button(QStringLiteral("?OK"), {}));
    w.setOkControl(QStringLiteral("?OK"));
    QString calendar = QStringLiteral("C");
    CString<2> agreement("N");
    int level = 1;
    w.bind(QStringLiteral("?FCT:TIPO_CAL"), calendar);
    w.bind(QStringLiteral("?FCT:IND_CONVENIO"), agreement);
    w.bind(QStringLiteral("?LOC:Nivel"), level);

    user.opens(QStringLiteral("Test:WinOpciones"))
        .type(QStringLiteral("?FCT:TIPO_CAL"), QStringLiteral("Juliano"));
    user.press(QStringLiteral("?FCT:IND_CONVENIO")).type(QStringLiteral("?LOC:Nivel"), QStringLiteral("Dos"));
    user.type(QStringLiteral("?FCT:TIPO_CAL"), QStringLiteral("Gregoriano")).press(QStringLiteral("?OK"));
    // The last typing step fails and cancels the window, yet the earlier choices are in the
    // variables: bound values are stored as each control is taken, not at completion. FrmTest
    // needs its separate LOC for this reason.
    EXPECT_EQ(w.Run(), Response::Cancelled);
    EXPECT_EQ(calendar, QStringLiteral("J"));
    EXPECT_EQ(agreement, "F");
    EXPECT_EQ(level, 2);
    // A choice the list does not have cannot be typed.
    EXPECT_EQ(user.failures(),
              QStringList{QStringLiteral(
                  "window \"Test:WinOpciones\": control ?FCT:TIPO_CAL has no choice \"Gregoriano\"")});
}

// Five digits fit the picture @n5, but 70000 is beyond the 32767 that a std::int16_t can hold. The
// value is refused with a message and the variable keeps its 7.
TEST_F(ScriptedWindows, AnIntegerFieldRefusesANumberItCannotHold) {
    WindowManager w(QStringLiteral("Test:WinNumero"), {});
    w.window().add(Control::entry(QStringLiteral("?LOC:Dia"), {}, QStringLiteral("@n5")));
    std::int16_t day = 7;
    w.bind(QStringLiteral("?LOC:Dia"), day);
    user.opens(QStringLiteral("Test:WinNumero"))
        .type(QStringLiteral("?LOC:Dia"), QStringLiteral("70000"))
        .answer(QStringLiteral("El valor 70000 no cabe en ?LOC:Dia."), Button::OK)
        .closeWindow();
    w.Run();
    EXPECT_TRUE(followed());
    EXPECT_EQ(day, 7);
    // The text stays as typed, for the user to mend.
    EXPECT_EQ(w.window().control(QStringLiteral("?LOC:Dia")).value, QStringLiteral("70000"));
}

TEST_F(ScriptedWindows, AProgramEndedAtAStopInANestedWindowLeavesNoWindowOpen) {
    class Inner : public WindowManager {
    public:
        Inner() : WindowManager(QStringLiteral("Test:Interior"), {}) {
            window().add(Control::button(QStringLiteral("?Go"), {}));
        }
        // Under the script's endProgramAt, Stop leaves by throwing ProgramEnded, so the return
        // after it is not reached.
        int TakeAccepted(Control&) override {
            Stop(QStringLiteral("Error grave"));
            return Level::Benign;
        }
    };
    class Outer : public WindowManager {
    public:
        Outer() : WindowManager(QStringLiteral("Test:Exterior"), {}) {
            window().add(Control::button(QStringLiteral("?Open"), {}));
        }
        int TakeAccepted(Control&) override {
            Inner().Run();
            return Level::Benign;
        }
    };
    user.opens(QStringLiteral("Test:Exterior")).press(QStringLiteral("?Open"));
    user.opens(QStringLiteral("Test:Interior"))
        .press(QStringLiteral("?Go"))
        .endProgramAt(QStringLiteral("Error grave"));
    // The exception passes through the Run of both windows, and each has to be closed on the way
    // out.
    EXPECT_THROW(Outer().Run(), ProgramEnded);
    EXPECT_TRUE(followed());
    // Zero stands for no window open.
    EXPECT_EQ(user.currentWindow(), 0);

    // No reset comes first: the earlier steps were all taken, so new ones can simply be added and
    // the driver must still follow them.
    user.opens(FormName).type(Name, QStringLiteral("Eva")).press(QStringLiteral("?OK"));
    Row row;
    EXPECT_EQ(FrmTest(row, Request::Insert).Run(), Response::Completed);
    EXPECT_TRUE(followed());
}

// A spin box formats and refuses as an entry does. With @n3 the shown text is three wide, so 12
// becomes " 12", and the blanks typed around 7 are ignored.
TEST_F(ScriptedWindows, ASpinBoxTakesATypedWholeNumberAndRefusesAWord) {
    class Priority : public WindowManager {
    public:
        // The variable is bound by reference and must outlive the window.
        explicit Priority(int& value) : WindowManager(QStringLiteral("Test:Prioridad"), {}) {
            window().add(Control::spin(QStringLiteral("?CNS"), QStringLiteral("Prioridad"),
                                       QStringLiteral("@n3"), 0, 999));
            window().add(Control::button(QStringLiteral("?OK"), QStringLiteral("Aceptar")));
            setOkControl(QStringLiteral("?OK"));
            bind(QStringLiteral("?CNS"), value);
        }
    };
    struct Case {
        const char* typed;
        int stored;
        QString shown;
    };
    const Case cases[] = {
        {"12", 12, QStringLiteral(" 12")},
        {" 7 ", 7, QStringLiteral("  7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        user.reset();
        // A starting value that none of the cases stores, so that a value left untouched cannot
        // pass for a stored one.
        int value = 4;
        user.opens(QStringLiteral("Test:Prioridad"))
            .type(QStringLiteral("?CNS"), QString::fromLatin1(c.typed))
            .press(QStringLiteral("?OK"));
        Priority w(value);
        EXPECT_EQ(w.Run(), Response::Completed);
        EXPECT_TRUE(followed());
        EXPECT_EQ(value, c.stored);
        EXPECT_EQ(w.window().control(QStringLiteral("?CNS")).value, c.shown);
    }
    // Not a number: refused with a message, the value stays until a number is typed.
    user.reset();
    int value = 4;
    const QString refused = QStringLiteral("\"doce\" no es un valor válido para Prioridad.");
    user.opens(QStringLiteral("Test:Prioridad"))
        .type(QStringLiteral("?CNS"), QStringLiteral("doce"))
        .answer(refused, Button::OK)
        .inspect([&value](const Window&) { EXPECT_EQ(value, 4); })
        .type(QStringLiteral("?CNS"), QStringLiteral("9"))
        .press(QStringLiteral("?OK"));
    Priority w(value);
    EXPECT_EQ(w.Run(), Response::Completed);
    EXPECT_TRUE(followed());
    EXPECT_EQ(value, 9);
}

} // namespace
