// MCP: the header of an accounting voucher; MCPCNS is its internal key, TABLA and CNSTABLA the
// document it posts.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_MCP_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, MCPCNS, CSTRING, 41) \
    F(R, COMPROBANTE, CSTRING, 21) \
    F(R, DOCUMENTO, CSTRING, 21) \
    F(R, ANO, CSTRING, 5) \
    F(R, MES, CSTRING, 3) \
    F(R, FECHACTABLE, DATE, 0) \
    F(R, IDTERCERO, CSTRING, 21) \
    F(R, DETALLE, CSTRING, 256) \
    F(R, TOTALDEBITO, REAL, 0) \
    F(R, TOTALCREDITO, REAL, 0) \
    F(R, TABLA, CSTRING, 9) \
    F(R, CNSTABLA, CSTRING, 41) \
    F(R, USUARIO, CSTRING, 31)

#define ZORT_MCP_KEYS(K, R) K(R, MCPLLAVE, UNIQUE, "COMPANIA,MCPCNS")

ZORT_TABLE(MCP)

} // namespace zort::tables
