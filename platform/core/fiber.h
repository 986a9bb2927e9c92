// A procedure's own stack on the thread that starts it: a fiber (a stackful coroutine) that runs
// until it suspends itself, and goes on where it left off when the thread's own stack resumes it.
// A window procedure waits for the person this way without a nested event loop: its windows and
// boxes suspend its fiber, and the one event loop resumes it when one of them is answered.
//
// Fibers nest nothing: only the thread's own stack resumes a fiber, and a fiber suspends back to
// it. A fiber belongs to the thread that made it. What a thread keeps per procedure (the current
// database context) is a FiberLocal: each fiber has its own value, as each thread has.
#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

namespace zort {

namespace detail {
inline constexpr int MaxFiberLocals = 8;
// The calling thread's slots as the running fiber (or the thread's own stack) sees them.
inline thread_local std::array<void*, MaxFiberLocals> t_fiberLocals{};
int newFiberLocal();

inline constexpr int MaxFiberOwn = 16;
// The values one stack (a fiber's, or a thread's own) made for itself; they go with it.
struct OwnValues {
    OwnValues() = default;
    OwnValues(const OwnValues&) = delete;
    OwnValues& operator=(const OwnValues&) = delete;
    ~OwnValues();
    std::array<void*, MaxFiberOwn> values{};
    std::array<void (*)(void*), MaxFiberOwn> drops{};
};
// Those of the stack running now on the calling thread.
OwnValues& ownValues();
int newFiberOwn();
} // namespace detail

// A pointer that each fiber of a thread, and the thread's own stack, has its own value of. A
// fiber starts with the values of the stack that first resumes it. Made once, as a static.
template <class T> class FiberLocal {
public:
    FiberLocal() : index_(detail::newFiberLocal()) {}
    FiberLocal(const FiberLocal&) = delete;
    FiberLocal& operator=(const FiberLocal&) = delete;
    T* get() const { return static_cast<T*>(detail::t_fiberLocals[index_]); }
    void set(T* value) { detail::t_fiberLocals[index_] = value; }

private:
    std::size_t index_;
};

// A value that each fiber of a thread, and the thread's own stack, has its own of: made (value
// initialised) on its first use there, gone when that fiber goes or that thread ends. What one
// procedure keeps between its own calls and no other may see. Made once, as a static.
template <class T> class FiberOwn {
public:
    FiberOwn() : index_(detail::newFiberOwn()) {}
    FiberOwn(const FiberOwn&) = delete;
    FiberOwn& operator=(const FiberOwn&) = delete;
    T& get() const {
        detail::OwnValues& own = detail::ownValues();
        if (!own.values[index_]) {
            own.values[index_] = new T();
            own.drops[index_] = [](void* value) { delete static_cast<T*>(value); };
        }
        return *static_cast<T*>(own.values[index_]);
    }
    T& operator*() const { return get(); }
    T* operator->() const { return &get(); }

private:
    std::size_t index_;
};

class Fiber {
public:
    // The room each fiber reserves for its stack: what a thread of its own had, so that a
    // procedure moved onto a fiber finds the depth it had. Only the pages it touches are memory;
    // a guard page under it ends a procedure that overflows it rather than letting it write over
    // another one's.
    static constexpr std::size_t StackSize = std::size_t{8} << 20;

    explicit Fiber(std::function<void()> work);
    // A fiber is ended or was never started when it goes: one still suspended cannot unwind
    // (its frames wait for an answer), and destroying it ends the program.
    ~Fiber();
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    // From the thread's own stack: runs the fiber until it suspends or ends. What the work threw
    // is thrown again from here when it ends so.
    void resume();
    bool started() const;
    bool done() const;

    // From inside a fiber: back to the stack that resumed it, until it is resumed again.
    static void suspend();
    // The fiber running on this thread now; null on the thread's own stack.
    static Fiber* current();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace zort
