// The driver that shows the module's windows to a person with Qt Widgets: each window structure
// becomes a dialog built from its controls, the user's actions on the widgets reach the
// window's handler as the same events the scripted user of the tests sends, and the widgets show
// the structure again after every event, since handlers change it. Message boxes, the error stop,
// popup menus and the mouse pointer are Qt's own; files open through the desktop shell.
//
// Each procedure runs on a fiber of its own on the GUI thread: its windows, boxes, menus and
// dialogs suspend it while they wait for the person, and the program's one event loop resumes it
// when one of them is answered, so procedures open side by side wait and close each on its own. A
// window and its boxes are modal to their own procedure only. A call from the thread's own stack
// outside the program's loop (the start before the menu) runs on a fiber of its own while the
// events are handed out there.
//
// Everything here runs on the thread of the QApplication. Without a QApplication, or from another
// thread, it does what the console driver does: windows close at once without any event, messages
// answer with their default button, a stop ends the program (nobody can choose to go on), each
// writing its text to the standard error; the pointer does not change and there is no current
// window.
#pragma once

#include "platform/runtime/driver.h"
#include "platform/runtime/file_chooser.h"
#include "platform/runtime/shell.h"

#include <QColor>
#include <QKeyEvent>
#include <map>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

namespace zort::runtime {
namespace qt {
class WindowDialog;
}

// The item data roles that carry a list cell's colours while it is selected (the normal ones are
// Qt::ForegroundRole and Qt::BackgroundRole).
namespace CellRole {
inline constexpr int SelectedText = Qt::UserRole + 1;
inline constexpr int SelectedBackground = Qt::UserRole + 2;
} // namespace CellRole

// A colour of the window structure (RGB, red in the low byte) as Qt takes it; an invalid colour
// for Colour::Default and for any negative value.
QColor qtColour(int colour);

// The alert key code of a key pressed with those modifiers (Key::F5, Key::AltF12, 'A' + Key::Ctrl,
// ...); 0 for a key that has no code, such as a modifier pressed alone.
int keyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// Saves a picture of the widget as it is shown now to `file` in PNG, creating its folder. False
// when the folder cannot be made or the file cannot be written.
bool saveScreenshot(QWidget& widget, const QString& file);
// Draws the window structure as this driver would show it now and saves the picture the same way;
// no event reaches the window. Lets a window run by the scripted user be looked at.
bool saveScreenshot(const Window& window, const QString& file);

class QtDriver : public Driver, public FileChooser {
public:
    QtDriver();
    ~QtDriver() override;
    QtDriver(const QtDriver&) = delete;
    QtDriver& operator=(const QtDriver&) = delete;

    // Shows the window over the procedure's innermost open one (if any), modal to its procedure's
    // windows only, and runs it until the window asks to close; the first window of a procedure
    // started beside the others is modal to nothing. Enter presses the window's "?OK" button (when shown and
    // enabled), Escape and the close box send CloseWindow; a key the window alerts, Enter and Escape
    // included, is sent as that key instead. While the window's handler is busy with an event (a nested
    // window open, a message shown) the window takes no other event, its timer's included. An exception
    // thrown by the handler closes the window and is thrown again from here.
    void run(Window& window, WindowEvents& events) override;
    // A Qt popup menu at the mouse pointer; an item "-" is a separator line, and still counts as
    // a position.
    int popup(const QString& items) override;
    // Qt's own file dialog, over the window at work.
    QString chooseFile(const QString& caption, const QString& start) override;
    // Modeless dialogs beside the routine at work; each redraw paints it and lets the loop take a
    // pass, handing the routine the user's clicks on it: no other procedure's handler runs until
    // the routine next waits for the person (what they are sent waits till then). A redraw of a
    // running window (a handler's long load) paints it as it stands, the same way.
    void openModeless(Window& window, WindowEvents& events) override;
    void redraw(Window& window) override;
    void closeModeless(Window& window) override;
    // Runs `work` on a fiber of its own once the caller's event is handled (the call returns at
    // once); its first window shows modeless, and its events run with the context `work` makes
    // current.
    void startBeside(const QString& name, std::function<void()> work) override;
    // The same for a procedure of the menu (the call returns at once): its windows are modal over
    // the program's main window, the menu.
    void runFromMenu(std::function<void()> work) override;
    // How many times modeless windows of this name were painted.
    int paintPasses(const QString& window) const;
    int message(const MessageBox& box) override;
    // Offers to end the program or to go on; going on is the default and what Escape chooses.
    StopChoice stop(const QString& text) override;
    // Wait shows the busy pointer over the whole application until Normal.
    void setMousePointer(MousePointer pointer) override;
    // The innermost open window's native id; otherwise the application's active window's; 0 when
    // there is none.
    WindowHandle currentWindow() override;
    // A plain text file opens in the text window (the call returns at once); anything else goes to
    // the desktop's opener, and when that has no program for it the driver says so in Spanish and
    // answers ShellResult::Told.
    int shellOpen(WindowHandle owner, const QString& file) override;
    int shellOpenAs(WindowHandle owner, const QString& file, const QString& shows) override;
    // The desktop's clipboard (the driver's own outside the QApplication's thread).
    void setClipboard(const QString& text) override;
    QString clipboard() override;
    // The previewer: the pages drawn one under the other in a scrolled dialog, with "Imprimir"
    // and "Cerrar"; printing asks for the printer with Qt's print dialog unless the job names a
    // file. Without a QApplication it answers no.
    bool preview(const PrintJob& job) override;
    // Prints through Qt Print Support (a PDF when the job names a file).
    void print(const PrintJob& job) override;

    // The dialog of the innermost open window of the procedure at work; outside any procedure,
    // that of the procedure whose window opened last; null when none is open.
    QDialog* currentDialog() const;
    // Saves the innermost open window to `file` (PNG); false when none is open or the file cannot
    // be written.
    bool saveScreenshot(const QString& file) const;

    // Opens the files of shellOpen.
    DesktopShell shell;

private:
    bool canShow() const;

    void opened(QDialog* dialog);
    void closed(QDialog* dialog);
    std::vector<QDialog*> opened_; // every open dialog, in the order they opened

    std::map<const Window*, std::unique_ptr<qt::WindowDialog>> modeless_;
    std::map<QString, int> paints_; // by window name, upper case
    bool waiting_ = false;
};

} // namespace zort::runtime
