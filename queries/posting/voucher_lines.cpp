// The voucher lines of the posting queries.
#include "queries/posting/voucher_lines.h"

#include "frame/window_prelude.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cbt.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/mcp.h"

#include <QVariant>

namespace zort1 {

// Reads the records that go with the voucher line in the MCH buffer, and declares the list that
// runs these reads for its rows. Account, voucher header and voucher type are each fetched by
// company and the code held in the line, so MCH must hold the wanted line first.
void LeeLineaContable() {
    const QString company = GLO::CIAUSR.clip();
    fetchOrBlank(CUELLAVE, [&] {
        CUE().COMPANIA = company;
        CUE().CUENTA = MCH().CUENTA.str();
    });
    fetchOrBlank(MCPLLAVE, [&] {
        MCP().COMPANIA = company;
        MCP().MCPCNS = MCH().MCPCNS.str();
    });
    fetchOrBlank(CBTLLAVE, [&] {
        CBT().COMPANIA = company;
        CBT().COMPROBANTE = MCH().COMPROBANTE.str();
    });
}

void declareVoucherLines(zort::framework::BrowseList& list, bool nameColumn, const QString& typeHeader,
                         std::function<QString()> voucher) {
    list.column(S("ANO"), S("Año Contable"), S("@s4"))
        .column(S("MES"), S("Mes Contable"), S("@s2"))
        .column(S("CUENTA"), S("Cuenta"), S("@s16"));
    if (nameColumn)
        list.column([] { return QVariant(CUE().NOMCUENTA.str()); }, S("Nombre Cuenta"), S("@s60"));
    list.column(S("VALOR"), S("Valor"), S("@n21.2"))
        .column(S("TIPO"), S("Tipo"), S("@s2"))
        .column(S("COMPROBANTE"), typeHeader, S("@s20"))
        .column(S("DOCUMENTO"), S("Nro Documento"), S("@s20"))
        .column(S("MCPCNS"), S("Consecutivo"), S("@s40"))
        .hiddenColumn(S("COMPANIA"))
        .hiddenColumn(S("NROASIENTO"))
        .sortOrder(MCHLLAVE, 2, {}, [voucher = std::move(voucher)] {
            return QVariantList{GLO::CIAUSR.clip(), voucher()};
        });
    // The reads share one buffer per table, so after drawing they hold the last row prepared; a
    // window must select the highlighted line and call LeeLineaContable again before it shows the
    // header.
    list.prepareRow = LeeLineaContable;
}

} // namespace zort1
