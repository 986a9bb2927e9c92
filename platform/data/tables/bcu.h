// BCU: the branches of a bank.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_BCU_FIELDS(F, R) \
    F(R, BANCO, CSTRING, 5) \
    F(R, SUCURSAL, CSTRING, 21) \
    F(R, NOMBRE, CSTRING, 61)

#define ZORT_BCU_KEYS(K, R) K(R, BCULLAVE, UNIQUE, "BANCO,SUCURSAL")

ZORT_TABLE(BCU)

} // namespace zort::tables
