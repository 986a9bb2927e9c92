// BCT: the accounts held at a branch of a bank.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_BCT_FIELDS(F, R) \
    F(R, BANCO, CSTRING, 5) \
    F(R, SUCURSAL, CSTRING, 21) \
    F(R, CTA_BCO, CSTRING, 21) \
    F(R, DESCRIPCION, CSTRING, 61)

#define ZORT_BCT_KEYS(K, R) K(R, BCTLLAVE, UNIQUE, "BANCO,SUCURSAL,CTA_BCO")

ZORT_TABLE(BCT)

} // namespace zort::tables
