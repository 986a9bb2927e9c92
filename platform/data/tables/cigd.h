// CIGD: the lines of an order, one per commitment paid or collected, with the payment form, the
// bank data and the line's value (the signed sum of its active details).
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/dimensions.h"

namespace zort::tables {

#define ZORT_CIGD_FIELDS(F, R) \
    F(R, CNSCIG, CSTRING, 41) \
    F(R, CNSFCT, CSTRING, 41) \
    F(R, N_FACTURA, CSTRING, 17) \
    F(R, FORMAPAGO, CSTRING, 17) \
    F(R, CAJA, CSTRING, 5) \
    F(R, COBRADOR, CSTRING, 13) \
    F(R, VENDEDOR, CSTRING, 13) \
    F(R, BANCO, CSTRING, 5) \
    F(R, SUCURSAL, CSTRING, 21) \
    F(R, CTA_BCO, CSTRING, 21) \
    F(R, N_CHEQUE, CSTRING, 17) \
    F(R, F_CHEQUE, DATE, 0) \
    F(R, NCUOTAS, SHORT, 0) \
    F(R, PLAZO, LONG, 0) \
    F(R, AMORTIZACION, LONG, 0) \
    F(R, VALOR, REAL, 0) \
    F(R, BANCOT, CSTRING, 5) \
    F(R, SUCURSALT, CSTRING, 21) \
    F(R, CTA_BCOT, CSTRING, 21) \
    F(R, MCPCNS, CSTRING, 41) \
    F(R, NROASIENTO, CSTRING, 41) \
    F(R, ESTADO, CSTRING, 2) \
    F(R, TABLA, CSTRING, 11) \
    F(R, TABLACNS, CSTRING, 41) \
    F(R, NDCCNS, CSTRING, 41) \
    F(R, N_NOTA, CSTRING, 17) \
    F(R, DB_CR, CSTRING, 3) \
    F(R, CNSCIGT, CSTRING, 41) \
    F(R, SALDO_FCT, REAL, 0) \
    F(R, SALDO_NDC, REAL, 0) \
    ZORT_AGREEMENT_FIELDS(F, R) \
    F(R, REMISION, CSTRING, 21) \
    F(R, N_PRESTAMO, CSTRING, 13) \
    ZORT_ORDER_TRACE_FIELDS(F, R) \
    F(R, CNSEMPZ, LONG, 0)

#define ZORT_CIGD_KEYS(K, R) \
    K(R, CIGDLLAVE, UNIQUE, "CNSCIG,CNSFCT") \
    K(R, CIGDLLAVE1, DUP, "CNSFCT,CNSCIG")

ZORT_TABLE(CIGD)

} // namespace zort::tables
