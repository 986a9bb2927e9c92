// TRFP: the distribution processes named by a transaction-template row.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_TRFP_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, TRANSACCION, CSTRING, 17) \
    F(R, IMPUTACION, CSTRING, 31) \
    F(R, ITEM, SHORT, 0) \
    F(R, PROCESO, CSTRING, 21)

#define ZORT_TRFP_KEYS(K, R) K(R, TRFPLLAVE0, UNIQUE, "COMPANIA,TRANSACCION,IMPUTACION,ITEM,PROCESO")

ZORT_TABLE(TRFP)

} // namespace zort::tables
