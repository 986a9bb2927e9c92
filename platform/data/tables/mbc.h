// MBC: the bank movements; an advance has IND_ANTICIPO 1 and its applied part in PAGO_ANTICIPO.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_MBC_FIELDS(F, R) \
    F(R, CNSMBC, CSTRING, 41) \
    F(R, IND_ANTICIPO, BYTE, 0) \
    F(R, PAGO_ANTICIPO, REAL, 0)

#define ZORT_MBC_KEYS(K, R) K(R, MBCLLAVE0, UNIQUE, "CNSMBC")

ZORT_TABLE(MBC)

} // namespace zort::tables
