// CIG: the header of a payment order (class "P") or collection order ("C"): company, class, key,
// voucher and order numbers, third party, date, type, cash desk, shift and the order's total.
// A date-and-time column of the suite is kept as two fields, its day (_DATE) and its time of day
// (_TIME): the table layer has no overlays.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/dimensions.h"

namespace zort::tables {

#define ZORT_CIG_FIELDS(F, R) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, CNSCIG, CSTRING, 41) \
    F(R, CLASE, CSTRING, 2) \
    F(R, N_CBTE, CSTRING, 17) \
    F(R, IDTERCERO, CSTRING, 21) \
    F(R, FECHA, DATE, 0) \
    F(R, TIPO, CSTRING, 3) \
    F(R, CAJA, CSTRING, 5) \
    F(R, TURNO, CSTRING, 5) \
    F(R, USUARIO, CSTRING, 31) \
    F(R, ORIGEN, CSTRING, 3) \
    F(R, VALOR, REAL, 0) \
    F(R, N_ORDEN, CSTRING, 17) \
    F(R, ESTADO, CSTRING, 2) \
    F(R, ANOCNT, CSTRING, 5) \
    F(R, MESCNT, CSTRING, 3) \
    F(R, IND_BENEF, CSTRING, 2) \
    F(R, NOM_BENEFICIARIO, CSTRING, 101) \
    F(R, ANO, CSTRING, 5) \
    F(R, MES, CSTRING, 3) \
    F(R, DIA, CSTRING, 3) \
    F(R, CNSCIGT, CSTRING, 41) \
    F(R, OBSERVACIONES, CSTRING, 12001) \
    F(R, COMPROBANTE, CSTRING, 21) \
    F(R, DOCUMENTO, CSTRING, 21) \
    F(R, IND_MANUAL, CSTRING, 2) \
    F(R, VR_INGRESO, REAL, 0) \
    F(R, VR_PAGADO, REAL, 0) \
    F(R, EST_CONTAB, CSTRING, 2) \
    F(R, IND_TASA, CSTRING, 2) \
    F(R, IND_IMPRESO, CSTRING, 2) \
    ZORT_AGREEMENT_FIELDS(F, R) \
    F(R, INDIMPRESO, CSTRING, 2) \
    F(R, IND_ANTICIPO, CSTRING, 2) \
    F(R, PAGO_ANTICIPO, REAL, 0) \
    ZORT_ORDER_TRACE_FIELDS(F, R) \
    F(R, CNSEMPZ, LONG, 0)

// The programming, issue, authorisation and payment stamps that CIG, CIGD and CIGH share.
#define ZORT_ORDER_TRACE_FIELDS(F, R) \
    F(R, FCH_PRG_DATE, DATE, 0) \
    F(R, FCH_PRG_TIME, TIME, 0) \
    F(R, F_O_EGRESO_DATE, DATE, 0) \
    F(R, F_O_EGRESO_TIME, TIME, 0) \
    F(R, ELABORO_O_EGRESO, CSTRING, 30) \
    F(R, F_A_ORDENDEPAGO_DATE, DATE, 0) \
    F(R, F_A_ORDENDEPAGO_TIME, TIME, 0) \
    F(R, A_ORDENDEPAGO, CSTRING, 30) \
    F(R, FCH_PAGO_DATE, DATE, 0) \
    F(R, FCH_PAGO_TIME, TIME, 0) \
    F(R, ELABORO_PAGO, CSTRING, 30)

// The register's orders: within a company and class by voucher number, third party, type or date.
#define ZORT_CIG_KEYS(K, R) \
    K(R, CIGLLAVE0, UNIQUE, "CNSCIG") \
    K(R, CIGLLAVE, DUP, "COMPANIA,CLASE,N_CBTE") \
    K(R, CIGLLAVE1, DUP, "COMPANIA,CLASE,IDTERCERO") \
    K(R, CIGLLAVE5, DUP, "COMPANIA,CLASE,TIPO") \
    K(R, CIGLLAVE2, DUP, "COMPANIA,CLASE,FECHA")

ZORT_TABLE(CIG)

} // namespace zort::tables
