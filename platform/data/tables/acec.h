// ACEC: the ReteICA (industry and commerce withholding) rate and minimum base per city and economic activity.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_ACEC_FIELDS(F, R) \
    F(R, CIUDAD, CSTRING, 6) \
    F(R, ACTIVIDAD, CSTRING, 5) \
    F(R, TASA, REAL, 0) \
    F(R, MINIMO, REAL, 0)

#define ZORT_ACEC_KEYS(K, R) K(R, ACECLLAVE, UNIQUE, "CIUDAD,ACTIVIDAD")

ZORT_TABLE(ACEC)

} // namespace zort::tables
