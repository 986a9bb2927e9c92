// EPR: the companies of the suite, with the city, the name and the installation type of each
// (blank: the suite's setting).
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_EPR_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, CIUDAD, CSTRING, 6) \
    F(R, NOMBRE, CSTRING, 101) \
    F(R, TP_APLICACION, CSTRING, 2)

#define ZORT_EPR_KEYS(K, R) K(R, EPRLLAVE, UNIQUE, "COMPANIA")

ZORT_TABLE(EPR)

} // namespace zort::tables
