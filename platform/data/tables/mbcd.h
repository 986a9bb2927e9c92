// MBCD: the detail lines of a bank movement.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_MBCD_FIELDS(F, R) \
    F(R, CNSMBC, CSTRING, 41) \
    F(R, ITEM, CSTRING, 5) \
    F(R, DOCUMENTO, CSTRING, 21)

#define ZORT_MBCD_KEYS(K, R) K(R, MBCDLLAVE, UNIQUE, "CNSMBC,ITEM")

ZORT_TABLE(MBCD)

} // namespace zort::tables
