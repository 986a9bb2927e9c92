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
