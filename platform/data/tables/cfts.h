// CFTS: the commitment (document) subtypes per class.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_CFTS_FIELDS(F, R) \
    F(R, CLASE, CSTRING, 2) \
    F(R, SUBTIPO, CSTRING, 21)

#define ZORT_CFTS_KEYS(K, R) K(R, CFTSLLAVE, UNIQUE, "CLASE,SUBTIPO")

ZORT_TABLE(CFTS)

} // namespace zort::tables
