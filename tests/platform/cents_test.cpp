// Amounts in whole cents: a value rounded as it reads in decimal, and a whole spread over weights
// whose shares add up to it.
#include "platform/core/cents.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace zort {
namespace {

// The cases compare exactly, not within a tolerance: toCents must return the very double that the
// decimal literal gives.
TEST(Cents, AnAmountComesToWholeCentsAsItReadsInDecimal) {
    struct Case {
        const char* name;
        double v, cents;
    };
    // The double for 1.005 lies a little below it, so 1.005 * 100 comes to 100.49999999999999 and
    // plain rounding would give 1.00; the case asks for 1.01.
    const Case cases[] = {
        {"a share that missed by a last bit", 1234.56 * (1000.5 / 1234.56), 1000.5},
        {"a third", 1056302.52 / 3.0, 352100.84},
        {"a half cent that binary keeps under the half", 1.005, 1.01},
        {"a negative half cent, away from zero", -2.675, -2.68},
        {"under a half cent", 0.004, 0.0},
        {"whole cents stay", 84033.61, 84033.61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toCents(c.v), c.cents);
    }
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(toCents(inf), inf);
}

TEST(Cents, ASpreadPutsTheRestOnTheLastShare) {
    struct Case {
        const char* name;
        double whole;
        std::vector<double> weights;
        double total;
        std::vector<double> shares;
    };
    // In the uneven case 308.64 is a quarter of 1234.56, so each such share is 250.125: the first
    // rounds to 250.13 and the last takes 1000.5 - 500.25 - 250.13 = 250.12. Weights 1 and 1 of a
    // total of 3 get 30 each, and the 30 left over goes to nobody.
    const Case cases[] = {
        {"thirds, a cent more than they share", 100, {1, 1, 1}, 3, {33.33, 33.33, 33.34}},
        {"a partial payment over two items", 1000.5, {600, 400}, 1000, {600.3, 400.2}},
        {"half cents over uneven weights",
         1000.5,
         {617.28, 308.64, 308.64},
         1234.56,
         {500.25, 250.13, 250.12}},
        {"a credit item lowers what the others share", 500, {1100, -100}, 1000, {550, -50}},
        {"weights short of the total share only their part", 90, {1, 1}, 3, {30, 30}},
        {"one weight takes the whole", 1000.5, {1234.56}, 1234.56, {1000.5}},
        {"a total of nothing shares nothing", 10, {1, 2}, 0, {0, 0}},
        {"no weights", 10, {}, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sharesInCents(c.whole, c.weights, c.total), c.shares);
    }
}

} // namespace
} // namespace zort
