// VGSD: variables per entity: the value DATO of variable IDVARIABLE for the entity IDENTIFICADOR of kind USO.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_VGSD_FIELDS(F, R) \
    F(R, USO, CSTRING, 21) \
    F(R, IDENTIFICADOR, CSTRING, 21) \
    F(R, IDVARIABLE, CSTRING, 61) \
    F(R, DATO, CSTRING, 256)

#define ZORT_VGSD_KEYS(K, R) K(R, VGSDLLAVE, UNIQUE, "USO,IDENTIFICADOR,IDVARIABLE")

ZORT_TABLE(VGSD)

} // namespace zort::tables
