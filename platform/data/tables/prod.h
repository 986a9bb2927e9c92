// PROD: the third-party categories per class (APLICA), with the default transaction of each.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_PROD_FIELDS(F, R) \
    F(R, CATEGORIA, CSTRING, 21) \
    F(R, APLICA, CSTRING, 2) \
    F(R, TRANSACCION, CSTRING, 17)

#define ZORT_PROD_KEYS(K, R) K(R, PRODLLAVE0, UNIQUE, "CATEGORIA,APLICA")

ZORT_TABLE(PROD)

} // namespace zort::tables
