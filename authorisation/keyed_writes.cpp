/*
 * Turns queued row requests into UPDATE and DELETE statements keyed by column values, and sends
 * them through the file each request names. `write` offers `batchedOrRowByRow` two ways over the
 * same list: `batched` gathers requests of one shape and hands them to `updateByKey` or
 * `deleteByKey` in chunks, while `rowByRow` sends a statement a request, so a failure can be tied
 * to one row. Neither way alters the list, so the second can start again from the first request.
 * Keys and values are pasted into the SQL as they stand, so they must already be literals.
 */
#include "authorisation/keyed_writes.h"

#include "platform/data/context.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

namespace zort1::authorisation {

namespace {

// The type a literal is cast to in a table of values: the literals are texts (FNSQLFMT), which
// PostgreSQL would take as texts there; both databases take the cast alike (bpchar compares as
// the fixed texts do and finds the key's index).
QString sqlType(const zort::data::TableDef& table, const QString& column) {
    using zort::data::FieldType;
    const int at = table.fieldIndex(column);
    if (at < 0) throw std::invalid_argument("no column " + column.toStdString());
    switch (table.fields()[size_t(at)].type) {
    case FieldType::CString:
    case FieldType::String:
        return QStringLiteral("BPCHAR");
    case FieldType::Real:
        return QStringLiteral("DOUBLE PRECISION");
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::Long:
        return QStringLiteral("INTEGER");
    default:
        throw std::invalid_argument("no typed value for column " + column.toStdString());
    }
}

// Deletes the rows found by the keys of `rows`, a chunk of keys a statement: the keys that share
// all but their last column as one IN list.
bool deleteByKey(zort::data::FileManager& file, const QStringList& keyColumns,
                 const std::vector<KeyedRow>& rows, const std::function<void(const QString&)>& sending) {
    const QString table = QString::fromLatin1(file.table().name());
    const auto column = [&](qsizetype k) { return table + QLatin1Char('.') + keyColumns[k]; };
    for (size_t from = 0; from < rows.size(); from += kRowsAStatement) {
        std::vector<std::pair<QStringList, QStringList>> groups; // leading key, last key's values
        std::map<QStringList, size_t> at;
        for (size_t i = from; i < std::min(rows.size(), from + kRowsAStatement); ++i) {
            // Every key needs at least one value, since its last one is taken with `back()`. With
            // a one-column key the lead is empty, so the whole chunk falls into a single IN list.
            const QStringList lead = rows[i].key.mid(0, rows[i].key.size() - 1);
            // `groups.size()` is read before the push, so it is the index the new group will have.
            // The map only finds groups; the vector keeps them in the order first met. Keys (1,7),
            // (1,9), (2,4) on columns a, b of T give (T.a = 1 AND T.b IN (7,9)) OR (T.a = 2 AND
            // T.b IN (4)).
            const auto [g, fresh] = at.emplace(lead, groups.size());
            if (fresh) groups.push_back({lead, {}});
            groups[g->second].second << rows[i].key.back();
        }
        QStringList any;
        for (const auto& [lead, last] : groups) {
            QStringList all;
            for (qsizetype k = 0; k < lead.size(); ++k)
                all << column(k) + QStringLiteral(" = ") + lead[k];
            all << column(keyColumns.size() - 1) + QStringLiteral(" IN (") + last.join(QLatin1Char(',')) +
                       QLatin1Char(')');
            any << (groups.size() > 1
                        ? QStringLiteral("(") + all.join(QStringLiteral(" AND ")) + QLatin1Char(')')
                        : all.join(QStringLiteral(" AND ")));
        }
        const QString statement = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") +
                                  any.join(QStringLiteral(" OR "));
        if (sending) sending(statement);
        // Chunks sent before a refused one are not undone here; that is left to the caller's
        // transaction.
        if (!file.trySql(statement)) return false;
    }
    return true;
}

} // namespace

// Writes the columns of many rows found by their keys in one statement a chunk of rows: the rows'
// keys and new values as a table of values joined to the table by the key, which both databases
// take alike.
bool updateByKey(zort::data::FileManager& file, const QStringList& keyColumns, const QStringList& columns,
                 const std::vector<KeyedRow>& rows, const std::function<void(const QString&)>& sending,
                 long long* changed) {
    // Zeroed before anything can throw or be refused, so after a false return it holds the count
    // of the chunks that went through.
    if (changed) *changed = 0;
    const zort::data::TableDef& t = file.table();
    QStringList types;
    // Key columns first, then the written ones: the cells of each row and the numbers of
    // `v.columnN` follow this same order. All types are resolved before the first statement, so an
    // unusable column throws with nothing sent.
    for (const QString& c : keyColumns + columns)
        types << sqlType(t, c);
    const QString table = QString::fromLatin1(t.name());
    // The columns of a VALUES list are named column1, column2 and so on, counted from one. With
    // two key columns and one written column, the key is v.column1 and v.column2 and the new value
    // v.column3.
    const auto column = [](qsizetype n) { return QStringLiteral("v.column") + QString::number(n + 1); };
    QStringList sets, matches;
    // The SET target stays without its table name, which PostgreSQL does not accept there; the key
    // columns in the WHERE do carry it.
    for (qsizetype c = 0; c < columns.size(); ++c)
        sets << columns[c] + QStringLiteral(" = ") + column(keyColumns.size() + c);
    for (qsizetype k = 0; k < keyColumns.size(); ++k)
        matches << table + QLatin1Char('.') + keyColumns[k] + QStringLiteral(" = ") + column(k);
    const QString head = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                         sets.join(QStringLiteral(", ")) + QStringLiteral(" FROM (VALUES ");
    const QString tail = QStringLiteral(") AS v WHERE ") + matches.join(QStringLiteral(" AND "));
    for (size_t from = 0; from < rows.size(); from += kRowsAStatement) {
        QString values;
        for (size_t i = from; i < std::min(rows.size(), from + kRowsAStatement); ++i) {
            // Key and values together must be as many as `types`, which is indexed by the same
            // position below.
            const QStringList cells = rows[i].key + rows[i].values;
            values += i == from ? QStringLiteral("(") : QStringLiteral(",(");
            for (qsizetype c = 0; c < cells.size(); ++c)
                values += (c ? QStringLiteral(",CAST(") : QStringLiteral("CAST(")) + cells[c] +
                          QStringLiteral(" AS ") + types[c] + QLatin1Char(')');
            values += QLatin1Char(')');
        }
        const QString statement = head + values + tail;
        if (sending) sending(statement);
        if (!file.trySql(statement)) return false;
        // The count is that of the statement just sent, so it is added chunk by chunk: 1200 rows
        // go as 500, 500 and 200.
        if (changed) *changed += file.rowsChanged();
    }
    return true;
}

bool RowWrites::batched(const std::function<void(const char*)>& done) const {
    // A statement's rows: those of one table and the same columns, each key once with its last
    // values, in the order first asked for.
    struct Batch {
        const RowWrite* first = nullptr;
        std::vector<KeyedRow> rows;
        std::map<QStringList, size_t> at;
    };
    using Shape = std::tuple<zort::data::FileManager*, QStringList, QStringList>;
    std::vector<Batch> batches;
    std::map<Shape, size_t> byShape;
    for (const RowWrite& w : writes_) {
        // The columns are part of the shape, so deletes (no columns) never share a batch with
        // updates. A request joins the first batch of its shape even when requests of other shapes
        // came between, so order holds among batches, not among single requests.
        const auto [shape, added] = byShape.emplace(Shape{w.file, w.keyColumns, w.columns}, batches.size());
        if (added) batches.push_back({&w, {}, {}});
        Batch& b = batches[shape->second];
        // A repeated key keeps its first place and takes the later values: key 5 with 10, then
        // with 12, is one row with 12. Left twice, it would match one table row against two value
        // rows, and the count below would fall short.
        const auto [row, fresh] = b.at.emplace(w.key, b.rows.size());
        if (fresh)
            b.rows.push_back({w.key, w.values});
        else
            b.rows[row->second].values = w.values;
    }
    for (const Batch& b : batches) {
        // Deletes are not counted: a key that finds nothing is no failure.
        if (b.first->columns.isEmpty()) {
            if (!deleteByKey(*b.first->file, b.first->keyColumns, b.rows, sending_)) return false;
            if (done) done(b.first->file->table().name());
            continue;
        }
        long long changed = 0;
        // Every row named must be found: three rows sent and two changed is a failure, even though
        // the database accepted the statement.
        if (!updateByKey(*b.first->file, b.first->keyColumns, b.first->columns, b.rows, sending_, &changed) ||
            changed != static_cast<long long>(b.rows.size()))
            return false;
        if (done) done(b.first->file->table().name());
    }
    return true;
}

bool RowWrites::rowByRow(const std::function<void(const RowWrite&)>& refused,
                         const std::function<void(const char*)>& done) const {
    // Nothing is merged here: a key asked for twice is written twice, and the later values stand
    // because they are sent last.
    for (const RowWrite& w : writes_) {
        const QString table = QString::fromLatin1(w.file->table().name());
        QStringList sets, where;
        for (qsizetype c = 0; c < w.columns.size(); ++c)
            sets << w.columns[c] + QStringLiteral(" = ") + w.values[c];
        for (qsizetype k = 0; k < w.keyColumns.size(); ++k)
            where << table + QLatin1Char('.') + w.keyColumns[k] + QStringLiteral(" = ") + w.key[k];
        const bool removes = w.columns.isEmpty();
        const QString statement = (removes ? QStringLiteral("DELETE FROM ") + table
                                           : QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                                                 sets.join(QStringLiteral(", "))) +
                                  QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        if (sending_) sending_(statement);
        const bool sent = w.file->trySql(statement);
        if (sent && removes) {
            if (done) done(w.file->table().name());
            continue;
        }
        // A row gone since it was read is told as a fetch tells it.
        if (sent && w.file->rowsChanged() < 1)
            zort::data::ctx().fail(zort::RecordNotFoundError, QStringLiteral("Registro no encontrado"), table,
                                   {}, {}, statement, false);
        // A refused statement and an update that found no row end alike. An accepted statement
        // carries no error of its own, so the missing row is reported through `fail` before
        // `refused` is called.
        if (!sent || w.file->rowsChanged() < 1) {
            if (refused) refused(w);
            return false;
        }
        if (done) done(w.file->table().name());
    }
    return true;
}

bool RowWrites::write(const QString& savepoint, const std::function<void(const RowWrite&)>& refused,
                      const std::function<void(const char*)>& done) const {
    // With nothing to write, no savepoint is asked for and neither way runs.
    if (writes_.empty()) return true;
    return zort::data::batchedOrRowByRow(
        zort::data::ctx(), savepoint, [&] { return batched(done); }, [&] { return rowByRow(refused, done); });
}

} // namespace zort1::authorisation
