// DTS: the values of a shared analysis dimension (the same for every company), with their description.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_DTS_FIELDS(F, R) \
    F(R, INDICE, CSTRING, 21) \
    F(R, CODIGO, CSTRING, 21) \
    F(R, DESCRIPCION, CSTRING, 36)

#define ZORT_DTS_KEYS(K, R) K(R, DTSLLAVE, UNIQUE, "INDICE,CODIGO")

ZORT_TABLE(DTS)

} // namespace zort::tables
