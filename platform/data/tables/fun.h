// FUN: the staff members (collectors and salespeople), each of one category ("Vendedor",
// "Cobrador").
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_FUN_FIELDS(F, R) \
    F(R, FUNCIONARIO, CSTRING, 21) \
    F(R, NOMBRE, CSTRING, 31) \
    F(R, APELLIDO, CSTRING, 31) \
    F(R, CATEGORIA, CSTRING, 21)

#define ZORT_FUN_KEYS(K, R) K(R, FUNLLAVE, UNIQUE, "FUNCIONARIO")

ZORT_TABLE(FUN)

} // namespace zort::tables
