// Day numbers built from parts at the edges of what an int can say.
#include "platform/core/dates.h"

#include <gtest/gtest.h>

#include <climits>

namespace zort {
namespace {

TEST(Dates, PartsOutOfEveryRangeGiveNoDateRatherThanWrapping) {
    struct Case {
        const char* name;
        int year, month, day;
        Date expected;
    };
    const Case cases[] = {
        {"the first day", 1801, 1, 1, 4},
        {"month 13", 2024, 13, 1, makeDate(2025, 1, 1)},
        {"day 0", 2024, 3, 0, makeDate(2024, 2, 29)},
        // 357915966 * 12 wraps to the months of September 2024 in 32 bits.
        {"a year whose months wrap", 357915966, 1, 1, 0},
        {"the largest year", INT_MAX, 12, 31, 0},
        {"the smallest year", INT_MIN, 1, 1, 0},
        {"the largest month", 2024, INT_MAX, 1, 0},
        {"the smallest month", 2024, INT_MIN, 1, 0},
        {"the largest day", 2024, 1, INT_MAX, 0},
        {"the smallest day", 2024, 1, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makeDate(c.year, c.month, c.day), c.expected);
    }
}

} // namespace
} // namespace zort
