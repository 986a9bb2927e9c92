// The catalogue lists of the commitment parameters and the classification levels, each a few
// lines declared on the generic list. The dimension-value selections are the item form's
// own lists under the names these windows call them by.
#include "platform/selection/parameter_pickers.h"

#include "platform/accounting/sql.h"
#include "platform/data/tables/bco.h"
#include "platform/data/tables/bct.h"
#include "platform/data/tables/bcu.h"
#include "platform/data/tables/cbt.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/tdr.h"
#include "platform/selection/item_pickers.h"
#include "platform/selection/picker.h"

using zort::selection::runPicker;
using namespace zort::tables;

namespace {
// The voucher types of the company primed, under the name of the window that opens them.
void voucherTypes(const char* securityName) {
    runPicker({securityName,
               "Comprobantes Contables",
               CBTLLAVE,
               1,
               {{"COMPROBANTE", "Comprobante", "@s20"}, {"DESCRIPCION", "Descripción", "@s60"}}});
}
} // namespace

void NUBAC::BRWCBT() {
    voucherTypes("NubaC:BrwCBT");
}
void NUBAC::SLCCBT() {
    voucherTypes("NubaC:SlcCBT");
}
void NUBA1::SLCPRO() {
    runPicker({"Nuba1:SlcPRO",
               "Terceros",
               PROLLAVE,
               0,
               {{"IDTERCERO", "Tercero", "@s20"},
                {"RAZONSOCIAL", "Razón Social", "@s60"},
                {"NIT", "Nit", "@s20"}}});
}
void NUBA0::SLCDTS() {
    BRWDTS();
}
void NUBA0::SLCDTX() {
    BRWDTX();
}

// The selections of the payment terms.
void NUBAC::SLCFPF(const QString&) {
    runPicker({"NubaC:SlcFPF",
               "Formas de Pago",
               FPFLLAVE,
               0,
               {{"FORMAPAGO", "Forma de Pago", "@s16"},
                {"DESCRIPCION", "Descripción", "@s30"},
                {"DB_CR", "Naturaleza", "@s2"}}});
}
void NUBA2::BRWTDR() {
    runPicker({"Nuba2:BrwTDR",
               "Tipos de Recaudo",
               TDRLLAVE,
               1,
               {{"TIPO", "Tipo", "@s2"}, {"DESCRIPCION", "Descripción", "@s30"}}});
}
namespace {
// The first row of `statement` into the table's buffer; false when there is none.
bool firstRow(zort::data::FileManager& file, const QString& statement) {
    if (!file.trySql(statement) || !file.next()) return false;
    file.abandonReads();
    return true;
}
} // namespace

void NUBA2::BRWBCO() {
    using zort::accounting::FNSQLFMT;
    const QString branch = BCU().SUCURSAL.str();
    if (runPicker({"Nuba2:BrwBCO",
                   "Bancos",
                   BCOLLAVE,
                   0,
                   {{"BANCO", "Banco", "@s4"}, {"NOMBRE", "Nombre", "@s40"}}}) != 1)
        return;
    const QString bank = BCO().BANCO.str();
    BCU().clear();
    BCU().BANCO = bank;
    BCU().SUCURSAL = branch;
    if (!BCU.file().tryFetch(BCULLAVE) &&
        !firstRow(BCU.file(), QStringLiteral("SELECT * FROM BCU WHERE BCU.BANCO = ") + FNSQLFMT(bank) +
                                  QStringLiteral(" ORDER BY BCU.BANCO,BCU.SUCURSAL"))) {
        BCU().clear();
        BCU().BANCO = bank;
    }
    const QString chosen = BCU().SUCURSAL.str();
    if (!firstRow(BCT.file(), QStringLiteral("SELECT * FROM BCT WHERE BCT.BANCO = ") + FNSQLFMT(bank) +
                                  QStringLiteral(" AND BCT.SUCURSAL = ") + FNSQLFMT(chosen) +
                                  QStringLiteral(" ORDER BY BCT.BANCO,BCT.SUCURSAL,BCT.CTA_BCO"))) {
        BCT().clear();
        BCT().BANCO = bank;
        BCT().SUCURSAL = chosen;
    }
}
