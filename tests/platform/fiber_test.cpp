// Fibers: each procedure waits on its own stack and goes on when it is resumed, in whatever order
// the procedures are answered; what one throws comes back to whoever resumed it, and each keeps
// its own fiber-local values.
#include "platform/core/fiber.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using zort::Fiber;
using zort::FiberLocal;
using zort::FiberOwn;

namespace {

FiberLocal<int> g_mine;

// Counts its own making and going, so that a test sees whose value was made and when it went.
struct Tally {
    static inline int made = 0;
    static inline int gone = 0;
    std::vector<std::string> entries;
    Tally() { ++made; }
    ~Tally() { ++gone; }
};
FiberOwn<Tally> g_tally;

TEST(Fibers, EachEndsWhenItIsResumedWhateverTheOrderTheyStarted) {
    std::vector<std::string> log;
    auto procedure = [&log](std::string name) {
        return [&log, name] {
            log.push_back(name + " abre");
            Fiber::suspend();
            log.push_back(name + " cierra");
        };
    };
    Fiber first(procedure("primero"));
    Fiber second(procedure("segundo"));
    first.resume();
    second.resume();
    // The first closes while the second is still open: it ends at once, before the second.
    first.resume();
    EXPECT_TRUE(first.done());
    EXPECT_FALSE(second.done());
    second.resume();
    EXPECT_TRUE(second.done());
    EXPECT_EQ(log,
              (std::vector<std::string>{"primero abre", "segundo abre", "primero cierra", "segundo cierra"}));
}

TEST(Fibers, WhatAFiberThrowsComesBackToItsResumerAndTheOthersGoOn) {
    Fiber failing([] {
        Fiber::suspend();
        throw std::runtime_error("sin conexión");
    });
    bool otherEnded = false;
    Fiber other([&] {
        Fiber::suspend();
        otherEnded = true;
    });
    failing.resume();
    other.resume();
    try {
        failing.resume();
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "sin conexión");
    }
    EXPECT_TRUE(failing.done());
    other.resume();
    EXPECT_TRUE(otherEnded);
}

TEST(Fibers, EachKeepsItsOwnFiberLocalAndTheThreadsStackKeepsItsToo) {
    int outside = 0, a = 1, b = 2;
    g_mine.set(&outside);
    std::vector<int*> seen;
    auto procedure = [&seen](int* own) {
        return [&seen, own] {
            seen.push_back(g_mine.get()); // the starter's, at first
            g_mine.set(own);
            Fiber::suspend();
            seen.push_back(g_mine.get());
        };
    };
    Fiber first(procedure(&a));
    Fiber second(procedure(&b));
    EXPECT_EQ(Fiber::current(), nullptr);
    first.resume();
    EXPECT_EQ(g_mine.get(), &outside);
    second.resume();
    second.resume();
    first.resume();
    EXPECT_EQ(g_mine.get(), &outside);
    EXPECT_EQ(seen, (std::vector<int*>{&outside, &outside, &b, &a}));
    g_mine.set(nullptr);
}

TEST(Fibers, EachMakesItsOwnValueOnFirstUseAndItGoesWithTheFiber) {
    Tally::made = Tally::gone = 0;
    g_tally->entries = {"menú"};
    const int madeBefore = Tally::made;
    auto procedure = [](std::string name) {
        return [name] {
            EXPECT_TRUE(g_tally->entries.empty()); // not the starter's
            g_tally->entries.push_back(name);
            Fiber::suspend();
            g_tally->entries.push_back(name);
            EXPECT_EQ(g_tally->entries, (std::vector<std::string>{name, name}));
        };
    };
    {
        Fiber first(procedure("primero"));
        Fiber second(procedure("segundo"));
        first.resume();
        second.resume();
        first.resume();
        second.resume();
        EXPECT_EQ(Tally::made, madeBefore + 2);
        EXPECT_EQ(Tally::gone, 0);
    }
    EXPECT_EQ(Tally::gone, 2);
    // A fiber that never used it made none; the thread's own stack kept its own throughout.
    Fiber idle([] {});
    idle.resume();
    EXPECT_EQ(Tally::made, madeBefore + 2);
    EXPECT_EQ(g_tally->entries, (std::vector<std::string>{"menú"}));
}

// A procedure started from another one's handler: its fiber is made on that fiber's stack, which
// then goes on, waits and ends before the new one first runs.
TEST(Fibers, AFiberMadeInsideAnotherRunsAfterItsMakerWentOn) {
    std::vector<std::string> log;
    std::unique_ptr<Fiber> later;
    Fiber maker([&] {
        later = std::make_unique<Fiber>([&] {
            std::string deep(64, 'x'); // frames of its own, as a window's would be
            log.push_back("later starts");
            Fiber::suspend();
            log.push_back("later ends " + std::to_string(deep.size()));
        });
        Fiber::suspend();
        log.push_back("maker ends");
    });
    maker.resume();
    ASSERT_TRUE(later);
    later->resume();
    maker.resume();
    later->resume();
    EXPECT_TRUE(maker.done() && later->done());
    EXPECT_EQ(log, (std::vector<std::string>{"later starts", "maker ends", "later ends 64"}));
}

// A procedure uses its stack as a thread of its own would: a deep one fits.
TEST(Fibers, AFiberHasTheRoomOfAThreadsStack) {
    Fiber deep([] {
        volatile char room[4 << 20];
        room[0] = 1;
        room[sizeof(room) - 1] = 2;
        EXPECT_NE(Fiber::current(), nullptr);
        Fiber::suspend();
        EXPECT_EQ(room[0] + room[sizeof(room) - 1], 3);
    });
    deep.resume();
    deep.resume();
    EXPECT_TRUE(deep.done());
}

} // namespace
