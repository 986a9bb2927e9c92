// BCO: the banks.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_BCO_FIELDS(F, R) \
    F(R, BANCO, CSTRING, 5) \
    F(R, NOMBRE, CSTRING, 61)

#define ZORT_BCO_KEYS(K, R) K(R, BCOLLAVE, UNIQUE, "BANCO")

ZORT_TABLE(BCO)

} // namespace zort::tables
