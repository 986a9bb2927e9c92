// The own-records restriction of a user: whether the suite's user table marks
// the user as one who sees only the commitments it entered.
#pragma once

#include <QString>
#include <cstdint>

namespace zort::accounting {

// USR's SOLOPROPIOS of `user` (matched as the table's key compares: trailing blanks do not count,
// case does): not 0 = the user sees only its own commitments. An unknown user answers 0.
//
// Failure: when the database is not open or refuses the statement (for instance, no table USR),
// answers 1, so a user is never shown other users' commitments because its restriction could not
// be read; the context's status carries the database's code and message and the context's error
// sink is told. On success (known or unknown user) the status is clear.
std::uint8_t OEXISTUSR(const QString& user);

} // namespace zort::accounting
