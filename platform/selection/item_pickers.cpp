// The item form's catalogue lists, each a few lines declared on the generic list.
#include "platform/selection/item_pickers.h"

#include "platform/data/tables/dts.h"
#include "platform/data/tables/dtx.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pdr.h"
#include "platform/data/tables/ret.h"
#include "platform/selection/picker.h"

using zort::selection::runPicker;
using namespace zort::tables;

// Describes five catalogue lists and hands each to runPicker, which does all the work. A
// description gives the window name, title, key, number of leading key fields the caller has
// primed, and the columns as field, heading and picture. That number must agree with the key: 0
// lists the whole table, 1 limits it by the first key field.
void NUBAC::SLCIPF() {
    runPicker({"NubaC:SlcIPF",
               "Imputaciones",
               IPFLLAVE,
               1,
               {{"IMPUTACION", "Imputación", "@s30"},
                {"DESCRIPCION", "Descripción", "@s60"},
                {"TP_IMPT", "Tipo", "@s1"},
                {"NTZ", "Naturaleza", "@s2"}}});
}
void NUBA0::BRWRET() {
    runPicker({"Nuba0:BrwRET",
               "Conceptos de Retención",
               RETLLAVE,
               0,
               {{"CONCEPTO", "Concepto", "@s4"},
                {"NOMCONCEPTO", "Nombre", "@s60"},
                {"PORCENTAJE", "Porcentaje", "@n8.4"},
                {"MINIMO", "Tope Minimo", "@n15.2"}}});
}
void NUBA0::BRWDTS() {
    runPicker({"Nuba0:BrwDTS",
               "Valores de Referencias",
               DTSLLAVE,
               1,
               {{"CODIGO", "Código", "@s20"}, {"DESCRIPCION", "Descripción", "@s35"}}});
}
// Two key fields are primed here, the dimension and the company, where BRWDTS needs only the
// dimension; with 1 the list would not be limited by both.
void NUBA0::BRWDTX() {
    runPicker({"Nuba0:BrwDTX",
               "Valores de Referencias por Compañía",
               DTXLLAVE,
               2,
               {{"CODIGO", "Código", "@s20"}, {"DESCRIPCION", "Descripción", "@s35"}}});
}
void NUBA2::BRWPDR() {
    runPicker({"Nuba2:BrwPDR",
               "Procesos de Distribución",
               PDRLLAVE,
               0,
               {{"PROCESO", "Proceso", "@s20"}, {"INDICE", "Referencia", "@s20"}}});
}
