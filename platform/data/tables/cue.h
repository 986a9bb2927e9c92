// CUE: the chart of accounts of a company; TIPO is the account's one-letter kind,
// TIPOCUENTA its level ("DETALLE": an account that takes postings), NOMCUENTA its name.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_CUE_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, CUENTA, CSTRING, 31) \
    F(R, TIPO, CSTRING, 2) \
    F(R, TIPOCUENTA, CSTRING, 21) \
    F(R, NOMCUENTA, CSTRING, 61)

#define ZORT_CUE_KEYS(K, R) K(R, CUELLAVE, UNIQUE, "COMPANIA,CUENTA")

ZORT_TABLE(CUE)

} // namespace zort::tables
