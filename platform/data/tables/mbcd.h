// MBCD: the detail lines of a bank movement; its branch dimension is SUCCIA.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/dimensions.h"

namespace zort::tables {

#define ZORT_MBCD_FIELDS(F, R) \
    F(R, CNSMBC, CSTRING, 41) \
    F(R, ITEM, CSTRING, 5) \
    F(R, CONCEPTO, CSTRING, 31) \
    F(R, VALOR, REAL, 0) \
    F(R, DB_CR, CSTRING, 3) \
    F(R, DOCUMENTO, CSTRING, 21) \
    ZORT_DIMENSION_FIELDS_BRANCH(F, R, SUCCIA) \
    F(R, IDTERCERO, CSTRING, 21) \
    F(R, MCPCNS, CSTRING, 41)

#define ZORT_MBCD_KEYS(K, R) K(R, MBCDLLAVE, UNIQUE, "CNSMBC,ITEM")

ZORT_TABLE(MBCD)

} // namespace zort::tables
