// VSV: the suite's system variables, the behaviour switches read by identifier.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_VSV_FIELDS(F, R) \
    F(R, IDVARIABLE, CSTRING, 61) \
    F(R, DESCRIPCION, CSTRING, 101) \
    F(R, TP_VARIABLE, CSTRING, 21) \
    F(R, DATO, CSTRING, 256) \
    F(R, DATO_DF, CSTRING, 256)

#define ZORT_VSV_KEYS(K, R) K(R, VSVLLAVE0, UNIQUE, "IDVARIABLE")

ZORT_TABLE(VSV)

} // namespace zort::tables
