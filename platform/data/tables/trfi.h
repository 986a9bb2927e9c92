// TRFI: the imputation rows of a transaction template: how each line of an instalment is made.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/dimensions.h"

namespace zort::tables {

// Expanded once per use with F as the operation applied to each column and R passed through to it.
// ITEM is part of the unique key, so one IMPUTACION can have several rows in a template.
#define ZORT_TRFI_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, TRANSACCION, CSTRING, 17) \
    F(R, IMPUTACION, CSTRING, 31) \
    F(R, PRIORIDAD, SHORT, 0) \
    F(R, APLICARA, CSTRING, 21) \
    F(R, IND_GEN, SHORT, 0) \
    F(R, TP_GENC, CSTRING, 2) \
    F(R, TP_FCT, CSTRING, 2) \
    F(R, FACTOR, REAL, 0) \
    F(R, TP_IMPT, CSTRING, 2) \
    F(R, NTZ, CSTRING, 3) \
    F(R, ITEM, SHORT, 0) \
    F(R, ORIGEN, CSTRING, 21) \
    F(R, INDREF, CSTRING, 2) \
    ZORT_DIMENSION_FIELDS(F, R) \
    F(R, IDTERCERO, CSTRING, 21) \
    F(R, IND_DIST, CSTRING, 2)

// TRFILLAVE1 and TRFILLAVE2 admit duplicates: two rows of one template may share a PRIORIDAD.
#define ZORT_TRFI_KEYS(K, R) \
    K(R, TRFILLAVE, UNIQUE, "COMPANIA,TRANSACCION,IMPUTACION,ITEM") \
    K(R, TRFILLAVE1, DUP, "COMPANIA,TRANSACCION,PRIORIDAD") \
    K(R, TRFILLAVE2, DUP, "COMPANIA,IMPUTACION")

ZORT_TABLE(TRFI)

} // namespace zort::tables
