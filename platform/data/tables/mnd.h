// MND: the currencies.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

// Keeps one row per currency code, three characters at most, and no rate.
#define ZORT_MND_FIELDS(F, R) F(R, MONEDA, CSTRING, 4)

#define ZORT_MND_KEYS(K, R) K(R, MNDLLAVE, UNIQUE, "MONEDA")

ZORT_TABLE(MND)

} // namespace zort::tables
