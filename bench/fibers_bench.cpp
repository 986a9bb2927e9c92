// What waiting on a fiber costs beside waiting in a nested event loop: a box answered is a wait
// that the event loop ends, and twenty procedures open are twenty fibers suspended at once.
#include "platform/core/fiber.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <alloca.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

using zort::Fiber;

namespace {

// A wait ended by the event loop's next pass, in a loop of its own.
void BM_AnswerInANestedLoop(benchmark::State& state) {
    for (auto _ : state) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
BENCHMARK(BM_AnswerInANestedLoop);

// The same wait on a fiber: it suspends, the one loop's next pass resumes it.
void BM_AnswerOnAFiber(benchmark::State& state) {
    bool stop = false;
    Fiber waiting([&stop] {
        while (!stop)
            Fiber::suspend();
    });
    waiting.resume();
    for (auto _ : state) {
        QTimer::singleShot(0, QCoreApplication::instance(), [&waiting] { waiting.resume(); });
        QCoreApplication::processEvents();
    }
    stop = true;
    waiting.resume();
}
BENCHMARK(BM_AnswerOnAFiber);

// A switch there and back, nothing else.
void BM_SwitchThereAndBack(benchmark::State& state) {
    bool stop = false;
    Fiber waiting([&stop] {
        while (!stop)
            Fiber::suspend();
    });
    for (auto _ : state)
        waiting.resume();
    stop = true;
    waiting.resume();
}
BENCHMARK(BM_SwitchThereAndBack);

// Starting a procedure's fiber and ending it.
void BM_StartAndEnd(benchmark::State& state) {
    for (auto _ : state) {
        Fiber f([] { Fiber::suspend(); });
        f.resume();
        f.resume();
    }
}
BENCHMARK(BM_StartAndEnd);

long residentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Twenty procedures open at once, each having used `depth` KiB of its stack (a register with a
// form and a box over it uses tens of KiB): the memory they hold while they wait.
void BM_TwentyOpenProcedures(benchmark::State& state) {
    const std::size_t depth = static_cast<std::size_t>(state.range(0)) << 10;
    long held = 0;
    for (auto _ : state) {
        const long before = residentKiB();
        std::vector<std::unique_ptr<Fiber>> open;
        bool close = false;
        for (int i = 0; i < 20; ++i) {
            open.push_back(std::make_unique<Fiber>([depth, &close] {
                auto* room = static_cast<volatile char*>(alloca(depth + 1));
                for (std::size_t at = 0; at < depth; at += 4096)
                    room[at] = 1;
                while (!close)
                    Fiber::suspend();
            }));
            open.back()->resume();
        }
        held = residentKiB() - before;
        close = true;
        for (auto& f : open)
            f->resume();
    }
    state.counters["KiB_held"] = static_cast<double>(held);
    state.counters["KiB_reserved_each"] = static_cast<double>(Fiber::StackSize >> 10);
}
BENCHMARK(BM_TwentyOpenProcedures)->Arg(0)->Arg(64)->Arg(256)->Iterations(3);

} // namespace
