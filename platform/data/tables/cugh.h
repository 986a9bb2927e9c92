// CUGH: account groupings: the references (accounts) of grouping AGRUPACION with their sign and factor.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_CUGH_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, AGRUPACION, CSTRING, 21) \
    F(R, REFERENCIA, CSTRING, 31) \
    F(R, SIGNO, CSTRING, 2) \
    F(R, FACTOR, REAL, 0)

#define ZORT_CUGH_KEYS(K, R) K(R, CUGHLLAVE0, UNIQUE, "COMPANIA,AGRUPACION,REFERENCIA")

ZORT_TABLE(CUGH)

} // namespace zort::tables
