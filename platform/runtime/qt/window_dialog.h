// The dialog that shows one window structure with widgets while the Qt driver runs it: it builds a
// widget per control, turns what the user does on them into the window's events, and shows the
// structure again after each event. Internal to the Qt driver.
//
// Every widget is named after its control (QObject::objectName), its prompt label "prompt:" and
// the name, so that a look-up by name finds them; the tab sheet is "sheet" and the status line
// "status".
//
// A form is a grid of prompt, field and the field's own buttons (a look-up's "...", on its row);
// the other buttons stand in a row under the fields. A window with lists opens wide enough for
// their columns, up to the screen, and the lists take what the window grows by. A window larger
// than its screen opens as large as the screen allows, and its page (the "page" scroll area)
// scrolls.
#pragma once

#include "platform/runtime/window.h"

#include <QDialog>
#include <QTimer>
#include <exception>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class QBoxLayout;
class QButtonGroup;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QStatusBar;
class QTabWidget;

namespace zort {
class Fiber;
}

namespace zort::runtime::qt {

class WindowDialog : public QDialog {
public:
    WindowDialog(Window& window, WindowEvents& events, QWidget* parent);

    // Shows the dialog and runs it until the window asks to close, on the fiber of the procedure
    // that opened it: the fiber waits, the loop goes on. Its modality is the caller's to set. An
    // exception thrown by the window's handler closes the dialog and is thrown again from here.
    void runUntilClosed();
    // Shows the structure as it stands, without running it: for a picture of a window another
    // driver runs.
    void showAsIs();
    // A modeless window beside a routine at work: shown, then drawn again (pending events, a
    // press of its buttons included, are handled) at each redraw.
    void openBeside();
    // Draws it again and lets the loop take a pass, handing it what the user did on it since.
    // The routine that redraws it is at work (a run holds its tables): no other procedure's
    // handler runs until it next waits for the person; what they are sent waits till then.
    void redraw();
    // Draws a running window again as it stands and lets the loop take a pass, taking no event
    // of its own: a long load of its own handler shows its progress.
    void paintNow();
    const Window& window() const { return window_; }
    // The innermost dialog of this thread whose window's handler is at work now; null when none.
    static WindowDialog* handling();
    // How many times the dialog was painted.
    int paints() const { return paints_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A printable character typed on a list: its locator's text, sent as the list accepted.
    bool typedOnList(QObject* watched, const QKeyEvent& key);
    void keyPressEvent(QKeyEvent* event) override;
    // Escape and the close box: the window decides whether it closes.
    void reject() override;

private:
    // The widgets of one control.
    struct View {
        QString name;
        ControlKind kind = ControlKind::Entry;
        QWidget* widget = nullptr;
        QLabel* prompt = nullptr;
        QButtonGroup* options = nullptr;
        int page = -1;      // Tab controls: their page of the sheet
        bool dirty = false; // edited since it was last accepted
        bool readOnly = false;
        bool beside = false;         // a button on its field's row
        QGridLayout* grid = nullptr; // where a field sits, for the buttons beside it
        int row = -1;
        std::vector<Choice> choices;
        std::vector<ListColumn> columns;
        std::vector<ListRow> rows;
    };
    struct Area {
        QBoxLayout* box = nullptr; // holds the grid
        QGridLayout* grid = nullptr;
        QHBoxLayout* buttons = nullptr;
        QSpacerItem* spacer = nullptr; // a page's filler under its fields, until a list takes the room
        bool grows = false;            // it has a list or a text area
    };

    void build();
    // Runs `action` on the stack of the procedure that owns the window, unless the window is
    // busy or closing now: what Qt hands a window may reach a handler that waits.
    void act(std::function<void()> action);
    QWidget* makeWidget(View& v, const Control& c, int index);
    void place(View& v, const Control& c, Area& area);
    void grow(Area& area, int row);
    // The view of the field the button belongs to; -1 when it stands in the button row.
    int besideTarget(int index) const;
    // Puts a button on its field's row, after the field and any button already there.
    void placeBeside(View& v, View& field);
    // The size and place the window opens at: what its controls ask for (its lists' columns in
    // full), up to the screen's room, wholly on the screen; the page scrolls for the rest.
    void fitWindow();
    // The page's layouts, innermost first, taken afresh from what their widgets ask now.
    void settlePage();
    // A window already open grows, up to the screen, when what its page shows grows (a hidden row
    // shown, a description filled in), so that no scroll bar comes to cover its fields.
    void growToContents();
    void refresh();
    void refresh(View& v, const Control& c);
    void refreshList(View& v, const Control& c);
    // Moves the widgets' focus to the control, without an event.
    void placeFocus(const QString& name);
    // The widget that takes the focus for the control (the checked or first radio button of an
    // option group); null when it takes none.
    QWidget* focusWidget(const View& v) const;
    int viewOf(QObject* widget) const;
    // The view of the control of that name; -1 when there is none.
    int indexOf(const QString& name) const;

    // Sends one event to the window, unless it is closing or already handling one; then closes
    // the dialog if the window asked to, or shows the structure again. False when the dialog is
    // closing.
    bool send(EventKind kind, const QString& control, int key = 0);
    // Gives the control the focus first when it does not have it, as a user reaching it does;
    // false when the dialog is closing.
    bool reach(const QString& name);
    // Accepts an edited entry or text area.
    void commit(int index);
    void pressDefault();
    void finish();

    Window& window_;
    WindowEvents& events_;
    Fiber* owner_; // the procedure's fiber that opened it; null: the thread's own stack
    std::vector<View> views_;
    std::map<QObject*, int> owners_; // every widget of a control, to its view
    std::map<std::pair<QGridLayout*, int>, QHBoxLayout*> besideCells_;
    QTabWidget* sheet_ = nullptr;
    QStatusBar* status_ = nullptr;
    QTimer timer_;
    QSize lastNeed_;    // what the page asked for when growToContents last looked
    bool busy_ = false; // handling an event or showing the structure: widget signals are ours
    bool closing_ = false;
    bool tickPending_ = false; // a timer's tick mailed and not yet handled
    QString pendingFocus_;     // the control a handler sent the focus to, until it has it
    std::exception_ptr failure_;
    int paints_ = 0;
};

} // namespace zort::runtime::qt
