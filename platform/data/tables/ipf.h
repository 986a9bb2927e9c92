// IPF: the imputations (accounting concepts) of a company: type, withholding kind, concept and rate,
// class code (TIPOCPTO: "GA", "IN", ...), group code (CLASECTA: "5", "6", ...) and nature (NTZ).
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_IPF_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, IMPUTACION, CSTRING, 31) \
    F(R, DESCRIPCION, CSTRING, 61) \
    F(R, TP_IMPT, CSTRING, 2) \
    F(R, INDCPTORET, CSTRING, 2) \
    F(R, CPTORETEN, CSTRING, 5) \
    F(R, TASA, REAL, 0) \
    F(R, IND_REF, CSTRING, 2) \
    F(R, TIPOCPTO, CSTRING, 3) \
    F(R, CLASECTA, CSTRING, 2) \
    F(R, ORIGEN, CSTRING, 21) \
    F(R, NTZ, CSTRING, 3)

#define ZORT_IPF_KEYS(K, R) K(R, IPFLLAVE, UNIQUE, "COMPANIA,IMPUTACION")

ZORT_TABLE(IPF)

} // namespace zort::tables
