// GCSP: document-numbering prefixes, each with the last number it gave.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_GCSP_FIELDS(F, R) \
    F(R, PREFIJO, CSTRING, 21) \
    F(R, DESCRIPCION, CSTRING, 61) \
    F(R, CONSECUTIVO, LONG, 0)

#define ZORT_GCSP_KEYS(K, R) K(R, GCSPLLAVE0, UNIQUE, "PREFIJO")

ZORT_TABLE(GCSP)

} // namespace zort::tables
