// The commitment columns, declared once for the lists that lead with them.
#include "frame/commitment_columns.h"

#include "frame/window_prelude.h"
#include "platform/data/tables/pro.h"

namespace zort1 {

// Appends the shared columns to the caller's list in display order and returns the result of the
// last call in the chain, so a caller can go on adding its own columns after these.
zort::framework::BrowseList& commitmentColumns(zort::framework::BrowseList& list) {
    const QString dates = S("Fechas");
    return list.column(S("IDTERCERO"), S("Tercero"), S("@s20"))
        .column([] { return QVariant(PRO().RAZONSOCIAL.str()); }, S("Razón Social"), S("@s60"))
        .column(S("N_FACTURA"), S("Factura"), S("@s16"))
        .column(S("F_FACTURA"), S("Emision"), S("@d6."), dates)
        .column(S("F_VENCE"), S("Vencimiento"), S("@d6."), dates)
        .column(S("VR_TOTAL"), S("Valor Total"), S("@n-19.2"))
        .column(S("VR_FACTURA"), S("Valor"), S("@n19.2"))
        .column(S("ACUM_PAG"), S("Acumulado"), S("@n-19.2"))
        .column(S("TRANSACCION"), S("Transacción"), S("@s2"))
        .column(S("TIPO_CAL"), S("Tipo de Calendario"), S("@s1"))
        .column(S("ESTADO"), S("Estado"), S("@s1"))
        .column(S("EST_CONTAB"), S("Estado Contabilización"), S("@s1"));
}

} // namespace zort1
