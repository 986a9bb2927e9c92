// CPB: the bank concepts, with their description and the payment form they are paid by.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_CPB_FIELDS(F, R) \
    F(R, CONCEPTO, CSTRING, 31) \
    F(R, DESCRIPCION, CSTRING, 51) \
    F(R, FORMAPAGO, CSTRING, 17)

#define ZORT_CPB_KEYS(K, R) K(R, CPBLLAVE, UNIQUE, "CONCEPTO")

ZORT_TABLE(CPB)

} // namespace zort::tables
