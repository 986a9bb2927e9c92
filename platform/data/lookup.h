// One-row statements of the services (settings, numbering, rights, rules), run on
// the current context's connection with bound values. They leave every record buffer and file manager
// of the context alone, so a caller in the middle of reading a table (or of a
// statement on the scratch table) is not disturbed.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace zort::data {

struct RowAnswer {
    bool ok = false;    // the database ran the statement
    bool found = false; // it gave a row
    QVariant value;     // first column of that row
};

// Runs `statement` with `values` bound to its "?" marks and reads the first column of the
// first row. On success the context's status is cleared (also when no row came back). When the
// database cannot be opened or refuses the statement, answers ok = false: the context's status
// holds our code and text, the database's own code and message and the statement, and the
// context's error sink is told.
RowAnswer firstValue(const QString& table, const QString& statement, const QVariantList& values);

// Runs `statement` as firstValue does and hands every row's first two columns to `row`: for a
// service that reads several rows in one round trip. False when the database cannot be opened or
// refuses the statement, with the status and the error sink as firstValue leaves them.
bool eachPair(const QString& table, const QString& statement, const QVariantList& values,
              const std::function<void(const QVariant&, const QVariant&)>& row);

// A text as a key column stores it: trailing blanks and NUL characters removed. Never a null
// QString, which a statement would bind as NULL: an empty text is stored as empty.
QString keyText(const QString& value);

} // namespace zort::data
