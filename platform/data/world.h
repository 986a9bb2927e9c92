// What a procedure works under besides its data: the module's globals and queues, the values
// windows hand to one another. One set per procedure, never one for the process: two windows side
// by side must not write under each other's class or pay each other's partial values.
//
// A procedure started from the menu or beside it begins with a copy of its starter's set; the
// windows it calls directly run on its own fiber and share it. A variable of a set is declared
// once, as a PerProcedure, and reads like the plain variable it stands for.
#pragma once

#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace zort::data {

// The values of the per-procedure variables of one procedure, each made from its variable's first
// value on first use.
class World {
public:
    World() = default;
    World(const World& other);
    World& operator=(const World& other);
    World(World&&) noexcept = default;
    World& operator=(World&&) noexcept = default;
    ~World();

    template <class T> T& value(int slot, const T& initial) {
        if (slot >= static_cast<int>(values_.size())) values_.resize(slot + 1);
        std::unique_ptr<Held>& held = values_[slot];
        if (!held) held = std::make_unique<Of<T>>(initial);
        return static_cast<Of<T>&>(*held).value;
    }

private:
    struct Held {
        virtual ~Held() = default;
        virtual std::unique_ptr<Held> copy() const = 0;
    };
    template <class T> struct Of final : Held {
        explicit Of(const T& v) : value(v) {}
        std::unique_ptr<Held> copy() const override { return std::make_unique<Of>(value); }
        T value;
    };
    // Each value on its own, so that what a window bound by address stays where it is.
    std::vector<std::unique_ptr<Held>> values_;
};

// The set of the procedure running now: the one a WorldScope made current on its fiber, else the
// thread's own (the host's, on the thread of the program's windows).
World& world();

// Makes a set current for the procedure on this fiber for the life of the scope.
class WorldScope {
public:
    explicit WorldScope(World& w);
    ~WorldScope();
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;

private:
    World* previous_;
};

int newWorldSlot();

// A variable of which each procedure has its own: every use reaches the current procedure's
// instance, so `GLO::CLASE = "P"`, `GLO::CLASE.clip()` and a control bound to it at a window's
// construction work on the procedure at hand.
template <class T> class PerProcedure {
public:
    template <class... A>
    explicit PerProcedure(A&&... initial) : initial_(std::forward<A>(initial)...), slot_(newWorldSlot()) {}
    PerProcedure(const PerProcedure&) = delete;

    T& value() const { return world().value(slot_, initial_); }
    operator T&() const { return value(); }
    // What the value itself converts to by reference (a text to the QString it holds).
    template <class U>
    requires std::is_class_v<T> &&(!std::is_same_v<U, T>)&&std::is_convertible_v<const T&, const U&>
    operator const U&() const {
        return value();
    }
    T& operator*() const { return value(); }
    T* operator->() const { return &value(); }
    T* operator&() const { return &value(); }

    template <class U> PerProcedure& operator=(U&& v) {
        value() = std::forward<U>(v);
        return *this;
    }
    template <class V> PerProcedure& operator=(const PerProcedure<V>& other) {
        value() = other.value();
        return *this;
    }
    PerProcedure& operator=(const PerProcedure& other) {
        value() = other.value();
        return *this;
    }
    template <class U> PerProcedure& operator+=(const U& v) {
        value() += v;
        return *this;
    }
    template <class U> PerProcedure& operator-=(const U& v) {
        value() -= v;
        return *this;
    }
    template <class U> friend bool operator==(const PerProcedure& a, const U& b) { return a.value() == b; }

    // What callers use of the texts and queues kept so.
    template <class... A> decltype(auto) str(A&&... a) const { return value().str(std::forward<A>(a)...); }
    template <class... A> decltype(auto) clip(A&&... a) const { return value().clip(std::forward<A>(a)...); }
    template <class... A> decltype(auto) isBlank(A&&... a) const {
        return value().isBlank(std::forward<A>(a)...);
    }
    template <class... A> decltype(auto) count(A&&... a) const {
        return value().count(std::forward<A>(a)...);
    }
    template <class... A> decltype(auto) pointer(A&&... a) const {
        return value().pointer(std::forward<A>(a)...);
    }
    template <class... A> decltype(auto) rows(A&&... a) const { return value().rows(std::forward<A>(a)...); }
    template <class U = T> auto begin() const -> decltype(std::declval<U&>().begin()) {
        return value().begin();
    }
    template <class U = T> auto end() const -> decltype(std::declval<U&>().end()) { return value().end(); }
    template <class... A> decltype(auto) operator()(A&&... a) const { return value()(std::forward<A>(a)...); }
    template <class... A> decltype(auto) at(A&&... a) const { return value().at(std::forward<A>(a)...); }
    template <class... A> decltype(auto) add(A&&... a) const { return value().add(std::forward<A>(a)...); }
    template <class... A> decltype(auto) get(A&&... a) const { return value().get(std::forward<A>(a)...); }
    template <class... A> decltype(auto) put(A&&... a) const { return value().put(std::forward<A>(a)...); }
    template <class... A> decltype(auto) remove(A&&... a) const {
        return value().remove(std::forward<A>(a)...);
    }
    template <class... A> decltype(auto) clear(A&&... a) const {
        return value().clear(std::forward<A>(a)...);
    }
    template <class... A> decltype(auto) free(A&&... a) const { return value().free(std::forward<A>(a)...); }
    template <class... A> decltype(auto) sort(A&&... a) const { return value().sort(std::forward<A>(a)...); }
    template <class... A> decltype(auto) getBy(A&&... a) const {
        return value().getBy(std::forward<A>(a)...);
    }
    template <class... A> decltype(auto) putBy(A&&... a) const {
        return value().putBy(std::forward<A>(a)...);
    }

private:
    T initial_;
    int slot_;
};

} // namespace zort::data
