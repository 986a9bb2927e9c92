// Drawing document numbers from GCSP with one atomic statement.
#include "platform/accounting/numbering.h"

#include "platform/data/context.h"
#include "platform/data/lookup.h"

namespace zort::accounting {

QString OGENGCSS(const QString& prefix, const QString& mode, const QString& qualifier) {
    data::Context& c = data::ctx();
    if (clip(mode) != QLatin1String("1") || !clip(qualifier).isEmpty()) {
        c.fail(BadKeyError, QStringLiteral("Modo de numeración no soportado"), QStringLiteral("GCSP"), {}, {},
               {}, false);
        return {};
    }
    // The bounds keep a broken counter from giving 0 or a negative number, and keep CONSECUTIVO
    // within a LONG on SQLite too (PostgreSQL would refuse the overflow itself).
    const data::RowAnswer a = data::firstValue(
        QStringLiteral("GCSP"),
        QStringLiteral("UPDATE GCSP SET CONSECUTIVO = CONSECUTIVO + 1 WHERE PREFIJO = ? AND CONSECUTIVO >= 0 "
                       "AND CONSECUTIVO < 2147483647 RETURNING CONSECUTIVO"),
        {data::keyText(prefix)});
    if (!a.ok) return {};
    if (!a.found) {
        c.fail(RecordNotFoundError, QStringLiteral("No hay consecutivos para el prefijo ") + clip(prefix),
               QStringLiteral("GCSP"), {}, {}, {}, false);
        return {};
    }
    return QStringLiteral("%1").arg(a.value.toLongLong(), 8, 10, QLatin1Char('0'));
}

} // namespace zort::accounting
