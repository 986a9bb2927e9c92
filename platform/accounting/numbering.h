// Document numbering: the next visible number of a numbering prefix, kept in
// GCSP (PREFIJO, and CONSECUTIVO = the last number given). Any number of
// connections may draw on the same prefix at once: every number is given once.
#pragma once

#include <QString>

namespace zort::accounting {

// Draws the next number of `prefix` and answers it as text of at least eight digits with leading
// zeros ("00000042"; a number of more digits comes whole). Callers that want it without zeros
// read it as a number.
//
// `prefix` names the GCSP row as its key compares: trailing blanks do not count, case does.
// `mode` "1" draws one number; it is the only mode. `qualifier` is reserved and must be empty.
// (Trailing blanks are ignored in both.)
//
// The counter goes up and the new value is read in one statement, so two connections never get
// the same number and none is skipped. Inside a transaction of the caller the number belongs to
// that transaction: a rollback gives it back, and other connections drawing on the prefix wait
// until the transaction ends. Outside one it is taken at once.
//
// Blank answer ("no numbering"), with nothing written:
// - no GCSP row for the prefix, or a counter below 0 or already at the largest LONG: the status
//   says RecordNotFoundError;
// - a mode other than "1" or a qualifier that is not empty: BadKeyError;
// - the database not open or refusing the statement (no table GCSP, lock wait exceeded): the
//   status carries the database's code and message, and the context's error sink is told.
// On success the status is clear.
QString OGENGCSS(const QString& prefix, const QString& mode, const QString& qualifier);

} // namespace zort::accounting
