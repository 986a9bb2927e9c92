// The reference texts of procedures (TXR), which a window shows when the user asks
// for its help text, and their administration.
//
// A procedure is named by its security name with every ":" written "_" ("Zort1_BrwFCT"), and
// matched with the application as the key of TXR compares: trailing blanks do not count (callers
// pass the application padded to 12), case does.
#pragma once

#include <QString>

namespace zort::security {

// The procedure's stored text, without trailing blanks; empty when none is stored.
// Failure: when the database is not open or refuses the statement, the answer is empty, the
// context's status carries the database's code and message and its error sink is told.
QString referenceText(const QString& procedure, const QString& application);

// Stores `text` (up to 32,000 characters; the rest is cut) as the procedure's text, replacing
// any it had. On failure nothing is written, false is answered, the status carries the
// database's message and the error sink is told.
bool setReferenceText(const QString& procedure, const QString& application, const QString& text);

} // namespace zort::security
