// PDR: the distribution processes, each naming the analysis dimension (INDICE) it distributes over.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_PDR_FIELDS(F, R) \
    F(R, PROCESO, CSTRING, 21) \
    F(R, INDICE, CSTRING, 21)

#define ZORT_PDR_KEYS(K, R) K(R, PDRLLAVE, UNIQUE, "PROCESO")

ZORT_TABLE(PDR)

} // namespace zort::tables
