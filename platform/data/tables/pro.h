// PRO: the third parties (suppliers and customers): name, NIT, accounts, withholding flags, defaults,
// the registered bank account a transfer pays into.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_PRO_FIELDS(F, R) \
    F(R, IDTERCERO, CSTRING, 21) \
    F(R, RAZONSOCIAL, CSTRING, 201) \
    F(R, NIT, CSTRING, 21) \
    F(R, ESTADO, CSTRING, 2) \
    F(R, CIUDAD, CSTRING, 6) \
    F(R, IND_CIUDAD, CSTRING, 2) \
    F(R, PLAZO, CSTRING, 11) \
    F(R, IND_DOCEQUIVALENTE, CSTRING, 2) \
    F(R, CUENTACXP, CSTRING, 31) \
    F(R, CUENTACXC, CSTRING, 31) \
    F(R, AUTORETENEDOR, CSTRING, 2) \
    F(R, RETENEDORTIMBRE, CSTRING, 2) \
    F(R, RETENEDORIVA, CSTRING, 2) \
    F(R, RETENEDORICA, CSTRING, 2) \
    F(R, ACTIVIDAD, CSTRING, 5) \
    F(R, BANCO, CSTRING, 5) \
    F(R, SUCURSAL, CSTRING, 21) \
    F(R, CTA_BCO, CSTRING, 21)

#define ZORT_PRO_KEYS(K, R) K(R, PROLLAVE, UNIQUE, "IDTERCERO")

ZORT_TABLE(PRO)

} // namespace zort::tables
