// EMP: the employees, by the third-party code of each; ESTADO "R" = retired on F_RETIRO.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_EMP_FIELDS(F, R) \
    F(R, IDTERCERO, CSTRING, 21) \
    F(R, ESTADO, CSTRING, 2) \
    F(R, F_RETIRO, DATE, 0)

#define ZORT_EMP_KEYS(K, R) K(R, EMPLLAVE, UNIQUE, "IDTERCERO")

ZORT_TABLE(EMP)

} // namespace zort::tables
