// FPF: the payment forms.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_FPF_FIELDS(F, R) \
    F(R, FORMAPAGO, CSTRING, 17) \
    F(R, DESCRIPCION, CSTRING, 31)

#define ZORT_FPF_KEYS(K, R) K(R, FPFLLAVE, UNIQUE, "FORMAPAGO")

ZORT_TABLE(FPF)

} // namespace zort::tables
