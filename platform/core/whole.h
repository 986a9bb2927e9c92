// Doubles made integers, and integer sums that may leave their type. A double outside an integer
// type's range has no value in that type (the language leaves the conversion undefined), and a NaN
// none in any: every conversion of a double to an integer goes through these, which answer nothing
// then, and the caller says what follows.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace zort {

// The whole part of `v` (its fraction cut off toward zero) as a T; nothing when `v` is not a
// finite number or its whole part lies outside T's range.
template <std::integral T> constexpr std::optional<T> wholePart(double v) noexcept {
    using L = std::numeric_limits<T>;
    // Both bounds are powers of two (or 0), exact as doubles whatever T's size.
    constexpr double low = static_cast<double>(L::min());
    constexpr double above = 2.0 * static_cast<double>(L::max() / 2 + 1);
    const double t = std::trunc(v);
    if (!(t >= low && t < above)) return std::nullopt;
    return static_cast<T>(t);
}

// `v` rounded to the nearest whole number, halves away from zero, as a T; nothing as wholePart.
template <std::integral T> constexpr std::optional<T> roundedWhole(double v) noexcept {
    return wholePart<T>(std::round(v));
}

// a + b as a T; nothing when the sum lies outside T's range, where the language leaves it
// undefined (a day number and a term of days from settings, for one).
template <std::integral T> constexpr std::optional<T> checkedSum(T a, T b) noexcept {
    T sum{};
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

} // namespace zort
