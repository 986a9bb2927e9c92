// The Qt driver drawn offscreen: a small form and a small list rendered from their structures,
// the user's actions on the widgets arriving as the window's events, the widgets following what
// the handlers change, nested windows, message boxes, the error stop and popup menus. Each window
// is saved as a picture under the build folder's artifacts for a person to look at.
//
// Every modal loop is ended by the test itself from a timer; a watchdog closes whatever is still
// open after a while and fails the test, so that a mistake never hangs the suite.
#include "fixtures/print.h"
#include "platform/core/picture.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/captions.h"
#include "platform/runtime/qt/qt_driver.h"
#include "platform/runtime/runtime.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <thread>

// Builds windows from Control descriptions, runs them through the Qt driver and compares three
// things: the widgets drawn, the values left in the window's model and the events its handler
// received. The run of a window blocks, so what a person would do is queued first with whenOpen or
// a timer and happens inside that loop; checks on the event list follow once the run returns.
// Recorder turns the events into text and closes the window, while widget() and topLevel() find
// what was drawn by its object name. Modeless windows and procedures started beside the caller do
// not block it, so those tests drive the event loop themselves with redraw or runEventsUntil.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

using namespace zort;
using namespace zort::runtime;

namespace {

// Control names serve as Qt object names too, which is how widget() finds what was drawn. An
// entry's widget has the plain name, its label has "prompt:" in front, and the buttons of an
// option group add a position counted from 1, as in "?FCT:ORIGEN:2".
const QString Number = QStringLiteral("?FCT:N_FACTURA");
const QString Amount = QStringLiteral("?FCT:VR_FACTURA");
const QString Kind = QStringLiteral("?FCT:CLASE");
const QString Void = QStringLiteral("?FCT:ANULADA");
const QString Origin = QStringLiteral("?FCT:ORIGEN");
const QString Hidden = QStringLiteral("?FCT:OCULTO");
const QString Key0 = QStringLiteral("?FCT:CNSFCT");
const QString Browse = QStringLiteral("?Browse");
const QString Notes = QStringLiteral("?FCT:NOTAS");
const QString State = QStringLiteral("?FCT:ESTADO");
const QString Progress = QStringLiteral("?Avance");

// The compiler joins the macro and the slash into one literal, so ZORT_ARTIFACT_DIR has to expand
// to a string literal. The folder is not created here.
QString artifact(const QString& name) {
    return QStringLiteral(ZORT_ARTIFACT_DIR "/") + name;
}

// A commitment form: two tabs of entries, a drop list, a check box and an option group, an entry
// hidden and one disabled, OK and Cancel.
void buildForm(Window& w) {
    // The order of these calls is part of what the tests check. The three tabs get the page
    // indexes 0, 1 and 2, and FormShowsItsStructure expects the Tab key to walk the fields in the
    // order they are added.
    w.add(Control::tabOf(QStringLiteral("?TabGeneral"), QStringLiteral("&General")));
    w.add(Control::tabOf(QStringLiteral("?TabOtros"), QStringLiteral("&Otros")));
    // A hidden tab still takes its place in the sheet: the tests count three pages and ask whether
    // page 2 is visible. WidgetsFollowWhatTheHandlerChanges shows it later.
    w.add(Control::tabOf(QStringLiteral("?TabOculta"), QStringLiteral("Oculta"))).hidden = true;
    w.add(Control::entry(Number, QStringLiteral("&Número:"), QStringLiteral("@s16"))
              .on(QStringLiteral("?TabGeneral")))
        .value = QStringLiteral("F-1");
    w.add(Control::entry(Amount, QStringLiteral("&Valor:"), QStringLiteral("@n-15.2"))
              .on(QStringLiteral("?TabGeneral")))
        .value = QStringLiteral("1,250.00");
    // A choice pairs the text shown with the code stored, and the value is the code. With "NC" the
    // combo box has to read "Nota crédito".
    w.add(Control::dropList(Kind, QStringLiteral("&Clase:"),
                            {{QStringLiteral("Factura"), QStringLiteral("FC")},
                             {QStringLiteral("Nota crédito"), QStringLiteral("NC")}})
              .on(QStringLiteral("?TabGeneral")))
        .value = QStringLiteral("NC");
    // Hiding the entry has to hide its prompt as well, which the form test checks on both widgets.
    w.add(Control::entry(Hidden, QStringLiteral("Oculto:"), QStringLiteral("@s5"))
              .on(QStringLiteral("?TabGeneral")))
        .hidden = true;
    // Disabled differs from hidden: the entry stays in sight, but typing and the Tab key pass it
    // by.
    w.add(Control::entry(Key0, QStringLiteral("Consecutivo:"), QStringLiteral("@s10"))
              .on(QStringLiteral("?TabGeneral")))
        .disabled = true;
    // The last two arguments are the values for checked and unchecked. Starting from "S" the box
    // is drawn checked, and one click leaves "N" in the model.
    w.add(Control::check(Void, QStringLiteral("&Anulada"), QStringLiteral("S"), QStringLiteral("N"))
              .on(QStringLiteral("?TabOtros")))
        .value = QStringLiteral("S");
    // "A" is the code of the second choice, so the button named with ":2" starts out checked and
    // ":1" does not.
    w.add(Control::option(Origin, QStringLiteral("Origen"),
                          {{QStringLiteral("Manual"), QStringLiteral("M")},
                           {QStringLiteral("Automático"), QStringLiteral("A")}})
              .on(QStringLiteral("?TabOtros")))
        .value = QStringLiteral("A");
    w.add(Control::textArea(Notes, QStringLiteral("&Notas:")).on(QStringLiteral("?TabOtros"))).value =
        QStringLiteral("Primera línea\nSegunda");
    w.add(Control::text(State, QStringLiteral("@s10")).on(QStringLiteral("?TabOtros"))).value =
        QStringLiteral("Abierto");
    // The bar keeps the range it is given: value "50" of 200 is expected as maximum 200 and value
    // 50, not scaled to a percentage.
    w.add(Control::progress(Progress, 200).on(QStringLiteral("?TabOtros"))).value = QStringLiteral("50");
    w.add(Control::button(QStringLiteral("?OK"), QStringLiteral("&Aceptar")));
    w.add(Control::button(QStringLiteral("?Cancel"), QStringLiteral("&Cancelar")));
    w.setStatusText(QStringLiteral("Listo"));
}

// A commitments list: a posted document (yellow first column; black on yellow when selected),
// an overdue item (red on yellow; yellow on red when selected) and a plain row.
void buildList(Window& w) {
    // The third part of a column is a heading over it. "Fechas" above "Vence" comes out as the
    // header text "Fechas" and "Vence" on two lines, while columns with an empty one keep a single
    // line.
    Control& list = w.add(
        Control::list(Browse, {{QStringLiteral("Número"), QStringLiteral("@s16"), {}},
                               {QStringLiteral("Vence"), QStringLiteral("@d6"), QStringLiteral("Fechas")},
                               {QStringLiteral("Valor"), QStringLiteral("@n-15.2"), {}}}));
    list.addRow({QStringLiteral("F-1"), QStringLiteral("01/02/2026"), QStringLiteral("100.00")});
    list.addRow({QStringLiteral("F-2"), QStringLiteral("15/01/2026"), QStringLiteral("250.00")});
    list.addRow({QStringLiteral("F-3"), QStringLiteral("30/03/2026"), QStringLiteral("75.00")});
    // Model rows and columns count from 1 and the table widget's from 0, so cell(1, 1) is item(0,
    // 0). The four colours are text, background, text when selected and background when selected;
    // Default leaves that role of the item unset, so here the unselected text keeps the table's
    // own colour.
    list.cell(1, 1)->colours = {Colour::Default, Colour::Yellow, Colour::Black, Colour::Yellow};
    for (int col = 1; col <= 3; ++col)
        list.cell(2, col)->colours = {Colour::Red, Colour::Yellow, Colour::Yellow, Colour::Red};
    // The selected row counts from 1 too, so the table opens with its current row at 0.
    list.selected = 1;
    w.add(Control::button(QStringLiteral("?Close"), QStringLiteral("&Cerrar")));
    // The double click is registered among the window's alerts, but the tests expect it as an
    // event of kind DoubleClick on the list, not as AlertKey.
    w.alert(Key::DoubleClick);
}

// The window's handler: records each event as text with what it is about ("Accepted ?OK",
// "NewSelection ?Browse 2", "AlertKey ?A 74h"), runs the test's own handling, then closes the
// window on OK, Cancel, Close and the close box.
struct Recorder : WindowEvents {
    // The window is held by reference and read at each event, so it has to outlive the recorder.
    // The tests declare the window first for that reason.
    explicit Recorder(Window& w) : window(w) {}
    void take(const Event& e) override {
        // The names are looked up by the number of the event kind, so they must stand in the order
        // of EventKind's enumerators. A kind added there needs its name at the same position here,
        // or events get the wrong name or the index runs past the array.
        static const char* kinds[] = {"Accepted",    "Selected", "NewSelection", "DoubleClick", "AlertKey",
                                      "CloseWindow", "Timer",    "ListEnd",      "ListStart",   "Toggle"};
        QString line = QString::fromLatin1(kinds[static_cast<int>(e.kind)]);
        if (!e.control.isEmpty()) line += QLatin1Char(' ') + e.control;
        // The row is read from the window's model and not from the event. The recorded number is
        // therefore right only if the driver has stored the new selection before it delivers the
        // event.
        if (e.kind == EventKind::NewSelection || e.kind == EventKind::DoubleClick)
            line += QStringLiteral(" %1").arg(window.control(e.control).selected);
        // The code is written in base 16 with an "h" after it: F5 gives "74h" and Alt+F12 gives
        // "47bh".
        if (e.kind == EventKind::AlertKey) line += QStringLiteral(" %1h").arg(e.key, 0, 16);
        // The line is stored before the test's handler runs, so an event whose handler throws or
        // opens another window is still in the list, and in the order of arrival.
        events << line;
        if (handler) handler(e);
        // The names alone do not close the window: "Selected ?OK" comes when the button takes the
        // focus and must leave it open, hence the test for Accepted below. "?Progress:Cancel" is
        // not among the names, so a progress window stays open after its cancel.
        const bool closes = e.control == QLatin1String("?OK") || e.control == QLatin1String("?Cancel") ||
                            e.control == QLatin1String("?Close");
        if (e.kind == EventKind::CloseWindow || (e.kind == EventKind::Accepted && closes)) window.postClose();
    }
    Window& window;
    QStringList events;
    // May be left empty, in which case events are just recorded. It runs before the closing rule
    // in take(), so it still sees the window open.
    std::function<void(const Event&)> handler;
};

// Finds a child by type and name together, at any depth and whether or not it is in sight. A
// missing one is recorded as a failure but the test goes on with a null pointer, so a caller that
// goes on to use the widget should assert it first.
template <class W> W* widget(QWidget* dialog, const QString& name) {
    W* w = dialog ? dialog->findChild<W*>(name) : nullptr;
    if (!w) ADD_FAILURE() << "no widget " << name.toStdString();
    return w;
}

// Runs `interact` once the loop runs again: the window, box or menu opened meanwhile is showing.
void whenOpen(std::function<void()> interact) {
    // A timer of zero fires at the loop's next turn, and the call that opens the window or box
    // blocks in such a loop. This must therefore come before that call; placed after it, the
    // action would not be queued until the window had closed. The callers capture locals by
    // reference, which is sound as long as the loop runs inside the same function.
    QTimer::singleShot(0, qApp, std::move(interact));
}

// Lets the window's procedure take what was just done to it: its handler runs on the procedure's
// fiber at its next turn of the loop.
void settle() {
    // One pass may queue work that a later pass handles, such as a click, then its handler, then
    // the redraw, so several passes are made. The passes do not wait for time to go by; for
    // something that needs real time, runEventsUntil is the one to use.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Hands out the events until `done` holds, for ten seconds at most; whether it came to hold.
bool runEventsUntil(const std::function<bool()>& done) {
    // The condition is asked before the first pass, after each one, and again at the end, so one
    // that already holds returns at once and one met in the last pass still counts. Since it is
    // called many times, a condition that stores a result, as some callers' do, has to bear being
    // repeated.
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// Windows that are hidden are passed over, because a closed dialog may exist for a while longer.
// Not finding one is no failure here, unlike in widget(), which lets callers poll for a window
// that is about to open. A match that is not a dialog gives null too.
QDialog* topLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return qobject_cast<QDialog*>(w);
    return nullptr;
}

// Works from the top down: an open popup menu takes the input ahead of the modal window under it,
// so it goes first, and each pass looks again at what is now on top. The limit of 20 passes keeps
// a window that refuses to close from holding the suite in this loop.
void closeEverything() {
    for (int i = 0; i < 20; ++i) {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
            // done(0) gives a dialog the Rejected result, which also ends a loop that waits on it.
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->done(0);
            else
                modal->close();
        } else {
            return;
        }
    }
}

// Writes `bytes` to a new file at `path`.
void writeFile(const QString& path, const QByteArray& bytes) {
    // The assertion leaves just this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
    // to stop as well. The file is flushed and closed when the QFile goes out of scope, before the
    // caller hands its path on.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// GoogleTest builds this anew for each test, so the driver and the watchdog start fresh. Windows
// are reached through shown(); message boxes, file dialogs and the preview are fetched from
// QApplication::activeModalWidget() instead.
class QtDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        watchdog_.setSingleShot(true);
        // The slot captures nothing, so it needs no object to outlive it.
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            ADD_FAILURE() << "a modal loop was still open: closed by the watchdog";
            closeEverything();
        });
        // The 15 seconds cover the whole test and not one loop, so a test that opens a window per
        // case shares them among its cases. They exceed the ten seconds of runEventsUntil, so that
        // a single wait that fails early in a test reports its own failure first.
        watchdog_.start(15000);
    }
    void TearDown() override { watchdog_.stop(); }

    // The dialog of the window the driver shows now, once it is active, so that focus moves as a
    // user's would.
    QDialog* shown() {
        // Meant to be called from inside the window's loop, as before that there is no current
        // dialog. GoogleTest's ASSERT_ macros need a function that returns nothing, so a missing
        // window is recorded as a failure and given back as null for the caller to check.
        QDialog* d = driver.currentDialog();
        if (!d) {
            ADD_FAILURE() << "no window is open";
            return nullptr;
        }
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        return d;
    }

    // Reading the file back shows that a picture which can be decoded was written, not merely that
    // the call said so. The width check turns away an empty or collapsed window. A failed
    // assertion here leaves this function and lets the test go on to close its window.
    static void expectSaved(QWidget& w, const QString& name) {
        const QString file = artifact(name);
        ASSERT_TRUE(saveScreenshot(w, file)) << file.toStdString();
        const QImage image(file);
        EXPECT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 100);
    }

    QtDriver driver;
    QTimer watchdog_;
};

// The bytes run blue, green, red from the high end: 0x123456 has 0x56 as red, 0x34 as green and
// 0x12 as blue, and 0xFF0000 is pure blue. Default maps to an invalid QColor, which keeps "no
// colour" apart from black, whose value is valid.
TEST(QtColour, RedIsTheLowByte) {
    struct Case {
        int colour;
        QColor expected;
    } cases[] = {
        {Colour::Red, QColor(255, 0, 0)}, {Colour::Yellow, QColor(255, 255, 0)},
        {Colour::Black, QColor(0, 0, 0)}, {0x123456, QColor(0x56, 0x34, 0x12)},
        {0xFF0000, QColor(0, 0, 255)},    {Colour::Default, QColor()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtColour(c.colour), c.expected) << std::hex << c.colour;
}

// A key's code is a base number with a fixed amount added for each modifier, so Shift+Ctrl+F1 is
// F(1) plus both. Letters and digits use their character code, with letters in upper case. The
// keypad's Enter gives the same code as Return, the keypad flag adding nothing, and a modifier
// pressed alone gives 0, which stands for no key.
TEST(QtKeys, CodesOfKeysAndModifiers) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    } cases[] = {
        {Qt::Key_F5, Qt::NoModifier, Key::F5},
        {Qt::Key_F12, Qt::AltModifier, Key::AltF12},
        {Qt::Key_F10, Qt::AltModifier, Key::AltF10},
        {Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier, Key::F(1) + Key::Shift + Key::Ctrl},
        {Qt::Key_Return, Qt::NoModifier, Key::Enter},
        {Qt::Key_Enter, Qt::KeypadModifier, Key::Enter},
        {Qt::Key_Escape, Qt::NoModifier, Key::Escape},
        {Qt::Key_A, Qt::ControlModifier, 'A' + Key::Ctrl},
        {Qt::Key_7, Qt::NoModifier, '7'},
        {Qt::Key_Delete, Qt::NoModifier, 0x2E},
        {Qt::Key_Shift, Qt::ShiftModifier, 0},
        {Qt::Key_Alt, Qt::AltModifier, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyCode(c.key, c.modifiers), c.expected) << std::hex << c.key;
}

TEST_F(QtDriverTest, FormShowsItsStructure) {
    Window w(QStringLiteral("Test:FrmQt"), QStringLiteral("Compromiso"));
    buildForm(w);
    Recorder events(w);
    // Queued ahead of driver.run, which does not return until the window has closed.
    whenOpen([&] {
        QDialog* d = shown();
        // In here a failed assertion leaves the lambda and not the test. Nothing then closes the
        // window, and the run lasts until the watchdog does.
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Compromiso"));

        auto* sheet = widget<QTabWidget>(d, QStringLiteral("sheet"));
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->count(), 3);
        EXPECT_EQ(sheet->tabText(0), QStringLiteral("&General"));
        EXPECT_EQ(sheet->tabText(1), QStringLiteral("&Otros"));
        EXPECT_TRUE(sheet->isTabVisible(0));
        EXPECT_FALSE(sheet->isTabVisible(2));

        auto* number = widget<QLineEdit>(d, Number);
        auto* amount = widget<QLineEdit>(d, Amount);
        ASSERT_TRUE(number && amount);
        EXPECT_EQ(number->text(), QStringLiteral("F-1"));
        // The sheet's pages follow the tabs, so being a descendant of page 0 shows that the entry
        // went to the tab named with on().
        EXPECT_TRUE(sheet->widget(0)->isAncestorOf(number));
        EXPECT_EQ(widget<QLabel>(d, QStringLiteral("prompt:") + Number)->text(), QStringLiteral("&Número:"));
        // The alignment comes from the numeric picture: buildForm asks for none.
        EXPECT_TRUE(amount->alignment() & Qt::AlignRight);
        // isHidden() is true for a widget that was itself hidden, while isVisible() is also false
        // for widgets on a page not in front. Asking the first tells the two apart.
        EXPECT_TRUE(widget<QLineEdit>(d, Hidden)->isHidden());
        EXPECT_TRUE(widget<QLabel>(d, QStringLiteral("prompt:") + Hidden)->isHidden());
        EXPECT_FALSE(widget<QLineEdit>(d, Key0)->isEnabled());
        EXPECT_TRUE(widget<QLineEdit>(d, Key0)->isVisible());

        auto* kind = widget<QComboBox>(d, Kind);
        ASSERT_TRUE(kind);
        ASSERT_EQ(kind->count(), 2);
        EXPECT_EQ(kind->currentText(), QStringLiteral("Nota crédito"));

        auto* voided = widget<QCheckBox>(d, Void);
        ASSERT_TRUE(voided);
        EXPECT_EQ(voided->text(), QStringLiteral("&Anulada"));
        EXPECT_TRUE(voided->isChecked());
        EXPECT_TRUE(sheet->widget(1)->isAncestorOf(voided));
        EXPECT_EQ(widget<QGroupBox>(d, Origin)->title(), QStringLiteral("Origen"));
        EXPECT_FALSE(widget<QRadioButton>(d, Origin + QStringLiteral(":1"))->isChecked());
        EXPECT_TRUE(widget<QRadioButton>(d, Origin + QStringLiteral(":2"))->isChecked());
        EXPECT_EQ(widget<QPlainTextEdit>(d, Notes)->toPlainText(), QStringLiteral("Primera línea\nSegunda"));
        EXPECT_EQ(widget<QLabel>(d, State)->text(), QStringLiteral("Abierto"));
        EXPECT_EQ(widget<QProgressBar>(d, Progress)->maximum(), 200);
        EXPECT_EQ(widget<QProgressBar>(d, Progress)->value(), 50);

        auto* ok = widget<QPushButton>(d, QStringLiteral("?OK"));
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->text(), QStringLiteral("&Aceptar"));
        // As the default button it is what Enter presses, which the test of typing and Enter
        // relies on.
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(widget<QStatusBar>(d, QStringLiteral("status"))->currentMessage(), QStringLiteral("Listo"));

        // The window opens on its first entry, without an event.
        EXPECT_EQ(w.focus(), Number);
        EXPECT_TRUE(number->hasFocus());
        expectSaved(*d, QStringLiteral("qt_form_general.png"));

        // Tab goes in declared order, past the hidden and the disabled entry and the page not
        // shown, to OK.
        for (QWidget* next : std::initializer_list<QWidget*>{amount, kind, ok}) {
            // The key goes to whatever has the focus now, so each step starts where the last one
            // landed and a wrong stop shows at the step where it happens.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        }
        // On the other page: the check box, the option group (one stop, as Qt makes it), the
        // notes, then OK.
        sheet->setCurrentIndex(1);
        voided->setFocus();
        for (const QString& next : {Origin, Notes, QStringLiteral("?OK")}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The focus in the option group falls on one of its radio buttons, whose name is the
            // group's with a position after it. Comparing the beginning accepts that and still
            // fits the plain names of the others.
            EXPECT_TRUE(QApplication::focusWidget()->objectName().startsWith(next))
                << next.toStdString() << ", not " << QApplication::focusWidget()->objectName().toStdString();
        }
        sheet->setCurrentIndex(1);
        expectSaved(*d, QStringLiteral("qt_form_otros.png"));
        // Rejecting the dialog reaches the handler as the close box would, with CloseWindow, on
        // which the recorder closes the window.
        d->reject();
    });
    driver.run(w, events);
    // The first three are the stops on the first page; "Selected ?FCT:ANULADA" comes from the
    // focus set by hand on the second, followed by its three stops. Fields left unchanged give no
    // Accepted, and the focus the window opened with gave no Selected.
    EXPECT_EQ(events.events,
              (QStringList{QStringLiteral("Selected ") + Amount, QStringLiteral("Selected ") + Kind,
                           QStringLiteral("Selected ?OK"), QStringLiteral("Selected ") + Void,
                           QStringLiteral("Selected ") + Origin, QStringLiteral("Selected ") + Notes,
                           QStringLiteral("Selected ?OK"), QStringLiteral("CloseWindow")}));
    EXPECT_EQ(driver.currentDialog(), nullptr);
}

TEST_F(QtDriverTest, TypingThenEnterAcceptsTheEntryThenPressesOk) {
    Window w(QStringLiteral("Test:FrmQt"), QStringLiteral("Compromiso"));
    buildForm(w);
    Recorder events(w);
    bool closedOnOk = false;
    events.handler = [&](const Event& e) {
        if (e.control == QLatin1String("?OK")) closedOnOk = true;
    };
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        auto* number = widget<QLineEdit>(d, Number);
        ASSERT_TRUE(number);
        // Selecting the text first makes the typing replace "F-1" instead of adding to it.
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("F-77"));
        // Nothing else closes the window: this one key has to accept the entry, move to OK and
        // press it, whereupon the recorder ends the run.
        QTest::keyClick(number, Qt::Key_Return);
    });
    driver.run(w, events);
    EXPECT_EQ(events.events, (QStringList{QStringLiteral("Accepted ") + Number,
                                          QStringLiteral("Selected ?OK"), QStringLiteral("Accepted ?OK")}));
    EXPECT_EQ(w.control(Number).value, QStringLiteral("F-77"));
    EXPECT_TRUE(closedOnOk);
    EXPECT_EQ(driver.currentDialog(), nullptr);
}

TEST_F(QtDriverTest, WidgetsFollowWhatTheHandlerChanges) {
    Window w(QStringLiteral("Test:FrmQt"), QStringLiteral("Compromiso"));
    buildForm(w);
    Recorder events(w);
    events.handler = [&](const Event& e) {
        // Changing the controls is tied to the check box's Accepted, so that "Selected
        // ?FCT:ANULADA", which comes just before, leaves the form as it was.
        if (e.kind != EventKind::Accepted || e.control != Void) return;
        w.hide(Number);
        // hide() with false shows a control, here the tab that buildForm hid.
        w.hide(QStringLiteral("?TabOculta"), false);
        w.disable(QStringLiteral("?OK"));
        w.setPrompt(Amount, QStringLiteral("Valor anulado:"));
        // Values are plain assignments to the model, with no call to the driver. The widgets are
        // expected to catch up once the handler is through.
        w.control(Amount).value = QStringLiteral("0.00");
        w.control(Kind).value = QStringLiteral("FC");
        w.control(Origin).value = QStringLiteral("M");
        w.setStatusText(QStringLiteral("Anulada"));
        w.setCaption(QStringLiteral("Compromiso anulado"));
    };
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        widget<QTabWidget>(d, QStringLiteral("sheet"))->setCurrentIndex(1);
        auto* voided = widget<QCheckBox>(d, Void);
        ASSERT_TRUE(voided);
        // The page lays itself out when first shown.
        QApplication::processEvents();
        // On the box itself: a check box takes clicks on its box and text only.
        QTest::mouseClick(voided, Qt::LeftButton, {}, QPoint(8, voided->height() / 2));
        // The click just reaches the widget. The handler and the update of the other widgets come
        // in later turns of the loop, so the checks below would see the old form without this.
        settle();

        // The box started at "S", so the click has to store the unchecked value "N" and not an
        // empty text.
        EXPECT_EQ(w.control(Void).value, QStringLiteral("N"));
        EXPECT_FALSE(voided->isChecked());
        EXPECT_TRUE(widget<QLineEdit>(d, Number)->isHidden());
        EXPECT_TRUE(widget<QTabWidget>(d, QStringLiteral("sheet"))->isTabVisible(2));
        EXPECT_FALSE(widget<QPushButton>(d, QStringLiteral("?OK"))->isEnabled());
        EXPECT_EQ(widget<QLabel>(d, QStringLiteral("prompt:") + Amount)->text(),
                  QStringLiteral("Valor anulado:"));
        EXPECT_EQ(widget<QLineEdit>(d, Amount)->text(), QStringLiteral("0.00"));
        EXPECT_EQ(widget<QComboBox>(d, Kind)->currentText(), QStringLiteral("Factura"));
        EXPECT_TRUE(widget<QRadioButton>(d, Origin + QStringLiteral(":1"))->isChecked());
        EXPECT_FALSE(widget<QRadioButton>(d, Origin + QStringLiteral(":2"))->isChecked());
        EXPECT_EQ(widget<QStatusBar>(d, QStringLiteral("status"))->currentMessage(),
                  QStringLiteral("Anulada"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Compromiso anulado"));

        // Enter no longer completes: OK is disabled.
        QTest::keyClick(d, Qt::Key_Return);
        settle();
        EXPECT_TRUE(d->isVisible());
        // The form is still open at this point, because the disabled OK did not take the Enter,
        // and Escape brings the CloseWindow that ends the run.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    driver.run(w, events);
    // Turning the page away from the entry that had the focus moves it on, to OK.
    EXPECT_EQ(events.events,
              (QStringList{QStringLiteral("Selected ?OK"), QStringLiteral("Selected ") + Void,
                           QStringLiteral("Accepted ") + Void, QStringLiteral("CloseWindow")}));
}

TEST_F(QtDriverTest, TextAreaIsAcceptedWhenLeft) {
    Window w(QStringLiteral("Test:FrmQt"), QStringLiteral("Compromiso"));
    buildForm(w);
    Recorder events(w);
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        widget<QTabWidget>(d, QStringLiteral("sheet"))->setCurrentIndex(1);
        auto* notes = widget<QPlainTextEdit>(d, Notes);
        ASSERT_TRUE(notes);
        notes->setFocus();
        // The text is appended at the end of the second line, giving "Segunda mas"; without the
        // move it would go wherever the cursor stood.
        notes->moveCursor(QTextCursor::End);
        QTest::keyClicks(notes, QStringLiteral(" mas"));
        EXPECT_FALSE(events.events.contains(QStringLiteral("Accepted ") + Notes)) << "accepted while typing";
        // Tab has to leave the area and not put a tab character into it. Leaving is what accepts
        // the text, as Enter belongs to the text itself here.
        QTest::keyClick(notes, Qt::Key_Tab);
        EXPECT_FALSE(notes->hasFocus());
        d->reject();
    });
    driver.run(w, events);
    EXPECT_EQ(w.control(Notes).value, QStringLiteral("Primera línea\nSegunda mas"));
    const int selected = events.events.indexOf(QStringLiteral("Selected ") + Notes);
    // Checked first because indexOf() gives -1 when nothing is found, and the comparison below
    // would then look for the acceptance at position 0.
    EXPECT_GE(selected, 0);
    // Being directly after Selected shows that nothing was reported between entering and leaving,
    // however many letters were typed.
    EXPECT_EQ(events.events.indexOf(QStringLiteral("Accepted ") + Notes), selected + 1);
}

// The handler of a radio button's click gives the group new choices: the clicked button goes
// away while its click is still being handled.
TEST_F(QtDriverTest, OptionGroupTakesNewChoicesFromItsOwnClick) {
    Window w(QStringLiteral("Test:FrmQt"), QStringLiteral("Compromiso"));
    buildForm(w);
    Recorder events(w);
    events.handler = [&](const Event& e) {
        if (e.kind != EventKind::Accepted || e.control != Origin) return;
        Control& origin = w.control(Origin);
        // The new list puts a choice in the middle, so the old second button cannot simply keep
        // its text. Three choices and the value "I" must give three buttons with the second
        // checked, although the click itself chose "M".
        origin.choices = {{QStringLiteral("Manual"), QStringLiteral("M")},
                          {QStringLiteral("Importado"), QStringLiteral("I")},
                          {QStringLiteral("Automático"), QStringLiteral("A")}};
        origin.value = QStringLiteral("I");
    };
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        widget<QTabWidget>(d, QStringLiteral("sheet"))->setCurrentIndex(1);
        widget<QRadioButton>(d, Origin + QStringLiteral(":1"))->click();
        settle();
        // processEvents() does not deliver deferred deletions, so buttons put away with
        // deleteLater() would still be children of the group. Delivering them here makes the count
        // below that of the new buttons alone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto radios = widget<QGroupBox>(d, Origin)->findChildren<QRadioButton*>();
        EXPECT_EQ(radios.size(), 3);
        if (radios.size() == 3) {
            EXPECT_EQ(radios[1]->text(), QStringLiteral("Importado"));
            EXPECT_TRUE(radios[1]->isChecked());
        }
        d->reject();
    });
    driver.run(w, events);
    EXPECT_TRUE(events.events.contains(QStringLiteral("Accepted ") + Origin));
}

// Where a widget is drawn, in the dialog's coordinates.
QRect placeIn(QWidget* dialog, QWidget* w) {
    // Widgets on different pages and in different boxes have different parents. Mapping their
    // corner to the dialog makes the rectangles comparable; mapTo() requires the dialog to be an
    // ancestor of the widget.
    return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size());
}

const QString Party = QStringLiteral("?FCT:IDTERCERO");
const QString Currency = QStringLiteral("?FCT:MONEDA");
const QString City = QStringLiteral("?FCT:CIUDAD");
const QString Due = QStringLiteral("?FCT:F_VENCE");
const QString Deferred = QStringLiteral("?FCT:DIFERIDO");
const QString General = QStringLiteral("?TabGeneral");
const QString Dates = QStringLiteral("?TabFechas");

// Look-up buttons: one that names its field, and others left to stand beside the entry declared
// just before them on their tab, or in the button row when that is no entry or they are no "...".
void buildLookUps(Window& w) {
    w.add(Control::tabOf(General, QStringLiteral("&General")));
    w.add(Control::tabOf(Dates, QStringLiteral("&Fechas")));
    w.add(Control::entry(Party, QStringLiteral("&Tercero :"), QStringLiteral("@s20")).on(General));
    // Left without a field to stand beside, and declared right after the entry for the party, so
    // it is expected next to that.
    w.add(Control::button(QStringLiteral("?CallLookup"), QStringLiteral("...")).on(General));
    w.add(Control::entry(Currency, QStringLiteral("&Moneda :"), QStringLiteral("@s3")).on(General));
    w.add(Control::entry(City, QStringLiteral("&Ciudad :"), QStringLiteral("@s5")).on(General));
    // It follows an entry as the one above does, but its caption is a word and not "...", so it
    // belongs in the button row.
    w.add(Control::button(QStringLiteral("?CallLookup:2"), QStringLiteral("&Buscar")).on(General));
    // Naming the field wins over the order of declaration: the entry just before it is the city,
    // yet it has to stand beside the currency.
    w.add(Control::button(QStringLiteral("?BuscaMoneda"), QStringLiteral("..."))).beside = Currency;
    w.add(Control::entry(Due, QStringLiteral("&Vencimiento :"), QStringLiteral("@d6.")).on(Dates));
    w.add(Control::check(Deferred, QStringLiteral("&Diferido"), QStringLiteral("1"), QStringLiteral("0"))
              .on(General));
    // The control declared just before it is the check box, but that is on the other tab. Looking
    // back along its own tab, the nearest one is the due date.
    w.add(Control::button(QStringLiteral("?Button10"), QStringLiteral("...")).on(Dates));
    // On its own tab the control before it is a check box and not an entry, so the three dots
    // alone do not place it beside a field.
    w.add(Control::button(QStringLiteral("?Button11"), QStringLiteral("...")).on(General));
    w.add(Control::button(QStringLiteral("?OK"), QStringLiteral("&Aceptar")));
    w.add(Control::button(QStringLiteral("?Cancel"), QStringLiteral("&Cancelar")));
}

TEST_F(QtDriverTest, ALookUpButtonStandsRightOfItsFieldOnItsRow) {
    struct Case {
        const char* name;
        QString button;
        // The empty value chooses the other set of checks in the loop below, which looks for the
        // button under the fields and skips the comparison with one field.
        QString field; // empty: in the button row under the fields
        int page;
    } cases[] = {
        {"the entry before it", QStringLiteral("?CallLookup"), Party, 0},
        {"the field it names, not the one before it", QStringLiteral("?BuscaMoneda"), Currency, 0},
        {"the entry before it on its own tab", QStringLiteral("?Button10"), Due, 1},
        {"a check box before it: the button row", QStringLiteral("?Button11"), {}, 0},
        {"no \"...\": the button row", QStringLiteral("?CallLookup:2"), {}, 0},
    };
    Window w(QStringLiteral("Test:FrmQt"), QStringLiteral("Compromiso"));
    buildLookUps(w);
    Recorder events(w);
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        auto* sheet = widget<QTabWidget>(d, QStringLiteral("sheet"));
        auto* ok = widget<QPushButton>(d, QStringLiteral("?OK"));
        ASSERT_TRUE(sheet && ok);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // A page is laid out once it is in front, so it is shown and the events are handed out
            // before its rectangles are measured.
            sheet->setCurrentIndex(c.page);
            QApplication::processEvents();
            auto* button = widget<QPushButton>(d, c.button);
            ASSERT_TRUE(button);
            const QRect b = placeIn(d, button);
            if (c.field.isEmpty()) {
                // Under every field of its page.
                for (const QString& field : {Party, Currency, City, Deferred})
                    EXPECT_GE(b.top(), placeIn(d, widget<QWidget>(d, field)).bottom()) << field.toStdString();
                continue;
            }
            auto* field = widget<QWidget>(d, c.field);
            ASSERT_TRUE(field);
            const QRect f = placeIn(d, field);
            // The button's height has to span the middle of the field. That puts it on the same
            // row without demanding equal heights or exact alignment between two kinds of widget.
            EXPECT_LT(b.top(), f.center().y());
            EXPECT_GT(b.bottom(), f.center().y());
            EXPECT_GE(b.left(), f.right());
            // Together with the line above this gives a gap of less than 16 pixels between the
            // field's right edge and the button, so a button pushed to the far side of the page
            // fails.
            EXPECT_LT(b.left() - f.right(), 16) << "not next to its field";
            EXPECT_LT(button->width(), ok->width()) << "as wide as a button of the button row";
            // The upper limit keeps it narrow and this lower one keeps the three dots from being
            // cut.
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(QStringLiteral("...")));
            // The prompt shows on the field's row, left of it.
            auto* prompt = widget<QLabel>(d, QStringLiteral("prompt:") + c.field);
            ASSERT_TRUE(prompt);
            EXPECT_TRUE(prompt->isVisible());
            EXPECT_LE(placeIn(d, prompt).right(), f.left());
            EXPECT_LT(placeIn(d, prompt).top(), f.center().y());
        }
        sheet->setCurrentIndex(0);
        expectSaved(*d, QStringLiteral("qt_lookups_general.png"));
        sheet->setCurrentIndex(1);
        QApplication::processEvents();
        expectSaved(*d, QStringLiteral("qt_lookups_fechas.png"));
        // Still a button of the window, for the keyboard too.
        widget<QPushButton>(d, QStringLiteral("?BuscaMoneda"))->click();
        d->reject();
    });
    driver.run(w, events);
    EXPECT_TRUE(events.events.contains(QStringLiteral("Accepted ?BuscaMoneda")))
        << events.events.join(QLatin1Char(',')).toStdString();
}

// A form opened to view: nothing takes typing, its look-up still opens; the handler then makes it
// editable and gives it another caption.
TEST_F(QtDriverTest, AReadOnlyFormRefusesTypingWhileItsButtonsWork) {
    Window w(QStringLiteral("Test:FrmQt"), QStringLiteral("Compromiso"));
    w.add(Control::entry(Party, QStringLiteral("&Tercero :"), QStringLiteral("@s20"))).value =
        QStringLiteral("900123456");
    w.add(Control::button(QStringLiteral("?CallLookup"), QStringLiteral("..."))).beside = Party;
    w.add(Control::dropList(Kind, QStringLiteral("&Clase:"),
                            {{QStringLiteral("Factura"), QStringLiteral("FC")},
                             {QStringLiteral("Nota crédito"), QStringLiteral("NC")}}))
        .value = QStringLiteral("NC");
    w.add(Control::check(Void, QStringLiteral("&Anulada"), QStringLiteral("S"), QStringLiteral("N"))).value =
        QStringLiteral("S");
    w.add(Control::textArea(Notes, QStringLiteral("&Notas:"))).value = QStringLiteral("Primera línea");
    w.add(Control::button(QStringLiteral("?Cancel"), QStringLiteral("&Cancelar")));
    // The two buttons are left out, as the point is that they go on working while the fields
    // refuse changes.
    for (const QString& name : {Party, Kind, Void, Notes})
        w.control(name).readOnly = true;
    Recorder events(w);
    // Pressing the look-up makes the fields editable, so one open window shows both states and the
    // change between them.
    events.handler = [&](const Event& e) {
        if (e.kind != EventKind::Accepted || e.control != QLatin1String("?CallLookup")) return;
        for (const QString& name : {Party, Kind, Void, Notes})
            w.control(name).readOnly = false;
        w.setCaption(QStringLiteral("Compromiso - Cambio"));
    };
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Compromiso"));
        auto* party = widget<QLineEdit>(d, Party);
        auto* kind = widget<QComboBox>(d, Kind);
        auto* voided = widget<QCheckBox>(d, Void);
        auto* notes = widget<QPlainTextEdit>(d, Notes);
        auto* lookUp = widget<QPushButton>(d, QStringLiteral("?CallLookup"));
        ASSERT_TRUE(party && kind && voided && notes && lookUp);

        EXPECT_TRUE(party->isReadOnly());
        // The field's background has to match the window's, which tells the person that it is not
        // for typing. After the change the two colours must differ again.
        EXPECT_EQ(party->palette().color(QPalette::Base), d->palette().color(QPalette::Window))
            << "drawn as a box to type in";
        party->setFocus();
        // Moves the cursor to the end without selecting. Typing that got through would then show
        // as digits added at the end, instead of replacing the number.
        party->end(false);
        QTest::keyClicks(party, QStringLiteral("77"));
        EXPECT_EQ(party->text(), QStringLiteral("900123456"));
        notes->setFocus();
        QTest::keyClicks(notes, QStringLiteral("x"));
        EXPECT_EQ(notes->toPlainText(), QStringLiteral("Primera línea"));
        EXPECT_TRUE(notes->isReadOnly());
        // Readable, not changeable.
        EXPECT_FALSE(kind->isEnabled());
        EXPECT_EQ(kind->currentText(), QStringLiteral("Nota crédito"));
        EXPECT_FALSE(voided->isEnabled());
        EXPECT_TRUE(voided->isChecked());
        EXPECT_TRUE(lookUp->isEnabled());
        expectSaved(*d, QStringLiteral("qt_readonly_form.png"));

        lookUp->click();
        settle();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Compromiso - Cambio"));
        EXPECT_FALSE(party->isReadOnly());
        EXPECT_NE(party->palette().color(QPalette::Base), d->palette().color(QPalette::Window));
        EXPECT_TRUE(kind->isEnabled());
        EXPECT_TRUE(voided->isEnabled());
        party->setFocus();
        party->end(false);
        QTest::keyClicks(party, QStringLiteral("7"));
        // The same steps as before now add the digit, so the earlier refusal came from the
        // read-only state and not from a missing focus.
        EXPECT_EQ(party->text(), QStringLiteral("9001234567"));
        d->reject();
    });
    driver.run(w, events);
    // The "7" typed last was in the widget alone: the window was closed before the entry was left
    // or accepted, so the model keeps the number it had.
    EXPECT_EQ(w.control(Party).value, QStringLiteral("900123456"));
    EXPECT_FALSE(events.events.contains(QStringLiteral("Accepted ") + Party))
        << events.events.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(events.events.contains(QStringLiteral("Accepted ") + Notes));
    EXPECT_TRUE(events.events.contains(QStringLiteral("Accepted ?CallLookup")));
}

const QString Locator = QStringLiteral("?Locator");

// A commitments list over a sheet with its locator: an amount under a wide numeric picture, a header
// wider than its cells, a hidden key column.
void buildWideList(Window& w) {
    // The key column is hidden but keeps its index: it is the third of five, so the amount is
    // column 3 of the table and its header cannot be found by counting the columns in sight.
    ListColumn key{QStringLiteral("Clave"), QStringLiteral("@s20"), {}};
    key.hidden = true;
    Control& list = w.add(Control::list(Browse, {{QStringLiteral("Número"), QStringLiteral("@s16"), {}},
                                                 {QStringLiteral("Vencimiento del compromiso"),
                                                  QStringLiteral("@d6"), QStringLiteral("Fechas")},
                                                 key,
                                                 {QStringLiteral("Valor"), QStringLiteral("@n-19.2"), {}},
                                                 {QStringLiteral("E"), QStringLiteral("@s1"), {}}}));
    // The cells pass through format(), so they carry the padding their picture gives. The table is
    // expected to show the amount without it, as "1,200,000.00", and to size the column by that
    // text.
    list.addRow({format(QStringLiteral("F-1"), QStringLiteral("@s16")), QStringLiteral("01/02/2026"),
                 QStringLiteral("K-1"), format(1200000.0, QStringLiteral("@n-19.2")), QStringLiteral("A")});
    list.addRow({format(QStringLiteral("F-2"), QStringLiteral("@s16")), QStringLiteral("15/01/2026"),
                 QStringLiteral("K-2"), format(75.0, QStringLiteral("@n-19.2")), QStringLiteral("A")});
    list.selected = 1;
    w.add(Control::tabOf(QStringLiteral("?TabBuscar"), QStringLiteral("Por número")));
    w.add(Control::entry(Locator, QStringLiteral("Buscar :"), QStringLiteral("@s16"))
              .on(QStringLiteral("?TabBuscar")));
    w.add(Control::button(QStringLiteral("?Add"), QStringLiteral("&Más")));
    w.add(Control::button(QStringLiteral("?Close"), QStringLiteral("&Cerrar")));
}

TEST_F(QtDriverTest, ListColumnsFitTheirCellsAndTheWindowShowsThem) {
    Window w(QStringLiteral("Test:BrwQt"), QStringLiteral("Compromisos"));
    buildWideList(w);
    Recorder events(w);
    // Adds a row while the window is open, with an amount of two more digits than the widest so
    // far, to see whether the column is measured again.
    events.handler = [&](const Event& e) {
        if (e.kind == EventKind::Accepted && e.control == QLatin1String("?Add"))
            w.control(Browse).addRow({QStringLiteral("F-3"),
                                      {},
                                      QStringLiteral("K-3"),
                                      format(987654321.5, QStringLiteral("@n-19.2")),
                                      QStringLiteral("A")});
    };
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        auto* table = widget<QTableWidget>(d, Browse);
        ASSERT_TRUE(table);
        QHeaderView* header = table->horizontalHeader();
        // Header and cells may have different fonts, so each text is measured with the metrics of
        // the place it is drawn in.
        const QFontMetrics cells = table->fontMetrics();
        const QFontMetrics headers = header->fontMetrics();
        struct Column {
            const char* name;
            int column;
            QString text;
            const QFontMetrics& metrics;
        } columns[] = {
            {"an amount", 3, QStringLiteral("1,200,000.00"), cells},
            {"a text cell", 0, QStringLiteral("F-1"), cells},
            {"a header wider than its cells", 1, QStringLiteral("Vencimiento del compromiso"), headers},
            {"a header of one letter", 4, QStringLiteral("E"), headers},
        };
        // The width has to be enough for the wider of cell and header: the amount outgrows its
        // header "Valor", while the long date header outgrows its dates.
        for (const Column& c : columns)
            EXPECT_GE(header->sectionSize(c.column), c.metrics.horizontalAdvance(c.text)) << c.name;
        // Shown without its picture's padding, to the right.
        EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("1,200,000.00"));
        EXPECT_TRUE(table->item(0, 3)->textAlignment() & Qt::AlignRight);
        EXPECT_TRUE(table->isColumnHidden(2));
        // Rows keep the text of the hidden column, so code that reads a key from the table still
        // finds it at index 2.
        EXPECT_EQ(table->item(1, 2)->text(), QStringLiteral("K-2"));
        // Every column in sight, without scrolling.
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(d->width(), d->screen()->availableGeometry().width());
        // The locator's prompt shows beside it.
        widget<QTabWidget>(d, QStringLiteral("sheet"))->setCurrentIndex(0);
        EXPECT_TRUE(widget<QLabel>(d, QStringLiteral("prompt:") + Locator)->isVisible());
        EXPECT_EQ(widget<QLabel>(d, QStringLiteral("prompt:") + Locator)->text(), QStringLiteral("Buscar :"));
        expectSaved(*d, QStringLiteral("qt_list_columns.png"));

        // A wider amount loaded later widens its column.
        widget<QPushButton>(d, QStringLiteral("?Add"))->click();
        settle();
        ASSERT_EQ(table->rowCount(), 3);
        EXPECT_GE(header->sectionSize(3), cells.horizontalAdvance(QStringLiteral("987,654,321.50")));

        // The list takes what the window grows by, not the sheet under it.
        const QSize list = table->size();
        const int sheetHeight = widget<QTabWidget>(d, QStringLiteral("sheet"))->height();
        d->resize(d->width() + 100, d->height() + 200);
        QApplication::processEvents();
        EXPECT_GE(table->height(), list.height() + 180);
        EXPECT_GE(table->width(), list.width() + 90);
        EXPECT_EQ(widget<QTabWidget>(d, QStringLiteral("sheet"))->height(), sheetHeight);
        d->reject();
    });
    driver.run(w, events);
}

// Many columns open the window at the screen's width, and scroll inside it.
TEST_F(QtDriverTest, AListWiderThanTheScreenOpensAtTheScreensWidth) {
    Window w(QStringLiteral("Test:BrwQt"), QStringLiteral("Compromisos"));
    std::vector<ListColumn> columns;
    for (int col = 1; col <= 25; ++col)
        columns.push_back({QStringLiteral("Columna %1").arg(col), QStringLiteral("@n-19.2"), {}});
    Control& list = w.add(Control::list(Browse, columns));
    // The amounts grow with the row, so the widest ones are in row 120, far below the part of the
    // list in sight. The last column must fit "120,025.00", which is 120 times 1000 plus column
    // 25.
    for (int row = 1; row <= 120; ++row) {
        QStringList cells;
        for (int col = 1; col <= 25; ++col)
            cells << format(row * 1000.0 + col, QStringLiteral("@n-19.2"));
        list.addRow(cells);
    }
    w.add(Control::button(QStringLiteral("?Close"), QStringLiteral("&Cerrar")));
    Recorder events(w);
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        const QRect room = d->screen()->availableGeometry();
        EXPECT_LE(d->width(), room.width());
        // The upper bound alone would also be met by a narrow window. With this one it has to use
        // at least three quarters of the screen before it falls back on scrolling.
        EXPECT_GE(d->width(), room.width() * 3 / 4);
        EXPECT_LE(d->height(), room.height());
        auto* table = widget<QTableWidget>(d, Browse);
        ASSERT_TRUE(table);
        EXPECT_GT(table->horizontalScrollBar()->maximum(), 0);
        EXPECT_GE(table->horizontalHeader()->sectionSize(24),
                  table->fontMetrics().horizontalAdvance(QStringLiteral("120,025.00")));
        expectSaved(*d, QStringLiteral("qt_list_wide.png"));
        d->reject();
    });
    driver.run(w, events);
}

TEST_F(QtDriverTest, APreviewFitsTheScreenAndSaysWhenThereIsNoPage) {
    // The job has a title and no pages, so the preview has nothing to draw and must say so in a
    // label.
    PrintJob job;
    job.title = QStringLiteral("Zort1:RptPrueba");
    whenOpen([&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        const QRect room = d->screen()->availableGeometry();
        EXPECT_LE(d->height(), room.height());
        EXPECT_LE(d->width(), room.width());
        QStringList texts;
        for (const QLabel* l : d->findChildren<QLabel*>())
            texts << l->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("El reporte no tiene páginas")))
            << texts.join(" | ").toStdString();
        d->reject();
    });
    // The preview blocks until its dialog ends, and answers false when it is rejected.
    EXPECT_FALSE(driver.preview(job));
}

TEST_F(QtDriverTest, TimerEventsUntilTheWindowCloses) {
    Window w(QStringLiteral("Test:FrmQt"), QStringLiteral("Proceso"));
    w.add(Control::progress(Progress));
    w.setTimer(1);
    Recorder events(w);
    int ticks = 0;
    // No person acts in this test: the handler itself ends the run at the second tick, after
    // setting the bar to "50" and then "100". Finding exactly two Timer events shows that none was
    // delivered after postClose().
    events.handler = [&](const Event& e) {
        if (e.kind != EventKind::Timer) return;
        w.control(Progress).value = QString::number(++ticks * 50);
        if (ticks == 2) w.postClose();
    };
    driver.run(w, events);
    EXPECT_EQ(events.events, (QStringList{QStringLiteral("Timer"), QStringLiteral("Timer")}));
}

TEST_F(QtDriverTest, AModelessWindowIsPaintedAtEachRedrawAndTakesItsCancel) {
    Window w(QStringLiteral("ProgressWindow"), QStringLiteral("Procesando ..."));
    w.add(Control::progress(Progress, 100));
    w.add(Control::button(QStringLiteral("?Progress:Cancel"), QStringLiteral("Cancel")));
    Recorder events(w);
    // Returns with the window already in sight, so what follows runs in the test itself and not in
    // a queued action.
    driver.openModeless(w, events);
    QWidget* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == w.name() && top->isVisible()) dialog = top;
    ASSERT_NE(dialog, nullptr);
    // The routine goes on working: nothing waits for the user between redraws.
    for (int done = 10; done <= 100; done += 10) {
        w.control(Progress).value = QString::number(done);
        // The model is changed and then redrawn, ten times from 10 to 100, as a long routine would
        // do it. The window gets no other chance to paint, because no loop of its own is running.
        driver.redraw(w);
    }
    EXPECT_EQ(widget<QProgressBar>(dialog, Progress)->value(), 100);
    // A click between two redraws is handed to the window at the next one.
    QPushButton* cancel = widget<QPushButton>(dialog, QStringLiteral("?Progress:Cancel"));
    ASSERT_NE(cancel, nullptr);
    // The timer fires inside the redraw below, which is where waiting input is handed out. With
    // the button as its context the timer is dropped if the button is deleted first.
    QTimer::singleShot(0, cancel, [cancel] { cancel->click(); });
    driver.redraw(w);
    EXPECT_TRUE(events.events.contains(QStringLiteral("Accepted ?Progress:Cancel")))
        << events.events.join(QStringLiteral(", ")).toStdString();
    expectSaved(*dialog, QStringLiteral("progress_window.png"));
    // Closing may delete the window: it is looked at through a guard.
    const QPointer<QWidget> held(dialog);
    driver.closeModeless(w);
    EXPECT_TRUE(held.isNull() || !held->isVisible());
    // Ten redraws for the progress and one for the click make at least 11 passes. The screen
    // itself may paint more often, hence the lower bound. The count is still to be had by name
    // after the window has closed.
    EXPECT_GE(driver.paintPasses(w.name()), 11);
}

// While a routine redraws its progress window, no other procedure's handler runs inside it (a run
// holds its tables): a click on another open window, by the mouse or by any other way, and its
// timer's tick wait until the routine waits for the person again, while the progress window's
// cancel goes through at once. A window whose own handler loads at length is drawn again when it
// asks.
TEST_F(QtDriverTest, WhileARoutineRedrawsOtherProceduresWaitForIt) {
    Window other(QStringLiteral("Test:Otra"), QStringLiteral("Otra"));
    other.add(Control::button(QStringLiteral("?Press"), QStringLiteral("&Pulsar")));
    other.add(Control::button(QStringLiteral("?Close"), QStringLiteral("&Cerrar")));
    // The timer gives the other window a source of events that needs no person, so a tick let
    // through during the routine would show.
    other.setTimer(1);
    Window worker(QStringLiteral("Test:Trabajo"), QStringLiteral("Trabajo"));
    worker.add(Control::button(QStringLiteral("?Run"), QStringLiteral("&Procesar")));
    worker.add(Control::button(QStringLiteral("?Close"), QStringLiteral("&Cerrar")));
    worker.add(Control::text(State, QStringLiteral("@s10")));
    Window progress(QStringLiteral("ProgressWindow"), QStringLiteral("Procesando ..."));
    progress.add(Control::progress(Progress, 100));
    progress.add(Control::button(QStringLiteral("?Progress:Cancel"), QStringLiteral("Cancel")));
    Recorder otherEvents(other), workerEvents(worker), progressEvents(progress);
    // The counts start at -1 because 0 is the result hoped for. Had the handler not run to its
    // end, they could not pass for "nothing came through".
    int ticksDuring = -1, pressesDuring = -1, redraws = 0;
    bool cancelDuring = false, otherEnded = false;
    QString shownDuringLoad;
    workerEvents.handler = [&](const Event& e) {
        if (e.control != QLatin1String("?Run")) return;
        // Its own long load first: the window shows it as it goes.
        worker.control(State).value = QStringLiteral("Leídos 100");
        driver.redraw(worker);
        if (QDialog* w = topLevel(worker.name()))
            if (auto* label = widget<QLabel>(w, State)) shownDuringLoad = label->text();
        driver.openModeless(progress, progressEvents);
        QDialog* o = topLevel(other.name());
        ASSERT_NE(o, nullptr);
        QPushButton* press = widget<QPushButton>(o, QStringLiteral("?Press"));
        QPushButton* cancel = nullptr;
        if (QDialog* p = topLevel(progress.name()))
            cancel = widget<QPushButton>(p, QStringLiteral("?Progress:Cancel"));
        ASSERT_NE(cancel, nullptr);
        // Three inputs are queued and fall due within the first redraws: a real mouse click and a
        // direct click() on the other window, and the cancel of the progress window. The first two
        // go by different ways, since holding back the mouse alone would not stop the second.
        QTimer::singleShot(0, press, [press] { QTest::mouseClick(press, Qt::LeftButton); });
        QTimer::singleShot(0, press, [press] { press->click(); });
        QTimer::singleShot(0, cancel, [cancel] { cancel->click(); });
        // Ticks that came before the routine began are legitimate, so they are counted now and
        // taken off afterwards.
        const qsizetype ticksBefore = otherEvents.events.count(QStringLiteral("Timer"));
        QElapsedTimer working;
        working.start();
        // Works for a tenth of a second. More than ten redraws have to fit into it, so a redraw
        // may not wait for input.
        while (working.elapsed() < 100) {
            driver.redraw(progress);
            ++redraws;
        }
        // All three results are taken before the progress window closes and before this handler
        // returns, as the held events are let go after that and would blur them.
        cancelDuring = progressEvents.events.contains(QStringLiteral("Accepted ?Progress:Cancel"));
        ticksDuring = static_cast<int>(otherEvents.events.count(QStringLiteral("Timer")) - ticksBefore);
        pressesDuring = static_cast<int>(otherEvents.events.count(QStringLiteral("Accepted ?Press")));
        driver.closeModeless(progress);
        // Once this handler is over, the other window takes what it was sent, and closes.
        QTimer::singleShot(0, qApp, [o] { widget<QPushButton>(o, QStringLiteral("?Close"))->click(); });
    };
    // Starting the procedure only queues it. Its window opens once a loop runs, which is the one
    // of the worker's window below.
    driver.startBeside(QStringLiteral("TEST:OTRA"), [&] {
        driver.run(other, otherEvents);
        otherEnded = true;
    });
    // Leaves time for both windows to open before the routine is set off.
    QTimer::singleShot(100, qApp, [&] {
        QDialog* w = topLevel(worker.name());
        ASSERT_NE(w, nullptr);
        widget<QPushButton>(w, QStringLiteral("?Run"))->click();
        // The 300 milliseconds outlast the routine's 100, so the worker closes after its handler
        // is done. The dialog pointer is copied, since the variable belongs to the outer lambda
        // and is gone when the timer fires.
        QTimer::singleShot(300, qApp, [&, w] { widget<QPushButton>(w, QStringLiteral("?Close"))->click(); });
    });
    driver.run(worker, workerEvents);
    // The worker's window may close before the other procedure has ended. Both windows and
    // recorders are locals of this test, so it has to wait before they go away.
    ASSERT_TRUE(runEventsUntil([&] { return otherEnded; }));
    EXPECT_GT(redraws, 10);
    EXPECT_EQ(pressesDuring, 0);
    EXPECT_EQ(ticksDuring, 0);
    EXPECT_TRUE(cancelDuring) << progressEvents.events.join(QStringLiteral(", ")).toStdString();
    // Held, not lost: both clicks reached the other window after the run.
    EXPECT_EQ(otherEvents.events.count(QStringLiteral("Accepted ?Press")), 2)
        << otherEvents.events.join(QStringLiteral(", ")).toStdString();
    // value() gives an empty text for a position out of range, so an empty list fails the
    // comparison instead of reading outside it.
    EXPECT_EQ(otherEvents.events.value(otherEvents.events.size() - 1), QStringLiteral("Accepted ?Close"));
    EXPECT_EQ(shownDuringLoad, QStringLiteral("Leídos 100"));
}

TEST_F(QtDriverTest, AProcedureStartedOnItsOwnOpensBesideTheWindowThatStartedIt) {
    Window launcher(QStringLiteral("Test:Lanzador"), QStringLiteral("Lanzador"));
    launcher.add(Control::button(QStringLiteral("?Close"), QStringLiteral("&Cerrar")));
    Window own(QStringLiteral("Test:Propia"), QStringLiteral("Propia"));
    own.add(Control::button(QStringLiteral("?Close"), QStringLiteral("&Cerrar")));
    Recorder launcherEvents(launcher), ownEvents(own);
    bool ran = false;
    driver.startBeside(QStringLiteral("TEST:PROPIA"), [&] {
        ran = true;
        driver.run(own, ownEvents);
    });
    // The call returns at once: the procedure runs once the caller's event is over.
    EXPECT_FALSE(ran);
    // The delay lets both windows open. The action runs in the launcher's loop, which is entered
    // below.
    QTimer::singleShot(50, qApp, [&] {
        QDialog* ownDialog = topLevel(own.name());
        QDialog* launcherDialog = topLevel(launcher.name());
        ASSERT_NE(ownDialog, nullptr);
        ASSERT_NE(launcherDialog, nullptr);
        EXPECT_FALSE(ownDialog->isModal());
        // The launcher is modal to its own procedure only: the started window takes input beside
        // it, and is its own procedure's (the launcher closing first does not take it along).
        EXPECT_NE(launcherDialog->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(ownDialog->parentWidget(), nullptr);
        expectSaved(*ownDialog, QStringLiteral("own_thread_window.png"));
        widget<QPushButton>(ownDialog, QStringLiteral("?Close"))->click();
        // The started window is closed first and the launcher a turn later. The pointer is copied
        // because the outer lambda's variable has ended by then.
        QTimer::singleShot(0, qApp, [&, launcherDialog] {
            widget<QPushButton>(launcherDialog, QStringLiteral("?Close"))->click();
        });
    });
    driver.run(launcher, launcherEvents);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ownEvents.events, QStringList{QStringLiteral("Accepted ?Close")});
    EXPECT_EQ(launcherEvents.events, QStringList{QStringLiteral("Accepted ?Close")});
}

// Two procedures beside the others: a window the first opens nests in the first, though the
// second opened after it, and the second closing while the first's window is open ends the
// second at once and leaves the first's stack whole.
TEST_F(QtDriverTest, EachProcedureBesideTheOthersKeepsItsOwnStackOfWindows) {
    Window first(QStringLiteral("Test:Primera"), QStringLiteral("Primera"));
    first.add(Control::button(QStringLiteral("?Open"), QStringLiteral("&Abrir")));
    first.add(Control::button(QStringLiteral("?Close"), QStringLiteral("&Cerrar")));
    Window second(QStringLiteral("Test:Segunda"), QStringLiteral("Segunda"));
    second.add(Control::button(QStringLiteral("?Close"), QStringLiteral("&Cerrar")));
    Window child(QStringLiteral("Test:Hija"), QStringLiteral("Hija"));
    child.add(Control::button(QStringLiteral("?Close"), QStringLiteral("&Cerrar")));
    Recorder firstEvents(first), secondEvents(second), childEvents(child);
    QWidget* childParent = nullptr;
    bool childIsCurrent = false, secondEndedUnderTheChild = false;
    QDialog* currentAfter = nullptr;
    QStringList ended;
    firstEvents.handler = [&](const Event& e) {
        if (e.control != QLatin1String("?Open")) return;
        // Queued before the child's run blocks this handler, so it fires while the child is open
        // over the first window.
        QTimer::singleShot(50, qApp, [&] {
            QDialog* c = topLevel(child.name());
            ASSERT_NE(c, nullptr);
            childParent = c->parentWidget();
            childIsCurrent = driver.currentDialog() == c;
            // The second window is closed from here, with the first procedure waiting in its
            // child. Its run must be able to return without the child closing first.
            if (QDialog* b = topLevel(second.name()))
                widget<QPushButton>(b, QStringLiteral("?Close"))->click();
            // The second's procedure ends while the first's child is still open.
            secondEndedUnderTheChild =
                runEventsUntil([&] { return ended.contains(QStringLiteral("Segunda")); });
            widget<QPushButton>(c, QStringLiteral("?Close"))->click();
        });
        driver.run(child, childEvents);
        // Back in the first window's handler: it is its stack's innermost again.
        currentAfter = driver.currentDialog();
    };
    driver.startBeside(QStringLiteral("TEST:PRIMERA"), [&] {
        driver.run(first, firstEvents);
        ended << QStringLiteral("Primera");
    });
    driver.startBeside(QStringLiteral("TEST:SEGUNDA"), [&] {
        driver.run(second, secondEvents);
        ended << QStringLiteral("Segunda");
    });
    ASSERT_TRUE(runEventsUntil([&] { return topLevel(first.name()) && topLevel(second.name()); }));
    QDialog* a = topLevel(first.name());
    widget<QPushButton>(a, QStringLiteral("?Open"))->click();
    ASSERT_TRUE(runEventsUntil([&] { return currentAfter != nullptr; }));
    EXPECT_EQ(childParent, a);
    EXPECT_TRUE(childIsCurrent);
    EXPECT_TRUE(secondEndedUnderTheChild);
    EXPECT_EQ(currentAfter, a);
    widget<QPushButton>(a, QStringLiteral("?Close"))->click();
    ASSERT_TRUE(runEventsUntil([&] { return ended.size() == 2; }));
    // The order in which the procedures ended is the reverse of the order they started in. A
    // single stack shared by both could not have released the second while the first's child was
    // above it.
    EXPECT_EQ(ended, (QStringList{QStringLiteral("Segunda"), QStringLiteral("Primera")}));
    EXPECT_EQ(firstEvents.events.value(0), QStringLiteral("Accepted ?Open"));
    EXPECT_EQ(firstEvents.events.value(firstEvents.events.size() - 1), QStringLiteral("Accepted ?Close"));
    EXPECT_EQ(secondEvents.events, QStringList{QStringLiteral("Accepted ?Close")});
    EXPECT_EQ(driver.currentDialog(), nullptr);
}

// Three windows beside one another, each its own procedure: whichever closes, its procedure ends
// at once, the others still open; and a box one of them shows is modal to it alone, so another
// closes and ends while the box waits.
TEST_F(QtDriverTest, WindowsBesideOneAnotherCloseInAnyOrderAndEachEndsAtOnce) {
    // Each name is used for the window's object name, its caption and its procedure, so one list
    // is enough to find the windows and to check who ended.
    const QStringList names{QStringLiteral("Test:Pagar"), QStringLiteral("Test:Cobrar"),
                            QStringLiteral("Test:Marcar")};
    struct Case {
        const char* name;
        std::vector<int> order; // which window closes first, second, third
    } const cases[] = {
        {"in the order they opened", {0, 1, 2}},
        {"last first", {2, 1, 0}},
        {"the middle one first", {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The windows and recorders are held by pointer so that their addresses stay the same
        // while the vectors grow. The recorders and the procedures started below keep references
        // to them.
        std::vector<std::unique_ptr<Window>> windows;
        std::vector<std::unique_ptr<Recorder>> recorders;
        QStringList ended;
        for (const QString& name : names) {
            windows.push_back(std::make_unique<Window>(name, name));
            windows.back()->add(Control::button(QStringLiteral("?Close"), QStringLiteral("&Cerrar")));
            recorders.push_back(std::make_unique<Recorder>(*windows.back()));
            Window& w = *windows.back();
            Recorder& r = *recorders.back();
            // The procedure starts after this loop has moved on. The name is therefore copied,
            // while the window and the recorder are references to objects that the vectors own
            // until the case is over.
            driver.startBeside(name, [&, name] {
                driver.run(w, r);
                ended << name;
            });
        }
        // Waits for all three, so that each order of closing starts from the same state, with none
        // of the windows still about to open.
        ASSERT_TRUE(runEventsUntil([&] {
            return std::all_of(names.begin(), names.end(),
                               [](const QString& n) { return topLevel(n) != nullptr; });
        }));
        QStringList expected;
        for (int which : c.order) {
            QDialog* d = topLevel(names[which]);
            ASSERT_NE(d, nullptr) << names[which].toStdString();
            EXPECT_FALSE(d->isModal());
            widget<QPushButton>(d, QStringLiteral("?Close"))->click();
            expected << names[which];
            // Each close is followed by its own wait. With {2, 1, 0} the third window's procedure
            // must have ended before the second window is touched, which fails if an end is put
            // off until the others close.
            EXPECT_TRUE(runEventsUntil([&] { return ended.size() == expected.size(); }));
            EXPECT_EQ(ended, expected);
        }
    }

    Window asking(QStringLiteral("Test:Pregunta"), QStringLiteral("Pregunta"));
    asking.add(Control::button(QStringLiteral("?Ask"), QStringLiteral("&Preguntar")));
    Window beside(QStringLiteral("Test:Vecina"), QStringLiteral("Vecina"));
    beside.add(Control::button(QStringLiteral("?Close"), QStringLiteral("&Cerrar")));
    Recorder askingEvents(asking), besideEvents(beside);
    int answer = 0;
    askingEvents.handler = [&](const Event& e) {
        if (e.control != QLatin1String("?Ask")) return;
        // Blocks this procedure alone until the box is answered. The window is closed after that,
        // so askingEnded cannot become true while the box is up.
        answer = driver.message(
            {QStringLiteral("¿Seguir?"), {}, Icon::Question, Button::Yes + Button::No, Button::Yes, 0});
        asking.postClose();
    };
    bool askingEnded = false, besideEnded = false;
    driver.startBeside(QStringLiteral("TEST:PREGUNTA"), [&] {
        driver.run(asking, askingEvents);
        askingEnded = true;
    });
    driver.startBeside(QStringLiteral("TEST:VECINA"), [&] {
        driver.run(beside, besideEvents);
        besideEnded = true;
    });
    ASSERT_TRUE(runEventsUntil([&] { return topLevel(asking.name()) && topLevel(beside.name()); }));
    QDialog* a = topLevel(asking.name());
    QDialog* b = topLevel(beside.name());
    widget<QPushButton>(a, QStringLiteral("?Ask"))->click();
    QMessageBox* box = nullptr;
    // The condition stores the box as it looks for it. The assignment has to come before the
    // visibility test, which would otherwise use a null pointer while the box does not exist yet.
    ASSERT_TRUE(runEventsUntil([&] { return (box = a->findChild<QMessageBox*>()) && box->isVisible(); }));
    // Modal over its own window, not over the program.
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->parentWidget(), a);
    EXPECT_FALSE(b->isModal());
    // Clicking the neighbour while the box is up is the core of this part: its procedure must end,
    // and after it the question is still there unanswered.
    widget<QPushButton>(b, QStringLiteral("?Close"))->click();
    EXPECT_TRUE(runEventsUntil([&] { return besideEnded; }));
    EXPECT_FALSE(askingEnded);
    EXPECT_TRUE(box->isVisible());
    QPushButton* no = nullptr;
    // The buttons are told apart by their text, which carries the "&" of its access key.
    for (QAbstractButton* button : box->buttons())
        if (button->text() == QLatin1String("&No")) no = qobject_cast<QPushButton*>(button);
    ASSERT_NE(no, nullptr);
    no->click();
    EXPECT_TRUE(runEventsUntil([&] { return askingEnded; }));
    EXPECT_EQ(answer, Button::No);
}

TEST_F(QtDriverTest, GroupBoxesPromptsTipsAndIconsAreDrawn) {
    Window w(QStringLiteral("Test:FrmGrupo"), QStringLiteral("Grupos"));
    w.add(Control::groupBox(QStringLiteral("?Group:1"), QStringLiteral("Valores")));
    Control prompt = Control::promptOf(QStringLiteral("?Prompt:Valor"), QStringLiteral("Valor total :"));
    // A control joins a box by naming it in its group, and the name has to be the one the box was
    // added under. The number entry below has no group and must land outside.
    prompt.group = QStringLiteral("?Group:1");
    w.add(prompt);
    // The entry gets an empty prompt of its own, because the separate prompt control above already
    // gives its label.
    Control amount = Control::entry(Amount, QString(), QStringLiteral("@n-15.2"));
    amount.group = QStringLiteral("?Group:1");
    amount.tip(QStringLiteral("Valor con impuestos"));
    w.add(amount);
    w.add(Control::entry(Number, QStringLiteral("Número :"), QStringLiteral("@s16")));
    w.add(Control::button(QStringLiteral("?OK"), QStringLiteral("&Aceptar"))
              .iconNamed(QStringLiteral("dialog-ok")));
    Recorder events(w);
    whenOpen([&] {
        QDialog* d = shown();
        auto* box = widget<QGroupBox>(d, QStringLiteral("?Group:1"));
        auto* field = widget<QLineEdit>(d, Amount);
        auto* label = widget<QLabel>(d, QStringLiteral("?Prompt:Valor"));
        // A plain condition and not an assertion, so that the click on OK below is reached and
        // ends the window even when one of these is missing.
        if (box && field && label) {
            EXPECT_EQ(box->title(), QStringLiteral("Valores"));
            EXPECT_TRUE(box->isAncestorOf(field));
            EXPECT_TRUE(box->isAncestorOf(label));
            EXPECT_FALSE(box->isAncestorOf(widget<QLineEdit>(d, Number)));
            EXPECT_EQ(label->text(), QStringLiteral("Valor total :"));
            EXPECT_EQ(field->toolTip(), QStringLiteral("Valor con impuestos"));
            // The name is read from a property of the button. Whether a picture appears depends on
            // the icon theme of the machine, so the picture is not what is checked.
            EXPECT_EQ(widget<QPushButton>(d, QStringLiteral("?OK"))->property("zortIcon").toString(),
                      QStringLiteral("dialog-ok"));
            expectSaved(*d, QStringLiteral("group_box.png"));
        }
        widget<QPushButton>(d, QStringLiteral("?OK"))->click();
    });
    driver.run(w, events);
    EXPECT_EQ(events.events.last(), QStringLiteral("Accepted ?OK"));
}

TEST_F(QtDriverTest, AStatusTextLongerThanTheWindowIsShownWhole) {
    Window w(QStringLiteral("Test:SlcQt"), QStringLiteral("Monedas"));
    w.add(Control::button(QStringLiteral("?Close"), QStringLiteral("&Cerrar")));
    w.setStatusText(QStringLiteral("No existe el registro buscado; se muestra el más cercano"));
    Recorder events(w);
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        auto* status = widget<QStatusBar>(d, QStringLiteral("status"));
        ASSERT_TRUE(status);
        EXPECT_EQ(status->currentMessage(), w.statusText());
        // The bar draws its message inside its margins, a few pixels in.
        EXPECT_GT(status->width(), status->fontMetrics().horizontalAdvance(w.statusText()) + 20);
        expectSaved(*d, QStringLiteral("qt_status_whole.png"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    driver.run(w, events);
}

TEST_F(QtDriverTest, ListShowsRowsAndColours) {
    Window w(QStringLiteral("Test:BrwQt"), QStringLiteral("Compromisos"));
    buildList(w);
    Recorder events(w);
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        auto* table = widget<QTableWidget>(d, Browse);
        ASSERT_TRUE(table);
        ASSERT_EQ(table->columnCount(), 3);
        ASSERT_EQ(table->rowCount(), 3);
        EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Número"));
        EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Fechas\nVence"));
        EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("F-2"));
        EXPECT_EQ(table->currentRow(), 0);
        EXPECT_TRUE(table->selectionModel()->isRowSelected(0));

        // The table counts from 0 here, so row 0 is the row buildList coloured as 1. CellRole
        // holds the two colours for a selected row, for which Qt has no standard role.
        auto colour = [&](int row, int col, int role) {
            return table->item(row, col)->data(role).value<QColor>();
        };
        const QColor yellow(255, 255, 0), red(255, 0, 0), black(0, 0, 0);
        // Posted: the first column only.
        EXPECT_EQ(colour(0, 0, Qt::BackgroundRole), yellow);
        EXPECT_EQ(colour(0, 0, CellRole::SelectedText), black);
        EXPECT_EQ(colour(0, 0, CellRole::SelectedBackground), yellow);
        // A colour left at Default must not be stored at all: an invalid value makes the table use
        // its own colour, whereas storing black would show on a dark theme.
        EXPECT_FALSE(table->item(0, 0)->data(Qt::ForegroundRole).isValid());
        EXPECT_FALSE(table->item(0, 1)->data(Qt::BackgroundRole).isValid());
        // Overdue: every column.
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(colour(1, col, Qt::ForegroundRole), red) << col;
            EXPECT_EQ(colour(1, col, Qt::BackgroundRole), yellow) << col;
            EXPECT_EQ(colour(1, col, CellRole::SelectedText), yellow) << col;
            EXPECT_EQ(colour(1, col, CellRole::SelectedBackground), red) << col;
        }
        EXPECT_FALSE(table->item(2, 2)->data(Qt::BackgroundRole).isValid());

        expectSaved(*d, QStringLiteral("qt_list_posted_selected.png"));
        // The program moves the selection here and not the person. The expected list has no
        // NewSelection, so a change in the model must not come back as an event.
        w.control(Browse).selected = 2;
        d->reject();
    });
    driver.run(w, events);
    EXPECT_EQ(events.events, QStringList{QStringLiteral("CloseWindow")});
}

// A list with a mark column and a line of totals: a click on a row's mark, Space and Enter toggle
// it; a click elsewhere on the row only selects it. The handler's marks and totals are drawn.
TEST_F(QtDriverTest, AListOfMarksTogglesByClickSpaceAndEnterAndShowsItsTotals) {
    Window w(QStringLiteral("Test:WinMarcas"), QStringLiteral("Ordenes"));
    ListColumn mark;
    mark.mark = true;
    // The reference is used by the lambda below after the button is added and while the window
    // runs, so adding controls must not move the ones already there.
    Control& list = w.add(Control::list(Browse, {mark,
                                                 {QStringLiteral("Factura"), QStringLiteral("@s16"), {}},
                                                 {QStringLiteral("Saldo"), QStringLiteral("@n-15.2"), {}}}));
    // Stands in step with the rows: entry r belongs to row r, which is how the total finds the
    // number without reading it back from the formatted text.
    const double values[] = {100, 250, 75.5};
    for (double v : values)
        list.addRow({QStringLiteral("0"), QStringLiteral("F-%1").arg(list.rows.size() + 1),
                     format(v, QStringLiteral("@n-15.2"))});
    list.selected = 1;
    auto retotal = [&] {
        double sum = 0;
        // A mark is the text "1" in the first column and "0" means unmarked. With the first and
        // third rows marked the sum is 100 + 75.5, formatted as 175.50.
        for (size_t r = 0; r < list.rows.size(); ++r)
            if (list.rows[r][0].text == QLatin1String("1")) sum += values[r];
        list.totals = {QString(), QString(), format(sum, QStringLiteral("@n-15.2"))};
    };
    // Called once before the window opens, so the list starts with a line of totals, with nothing
    // marked and a sum of zero.
    retotal();
    w.add(Control::button(QStringLiteral("?Close"), QStringLiteral("&Cerrar")));
    Recorder events(w);
    events.handler = [&](const Event& e) {
        if (e.kind != EventKind::Toggle) return;
        // The toggle does not say which row it means; it is the selected one, counted from 1,
        // while the vector counts from 0. The driver just reports the toggle, and changing the
        // mark is the handler's part.
        QString& cell = w.control(Browse).rows[static_cast<size_t>(w.control(Browse).selected - 1)][0].text;
        cell = cell == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
        retotal();
    };
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        auto* table = widget<QTableWidget>(d, Browse);
        auto* totals = widget<QTableWidget>(d, QStringLiteral("totals"));
        ASSERT_TRUE(table && totals);
        auto at = [&](int row, int col) { return table->visualItemRect(table->item(row, col)).center(); };
        // Of the three clicks the first falls on a mark in the row already selected, so it toggles
        // and selects nothing new. The other two fall on the text column and move the selection to
        // rows 2 and 3 without touching their marks.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at(0, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at(1, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at(2, 1));
        table->setFocus();
        // Space acts on row 3, where the last click left the selection, and marks it.
        QTest::keyClick(table, Qt::Key_Space);
        settle();
        EXPECT_EQ(table->item(0, 0)->checkState(), Qt::Checked);
        EXPECT_EQ(table->item(1, 0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(table->item(2, 0)->checkState(), Qt::Checked);
        // The mark is drawn as a check state, so the "1" kept in the model must not appear as text
        // beside the box.
        EXPECT_EQ(table->item(2, 0)->text(), QString());
        EXPECT_EQ(totals->item(0, 2)->text(), QStringLiteral("175.50"));
        // The totals stand under the rows, each under its column.
        EXPECT_GT(totals->geometry().top(), table->viewport()->geometry().bottom());
        EXPECT_LE(totals->geometry().bottom(), table->height());
        EXPECT_EQ(totals->columnWidth(2), table->columnWidth(2));
        expectSaved(*d, QStringLiteral("qt_list_marks_totals.png"));
        // Enter toggles row 3 back off, which takes its 75.5 away and leaves 100.00. On a list
        // without marks the same key would be left to the window.
        QTest::keyClick(table, Qt::Key_Return);
        settle();
        EXPECT_EQ(totals->item(0, 2)->text(), QStringLiteral("100.00"));
        d->reject();
    });
    driver.run(w, events);
    EXPECT_EQ(events.events,
              (QStringList{QStringLiteral("Toggle ") + Browse,
                           QStringLiteral("NewSelection ") + Browse + QStringLiteral(" 2"),
                           QStringLiteral("NewSelection ") + Browse + QStringLiteral(" 3"),
                           QStringLiteral("Toggle ") + Browse, QStringLiteral("Toggle ") + Browse,
                           QStringLiteral("CloseWindow")}));
}

TEST_F(QtDriverTest, ListRowClicksAndDoubleClick) {
    Window w(QStringLiteral("Test:BrwQt"), QStringLiteral("Compromisos"));
    buildList(w);
    Recorder events(w);
    events.handler = [&](const Event& e) {
        // Reaching the second row adds a row and a status text, so the table has to follow the
        // model while the click that caused it is being dealt with.
        if (e.kind == EventKind::NewSelection && w.control(Browse).selected == 2) {
            w.control(Browse).addRow({QStringLiteral("F-4"), {}, QStringLiteral("10.00")});
            w.setStatusText(QStringLiteral("Vencido"));
        }
        if (e.kind == EventKind::DoubleClick) w.postClose();
    };
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        auto* table = widget<QTableWidget>(d, Browse);
        ASSERT_TRUE(table);
        auto at = [&](int row) { return table->visualItemRect(table->item(row, 0)).center(); };
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at(1));
        settle();
        EXPECT_EQ(table->rowCount(), 4);
        EXPECT_EQ(widget<QStatusBar>(d, QStringLiteral("status"))->currentMessage(),
                  QStringLiteral("Vencido"));
        expectSaved(*d, QStringLiteral("qt_list_overdue_selected.png"));
        // A double click is a click and then the second press; QTest sends only the second.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at(2));
        // The handler closes the window on the double click, so this action needs no close of its
        // own.
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at(2));
    });
    driver.run(w, events);
    // The list is where the window opens: no Selected.
    EXPECT_EQ(events.events, (QStringList{QStringLiteral("NewSelection ") + Browse + QStringLiteral(" 2"),
                                          QStringLiteral("NewSelection ") + Browse + QStringLiteral(" 3"),
                                          QStringLiteral("DoubleClick ") + Browse + QStringLiteral(" 3")}));
}

// The scroll bar at its maximum or minimum tells the window, by a move or by a push against the
// bound; rows the handler puts above leave the row that was at the top where it was.
TEST_F(QtDriverTest, AListScrolledToItsEndOrStartTellsTheWindow) {
    Window w(QStringLiteral("Test:BrwQt"), QStringLiteral("Compromisos"));
    buildList(w);
    Control& list = w.control(Browse);
    // Sixty rows are more than the window shows, which gives the scroll bar a range. Without one
    // there would be neither an end nor a start to reach.
    for (int r = 4; r <= 60; ++r)
        list.addRow({QStringLiteral("F-%1").arg(r), {}, {}});
    Recorder events(w);
    bool prepended = false;
    events.handler = [&](const Event& e) {
        Control& l = w.control(Browse);
        if (e.kind == EventKind::ListEnd)
            for (int r = 0; r < 20; ++r)
                l.addRow({QStringLiteral("G-%1").arg(r), {}, {}});
        // exchange() sets the flag and returns what it was, so the twenty rows are put in at the
        // first ListStart and not at the two that follow. It is evaluated for ListStart alone,
        // since the kind is tested before it.
        if (e.kind == EventKind::ListStart && !std::exchange(prepended, true)) {
            std::vector<ListRow> above;
            for (int r = 0; r < 20; ++r)
                above.push_back({{QStringLiteral("E-%1").arg(r), {}}, {{}, {}}, {{}, {}}});
            l.rows.insert(l.rows.begin(), above.begin(), above.end());
            // The selection is a position, so twenty rows put above it would leave it on a
            // different document. Moving it by the same twenty keeps it on the same one.
            l.selected += 20;
        }
    };
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        auto* table = widget<QTableWidget>(d, Browse);
        ASSERT_TRUE(table);
        QScrollBar* bar = table->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // Reaching the maximum makes the handler add 20 rows to the 60, hence the 80 expected
        // below.
        bar->setValue(bar->maximum());
        settle();
        ASSERT_EQ(table->rowCount(), 80);
        EXPECT_EQ(table->item(79, 0)->text(), QStringLiteral("G-19"));
        // Going through the middle first takes the bar off its maximum. That position is neither
        // bound and must not give an event.
        bar->setValue(bar->maximum() / 2);
        bar->setValue(0);
        settle();
        ASSERT_EQ(table->rowCount(), 100);
        EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("E-0"));
        // The row that was at the top had index 0 and has 20 after the insertion. The view has to
        // move along with it, or the list would jump under the person's eyes.
        EXPECT_EQ(table->rowAt(0), 20);
        bar->setValue(0);
        // Pushed against the top: no value changes, the window hears it all the same.
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        settle();
        EXPECT_EQ(table->rowCount(), 100);
        d->reject();
    });
    driver.run(w, events);
    EXPECT_EQ(events.events,
              (QStringList{QStringLiteral("ListEnd ") + Browse, QStringLiteral("ListStart ") + Browse,
                           QStringLiteral("ListStart ") + Browse, QStringLiteral("ListStart ") + Browse,
                           QStringLiteral("CloseWindow")}));
}

TEST_F(QtDriverTest, ACharacterTypedOnAListGoesToTheWindowNotToTheTablesOwnSearch) {
    Window w(QStringLiteral("Test:BrwQt"), QStringLiteral("Compromisos"));
    buildList(w);
    Recorder events(w);
    QStringList typed;
    events.handler = [&](const Event& e) {
        // A character reaches the handler as an Accepted on the list, with the character as the
        // control's value. The values are collected at once, because the next key replaces them.
        if (e.kind == EventKind::Accepted && e.control == Browse) typed << w.control(Browse).value;
    };
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        auto* table = widget<QTableWidget>(d, Browse);
        ASSERT_TRUE(table);
        table->setFocus();
        QTest::keyClick(table, Qt::Key_F);
        QTest::keyClick(table, Qt::Key_3);
        // Moving keys keep their meaning.
        QTest::keyClick(table, Qt::Key_Down);
        d->reject();
    });
    driver.run(w, events);
    EXPECT_EQ(typed, (QStringList{QStringLiteral("f"), QStringLiteral("3")}));
    // The selection went from row 1 to row 2 by the arrow. Had the table's own search taken the
    // letters, it could have started from another row.
    EXPECT_TRUE(events.events.contains(QStringLiteral("NewSelection ") + Browse + QStringLiteral(" 2")))
        << events.events.join(QLatin1Char(',')).toStdString();
}

TEST_F(QtDriverTest, KeysTheWindowAlertsAndEnterAndEscape) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> alerts;
        QStringList expected;
    } cases[] = {
        {"F5 alerted",
         Qt::Key_F5,
         Qt::NoModifier,
         {Key::F5},
         {QStringLiteral("AlertKey ") + Number + QStringLiteral(" 74h")}},
        {"Alt+F12 alerted",
         Qt::Key_F12,
         Qt::AltModifier,
         {Key::AltF12},
         {QStringLiteral("AlertKey ") + Number + QStringLiteral(" 47bh")}},
        {"F5 not alerted", Qt::Key_F5, Qt::NoModifier, {Key::AltF12}, {QStringLiteral("CloseWindow")}},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, {}, {QStringLiteral("CloseWindow")}},
        {"Escape alerted",
         Qt::Key_Escape,
         Qt::NoModifier,
         {Key::Escape},
         {QStringLiteral("AlertKey ") + Number + QStringLiteral(" 1bh"), QStringLiteral("CloseWindow")}},
        // As a click on OK: the button takes the focus, then it is pressed.
        {"Enter",
         Qt::Key_Return,
         Qt::NoModifier,
         {},
         {QStringLiteral("Selected ?OK"), QStringLiteral("Accepted ?OK")}},
        {"Enter alerted",
         Qt::Key_Return,
         Qt::NoModifier,
         {Key::Enter},
         {QStringLiteral("AlertKey ") + Number + QStringLiteral(" dh"), QStringLiteral("CloseWindow")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w(QStringLiteral("Test:FrmQt"), QStringLiteral("Compromiso"));
        buildForm(w);
        // The alerts are registered before the run, while the window is not open yet.
        for (int k : c.alerts)
            w.alert(k);
        Recorder events(w);
        // Alerts other than Escape and Enter close the window here. For those two the handler
        // leaves it open: an alerted Enter gives no "Accepted ?OK", so it no longer presses the
        // button, and the window then ends with CloseWindow.
        events.handler = [&](const Event& e) {
            if (e.kind == EventKind::AlertKey && e.key != Key::Escape && e.key != Key::Enter) w.postClose();
        };
        whenOpen([&] {
            QDialog* d = shown();
            ASSERT_TRUE(d);
            // The key is sent to the number entry, which has the focus, and the alert names that
            // control in the expected text.
            QTest::keyClick(widget<QLineEdit>(d, Number), static_cast<Qt::Key>(c.key), c.modifiers);
            // Whatever the key left open is closed by its close box.
            if (d->isVisible()) d->close();
        });
        driver.run(w, events);
        EXPECT_EQ(events.events, c.expected);
    }
}

TEST_F(QtDriverTest, NestedWindowRunsOverTheOneThatOpenedIt) {
    // Makes this driver the one that runtime::driver() returns until the end of the test, so the
    // handler below can open its window through that call.
    ScopedDriver installed(driver);
    Window outer(QStringLiteral("Test:BrwQt"), QStringLiteral("Compromisos"));
    outer.add(Control::button(QStringLiteral("?Open"), QStringLiteral("&Abrir")));
    Window inner(QStringLiteral("Test:FrmQt"), QStringLiteral("Compromiso"));
    buildForm(inner);
    Recorder outerEvents(outer), innerEvents(inner);
    QDialog* outerDialog = nullptr;
    outerEvents.handler = [&](const Event& e) {
        if (e.control != QLatin1String("?Open")) return;
        // Queued ahead of the inner run, and fires inside it, when the current dialog is the inner
        // one.
        whenOpen([&] {
            QDialog* d = driver.currentDialog();
            ASSERT_TRUE(d);
            EXPECT_EQ(d->objectName(), inner.name());
            EXPECT_EQ(d->parentWidget(), outerDialog);
            EXPECT_TRUE(d->isModal());
            expectSaved(*d, QStringLiteral("qt_nested_form.png"));
            d->reject();
        });
        // Blocks the outer handler until the inner window closes. The status text is set after it,
        // which shows that the handler goes on from where it stopped.
        runtime::driver().run(inner, innerEvents);
        outer.setStatusText(QStringLiteral("De vuelta"));
        // Back in the outer window, which shows what its handler did after the inner closed.
        whenOpen([&] {
            EXPECT_EQ(driver.currentDialog(), outerDialog);
            EXPECT_TRUE(outerDialog->isVisible());
            EXPECT_EQ(widget<QStatusBar>(outerDialog, QStringLiteral("status"))->currentMessage(),
                      QStringLiteral("De vuelta"));
            outerDialog->reject();
        });
    };
    whenOpen([&] {
        // Stored before the click, because the handler's checks compare the parent of the inner
        // window with it.
        outerDialog = shown();
        ASSERT_TRUE(outerDialog);
        widget<QPushButton>(outerDialog, QStringLiteral("?Open"))->click();
    });
    driver.run(outer, outerEvents);
    EXPECT_EQ(innerEvents.events, QStringList{QStringLiteral("CloseWindow")});
    // The outer list has nothing of the inner window in it: each run delivers to the handler it
    // was given.
    EXPECT_EQ(outerEvents.events,
              (QStringList{QStringLiteral("Accepted ?Open"), QStringLiteral("CloseWindow")}));
}

TEST_F(QtDriverTest, HandlerExceptionClosesTheWindowAndReachesTheCaller) {
    Window w(QStringLiteral("Test:FrmQt"), QStringLiteral("Compromiso"));
    buildForm(w);
    Recorder events(w);
    events.handler = [](const Event& e) {
        // Qt does not support exceptions that pass through its event loop, so the driver has to
        // stop this one, close the window and throw it again from run(), where the caller can
        // catch it.
        if (e.control == QLatin1String("?OK")) throw std::runtime_error("fallo del manejador");
    };
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        widget<QPushButton>(d, QStringLiteral("?OK"))->click();
    });
    EXPECT_THROW(driver.run(w, events), std::runtime_error);
    // The window must not be left on the driver's stack by the exception, or the next one would
    // open nested in it.
    EXPECT_EQ(driver.currentDialog(), nullptr);
}

// A form on the window manager: Enter completes through the OK control, a required entry left
// blank keeps it open, Escape cancels.
class FrmQt : public framework::WindowManager {
public:
    // The base class owns the window, and the constructor fills it through window(). The controls
    // are added before they are named as the OK and the cancel control.
    FrmQt() : WindowManager(QStringLiteral("Test:FrmQt"), QStringLiteral("Tercero")) {
        window()
            .add(Control::entry(QStringLiteral("?LOC:Nombre"), QStringLiteral("&Nombre:"),
                                QStringLiteral("@s10")))
            .mandatory();
        window().add(Control::button(QStringLiteral("?OK"), QStringLiteral("&Aceptar")));
        window().add(Control::button(QStringLiteral("?Cancel"), QStringLiteral("&Cancelar")));
        setOkControl(QStringLiteral("?OK"));
        setCancelControl(QStringLiteral("?Cancel"));
        // Ties the entry to the member, so what was typed is read from the form object once Run()
        // is over.
        bind(QStringLiteral("?LOC:Nombre"), name);
    }
    QString name;
};

TEST_F(QtDriverTest, WindowManagerResponses) {
    // Run() takes no driver, so the window manager gets it from the runtime. Without this the form
    // would not open in the driver that the test looks at.
    ScopedDriver installed(driver);
    {
        FrmQt form;
        whenOpen([&] {
            QDialog* d = shown();
            ASSERT_TRUE(d);
            auto* edit = widget<QLineEdit>(d, QStringLiteral("?LOC:Nombre"));
            QTest::keyClicks(edit, QStringLiteral("Luis"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        EXPECT_EQ(form.Run(), framework::Response::Completed);
        // The text may be filled up with blanks to the length of its picture, so the comparison is
        // made on the clipped value.
        EXPECT_EQ(clip(form.name), QStringLiteral("Luis"));
    }
    {
        FrmQt form;
        whenOpen([&] {
            QDialog* d = shown();
            ASSERT_TRUE(d);
            // The person is told what is missing; the box is closed as it comes.
            QTest::keyClick(d, Qt::Key_Return);
            QMessageBox* q = nullptr;
            // The box opens from the form's own handling of the key and not within this call, so
            // it has to be waited for.
            ASSERT_TRUE(runEventsUntil([&] {
                return (q = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr;
            }));
            const QString told = q->text();
            q->done(0);
            settle();
            EXPECT_TRUE(told.startsWith(QStringLiteral("Falta el dato"))) << told.toStdString();
            EXPECT_TRUE(d->isVisible()) << "a blank required name completed the form";
            // The form is still open after the box, and Escape is what ends it, as Cancelled.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        EXPECT_EQ(form.Run(), framework::Response::Cancelled);
    }
}

TEST_F(QtDriverTest, MessageBoxes) {
    struct Case {
        const char* name;
        // Takes the text, the caption, the icon, the buttons, the default and the style in that
        // order. Buttons come either as a sum of standard ones, answered with the button's own
        // value, or as labels separated by "|", answered by position from 1: the third label gives
        // 3.
        MessageBox box;
        QStringList buttons; // in the order given
        // For the standard buttons a default that is not among them falls to the first, as with No
        // asked for on a box of OK and Cancel. For labels the default is a position, so 2 is
        // "&No".
        QString defaultButton;
        QMessageBox::Icon icon;
        QString press; // empty: Enter
        int answer;
    } cases[] = {
        {"yes or no, no by default",
         {QStringLiteral("¿Desea borrar el registro?|Seguro"), QStringLiteral("Confirma Borrado"),
          Icon::Question, Button::Yes + Button::No, Button::No, MessageStyle::Normal},
         {QStringLiteral("&Si"), QStringLiteral("&No")},
         QStringLiteral("&No"),
         QMessageBox::Question,
         QStringLiteral("&Si"),
         Button::Yes},
        {"Enter takes the default",
         {QStringLiteral("Atención"),
          {},
          Icon::Warning,
          Button::Yes + Button::No + Button::Cancel,
          Button::Cancel,
          MessageStyle::Normal},
         {QStringLiteral("&Si"), QStringLiteral("&No"), QStringLiteral("&Cancelar")},
         QStringLiteral("&Cancelar"),
         QMessageBox::Warning,
         {},
         Button::Cancel},
        {"an unknown default is the first button",
         {QStringLiteral("Listo"),
          {},
          Icon::Information,
          Button::OK + Button::Cancel,
          Button::No,
          MessageStyle::Normal},
         {QStringLiteral("&Aceptar"), QStringLiteral("&Cancelar")},
         QStringLiteral("&Aceptar"),
         QMessageBox::Information,
         {},
         Button::OK},
        {"labels answer by position",
         {QStringLiteral("¿Continuar?"), QStringLiteral("Proceso"), Icon::Warning,
          QStringLiteral("&Si|&No|&Tal vez"), 2, MessageStyle::Normal},
         {QStringLiteral("&Si"), QStringLiteral("&No"), QStringLiteral("&Tal vez")},
         QStringLiteral("&No"),
         QMessageBox::Warning,
         QStringLiteral("&Tal vez"),
         3},
        {"labels, Enter on the default position",
         {QStringLiteral("¿Continuar?"), {}, Icon::None, QStringLiteral("&Si|&No"), 2, MessageStyle::Normal},
         {QStringLiteral("&Si"), QStringLiteral("&No")},
         QStringLiteral("&No"),
         QMessageBox::NoIcon,
         {},
         2},
        {"a short text under a long caption",
         {QStringLiteral("Periodo Cerrado"), QStringLiteral("Revise el Periodo Contable del Compromiso"),
          Icon::Information, Button::OK, 0, MessageStyle::Normal},
         {QStringLiteral("&Aceptar")},
         QStringLiteral("&Aceptar"),
         QMessageBox::Information,
         {},
         Button::OK},
        {"no buttons is OK; copyable <b> text",
         {QStringLiteral("<b>SELECT 1</b>"), {}, Icon::None, 0, 0, MessageStyle::Copyable},
         {QStringLiteral("&Aceptar")},
         QStringLiteral("&Aceptar"),
         QMessageBox::NoIcon,
         {},
         Button::OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        whenOpen([&] {
            auto* q = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(q);
            EXPECT_EQ(q->text(), c.box.displayText());
            // Plain text keeps the tags of "<b>SELECT 1</b>" in sight. Left to guess, Qt would
            // take it for rich text and show bold letters instead.
            EXPECT_EQ(q->textFormat(), Qt::PlainText);
            EXPECT_EQ(q->windowTitle(), c.box.caption);
            // Wide enough for the caption beside the title bar's buttons.
            QFont bold = q->font();
            bold.setBold(true);
            EXPECT_GT(q->width(), QFontMetrics(bold).horizontalAdvance(c.box.caption));
            EXPECT_EQ(q->icon(), c.icon);
            const bool copyable = q->textInteractionFlags() & Qt::TextSelectableByMouse;
            EXPECT_EQ(copyable, c.box.style == MessageStyle::Copyable);
            QStringList texts;
            QAbstractButton* press = nullptr;
            // Qt lays standard buttons out by role; their set is what counts.
            for (QAbstractButton* b : q->buttons()) {
                texts << b->text();
                if (b->text() == c.press) press = b;
            }
            QStringList expected = c.buttons;
            // Both lists are sorted so that the comparison does not depend on the order in which
            // the platform's style lays the buttons out.
            texts.sort();
            expected.sort();
            EXPECT_EQ(texts, expected);
            ASSERT_TRUE(q->defaultButton());
            EXPECT_EQ(q->defaultButton()->text(), c.defaultButton);
            // Without a button to press, Enter is used, so the answer tells which button was
            // really the default.
            if (c.press.isEmpty()) {
                QTest::keyClick(q, Qt::Key_Return);
            } else {
                ASSERT_TRUE(press);
                press->click();
            }
        });
        EXPECT_EQ(driver.message(c.box), c.answer);
    }
}

TEST_F(QtDriverTest, StopOffersToEndOrGoOn) {
    // Going on is the default button and also what Escape chooses, so ending the program takes a
    // deliberate press of the other one.
    struct Case {
        const char* name;
        QString press; // empty: Escape
        StopChoice expected;
    } cases[] = {
        {"go on", QStringLiteral("&Continuar"), StopChoice::GoOn},
        {"end", QStringLiteral("&Terminar el programa"), StopChoice::EndProgram},
        {"Escape goes on", {}, StopChoice::GoOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        whenOpen([&] {
            auto* q = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(q);
            EXPECT_EQ(q->text(), QStringLiteral("Error de base de datos|tabla FCT"));
            EXPECT_EQ(q->defaultButton()->text(), QStringLiteral("&Continuar"));
            if (c.press.isEmpty()) {
                QTest::keyClick(q, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* b : q->buttons())
                if (b->text() == c.press) b->click();
        });
        EXPECT_EQ(driver.stop(QStringLiteral("Error de base de datos|tabla FCT")), c.expected);
    }
}

TEST_F(QtDriverTest, PopupAnswersTheItemsPosition) {
    // The answer is the item's place in the text handed over, with separators counted: in
    // "Insertar|-|Cambiar|Borrar" the third piece is "Cambiar", so it answers 3 and not 2. Closing
    // the menu without a choice answers 0.
    struct Case {
        const char* name;
        QString click; // empty: the menu is closed
        int expected;
    } cases[] = {
        {"an item after a separator keeps its position", QStringLiteral("Cambiar"), 3},
        {"the first", QStringLiteral("Insertar"), 1},
        {"none chosen", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        whenOpen([&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            QStringList texts;
            QAction* target = nullptr;
            for (QAction* a : menu->actions()) {
                texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
                if (a->text() == c.click) target = a;
            }
            EXPECT_EQ(texts, (QStringList{QStringLiteral("Insertar"), QStringLiteral("-"),
                                          QStringLiteral("Cambiar"), QStringLiteral("Borrar")}));
            if (!target) {
                menu->close();
                return;
            }
            // The menu takes a real click at the middle of the item, so the path from the mouse to
            // the answer is covered.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(target).center());
        });
        EXPECT_EQ(driver.popup(QStringLiteral("Insertar|-|Cambiar|Borrar")), c.expected);
    }
}

TEST_F(QtDriverTest, WaitPointerIsSetOnceAndRestored) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    // Qt keeps override cursors as a stack. If the second call pushed another one, the single
    // Normal below would leave the wait pointer showing. A Normal with nothing to restore must do
    // nothing.
    driver.setMousePointer(MousePointer::Wait);
    driver.setMousePointer(MousePointer::Wait);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    driver.setMousePointer(MousePointer::Normal);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    driver.setMousePointer(MousePointer::Normal);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Widgets live on the application's thread only: another thread's window closes at once and its
// message takes the default, as with no user at all, instead of touching widgets.
TEST_F(QtDriverTest, AnotherThreadShowsNothing) {
    int answer = 0;
    QStringList events;
    std::thread other([&] {
        // No person can answer here, so the call has to return at once with the default, No.
        // Nothing is queued to close a box, and one that opened would hang this thread.
        answer = driver.message(
            {QStringLiteral("¿Seguir?"), {}, Icon::Question, Button::Yes + Button::No, Button::No, 0});
        Window w(QStringLiteral("Test:FrmQt"));
        Recorder r(w);
        driver.run(w, r);
        events = r.events;
    });
    // The results are written by the other thread, so they are read after the join and need no
    // lock.
    other.join();
    EXPECT_EQ(answer, Button::No);
    EXPECT_TRUE(events.isEmpty());
    // Holds for the whole application, so a window left over by an earlier test would fail here
    // too.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
}

// Files other than plain text go to the desktop's opener; one it has no program for is told in
// Spanish by the driver itself, which then answers that it has told.
TEST_F(QtDriverTest, ShellOpenGoesToTheDesktopShell) {
    // A program that does not exist stands for a desktop with no opener, whatever is installed on
    // the machine.
    driver.shell.program = QStringLiteral("/nonexistent/opener");
    // A missing file is found out before the opener is tried: no box is queued to be closed here,
    // and the answer differs from that of a file which exists but cannot be opened.
    EXPECT_EQ(driver.shellOpen(0, QStringLiteral("/nonexistent/folder/file.pdf")), ShellResult::PathNotFound);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("informe.pdf"));
    {
        // The inner scope closes the file, so its contents are on the disk before the driver is
        // asked to open it.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n%%EOF\n");
    }
    QString told, caption;
    whenOpen([&] {
        auto* q = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(q);
        told = q->text();
        caption = q->windowTitle();
        q->done(0);
    });
    // Told means that the person has already seen the message, which lets a caller leave out one
    // of its own.
    EXPECT_EQ(driver.shellOpen(0, pdf), ShellResult::Told);
    EXPECT_EQ(told, QStringLiteral("No hay ningún programa asociado a este tipo de archivo.\n") + pdf);
    EXPECT_EQ(caption, QStringLiteral("Abrir archivo"));
}

// A text file handed to the shell (the process log) opens at once in the driver's own read-only
// window: monospaced, its lines as written, a find that goes round, copy of the selection, and
// "Guardar como"; the caller goes on while it is open.
TEST_F(QtDriverTest, ATextFileOpensInTheTextWindow) {
    driver.shell.program = QStringLiteral("/nonexistent/opener"); // never reached for text
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("zort1-RRU-1.txt"));
    {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Para el Proceso Zort1:BrwFCT - Creacion de Facturas 28.12.2026\n"
                "        El Usuario ADMIN De la Empresa Compañía Demostración\n"
                "ERROR EN SENTENCIA SQL SELECT 1 no existe\n");
    }
    // The call returns while the window stays open, so the test goes straight on and nothing is
    // queued for a loop.
    EXPECT_EQ(driver.shellOpen(0, log), ShellResult::Success);
    QDialog* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("TextWindow") && w->isVisible())
            window = qobject_cast<QDialog*>(w);
    ASSERT_TRUE(window);
    // The guard turns null when the window is deleted, which the last line checks. A plain pointer
    // could not be asked that.
    const QPointer<QDialog> guard(window);
    auto* text = widget<QPlainTextEdit>(window, QStringLiteral("text"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isReadOnly());
    // Monospaced as set on the screen, whatever the font's own flag says: a narrow letter takes
    // the width of a wide one, and columns of the log stay in line.
    const QFontMetrics set(text->font());
    // Each text is compared with as many letters W as it has characters: the ten digits must be as
    // wide as ten of them, and the accented letter as wide as one.
    for (const QString& letters :
         {QStringLiteral("i"), QStringLiteral("."), QStringLiteral("ñ"), QStringLiteral("1234567890")})
        EXPECT_EQ(set.horizontalAdvance(letters),
                  set.horizontalAdvance(QString(letters.size(), QLatin1Char('W'))))
            << letters.toStdString();
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Compañía Demostración")));
    EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("Para el Proceso")));
    // Nothing said of what it shows: the file's own name.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("zort1-RRU-1.txt"));

    auto* find = widget<QLineEdit>(window, QStringLiteral("find"));
    ASSERT_TRUE(find);
    find->setText(QStringLiteral("SQL"));
    widget<QPushButton>(window, QStringLiteral("?Find"))->click();
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("SQL"));
    // Blocks count from 0, so 2 is the third line, where "SQL" occurs for the one time in the
    // file. That is why the second search, starting past it, has to come back to the same place.
    EXPECT_EQ(text->textCursor().blockNumber(), 2);
    // Past the last one, the find starts again from the top.
    widget<QPushButton>(window, QStringLiteral("?Find"))->click();
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("SQL"));
    EXPECT_EQ(text->textCursor().blockNumber(), 2);
    widget<QPushButton>(window, QStringLiteral("?Copy"))->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("SQL"));
    find->setText(QStringLiteral("no está"));
    widget<QPushButton>(window, QStringLiteral("?Find"))->click();
    // A failed search is told in a label of the window and not in a box, so the person can go on
    // typing.
    EXPECT_EQ(widget<QLabel>(window, QStringLiteral("found"))->text(),
              QStringLiteral("No se encontró «no está»"));
    expectSaved(*window, QStringLiteral("qt-text-window.png"));

    // "Guardar como" asks for the file without waiting in a loop of its own: the click returns at
    // once, the file is written once it is chosen.
    widget<QPushButton>(window, QStringLiteral("?SaveAs"))->click();
    auto* ask = window->findChild<QFileDialog*>(QStringLiteral("saveAs"));
    ASSERT_TRUE(ask);
    EXPECT_TRUE(ask->isVisible());
    const QString copy = dir.filePath(QStringLiteral("copia.txt"));
    // Keeps the dialog from asking in a box of its own, which nothing here would answer.
    ask->setOption(QFileDialog::DontConfirmOverwrite);
    ask->selectFile(copy);
    // QFileDialog declares accept() protected while QDialog has it public, so it is called through
    // the base class.
    static_cast<QDialog*>(ask)->accept();
    // Read straight after the acceptance, with no turn of the loop between, so the file has to be
    // written while the dialog is being accepted.
    QFile saved(copy);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(QStringLiteral("ERROR EN SENTENCIA SQL")));

    // Fits the screen wholly.
    if (const QScreen* screen = window->screen()) {
        EXPECT_TRUE(screen->availableGeometry().contains(window->geometry()));
    }
    widget<QPushButton>(window, QStringLiteral("?Close"))->click();
    // Closing puts the window up for deletion later. The deletion is delivered by hand, because
    // there is no loop here to return to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// A text window whose caller says what the file shows is titled so, not by the file's temporary
// name, and "Guardar como" offers that name.
TEST_F(QtDriverTest, ATextWindowIsTitledByWhatItShows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("zort1-RRU-8718.txt"));
    ASSERT_NO_FATAL_FAILURE(writeFile(log, "ERROR EN SENTENCIA SQL SELECT 1 no existe\n"));
    // The third argument says what the file shows. It becomes the title, and with ".txt" added the
    // name offered for saving, while the file opened is still the one at the path.
    EXPECT_EQ(driver.shellOpenAs(0, log, QStringLiteral("Registro del proceso")), ShellResult::Success);
    QDialog* window = topLevel(QStringLiteral("TextWindow"));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Registro del proceso"));
    widget<QPushButton>(window, QStringLiteral("?SaveAs"))->click();
    auto* ask = window->findChild<QFileDialog*>(QStringLiteral("saveAs"));
    ASSERT_TRUE(ask);
    ASSERT_EQ(ask->selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(ask->selectedFiles().front()).fileName(), QStringLiteral("Registro del proceso.txt"));
    ask->reject();
    expectSaved(*window, QStringLiteral("qt-text-window-titled.png"));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The file to attach is chosen in Qt's own dialog, opened and waited for like any box; cancelled,
// nothing is chosen.
TEST_F(QtDriverTest, AFileIsChosenInQtsOwnDialog) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("anexo.pdf"));
    ASSERT_NO_FATAL_FAILURE(writeFile(file, "%PDF-1.4\n"));
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose ? "chosen" : "cancelled");
        whenOpen([&] {
            // The cast finds a dialog built of Qt's widgets. With the desktop's native one there
            // would be nothing to reach from here.
            auto* ask = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(ask);
            EXPECT_EQ(ask->windowTitle(), QStringLiteral("Anexar"));
            if (!choose) return ask->reject();
            ask->selectFile(file);
            static_cast<QDialog*>(ask)->accept();
        });
        // The call waits for the dialog like a message box does. A cancelled choice comes back as
        // an empty text, so callers have to test for that before they use the path.
        EXPECT_EQ(driver.chooseFile(QStringLiteral("Anexar"), dir.path()), choose ? file : QString());
    }
}

// The framework's own English texts read in Spanish; any other text as it is.
TEST(Captions, TheFrameworksEnglishTextsReadInSpanish) {
    // Whatever stands between "Adding" or "Changing" and "Record" is dropped, even without a blank
    // before "Record", as in "dihRecord". "Cancel" keeps its "&" where it has one, and "Cancelled"
    // is left alone, so a known word is not replaced inside a longer one.
    struct Case {
        const char* text;
        const char* shown;
    } const cases[] = {
        {"View Record", "Consultando Registro"},
        {"Record Will Be Added", "Se Agregará el Registro"},
        {"Record Will Be Changed", "Se Cambiará el Registro"},
        {"Record Will Be Deleted", "Se Borrará el Registro"},
        {"Adding a CUE Record", "Agregando Registro"},
        {"Changing a CUE Record", "Cambiando Registro"},
        {"Adding dih Record", "Agregando Registro"},
        {"Changing a dihRecord", "Cambiando Registro"},
        {"Indique Yes", "Indique Sí"},
        {"Cancel", "Cancelar"},
        {"&Cancel", "&Cancelar"},
        {"Compromisos de Cuentas Por Pagar", "Compromisos de Cuentas Por Pagar"},
        {"Adiciona Registro", "Adiciona Registro"},
        {"Cancelled", "Cancelled"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inSpanish(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

// A window's status text, buttons and message captions that the framework gives in English are
// shown in Spanish; the window itself keeps them as given.
TEST_F(QtDriverTest, TheFrameworksTextsAreShownInSpanish) {
    Window w(QStringLiteral("Test:FrmQt"), QStringLiteral("Compromiso"));
    w.add(Control::entry(Number, QStringLiteral("&Número:"), QStringLiteral("@s16")));
    w.add(Control::button(QStringLiteral("?OK"), QStringLiteral("&Aceptar")));
    w.add(Control::button(QStringLiteral("?Cancel"), QStringLiteral("Cancel")));
    w.setStatusText(QStringLiteral("Record Will Be Added"));
    Recorder events(w);
    QString status, cancel;
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        status = widget<QStatusBar>(d, QStringLiteral("status"))->currentMessage();
        cancel = widget<QPushButton>(d, QStringLiteral("?Cancel"))->text();
        expectSaved(*d, QStringLiteral("qt-captions-spanish.png"));
        widget<QPushButton>(d, QStringLiteral("?Cancel"))->click();
    });
    driver.run(w, events);
    EXPECT_EQ(status, QStringLiteral("Se Agregará el Registro"));
    EXPECT_EQ(cancel, QStringLiteral("Cancelar"));
    // The translation happens on the way to the widget. Code that reads the window's status text
    // still gets the English it set, so comparisons with that text go on working.
    EXPECT_EQ(w.statusText(), QStringLiteral("Record Will Be Added"));

    QString caption;
    whenOpen([&] {
        auto* q = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(q);
        caption = q->windowTitle();
        q->done(0);
    });
    // The message's text is passed in Spanish already; just its caption needs to be turned, and
    // "Indique Yes" becomes "Indique Sí".
    driver.message({QStringLiteral("Compromiso con plan de pago F-1Existe. Quiere Sustiutir ? "),
                    QStringLiteral("Indique Yes"), Icon::Question, Button::Yes + Button::No, Button::No, 0});
    EXPECT_EQ(caption, QStringLiteral("Indique Sí"));
}

// Qt's own dialogs and buttons speak Spanish once its translations are loaded, as the program
// loads them at start, whatever the machine's locale: what Qt's catalogue leaves in English too,
// and the file dialog's dates.
TEST_F(QtDriverTest, QtsOwnDialogsSpeakSpanish) {
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    // The access key may fall on a different letter in a translation, so the "&" is taken out
    // before the texts are compared.
    EXPECT_EQ(QString(box.button(QDialogButtonBox::Cancel)->text()).remove(QLatin1Char('&')),
              QStringLiteral("Cancelar"));
    EXPECT_EQ(QString(box.button(QDialogButtonBox::Save)->text()).remove(QLatin1Char('&')),
              QStringLiteral("Guardar"));

    // Gathers what the dialog's descendants show, by kind of widget: labels, buttons, group
    // titles, the items of combo boxes, tab titles, and the tool tip of each. Pages not in front
    // are included, since children are found whether or not they are visible.
    auto textsOf = [](const QWidget& dialog) {
        QStringList texts;
        for (const QWidget* w : dialog.findChildren<QWidget*>()) {
            if (const auto* l = qobject_cast<const QLabel*>(w)) texts << l->text();
            if (const auto* b = qobject_cast<const QAbstractButton*>(w)) texts << b->text();
            if (const auto* g = qobject_cast<const QGroupBox*>(w)) texts << g->title();
            if (const auto* c = qobject_cast<const QComboBox*>(w))
                for (int i = 0; i < c->count(); ++i)
                    texts << c->itemText(i);
            if (const auto* t = qobject_cast<const QTabWidget*>(w))
                for (int i = 0; i < t->count(); ++i)
                    texts << t->tabText(i);
            texts << w->toolTip();
        }
        texts.removeAll(QString());
        return texts;
    };

    QPrinter printer;
    QPrintDialog print(&printer);
    // Shown and not executed, so there is no modal loop to end.
    print.show();
    const QStringList printTexts = textsOf(print);
    // Opens the extra part of the dialog for the picture. The texts were gathered before this, so
    // the click does not change what is compared.
    for (QPushButton* b : print.findChildren<QPushButton*>())
        if (b->text().contains(QStringLiteral("Opciones"))) b->click();
    expectSaved(print, QStringLiteral("qt-print-dialog.png"));
    print.hide();
    const QString printed = printTexts.join(QLatin1Char('|'));
    // The Spanish texts must each be a whole label, whereas the English ones below are looked for
    // anywhere in the joined text, which also catches a label that was translated in part.
    for (const char* spanish : {"Páginas", "Conjunto de páginas:", "Impresión a doble cara",
                                "Encuadernación por el lado largo", "Imprimir el intervalo"})
        EXPECT_TRUE(printTexts.contains(QString::fromUtf8(spanish)))
            << spanish << ": " << printed.toStdString();
    for (const char* english : {"Pages", "Set de", "Double Sided", "side binding", "Specify pages"})
        EXPECT_FALSE(printed.contains(QLatin1String(english))) << english << ": " << printed.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("anexos")));
    QFileDialog files(nullptr, QString(), dir.path());
    // The platform's own dialog would bring its own translations and could not be searched for
    // widgets, so Qt's is asked for.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setViewMode(QFileDialog::Detail);
    files.show();
    const QString labels = textsOf(files).join(QLatin1Char('|'));
    EXPECT_TRUE(labels.contains(QStringLiteral("Nombre"))) << labels.toStdString();
    // The folder's row as the list shows it: its type and its date in Spanish.
    auto* view = files.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(view);
    QModelIndex folder;
    // Qt's file model reads folders in the background, so the row for "anexos" may appear some
    // time after the dialog does.
    ASSERT_TRUE(runEventsUntil([&] {
        const QAbstractItemModel* m = view->model();
        for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
            if (m->index(r, 0, view->rootIndex()).data().toString() == QLatin1String("anexos"))
                folder = m->index(r, 0, view->rootIndex());
        return folder.isValid();
    }));
    const QDateTime modified = QFileInfo(dir.filePath(QStringLiteral("anexos"))).lastModified();
    // In the detail view column 2 holds the type and column 3 the date of change. The date is
    // compared in the short format of Colombian Spanish, so the machine's own locale must not show
    // through.
    EXPECT_EQ(folder.siblingAtColumn(2).data().toString(), QStringLiteral("Carpeta"));
    EXPECT_EQ(folder.siblingAtColumn(3).data().toString(),
              QLocale(QLocale::Spanish, QLocale::Colombia).toString(modified, QLocale::ShortFormat));
    expectSaved(files, QStringLiteral("qt-file-dialog.png"));
    files.hide();
}

// A window taller and wider than the screen opens as large as the screen's free area allows,
// wholly on it, and its page scrolls to the rest; the status line stays in sight.
TEST_F(QtDriverTest, AWindowLargerThanTheScreenScrollsAndOpensWhole) {
    Window w(QStringLiteral("Test:FrmGrande"), QStringLiteral("Consulta de Contabilizaciones"));
    // Sixty rows are taller than usual screens, and a picture of 200 characters makes each entry
    // wide, so the window is pressed in both directions.
    for (int i = 1; i <= 60; ++i)
        w.add(Control::entry(QStringLiteral("?LOC:CAMPO%1").arg(i), QStringLiteral("Campo número %1:").arg(i),
                             QStringLiteral("@s200")));
    w.add(Control::button(QStringLiteral("?OK"), QStringLiteral("&Aceptar")));
    w.add(Control::button(QStringLiteral("?Cancel"), QStringLiteral("&Cancelar")));
    w.setStatusText(QStringLiteral("Listo"));
    Recorder events(w);
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        const QRect room = d->screen()->availableGeometry();
        // The frame is measured and not the inside, so the title bar and the borders have to be on
        // the screen as well.
        EXPECT_TRUE(room.contains(d->frameGeometry()))
            << d->frameGeometry().width() << "x" << d->frameGeometry().height();
        auto* page = widget<QScrollArea>(d, QStringLiteral("page"));
        ASSERT_TRUE(page);
        EXPECT_GT(page->verticalScrollBar()->maximum(), 0);
        // The status line stands outside the scrolling page, or it would lie below the sixty rows
        // and out of sight.
        EXPECT_TRUE(widget<QStatusBar>(d, QStringLiteral("status"))->isVisible());
        expectSaved(*d, QStringLiteral("qt-window-larger-than-the-screen.png"));
        widget<QPushButton>(d, QStringLiteral("?Cancel"))->click();
    });
    driver.run(w, events);
}

// A window opens as wide as its caption: the desktop does not cut the title in the middle.
TEST_F(QtDriverTest, AWindowIsAsWideAsItsCaption) {
    const QString caption = QStringLiteral("Cambiar Condiciones de Pago de los Comprobantes de Egreso");
    Window w(QStringLiteral("Test:Ancho"), caption);
    w.add(Control::button(QStringLiteral("?Close"), QStringLiteral("&Cerrar")));
    Recorder events(w);
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        // Measured in bold because title bars are commonly drawn so. The window holds one short
        // button, which leaves the caption as what sets the width.
        QFont bold = d->font();
        bold.setBold(true);
        EXPECT_GT(d->width(), QFontMetrics(bold).horizontalAdvance(caption));
        expectSaved(*d, QStringLiteral("qt-caption-wide.png"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    driver.run(w, events);
}

// A form whose rows appear once a field is answered (a description filled in, a hidden row
// shown) grows with them while the screen lets it: no scroll bar comes over its fields.
TEST_F(QtDriverTest, AnOpenWindowGrowsWhenItsRowsDo) {
    Window w(QStringLiteral("Test:Crece"), QStringLiteral("Registro"));
    w.add(Control::button(QStringLiteral("?Mas"), QStringLiteral("&Más")));
    QStringList rows;
    for (int i = 0; i < 8; ++i) {
        rows << QStringLiteral("?LOC:Fila%1").arg(i);
        // The rows exist from the start but are hidden, so they take no room when the window opens
        // and the button can make them appear together.
        w.add(Control::entry(rows.back(), QStringLiteral("Fila %1:").arg(i), QStringLiteral("@s40"))).hidden =
            true;
    }
    w.add(Control::button(QStringLiteral("?OK"), QStringLiteral("Aceptar")));
    Recorder events(w);
    events.handler = [&](const Event& e) {
        if (e.control == QLatin1String("?Mas"))
            for (const QString& r : rows)
                w.hide(r, false);
    };
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        // The height is taken before the click and compared afterwards, since the size itself
        // depends on the font and the style.
        const int before = d->height();
        widget<QPushButton>(d, QStringLiteral("?Mas"))->click();
        settle();
        auto* page = d->findChild<QScrollArea*>(QStringLiteral("page"));
        ASSERT_TRUE(page);
        EXPECT_GT(d->height(), before);
        // Growing a little would not do: if the window stayed shorter than its page, the bar would
        // show. Eight rows fit on the screen, so there is no reason for one.
        EXPECT_FALSE(page->verticalScrollBar()->isVisible());
        EXPECT_FALSE(page->horizontalScrollBar()->isVisible());
        widget<QPushButton>(d, QStringLiteral("?OK"))->click();
    });
    driver.run(w, events);
}

// A description that appears under its field once the code is answered takes the place its row
// had from the start: the fields below stay where the person aimed, the window neither grows nor
// moves.
TEST_F(QtDriverTest, ADescriptionAppearingUnderItsFieldMovesNothing) {
    Window w(QStringLiteral("Test:Referencias"), QStringLiteral("Detalle del Compromiso"));
    const QString area = QStringLiteral("?FCTI:AREA"), areaName = QStringLiteral("?LOC:DSCAREA");
    const QString depto = QStringLiteral("?FCTI:DPTO"), deptoName = QStringLiteral("?LOC:DSCDPTO");
    w.add(Control::entry(area, QStringLiteral("Area :"), QStringLiteral("@s10")));
    w.add(Control::text(areaName, QStringLiteral("@s60")));
    w.add(Control::entry(depto, QStringLiteral("Depto :"), QStringLiteral("@s10")));
    w.add(Control::text(deptoName, QStringLiteral("@s30")));
    w.add(Control::button(QStringLiteral("?OK"), QStringLiteral("&Aceptar")));
    Recorder events(w);
    // The description is filled in on the acceptance of the code, as a look-up would do it. It is
    // longer than the code's entry, so it could push things about if no room were kept for it.
    events.handler = [&](const Event& e) {
        if (e.kind == EventKind::Accepted && e.control == area)
            w.control(areaName).setText(
                QStringLiteral("ADMINISTRACIÓN Y FINANZAS DE LA SEDE PRINCIPAL NORTE"));
    };
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        auto* code = widget<QLineEdit>(d, area);
        auto* below = widget<QLineEdit>(d, depto);
        auto* name = widget<QLabel>(d, areaName);
        ASSERT_TRUE(code && below && name);
        // Puts place and size into one text, so a single comparison covers all four numbers and a
        // failure shows them readably.
        auto at = [d](const QWidget* w) {
            const QPoint p = w->mapTo(d, QPoint(0, 0));
            return QStringLiteral("%1,%2 %3x%4").arg(p.x()).arg(p.y()).arg(w->width()).arg(w->height());
        };
        const QRect window = d->geometry();
        const QString aimedAt = at(below), reserved = at(name);
        // An empty label could collapse to nothing. It has to be at least one line high from the
        // start, which is what keeps the fields below from moving later.
        EXPECT_GE(name->height(), name->fontMetrics().height());
        code->setFocus();
        QTest::keyClicks(code, QStringLiteral("10"));
        QTest::keyClick(code, Qt::Key_Tab);
        settle();
        EXPECT_EQ(name->text().trimmed(),
                  QStringLiteral("ADMINISTRACIÓN Y FINANZAS DE LA SEDE PRINCIPAL NORTE"));
        EXPECT_EQ(at(below), aimedAt);
        // The label's size is compared too, so its room must have been kept by the picture of 60
        // characters and not by the text it happened to hold.
        EXPECT_EQ(at(name), reserved);
        EXPECT_EQ(d->geometry(), window);
        const QPoint aim = below->mapTo(d, below->rect().center());
        EXPECT_EQ(d->childAt(aim), below) << "a click aimed at Depto reaches it";
        EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(name->text().trimmed()));
        expectSaved(*d, QStringLiteral("qt-description-in-its-place.png"));
        widget<QPushButton>(d, QStringLiteral("?OK"))->click();
    });
    driver.run(w, events);
}

TEST_F(QtDriverTest, ASpinBoxStepsBetweenItsBoundsAndTellsEachValue) {
    Window w(QStringLiteral("Test:Spin"), QStringLiteral("Asignar Clasificacion"));
    // The last two arguments are the bounds, 0 and 5. Starting from 4 there is one step up before
    // the upper bound is met.
    Control& spin = w.add(
        Control::spin(QStringLiteral("?CNS"), QStringLiteral("Prioridad"), QStringLiteral("@n3"), 0, 5));
    spin.setNumber(4);
    w.add(Control::button(QStringLiteral("?OK"), QStringLiteral("Aceptar")));
    Recorder events(w);
    QStringList values;
    events.handler = [&](const Event& e) {
        // Collects the value at each event about the spin box. Exactly two are expected, so the
        // first key up and the key down are told, and taking the focus is not.
        if (e.control == QLatin1String("?CNS")) values << w.control(QStringLiteral("?CNS")).value;
        if (e.control == QLatin1String("?OK")) w.postClose();
    };
    whenOpen([&] {
        QDialog* d = shown();
        ASSERT_TRUE(d);
        auto* box = widget<QSpinBox>(d, QStringLiteral("?CNS"));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->value(), 4);
        EXPECT_EQ(box->maximum(), 5);
        expectSaved(*d, QStringLiteral("runtime-spin.png"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Up);
        QTest::keyClick(box, Qt::Key_Up); // at the upper bound: no change, no event
        QTest::keyClick(box, Qt::Key_Down);
        widget<QPushButton>(d, QStringLiteral("?OK"))->click();
    });
    driver.run(w, events);
    // The values are formatted by the picture, three places wide, so 5 arrives as two blanks and
    // the digit. Code that compares them as text has to count on the blanks.
    EXPECT_EQ(values, (QStringList{QStringLiteral("  5"), QStringLiteral("  4")}));
    EXPECT_EQ(w.control(QStringLiteral("?CNS")).value, QStringLiteral("  4"));
}

} // namespace

TEST_F(QtDriverTest, TheClipboardIsTheDesktopsOnTheApplicationsThread) {
    // A second driver, installed for this test alone and beside the one of the test class. The
    // runtime's clipboard calls go to whichever driver is installed, so the text has to come out
    // on the application's clipboard and be read back through the runtime.
    runtime::QtDriver qt;
    runtime::ScopedDriver use(qt);
    const QString statement = QStringLiteral("SELECT * FROM FCT A WHERE A.CLASE = 'P'");
    runtime::SetClipboard(statement);
    EXPECT_EQ(QApplication::clipboard()->text(), statement);
    EXPECT_EQ(runtime::Clipboard(), statement);
}
