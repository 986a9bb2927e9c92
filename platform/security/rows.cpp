// Keyed reads, upserts and deletes on the security tables, built from their definitions.
#include "platform/security/rows.h"

#include "platform/data/context.h"

#include <QVariantList>
#include <algorithm>

namespace zort::security::detail {

namespace {

using data::FieldType;
using data::TableDef;

QString column(const TableDef& t, int field) {
    return QString::fromLatin1(t.fields()[field].name);
}

// A field's value as it is stored: texts without trailing blanks, numbers as they are. The
// security tables hold no dates.
QVariant stored(const TableDef& t, const void* record, int field) {
    const QVariant v = t.value(record, field);
    // Written values and key conditions both pass through here, so a key padded with blanks to 12
    // is stored without them and is found again padded or not.
    if (t.fields()[field].isText()) return data::keyText(v.toString());
    Q_ASSERT(t.fields()[field].type != FieldType::Date && t.fields()[field].type != FieldType::Time);
    return v;
}

const std::vector<int>& keyFields(const TableDef& t) {
    Q_ASSERT(t.primaryKey() >= 0);
    return t.keys()[t.primaryKey()].fields;
}

// "A = ? AND B = ?" over the primary key, with its values appended to `values`.
QString keyCondition(const TableDef& t, const void* record, QVariantList& values) {
    QStringList terms;
    // Term and value are added in one pass, which keeps the nth question mark paired with the nth
    // value.
    for (int f : keyFields(t)) {
        terms << column(t, f) + QStringLiteral(" = ?");
        values << stored(t, record, f);
    }
    return terms.join(QStringLiteral(" AND "));
}

} // namespace

RowAnswer readByKey(const TableDef& table, const void* record, const QString& expression) {
    QVariantList values;
    // Building the condition also fills `values`, so it has to come before the call that binds
    // them.
    const QString where = keyCondition(table, record, values);
    const QString name = QString::fromLatin1(table.name());
    return data::firstValue(name,
                            QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM ") + name +
                                QStringLiteral(" WHERE ") + where,
                            values);
}

bool store(const TableDef& table, const void* record) {
    const std::vector<int>& key = keyFields(table);
    QStringList marks, updates, keyColumns;
    QVariantList values;
    // Every field is written, so one the caller leaves at its default replaces what the row held.
    // The marks follow the order of fields(), which columnList() must share for the values to land
    // in their columns.
    for (int f = 0; f < static_cast<int>(table.fields().size()); ++f) {
        marks << QStringLiteral("?");
        values << stored(table, record, f);
        // `excluded` is the row the insert proposed, so each value is bound once and serves both
        // outcomes. Key columns are left out because on a conflict they already match.
        if (std::find(key.begin(), key.end(), f) == key.end())
            updates << column(table, f) + QStringLiteral(" = excluded.") + column(table, f);
    }
    for (int f : key)
        keyColumns << column(table, f);
    const QString name = QString::fromLatin1(table.name());
    // The same upsert text runs on SQLite and PostgreSQL.
    const QString statement =
        QStringLiteral("INSERT INTO ") + name + QStringLiteral(" (") + table.columnList() +
        QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(") ON CONFLICT (") +
        keyColumns.join(QStringLiteral(", ")) +
        (updates.isEmpty() ? QStringLiteral(") DO NOTHING")
                           : QStringLiteral(") DO UPDATE SET ") + updates.join(QStringLiteral(", ")));
    return data::firstValue(name, statement, values).ok;
}

bool erase(const TableDef& table, const void* record) {
    QVariantList values;
    const QString where = keyCondition(table, record, values);
    const QString name = QString::fromLatin1(table.name());
    return data::firstValue(name, QStringLiteral("DELETE FROM ") + name + QStringLiteral(" WHERE ") + where,
                            values)
        .ok;
}

// Blanks are appended before the cut, so short values are padded and long ones shortened: at width
// 3, "AB" gets three blanks and is cut back to "AB" and one blank. The column goes into the
// statement as text, so it must be a name written in the code.
QString fixedWidth(const QString& column, int width) {
    return QStringLiteral("SUBSTR(") + column + data::ctx().dialect().concat() + QLatin1Char('\'') +
           QString(width, QLatin1Char(' ')) + QStringLiteral("', 1, ") + QString::number(width) +
           QLatin1Char(')');
}

QString joined(const QStringList& parts) {
    return parts.join(QLatin1Char(' ') + data::ctx().dialect().concat() + QLatin1Char(' '));
}

// The last argument lets leftJustified cut as well as pad: at width 2, "1" gains a blank and "123"
// becomes "12".
QString exactly(const QString& text, int width) {
    return text.leftJustified(width, QLatin1Char(' '), true);
}

} // namespace zort::security::detail
