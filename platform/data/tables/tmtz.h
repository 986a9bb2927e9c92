// TMTZ: the amortisation types of financial payment plans.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_TMTZ_FIELDS(F, R) \
    F(R, TP_AMORTIZA, CSTRING, 13)

#define ZORT_TMTZ_KEYS(K, R) K(R, TMTZLLAVE, UNIQUE, "TP_AMORTIZA")

ZORT_TABLE(TMTZ)

} // namespace zort::tables
