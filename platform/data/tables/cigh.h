// CIGH: the details of an order line, one per commitment item or note line paid; VALOR is never
// negative, its sense is DB_CR ("DB" adds to the line, anything else subtracts).
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/dimensions.h"

namespace zort::tables {

#define ZORT_CIGH_FIELDS(F, R) \
    F(R, CNSCIG, CSTRING, 41) \
    F(R, CNSFCT, CSTRING, 41) \
    F(R, N_CUOTA, SHORT, 0) \
    F(R, IMPUTACION, CSTRING, 31) \
    F(R, VALOR, REAL, 0) \
    F(R, DB_CR, CSTRING, 3) \
    F(R, MONEDA, CSTRING, 4) \
    F(R, ESTADO, CSTRING, 2) \
    F(R, TRM, REAL, 0) \
    F(R, NDCCNS, CSTRING, 41) \
    F(R, N_NDCH, SHORT, 0) \
    F(R, CNSCIGT, CSTRING, 41) \
    F(R, TP_APLICACION, CSTRING, 2) \
    F(R, CXP_CXC, CSTRING, 2) \
    F(R, IND_RET, CSTRING, 2) \
    ZORT_DIMENSION_FIELDS(F, R) \
    F(R, IDTERCERO, CSTRING, 21) \
    F(R, NDC_APL, CSTRING, 2) \
    F(R, N_NOTA, CSTRING, 17) \
    F(R, CLASENOTA, CSTRING, 2) \
    F(R, N_FACTURA, CSTRING, 17) \
    F(R, BASE, REAL, 0) \
    F(R, TASA, REAL, 0) \
    F(R, CPTORETEN, CSTRING, 5) \
    F(R, MCPCNS, CSTRING, 41) \
    F(R, DETALLE, CSTRING, 256) \
    F(R, NTZ, CSTRING, 3) \
    F(R, CNSMBC, CSTRING, 41) \
    F(R, N_CHEQUE, CSTRING, 17) \
    F(R, NIVEL, CSTRING, 21) \
    F(R, DIVISION, CSTRING, 21) \
    F(R, SUBDIVISION, CSTRING, 21) \
    F(R, N_PRESTAMO, CSTRING, 13) \
    F(R, REMISION, CSTRING, 21) \
    ZORT_ORDER_TRACE_FIELDS(F, R)

#define ZORT_CIGH_KEYS(K, R) K(R, CIGHLLAVE, UNIQUE, "CNSCIG,CNSFCT,N_CUOTA,IMPUTACION")

ZORT_TABLE(CIGH)

} // namespace zort::tables
