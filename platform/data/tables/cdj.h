// CDJ: the cash desks of the company, by code; an order names the desk it was made at.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_CDJ_FIELDS(F, R) \
    F(R, CAJA, CSTRING, 5) \
    F(R, DESCRIPCION, CSTRING, 31)

#define ZORT_CDJ_KEYS(K, R) K(R, CDJLLAVE, UNIQUE, "CAJA")

ZORT_TABLE(CDJ)

} // namespace zort::tables
