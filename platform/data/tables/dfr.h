// DFR: the deferrals; a deferral made from a commitment is keyed by the commitment's key.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_DFR_FIELDS(F, R) \
    F(R, CNSDFR, CSTRING, 41) \
    F(R, IND_FCT, BYTE, 0) \
    F(R, TRANSACCION, CSTRING, 21) \
    F(R, VALOR, REAL, 0) \
    F(R, F_INICIAL, DATE, 0) \
    F(R, F_FINAL, DATE, 0) \
    F(R, AMORTIZACION, LONG, 0) \
    F(R, IND_CONVENIO, CSTRING, 2) \
    F(R, CONVENIO, CSTRING, 21) \
    F(R, CPTCONVENIO, CSTRING, 31) \
    F(R, USUARIO, CSTRING, 31)

#define ZORT_DFR_KEYS(K, R) K(R, DFRLLAVE0, UNIQUE, "CNSDFR")

ZORT_TABLE(DFR)

} // namespace zort::tables
