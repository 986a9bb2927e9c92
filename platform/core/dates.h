// Day numbers and the time of day, as the stored records hold them.
//
// A date is a day number: day 4 is 1 January 1801 and 0 means "no date", so a
// date compares and subtracts as a plain number and `day % 7` is the weekday
// (0 Sunday). A time of day is hundredths of a second since midnight plus one
// (0 means "no time"). Both stay plain integers in records and in code.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

namespace zort {

using Date = std::int32_t; // day number, 0 = none
using Time = std::int32_t; // hundredths of a second since midnight + 1, 0 = none

// Day number of a calendar date; 0 for an invalid date.
Date dayNumber(const QDate& d);
// Calendar date of a day number; an invalid QDate for 0 or a day before 1 Jan 1801.
QDate calendarDate(Date day);

// Day number built from parts. Months and days out of range roll over the way
// a ledger expects: month 13 is January of the next year, day 0 is the last
// day of the previous month. Returns 0 when the result falls outside the
// supported years (1801..9999).
Date makeDate(int year, int month, int day);

int year(Date day);       // 0 for no date
int month(Date day);      // 1..12, 0 for no date
int dayOfMonth(Date day); // 1..31, 0 for no date

Date today();
// Time of day now, in hundredths of a second since midnight plus one.
Time clockNow();
// Hundredths since midnight + 1 of a QTime; 0 for an invalid time.
Time timeOfDay(int hours, int minutes, int seconds, int hundredths = 0);

// An ISO text (yyyy-MM-dd) for the database; empty for 0.
QString isoDate(Date day);
// Parses yyyy-MM-dd (what the database gives back); 0 when empty or invalid.
Date fromIsoDate(const QString& text);

} // namespace zort
