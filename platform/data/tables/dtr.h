// DTR: the analysis dimensions in use, by index: their name and whether their values are kept per company
// (XCOMPANIA not 0: in DTX; 0: shared, in DTS).
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_DTR_FIELDS(F, R) \
    F(R, INDICE, CSTRING, 21) \
    F(R, NOMBRE, CSTRING, 21) \
    F(R, XCOMPANIA, SHORT, 0)

#define ZORT_DTR_KEYS(K, R) K(R, DTRLLAVE, UNIQUE, "INDICE")

ZORT_TABLE(DTR)

} // namespace zort::tables
