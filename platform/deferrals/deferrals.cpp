// FN_CREARDFR: the deferral row and the commitment's deferral key, all or none.
#include "platform/deferrals/deferrals.h"

#include "platform/accounting/sql.h"
#include "platform/core/picture.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/lookup.h"
#include "platform/data/tables/dfr.h"

namespace YEPW {

using namespace zort::tables;
using zort::accounting::FNSQLFMT;

namespace {

// The literals in this file are UTF-8, so they are decoded as such here before they go into
// tables, log lines or SQL.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Appends one line to the thread's RRU log, cut to the same 1500 characters the log is opened
// with.
void logLine(const QString& text) {
    zort::data::ctx().textFile(S("RRU"), 1500).append(zort::cutText(text, 1500));
}

QString day(zort::Date d) {
    return zort::format(static_cast<double>(d), S("@d6."));
}

} // namespace

// The checks before beginTransaction only log and return. Once the transaction is open, every way
// out must commit or roll back, or the tables stay held for other connections.
void FN_CREARDFR(GDFRGroup& GDFR) {
    zort::data::Context& c = zort::data::ctx();
    const QString key = GDFR.CNSDFR.clip();
    const QString of = S(" DEL DIFERIDO ") + key;
    if (key.isEmpty()) {
        logLine(S("DIFERIDO SIN LLAVE, NO SE CREA"));
        return;
    }
    if (GDFR.F_INICIAL <= 0) {
        logLine(S("FECHA INICIAL NO DEFINIDA") + of);
        return;
    }
    // Equal dates pass, so a deferral of a single day is accepted.
    if (GDFR.F_FINAL < GDFR.F_INICIAL) {
        logLine(S("FECHA INICIAL (") + day(GDFR.F_INICIAL) + S(") MAYOR A LA FECHA FINAL (") +
                day(GDFR.F_FINAL) + S(")") + of);
        return;
    }
    if (!c.beginTransaction({S("DFR"), S("FCT")}, 1000)) {
        logLine(S("LAS TABLAS DE DIFERIDOS ESTAN SIENDO USADAS, ESPERE UN MOMENTO Y VUELVA A GENERAR") + of);
        return;
    }
    // The reason is copied before the rollback, which could replace the status it is read from.
    const auto fail = [&](const QString& why) {
        const QString reason = c.status().reason();
        c.rollback();
        logLine(why + of + S(" ") + reason);
    };
    // A failed read and a missing commitment end alike: roll back, log, and write nothing.
    if (GDFR.IND_FCT == 1) {
        const zort::data::RowAnswer there = zort::data::firstValue(
            S("FCT"), S("SELECT CNSFCT FROM FCT WHERE CNSFCT = ?"), {zort::data::keyText(key)});
        if (!there.ok || !there.found) {
            c.rollback();
            logLine(S("COMPROMISO NO ENCONTRADO") + of);
            return;
        }
    }
    DFR().clear();
    DFR().CNSDFR = key;
    // The fetch decides between update and insert below. When the row exists, its fields that are
    // not assigned here keep their stored values; otherwise the buffer is blanked again so that
    // nothing from the failed fetch is inserted.
    const bool exists = DFR.file().tryFetch(DFRLLAVE0);
    if (!exists) {
        DFR().clear();
        DFR().CNSDFR = key;
    }
    DFR().IND_FCT = GDFR.IND_FCT;
    DFR().TRANSACCION = GDFR.TRANSACCION.clip();
    DFR().VALOR = GDFR.VALOR;
    DFR().F_INICIAL = GDFR.F_INICIAL;
    DFR().F_FINAL = GDFR.F_FINAL;
    DFR().AMORTIZACION = GDFR.AMORTIZACION;
    DFR().IND_CONVENIO = GDFR.IND_CONVENIO.clip();
    DFR().CONVENIO = GDFR.CONVENIO.clip();
    DFR().CPTCONVENIO = GDFR.CPTCONVENIO.clip();
    DFR().USUARIO = GLO::USUARIO.clip();
    if (!(exists ? DFR.file().tryUpdate() : DFR.file().tryInsert())) {
        fail(S("ERROR AL GRABAR"));
        return;
    }
    // One key serves both columns: for key K, the FCT row whose CNSFCT is K gets CNSDFR = K.
    if (GDFR.IND_FCT == 1 &&
        !c.exec(S("UPDATE FCT SET CNSDFR = ") + FNSQLFMT(key) + S(" WHERE FCT.CNSFCT = ") + FNSQLFMT(key))) {
        fail(S("ERROR AL ACTUALIZAR EL COMPROMISO"));
        return;
    }
    if (!c.commit()) fail(S("ERROR AL GRABAR"));
}

} // namespace YEPW
