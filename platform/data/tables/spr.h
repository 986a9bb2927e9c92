// SPR: per procedure of an application, whether its windows look up control rules (SCC)
// at all; SEGURIDAD "1" means they do.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_SPR_FIELDS(F, R) \
    F(R, APLICACION, CSTRING, 13) \
    F(R, PROCESO, CSTRING, 256) \
    F(R, SEGURIDAD, CSTRING, 2)

#define ZORT_SPR_KEYS(K, R) K(R, SPRLLAVE0, UNIQUE, "APLICACION,PROCESO")

ZORT_TABLE(SPR)

} // namespace zort::tables
