// The scripted user of the tests: a driver that shows nothing, runs windows from a script of user
// steps (a window opens, text typed into a control, a button pressed, a key, a list row chosen, a
// popup item, the window closed) and answers message boxes and error stops from the same script;
// it records every window, message, stop, mouse pointer change and shell call, and returns a
// scripted shell result. Nested windows take their steps from the one script, in order.
//
// A message or stop that the script does not expect, one whose text differs from the expected
// text, or a scripted answer that is not one of the box's buttons is a failure: it is recorded
// (failures(), clean()) and handed to the failure handler when one is set, and the box is then
// answered with its default button (a stop: go on) so the routine under test can finish.
//
// A window that the script does not expect to open, a step for a control the window does not
// have or that is hidden or disabled, a step of the wrong kind for the control, a key the window
// does not alert, or a window left waiting with no step is a failure too, naming the window. After
// such a failure the script no longer matches what is on screen, so every open window is closed
// at once without more events (their handlers see no completion) and the steps not taken stay
// pending in the report; the script is followed again once the outermost window has closed.
//
// Each procedure has its own stack of open windows. A window procedure started beside the menu
// (startBeside) runs on a fiber of its own on the thread that started it, as under Qt, and
// follows a script of its own (beside), beside the caller's. It starts after the step that
// started it and runs until its window waits for the person; from then on every step the
// thread's own stack takes on its window is followed by one step of each procedure beside it, in
// the order they started, as a person moves from window to window (joinThreads takes their steps
// until all have ended). The threads a test starts itself take their steps from the one script,
// so a test that keeps windows of two such threads open at once orders their steps itself.
//
// A modeless window (a progress window) takes no step while it opens: at each redraw it takes the
// next step when that is a user step it can take (a press of its cancel button), after the
// redraws a `waits` step lets go by; the redraws are counted by window (paintPasses).
#pragma once

#include "platform/core/fiber.h"
#include "platform/runtime/driver.h"

#include <QMutex>
#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace zort::runtime {

class HeadlessDriver : public Driver {
public:
    struct ShownMessage {
        MessageBox box;
        int answer = 0;
    };
    struct ShellCall {
        WindowHandle owner = 0;
        QString file;
        int result = 0;
    };

    // The script, in the order things are to happen. Window names and control names compare
    // ignoring letter case.
    // The window of this security name opens now.
    HeadlessDriver& opens(const QString& window);
    // Types `text` into the control (an entry or text area as typed; a drop list or option group:
    // a choice's text or value; a check box: its checked or unchecked value) and accepts it. The
    // control takes the focus first when it did not have it. On a list: the characters typed
    // while the list has the focus, for its locator.
    HeadlessDriver& type(const QString& control, const QString& text);
    // The same text typed without being accepted (the focus does not leave the control): the
    // window hears only that the control took the focus, and finds the text when it reads it.
    HeadlessDriver& typeOnly(const QString& control, const QString& text);
    // Presses a button (a check box: toggles it); it is accepted.
    HeadlessDriver& press(const QString& control);
    // Presses an alert key of the window (Key::F5, Key::AltF12, ...).
    HeadlessDriver& key(int code);
    // Selects the row of a list (1 = first); a new selection only when the row changes.
    HeadlessDriver& select(const QString& list, int row);
    // Selects the row and double-clicks it; the window must alert Key::DoubleClick.
    HeadlessDriver& doubleClick(const QString& list, int row);
    // Selects the row and toggles its mark (a click on the mark, Space or Enter); the list must
    // have a mark column.
    HeadlessDriver& toggle(const QString& list, int row);
    // Scrolls the list to its last row or to its first (the scroll bar, not the focus): the
    // window hears ListEnd or ListStart.
    HeadlessDriver& scrollToEnd(const QString& list);
    HeadlessDriver& scrollToStart(const QString& list);
    // The user closes the window (its close box).
    HeadlessDriver& closeWindow();
    // The window's timer runs out once.
    HeadlessDriver& tick();
    // Looks at the window as it is at this point of the script (what a person would see); no
    // event goes to the window.
    HeadlessDriver& inspect(std::function<void(const Window&)> look);
    // The next popup menu shown is answered with item `item` (0: none chosen).
    HeadlessDriver& choose(int item);
    // The window of this name has just closed. Optional: without it, a window that closes simply
    // gives the following steps back to the window below it.
    HeadlessDriver& closes(const QString& window);
    // The next message box; without a text, any text is accepted. A reply of 0 closes the box
    // without pressing any of its buttons.
    HeadlessDriver& answer(int reply);
    HeadlessDriver& answer(const QString& text, int reply);
    // The same, running `meanwhile` while the box is up (another user at work meanwhile); an
    // empty text accepts any.
    HeadlessDriver& answer(const QString& text, int reply, std::function<void()> meanwhile);
    // A modeless window open now redraws `passes` times before the next step is taken on it.
    HeadlessDriver& waits(int passes);
    // The steps that follow, until mainThread, are the script of the next window procedure started
    // beside its caller under the exported name `name` (its first step: the window opening).
    HeadlessDriver& beside(const QString& name);
    HeadlessDriver& mainThread();
    HeadlessDriver& goOn(const QString& text = {});
    HeadlessDriver& endProgramAt(const QString& text = {});

    // What shellOpen returns (default: success, 42).
    void setShellResult(int result);
    // Called at each shell call instead, to look at the world at that moment; returns the result.
    void setShellHandler(std::function<int(WindowHandle, const QString&)> handler);
    void setCurrentWindow(WindowHandle handle);
    void onFailure(std::function<void(const QString&)> handler);

    // What happened.
    std::vector<ShownMessage> messages() const;
    // The jobs sent to the printer, in order (the preview's own is run as the window
    // "PrintPreview").
    std::vector<PrintJob> printJobs() const;
    QStringList stops() const;
    std::vector<ShellCall> shellCalls() const;
    std::vector<MousePointer> pointerChanges() const;
    // The names of the windows that were opened, in order, nested ones included.
    QStringList windows() const;
    QStringList failures() const;
    // Steps of the script not reached yet.
    int pendingSteps() const;
    // No failure happened and every step of the script was reached.
    bool clean() const;
    // The failures and the steps not reached, one per line.
    QString report() const;
    // How many times the windows of this name were drawn as modeless windows (each redraw).
    int paintPasses(const QString& window) const;
    // Takes the steps of the procedures started beside the caller until all of them have ended
    // (from one of them: lets the others go on until they have).
    void joinThreads();
    // Forgets the script and everything recorded.
    void reset();

    HeadlessDriver() = default;
    ~HeadlessDriver() override;
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    void openModeless(Window& window, WindowEvents& events) override;
    void redraw(Window& window) override;
    void closeModeless(Window& window) override;
    void startBeside(const QString& name, std::function<void()> work) override;

    void run(Window& window, WindowEvents& events) override;
    int popup(const QString& items) override;
    int message(const MessageBox& box) override;
    StopChoice stop(const QString& text) override;
    [[noreturn]] void endProgram() override;
    void setMousePointer(MousePointer pointer) override;
    WindowHandle currentWindow() override;
    int shellOpen(WindowHandle owner, const QString& file) override;
    // Fails the test with the window, the call and the name.
    void unknownControl(const QString& window, const QString& call, const QString& control) override;
    void print(const PrintJob& job) override;

private:
    struct Step {
        enum class Kind {
            Message,
            Stop,
            Popup,
            Opens,
            Type,
            Press,
            Key,
            Select,
            DoubleClick,
            Toggle,
            ScrollEnd,
            ScrollStart,
            Close,
            Tick,
            Closes,
            Inspect,
            Waits
        } kind = Kind::Message;
        std::optional<QString> text; // messages and stops
        int reply = 0;               // a message's answer, a key, a row, a popup item; 1 on a typed-only step
        StopChoice choice = StopChoice::GoOn;
        QString target; // the window or control
        QString value;  // the typed text
        std::function<void(const Window&)> look;
        std::function<void()> meanwhile = {}; // messages
    };
    struct OwnScript {
        QString name;
        bool bound = false;
        std::deque<Step> steps;
    };
    class OpenWindow;
    HeadlessDriver& push(Step s);
    void fail(const QString& text);
    // fail, then leave the script: every open window closes.
    void derail(const QString& text);
    // The calling thread's innermost open window; null when it has none.
    const Window* innermost() const;
    // " in window "name"" for the calling thread's innermost window; empty when it has none.
    QString where() const;
    static QString describe(const Step& s);
    // A problem that keeps the step from being taken on this window; empty when there is none.
    static QString refusal(const Window& w, const Step& s);
    // Takes a step on the window: the structure changes, then its events go to the window.
    void perform(Window& w, WindowEvents& events, const Step& s);

    // A procedure: the thread, and the fiber on it (null: the thread's own stack).
    using Who = std::pair<std::thread::id, const void*>;
    static Who who();
    // From the thread's own stack, without the lock: each procedure started beside it on this
    // thread takes its next step (or runs until its window waits for one); those that ended go.
    void takeTurns();
    // Called by a procedure on a fiber whose window waits for its next step: the thread's own
    // stack and the procedures beside it take theirs first.
    static void giveTurn();

    // The calling procedure's script (its own, or the main one). Called with the lock held.
    std::deque<Step>& script();
    const std::deque<Step>& script() const;
    std::vector<const std::deque<Step>*> allScripts() const;

    mutable QMutex lock_;
    std::deque<Step> script_;
    std::deque<Step>* building_ = &script_;
    std::vector<std::unique_ptr<OwnScript>> own_;
    std::map<Who, std::deque<Step>*> bound_;
    struct Beside {
        std::thread::id thread;
        std::unique_ptr<Fiber> fiber;
    };
    std::vector<Beside> beside_;    // procedures started beside the menu, in the order they started
    std::map<QString, int> paints_; // by window name, upper case
    std::map<const Window*, WindowEvents*> modeless_;
    std::vector<ShownMessage> messages_;
    QStringList stops_;
    std::vector<ShellCall> shellCalls_;
    std::vector<MousePointer> pointers_;
    QStringList failures_;
    QStringList windows_;
    // The open windows of each procedure, innermost last: a window opened beside the menu nests
    // nothing of the others.
    std::map<Who, std::vector<Window*>> open_;
    bool derailed_ = false;
    int shellResult_ = 42;
    std::function<int(WindowHandle, const QString&)> shellHandler_;
    std::function<void(const QString&)> onFailure_;
    WindowHandle window_ = 0;
    std::vector<PrintJob> printJobs_;
};

} // namespace zort::runtime
