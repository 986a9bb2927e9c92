// The scripted user: takes the user's steps and answers from the script, records what it was shown.
#include "platform/runtime/headless/headless_driver.h"

#include "platform/core/text.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <thread>

namespace zort::runtime {

namespace {
// Script names and window names are compared after clip and without regard to letter case, so a
// script need not copy the exact spelling.
bool sameName(const QString& a, const QString& b) {
    return QString::compare(clip(a), clip(b), Qt::CaseInsensitive) == 0;
}

QString quoted(const QString& s) {
    return QLatin1Char('"') + s + QLatin1Char('"');
}
} // namespace

// The window's place on the stack of open windows for as long as its loop runs, however it ends
// (a stop that ends the program unwinds through it).
class HeadlessDriver::OpenWindow {
public:
    // The stack is chosen by who(), so windows of different threads or fibers do not nest in one
    // another. The name is logged here, before the script is checked, so an unexpected window
    // appears in windows() too.
    OpenWindow(HeadlessDriver& d, Window& w) : d_(d) {
        QMutexLocker l(&d_.lock_);
        d_.open_[who()].push_back(&w);
        d_.windows_ << w.name();
    }
    // Must run on the thread and fiber that ran the constructor, since who() finds the stack
    // again, and windows must end in reverse order of opening, since the last entry is the one
    // removed.
    ~OpenWindow() {
        QMutexLocker l(&d_.lock_);
        auto stack = d_.open_.find(who());
        stack->second.pop_back();
        // An empty stack is erased because innermost() calls back() on whatever stack it finds.
        if (stack->second.empty()) d_.open_.erase(stack);
        // The derailed state lasts until the last open window of every thread and fiber is gone;
        // the next window then starts with normal script checks.
        if (d_.open_.empty()) d_.derailed_ = false;
    }
    OpenWindow(const OpenWindow&) = delete;
    OpenWindow& operator=(const OpenWindow&) = delete;

private:
    HeadlessDriver& d_;
};

// Appends to the script being built, which is the main one or the one beside() chose last, and
// returns the driver so that calls can be chained.
HeadlessDriver& HeadlessDriver::push(Step s) {
    QMutexLocker l(&lock_);
    building_->push_back(std::move(s));
    return *this;
}

HeadlessDriver& HeadlessDriver::opens(const QString& window) {
    // The values are positional: kind, expected text, number, choice at a stop, target, value. The
    // number's meaning depends on the kind: a row, a key code, a menu item, an answer or a count
    // of redraws.
    return push({Step::Kind::Opens, std::nullopt, 0, StopChoice::GoOn, window, {}, {}});
}

HeadlessDriver& HeadlessDriver::type(const QString& control, const QString& text) {
    return push({Step::Kind::Type, std::nullopt, 0, StopChoice::GoOn, control, text, {}});
}

HeadlessDriver& HeadlessDriver::typeOnly(const QString& control, const QString& text) {
    // The 1 tells perform to leave the text in the control marked as edited, without sending
    // Accepted.
    return push({Step::Kind::Type, std::nullopt, 1, StopChoice::GoOn, control, text, {}});
}

HeadlessDriver& HeadlessDriver::press(const QString& control) {
    return push({Step::Kind::Press, std::nullopt, 0, StopChoice::GoOn, control, {}, {}});
}

HeadlessDriver& HeadlessDriver::key(int code) {
    return push({Step::Kind::Key, std::nullopt, code, StopChoice::GoOn, {}, {}, {}});
}

HeadlessDriver& HeadlessDriver::select(const QString& list, int row) {
    // Rows count from 1; refusal turns down a row outside the list when the step is reached, not
    // when it is written.
    return push({Step::Kind::Select, std::nullopt, row, StopChoice::GoOn, list, {}, {}});
}

HeadlessDriver& HeadlessDriver::doubleClick(const QString& list, int row) {
    return push({Step::Kind::DoubleClick, std::nullopt, row, StopChoice::GoOn, list, {}, {}});
}

HeadlessDriver& HeadlessDriver::toggle(const QString& list, int row) {
    return push({Step::Kind::Toggle, std::nullopt, row, StopChoice::GoOn, list, {}, {}});
}

HeadlessDriver& HeadlessDriver::scrollToEnd(const QString& list) {
    return push({Step::Kind::ScrollEnd, std::nullopt, 0, StopChoice::GoOn, list, {}, {}});
}

HeadlessDriver& HeadlessDriver::scrollToStart(const QString& list) {
    return push({Step::Kind::ScrollStart, std::nullopt, 0, StopChoice::GoOn, list, {}, {}});
}

HeadlessDriver& HeadlessDriver::closeWindow() {
    return push({Step::Kind::Close, std::nullopt, 0, StopChoice::GoOn, {}, {}, {}});
}

HeadlessDriver& HeadlessDriver::tick() {
    return push({Step::Kind::Tick, std::nullopt, 0, StopChoice::GoOn, {}, {}, {}});
}

// The callback runs from perform without the lock held, so it may ask the driver for its records.
HeadlessDriver& HeadlessDriver::inspect(std::function<void(const Window&)> look) {
    Step s{Step::Kind::Inspect, std::nullopt, 0, StopChoice::GoOn, {}, {}, {}};
    s.look = std::move(look);
    return push(std::move(s));
}

// Item 1 is the first of the menu, and 0 leaves the menu without a choice.
HeadlessDriver& HeadlessDriver::choose(int item) {
    return push({Step::Kind::Popup, std::nullopt, item, StopChoice::GoOn, {}, {}, {}});
}

HeadlessDriver& HeadlessDriver::closes(const QString& window) {
    return push({Step::Kind::Closes, std::nullopt, 0, StopChoice::GoOn, window, {}, {}});
}

// Without a text the step answers whatever message comes next.
HeadlessDriver& HeadlessDriver::answer(int reply) {
    return push({Step::Kind::Message, std::nullopt, reply, StopChoice::GoOn, {}, {}, {}});
}

// The text must equal the message's own, with its "|" unreplaced. An empty text here expects an
// empty message, unlike in the overload with a callback, where it accepts any message.
HeadlessDriver& HeadlessDriver::answer(const QString& text, int reply) {
    return push({Step::Kind::Message, text, reply, StopChoice::GoOn, {}, {}, {}});
}

HeadlessDriver& HeadlessDriver::answer(const QString& text, int reply, std::function<void()> meanwhile) {
    Step s{Step::Kind::Message,
           text.isEmpty() ? std::nullopt : std::optional(text),
           reply,
           StopChoice::GoOn,
           {},
           {},
           {}};
    // Runs while the message waits for its answer, with the lock released.
    s.meanwhile = std::move(meanwhile);
    return push(std::move(s));
}

// Lets that many redraws of a modeless window pass without a user action: after waits(3) the
// fourth redraw is the first that can take the next step.
HeadlessDriver& HeadlessDriver::waits(int passes) {
    return push({Step::Kind::Waits, std::nullopt, passes, StopChoice::GoOn, {}, {}, {}});
}

// Steps written from here on go to this procedure's script until mainThread() or another beside().
// Each script is held through a pointer of its own, so building_ and the running fibers keep a
// valid address when own_ grows. Calling it twice with one name makes two scripts, used in that
// order.
HeadlessDriver& HeadlessDriver::beside(const QString& name) {
    QMutexLocker l(&lock_);
    own_.push_back(std::make_unique<OwnScript>());
    own_.back()->name = name;
    building_ = &own_.back()->steps;
    return *this;
}

HeadlessDriver& HeadlessDriver::mainThread() {
    QMutexLocker l(&lock_);
    building_ = &script_;
    return *this;
}

// The fibers capture this driver, so those of the destroying thread are run to their end before
// the members go.
HeadlessDriver::~HeadlessDriver() {
    joinThreads();
}

// The fiber part is null on a thread's own stack, so that stack and each fiber on it count as
// different users with their own windows and script.
HeadlessDriver::Who HeadlessDriver::who() {
    return {std::this_thread::get_id(), Fiber::current()};
}

// Waits until no other fiber of this thread is unfinished. Fibers are resumed only from the
// thread's own stack, so a call from inside a fiber suspends itself to let that stack go on, and a
// call from the stack runs the rounds itself.
void HeadlessDriver::joinThreads() {
    // Takes the lock anew for each check, so it is free while the fibers run and lock it
    // themselves.
    const auto others = [this] {
        QMutexLocker l(&lock_);
        return std::any_of(beside_.begin(), beside_.end(), [](const Beside& b) {
            return b.thread == std::this_thread::get_id() && b.fiber.get() != Fiber::current() &&
                   !b.fiber->done();
        });
    };
    while (others()) {
        if (Fiber::current())
            Fiber::suspend();
        else
            takeTurns();
    }
    if (!Fiber::current()) takeTurns(); // those that ended go
}

void HeadlessDriver::giveTurn() {
    if (Fiber::current()) Fiber::suspend();
}

// Gives each unfinished fiber of this thread one turn, up to its next suspension or its end. From
// inside a fiber it does nothing, which keeps fibers from resuming one another.
void HeadlessDriver::takeTurns() {
    if (Fiber::current()) return;
    // The round works on a copied list because a resumed fiber may start another procedure and so
    // change beside_. The newcomer has its first turn in the next round.
    std::vector<Fiber*> turns;
    {
        QMutexLocker l(&lock_);
        for (const Beside& b : beside_)
            if (b.thread == std::this_thread::get_id() && !b.fiber->done()) turns.push_back(b.fiber.get());
    }
    for (Fiber* f : turns) {
        // An exception that comes out of a fiber becomes a recorded failure, so it neither stops
        // the round nor reaches the window whose step led to this turn.
        try {
            f->resume();
        } catch (const std::exception& e) {
            QMutexLocker l(&lock_);
            fail(QStringLiteral("a procedure beside the menu threw: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            QMutexLocker l(&lock_);
            fail(QStringLiteral("a procedure beside the menu threw"));
        }
    }
    // Finished fibers are moved out under the lock but destroyed at the end of the function, after
    // the lock is released.
    std::vector<std::unique_ptr<Fiber>> ended;
    {
        QMutexLocker l(&lock_);
        for (auto it = beside_.begin(); it != beside_.end();)
            if (it->thread == std::this_thread::get_id() && it->fiber->done()) {
                ended.push_back(std::move(it->fiber));
                it = beside_.erase(it);
            } else {
                ++it;
            }
    }
}

// Called with the lock held. A thread or fiber without a script of its own reads the main script.
std::deque<HeadlessDriver::Step>& HeadlessDriver::script() {
    auto it = bound_.find(who());
    return it == bound_.end() ? script_ : *it->second;
}

const std::deque<HeadlessDriver::Step>& HeadlessDriver::script() const {
    auto it = bound_.find(who());
    return it == bound_.end() ? script_ : *it->second;
}

void HeadlessDriver::startBeside(const QString& name, std::function<void()> work) {
    QMutexLocker l(&lock_);
    std::deque<Step>* steps = nullptr;
    for (auto& own : own_)
        if (!own->bound && sameName(own->name, name)) {
            // Marked at the start request and not at the first turn, so a second start of the same
            // name takes the next script even if the first has not yet run.
            own->bound = true;
            steps = &own->steps;
            break;
        }
    if (!steps) {
        // Nothing scripted for it: its first window is unexpected, on a script of its own.
        own_.push_back(std::make_unique<OwnScript>());
        own_.back()->name = name;
        own_.back()->bound = true;
        steps = &own_.back()->steps;
    }
    // It starts after the caller's step, at the next turn.
    beside_.push_back(
        {std::this_thread::get_id(), std::make_unique<Fiber>([this, steps, work = std::move(work)] {
             {
                 // This has to happen inside the fiber, because who() must give the fiber's
                 // identity and not that of the caller.
                 QMutexLocker in(&lock_);
                 bound_[who()] = steps;
             }
             // The entry goes even when the work throws; otherwise a later fiber at the same
             // address would find this script.
             const auto unbind = qScopeGuard([this] {
                 QMutexLocker out(&lock_);
                 bound_.erase(who());
             });
             // Ending the program at a stop ends just this procedure. Other exceptions pass on to
             // takeTurns, which records them.
             try {
                 work();
             } catch (const ProgramEnded&) {
             }
         })});
}

// An unexpected window is recorded as a failure but opened all the same and without derailing, so
// the routine that shows it can finish. It does not join the stack of open windows, so
// currentWindow() does not report it.
void HeadlessDriver::openModeless(Window& window, WindowEvents& events) {
    QMutexLocker l(&lock_);
    windows_ << window.name();
    std::deque<Step>& steps = script();
    if (steps.empty() || steps.front().kind != Step::Kind::Opens ||
        !sameName(steps.front().target, window.name())) {
        fail(QStringLiteral("unexpected window ") + quoted(window.name()) +
             (steps.empty() ? QString() : QStringLiteral(" while expecting ") + describe(steps.front())));
    } else {
        steps.pop_front();
    }
    // The events object is kept by address and must live until closeModeless.
    modeless_[&window] = &events;
    window.clearClose();
}

// Performs at most one step of the script per redraw. The step is chosen and removed under the
// lock, then performed without it, because the window's handler may call back into the driver.
void HeadlessDriver::redraw(Window& window) {
    Step step;
    WindowEvents* events = nullptr;
    {
        QMutexLocker l(&lock_);
        // Counted before the window is looked up, so redraws of a window that was not opened
        // modeless count too.
        ++paints_[clip(window.name()).toUpper()];
        auto it = modeless_.find(&window);
        if (it == modeless_.end()) return;
        events = it->second;
        std::deque<Step>& steps = script();
        if (steps.empty()) return;
        Step& next = steps.front();
        if (next.kind == Step::Kind::Waits) {
            // The count is lowered in the script itself and the step goes when it reaches 0. With
            // waits(2), the first redraw leaves 1 and the second removes the step.
            if (--next.reply <= 0) steps.pop_front();
            return;
        }
        // Only what the user can do on this window; a step for the window below waits until the
        // routine is done.
        const bool onIt =
            next.kind == Step::Kind::Type || next.kind == Step::Kind::Press || next.kind == Step::Kind::Key;
        // A step this window refuses stays at the front without a failure and is tried again at
        // the next redraw.
        if (!onIt || !refusal(window, next).isEmpty()) return;
        step = next;
        steps.pop_front();
    }
    perform(window, *events, step);
}

// The script may name the closing or leave it out: a matching step is used up, and anything else
// stays for what comes next.
void HeadlessDriver::closeModeless(Window& window) {
    QMutexLocker l(&lock_);
    modeless_.erase(&window);
    std::deque<Step>& steps = script();
    if (!steps.empty() && steps.front().kind == Step::Kind::Closes &&
        sameName(steps.front().target, window.name()))
        steps.pop_front();
}

// An empty text accepts any stop; otherwise a different text is recorded as a failure, though the
// step is still used and its choice returned.
HeadlessDriver& HeadlessDriver::goOn(const QString& text) {
    return push({Step::Kind::Stop,
                 text.isEmpty() ? std::nullopt : std::optional(text),
                 0,
                 StopChoice::GoOn,
                 {},
                 {},
                 {}});
}

HeadlessDriver& HeadlessDriver::endProgramAt(const QString& text) {
    return push({Step::Kind::Stop,
                 text.isEmpty() ? std::nullopt : std::optional(text),
                 0,
                 StopChoice::EndProgram,
                 {},
                 {},
                 {}});
}

void HeadlessDriver::setShellResult(int result) {
    QMutexLocker l(&lock_);
    shellResult_ = result;
}

// When set, the handler's result replaces the one given to setShellResult.
void HeadlessDriver::setShellHandler(std::function<int(WindowHandle, const QString&)> handler) {
    QMutexLocker l(&lock_);
    shellHandler_ = std::move(handler);
}

// This handle is reported while the caller's thread or fiber has no window open; otherwise
// currentWindow() gives the innermost one.
void HeadlessDriver::setCurrentWindow(WindowHandle handle) {
    QMutexLocker l(&lock_);
    window_ = handle;
}

void HeadlessDriver::onFailure(std::function<void(const QString&)> handler) {
    QMutexLocker l(&lock_);
    onFailure_ = std::move(handler);
}

// The records are returned as copies, so a caller can go through them while other threads go on
// adding.
std::vector<HeadlessDriver::ShownMessage> HeadlessDriver::messages() const {
    QMutexLocker l(&lock_);
    return messages_;
}

QStringList HeadlessDriver::stops() const {
    QMutexLocker l(&lock_);
    return stops_;
}

std::vector<HeadlessDriver::ShellCall> HeadlessDriver::shellCalls() const {
    QMutexLocker l(&lock_);
    return shellCalls_;
}

std::vector<MousePointer> HeadlessDriver::pointerChanges() const {
    QMutexLocker l(&lock_);
    return pointers_;
}

QStringList HeadlessDriver::windows() const {
    QMutexLocker l(&lock_);
    return windows_;
}

QStringList HeadlessDriver::failures() const {
    QMutexLocker l(&lock_);
    return failures_;
}

// Called with the lock held, and the pointers are to be used under that same lock. The main script
// comes first, which sets the order of the lines in report().
std::vector<const std::deque<HeadlessDriver::Step>*> HeadlessDriver::allScripts() const {
    std::vector<const std::deque<Step>*> all{&script_};
    for (const auto& own : own_)
        all.push_back(&own->steps);
    return all;
}

int HeadlessDriver::pendingSteps() const {
    QMutexLocker l(&lock_);
    std::size_t n = 0;
    for (const std::deque<Step>* script : allScripts())
        n += script->size();
    return static_cast<int>(n);
}

// True when every script was played to its end and nothing failed; a step left over counts against
// it as much as a failure does.
bool HeadlessDriver::clean() const {
    QMutexLocker l(&lock_);
    for (const std::deque<Step>* script : allScripts())
        if (!script->empty()) return false;
    return failures_.isEmpty();
}

// Failures come first in the order they happened, then the steps left in each script. The text is
// empty exactly when clean() is true.
QString HeadlessDriver::report() const {
    QMutexLocker l(&lock_);
    QStringList lines = failures_;
    for (const std::deque<Step>* script : allScripts())
        for (const Step& s : *script)
            lines << QStringLiteral("never reached: ") + describe(s);
    return lines.join(QLatin1Char('\n'));
}

int HeadlessDriver::paintPasses(const QString& window) const {
    QMutexLocker l(&lock_);
    // The key is built as redraw builds it, clipped and in capitals.
    auto it = paints_.find(clip(window).toUpper());
    return it == paints_.end() ? 0 : it->second;
}

// Clears the scripts and records but leaves open windows, fibers, the shell settings and the
// failure handler as they are.
void HeadlessDriver::reset() {
    QMutexLocker l(&lock_);
    script_.clear();
    building_ = &script_;
    // The scripts of procedures are emptied, not removed, because bound_ and the fibers still
    // point to them.
    for (auto& own : own_)
        own->steps.clear();
    paints_.clear();
    messages_.clear();
    stops_.clear();
    shellCalls_.clear();
    pointers_.clear();
    failures_.clear();
    windows_.clear();
    printJobs_.clear();
    derailed_ = false;
}

std::vector<PrintJob> HeadlessDriver::printJobs() const {
    QMutexLocker l(&lock_);
    return printJobs_;
}

void HeadlessDriver::print(const PrintJob& job) {
    QMutexLocker l(&lock_);
    printJobs_.push_back(job);
}

// The wording used in failures and in report(). Key codes are written in hexadecimal, so key(27)
// reads "key 1bh".
QString HeadlessDriver::describe(const Step& s) {
    switch (s.kind) {
    case Step::Kind::Message:
    case Step::Kind::Stop: {
        const QString what =
            s.kind == Step::Kind::Message ? QStringLiteral("message") : QStringLiteral("stop");
        return s.text ? what + QLatin1Char(' ') + quoted(*s.text) : what;
    }
    case Step::Kind::Popup:
        return QStringLiteral("popup menu (item %1)").arg(s.reply);
    case Step::Kind::Opens:
        return QStringLiteral("window ") + quoted(s.target) + QStringLiteral(" opening");
    case Step::Kind::Type:
        return QStringLiteral("typing ") + quoted(s.value) + QStringLiteral(" into ") + s.target;
    case Step::Kind::Press:
        return QStringLiteral("pressing ") + s.target;
    case Step::Kind::Key:
        return QStringLiteral("key %1h").arg(s.reply, 0, 16);
    case Step::Kind::Select:
        return QStringLiteral("selecting row %1 of ").arg(s.reply) + s.target;
    case Step::Kind::DoubleClick:
        return QStringLiteral("double-clicking row %1 of ").arg(s.reply) + s.target;
    case Step::Kind::Toggle:
        return QStringLiteral("toggling the mark of row %1 of ").arg(s.reply) + s.target;
    case Step::Kind::ScrollEnd:
        return QStringLiteral("scrolling to the end of ") + s.target;
    case Step::Kind::ScrollStart:
        return QStringLiteral("scrolling to the start of ") + s.target;
    case Step::Kind::Close:
        return QStringLiteral("closing the window");
    case Step::Kind::Tick:
        return QStringLiteral("the timer");
    case Step::Kind::Closes:
        return QStringLiteral("window ") + quoted(s.target) + QStringLiteral(" closing");
    case Step::Kind::Inspect:
        return QStringLiteral("looking at the window");
    case Step::Kind::Waits:
        return QStringLiteral("%1 redraws").arg(s.reply);
    }
    return {};
}

// Called with the lock held.
const Window* HeadlessDriver::innermost() const {
    auto stack = open_.find(who());
    return stack == open_.end() ? nullptr : stack->second.back();
}

// Called with the lock held.
QString HeadlessDriver::where() const {
    const Window* w = innermost();
    return w ? QStringLiteral(" in window ") + quoted(w->name()) : QString();
}

// Called with the lock held.
void HeadlessDriver::derail(const QString& text) {
    // The failure is recorded first, then the flag makes run() return at once for every window, on
    // entry and before each step. One wrong step thus gives one failure and not a chain of them.
    fail(text);
    derailed_ = true;
}

// Called with the lock held; the handler runs without it so that it may look at the driver.
void HeadlessDriver::fail(const QString& text) {
    failures_ << text;
    // The handler is copied before the lock is released, so it may be replaced while it runs.
    if (auto handler = onFailure_) {
        lock_.unlock();
        handler(text);
        // Locked again because the caller's locker expects to release it. Other threads may have
        // changed the script in between, so callers read its front anew after a failure.
        lock_.lock();
    }
}

void HeadlessDriver::unknownControl(const QString& window, const QString& call, const QString& control) {
    QMutexLocker l(&lock_);
    fail(window + QStringLiteral(": ") + call + QStringLiteral(" of ") + control +
         QStringLiteral(", which is not a control of the window"));
}

// An unexpected message is answered with its default button and the step at the front stays, so
// the script can still go on from there.
int HeadlessDriver::message(const MessageBox& box) {
    QMutexLocker l(&lock_);
    int reply = box.defaultAnswer();
    if (script().empty() || script().front().kind != Step::Kind::Message) {
        fail(QStringLiteral("unexpected message \"") + box.text + QStringLiteral("\" (caption \"") +
             box.caption + QStringLiteral("\")") + where() +
             (script().empty() ? QString()
                               : QStringLiteral(" while expecting ") + describe(script().front())));
    } else {
        // Copied and removed first, because the script may change while the lock is released
        // below.
        const Step step = script().front();
        script().pop_front();
        if (step.text && *step.text != box.text)
            fail(QStringLiteral("expected message \"") + *step.text + QStringLiteral("\", shown \"") +
                 box.text + QLatin1Char('"'));
        // The callback may itself bring messages; those are logged before this one, which is added
        // once its answer is known.
        if (step.meanwhile) {
            lock_.unlock();
            step.meanwhile();
            lock_.lock();
        }
        // A reply of 0 names no button but is passed back as it is. Any other reply the box does
        // not have is a failure and leaves the default answer.
        if (box.buttons.accepts(step.reply) || step.reply == 0)
            reply = step.reply;
        else
            fail(QStringLiteral("answer %1 is not a button of message \"").arg(step.reply) + box.text +
                 QLatin1Char('"'));
    }
    messages_.push_back({box, reply});
    return reply;
}

StopChoice HeadlessDriver::stop(const QString& text) {
    QMutexLocker l(&lock_);
    // Recorded before the script is checked, so unexpected stops are listed as well.
    stops_ << text;
    if (script().empty() || script().front().kind != Step::Kind::Stop) {
        fail(QStringLiteral("unexpected stop \"") + text + QLatin1Char('"') + where() +
             (script().empty() ? QString()
                               : QStringLiteral(" while expecting ") + describe(script().front())));
        // The routine goes on after an unexpected stop and the failure stays on record; the
        // script's step is not used up.
        return StopChoice::GoOn;
    }
    const Step step = script().front();
    script().pop_front();
    if (step.text && *step.text != text)
        fail(QStringLiteral("expected stop \"") + *step.text + QStringLiteral("\", shown \"") + text +
             QLatin1Char('"'));
    return step.choice;
}

void HeadlessDriver::endProgram() {
    // Unwinds the routine instead of ending the process, and each open window leaves its stack on
    // the way.
    throw ProgramEnded();
}

void HeadlessDriver::setMousePointer(MousePointer pointer) {
    QMutexLocker l(&lock_);
    pointers_.push_back(pointer);
}

WindowHandle HeadlessDriver::currentWindow() {
    QMutexLocker l(&lock_);
    // The window's address serves as its handle, so it can be compared but is not a handle of the
    // desktop's.
    if (const Window* w = innermost()) return reinterpret_cast<WindowHandle>(w);
    return window_;
}

int HeadlessDriver::shellOpen(WindowHandle owner, const QString& file) {
    QMutexLocker l(&lock_);
    int result = shellResult_;
    // The handler runs without the lock so that it may use the driver, and the call is logged
    // afterwards with the result it gave.
    if (auto handler = shellHandler_) {
        lock_.unlock();
        result = handler(owner, file);
        lock_.lock();
    }
    shellCalls_.push_back({owner, file, result});
    return result;
}

int HeadlessDriver::popup(const QString& items) {
    QMutexLocker l(&lock_);
    if (script().empty() || script().front().kind != Step::Kind::Popup) {
        fail(QStringLiteral("unexpected popup menu ") + quoted(items) + where() +
             (script().empty() ? QString()
                               : QStringLiteral(" while expecting ") + describe(script().front())));
        return 0;
    }
    const Step step = script().front();
    script().pop_front();
    // For "A|B|C" the count is 3, so 0 to 3 are accepted and 4 is a failure that chooses nothing.
    const int count = static_cast<int>(items.split(QLatin1Char('|')).size());
    if (step.reply < 0 || step.reply > count) {
        fail(QStringLiteral("popup menu ") + quoted(items) +
             QStringLiteral(" has no item %1").arg(step.reply) + where());
        return 0;
    }
    return step.reply;
}

// Plays the script on this window until it asks to close or the script derails. The window must be
// announced by an opens step, which is used up here; each later step is taken under the lock and
// performed without it.
void HeadlessDriver::run(Window& window, WindowEvents& events) {
    // Declared before any locker of this function, so it is destroyed after them: its destructor
    // takes the same lock, which would block if still held.
    OpenWindow open(*this, window);
    const QString name = quoted(window.name());
    {
        QMutexLocker l(&lock_);
        if (derailed_) return;
        if (script().empty() || script().front().kind != Step::Kind::Opens ||
            !sameName(script().front().target, window.name())) {
            derail(QStringLiteral("unexpected window ") + name +
                   (script().empty() ? QString()
                                     : QStringLiteral(" while expecting ") + describe(script().front())));
            return;
        }
        script().pop_front();
    }
    // A close request left from an earlier run would otherwise end the loop before its first step.
    window.clearClose();
    // Only the procedures started beside the menu take turns; a fiber a test made itself runs
    // its windows straight through, as the thread's own stack does.
    const bool beside = [this] {
        QMutexLocker l(&lock_);
        return bound_.count(who()) > 0;
    }();
    while (!window.closeRequested()) {
        if (beside) giveTurn();
        // Other procedures ran during the turn given away and may have asked this window to close;
        // no step is to be taken for it then.
        if (window.closeRequested()) break;
        Step step;
        {
            QMutexLocker l(&lock_);
            if (derailed_) return;
            if (script().empty()) {
                derail(QStringLiteral("window ") + name +
                       QStringLiteral(" is open and the script has no step left"));
                return;
            }
            // A copy, since performing the step may open nested windows that take further steps
            // from the same script.
            step = script().front();
            switch (step.kind) {
            case Step::Kind::Message:
            case Step::Kind::Stop:
            case Step::Kind::Popup:
            case Step::Kind::Opens:
            case Step::Kind::Closes:
            case Step::Kind::Waits:
                // Nothing the user does on this window brings these: what was to bring them did not.
                derail(QStringLiteral("window ") + name +
                       QStringLiteral(" waits for the user, but the script expects ") + describe(step));
                return;
            default:
                break;
            }
            // Removed before it is checked, so a refused step is not reported a second time as
            // never reached.
            script().pop_front();
            if (const QString why = refusal(window, step); !why.isEmpty()) {
                derail(QStringLiteral("window ") + name + QStringLiteral(": ") + why);
                return;
            }
        }
        perform(window, events, step);
        // Procedures started by this step get their first turn here. Inside a fiber the call does
        // nothing, and the turn is given at the top of the loop instead.
        takeTurns();
    }
    QMutexLocker l(&lock_);
    // The closing step is optional, so a script that does not name it loses nothing.
    if (!derailed_ && !script().empty() && script().front().kind == Step::Kind::Closes &&
        sameName(script().front().target, window.name()))
        script().pop_front();
}

namespace {
// The button Enter presses when the window does not take the key itself: its shown, enabled
// default button.
const Control* defaultButton(const Window& w, int key) {
    // The result is null for other keys, so callers can use it both as a test and as the button to
    // press.
    if (key != Key::Enter) return nullptr;
    const Control* ok = w.find(w.defaultButton());
    return ok && ok->kind == ControlKind::Button && w.isShown(*ok) && w.isEnabled(*ok) ? ok : nullptr;
}
} // namespace

// Says why a person could not do the step on the window as it is now; an empty text means they
// could. It changes nothing, so redraw can use it to leave a step waiting while run treats the
// same answer as a failure.
QString HeadlessDriver::refusal(const Window& w, const Step& s) {
    switch (s.kind) {
    case Step::Kind::Key:
        return w.alerts(s.reply) || defaultButton(w, s.reply)
                   ? QString()
                   : QStringLiteral("does not take key %1h").arg(s.reply, 0, 16);
    case Step::Kind::Tick:
        return w.timer() > 0 ? QString() : QStringLiteral("has no timer");
    case Step::Kind::Close:
    case Step::Kind::Inspect:
        return {};
    default:
        break;
    }
    const Control* c = w.find(s.target);
    if (!c) return QStringLiteral("no control ") + s.target + QStringLiteral(" for ") + describe(s);
    if (!w.isShown(*c))
        return QStringLiteral("control ") + c->name + QStringLiteral(" is hidden, so no ") + describe(s);
    if (!w.isEnabled(*c))
        return QStringLiteral("control ") + c->name + QStringLiteral(" is disabled, so no ") + describe(s);
    const QString wrongKind =
        QStringLiteral("control ") + c->name + QStringLiteral(" does not take ") + describe(s);
    // A list is exempt from the read-only check, so typing into it is accepted either way.
    if (s.kind == Step::Kind::Type && c->readOnly && c->kind != ControlKind::List)
        return QStringLiteral("control ") + c->name + QStringLiteral(" is read-only, so no ") + describe(s);
    switch (s.kind) {
    case Step::Kind::Type:
        switch (c->kind) {
        case ControlKind::Entry:
        case ControlKind::TextArea:
        case ControlKind::List:
        case ControlKind::Spin: // typed as the user types into its box; the window checks the number
            return {};
        case ControlKind::DropList:
        case ControlKind::Option:
            // The text must be one of the control's choices, and the failure names the one that
            // was not found.
            return c->findChoice(s.value) ? QString()
                                          : QStringLiteral("control ") + c->name +
                                                QStringLiteral(" has no choice ") + quoted(s.value);
        case ControlKind::Check:
            // A check box takes just its two values, compared without regard to letter case.
            return sameName(s.value, c->checkedValue) || sameName(s.value, c->uncheckedValue) ? QString()
                                                                                              : wrongKind;
        default:
            return wrongKind;
        }
    case Step::Kind::Press:
        return c->kind == ControlKind::Button || c->kind == ControlKind::Check ? QString() : wrongKind;
    case Step::Kind::Select:
    case Step::Kind::DoubleClick:
    case Step::Kind::Toggle:
        if (c->kind != ControlKind::List) return wrongKind;
        // With 3 rows, 1 to 3 are accepted; an empty list refuses every row.
        if (s.reply < 1 || s.reply > static_cast<int>(c->rows.size()))
            return QStringLiteral("list ") + c->name +
                   QStringLiteral(" has %1 rows, so no ").arg(c->rows.size()) + describe(s);
        // A double-click needs the window to have asked for that key, and a toggle needs at least
        // one mark column.
        if (s.kind == Step::Kind::DoubleClick && !w.alerts(Key::DoubleClick))
            return QStringLiteral("does not take double-clicks, so no ") + describe(s);
        if (s.kind == Step::Kind::Toggle && std::none_of(c->columns.begin(), c->columns.end(),
                                                         [](const ListColumn& col) { return col.mark; }))
            return QStringLiteral("list ") + c->name + QStringLiteral(" has no marks, so no ") + describe(s);
        return {};
    case Step::Kind::ScrollEnd:
    case Step::Kind::ScrollStart:
        return c->kind == ControlKind::List ? QString() : wrongKind;
    default:
        return {};
    }
}

// Turns a step that refusal has accepted into the events a person's action would bring: focus
// first, then the control's new value, then the event that reports it. Called without the lock,
// since handlers may open windows or show messages through the driver.
void HeadlessDriver::perform(Window& w, WindowEvents& events, const Step& s) {
    // A handler may end the window at any event; what follows it then does not happen.
    auto send = [&](EventKind kind, const QString& control, int key = 0) {
        // False means the window is closing, whether before this event or because of it, and the
        // caller then sends nothing more.
        if (w.closeRequested()) return false;
        events.take(Event{kind, control, key});
        return !w.closeRequested();
    };
    auto focus = [&](const QString& control) {
        // A control that already has the focus gets no second Selected event.
        if (sameName(w.focus(), control)) return true;
        w.setFocus(control);
        return send(EventKind::Selected, control);
    };
    switch (s.kind) {
    case Step::Kind::Key:
        // A key the window asked for goes to its handler even if it is Enter; the default button
        // is tried just when the window does not take the key.
        if (w.alerts(s.reply)) {
            send(EventKind::AlertKey, w.focus(), s.reply);
        } else if (const Control* ok = defaultButton(w, s.reply)) {
            // Enter that the window does not take presses its default button, as a click does.
            const QString name = ok->name;
            if (focus(name)) send(EventKind::Accepted, name);
        }
        return;
    case Step::Kind::Tick:
        send(EventKind::Timer, {});
        return;
    case Step::Kind::Inspect:
        if (s.look) s.look(w);
        return;
    case Step::Kind::Close:
        send(EventKind::CloseWindow, {});
        return;
    default:
        break;
    }
    // The control exists, as refusal found it. Its name is copied because the handlers called
    // below may change the window and its controls.
    const QString name = w.find(s.target)->name;
    // Scrolling moves the scroll bar, not the focus.
    if (s.kind == Step::Kind::ScrollEnd || s.kind == Step::Kind::ScrollStart) {
        send(s.kind == Step::Kind::ScrollEnd ? EventKind::ListEnd : EventKind::ListStart, name);
        return;
    }
    if (!focus(name)) return;
    // The control is looked up again after each event: the handler may have changed the window.
    Control* c = w.find(name);
    if (!c) return;
    switch (s.kind) {
    case Step::Kind::Type:
        // What is stored is the choice's or the check box's own value, not the text of the script,
        // which may differ from it in letter case.
        if (const Choice* choice = c->findChoice(s.value))
            c->value = choice->value;
        else if (c->kind == ControlKind::Check)
            c->value = sameName(s.value, c->checkedValue) ? c->checkedValue : c->uncheckedValue;
        else
            c->value = s.value;
        // Typed only: the text waits in the control for whatever the user does next.
        if (s.reply == 1) {
            // No Accepted event follows, so the window's handler has not yet seen the new text.
            c->edited = true;
            return;
        }
        send(EventKind::Accepted, name);
        return;
    case Step::Kind::Press:
        // The value is switched before Accepted is sent, so the handler already reads the new
        // state.
        if (c->kind == ControlKind::Check)
            c->value = sameName(c->value, c->checkedValue) ? c->uncheckedValue : c->checkedValue;
        send(EventKind::Accepted, name);
        return;
    case Step::Kind::Select:
    case Step::Kind::DoubleClick:
    case Step::Kind::Toggle: {
        const bool changed = c->selected != s.reply;
        c->selected = s.reply;
        // NewSelection is sent when the row differs from the selected one. A double-click on row 2
        // while row 1 is selected sends NewSelection and then DoubleClick; on row 1 it sends
        // DoubleClick alone. If the first handler closes the window, the second event is not sent.
        if (changed && !send(EventKind::NewSelection, name)) return;
        if (s.kind == Step::Kind::DoubleClick) send(EventKind::DoubleClick, name);
        if (s.kind == Step::Kind::Toggle) send(EventKind::Toggle, name);
        return;
    }
    default:
        return;
    }
}

} // namespace zort::runtime
