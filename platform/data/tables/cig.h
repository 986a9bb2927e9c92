// CIG: the header of a payment order (class "P") or collection order ("C").
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_CIG_FIELDS(F, R) \
    F(R, CNSCIG, CSTRING, 41) \
    F(R, IDTERCERO, CSTRING, 21)

#define ZORT_CIG_KEYS(K, R) K(R, CIGLLAVE0, UNIQUE, "CNSCIG")

ZORT_TABLE(CIG)

} // namespace zort::tables
