// Fibers over Boost.Context. AddressSanitizer is told of each switch of stacks, so that it knows
// which stack is live (and whose frames its stack-use-after-return check keeps aside).
#include "platform/core/fiber.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORT_ASAN_FIBERS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(ZORT_ASAN_FIBERS)
#define ZORT_ASAN_FIBERS 1
#endif
#ifdef ZORT_ASAN_FIBERS
#include <sanitizer/common_interface_defs.h>
#endif

#include <boost/context/fiber.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace zort {

namespace bc = boost::context;

using Locals = std::array<void*, detail::MaxFiberLocals>;
using detail::t_fiberLocals;

namespace {
std::atomic<int> g_locals{0};
std::atomic<int> g_owns{0};
thread_local detail::OwnValues t_threadOwn;
// The running fiber's own values; null on the thread's own stack.
thread_local detail::OwnValues* t_fiberOwn = nullptr;
} // namespace

namespace {
// The next free place of a fixed table; running out is a fault of the program, not of its data.
int nextPlace(std::atomic<int>& used, int room, const char* what) {
    const int index = used++;
    if (index >= room) {
        std::fprintf(stderr, "zort1: more %s than there is room for\n", what);
        std::abort();
    }
    return index;
}
} // namespace

int detail::newFiberLocal() {
    return nextPlace(g_locals, MaxFiberLocals, "fiber locals");
}

int detail::newFiberOwn() {
    return nextPlace(g_owns, MaxFiberOwn, "values per fiber");
}

detail::OwnValues::~OwnValues() {
    for (int i = 0; i < MaxFiberOwn; ++i)
        if (values[i]) drops[i](values[i]);
}

detail::OwnValues& detail::ownValues() {
    return t_fiberOwn ? *t_fiberOwn : t_threadOwn;
}

struct Fiber::State {
    std::function<void()> work;
    bc::fiber self; // the fiber while it does not run
    bc::fiber back; // while it runs: the stack that resumed it
    bool started = false;
    bool done = false;
    std::exception_ptr failure;
    Locals locals{}; // its own while it does not run
    detail::OwnValues own;
    // Where each stack lies, for the sanitizer: the fiber's own, and the thread's that resumes it.
    const void* stackBottom = nullptr;
    std::size_t stackSize = 0;
    const void* callerBottom = nullptr;
    std::size_t callerSize = 0;
};

namespace {
thread_local Fiber* t_current = nullptr;

// The switch about to happen and the one just over. `fake` keeps the frames of the stack being
// left that the sanitizer set aside; null: that stack ends.
void startSwitch([[maybe_unused]] void** fake, [[maybe_unused]] const void* bottom,
                 [[maybe_unused]] std::size_t size) {
#ifdef ZORT_ASAN_FIBERS
    __sanitizer_start_switch_fiber(fake, bottom, size);
#endif
}
void finishSwitch([[maybe_unused]] void* fake, [[maybe_unused]] const void** fromBottom,
                  [[maybe_unused]] std::size_t* fromSize) {
#ifdef ZORT_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(fake, fromBottom, fromSize);
#endif
}

// Boost's guarded stack, telling where it put it.
struct TellingStack {
    bc::protected_fixedsize_stack inner;
    const void** bottom;
    std::size_t* size;
    bc::stack_context allocate() {
        bc::stack_context sc = inner.allocate();
        *bottom = static_cast<const char*>(sc.sp) - sc.size;
        *size = sc.size;
        return sc;
    }
    void deallocate(bc::stack_context& sc) noexcept { inner.deallocate(sc); }
};
} // namespace

Fiber::Fiber(std::function<void()> work) : state_(std::make_unique<State>()) {
    state_->work = std::move(work);
}

Fiber::~Fiber() {
    if (state_->started && !state_->done) {
        std::fprintf(stderr, "zort1: a procedure's fiber went while it still waited\n");
        std::abort();
    }
}

void Fiber::resume() {
    State* s = state_.get();
    if (t_current || s->done) {
        std::fprintf(stderr, "zort1: a fiber resumed from another fiber, or once it ended\n");
        std::abort();
    }
    if (!s->started) {
        // It starts with the values of the stack that first resumes it.
        s->locals = t_fiberLocals;
        // Boost makes a fiber's context by a first, brief switch onto its new stack that the
        // sanitizer is not told of. Made on a fiber's stack (a procedure starting another from its
        // handler), that switch left the new fiber's first frames where the sanitizer reclaimed
        // them; made here, it is always made from the thread's own stack.
        s->self =
            bc::fiber(std::allocator_arg,
                      TellingStack{bc::protected_fixedsize_stack(StackSize), &s->stackBottom, &s->stackSize},
                      [s](bc::fiber&& caller) {
                          finishSwitch(nullptr, &s->callerBottom, &s->callerSize);
                          s->back = std::move(caller);
                          try {
                              s->work();
                          } catch (const bc::detail::forced_unwind&) {
                              throw;
                          } catch (...) {
                              s->failure = std::current_exception();
                          }
                          s->done = true;
                          startSwitch(nullptr, s->callerBottom, s->callerSize);
                          return std::move(s->back);
                      });
    }
    s->started = true;
    const Locals mine = std::exchange(t_fiberLocals, s->locals);
    t_current = this;
    t_fiberOwn = &s->own;
    void* fake = nullptr;
    startSwitch(&fake, s->stackBottom, s->stackSize);
    s->self = std::move(s->self).resume();
    finishSwitch(fake, nullptr, nullptr);
    t_current = nullptr;
    t_fiberOwn = nullptr;
    s->locals = std::exchange(t_fiberLocals, mine);
    if (s->done && s->failure) std::rethrow_exception(std::exchange(s->failure, nullptr));
}

bool Fiber::started() const {
    return state_->started;
}

bool Fiber::done() const {
    return state_->done;
}

void Fiber::suspend() {
    Fiber* f = t_current;
    if (!f) {
        std::fprintf(stderr, "zort1: a suspend outside any fiber\n");
        std::abort();
    }
    State* s = f->state_.get();
    void* fake = nullptr;
    startSwitch(&fake, s->callerBottom, s->callerSize);
    s->back = std::move(s->back).resume();
    finishSwitch(fake, &s->callerBottom, &s->callerSize);
}

Fiber* Fiber::current() {
    return t_current;
}

} // namespace zort
