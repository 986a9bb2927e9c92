// The window procedures of the GUI thread, each on a fiber of its own. A procedure's windows and
// boxes suspend its fiber while they wait for the person, and the one event loop resumes it when
// one of them is answered; nothing waits in a loop of its own, so a window closes whenever its
// person closes it, whatever was opened after it. What Qt hands a window (a click, a key, a tick)
// is mailed to the fiber that owns the window and runs there, never on the loop's stack: the
// handler it reaches may itself wait. Internal to the Qt driver.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QDialog;

namespace zort {
class Fiber;
}

namespace zort::runtime::qt {

struct Procedure {
    std::uint64_t id = 0;
    // Its first window opens beside the others, modal to nothing; otherwise over `over` (the
    // window it was started from), modal to it.
    bool beside = false;
    QPointer<QWidget> over;
    // Its open windows, innermost last: what it opens next goes over the last one.
    std::vector<QDialog*> windows;
};

// The program's main window (its menu), which outlives every procedure: what a procedure started
// from the menu or from the thread's own stack opens over; null when there is none. Never another
// procedure's window: that one may close first and take its children with it.
QWidget* programWindow();

// Starts `work` on a fiber of its own once the caller's event is over; the call returns at once.
void startProcedure(std::function<void()> work, bool beside, QWidget* over);
// From the thread's own stack outside the program's loop (the start before the menu, a test):
// runs `work` on a fiber of its own and hands out the events until it ends. What it threw is
// thrown again here.
void runToEnd(const std::function<void()>& work);
// runToEnd() of work that answers: its answer.
template <class Work> auto answerToEnd(Work&& work) {
    decltype(work()) answer{};
    runToEnd([&] { answer = work(); });
    return answer;
}
// The procedure running now; null on the thread's own stack.
Procedure* procedureNow();
// The procedure that has `dialog` among its windows; null when none has.
Procedure* procedureOf(const QDialog* dialog);

// Runs `action` on `owner`'s stack (null: the thread's own): at once when that is the one running
// now, otherwise at its next turn. An action for a procedure that ended is dropped.
void deliver(Fiber* owner, std::function<void()> action);
// Has `owner` look again at what it waits for, at its next turn.
void wake(Fiber* owner);
// From a procedure's fiber: suspends it until `answered` holds, running its mail meanwhile. On the
// thread's own stack it hands out the events instead.
void waitUntil(const std::function<bool()>& answered);
// From a procedure at work (a run drawing its progress): the loop draws and takes input, and the
// procedure goes on at the next pass with what was mailed to it. Until it next waits for the
// person or ends, no other procedure is resumed: they take their input then, not inside its
// transaction.
void yieldTurn();

} // namespace zort::runtime::qt
