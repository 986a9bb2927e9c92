// CPTV: the concepts of a supply agreement.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_CPTV_FIELDS(F, R) \
    F(R, CONCEPTO, CSTRING, 31) \
    F(R, CONVENIO, CSTRING, 21) \
    F(R, DESCRIPCION, CSTRING, 61)

#define ZORT_CPTV_KEYS(K, R) K(R, CPTVLLAVE, UNIQUE, "CONCEPTO,CONVENIO")

ZORT_TABLE(CPTV)

} // namespace zort::tables
