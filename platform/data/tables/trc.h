// TRC: the analysis dimensions of a company; DEPENDIENTES "1" = values of this dimension determine others.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_TRC_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, INDICE, CSTRING, 21) \
    F(R, DEPENDIENTES, CSTRING, 2)

#define ZORT_TRC_KEYS(K, R) K(R, TRCLLAVE, UNIQUE, "COMPANIA,INDICE")

ZORT_TABLE(TRC)

} // namespace zort::tables
