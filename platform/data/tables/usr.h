// USR: the users of the suite; SOLOPROPIOS restricts a user to the records it entered.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_USR_FIELDS(F, R) \
    F(R, USUARIO, CSTRING, 31) \
    F(R, NOMBRE, CSTRING, 61) \
    F(R, GRUPO, CSTRING, 5) \
    F(R, SOLOPROPIOS, BYTE, 0) \
    F(R, ESTADO, CSTRING, 2)

#define ZORT_USR_KEYS(K, R) K(R, USRLLAVE0, UNIQUE, "USUARIO")

ZORT_TABLE(USR)

} // namespace zort::tables
