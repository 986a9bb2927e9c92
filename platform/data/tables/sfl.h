// SFL: the field-rule switches of a table: SFLSEGC "1" field rules apply, SFLSEGU "1" they
// are kept per user group, SFLSEGT "1" the table's forms do not open.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_SFL_FIELDS(F, R) \
    F(R, ARCHIVO, CSTRING, 42) \
    F(R, SFLSEGC, CSTRING, 2) \
    F(R, SFLSEGU, CSTRING, 2) \
    F(R, SFLSEGT, CSTRING, 2)

#define ZORT_SFL_KEYS(K, R) K(R, SFLLLAVE0, UNIQUE, "ARCHIVO")

ZORT_TABLE(SFL)

} // namespace zort::tables
