// Rows of a table read back as texts in column order, for the benchmarks' direct writes: the
// same values bound again, straight through the database's library.
#pragma once

#include "platform/data/context.h"
#include "platform/data/table.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <vector>

namespace zort::bench {

struct TextRows {
    QStringList columns;
    std::vector<std::vector<QByteArray>> rows;
    std::vector<bool> nulls; // of the first row
    int indexOf(const char* column) const { return int(columns.indexOf(QLatin1String(column))); }
};

// Every column of `table`'s rows that `where` (with its ORDER BY) picks.
inline TextRows textRows(const data::TableDef& table, const QString& where) {
    TextRows out;
    QSqlQuery q(data::ctx().db());
    q.exec(QStringLiteral("SELECT ") + table.columnList() + QStringLiteral(" FROM ") +
           QString::fromLatin1(table.name()) + QStringLiteral(" WHERE ") + where);
    const int columns = q.record().count();
    for (int c = 0; c < columns; ++c)
        out.columns << q.record().fieldName(c).toUpper();
    while (q.next()) {
        std::vector<QByteArray> row;
        for (int c = 0; c < columns; ++c)
            row.push_back(q.isNull(c) ? QByteArray() : q.value(c).toString().toUtf8());
        if (out.nulls.empty())
            for (int c = 0; c < columns; ++c)
                out.nulls.push_back(q.isNull(c));
        out.rows.push_back(std::move(row));
    }
    return out;
}

// The insert of every column of `table`, with SQLite's or PostgreSQL's parameter marks.
inline QByteArray insertText(const data::TableDef& table, bool postgres) {
    QByteArray marks;
    for (size_t c = 0; c < table.fields().size(); ++c)
        marks += (c ? ", " : "") + (postgres ? "$" + QByteArray::number(qulonglong(c + 1)) : QByteArray("?"));
    return "INSERT INTO " + QByteArray(table.name()) + " (" + table.columnList().toUtf8() + ") VALUES (" +
           marks + ")";
}

} // namespace zort::bench
