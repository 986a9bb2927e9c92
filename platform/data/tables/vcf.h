// VCF: the commitment parameters, one row per class: the voucher types of commitments, orders,
// notes and deferral items, the defaults of new commitments, the amortisation days, the print
// formats, the individual-posting flag and the commitments the register leaves out of its list.
// The RESERVA columns are carried for the record's layout only; nothing reads them.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_VCF_FIELDS(F, R) \
    F(R, CLASE, CSTRING, 2) \
    F(R, COMPROBANTE, CSTRING, 21) \
    F(R, MONEDA, CSTRING, 4) \
    F(R, PLAZO, LONG, 0) \
    F(R, AMORTIZACION, LONG, 0) \
    F(R, TRANSACCION, CSTRING, 17) \
    F(R, TIPO, CSTRING, 21) \
    F(R, SUBTIPO, CSTRING, 21) \
    F(R, RESERVA1, CSTRING, 3) \
    F(R, COMROBANTEEI, CSTRING, 21) \
    F(R, DESFCT, CSTRING, 2) \
    F(R, RESERVA2, CSTRING, 2) \
    F(R, COMROBANTENT, CSTRING, 21) \
    F(R, FMTO_NDC, CSTRING, 9) \
    F(R, CONTIND, CSTRING, 2) \
    F(R, RESERVA3, CSTRING, 2) \
    F(R, COMPROBANTEDFRI, CSTRING, 21) \
    F(R, FMTO_FCT, CSTRING, 9) \
    F(R, RESERVA4, CSTRING, 42)

#define ZORT_VCF_KEYS(K, R) K(R, VCFLLAVE, UNIQUE, "CLASE")

ZORT_TABLE(VCF)

} // namespace zort::tables
