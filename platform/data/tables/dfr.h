// DFR: the deferrals; a deferral made from a commitment is keyed by the commitment's key.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_DFR_FIELDS(F, R) \
    F(R, CNSDFR, CSTRING, 41)

#define ZORT_DFR_KEYS(K, R) K(R, DFRLLAVE0, UNIQUE, "CNSDFR")

ZORT_TABLE(DFR)

} // namespace zort::tables
