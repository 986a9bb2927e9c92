// Tables of display pictures: what each family shows, what does not fit, and how typed text reads
// back. A failing row names its value and picture.
#include "platform/core/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zort {
namespace {

std::string s(const QString& q) {
    return q.toStdString();
}

struct NumberCase {
    double value;
    const char* picture;
    const char* shown;
};

TEST(Picture, Numbers) {
    const NumberCase cases[] = {
        // Grouping, width and decimals.
        {1234567.891, "@N16.2", "    1,234,567.89"},
        {-1234.5, "@n-15.2", "      -1,234.50"},
        {-1234567.89, "@n13.2", "-1,234,567.89"}, // the sign counts in the size
        {1234567.5, "@N10", " 1,234,568"},
        {999, "@n3", "999"},
        {1000, "@n21.2", "             1,000.00"},
        {12.5, "@N6.2", " 12.50"},
        {0.5, "@n6.2", "  0.50"},
        // Half away from zero on the decimal digits, not on the binary value.
        {1.005, "@n10.2", "      1.01"},
        {-1.005, "@n10.2", "     -1.01"},
        {2.675, "@n6.2", "  2.68"},
        {0.1 + 0.2, "@n6.2", "  0.30"},
        {2.5, "@n3", "  3"},
        {-2.5, "@n3", " -3"},
        {1.45, "@n3", "  1"}, // one rounding only, never 1.45 -> 1.5 -> 2
        {9.995, "@n6.2", " 10.00"},
        {-0.004, "@n6.2", "  0.00"}, // no minus on a value that rounds to zero
        // Zero fill: no grouping, the sign before the zeros.
        {3, "@n02", "03"},
        {12, "@n02", "12"},
        {7, "@n04", "0007"},
        {-3, "@n04", "-003"},
        {1234.5, "@n010.2", "0001234.50"},
        // "_" drops the grouping, before or after the size; "," asks for it.
        {1234, "@N_8", "    1234"},
        {1234567, "@n_10", "   1234567"},
        {1234.5, "@n10_.2", "   1234.50"},
        {1234.5, "@n10,.2", "  1,234.50"},
        // Grouping gives way when only the ungrouped form fits.
        {2024, "@N4", "2024"},
        {2024, "@n5", "2,024"},
        {12345, "@N5", "12345"},
        {123456789, "@N10", " 123456789"},
        {3, "@n2", " 3"},
        {42, "@n7", "     42"},
        // No size: no limit, no decimals unless asked.
        {1234567, "@n", "1,234,567"},
        {-0.5, "@N", "-1"},
        {1234.5678, "@n.2", "1,234.57"},
        {5, "@n.", "5"},
        // Blank when zero keeps the column's width.
        {0, "@n10.2b", "          "},
        {0.004, "@n10.2b", "          "},
        {5, "@N10.2B", "      5.00"},
        {0, "@n10.2", "      0.00"},
        // Parentheses in place of the minus, inside the size.
        {-200, "@n(21.2)", "             (200.00)"},
        {-1234567.89, "@n(14.2)", "(1,234,567.89)"},
        {-1234567.89, "@n(13.2)", " (1234567.89)"},
        {900, "@n(21.2)", "               900.00"},
        {-0.004, "@n(8.2)", "    0.00"},
        // Blanks around a picture kept in a fixed text field.
        {3, " @n02  ", "03"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(s(format(c.value, c.picture)), c.shown) << c.value << " under " << c.picture;
}

TEST(Picture, NumbersThatDoNotFit) {
    const NumberCase cases[] = {
        {123456, "@n5", "#####"},
        {-1000, "@n4", "####"},
        {-10, "@n2", "##"},
        {100, "@n02", "##"},
        {1234567.89, "@n6.2", "######"},
        {99.995, "@n5.2", "#####"}, // fits only before rounding
        {99.994, "@n5.2", "99.99"},
        {1, "@n3.5", "###"},
        {std::numeric_limits<double>::quiet_NaN(), "@n5", "#####"},
        {std::numeric_limits<double>::infinity(), "@n8.2", "########"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(s(format(c.value, c.picture)), c.shown) << c.value << " under " << c.picture;
}

struct DateCase {
    int y, m, d; // 0, 0, 0 is no date
    const char* picture;
    const char* shown;
};

TEST(Picture, Dates) {
    const DateCase cases[] = {
        {2024, 3, 1, "@d6.", "01.03.2024"},
        {2024, 3, 1, "@d5.", "01.03.24"},
        {2024, 3, 1, "@d6", "01/03/2024"},
        {2024, 3, 1, "@d5", "01/03/24"},
        {2024, 3, 1, "@d1", "03/01/24"},
        {2024, 3, 1, "@d2", "03/01/2024"},
        {2024, 3, 1, "@d9", "24/03/01"},
        {2024, 3, 1, "@D10", "2024/03/01"},
        {2024, 3, 1, "@d11", "240301"},
        {2024, 3, 1, "@d12", "20240301"},
        {2024, 3, 1, "@d6-", "01-03-2024"},
        {2024, 3, 1, "@d6_", "01 03 2024"},
        {2024, 3, 1, "@D6.B", "01.03.2024"},
        {2024, 2, 29, "@d6", "29/02/2024"},
        {1999, 12, 31, "@d5.", "31.12.99"},
        {1801, 1, 1, "@d5", "01/01/01"},
        {9999, 12, 31, "@d12", "99991231"},
        // No date is blank, as wide as the picture, with or without "b".
        {0, 0, 0, "@d6.", "          "},
        {0, 0, 0, "@d6.b", "          "},
        {0, 0, 0, "@d5", "        "},
        {0, 0, 0, "@d12", "        "},
    };
    for (const DateCase& c : cases) {
        const Date day = c.y ? makeDate(c.y, c.m, c.d) : 0;
        EXPECT_EQ(s(format(day, c.picture)), c.shown)
            << c.y << "-" << c.m << "-" << c.d << " under " << c.picture;
    }
}

TEST(Picture, DayNumbersOutsideTheCalendarAreBlank) {
    for (double day : {1.0, 3.0, -5.0, 1e12, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(s(format(day, "@d6")), "          ") << day;
}

struct TimeCase {
    Time time;
    const char* picture;
    const char* shown;
};

TEST(Picture, Times) {
    const TimeCase cases[] = {
        {timeOfDay(14, 5, 9, 99), "@t1", "14:05"}, // a clock shows the minute it is in
        {timeOfDay(14, 5, 9, 99), "@T4", "14:05:09"},
        {timeOfDay(14, 5, 9), "@T4.", "14.05.09"},
        {timeOfDay(14, 5, 9), "@t1.", "14.05"},
        {timeOfDay(8, 0, 0), "@t4-", "08-00-00"},
        {timeOfDay(0, 0, 0), "@t4", "00:00:00"}, // midnight is 1, not "no time"
        {timeOfDay(23, 59, 59, 99), "@t4", "23:59:59"},
        {0, "@t1", "     "},
        {0, "@T4.", "        "},
        {24 * 60 * 60 * 100 + 1, "@t4", "        "},
        {-7, "@t1", "     "},
    };
    for (const TimeCase& c : cases)
        EXPECT_EQ(s(format(c.time, c.picture)), c.shown) << c.time << " under " << c.picture;
}

struct TextCase {
    const char* text;
    const char* picture;
    const char* shown;
};

TEST(Picture, Texts) {
    const TextCase cases[] = {
        {"abc", "@s5", "abc  "},
        {"abcdefgh", "@S5", "abcde"},
        {"", "@s3", "   "},
        {"abc", "@s0", ""},
        {"  x ", "@s", "  x "},
        {"Año", "@s5", "Año  "},
        {"a\xF0\x9F\x98\x80z", "@s2", "a "}, // never half an emoji
        // Numeric, date and time pictures read the text as a number first.
        {"1234.5", "@n10.2", "  1,234.50"},
        {" 3 ", "@n02", "03"},
        {"", "@n02", "00"},
        {"abc", "@n5", "    0"},
        {"", "@d6", "          "},
        // Unknown pictures leave the text alone.
        {"hola", "@F", "hola"},
        {"hola", "@n5x", "hola"},
        {"hola", "", "hola"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(s(format(QString::fromUtf8(c.text), c.picture)), c.shown)
            << c.text << " under " << c.picture;
    EXPECT_EQ(s(format(QString::number(makeDate(2024, 2, 29)), "@d6")), "29/02/2024");
    EXPECT_EQ(s(format(QString::number(timeOfDay(7, 45, 0)), "@t1")), "07:45");
}

TEST(Picture, UnknownPicturesShowThePlainValue) {
    const NumberCase cases[] = {
        {12.5, "@F", "12.5"},
        {3, "", "3"},
        {1234567.25, "n10.2", "1234567.25"}, // no "@"
        {-0.75, "@q5", "-0.75"},
        {20240301, "@d7", "20240301"},
        {100, "@t2", "100"},
        {1, "@n10.2.3", "1"},
        {1, "@s5x", "1"},
        {12.5, "@s6", "12.5  "}, // a string picture cuts the plain text
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(s(format(c.value, c.picture)), c.shown) << c.value << " under " << c.picture;
}

TEST(Picture, FormattedValuesReadBack) {
    const struct {
        double value;
        const char* picture;
    } numbers[] = {
        {1234567.89, "@N16.2"}, {-1234.5, "@n-15.2"}, {-3, "@n04"},
        {1234, "@N_8"},         {2024, "@N4"},        {0, "@n10.2b"},
        {0.07, "@n.2"},         {123456789, "@N10"},  {-200.5, "@n(21.2)"},
    };
    for (const auto& c : numbers) {
        bool ok = false;
        EXPECT_EQ(deformatNumber(format(c.value, c.picture), c.picture, &ok), c.value) << c.picture;
        EXPECT_TRUE(ok) << c.picture;
    }

    const Date days[] = {makeDate(2024, 3, 1), makeDate(2024, 2, 29), makeDate(1999, 12, 31),
                         makeDate(2049, 1, 31), 0};
    for (const char* picture : {"@d1", "@d2", "@d5", "@d6.", "@d9", "@d10-", "@d11", "@d12", "@d6.b"})
        for (Date day : days)
            EXPECT_EQ(deformatDate(format(day, picture), picture), day) << day << " " << picture;
    // Only a four-digit year carries a date outside the two-digit window back.
    EXPECT_EQ(deformatDate(format(makeDate(1801, 1, 4), "@d6"), "@d6"), makeDate(1801, 1, 4));

    const Time times[] = {timeOfDay(0, 0, 0), timeOfDay(14, 5, 9), timeOfDay(23, 59, 59), 0};
    for (Time time : times)
        EXPECT_EQ(deformatTime(format(time, "@t4."), "@t4."), time) << time;
    for (Time time : {timeOfDay(9, 30, 0), timeOfDay(0, 0, 0)})
        EXPECT_EQ(deformatTime(format(time, "@T1"), "@T1"), time) << time;
}

struct TypedNumber {
    const char* text;
    const char* picture;
    double value;
    bool ok;
};

TEST(Picture, TypedNumbers) {
    const TypedNumber cases[] = {
        {"1,234.5", "@n10.2", 1234.5, true},
        {" 12 ", "@n5", 12, true},
        {"-7.25", "@n-8.2", -7.25, true},
        {"7.25-", "@n8.2", -7.25, true},
        {"+3", "@n5", 3, true},
        {"1.239", "@n8.2", 1.24, true}, // the field keeps what its picture shows
        {"1.005", "@n8.2", 1.01, true},
        {"2.5", "@n5", 3, true},
        {"1.5", "@s10", 1.5, true}, // no numeric picture, no rounding
        {"1.5", "", 1.5, true},
        {"", "@n5", 0, true},
        {"abc", "@n5", 0, false},
        {"#####", "@n5", 0, false},
        {"1.2.3", "@n5", 0, false},
        {"--5", "@n5", 0, false},
        {"-5-", "@n5", 0, false},
        {"inf", "@n5", 0, false},
        {"01/03/2024", "@d6", double(makeDate(2024, 3, 1)), true},
        {"31/02/2024", "@d6", 0, false},
        {"14:30", "@t1", double(timeOfDay(14, 30, 0)), true},
        {"", "@t1", 0, true},
    };
    for (const TypedNumber& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(deformatNumber(c.text, c.picture, &ok), c.value) << c.text << " under " << c.picture;
        EXPECT_EQ(ok, c.ok) << c.text << " under " << c.picture;
    }
    EXPECT_EQ(deformatNumber("12", "@n5"), 12); // ok may be left out
}

struct TypedDate {
    const char* text;
    const char* picture;
    int y, m, d; // 0, 0, 0 when the text is no valid date
};

TEST(Picture, TypedDates) {
    const TypedDate cases[] = {
        {"1/3/2024", "@d6", 2024, 3, 1},
        {"01.03.24", "@d6.", 2024, 3, 1},
        {" 1-3-24 ", "@d5", 2024, 3, 1}, // any separator will do
        {"01032024", "@d6", 2024, 3, 1},
        {"010324", "@d6", 2024, 3, 1},
        {"03/01/2024", "@d2", 2024, 3, 1},
        {"3/1/24", "@d1", 2024, 3, 1},
        {"2024/3/1", "@d10", 2024, 3, 1},
        {"20240301", "@d12", 2024, 3, 1},
        {"240301", "@d11", 2024, 3, 1},
        {"29/02/2024", "@d6", 2024, 2, 29},
        {"01/03/49", "@d5", 2049, 3, 1},
        {"01/03/50", "@d5", 1950, 3, 1},
        {"1/3/5", "@d5", 2005, 3, 1},
        {"01/03/1950", "@d5", 1950, 3, 1}, // a full year in a short picture is taken as typed
        {"29/02/2023", "@d6", 0, 0, 0},
        {"31/04/2024", "@d6", 0, 0, 0},
        {"13/13/2024", "@d6", 0, 0, 0},
        {"00/03/2024", "@d6", 0, 0, 0},
        {"03/01/2024", "@d6", 2024, 1, 3}, // day first, whatever the typist meant
        {"15/03", "@d6", 0, 0, 0},
        {"1/3/2024/5", "@d6", 0, 0, 0},
        {"01/03/024", "@d6", 0, 0, 0},
        {"0103202", "@d6", 0, 0, 0},
        {"31/12/1800", "@d6", 0, 0, 0},
        {"", "@d6", 0, 0, 0},
        {"abc", "@d6", 0, 0, 0},
        {"01/03/2024", "@n10", 0, 0, 0}, // not a date picture
    };
    for (const TypedDate& c : cases) {
        const Date expected = c.y ? makeDate(c.y, c.m, c.d) : 0;
        EXPECT_EQ(deformatDate(c.text, c.picture), expected) << c.text << " under " << c.picture;
    }
}

struct TypedTime {
    const char* text;
    const char* picture;
    Time time;
};

TEST(Picture, TypedTimes) {
    const TypedTime cases[] = {
        {"14:30", "@t1", timeOfDay(14, 30, 0)},
        {"1430", "@t1", timeOfDay(14, 30, 0)},
        {"9", "@t1", timeOfDay(9, 0, 0)},
        {"930", "@t1", timeOfDay(9, 30, 0)},
        {"14:30:15", "@t4", timeOfDay(14, 30, 15)},
        {"143015", "@t4", timeOfDay(14, 30, 15)},
        {"14.30.15", "@T4.", timeOfDay(14, 30, 15)},
        {"14:30", "@t4", timeOfDay(14, 30, 0)},
        {"00:00", "@t1", 1},
        {"24:00", "@t1", 0},
        {"12:60", "@t1", 0},
        {"12:30:60", "@t4", 0},
        {"1:2:3:4", "@t4", 0},
        {"1234567", "@t4", 0},
        {"", "@t1", 0},
        {"ab", "@t1", 0},
        {"14:30", "@d6", 0}, // not a time picture
    };
    for (const TypedTime& c : cases)
        EXPECT_EQ(deformatTime(c.text, c.picture), c.time) << c.text << " under " << c.picture;
}

} // namespace
} // namespace zort
