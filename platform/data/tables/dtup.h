// DTUP: dimension dependencies: for a parent dimension value, the value (CODIGO) a dependent dimension takes.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_DTUP_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, INDICEPAPA, CSTRING, 21) \
    F(R, CODIGOPAPA, CSTRING, 21) \
    F(R, INDICE, CSTRING, 21) \
    F(R, CODIGO, CSTRING, 21)

#define ZORT_DTUP_KEYS(K, R) K(R, DTUPLLAVE0, UNIQUE, "COMPANIA,INDICEPAPA,CODIGOPAPA,INDICE")

ZORT_TABLE(DTUP)

} // namespace zort::tables
