// Bound one-row statements with the status and error reporting of the data layer.
#include "platform/data/lookup.h"

#include "platform/data/context.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zort::data {

namespace {
RowAnswer refused(Context& c, const QSqlQuery& q, const QString& table, const QString& statement) {
    const QSqlError e = q.lastError();
    c.failFromDatabase(e.nativeErrorCode(), e.databaseText().isEmpty() ? e.text() : e.databaseText(), table,
                       statement, c.errors());
    return {};
}
} // namespace

QString keyText(const QString& value) {
    QString s = clip(value);
    s.remove(QChar(0));
    // Bound as NULL it would break NOT NULL when stored and match no row when looked up.
    return s.isNull() ? QStringLiteral("") : s;
}

RowAnswer firstValue(const QString& table, const QString& statement, const QVariantList& values) {
    Context& c = ctx();
    if (!c.isOpen()) {
        // The context keeps the reason from its failed opening.
        if (c.status().ok())
            c.fail(FileNotOpenError, QStringLiteral("La base de datos no está abierta"), table, {}, {},
                   statement, false);
        if (c.errors()) c.errors()->report(c.status());
        return {};
    }
    // Prepared once per connection: settings and rules are read again and again.
    bool prepared = false;
    QSqlQuery& q = c.prepared(statement, prepared);
    if (!prepared) return refused(c, q, table, statement);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) {
        const RowAnswer failed = refused(c, q, table, statement);
        c.forgetPrepared(statement);
        return failed;
    }
    RowAnswer a;
    a.ok = true;
    if (q.next()) {
        a.found = true;
        a.value = q.value(0);
    } else if (q.lastError().isValid()) {
        const RowAnswer failed = refused(c, q, table, statement);
        c.forgetPrepared(statement);
        return failed;
    }
    // On SQLite an autocommit write is committed only when its statement is reset.
    q.finish();
    c.succeed();
    return a;
}

} // namespace zort::data
