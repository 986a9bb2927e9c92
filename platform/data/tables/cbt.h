// CBT: the accounting voucher types of a company, under which commitments, orders and notes are
// posted (read only here).
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_CBT_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, COMPROBANTE, CSTRING, 21) \
    F(R, DESCRIPCION, CSTRING, 61)

#define ZORT_CBT_KEYS(K, R) K(R, CBTLLAVE, UNIQUE, "COMPANIA,COMPROBANTE")

ZORT_TABLE(CBT)

} // namespace zort::tables
