// SCC: control rules, one per control of a procedure and user group: SCCNOEJEC is the rule
// code ("1" hide or disable, "2" disable while changing a record) and SCCVER its kind.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_SCC_FIELDS(F, R) \
    F(R, APLICACION, CSTRING, 13) \
    F(R, PROCESO, CSTRING, 256) \
    F(R, NOMBRECONTROL, CSTRING, 42) \
    F(R, GRUPO, CSTRING, 5) \
    F(R, SCCNOEJEC, CSTRING, 2) \
    F(R, SCCVER, CSTRING, 2)

#define ZORT_SCC_KEYS(K, R) K(R, SCCLLAVE0, UNIQUE, "APLICACION,PROCESO,NOMBRECONTROL,GRUPO")

ZORT_TABLE(SCC)

} // namespace zort::tables
