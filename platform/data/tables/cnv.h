// CNV: the supply (billing) agreements.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_CNV_FIELDS(F, R) \
    F(R, CONVENIO, CSTRING, 21) \
    F(R, DESCRIPCION, CSTRING, 61)

#define ZORT_CNV_KEYS(K, R) K(R, CNVLLAVE, UNIQUE, "CONVENIO")

ZORT_TABLE(CNV)

} // namespace zort::tables
