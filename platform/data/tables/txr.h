// TXR: the reference text of a procedure, shown to the user on request. PROCEDIMIENTO is the
// procedure's security name with every ":" written "_".
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_TXR_FIELDS(F, R) \
    F(R, PROCEDIMIENTO, CSTRING, 256) \
    F(R, APLICACION, CSTRING, 13) \
    F(R, TEXTO, CSTRING, 32001)

#define ZORT_TXR_KEYS(K, R) K(R, TXRLLAVE0, UNIQUE, "PROCEDIMIENTO,APLICACION")

ZORT_TABLE(TXR)

} // namespace zort::tables
