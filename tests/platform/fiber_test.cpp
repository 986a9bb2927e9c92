// Fibers: each procedure waits on its own stack and goes on when it is resumed, in whatever order
// the procedures are answered; what one throws comes back to whoever resumed it, and each keeps
// its own fiber-local values.
#include "platform/core/fiber.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using zort::Fiber;
using zort::FiberLocal;

namespace {

FiberLocal<int> g_mine;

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
