// CIU: the cities.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

// Keeps one row per city code, five characters at most, and no name.
#define ZORT_CIU_FIELDS(F, R) F(R, CIUDAD, CSTRING, 6)

#define ZORT_CIU_KEYS(K, R) K(R, CIULLAVE, UNIQUE, "CIUDAD")

ZORT_TABLE(CIU)

} // namespace zort::tables
