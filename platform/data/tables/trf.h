// TRF: the transaction templates of a company, with their default term and amortisation period in
// days, and the description the note form shows beside the code.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_TRF_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, TRANSACCION, CSTRING, 17) \
    F(R, PLAZO, LONG, 0) \
    F(R, AMORTIZACION, LONG, 0) \
    F(R, DESCRIPCION, CSTRING, 61)

#define ZORT_TRF_KEYS(K, R) K(R, TRFLLAVE, UNIQUE, "COMPANIA,TRANSACCION")

ZORT_TABLE(TRF)

} // namespace zort::tables
