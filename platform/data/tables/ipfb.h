// IPFB: the base imputations whose lines form the base of a computed imputation.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_IPFB_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, IMPUTACION, CSTRING, 31) \
    F(R, IMPUTACION_BASE, CSTRING, 31)

#define ZORT_IPFB_KEYS(K, R) K(R, IPFBLLAVE0, UNIQUE, "COMPANIA,IMPUTACION,IMPUTACION_BASE")

ZORT_TABLE(IPFB)

} // namespace zort::tables
