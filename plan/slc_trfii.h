// SlcTRFIi: the user marks which rows of a transaction template, of one kind, are to become lines
// of a commitment. The marked rows are appended to the module queue QIVA when the window closes,
// however it is closed; the window never reads or empties QIVA.
#pragma once

#include <QString>

namespace zort::plan {

// The kind ("A", "R", "N", "O", "V" or "D"; any other shows every row) and the template's
// transaction, as the exported procedure takes them: one group by reference.
struct SlcTRFIiGroup {
    QString kind;
    QString transaction;
};

inline const QString kSlcTRFIi = QStringLiteral("ZORT1:SLCTRFII");

// Runs the window on the caller's thread; GlobalResponse as the window ends.
void SlcTRFIi(const QString& kind, const QString& transaction);

// The window's filter over the template rows (A) and their imputations (B) for the kind, and
// its title; an unknown kind gives an empty filter and the declared title.
struct SlcTRFIiFilter {
    QString title;
    QString filter;
};
SlcTRFIiFilter filterFor(const QString& kind, const QString& transaction);

} // namespace zort::plan
