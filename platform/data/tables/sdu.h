// SDU: a user's rights on one procedure of one application: whether the user may run it, and
// the four rights (insert, change, delete, view only) the windows show their buttons by.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_SDU_FIELDS(F, R) \
    F(R, USUARIO, CSTRING, 31) \
    F(R, APLICACION, CSTRING, 13) \
    F(R, PROCESO, CSTRING, 256) \
    F(R, EJECUTAR, BYTE, 0) \
    F(R, A_ADI, BYTE, 0) \
    F(R, A_MOD, BYTE, 0) \
    F(R, A_BOR, BYTE, 0) \
    F(R, A_VERONLY, BYTE, 0)

#define ZORT_SDU_KEYS(K, R) K(R, SDULLAVE0, UNIQUE, "USUARIO,APLICACION,PROCESO")

ZORT_TABLE(SDU)

} // namespace zort::tables
