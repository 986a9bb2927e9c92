// Reading and recording users' rights on procedures (USR and SDU).
#include "platform/security/rights.h"

#include "platform/data/globals.h"
#include "platform/data/tables/sdu.h"
#include "platform/data/tables/usr.h"
#include "platform/security/rows.h"

namespace zort::security {

namespace {

using tables::SDURecord;
using tables::USRRecord;

SDURecord keyOf(const QString& user, const QString& application, const QString& procedure) {
    SDURecord r;
    r.USUARIO = user;
    r.APLICACION = application;
    r.PROCESO = procedure;
    return r;
}

// EJECUTAR and the four rights as one text of five "0" or "1", so one statement reads the row.
QString rightsExpression() {
    // The order of the columns is a contract with O_VERIFI, which picks the flags by position. A
    // row that allows running, inserting and viewing only reads as "11001".
    QStringList parts;
    for (const char* f : {"EJECUTAR", "A_ADI", "A_MOD", "A_BOR", "A_VERONLY"})
        parts << QStringLiteral("CASE WHEN %1 <> 0 THEN '1' ELSE '0' END").arg(QLatin1String(f));
    return detail::joined(parts);
}

// The procedure named by RuleDefinition must have a row of its own: for it, O_VERIFI skips both
// the AllProcedures row and the permission given when no row exists.
bool needsGrant(const QString& procedure) {
    return clip(procedure).compare(QLatin1String(RuleDefinition), Qt::CaseInsensitive) == 0;
}

} // namespace

std::uint8_t O_VERIFI(const QString& user, const QString& application, const QString& procedure) {
    // Cleared before any check, so every early return leaves no right over from the procedure
    // verified before.
    WUQ::A_ADI = WUQ::A_MOD = WUQ::A_BOR = WUQ::A_VERONLY = 0;

    USRRecord who;
    who.USUARIO = user;
    if (who.USUARIO.isBlank()) {
        // No statement runs for a blank user, so success is set by hand; the refusal is then not
        // mistaken for a database failure.
        data::ctx().succeed();
        return 0;
    }
    const detail::RowAnswer known = detail::readByKey(USRRecord::def(), &who, QStringLiteral("ESTADO"));
    // A failed read, an unknown user and a user whose ESTADO is not blank are all refused alike.
    if (!known.ok || !known.found || !clip(known.value.toString()).isEmpty()) return 0;

    const SDURecord key = keyOf(user, application, procedure);
    detail::RowAnswer row = detail::readByKey(SDURecord::def(), &key, rightsExpression());
    if (!row.ok) return 0;
    // The procedure's own row decides alone when it exists, even if it refuses; the AllProcedures
    // row is read only in its absence.
    if (!row.found) {
        if (needsGrant(procedure)) return 0;
        const SDURecord every = keyOf(user, application, QLatin1String(AllProcedures));
        row = detail::readByKey(SDURecord::def(), &every, rightsExpression());
        if (!row.ok) return 0;
        // With neither row the user may run the procedure, but the four globals stay 0.
        if (!row.found) return 1;
    }

    const QString flags = detail::exactly(row.value.toString(), 5);
    // Without EJECUTAR the other flags are not looked at: "01100" is refused and leaves A_ADI and
    // A_MOD at 0.
    if (flags[0] != QLatin1Char('1')) return 0;
    WUQ::A_ADI = flags[1] == QLatin1Char('1');
    WUQ::A_MOD = flags[2] == QLatin1Char('1');
    WUQ::A_BOR = flags[3] == QLatin1Char('1');
    WUQ::A_VERONLY = flags[4] == QLatin1Char('1');
    return 1;
}

bool setRights(const QString& user, const QString& application, const QString& procedure,
               const Rights& rights) {
    SDURecord r = keyOf(user, application, procedure);
    r.EJECUTAR = rights.mayRun;
    r.A_ADI = rights.insert;
    r.A_MOD = rights.change;
    r.A_BOR = rights.remove;
    r.A_VERONLY = rights.viewOnly;
    // All five columns are set from `rights`, so one left false there is stored as refused.
    return detail::store(SDURecord::def(), &r);
}

bool clearRights(const QString& user, const QString& application, const QString& procedure) {
    const SDURecord r = keyOf(user, application, procedure);
    // Erasing the row is not a refusal: the next check falls back to the AllProcedures row or,
    // without one, to permission, except for RuleDefinition.
    return detail::erase(SDURecord::def(), &r);
}

} // namespace zort::security
