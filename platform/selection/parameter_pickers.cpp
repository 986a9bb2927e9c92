// The catalogue lists of the commitment parameters and the classification levels, each a few
// lines declared on the generic list. The dimension-value selections are the item form's
// own lists under the names these windows call them by.
#include "platform/selection/parameter_pickers.h"

#include "platform/data/tables/cbt.h"
#include "platform/data/tables/pro.h"
#include "platform/selection/item_pickers.h"
#include "platform/selection/picker.h"

using zort::selection::runPicker;
using namespace zort::tables;

void NUBAC::BRWCBT() {
    runPicker({"NubaC:BrwCBT",
               "Comprobantes Contables",
               CBTLLAVE,
               1,
               {{"COMPROBANTE", "Comprobante", "@s20"}, {"DESCRIPCION", "Descripción", "@s60"}}});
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
