// The window manager every window procedure is written on: it owns the window's structure, binds
// controls to the procedure's variables, runs the event loop through the driver in use and hands
// each event to the overridable operations in the order the rules override them (Init, Ask,
// TakeEvent, TakeWindowEvent, TakeFieldEvent, TakeAccepted, TakeCompleted, Kill). Run() opens,
// runs and closes the window and returns its response.
//
// A handler opens a nested modal window by running another window manager from inside its own
// event; the driver runs it and comes back. A window belongs to the thread that runs it.
#pragma once

#include "platform/core/text.h"
#include "platform/core/whole.h"
#include "platform/data/world.h"
#include "platform/runtime/window.h"

#include <QString>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <type_traits>
#include <vector>

namespace zort::data {
class Context;
}

namespace zort::framework {

// What an operation reports: Benign goes on; the others stop what was in hand. Init returning any
// of them keeps the window from opening.
namespace Level {
inline constexpr int Benign = 0;
inline constexpr int User = 1;
inline constexpr int Program = 2;
inline constexpr int Fatal = 3;
inline constexpr int Cancel = 4;
inline constexpr int Notify = 5; // handled: nothing more is to be done with the event
} // namespace Level

namespace Response {
inline constexpr int Completed = 1;
inline constexpr int Cancelled = 2;
} // namespace Response

namespace Request {
inline constexpr int Insert = 1;
inline constexpr int Change = 2;
inline constexpr int Delete = 3;
inline constexpr int Select = 4;
inline constexpr int View = 6;
} // namespace Request

class WindowManager : protected runtime::WindowEvents {
public:
    WindowManager(const QString& securityName, const QString& caption);
    ~WindowManager() override = default;
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Init; when it returns Benign, the event loop (Ask) and then Kill. Returns the response:
    // Completed or Cancelled. A window whose Init returns any other level does not open and gives
    // Cancelled; Init undoes what it had done itself, Kill is not called.
    virtual int Run();

    // Prepares the window before it opens. The base one sets the response to Cancelled.
    virtual int Init();
    // Undoes what Init did, after the window closed.
    virtual int Kill();
    // Shows the bound variables and runs the event loop until the window closes.
    virtual void Ask();

    // The current event, as the driver reported it: window events to TakeWindowEvent, the others
    // to TakeFieldEvent.
    virtual int TakeEvent();
    // Closing the window cancels it; alert keys and the timer do nothing here.
    virtual int TakeWindowEvent();
    // Dispatches a control's event to TakeAccepted, TakeSelected, TakeNewSelection or
    // TakeDoubleClick; an event for a control the window does not have is ignored.
    virtual int TakeFieldEvent();
    // The OK control completes (TakeCompleted), the Cancel control cancels.
    virtual int TakeAccepted(runtime::Control& control);
    virtual int TakeSelected(runtime::Control& control);
    virtual int TakeNewSelection(runtime::Control& control);
    virtual int TakeDoubleClick(runtime::Control& control);
    // Completes the window: closes it with Completed. Refused with Notify, the window staying open
    // and the focus on the control, while a required control that is shown and enabled has no
    // value (blank, or zero under a numeric, date or time picture).
    virtual int TakeCompleted();

    runtime::Window& window() { return window_; }
    const runtime::Window& window() const { return window_; }
    const runtime::Event& event() const { return event_; }
    int response() const { return response_; }
    void setResponse(int response) { response_ = response; }
    int request() const { return request_; }
    void setRequest(int request) { request_ = request; }
    // Ends the window with `response` once the event in hand is handled.
    void close(int response);

    // The controls that complete and cancel the window; empty: none.
    void setOkControl(const QString& name) { ok_ = name; }
    void setCancelControl(const QString& name) { cancel_ = name; }

    // Binds a control to a variable: the control shows the variable under its picture, and a
    // value accepted on the control is read back through the picture into it. A drop list, option
    // group or check box holds the variable's plain value instead. Throws std::out_of_range when
    // the window has no such control.
    void bind(const QString& control, QString& variable);
    template <int Size, bool Terminated>
    void bind(const QString& control, FixedText<Size, Terminated>& variable) {
        bindText(
            control, [&variable] { return variable.str(); }, [&variable](const QString& t) { variable = t; });
    }
    template <class Number>
    requires std::is_arithmetic_v<Number>
    void bind(const QString& control, Number& variable) {
        bindNumber(
            control, [&variable] { return static_cast<double>(variable); },
            [&variable](double v) {
                if constexpr (std::is_integral_v<Number>) {
                    // A value the variable cannot hold is refused, not wrapped.
                    const std::optional<Number> whole = roundedWhole<Number>(v);
                    if (!whole) return false;
                    variable = *whole;
                } else {
                    variable = static_cast<Number>(v);
                }
                return true;
            });
    }
    // A variable each procedure has its own of: the control binds to this procedure's.
    template <class T> void bind(const QString& control, data::PerProcedure<T>& variable) {
        bind(control, variable.value());
    }

    // Every bound control shows its variable again.
    void Display();
    // The rules the window declares on its controls, applied after every event it takes and once
    // before it first shows. The base one has none.
    virtual void ApplyRules() {}
    // Reads the bound control's text into its variable. False when the text is not a value under
    // the picture (a word in a numeric field, a day that does not exist) or is a number the
    // picture shows as "#####": the variable keeps its value and the control the text as typed.
    // So does a number out of an integer variable's range. True for a control that is not bound.
    bool Update(const QString& control);
    // Every bound control's text read into its variable, as a button that takes the window's
    // contents first does (a text typed and not yet accepted included); a text that is no value
    // leaves its variable as it was.
    void UpdateAll();

    const QString& okControl() const { return ok_; }
    const QString& cancelControl() const { return cancel_; }

    // A control's handler, declared once by its name: the window's own logic for the event, run
    // after the framework's (OK completes, Cancel cancels). Throws std::invalid_argument naming
    // the window and the control when the window has no such control (letter case ignored) or
    // the control already has a handler for that event.
    using Handler = std::function<int(runtime::Control&)>;
    void onAccepted(const QString& control, Handler handler);
    void onSelected(const QString& control, Handler handler);
    void onNewSelection(const QString& control, Handler handler);
    void onDoubleClick(const QString& control, Handler handler);
    // A handler of an accepted control whose logic only acts: the window goes on (Benign) after it.
    void onPressed(const QString& control, std::function<void()> action) {
        onAccepted(control, [action = std::move(action)](runtime::Control&) {
            action();
            return Level::Benign;
        });
    }
    // Throws std::invalid_argument, naming the window, `what` names it and the name, unless the
    // window has a control of that name.
    void requireControl(const QString& name, const QString& what) const;
    // Gives a control its prompt (a group its caption, a button its text). Throws
    // std::invalid_argument naming the window and the name when there is no such control.
    void setPrompt(const QString& control, const QString& prompt);
    // Whether a variable is bound to the control (letter case ignored).
    bool isBound(const QString& control) const;
    // Whether the control has a handler for any event (letter case ignored).
    bool hasHandler(const QString& control) const;

protected:
    // Binds a control through a getter and a setter of its value: a text, or a number (a day
    // number, a time) read under the control's picture. The setter of a number returns false to
    // refuse a value the variable cannot hold.
    void bindText(const QString& control, std::function<QString()> get,
                  std::function<void(const QString&)> set);
    void bindNumber(const QString& control, std::function<double()> get, std::function<bool(double)> set);

    // From the driver: the accepted value reaches its variable first (a value that does not read
    // under the picture is refused and goes no further), then TakeEvent, then the window's
    // declared rules (ApplyRules), then the controls show the variables as the handler left them.
    void take(const runtime::Event& event) override;

private:
    // What reading a control's text gave: its value taken, a text that is no value under the
    // picture, or a value the picture (or the variable) cannot hold.
    enum class Reading { Read, NotAValue, TooLarge };
    struct Binding {
        QString control;
        std::function<void(runtime::Control&)> show;
        std::function<Reading(runtime::Control&)> read;
    };
    Reading readInto(Binding& b, runtime::Control& c);
    Reading read(const QString& control);
    // The accepted control's text, and for a button every text typed and not yet taken: the first
    // that is no value is told ("Revise"), keeps its text and gets the focus; true then.
    bool refuseUnreadable(const QString& accepted);
    void addBinding(const QString& control, Binding b);
    bool isNamed(const runtime::Control& c, const QString& name) const;
    void addHandler(runtime::EventKind kind, const QString& control, Handler handler);
    int handle(runtime::EventKind kind, runtime::Control& control);

    runtime::Window window_;
    runtime::Event event_;
    // The context the window was run in: its events run with it current, wherever the driver
    // delivers them (a window beside others on the GUI thread).
    data::Context* context_ = nullptr;
    std::vector<Binding> bindings_;
    std::map<std::pair<int, QString>, Handler> handlers_; // (event kind, control upper case)
    // A button that completes the window: its OK control, "?OK", or one that reads "Aceptar".
    bool isCompletion(const QString& control) const;
    // When the window has no button by its default button's name, its completion becomes the
    // button Enter presses.
    void chooseDefaultButton();
    // After a completion that did not close the window, told nothing and opened no window: when
    // the focus went to a field, says which one, by its prompt.
    void tellSilentRefusal(const QString& pressed);

    QString ok_;
    QString cancel_;
    int response_ = Response::Cancelled;
    int request_ = 0;
};

} // namespace zort::framework
