// PLT: the template library's templates (read only here); the amortisation types name them by
// code.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_PLT_FIELDS(F, R) \
    F(R, PLANTILLA, CSTRING, 9) \
    F(R, DESCRIPCION, CSTRING, 61)

#define ZORT_PLT_KEYS(K, R) K(R, PLTLLAVE, UNIQUE, "PLANTILLA")

ZORT_TABLE(PLT)

} // namespace zort::tables
