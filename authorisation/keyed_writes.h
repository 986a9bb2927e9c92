// Writes of many rows of a table found by their keys, a few hundred rows a statement: what the
// generators and the modification send instead of one statement a row.
#pragma once

#include "platform/data/file.h"

#include <QStringList>
#include <cstddef>
#include <functional>
#include <vector>

namespace zort1::authorisation {

// Rows written by one statement at most.
constexpr std::size_t kRowsAStatement = 500;

// A row to write by its key: the key's literals and the new values' literals (through FNSQLFMT),
// in the orders of the columns named to `updateByKey`.
struct KeyedRow {
    QStringList key;
    QStringList values;
};

// Writes `columns` of the rows found by `keyColumns`, one statement a chunk of rows; the keys are
// distinct, the columns texts, numbers or whole numbers (anything else throws). False (the status
// saying why) at the first statement refused.
// `sending`, when given, sees each statement before it is sent (a process log).
bool updateByKey(zort::data::FileManager& file, const QStringList& keyColumns, const QStringList& columns,
                 const std::vector<KeyedRow>& rows, const std::function<void(const QString&)>& sending = {});

} // namespace zort1::authorisation
