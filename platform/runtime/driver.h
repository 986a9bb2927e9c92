// The seam between the module and whatever shows things to a person: windows and their event
// loops, popup menus, message boxes, the error stop, the mouse pointer, the current window and the
// shell's file opening all go through the driver in use, so that a test can put a scripted user in
// its place and see every one of them.
//
// One driver serves the whole process (windows of every thread share it). Until one is installed
// the console driver answers: it writes messages to the standard error and answers each with its
// default button, ends the program on a stop, closes every window at once, and opens files with the
// desktop's xdg-open.
#pragma once

#include "platform/runtime/window.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>

class QPainter;

namespace zort::runtime {

// A window as the shell knows it; 0 when there is none.
using WindowHandle = std::intptr_t;

// The system's stock icons.
namespace Icon {
inline constexpr int None = 0;
inline constexpr int Question = 32514;
inline constexpr int Warning = 32515;
inline constexpr int Information = 32516;
inline constexpr int Logo = 32517;
} // namespace Icon

// The standard buttons; a button set is their sum, and the answer is the pressed one's value.
namespace Button {
inline constexpr int OK = 1;
inline constexpr int Yes = 2;
inline constexpr int No = 4;
inline constexpr int Cancel = 64;
} // namespace Button

namespace MessageStyle {
inline constexpr int Normal = 0;
inline constexpr int SystemModal = 1; // modal to the whole system
inline constexpr int Copyable = 2;    // the user can copy the text
} // namespace MessageStyle

// The buttons of a message: a sum of standard buttons, or a text of labels split by "|"
// ("&Si|&No"), whose answer is the pressed label's position (1 = first).
class Buttons {
public:
    // A set of no button at all is OK, as when no buttons are given.
    Buttons(int standard) : standard_(standard == 0 ? Button::OK : standard) {}
    Buttons(const QString& labels);
    Buttons(const char* labels) : Buttons(QString::fromUtf8(labels)) {}

    bool hasLabels() const { return !labels_.isEmpty(); }
    int standard() const { return standard_; }
    const QStringList& labels() const { return labels_; }
    // Whether `answer` names one of these buttons (a standard value, or a label position).
    bool accepts(int answer) const;

private:
    int standard_ = 0;
    QStringList labels_;
};

// Everything a message box is asked to show.
struct MessageBox {
    QString text;    // as the routine gave it: "|" starts a new line
    QString caption; // empty: no caption
    int icon = Icon::None;
    Buttons buttons = Button::OK;
    int defaultButton = 0; // a standard value or a label position; 0 or an unknown one: the first
    int style = MessageStyle::Normal;

    // The text as shown, "|" turned into line breaks.
    QString displayText() const;
    // The answer given when the user just confirms: the default button, or the first one.
    int defaultAnswer() const;
};

enum class StopChoice { EndProgram, GoOn };

// Thrown by a driver whose endProgram cannot end the process (a test's scripted user), so that
// the routine does not go on; whatever catches a procedure's failures lets it through.
class ProgramEnded : public std::exception {
public:
    const char* what() const noexcept override { return "the user ended the program at a stop"; }
};

// Pages handed to the previewer or the printer. Sizes are in thousandths of an inch.
struct PrintJob {
    QString title;
    QStringList pages; // the page files, in page order
    int paperWidth = 8500;
    int paperHeight = 11000;
    bool landscape = false;
    int copies = 1;
    QString printer;    // the device; empty: the default one
    QString outputFile; // not empty: the printer writes into this file
    // What the report was asked for, in words ("periodo 2026/11, documentos del 1 al 9"); empty
    // when it says none. A preview without pages names it (emptyReportText).
    QString range;
    // Draws page `index` (0 = first) on a painter whose window is the paper in thousandths of an
    // inch; null: the pages have nothing to draw.
    std::function<void(QPainter&, int index)> draw;
};
// What a preview without pages shows: "El reporte no tiene páginas" and, when the job names its
// range, that nothing fell in it.
QString emptyReportText(const PrintJob& job);
enum class MousePointer { Normal, Wait };

class Driver {
public:
    virtual ~Driver() = default;
    // Opens the window, runs its event loop, reporting each user action to `events`, until the
    // window asks to close (Window::postClose), then closes it. A window handler may run another
    // window from inside take: the driver runs it nested and modal, and comes back to this one when
    // it closes. A driver that cannot run windows closes it at once without any event; this one
    // writes the window's name to the standard error.
    virtual void run(Window& window, WindowEvents& events);
    // A window shown while a routine goes on working (a progress window): opened without an event
    // loop of its own, drawn again at each redraw, which also hands what the user did on it since
    // (its cancel button) to `events`; closed when the routine is done. This one shows nothing.
    virtual void openModeless(Window& window, WindowEvents& events);
    virtual void redraw(Window& window);
    virtual void closeModeless(Window& window);
    // Runs a window procedure started beside its caller: `work` makes its own context and
    // runs the procedure; the call returns at once, or once `work` is done where nothing runs
    // beside the caller. `name` is the procedure's exported name. This one runs it on a thread of
    // its own and waits for it (its windows close at once).
    virtual void startBeside(const QString& name, std::function<void()> work);
    // Runs a procedure the person chose from the host's menu, on the context of its own that `work`
    // makes current. This one runs it at once and returns once it is done; a driver that runs
    // procedures on fibers of their own starts it there and returns at once.
    virtual void runFromMenu(std::function<void()> work);
    // Shows a popup menu of the items split by "|" and returns the chosen one's position (1 =
    // first); 0 when none is chosen. This one chooses none.
    virtual int popup(const QString& items);
    // Shows the box and returns the pressed button's value or position.
    virtual int message(const MessageBox& box) = 0;
    // Shows the text of an error stop and returns what the user chose.
    virtual StopChoice stop(const QString& text) = 0;
    // Ends the whole program after a stop; never returns.
    [[noreturn]] virtual void endProgram();
    virtual void setMousePointer(MousePointer pointer) = 0;
    // The window that has the focus now, as the shell knows it.
    virtual WindowHandle currentWindow() = 0;
    // Opens `file` with the program associated with its type, owned by `owner`. Returns the
    // shell's result: above 32 on success, otherwise the error code (2 file not found,
    // 3 path not found, 31 no associated program, ...).
    virtual int shellOpen(WindowHandle owner, const QString& file) = 0;
    // The same for a file whose caller knows what it shows ("Registro del proceso"): a window of
    // the driver's own that shows the file is titled so. This one opens it as shellOpen does.
    virtual int shellOpenAs(WindowHandle owner, const QString& file, const QString& shows) {
        (void)shows;
        return shellOpen(owner, file);
    }
    // A window's code named a control the window does not have (to show, enable, require or
    // focus it): a mistake in the window. This one writes it to the standard error and goes on.
    virtual void unknownControl(const QString& window, const QString& call, const QString& control);
    // Puts text on the clipboard / reads it back. This one keeps it inside the program.
    virtual void setClipboard(const QString& text);
    virtual QString clipboard();

    // Shows the pages and answers whether the user asks to print them. This one runs the window
    // "PrintPreview" (a list "?Pages" of one row per page, buttons "?Print" and "?Close") through
    // run(), so a scripted user answers it as any window; a driver that runs no window answers no.
    virtual bool preview(const PrintJob& job);
    // Sends the pages to the printer (into its file when the job names one). This one prints
    // nothing and writes the title to the standard error.
    virtual void print(const PrintJob& job);

private:
    QString clipboard_;
};

// The driver in use: the one installed, or the console driver.
Driver& driver();
// Installs `d` (null: the console driver) and returns the one it replaces.
Driver* setDriver(Driver* d);

// Installs a driver for the life of the scope, then puts the previous one back.
class ScopedDriver {
public:
    explicit ScopedDriver(Driver& d) : previous_(setDriver(&d)) {}
    ~ScopedDriver() { setDriver(previous_); }
    ScopedDriver(const ScopedDriver&) = delete;
    ScopedDriver& operator=(const ScopedDriver&) = delete;

private:
    Driver* previous_;
};

} // namespace zort::runtime
