// DDL from the table definitions, and what the database already holds.
#include "platform/data/schema.h"

#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <sqlite3.h>

namespace zort::data {

namespace {

QString indexDdl(const Dialect& d, const TableDef& t, const KeyDef& k) {
    QStringList kc;
    for (int f : k.fields)
        kc << d.indexColumn(QString::fromLatin1(t.fields()[f].name), t.fields()[f].nullable());
    return QStringLiteral("CREATE ") + (k.unique ? QStringLiteral("UNIQUE ") : QString()) +
           QStringLiteral("INDEX IF NOT EXISTS ") + QString::fromLatin1(k.name) + QStringLiteral(" ON ") +
           QString::fromLatin1(t.name()) + QStringLiteral(" (") + kc.join(QStringLiteral(", ")) +
           QStringLiteral(")");
}

// What the database holds, by kind and upper-case name: PostgreSQL folds unquoted names to lower
// case, SQLite keeps them as written.
struct Catalogue {
    bool schema = false;
    QSet<QString> tables;
    QSet<QString> indexes;
    QSet<QString> columns; // "TABLE.COLUMN"
};

// A refused query: the context's status says so with the database's words. False.
bool refused(Context& c, const QSqlQuery& q, const QString& statement) {
    const QSqlError e = q.lastError();
    return c.failFromDatabase(e.nativeErrorCode(), e.databaseText().isEmpty() ? e.text() : e.databaseText(),
                              {}, statement, nullptr);
}

bool readCatalogue(Context& c, Catalogue& out) {
    if (!c.isOpen()) return false;
    const QString statement = c.dialect().catalogueQuery(c.config());
    QSqlQuery q(c.db());
    if (!q.exec(statement)) {
        return refused(c, q, statement);
    }
    while (q.next()) {
        const QString kind = q.value(0).toString();
        const QString name = q.value(1).toString().toUpper();
        if (kind == QLatin1String("s"))
            out.schema = true;
        else if (kind == QLatin1String("c"))
            out.columns.insert(name);
        else if (kind == QLatin1String("i"))
            out.indexes.insert(name);
        else
            out.tables.insert(name);
    }
    c.succeed();
    return true;
}

// Columns searched with LIKE '%…%' (the register's searches by number and by name): no ordinary
// index serves a pattern that begins with a wildcard, a trigram index does.
struct Searched {
    const char* table;
    const char* column;
};
constexpr Searched kSearched[] = {{"FCT", "N_FACTURA"}, {"PRO", "RAZONSOCIAL"}};

QString searchIndexName(const Searched& s) {
    return QString::fromLatin1(s.table) + QLatin1Char('_') + QString::fromLatin1(s.column) +
           QStringLiteral("_TRG");
}

// The schema pg_trgm lives in, creating the extension when it is missing and the user may;
// empty when it is not there (the searches then scan, as they always could).
QString trigramSchema(Context& c) {
    auto where = [&c] {
        QSqlQuery q(c.db());
        if (q.exec(QStringLiteral("SELECT n.nspname FROM pg_catalog.pg_extension e JOIN "
                                  "pg_catalog.pg_namespace n ON n.oid = e.extnamespace "
                                  "WHERE e.extname = 'pg_trgm'")) &&
            q.next())
            return q.value(0).toString();
        return QString();
    };
    QString schema = where();
    if (!schema.isEmpty()) return schema;
    // In public, not in the configured schema: dropping one installation's schema must not take
    // the operator class (and every other installation's index) with it.
    QSqlQuery q(c.db());
    if (!q.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm SCHEMA public"))) return {};
    return where();
}

// The trigram indexes PostgreSQL lacks, on exactly the expression Dialect::like emits.
QStringList searchIndexDdl(Context& c, const std::vector<const TableDef*>& tables,
                           const QSet<QString>& held) {
    QStringList out;
    if (c.config().kind != DatabaseConfig::Kind::PostgreSQL) return out;
    QString schema;
    for (const Searched& s : kSearched) {
        const bool wanted = std::any_of(tables.begin(), tables.end(), [&](const TableDef* t) {
            return t->kind() == TableKind::Stored && qstrcmp(t->name(), s.table) == 0 &&
                   t->fieldIndex(QString::fromLatin1(s.column)) >= 0;
        });
        if (!wanted || held.contains(searchIndexName(s))) continue;
        if (schema.isEmpty() && (schema = trigramSchema(c)).isEmpty()) return {};
        const QString opclass = Dialect::doubleQuoted(schema) + QStringLiteral(".gin_trgm_ops");
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + searchIndexName(s) + QStringLiteral(" ON ") +
                   QString::fromLatin1(s.table) + QStringLiteral(" USING gin ((") +
                   c.dialect().likeOperand(QString::fromLatin1(s.column)) + QStringLiteral(") ") + opclass +
                   QLatin1Char(')');
    }
    return out;
}

// SQLite's trigram indexes (Dialect::searchIndexTable): an FTS5 table of the folded text by the
// table's rowid, kept in step by triggers. The triggers call fold_text(), which every connection of
// ours has; a tool without it can read FCT but its writes to FCT fail ("no such function"), so the
// index never falls behind. A missing index is built in one transaction with its filling.
bool createSearchIndexes(Context& c, const std::vector<const TableDef*>& tables, const QSet<QString>& held) {
    if (c.config().kind != DatabaseConfig::Kind::SQLite) return true;
    QSet<QString> triggers;
    {
        QSqlQuery q(c.db());
        if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
            while (q.next())
                triggers.insert(q.value(0).toString().toUpper());
    }
    for (const TableDef* t : tables) {
        if (t->kind() != TableKind::Stored) continue;
        const QString table = QString::fromLatin1(t->name());
        for (const FieldDef& f : t->fields()) {
            const QString column = QString::fromLatin1(f.name);
            const QString index = Dialect::searchIndexTable(table, column);
            if (index.isEmpty()) continue;
            const QString fill =
                QStringLiteral("INSERT INTO %1(rowid, T) VALUES (new.rowid, fold_text(new.%2))")
                    .arg(index, column);
            const QString drop = QStringLiteral("DELETE FROM %1 WHERE rowid = old.rowid").arg(index);
            const struct {
                const char* suffix;
                QString body;
            } wanted[] = {
                {"_AI", QStringLiteral("AFTER INSERT ON %1 BEGIN %2; END").arg(table, fill)},
                {"_AD", QStringLiteral("AFTER DELETE ON %1 BEGIN %2; END").arg(table, drop)},
                // Any update: a write of every column may change the rowid as well as the text.
                {"_AU", QStringLiteral("AFTER UPDATE ON %1 WHEN old.rowid IS NOT new.rowid OR "
                                       "old.%2 COLLATE BINARY IS NOT new.%2 BEGIN %3; %4; END")
                            .arg(table, column, drop, fill)},
            };
            QStringList statements;
            const bool build = !held.contains(index.toUpper());
            if (build)
                statements << QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5(T, "
                                             "tokenize = 'trigram case_sensitive 1')")
                                  .arg(index);
            for (const auto& w : wanted)
                if (!triggers.contains((index + QLatin1String(w.suffix)).toUpper()))
                    statements << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1%2 ")
                                          .arg(index, QLatin1String(w.suffix)) +
                                      w.body;
            // A trigger that was missing may have let the index fall behind: it is filled again.
            if (!statements.isEmpty()) {
                if (!build) statements << QStringLiteral("DELETE FROM %1").arg(index);
                statements << QStringLiteral("INSERT INTO %1(rowid, T) SELECT rowid, fold_text(%2) FROM %3")
                                  .arg(index, column, table);
                // Without statistics the planner takes the key's company and class for selective
                // and scans their range instead of starting from the index.
                if (build) statements << QStringLiteral("ANALYZE %1").arg(table);
            }
            if (statements.isEmpty()) continue;
            if (!c.exec(QStringLiteral("BEGIN IMMEDIATE"))) return false;
            for (const QString& s : statements)
                if (!c.exec(s)) {
                    const ErrorStatus failed = c.status();
                    c.exec(QStringLiteral("ROLLBACK"));
                    c.status() = failed;
                    return false;
                }
            if (!c.exec(QStringLiteral("COMMIT"))) return false;
        }
    }
    return true;
}

} // namespace

QStringList tableDdl(const Dialect& d, const TableDef& t) {
    if (t.kind() != TableKind::Stored) return {};
    const QString name = QString::fromLatin1(t.name());
    QStringList cols;
    for (const FieldDef& f : t.fields())
        cols << QString::fromLatin1(f.name) + QLatin1Char(' ') + d.columnDefinition(f);
    QStringList out{QStringLiteral("CREATE TABLE IF NOT EXISTS ") + name + QStringLiteral(" (") +
                    cols.join(QStringLiteral(", ")) + QStringLiteral(")")};
    for (const KeyDef& k : t.keys())
        out << indexDdl(d, t, k);
    return out;
}

bool createTables(Context& c, const std::vector<const TableDef*>& tables) {
    Catalogue held;
    if (!readCatalogue(c, held)) return false;
    if (!held.schema && !c.config().schema.isEmpty() &&
        !c.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + c.config().schemaIdentifier()))
        return false;
    for (const TableDef* t : tables) {
        if (t->kind() != TableKind::Stored) continue;
        QStringList statements;
        const QString name = QString::fromLatin1(t->name()).toUpper();
        if (!held.tables.contains(name)) {
            statements = tableDdl(c.dialect(), *t);
        } else {
            // A table made by an earlier version gets the fields added since, with their defaults,
            // before any index that may name them.
            for (const FieldDef& f : t->fields()) {
                const QString column = QString::fromLatin1(f.name);
                if (!held.columns.contains(name + QLatin1Char('.') + column.toUpper()))
                    statements << QStringLiteral("ALTER TABLE ") + QString::fromLatin1(t->name()) +
                                      QStringLiteral(" ADD COLUMN ") + column + QLatin1Char(' ') +
                                      c.dialect().columnDefinition(f);
            }
            for (const KeyDef& k : t->keys())
                if (!held.indexes.contains(QString::fromLatin1(k.name).toUpper()))
                    statements << indexDdl(c.dialect(), *t, k);
        }
        for (const QString& s : statements)
            if (!c.exec(s)) return false;
    }
    for (const QString& s : searchIndexDdl(c, tables, held.indexes))
        if (!c.exec(s)) return false;
    if (!createSearchIndexes(c, tables, held.tables)) return false;
    c.succeed();
    return true;
}

bool missingTables(Context& c, const std::vector<const TableDef*>& tables, QStringList& missing) {
    missing.clear();
    Catalogue held;
    if (!readCatalogue(c, held)) return false;
    for (const TableDef* t : tables) {
        const QString name = QString::fromLatin1(t->name());
        if (t->kind() == TableKind::Stored && !held.tables.contains(name.toUpper())) missing << name;
    }
    return true;
}

bool missingGrants(Context& c, const std::vector<const TableDef*>& tables, MissingGrants& out) {
    out = {};
    if (!c.isOpen()) return false;
    if (c.config().kind != DatabaseConfig::Kind::PostgreSQL) {
        c.succeed();
        return true;
    }
    const QString schema = c.config().schema.isEmpty() ? QStringLiteral("current_schema()")
                                                       : c.dialect().literal(c.config().schema);
    const QString statement =
        QStringLiteral("SELECT %1, has_schema_privilege(%1, 'USAGE'), NULL, false, false, false, false "
                       "UNION ALL SELECT NULL, true, c.relname, has_table_privilege(c.oid, 'SELECT'), "
                       "has_table_privilege(c.oid, 'INSERT'), has_table_privilege(c.oid, 'UPDATE'), "
                       "has_table_privilege(c.oid, 'DELETE') FROM pg_catalog.pg_class c JOIN "
                       "pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = %1 AND "
                       "c.relkind IN ('r', 'p') ORDER BY 3 NULLS FIRST")
            .arg(schema);
    QSet<QString> wanted;
    for (const TableDef* t : tables)
        if (t->kind() == TableKind::Stored) wanted.insert(QString::fromLatin1(t->name()).toUpper());
    QSqlQuery q(c.db());
    if (!q.exec(statement)) {
        return refused(c, q, statement);
    }
    static const char* const privileges[] = {"SELECT", "INSERT", "UPDATE", "DELETE"};
    while (q.next()) {
        if (q.value(2).isNull()) {
            out.schema = q.value(0).toString();
            out.schemaUsage = !q.value(1).toBool();
            continue;
        }
        const QString table = q.value(2).toString().toUpper();
        if (!wanted.contains(table)) continue;
        QStringList lacking;
        for (int i = 0; i < 4; ++i)
            if (!q.value(3 + i).toBool()) lacking << QString::fromLatin1(privileges[i]);
        if (lacking.isEmpty()) continue;
        auto same = std::find_if(out.grants.begin(), out.grants.end(),
                                 [&lacking](const auto& g) { return g.first == lacking; });
        if (same == out.grants.end())
            out.grants.emplace_back(lacking, QStringList{table});
        else
            same->second << table;
    }
    c.succeed();
    return true;
}

bool takesWrites(Context& c) {
    if (!c.isOpen()) return false;
    const QString readOnly = QStringLiteral("La base de datos es de solo lectura");
    QSqlQuery q(c.db());
    if (c.config().kind == DatabaseConfig::Kind::SQLite) {
        // SQLite opens a file it may not write read-only without a word; only the handle tells.
        const QVariant h = c.db().driver()->handle();
        sqlite3* db = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0
                          ? *static_cast<sqlite3* const*>(h.data())
                          : nullptr;
        if (!db || sqlite3_db_readonly(db, "main") != 1) {
            c.succeed();
            return true;
        }
        // Rewriting the header's own value changes nothing but lets SQLite say why it refuses.
        QString statement = QStringLiteral("PRAGMA user_version = 0");
        if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
            statement = QStringLiteral("PRAGMA user_version = %1").arg(q.value(0).toLongLong());
        q.finish();
        const bool wrote = q.exec(statement);
        const QSqlError e = q.lastError();
        c.fail(FileNotOpenError, readOnly, {}, wrote ? QString() : e.nativeErrorCode(),
               wrote ? QString() : e.databaseText(), statement, false);
        return false;
    }
    const QString statement = QStringLiteral("SHOW transaction_read_only");
    if (!q.exec(statement) || !q.next()) {
        return refused(c, q, statement);
    }
    if (q.value(0).toString() == QLatin1String("on")) {
        c.fail(FileNotOpenError, readOnly, {}, {}, QStringLiteral("transaction_read_only = on"), statement,
               false);
        return false;
    }
    c.succeed();
    return true;
}

} // namespace zort::data
