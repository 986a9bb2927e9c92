// DTX: the values of an analysis dimension kept per company, with their description.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_DTX_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, INDICE, CSTRING, 21) \
    F(R, CODIGO, CSTRING, 21) \
    F(R, DESCRIPCION, CSTRING, 36)

#define ZORT_DTX_KEYS(K, R) K(R, DTXLLAVE, UNIQUE, "COMPANIA,INDICE,CODIGO")

ZORT_TABLE(DTX)

} // namespace zort::tables
