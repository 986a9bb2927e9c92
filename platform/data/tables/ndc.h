// NDC: a financial note, debit ("D") or credit ("C"), of one class of one company. Only the key
// NDCLLAVE0 is unique; the number and third-party orders may repeat.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/dimensions.h"

namespace zort::tables {

#define ZORT_NDC_FIELDS(F, R) \
    F(R, NDCCNS, CSTRING, 41) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, CLASE, CSTRING, 2) \
    F(R, N_NOTA, CSTRING, 17) \
    F(R, CLASENOTA, CSTRING, 2) \
    F(R, IDTERCERO, CSTRING, 21) \
    F(R, FECHA, DATE, 0) \
    F(R, VALORT, REAL, 0) \
    F(R, ACUMPAG, REAL, 0) \
    F(R, OBSERVACIONES, CSTRING, 12001) \
    F(R, ANOCNT, CSTRING, 5) \
    F(R, MESCNT, CSTRING, 3) \
    F(R, USUARIO, CSTRING, 31) \
    F(R, GRUPOUS, CSTRING, 5) \
    F(R, ESTADO, CSTRING, 2) \
    F(R, TRANSACCION, CSTRING, 17) \
    F(R, IND_TASA, CSTRING, 2) \
    F(R, ANO, CSTRING, 5) \
    F(R, MES, CSTRING, 3) \
    F(R, DIA, CSTRING, 3) \
    F(R, EST_CONTAB, CSTRING, 2) \
    F(R, TOTALDEBITO, REAL, 0) \
    F(R, TOTALCREDITO, REAL, 0) \
    F(R, CUOTA, REAL, 0) \
    F(R, COMPROBANTE, CSTRING, 21) \
    F(R, DOCUMENTO, CSTRING, 21) \
    F(R, CNSFCT, CSTRING, 41) \
    F(R, N_FACTURA, CSTRING, 17) \
    F(R, TP_APLICACION, CSTRING, 2) \
    ZORT_AGREEMENT_FIELDS(F, R) \
    F(R, INDIMPRESO, CSTRING, 2) \
    F(R, CNSEMPZ, LONG, 0)

#define ZORT_NDC_KEYS(K, R) \
    K(R, NDCLLAVE0, UNIQUE, "NDCCNS") \
    K(R, NDCLLAVE, DUP, "COMPANIA,CLASE,N_NOTA") \
    K(R, NDCLLAVE2, DUP, "COMPANIA,CLASE,IDTERCERO")

ZORT_TABLE(NDC)

} // namespace zort::tables
