// CIGH: the details of an order line, one per commitment item paid, signed by DB_CR.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/dimensions.h"

namespace zort::tables {

#define ZORT_CIGH_FIELDS(F, R) \
    F(R, CNSCIG, CSTRING, 41) \
    F(R, CNSFCT, CSTRING, 41) \
    F(R, N_CUOTA, SHORT, 0) \
    F(R, IMPUTACION, CSTRING, 31) \
    F(R, DB_CR, CSTRING, 3) \
    F(R, CXP_CXC, CSTRING, 2) \
    ZORT_DIMENSION_FIELDS(F, R) \
    F(R, IDTERCERO, CSTRING, 21) \
    F(R, N_FACTURA, CSTRING, 17) \
    F(R, DETALLE, CSTRING, 256) \
    F(R, CNSMBC, CSTRING, 41) \
    F(R, N_CHEQUE, CSTRING, 17)

#define ZORT_CIGH_KEYS(K, R) K(R, CIGHLLAVE, UNIQUE, "CNSCIG,CNSFCT,N_CUOTA,IMPUTACION")

ZORT_TABLE(CIGH)

} // namespace zort::tables
