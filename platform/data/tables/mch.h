// MCH: the lines of an accounting voucher, with the source table's key in CNSTABLA.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_MCH_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, MCPCNS, CSTRING, 41) \
    F(R, NROASIENTO, LONG, 0) \
    F(R, CUENTA, CSTRING, 31) \
    F(R, VALOR, REAL, 0) \
    F(R, TIPO, CSTRING, 3) \
    F(R, VALORBASE, REAL, 0) \
    F(R, PORCENTAJE, REAL, 0) \
    F(R, CCOSTO, CSTRING, 21) \
    F(R, CONVENIO, CSTRING, 21) \
    F(R, CPTCONVENIO, CSTRING, 31) \
    F(R, REFERENCIA1, CSTRING, 21) \
    F(R, REFERENCIA2, CSTRING, 21) \
    F(R, CNSTABLA, CSTRING, 41) \
    F(R, COMPROBANTE, CSTRING, 21) \
    F(R, DOCUMENTO, CSTRING, 21) \
    F(R, ANO, CSTRING, 5) \
    F(R, MES, CSTRING, 3) \
    F(R, F_CONTABLE, DATE, 0) \
    F(R, IDTERCERO, CSTRING, 21) \
    F(R, DETALLE, CSTRING, 256) \
    F(R, TABLA, CSTRING, 9) \
    F(R, IMPUTACION, CSTRING, 31) \
    F(R, N_CUOTA, SHORT, 0)

// MCHLLAVE2: the lines that posted one document, as the posting reports and queries look for them.
// MCHLLAVE3: the documents of a table posted in a period, read once by the posting queries.
#define ZORT_MCH_KEYS(K, R) \
    K(R, MCHLLAVE, UNIQUE, "COMPANIA,MCPCNS,NROASIENTO") \
    K(R, MCHLLAVE2, DUP, "COMPANIA,TABLA,CNSTABLA") \
    K(R, MCHLLAVE3, DUP, "COMPANIA,TABLA,ANO,MES,CNSTABLA")

ZORT_TABLE(MCH)

} // namespace zort::tables
