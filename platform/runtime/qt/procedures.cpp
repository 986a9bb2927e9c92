// The procedures' fibers, their mail and their turns on the one event loop.
#include "platform/runtime/qt/procedures.h"

#include "platform/core/fiber.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <utility>

namespace zort::runtime::qt {

namespace {

struct Running : Procedure {
    std::function<void()> work; // until its fiber is made, at its first turn
    std::unique_ptr<Fiber> fiber;
    std::deque<std::function<void()>> mail;
    bool posted = false; // a turn of it is on its way
};

struct Registry {
    std::map<std::uint64_t, std::unique_ptr<Running>> all;
    std::uint64_t last = 0;
    // A procedure yielding inside a run: the only one that takes turns until it waits or ends.
    bool held = false;
    std::uint64_t holder = 0; // 0: the thread's own stack
    std::vector<std::uint64_t> deferred;
};

// Never destroyed: a procedure still open when the program ends cannot be unwound.
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

Running* find(std::uint64_t id) {
    auto it = registry().all.find(id);
    return it == registry().all.end() ? nullptr : it->second.get();
}

Running* findFiber(const Fiber* f) {
    if (!f) return nullptr;
    for (auto& [id, p] : registry().all)
        if (p->fiber.get() == f) return p.get();
    return nullptr;
}

void turn(std::uint64_t id);

void post(Running& p) {
    if (p.posted) return;
    p.posted = true;
    const std::uint64_t id = p.id;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [id] { turn(id); }, Qt::QueuedConnection);
}

void release() {
    Registry& r = registry();
    r.held = false;
    r.holder = 0;
    for (std::uint64_t id : std::exchange(r.deferred, {}))
        if (Running* p = find(id)) post(*p);
}

void turn(std::uint64_t id) {
    Registry& r = registry();
    Running* p = find(id);
    if (!p) return;
    p->posted = false;
    // Only the loop's own stack resumes a fiber: a fiber that hands out events (it should not)
    // has it wait for the loop.
    if (Fiber::current()) {
        post(*p);
        return;
    }
    if (r.held && r.holder != id) {
        if (std::find(r.deferred.begin(), r.deferred.end(), id) == r.deferred.end()) r.deferred.push_back(id);
        return;
    }
    // Made from the thread's own stack: making a context switches briefly onto its new stack,
    // which the sanitizer loses track of when made on another fiber's (a procedure started from a
    // handler).
    if (!p->fiber) p->fiber = std::make_unique<Fiber>(std::move(p->work));
    try {
        p->fiber->resume();
    } catch (const std::exception& e) {
        // What a procedure throws is caught where it was started; this is past that.
        std::fprintf(stderr, "zort1: a procedure ended by an error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "zort1: a procedure ended by an unknown error\n");
    }
    if (!p->fiber->done()) return;
    if (r.held && r.holder == id) release();
    // From the loop's stack, after its last switch: its stack can go.
    r.all.erase(id);
}

Running& start(std::function<void()> work, bool beside, QWidget* over) {
    Registry& r = registry();
    auto p = std::make_unique<Running>();
    p->id = ++r.last;
    p->beside = beside;
    p->over = over;
    p->work = std::move(work);
    Running& made = *p;
    r.all.emplace(made.id, std::move(p));
    return made;
}

// Runs what was mailed, in order, until `enough`: a nested wait leaves what comes after its
// answer to the wait it returns to.
void runMail(Running& p, const std::function<bool()>& enough = {}) {
    while (!p.mail.empty() && !(enough && enough())) {
        std::function<void()> action = std::move(p.mail.front());
        p.mail.pop_front();
        action();
    }
}

} // namespace

QWidget* programWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

void startProcedure(std::function<void()> work, bool beside, QWidget* over) {
    post(start(std::move(work), beside, over));
}

void runToEnd(const std::function<void()>& work) {
    if (Fiber::current()) {
        work();
        return;
    }
    bool ended = false;
    std::exception_ptr failure;
    Running& p = start(
        [&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            ended = true;
        },
        false, nullptr);
    p.over = programWindow();
    turn(p.id);
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (failure) std::rethrow_exception(failure);
}

Procedure* procedureNow() {
    return findFiber(Fiber::current());
}

Procedure* procedureOf(const QDialog* dialog) {
    for (auto& [id, p] : registry().all)
        if (std::find(p->windows.begin(), p->windows.end(), dialog) != p->windows.end()) return p.get();
    return nullptr;
}

void deliver(Fiber* owner, std::function<void()> action) {
    if (Fiber::current() == owner) {
        action();
        return;
    }
    if (!owner) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
        return;
    }
    Running* p = findFiber(owner);
    if (!p) return;
    p->mail.push_back(std::move(action));
    post(*p);
}

void wake(Fiber* owner) {
    if (!owner || owner == Fiber::current()) return;
    if (Running* p = findFiber(owner)) post(*p);
}

void waitUntil(const std::function<bool()>& answered) {
    Running* p = findFiber(Fiber::current());
    if (!p) {
        while (!answered())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return;
    }
    Registry& r = registry();
    for (;;) {
        runMail(*p, answered);
        if (answered()) return;
        // Waiting for the person: the others take their turns again.
        if (r.held && r.holder == p->id) release();
        Fiber::suspend();
    }
}

void yieldTurn() {
    Registry& r = registry();
    Running* p = findFiber(Fiber::current());
    if (!p) {
        // A routine on the thread's own stack: the loop's pass happens here, the others held.
        const bool wasHeld = std::exchange(r.held, true);
        const std::uint64_t holder = std::exchange(r.holder, 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!wasHeld) {
            release();
        } else {
            r.holder = holder;
        }
        return;
    }
    r.held = true;
    r.holder = p->id;
    post(*p);
    Fiber::suspend();
    runMail(*p);
}

} // namespace zort::runtime::qt
