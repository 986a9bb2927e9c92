// MBC: the bank movements; an advance has IND_ANTICIPO 1 and its applied part in PAGO_ANTICIPO.
// SUCURSAL is the bank's branch, so the movement's branch dimension is SUCCIA, as on its lines.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/dimensions.h"

namespace zort::tables {

#define ZORT_MBC_FIELDS(F, R) \
    F(R, CNSMBC, CSTRING, 41) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, ANO, CSTRING, 5) \
    F(R, MES, CSTRING, 3) \
    F(R, BANCO, CSTRING, 5) \
    F(R, SUCURSAL, CSTRING, 21) \
    F(R, CTA_BCO, CSTRING, 21) \
    F(R, N_CHEQUE, CSTRING, 17) \
    F(R, CPTBCO, CSTRING, 31) \
    F(R, BENEFICIARIO, CSTRING, 21) \
    F(R, FECHA, DATE, 0) \
    F(R, DB_CR, CSTRING, 3) \
    F(R, VALOR, REAL, 0) \
    F(R, TABLA, CSTRING, 11) \
    F(R, TABLACNS, CSTRING, 41) \
    F(R, MCPCNS, CSTRING, 41) \
    F(R, ESTADO, CSTRING, 2) \
    F(R, N_CBTE, CSTRING, 17) \
    F(R, FORMAPAGO, CSTRING, 17) \
    F(R, COMPROBANTE, CSTRING, 21) \
    F(R, DOCUMENTO, CSTRING, 21) \
    F(R, IND_ANTICIPO, SHORT, 0) \
    F(R, PAGO_ANTICIPO, REAL, 0) \
    ZORT_DIMENSION_FIELDS_BRANCH(F, R, SUCCIA)

#define ZORT_MBC_KEYS(K, R) \
    K(R, MBCLLAVE0, UNIQUE, "CNSMBC") \
    K(R, MBCLLAVE, UNIQUE, "COMPANIA,BANCO,CTA_BCO,CNSMBC")

ZORT_TABLE(MBC)

} // namespace zort::tables
