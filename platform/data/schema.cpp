// DDL from the table definitions, and what the database already holds.
#include "platform/data/schema.h"

#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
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
};

bool readCatalogue(Context& c, Catalogue& out) {
    if (!c.isOpen()) return false;
    const QString statement = c.dialect().catalogueQuery(c.config());
    QSqlQuery q(c.db());
    if (!q.exec(statement)) {
        const QSqlError e = q.lastError();
        return c.failFromDatabase(e.nativeErrorCode(),
                                  e.databaseText().isEmpty() ? e.text() : e.databaseText(), {}, statement,
                                  nullptr);
    }
    while (q.next()) {
        const QString kind = q.value(0).toString();
        const QString name = q.value(1).toString().toUpper();
        if (kind == QLatin1String("s"))
            out.schema = true;
        else if (kind == QLatin1String("i"))
            out.indexes.insert(name);
        else
            out.tables.insert(name);
    }
    c.succeed();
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
        if (!held.tables.contains(QString::fromLatin1(t->name()).toUpper()))
            statements = tableDdl(c.dialect(), *t);
        else
            for (const KeyDef& k : t->keys())
                if (!held.indexes.contains(QString::fromLatin1(k.name).toUpper()))
                    statements << indexDdl(c.dialect(), *t, k);
        for (const QString& s : statements)
            if (!c.exec(s)) return false;
    }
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
        const QSqlError e = q.lastError();
        return c.failFromDatabase(e.nativeErrorCode(),
                                  e.databaseText().isEmpty() ? e.text() : e.databaseText(), {}, statement,
                                  nullptr);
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
