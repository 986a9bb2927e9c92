// PROR: the categories each third party belongs to.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_PROR_FIELDS(F, R) \
    F(R, IDTERCERO, CSTRING, 21) \
    F(R, CATEGORIA, CSTRING, 21)

#define ZORT_PROR_KEYS(K, R) K(R, PRORLLAVE0, UNIQUE, "IDTERCERO,CATEGORIA")

ZORT_TABLE(PROR)

} // namespace zort::tables
