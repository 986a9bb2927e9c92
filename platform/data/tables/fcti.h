// FCTI: the items of a commitment (instalments, imputations, withholding, balancing and advance lines).
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/dimensions.h"

namespace zort::tables {

// Declares the lines that hang from an FCT header through CNSFCT, each with its own total, paid
// amount and DB_CR sense. Ten dimension columns and eight agreement columns come from the lists in
// dimensions.h, so an edit there also changes this record and the other tables that use them.
#define ZORT_FCTI_FIELDS(F, R) \
    F(R, CNSFCT, CSTRING, 41) \
    F(R, N_CUOTA, SHORT, 0) \
    F(R, IMPUTACION, CSTRING, 31) \
    F(R, F_P_C, DATE, 0) \
    F(R, PLAZO, LONG, 0) \
    F(R, VR_TOTAL, REAL, 0) \
    F(R, ACUM_PAG, REAL, 0) \
    F(R, DB_CR, CSTRING, 3) \
    F(R, ESTADO, CSTRING, 2) \
    F(R, IDMANUAL, CSTRING, 2) \
    F(R, N_NOTA, CSTRING, 17) \
    F(R, TP_IMPT, CSTRING, 2) \
    ZORT_DIMENSION_FIELDS(F, R) \
    F(R, BASE, REAL, 0) \
    F(R, TASA, REAL, 0) \
    F(R, CPTORETEN, CSTRING, 5) \
    F(R, CNSCIG, CSTRING, 41) \
    F(R, MCPCNS, CSTRING, 41) \
    F(R, IDTERCERO, CSTRING, 21) \
    F(R, NIVEL, CSTRING, 21) \
    F(R, IDSEDE, CSTRING, 6) \
    F(R, CNSPUC, CSTRING, 31) \
    F(R, IND_DISTRIBUIR, CSTRING, 2) \
    F(R, PROCESO, CSTRING, 21) \
    F(R, DETALLE, CSTRING, 256) \
    F(R, TP_APLICACION, CSTRING, 2) \
    F(R, CXP_CXC, CSTRING, 2) \
    F(R, CANTIDAD, REAL, 0) \
    F(R, VR_UNITARIO, REAL, 0) \
    F(R, NTZ, CSTRING, 3) \
    F(R, CNSMBC, CSTRING, 41) \
    F(R, N_CHEQUE, CSTRING, 17) \
    F(R, DIVISION, CSTRING, 21) \
    F(R, SUBDIVISION, CSTRING, 21) \
    ZORT_AGREEMENT_FIELDS(F, R) \
    F(R, IND_ANTICIPO, STRING, 2) \
    F(R, PAGO_ANTICIPO, REAL, 0) \
    F(R, N_PRESTAMO, CSTRING, 13) \
    F(R, REMISION, CSTRING, 21) \
    F(R, COLUMNA, CSTRING, 2) \
    F(R, CNSEMPZ, LONG, 0) \
    F(R, INDCPTORET, CSTRING, 2) \
    F(R, ANO_CAUS, CSTRING, 5) \
    F(R, MES_CAUS, CSTRING, 3) \
    F(R, BODEGA, CSTRING, 3) \
    F(R, ARTICULO, CSTRING, 17) \
    F(R, USUARIO, CSTRING, 31)

#define ZORT_FCTI_KEYS(K, R) K(R, FCTILLAVE, UNIQUE, "CNSFCT,N_CUOTA")

ZORT_TABLE(FCTI)

} // namespace zort::tables
