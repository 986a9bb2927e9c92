// Connection settings and the two dialects.
#include "platform/data/database.h"

#include "platform/data/table.h"
#include "platform/data/text_safety.h"

#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace zort::data {

namespace {
QMutex g_defaultLock;
DatabaseConfig& defaultConfig() {
    static DatabaseConfig c;
    return c;
}

// How a database error is recognised: one of its codes, or a message holding every one of its
// words.
struct ErrorSign {
    std::vector<const char*> codes;
    std::vector<const char*> words;
    Qt::CaseSensitivity letterCase = Qt::CaseInsensitive;

    bool matches(const QString& code, const QString& msg) const {
        for (const char* c : codes)
            if (code == QLatin1String(c)) return true;
        if (words.empty()) return false;
        for (const char* w : words)
            if (!msg.contains(QLatin1String(w), letterCase)) return false;
        return true;
    }
};

// A function call written around an expression.
struct Around {
    const char* before;
    const char* after;
    QString operator()(const QString& inner) const {
        return QLatin1String(before) + inner + QLatin1String(after);
    }
};

// What differs between the two databases in its spelling only.
struct Spelling {
    // Column type, default and null rule by field type.
    const char* text;    // CSTRING and STRING
    const char* real;    // REAL
    const char* date;    // DATE
    const char* small;   // BYTE and SHORT
    const char* integer; // LONG and TIME
    ErrorSign lock, duplicate, missingTable;
    Around upper, lower, year, month;
};

class SpelledDialect : public Dialect {
public:
    explicit SpelledDialect(const Spelling& s) : s_(s) {}
    QString columnDefinition(const FieldDef& f) const override {
        switch (f.type) {
        case FieldType::CString:
        case FieldType::String:
            return QLatin1String(s_.text);
        case FieldType::Real:
            return QLatin1String(s_.real);
        case FieldType::Date:
            return QLatin1String(s_.date);
        case FieldType::Byte:
        case FieldType::Short:
            return QLatin1String(s_.small);
        default:
            return QLatin1String(s_.integer);
        }
    }
    bool isLockError(const QString& code, const QString& msg) const override {
        return s_.lock.matches(code, msg);
    }
    bool isDuplicateError(const QString& code, const QString& msg) const override {
        return s_.duplicate.matches(code, msg);
    }
    bool isMissingTableError(const QString& code, const QString& msg) const override {
        return s_.missingTable.matches(code, msg);
    }
    QString upper(const QString& text) const override { return s_.upper(text); }
    QString lower(const QString& text) const override { return s_.lower(text); }
    QString year(const QString& date) const override { return s_.year(date); }
    QString month(const QString& date) const override { return s_.month(date); }

private:
    const Spelling& s_;
};

const Spelling kSqliteSpelling{
    // RTRIM collation makes '' equal ' ' and 'A' equal 'A  ', as the stored texts compare.
    "TEXT COLLATE RTRIM NOT NULL DEFAULT ''",
    "REAL NOT NULL DEFAULT 0",
    "DATE",
    "INTEGER NOT NULL DEFAULT 0",
    "INTEGER NOT NULL DEFAULT 0",
    {{"5", "6"}, {"locked"}},
    {{"2067", "1555"}, {"UNIQUE constraint"}},
    {{}, {"no such table"}},
    {"upper(", ")"},
    {"lower(", ")"},
    {"CAST(strftime('%Y', ", ") AS INTEGER)"},
    {"CAST(strftime('%m', ", ") AS INTEGER)"},
};

const Spelling kPostgresSpelling{
    // Unsized bpchar ignores trailing blanks in comparisons, like the stored texts, and stores the
    // value as given (we store it without trailing blanks, so LIKE sees no padding).
    "BPCHAR NOT NULL DEFAULT ''",
    "DOUBLE PRECISION NOT NULL DEFAULT 0",
    "DATE",
    "SMALLINT NOT NULL DEFAULT 0",
    "INTEGER NOT NULL DEFAULT 0",
    {{"55P03", "40P01"}, {"lock timeout"}},
    {{"23505"}, {"duplicate key"}, Qt::CaseSensitive},
    {{"42P01"}, {"relation", "does not exist"}, Qt::CaseSensitive},
    // Under "C" the case functions change ASCII letters only and the result sorts by byte, which
    // for UTF-8 is code point order: SQLite's upper() and lower() and its BINARY order.
    {"upper((", ") COLLATE \"C\")"},
    {"lower((", ") COLLATE \"C\")"},
    {"CAST(EXTRACT(YEAR FROM ", ") AS INTEGER)"},
    {"CAST(EXTRACT(MONTH FROM ", ") AS INTEGER)"},
};

class SqliteDialect final : public SpelledDialect {
public:
    SqliteDialect() : SpelledDialect(kSqliteSpelling) {}
    DatabaseConfig::Kind kind() const override { return DatabaseConfig::Kind::SQLite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QStringList connectionSetup(const DatabaseConfig&) const override {
        return {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=NORMAL"),
                QStringLiteral("PRAGMA busy_timeout=%1").arg(StatementWaitMs)};
    }
    QString catalogueQuery(const DatabaseConfig&) const override {
        return QStringLiteral(
            "SELECT 's', 'main' UNION ALL SELECT CASE type WHEN 'index' THEN 'i' ELSE 't' END, name "
            "FROM sqlite_master WHERE type IN ('table', 'index') "
            "UNION ALL SELECT 'c', m.name || '.' || p.name FROM sqlite_master m, pragma_table_info(m.name) p "
            "WHERE m.type = 'table'");
    }
    QStringList beginTransaction(const QStringList&, int waitMs) const override {
        // SQLite holds the whole file: an immediate transaction takes the write lock now or not at all.
        return {QStringLiteral("PRAGMA busy_timeout=%1").arg(waitMs), QStringLiteral("BEGIN IMMEDIATE")};
    }
    QString orderTerm(const QString& column, bool descending, bool) const override {
        // SQLite already sorts NULL first in ascending order.
        return descending ? column + QStringLiteral(" DESC") : column;
    }
    QString indexColumn(const QString& column, bool) const override { return column; }
    QString like(const QString& column, const QString& pattern) const override {
        // Each connection's like() is our own (text_safety.h): no escape character, every letter folded.
        return likeOperand(column) + QStringLiteral(" LIKE ") + pattern;
    }
    QString likeWithEscape(const QString& column, const QString& pattern) const override {
        return like(column, pattern) + QStringLiteral(" ESCAPE '\\'");
    }
    QString likeOperand(const QString& column) const override { return column; }
    QString searchCondition(const QString& table, const QString& column, const QString& text) const override {
        const QString plain = Dialect::searchCondition(table, column, text);
        const qsizetype dot = column.lastIndexOf(QLatin1Char('.'));
        const QString index = searchIndexTable(table, column.mid(dot + 1));
        // The index holds the folded text's trigrams: a shorter text has none.
        const QString folded = foldedText(zort::storedText(text));
        if (index.isEmpty() || folded.toUcs4().size() < 3) return plain;
        // An FTS5 string, then an SQL literal. The LIKE stays: the index only narrows.
        const QString phrase = doubleQuoted(folded);
        return QLatin1Char('(') + plain + QStringLiteral(" AND ") + column.left(dot + 1) +
               QStringLiteral("rowid IN (SELECT rowid FROM ") + index + QStringLiteral(" WHERE ") + index +
               QStringLiteral(" MATCH ") + literal(phrase) + QStringLiteral("))");
    }
};

class PostgresDialect final : public SpelledDialect {
public:
    PostgresDialect() : SpelledDialect(kPostgresSpelling) {}
    DatabaseConfig::Kind kind() const override { return DatabaseConfig::Kind::PostgreSQL; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    QStringList connectionSetup(const DatabaseConfig& c) const override {
        // lock_timeout gives a plain statement the wait SQLite's busy_timeout gives it, and the
        // same lock error after it; without it a write outside a transaction would wait forever
        // for a table another connection holds.
        QStringList s{QStringLiteral("SET standard_conforming_strings = on"),
                      QStringLiteral("SET client_min_messages = warning"),
                      QStringLiteral("SET lock_timeout = %1").arg(StatementWaitMs),
                      // The module's statements are short and interactive: compiling a plan costs far
                      // more than it saves, and a costly-looking filter would pass the thresholds.
                      QStringLiteral("SET jit = off")};
        // The schema is created with the tables (createTables), not here: a user that may only
        // read and write rows may not create it.
        if (!c.schema.isEmpty()) s << QStringLiteral("SET search_path TO ") + c.schemaIdentifier();
        return s;
    }
    QString catalogueQuery(const DatabaseConfig& c) const override {
        const QString schema = c.schema.isEmpty() ? QStringLiteral("current_schema()") : literal(c.schema);
        return QStringLiteral(
                   "SELECT 's', nspname FROM pg_catalog.pg_namespace WHERE nspname = %1 "
                   "UNION ALL SELECT CASE WHEN c.relkind = 'i' THEN 'i' ELSE 't' END, c.relname "
                   "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                   "WHERE n.nspname = %1 AND c.relkind IN ('r', 'p', 'i') "
                   "UNION ALL SELECT 'c', c.relname || '.' || a.attname FROM pg_catalog.pg_attribute a "
                   "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                   "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                   "WHERE n.nspname = %1 AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped")
            .arg(schema);
    }
    QStringList beginTransaction(const QStringList& tables, int waitMs) const override {
        // An autovacuum worker holding a table gives way only to a request that has waited
        // deadlock_timeout; a shorter wait would fail on it. The wait outlasts that setting.
        QStringList s{
            QStringLiteral("BEGIN"),
            QStringLiteral("SELECT set_config('lock_timeout', GREATEST(%1, (EXTRACT(EPOCH FROM "
                           "current_setting('deadlock_timeout')::interval) * 1000)::int + %2)::text, "
                           "true)")
                .arg(waitMs)
                .arg(AutovacuumMarginMs)};
        // EXCLUSIVE lets others read but keeps every other writer and transaction out. The tables
        // are taken one after another in one order, by name, whatever order the caller names them
        // in: two transactions never hold one each of two tables while waiting for the other's (a
        // deadlock the server breaks by refusing one of them).
        QStringList ordered = tables;
        std::sort(ordered.begin(), ordered.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        if (!ordered.isEmpty())
            s << QStringLiteral("LOCK TABLE ") + ordered.join(QStringLiteral(", ")) +
                     QStringLiteral(" IN EXCLUSIVE MODE");
        return s;
    }
    QString orderTerm(const QString& column, bool descending, bool nullable) const override {
        // NULLS FIRST on a column that is never NULL would still keep a plain index from serving it.
        if (!nullable) return descending ? column + QStringLiteral(" DESC") : column;
        return column + (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    }
    QString indexColumn(const QString& column, bool nullable) const override {
        // The index must hold the order the statements ask for, or none of them uses it.
        return nullable ? column + QStringLiteral(" NULLS FIRST") : column;
    }
    QString like(const QString& column, const QString& pattern) const override {
        // lower() under an ICU collation folds every letter whatever the database's ctype (under "C"
        // it folds ASCII only); ESCAPE '' makes the backslash plain. One expression an index can hold.
        return foldedLike(column, pattern, QString());
    }
    QString likeWithEscape(const QString& column, const QString& pattern) const override {
        // The same left side: the trigram index serves it as it serves like().
        return foldedLike(column, pattern, QStringLiteral("\\"));
    }
    QString likeOperand(const QString& column) const override {
        return QStringLiteral("lower(") + column + QStringLiteral(" COLLATE \"und-x-icu\")");
    }

private:
    // The folded LIKE of like() and likeWithEscape(), with `escape` as its escape character.
    QString foldedLike(const QString& column, const QString& pattern, const QString& escape) const {
        return likeOperand(column) + QStringLiteral(" LIKE lower(") + pattern +
               QStringLiteral(" COLLATE \"und-x-icu\") ESCAPE '") + escape + QLatin1Char('\'');
    }
};
} // namespace

DatabaseConfig DatabaseConfig::sqlite(const QString& path) {
    DatabaseConfig c;
    c.kind = Kind::SQLite;
    c.path = path;
    return c;
}

bool DatabaseConfig::parsePostgres(const QString& text, DatabaseConfig& out, QString* error) {
    DatabaseConfig c;
    c.kind = Kind::PostgreSQL;
    static const QRegularExpression pair(QStringLiteral("(\\w+)\\s*=\\s*('([^']*)'|(\\S+))"));
    auto it = pair.globalMatch(text);
    while (it.hasNext()) {
        auto m = it.next();
        QString key = m.captured(1).toLower();
        QString value = m.captured(3).isNull() ? m.captured(4) : m.captured(3);
        if (key == QLatin1String("host"))
            c.host = value;
        else if (key == QLatin1String("port"))
            c.port = value.toInt();
        else if (key == QLatin1String("dbname"))
            c.name = value;
        else if (key == QLatin1String("user"))
            c.user = value;
        else if (key == QLatin1String("password"))
            c.password = value;
        else if (key == QLatin1String("schema"))
            c.schema = value;
    }
    if (c.name.isEmpty()) {
        if (error) *error = QStringLiteral("La conexión PostgreSQL no indica la base de datos (dbname=…)");
        return false;
    }
    if (c.port <= 0) c.port = 5432;
    out = c;
    return true;
}

QString DatabaseConfig::describe() const {
    if (kind == Kind::SQLite) return QStringLiteral("SQLite ") + path;
    QString s = QStringLiteral("PostgreSQL %1@%2:%3/%4").arg(user, host).arg(port).arg(name);
    if (!schema.isEmpty()) s += QStringLiteral(" (") + schema + QLatin1Char(')');
    return s;
}

QString DatabaseConfig::schemaIdentifier() const {
    // The schema name is a setting, never user input; it is still quoted as an identifier.
    if (schema.isEmpty()) return {};
    return Dialect::doubleQuoted(schema);
}

void setDefaultDatabase(const DatabaseConfig& config) {
    QMutexLocker l(&g_defaultLock);
    defaultConfig() = config;
}

DatabaseConfig defaultDatabase() {
    QMutexLocker l(&g_defaultLock);
    return defaultConfig();
}

QString Dialect::literal(const QString& value) const {
    QString v = zort::storedText(value);
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString Dialect::likeEscaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString Dialect::doubleQuoted(const QString& text) {
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

QString Dialect::searchLike(const QString& column, const QString& text) const {
    return likeWithEscape(column, literal(QLatin1Char('%') + likeEscaped(text) + QLatin1Char('%')));
}

QString Dialect::searchCondition(const QString&, const QString& column, const QString& text) const {
    return searchLike(column, text);
}

QString Dialect::searchIndexTable(const QString& table, const QString& column) {
    // The search by number; the search by name runs over the few third parties, fast without one.
    if (table.compare(QLatin1String("FCT"), Qt::CaseInsensitive) == 0 &&
        column.compare(QLatin1String("N_FACTURA"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("FCT_N_FACTURA_FTS");
    return {};
}

QString Dialect::seekCondition(const std::vector<SeekField>& fields, bool forward, bool inclusive,
                               std::vector<int>* used) {
    if (used) used->clear();
    const int n = static_cast<int>(fields.size());
    if (n == 0) return inclusive ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0");
    const QString op = forward ? (inclusive ? QStringLiteral(" >= ") : QStringLiteral(" > "))
                               : (inclusive ? QStringLiteral(" <= ") : QStringLiteral(" < "));
    bool anyNullable = false;
    for (const SeekField& f : fields)
        anyNullable = anyNullable || f.nullable;
    if (!anyNullable) {
        // (a, b) > (x, y): both databases seek an index on (a, b) to it.
        if (n == 1) {
            if (used) used->push_back(0);
            return fields[0].column + op + fields[0].value;
        }
        QStringList cols, values;
        for (int i = 0; i < n; ++i) {
            cols << fields[i].column;
            values << fields[i].value;
            if (used) used->push_back(i);
        }
        return QLatin1Char('(') + cols.join(QStringLiteral(", ")) + QStringLiteral(")") + op +
               QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // A column that may be NULL has no row-value comparison that sorts NULL first: the expanded form
    // (a > x) OR (a = x AND b > y) OR ..., led by a range on the first column the index can seek.
    auto equalTerm = [&](int i) {
        if (fields[i].isNull) return fields[i].column + QStringLiteral(" IS NULL");
        if (used) used->push_back(i);
        return fields[i].column + QStringLiteral(" = ") + fields[i].value;
    };
    auto afterTerm = [&](int i) {
        const SeekField& f = fields[i];
        const QString strict = forward ? QStringLiteral(" > ") : QStringLiteral(" < ");
        if (f.isNull) {
            if (!f.nullable) return QStringLiteral("1 = 0");
            return forward ? f.column + QStringLiteral(" IS NOT NULL") : QStringLiteral("1 = 0");
        }
        if (used) used->push_back(i);
        if (forward || !f.nullable) return f.column + strict + f.value;
        return QStringLiteral("(") + f.column + strict + f.value + QStringLiteral(" OR ") + f.column +
               QStringLiteral(" IS NULL)");
    };
    QStringList out;
    const SeekField& first = fields[0];
    if (!first.isNull && (forward || !first.nullable)) {
        if (used) used->push_back(0);
        out << first.column + (forward ? QStringLiteral(" >= ") : QStringLiteral(" <= ")) + first.value;
    }
    QStringList alternatives;
    for (int i = 0; i <= n; ++i) {
        if (i == n && !inclusive) break;
        QStringList terms;
        for (int j = 0; j < i; ++j)
            terms << equalTerm(j);
        if (i < n) terms << afterTerm(i);
        alternatives << QLatin1Char('(') + terms.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    out << QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return out.join(QStringLiteral(" AND "));
}

std::unique_ptr<Dialect> Dialect::create(DatabaseConfig::Kind kind) {
    if (kind == DatabaseConfig::Kind::PostgreSQL) return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

} // namespace zort::data
