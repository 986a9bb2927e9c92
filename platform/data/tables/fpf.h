// FPF: the payment forms: nature, the kind of payment and where its bank data come from, which
// fields it asks for, its own fixed account and its default term.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_FPF_FIELDS(F, R) \
    F(R, FORMAPAGO, CSTRING, 17) \
    F(R, DESCRIPCION, CSTRING, 31) \
    F(R, DB_CR, CSTRING, 3) \
    F(R, TP_CUENTA, CSTRING, 2) \
    F(R, TP_PAGO, CSTRING, 2) \
    F(R, REQ_BANCO, CSTRING, 2) \
    F(R, REQ_SUCURSAL, CSTRING, 2) \
    F(R, REQ_CUENTA, CSTRING, 2) \
    F(R, REQ_DOCUMENTO, CSTRING, 2) \
    F(R, BANCO, CSTRING, 5) \
    F(R, SUCURSAL, CSTRING, 21) \
    F(R, CTA_BCO, CSTRING, 21) \
    F(R, TP_DOCTO, CSTRING, 3) \
    F(R, PLAZO, LONG, 0) \
    F(R, AMORTIZACION, LONG, 0) \
    F(R, IND_CONSIGNA, CSTRING, 2)

#define ZORT_FPF_KEYS(K, R) K(R, FPFLLAVE, UNIQUE, "FORMAPAGO")

ZORT_TABLE(FPF)

} // namespace zort::tables
