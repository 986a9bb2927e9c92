// The ten analysis dimensions, in their fixed order, as every table that carries
// them declares them (items, template lines, order details, ...).
#pragma once

#define ZORT_DIMENSION_FIELDS(F, R) ZORT_DIMENSION_FIELDS_BRANCH(F, R, SUCURSAL)

// The same ten, for a table whose own SUCURSAL means something else (a bank movement's bank
// branch): its branch dimension takes the name given.
#define ZORT_DIMENSION_FIELDS_BRANCH(F, R, BRANCH) \
    F(R, CCOSTO, CSTRING, 21) \
    F(R, PROYECTO, CSTRING, 21) \
    F(R, UBICACION, CSTRING, 21) \
    F(R, AREA, CSTRING, 21) \
    F(R, DPTO, CSTRING, 21) \
    F(R, BRANCH, CSTRING, 21) \
    F(R, SECCION, CSTRING, 21) \
    F(R, PRODUCTO, CSTRING, 21) \
    F(R, GRUPO, CSTRING, 21) \
    F(R, SUBGRUPO, CSTRING, 21)

// The agreement and the references of a document, in their fixed order, as the orders, their lines,
// the commitments' items and the notes with their lines carry them.
#define ZORT_AGREEMENT_FIELDS(F, R) \
    F(R, MNJ_CONVENIO, CSTRING, 2) \
    F(R, CONVENIO, CSTRING, 21) \
    F(R, CPTCONVENIO, CSTRING, 31) \
    F(R, REFERENCIA1, CSTRING, 21) \
    F(R, REFERENCIA2, CSTRING, 21) \
    F(R, DOCUMENTOEQ, CSTRING, 21) \
    F(R, LOTE_SUMINISTRO, CSTRING, 41) \
    F(R, FECHAREF, DATE, 0)
