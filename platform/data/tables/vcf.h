// VCF: the commitment parameters per class: voucher type, defaults of new commitments, list rule.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_VCF_FIELDS(F, R) \
    F(R, CLASE, CSTRING, 2) \
    F(R, COMPROBANTE, CSTRING, 21) \
    F(R, DESFCT, CSTRING, 2) \
    F(R, PLAZO, LONG, 0) \
    F(R, MONEDA, CSTRING, 4) \
    F(R, TIPO, CSTRING, 21) \
    F(R, SUBTIPO, CSTRING, 21) \
    F(R, TRANSACCION, CSTRING, 17)

#define ZORT_VCF_KEYS(K, R) K(R, VCFLLAVE, UNIQUE, "CLASE")

ZORT_TABLE(VCF)

} // namespace zort::tables
