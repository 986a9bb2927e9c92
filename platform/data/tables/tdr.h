// TDR: the collection and payment types of orders, by class; a type may name the print format
// its vouchers are printed with (blank: the module's own voucher).
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_TDR_FIELDS(F, R) \
    F(R, CLASE, CSTRING, 2) \
    F(R, TIPO, CSTRING, 3) \
    F(R, DESCRIPCION, CSTRING, 31) \
    F(R, PREFIJO, CSTRING, 41) \
    F(R, AUTOMATICO, CSTRING, 2) \
    F(R, FORMATO, CSTRING, 9)

#define ZORT_TDR_KEYS(K, R) K(R, TDRLLAVE, UNIQUE, "CLASE,TIPO")

ZORT_TABLE(TDR)

} // namespace zort::tables
