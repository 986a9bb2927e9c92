// PDRI: the rows of a distribution process: a dimension value CODIGO with a percentage or a value.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_PDRI_FIELDS(F, R) \
    F(R, PROCESO, CSTRING, 21) \
    F(R, TIPO, CSTRING, 2) \
    F(R, VALOR, REAL, 0) \
    F(R, CODIGO, CSTRING, 21)

#define ZORT_PDRI_KEYS(K, R) K(R, PDRILLAVE0, UNIQUE, "PROCESO,CODIGO")

ZORT_TABLE(PDRI)

} // namespace zort::tables
