// System variables: the suite's behaviour switches, read by identifier from the
// table VSV. Windows read them when they open and keep the answer; reading never
// writes (no row is created for a missing variable, no record buffer is touched).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace zort::accounting {

// The two kinds of variable, as callers name them.
inline constexpr char Numerica[] = "Numerica";
inline constexpr char Alfanumerica[] = "Alfanumerica";

// The value of system variable `identifier` as text, without trailing blanks.
//
// The identifier names the row whose IDVARIABLE equals it the way the table's unique key compares:
// trailing blanks do not count, case does ("FCT:RoundFCT" and "Fct:RoundFCT" are two variables),
// so at most one row can answer.
//
// Answers `defaultValue` (as given) when no row has the identifier or when the row's DATO is
// blank. The row's DATO_DF is not consulted: it records the administrator's default, while a
// blank DATO takes the default of the caller that reads it. `flag`, `description` and `type`
// do not change the answer (the type only tells the caller how to read the text; see the helpers
// below).
//
// Failure: when the database is not open or refuses the statement (for instance, no table VSV),
// answers `defaultValue`; the context's status then carries the database's code and message and
// the context's error sink is told. A missing row is not a failure: the status is left clear.
QString LEERVSV(const QString& identifier, int flag, const QString& description, const QString& type,
                const QString& defaultValue);

// A variable's text read as a number in C notation ("1", "-2.5", " 1000.00 ", "1e3"; blanks around
// it ignored, "." as the decimal point). Any other text ("", "S", "1,5", "12abc", "nan") reads as 0.
double toNumber(const QString& text);
// The same text as a whole number, its fraction cut toward zero ("12.9" is 12); 0 when it holds no
// number an int can hold ("9e99" as much as "S").
int toWholeNumber(const QString& text);
// A numeric switch's text as an int: a value beyond an int is the largest (or smallest) one, no
// number is 0.
int wholeSwitch(const QString& text);

// Whether an alphanumeric switch's text is on: "S" once trailing blanks are removed. Case counts
// ("s" is off) unless the caller's rule compares in capitals and passes Qt::CaseInsensitive.
bool isOn(const QString& text, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// A "Numerica" switch read with flag 0 and turned into a whole number (toward zero), as a BYTE
// switch keeps it: "1" is 1, "2.9" is 2, blank or garbage is 0. Failures as LEERVSV.
int readNumericSwitch(const QString& identifier, const QString& description, const QString& defaultValue);

// Several "Numerica" switches read in one statement, each as readNumericSwitch reads it (in the
// order asked): for work that needs many switches at once. Failures as LEERVSV: every switch
// then takes `defaultValue`, and the error sink is told once.
std::vector<int> readNumericSwitches(const QStringList& identifiers, const QString& defaultValue);

// A "Numerica" variable read with flag 0 and kept as a REAL (amounts, ceilings). Failures as LEERVSV.
double readNumber(const QString& identifier, const QString& description, const QString& defaultValue);

// An "Alfanumerica" switch read with flag 0: on when isOn. Failures as LEERVSV.
bool readAlphaSwitch(const QString& identifier, const QString& description, const QString& defaultValue,
                     Qt::CaseSensitivity cs = Qt::CaseSensitive);

} // namespace zort::accounting
