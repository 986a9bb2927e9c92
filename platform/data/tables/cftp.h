// CFTP: the commitment (document) types per class, with their numbering prefix and voucher type.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_CFTP_FIELDS(F, R) \
    F(R, CLASE, CSTRING, 2) \
    F(R, TIPO, CSTRING, 21) \
    F(R, IND_CONSECUTIVO, CSTRING, 2) \
    F(R, PREFIJO, CSTRING, 21) \
    F(R, COMPROBANTE, CSTRING, 21)

#define ZORT_CFTP_KEYS(K, R) K(R, CFTPLLAVE, UNIQUE, "CLASE,TIPO")

ZORT_TABLE(CFTP)

} // namespace zort::tables
