// CIGN: the notes applied inside an order, one row per order line and note line (or crossed
// commitment); written only by the order generation.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_CIGN_FIELDS(F, R) \
    F(R, CNSCIG, CSTRING, 41) \
    F(R, CNSFCT, CSTRING, 41) \
    F(R, N_CUOTA, SHORT, 0) \
    F(R, IMPUTACION, CSTRING, 31) \
    F(R, VALOR, REAL, 0) \
    F(R, VR_CIG, REAL, 0) \
    F(R, VR_CIGD, REAL, 0) \
    F(R, VR_NDC, REAL, 0) \
    F(R, FACTOR, REAL, 0) \
    F(R, DB_CR, CSTRING, 3) \
    F(R, ESTADO, CSTRING, 2) \
    F(R, NDCCNS, CSTRING, 41) \
    F(R, N_NDCH, SHORT, 0) \
    F(R, CNSCIGT, CSTRING, 41) \
    F(R, N_NOTA, CSTRING, 17) \
    F(R, CLASENOTA, CSTRING, 2)

#define ZORT_CIGN_KEYS(K, R) K(R, CIGNLLAVE, UNIQUE, "CNSCIG,CNSFCT,N_CUOTA")

ZORT_TABLE(CIGN)

} // namespace zort::tables
