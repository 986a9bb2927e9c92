// CPC: the accounting periods of a company, with their first and last day; CERRADO not 0 = closed.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_CPC_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, ANO, CSTRING, 5) \
    F(R, MES, CSTRING, 3) \
    F(R, FECHAINI, DATE, 0) \
    F(R, FECHAFIN, DATE, 0) \
    F(R, CERRADO, SHORT, 0)

#define ZORT_CPC_KEYS(K, R) K(R, CPCLLAVE, UNIQUE, "COMPANIA,ANO,MES")

ZORT_TABLE(CPC)

} // namespace zort::tables
