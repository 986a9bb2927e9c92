// CIGH: the details of an order line, one per commitment item paid, signed by DB_CR.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_CIGH_FIELDS(F, R) \
    F(R, CNSCIG, CSTRING, 41) \
    F(R, CNSFCT, CSTRING, 41) \
    F(R, N_CUOTA, SHORT, 0) \
    F(R, IMPUTACION, CSTRING, 31) \
    F(R, DB_CR, CSTRING, 3) \
    F(R, CXP_CXC, CSTRING, 2) \
    F(R, CCOSTO, CSTRING, 21) \
    F(R, PROYECTO, CSTRING, 21) \
    F(R, UBICACION, CSTRING, 21) \
    F(R, AREA, CSTRING, 21) \
    F(R, DPTO, CSTRING, 21) \
    F(R, SUCURSAL, CSTRING, 21) \
    F(R, SECCION, CSTRING, 21) \
    F(R, PRODUCTO, CSTRING, 21) \
    F(R, GRUPO, CSTRING, 21) \
    F(R, SUBGRUPO, CSTRING, 21) \
    F(R, IDTERCERO, CSTRING, 21) \
    F(R, N_FACTURA, CSTRING, 17) \
    F(R, DETALLE, CSTRING, 256) \
    F(R, CNSMBC, CSTRING, 41) \
    F(R, N_CHEQUE, CSTRING, 17)

#define ZORT_CIGH_KEYS(K, R) K(R, CIGHLLAVE, UNIQUE, "CNSCIG,CNSFCT,N_CUOTA,IMPUTACION")

ZORT_TABLE(CIGH)

} // namespace zort::tables
