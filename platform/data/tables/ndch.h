// NDCH: the lines of a financial note, numbered within their note.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/dimensions.h"

namespace zort::tables {

#define ZORT_NDCH_FIELDS(F, R) \
    F(R, NDCCNS, CSTRING, 41) \
    F(R, CNSFCT, CSTRING, 41) \
    F(R, N_FACTURA, CSTRING, 17) \
    F(R, VALOR, REAL, 0) \
    F(R, IMPUTACION, CSTRING, 30) \
    F(R, MONEDA, CSTRING, 4) \
    F(R, ESTADO, CSTRING, 2) \
    F(R, FECHAAPL, DATE, 0) \
    F(R, ACUMPAG, REAL, 0) \
    F(R, N_CUOTA, SHORT, 0) \
    F(R, MCPCNS, CSTRING, 41) \
    ZORT_DIMENSION_FIELDS(F, R) \
    F(R, ITEM, SHORT, 0) \
    F(R, BASE, REAL, 0) \
    F(R, TASA, REAL, 0) \
    F(R, CPTORETEN, CSTRING, 5) \
    F(R, CNSCIG, CSTRING, 41) \
    F(R, IND_FCT, CSTRING, 2) \
    F(R, INV_POLCONTABLE, CSTRING, 2) \
    F(R, DB_CR, CSTRING, 3) \
    F(R, TP_APLICACION, CSTRING, 2) \
    F(R, CXP_CXC, CSTRING, 2) \
    F(R, IDTERCERO, CSTRING, 21) \
    F(R, NIVEL, CSTRING, 21) \
    F(R, DIVISION, CSTRING, 21) \
    F(R, SUBDIVISION, CSTRING, 21) \
    ZORT_AGREEMENT_FIELDS(F, R) \
    F(R, CNSEMPZ, LONG, 0)

// NDCHLLAVE2: the note lines against given commitments, as an order run reads them a few hundred
// commitments at a time; without it every line of the party's notes is probed once a commitment.
#define ZORT_NDCH_KEYS(K, R) \
    K(R, NDCHLLAVE, UNIQUE, "NDCCNS,CNSFCT,N_CUOTA") \
    K(R, NDCHLLAVE2, DUP, "CNSFCT")

ZORT_TABLE(NDCH)

} // namespace zort::tables
