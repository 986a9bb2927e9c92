// A flag or value set for one call and put back however the call ends, a throw included: the next
// caller never finds what an interrupted one left behind.
#pragma once

#include <utility>

namespace zort {

template <class T> class ScopedValue {
public:
    ScopedValue(T& variable, T value)
        : variable_(variable), before_(std::exchange(variable, std::move(value))) {}
    ~ScopedValue() { variable_ = std::move(before_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

    // What the variable held before the scope set it.
    const T& before() const { return before_; }

private:
    T& variable_;
    T before_;
};

} // namespace zort
