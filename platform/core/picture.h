// Display pictures: how a value is shown in windows, reports and the rules' FORMAT, and how typed text
// is read back into a value.
//
// A picture is "@" plus a family letter (any case) and its options; blanks around it are ignored, so
// a picture kept in a fixed text field works as is:
//   @sN    a text cut and blank-padded to N characters; @s alone keeps the text as it is.
//   @n[-][(][0|_][size][,|_][.decimals][b][)]
//          a number right-aligned in size positions (sign, separators and decimal point included),
//          rounded half away from zero on its decimal digits (1.005 shows as 1.01 with two
//          decimals). "0" fills with leading zeros; "_" (before the size, or after it where "," asks
//          for grouping explicitly) drops the "," thousands grouping that is otherwise used; a
//          grouped form that does not fit falls back to the ungrouped one (a year in @n4 shows as
//          2024). A number that still does not fit shows as a row of "#". Negatives always carry a
//          leading minus; the "-" flag is accepted for that. Within "(" and ")" a negative shows
//          in parentheses instead, "(1,234.50)". Without a size there is no limit.
//          "b" shows a zero as blanks.
//   @dN[sep][b]
//          a date: 1 mm/dd/yy, 2 mm/dd/yyyy, 5 dd/mm/yy, 6 dd/mm/yyyy, 9 yy/mm/dd, 10 yyyy/mm/dd,
//          11 yymmdd, 12 yyyymmdd. The separator is "/" unless one of ". - /" or "_" (a blank)
//          follows the number; 11 and 12 take none.
//   @tN[sep][b]
//          a time of day: 1 hh:mm, 4 hh:mm:ss, with ":" unless a separator follows.
// Any other text (such as "@F", "@d7" or "@n5x") is an unknown picture and formats the value as its
// plain text.
//
// "Blank" (no date, no time, a zero under "b") is a row of blanks as wide as the picture's display,
// so that columns keep their width; a picture without a width gives an empty text.
#pragma once

#include "platform/core/dates.h"

#include <QString>

namespace zort {

// The value under a numeric, date or time picture; a date value is a day number and a time value is
// hundredths since midnight plus one. Under a string picture the value's plain text is cut and padded;
// under an unknown picture it is the plain text ("12.5", "3", no grouping). A date or time value
// that names no day or time (0, or out of the calendar) shows as blank, never as an error; under a
// numeric picture a value that is not a finite number shows as a row of "#".
QString format(double value, const QString& picture);

// Whether `value` shows under a numeric picture as a number, not as its row of "#": it is finite
// and its digits, sign and separators fit the picture's size. True under any other picture.
bool fitsPicture(double value, const QString& picture);

// The text under a string picture, or as it is under an unknown one. Under a numeric, date or time
// picture the text is first read as a number, the way deformatNumber reads it without a picture;
// a text that is not a number counts as 0 (so shows as zero, or as a blank date or time).
QString format(const QString& text, const QString& picture);

// The number typed in a field with this picture. Blanks and "," grouping are skipped; a minus may
// lead or trail. Under a numeric picture the result is rounded to its decimals; under a date or time
// picture it is deformatDate's or deformatTime's result; under any other picture the number is taken
// as typed. An empty text is 0. A text that is not a number gives 0 and sets *ok to false (ok may be
// null); otherwise *ok is set to true.
double deformatNumber(const QString& text, const QString& picture, bool* ok = nullptr);

// The day typed in a field with a date picture, in the picture's order of day, month and year. The
// parts may be split by any non-digit ("1/3/2024", "01.03.24") or typed as digits only in the
// picture's positions ("010324", "20240301"). A year of one or two digits is 2000-2049 below 50 and
// 1950-1999 from 50 on. Returns 0 for a blank text, a missing part, a day that does not exist
// (29/02/2023), a year outside 1801..9999, or a picture that is not a date picture.
Date deformatDate(const QString& text, const QString& picture);

// The time typed in a field with a time picture: hours, minutes and seconds split by any non-digit
// ("14:30", "9.05.10"), or digits only (hh, hmm, hhmm, hhmmss). Seconds are optional under either
// picture. Returns 0 for a blank text, an hour, minute or second out of range, or a picture that is
// not a time picture; midnight reads as 1, not 0.
Time deformatTime(const QString& text, const QString& picture);

} // namespace zort
