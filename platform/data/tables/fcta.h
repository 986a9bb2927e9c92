// FCTA: files attached to a commitment (scanned invoices, contracts), by path.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_FCTA_FIELDS(F, R) \
    F(R, CNSFCT, CSTRING, 41) \
    F(R, ITEM, SHORT, 0) \
    F(R, DESCRIPCION, CSTRING, 101) \
    F(R, ARCHIVO, CSTRING, 256)

#define ZORT_FCTA_KEYS(K, R) K(R, FCTALLAVE, UNIQUE, "CNSFCT,ITEM")

ZORT_TABLE(FCTA)

} // namespace zort::tables
