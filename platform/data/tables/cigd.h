// CIGD: the lines of an order, one per commitment paid or collected.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_CIGD_FIELDS(F, R) \
    F(R, CNSCIG, CSTRING, 41) \
    F(R, CNSFCT, CSTRING, 41) \
    F(R, N_FACTURA, CSTRING, 17) \
    F(R, ESTADO, CSTRING, 2) \
    F(R, TABLACNS, CSTRING, 41)

#define ZORT_CIGD_KEYS(K, R) \
    K(R, CIGDLLAVE, UNIQUE, "CNSCIG,CNSFCT") \
    K(R, CIGDLLAVE1, DUP, "CNSFCT,CNSCIG")

ZORT_TABLE(CIGD)

} // namespace zort::tables
