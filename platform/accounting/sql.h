// The SQL literal formatter of the suite: every value that module code places
// into statement text goes through FNSQLFMT, so quoting lives in one place (the
// active database's dialect) and no value can change what a statement does.
#pragma once

#include <QString>
#include <type_traits>

namespace zort::accounting {

// A text as an SQL literal for the current context's database: quoted, quotes doubled, NUL
// characters dropped, trailing blanks removed. Placed as it comes back after an operator or in a
// value list. Never fails.
QString FNSQLFMT(const QString& value);
QString FNSQLFMT(const char* value);

// A number as the literal of its plain decimal text ("42", "-3.5", "0.0001"; never an exponent).
// A text literal compares with numeric columns on both databases. A value that is not finite is
// written as "0".
QString FNSQLFMT(double value);

template <class T>
concept SqlWholeNumber = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                         !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> &&
                         !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

// Whole numbers (BYTE, SHORT and LONG fields included) as their decimal text.
template <SqlWholeNumber T> QString FNSQLFMT(T value) {
    return FNSQLFMT(QString::number(value));
}

// The database's concatenation operator as the suite keeps it (GLO::DRIVERPEGAR, the whole "||");
// the argument is not read.
QString ODRIVERPEGAR(const QString& unused = {});

// A flag or a character is not a number: say which text is meant.
QString FNSQLFMT(bool) = delete;
QString FNSQLFMT(char) = delete;

} // namespace zort::accounting
