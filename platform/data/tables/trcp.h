// TRCP: parameters of an analysis dimension per company (PARAMETRO, DATO); the item form only declares it as
// used.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_TRCP_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, INDICE, CSTRING, 21) \
    F(R, PARAMETRO, CSTRING, 21) \
    F(R, DATO, CSTRING, 61)

#define ZORT_TRCP_KEYS(K, R) K(R, TRCPLLAVE, UNIQUE, "COMPANIA,INDICE,PARAMETRO")

ZORT_TABLE(TRCP)

} // namespace zort::tables
