// Bound one-row statements with the status and error reporting of the data layer.
#include "platform/data/lookup.h"

#include "platform/data/context.h"
#include "platform/data/kept_statement.h"

namespace zort::data {

namespace {
RowAnswer refused(Context& c, const KeptStatement& q, const QString& table, const QString& statement) {
    c.failFromDatabase(q.errorCode(), q.errorText(), table, statement, c.errors());
    return {};
}
} // namespace

QString keyText(const QString& value) {
    QString s = clip(value);
    s.remove(QChar(0));
    // Bound as NULL it would break NOT NULL when stored and match no row when looked up.
    return s.isNull() ? QStringLiteral("") : s;
}

namespace {
// The kept statement run with `values`, its rows left to read; null when refused.
KeptStatement* run(Context& c, const QString& table, const QString& statement, const QVariantList& values) {
    if (!c.isOpen()) {
        // The context keeps the reason from its failed opening.
        if (c.status().ok())
            c.fail(FileNotOpenError, QStringLiteral("La base de datos no está abierta"), table, {}, {},
                   statement, false);
        if (c.errors()) c.errors()->report(c.status());
        return nullptr;
    }
    // Prepared once per connection: settings and rules are read again and again.
    bool prepared = false;
    KeptStatement& q = c.prepared(statement, prepared);
    if (!prepared) {
        refused(c, q, table, statement);
        return nullptr;
    }
    if (!q.exec(values)) {
        refused(c, q, table, statement);
        c.forgetPrepared(statement);
        return nullptr;
    }
    return &q;
}

// After the last row read: false (status set) when the read stopped on an error.
bool finished(Context& c, KeptStatement& q, const QString& table, const QString& statement) {
    if (q.failed()) {
        refused(c, q, table, statement);
        c.forgetPrepared(statement);
        return false;
    }
    // On SQLite an autocommit write is committed only when its statement is reset.
    q.finish();
    c.succeed();
    return true;
}
} // namespace

RowAnswer firstValue(const QString& table, const QString& statement, const QVariantList& values) {
    Context& c = ctx();
    KeptStatement* q = run(c, table, statement, values);
    if (!q) return {};
    RowAnswer a;
    if (q->next()) {
        a.found = true;
        a.value = q->value(0);
    } else if (!finished(c, *q, table, statement)) {
        return {};
    }
    a.ok = true;
    q->finish();
    c.succeed();
    return a;
}

bool eachPair(const QString& table, const QString& statement, const QVariantList& values,
              const std::function<void(const QVariant&, const QVariant&)>& row) {
    Context& c = ctx();
    KeptStatement* q = run(c, table, statement, values);
    if (!q) return false;
    while (q->next())
        row(q->value(0), q->value(1));
    return finished(c, *q, table, statement);
}

} // namespace zort::data
