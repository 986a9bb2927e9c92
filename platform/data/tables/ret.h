// RET: the withholding concepts with their name, their rate and minimum base ("Tope Minimo").
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_RET_FIELDS(F, R) \
    F(R, CONCEPTO, CSTRING, 5) \
    F(R, NOMCONCEPTO, CSTRING, 61) \
    F(R, PORCENTAJE, REAL, 0) \
    F(R, MINIMO, REAL, 0)

#define ZORT_RET_KEYS(K, R) K(R, RETLLAVE, UNIQUE, "CONCEPTO")

ZORT_TABLE(RET)

} // namespace zort::tables
