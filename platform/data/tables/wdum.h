// WDUM: the scratch table that carries free statements (updates, deletes, sums);
// a query's result columns come back as text in C1, C2, ... in select-list order.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

// clang-format off
#define ZORT_WDUM_FIELDS(F, R) \
    F(R, C1, CSTRING, 4001) \
    F(R, C2, CSTRING, 4001) \
    F(R, C3, CSTRING, 4001) \
    F(R, C4, CSTRING, 4001) \
    F(R, C5, CSTRING, 4001) \
    F(R, C6, CSTRING, 4001) \
    F(R, C7, CSTRING, 4001) \
    F(R, C8, CSTRING, 4001) \
    F(R, C9, CSTRING, 4001) \
    F(R, C10, CSTRING, 4001) \
    F(R, C11, CSTRING, 4001) \
    F(R, C12, CSTRING, 4001) \
    F(R, C13, CSTRING, 4001) \
    F(R, C14, CSTRING, 4001) \
    F(R, C15, CSTRING, 4001) \
    F(R, C16, CSTRING, 4001) \
    F(R, C17, CSTRING, 4001) \
    F(R, C18, CSTRING, 4001) \
    F(R, C19, CSTRING, 4001) \
    F(R, C20, CSTRING, 4001)
// clang-format on

#define ZORT_WDUM_KEYS(K, R)

ZORT_SCRATCH_TABLE(WDUM)

} // namespace zort::tables
