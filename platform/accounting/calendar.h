// Date arithmetic of the accounting services: days on the commercial calendar
// (a 360-day year of twelve 30-day months) and the end date of a deferral.
//
// The commercial calendar used here (30E/360 with end-of-month February):
// - the last day of every month counts as its day 30, so the 31st and the last day of February
//   (28th, or 29th in a leap year) are all day 30; every other day counts as itself;
// - a commercial day that a month does not have (day 29 or 30 of February) is that month's last
//   day, and commercial day 30 of a 31-day month is the 30th, so a result never falls on a 31st.
// So 31 January plus 30 days is the last day of February, 28 February 2023 plus 1 day is
// 1 March, and the last day of February plus 360 days is the last day of the next February.
#pragma once

#include "platform/core/dates.h"
#include "platform/core/text.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace zort::accounting {

// The date `days` commercial days after `date` (before it when `direction`, blanks aside, is "-";
// any other direction, "+" included, is after; a negative count goes the other way). Zero days
// answer `date` itself, even on a 31st. Answers 0 for no date (0) and when the result falls
// outside the years dates can hold (1801 to 9999).
Date O_FCHCOMERCIAL(Date date, std::int32_t days, const QString& direction);

// One row of the deferral queue. The caller fills TIPO_CAL, F_INICIAL and AMORTIZA and zeroes
// the rest; DIAS_DFR fills F_FINAL, FECHA, NDIAS and TOTAL_DIAS.
struct QDIASRow {
    CString<2> TIPO_CAL;         // "C" (either case) commercial; anything else the plain calendar
    Date F_INICIAL = 0;          // first day of the deferral
    Date F_FINAL = 0;            // last day of the deferral
    Date FECHA = 0;              // last day of the first period
    std::int32_t AMORTIZA = 0;   // number of periods (months)
    std::int32_t NDIAS = 0;      // days in one period
    std::int32_t TOTAL_DIAS = 0; // days of the whole deferral
};

// Fills every row of `queue` with the end of a deferral of AMORTIZA monthly periods that starts
// on F_INICIAL (both the first and the last day belong to the deferral):
// - plain calendar: F_FINAL is the day before the same day AMORTIZA months later; when that
//   month has no such day (29th to 31st), F_FINAL is its last day (31 January, one month: the
//   end of February). NDIAS is the days of the first period, TOTAL_DIAS the days from F_INICIAL
//   to F_FINAL, both counted inclusive.
// - commercial calendar: the deferral is 30 × AMORTIZA commercial days from F_INICIAL (counted as
//   O_FCHCOMERCIAL counts) and F_FINAL is its last one, where a commercial day 30 is the month's
//   last day, so every real day up to the month's end is covered (1 January, twelve periods:
//   31 December). NDIAS is 30, TOTAL_DIAS is 30 × AMORTIZA.
// - FECHA is the last day of the first period on the row's calendar.
// A row with F_INICIAL 0, AMORTIZA below 1, or an end past the year 9999 gets F_FINAL, FECHA,
// NDIAS and TOTAL_DIAS 0 (callers then see an end date before the start and refuse it).
void DIAS_DFR(std::vector<QDIASRow>& queue);

} // namespace zort::accounting
