// Writes of many rows of a table found by their keys, a few hundred rows a statement: what the
// generators and the modification send instead of one statement a row; and the rows one reckoning
// of a run writes, which it writes so or, where that is refused, a row a statement.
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
// `sending`, when given, sees each statement before it is sent (a process log). `changed`, when
// given, is the number of rows the statements found.
bool updateByKey(zort::data::FileManager& file, const QStringList& keyColumns, const QStringList& columns,
                 const std::vector<KeyedRow>& rows, const std::function<void(const QString&)>& sending = {},
                 long long* changed = nullptr);

// One row a reckoning writes: of `file`, found by `keyColumns` holding `key`, its `columns` given
// `values` (literals through FNSQLFMT, in the columns' orders). `refused` is what the run says
// when a statement of this row alone is refused or finds no row. With no columns the rows the key
// finds are deleted, however many there are (none too).
struct RowWrite {
    zort::data::FileManager* file = nullptr;
    QStringList keyColumns, key;
    QStringList columns, values;
    QString refused;
};

// The rows one reckoning writes, in the order it asks for them: the reckoning runs once, and only
// the way of writing differs. A row asked for again takes its new values.
class RowWrites {
public:
    void add(RowWrite write) { writes_.push_back(std::move(write)); }
    bool empty() const { return writes_.empty(); }
    const std::vector<RowWrite>& writes() const { return writes_; }

    // Each row's last values, a few hundred rows a statement, the tables in the order first asked
    // for; `done` told each table's name once its rows are written. False, nobody told, at the
    // first statement refused or that finds fewer rows than it names.
    bool batched(const std::function<void(const char* table)>& done = {}) const;
    // A statement a write, in the order asked for; `done` told the table after each. False at the
    // first refused or that finds no row, `refused` told that write first.
    bool rowByRow(const std::function<void(const RowWrite&)>& refused,
                  const std::function<void(const char* table)>& done = {}) const;
    // Batched inside a savepoint of the caller's transaction, else (or when that is undone) row by
    // row: zort::data::batchedOrRowByRow.
    bool write(const QString& savepoint, const std::function<void(const RowWrite&)>& refused,
               const std::function<void(const char* table)>& done = {}) const;
    // Every statement either way sees it before it is sent (a process log).
    void sendingTo(std::function<void(const QString&)> sending) { sending_ = std::move(sending); }

private:
    std::vector<RowWrite> writes_;
    std::function<void(const QString&)> sending_;
};

// The rows `select` (a statement on `file` without its WHERE) reads for the keys' literals of
// `column`, a chunk of keys a statement, appended to `into` in the order the database gives;
// `also`, when given, is a condition they meet besides. False (the status saying why, nobody
// told) at the first statement refused.
template <class Record>
bool readByKeys(zort::data::FileManager& file, Record& buffer, const QString& select, const QString& column,
                const QStringList& keys, std::vector<Record>& into, const QString& also = {}) {
    const QString where =
        QStringLiteral(" WHERE ") + (also.isEmpty() ? QString() : also + QStringLiteral(" AND "));
    for (qsizetype from = 0; from < keys.size(); from += qsizetype(kRowsAStatement)) {
        const QString statement = select + where + column + QStringLiteral(" IN (") +
                                  keys.mid(from, qsizetype(kRowsAStatement)).join(QLatin1Char(',')) +
                                  QLatin1Char(')');
        if (!file.trySql(statement)) return false;
        for (Record& r : zort::data::rowsOf(file, buffer))
            into.push_back(std::move(r));
    }
    return true;
}

} // namespace zort1::authorisation
