// DDL from the table definitions.
#include "platform/data/schema.h"

namespace zort::data {

QStringList tableDdl(const Dialect& d, const TableDef& t) {
    if (t.kind() != TableKind::Stored) return {};
    const QString name = QString::fromLatin1(t.name());
    QStringList cols;
    for (const FieldDef& f : t.fields()) cols << QString::fromLatin1(f.name) + QLatin1Char(' ') + d.columnDefinition(f);
    QStringList out{QStringLiteral("CREATE TABLE IF NOT EXISTS ") + name + QStringLiteral(" (") +
                    cols.join(QStringLiteral(", ")) + QStringLiteral(")")};
    for (const KeyDef& k : t.keys()) {
        QStringList kc;
        for (int f : k.fields) kc << QString::fromLatin1(t.fields()[f].name);
        out << QStringLiteral("CREATE ") + (k.unique ? QStringLiteral("UNIQUE ") : QString()) +
                   QStringLiteral("INDEX IF NOT EXISTS ") + QString::fromLatin1(k.name) + QStringLiteral(" ON ") +
                   name + QStringLiteral(" (") + kc.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    return out;
}

bool createTables(Context& c, const std::vector<const TableDef*>& tables) {
    for (const TableDef* t : tables)
        for (const QString& s : tableDdl(c.dialect(), *t))
            if (!c.exec(s)) return false;
    return true;
}

} // namespace zort::data
