// Doubles made integers at the edges of each integer type, and the doubles that have no whole value.
#include "platform/core/whole.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zort {
namespace {

// Two tables of edge values are checked against optionals: a result that fits the type must come
// back as that integer, and one that does not as nullopt. The first test puts each 32-bit case
// through both wholePart and roundedWhole, and the second puts the limits of other integer sizes
// through wholePart alone.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Whole, EveryDoubleBecomesItsWholePartOrNothing) {
    struct Case {
        const char* name;
        double v;
        // The two answers part near the limits: 2147483647.9 cut toward zero still fits, while
        // rounded it is 2147483648 and has no value.
        std::optional<std::int32_t> whole, rounded;
    };
    // The smallest value is written -2147483647 - 1 because the literal 2147483648 does not fit a
    // 32-bit int.
    const Case cases[] = {
        {"a whole number", 42, 42, 42},
        {"a fraction toward zero", 12.7, 12, 13},
        {"a negative fraction toward zero", -12.7, -12, -13},
        {"half away from zero", -2.5, -2, -3},
        {"minus zero", -0.0, 0, 0},
        {"the largest", 2147483647.0, 2147483647, 2147483647},
        {"just under one more than the largest", 2147483647.9, 2147483647, std::nullopt},
        {"one more than the largest", 2147483648.0, std::nullopt, std::nullopt},
        {"the smallest", -2147483648.0, -2147483647 - 1, -2147483647 - 1},
        {"a fraction below the smallest", -2147483648.9, -2147483647 - 1, std::nullopt},
        {"one less than the smallest", -2147483649.0, std::nullopt, std::nullopt},
        {"a million", 1e6, 1000000, 1000000},
        {"1e300", 1e300, std::nullopt, std::nullopt},
        {"-1e300", -1e300, std::nullopt, std::nullopt},
        {"infinity", inf, std::nullopt, std::nullopt},
        {"minus infinity", -inf, std::nullopt, std::nullopt},
        {"not a number", nan, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wholePart<std::int32_t>(c.v), c.whole);
        EXPECT_EQ(roundedWhole<std::int32_t>(c.v), c.rounded);
    }
}

TEST(Whole, TheBoundsHoldForEveryIntegerSize) {
    EXPECT_EQ(wholePart<std::int16_t>(32767.5), std::int16_t(32767));
    EXPECT_EQ(wholePart<std::int16_t>(32768), std::nullopt);
    EXPECT_EQ(wholePart<std::int16_t>(-32768), std::int16_t(-32768));
    EXPECT_EQ(wholePart<std::uint8_t>(255.9), std::uint8_t(255));
    EXPECT_EQ(wholePart<std::uint8_t>(256), std::nullopt);
    // The fraction is dropped before the range counts: -0.5 becomes 0 and fits an unsigned type,
    // while -1 does not.
    EXPECT_EQ(wholePart<std::uint8_t>(-0.5), std::uint8_t(0));
    EXPECT_EQ(wholePart<std::uint8_t>(-1), std::nullopt);
    // 2^63 is the first double above the largest 64-bit integer.
    EXPECT_EQ(wholePart<std::int64_t>(9223372036854775808.0), std::nullopt);
    EXPECT_EQ(wholePart<std::int64_t>(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
    // Doubles just below 2^63 lie 1024 apart, so 2^63 - 1024 is the largest that a signed 64-bit
    // integer can hold.
    EXPECT_EQ(wholePart<std::int64_t>(9223372036854774784.0), std::int64_t(9223372036854774784));
    EXPECT_EQ(wholePart<std::uint64_t>(18446744073709551616.0), std::nullopt);
}

} // namespace
} // namespace zort
