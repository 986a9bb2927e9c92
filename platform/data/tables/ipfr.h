// IPFR: the analysis dimensions (INDICE) that an imputation requires on its lines, with their origin.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_IPFR_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, IMPUTACION, CSTRING, 31) \
    F(R, INDICE, CSTRING, 21) \
    F(R, ORIGEN, CSTRING, 21)

#define ZORT_IPFR_KEYS(K, R) K(R, IPFRLLAVE, UNIQUE, "COMPANIA,IMPUTACION,INDICE")

ZORT_TABLE(IPFR)

} // namespace zort::tables
