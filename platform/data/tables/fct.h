// FCT: the header of a financial commitment, payable (class "P") or receivable ("C"). A document
// number is used once per company and class (FCTLLAVE2), so that two users saving the same number
// at once cannot both write it.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

// Declares the record and the access orders of a commitment as two macro lists, which ZORT_TABLE
// expands at the end. CNSFCT ties the header to its rows in FCTI and FCTA and to the order and
// note lines that carry the same 41-wide key, so its width must change in all of them together.
// The agreement columns are written out here because the header has IND_CONVENIO in place of
// MNJ_CONVENIO and no FECHAREF; a change to ZORT_AGREEMENT_FIELDS therefore does not reach this
// table.
#define ZORT_FCT_FIELDS(F, R) \
    F(R, CNSFCT, CSTRING, 41) \
    F(R, COMPANIA, CSTRING, 21) \
    F(R, CLASE, CSTRING, 2) \
    F(R, IDTERCERO, CSTRING, 21) \
    F(R, N_FACTURA, CSTRING, 17) \
    F(R, TRANSACCION, CSTRING, 17) \
    F(R, F_FACTURA, DATE, 0) \
    F(R, F_VENCE, DATE, 0) \
    F(R, PLAZO, LONG, 0) \
    F(R, AMORTIZACION, LONG, 0) \
    F(R, VR_FACTURA, REAL, 0) \
    F(R, VR_TOTAL, REAL, 0) \
    F(R, ACUM_PAG, REAL, 0) \
    F(R, COBRADOR, CSTRING, 21) \
    F(R, VENDEDOR, CSTRING, 21) \
    F(R, TIPO_CAL, CSTRING, 2) \
    F(R, MONEDA, CSTRING, 4) \
    F(R, TIPO, CSTRING, 21) \
    F(R, SUBTIPO, CSTRING, 21) \
    F(R, GEN_CUOTA, CSTRING, 2) \
    F(R, TP_AMORTIZA, CSTRING, 13) \
    F(R, PAG_INTERES, CSTRING, 2) \
    F(R, I, REAL, 0) \
    F(R, PER_I, LONG, 0) \
    F(R, PER_GR_K, LONG, 0) \
    F(R, PER_GR_I, LONG, 0) \
    F(R, BASE_I, CSTRING, 3) \
    F(R, FACTOR, REAL, 0) \
    F(R, F_BASE_I, DATE, 0) \
    F(R, B_MAS, REAL, 0) \
    F(R, REC_I, CSTRING, 2) \
    F(R, RMR, CSTRING, 17) \
    F(R, OCOMPRA, CSTRING, 17) \
    F(R, ESTADO, CSTRING, 2) \
    F(R, F_CANCELADO, DATE, 0) \
    F(R, CUOTA, REAL, 0) \
    F(R, IDAFILIADO, CSTRING, 256) \
    F(R, EMPLEADO, CSTRING, 21) \
    F(R, F_VIGENCIA, DATE, 0) \
    F(R, DIFERIDO, CSTRING, 2) \
    F(R, TRANS_DFR, CSTRING, 17) \
    F(R, F_INICIAL, DATE, 0) \
    F(R, OBSERVACION, CSTRING, 12001) \
    F(R, CIUDAD, CSTRING, 6) \
    F(R, CONCEPTO, CSTRING, 12001) \
    F(R, EST_CONTAB, CSTRING, 2) \
    F(R, MARCAR, BYTE, 0) \
    F(R, ANOCNT, CSTRING, 5) \
    F(R, MESCNT, CSTRING, 3) \
    F(R, USUARIO, CSTRING, 31) \
    F(R, GRUPOUS, CSTRING, 5) \
    F(R, IND_TASA, CSTRING, 2) \
    F(R, COMPROBANTE, CSTRING, 21) \
    F(R, DOCUMENTO, CSTRING, 21) \
    F(R, ANO, CSTRING, 5) \
    F(R, MES, CSTRING, 3) \
    F(R, DIA, CSTRING, 3) \
    F(R, TOTALDEBITO, REAL, 0) \
    F(R, TOTALCREDITO, REAL, 0) \
    F(R, TP_APLICACION, CSTRING, 2) \
    F(R, COMPROBANTEI, CSTRING, 21) \
    F(R, DOCUMENTOI, CSTRING, 21) \
    F(R, CNSDFR, CSTRING, 41) \
    F(R, IND_CONVENIO, CSTRING, 2) \
    F(R, CONVENIO, CSTRING, 21) \
    F(R, CPTCONVENIO, CSTRING, 31) \
    F(R, REFERENCIA1, CSTRING, 21) \
    F(R, REFERENCIA2, CSTRING, 21) \
    F(R, DOCUMENTOEQ, CSTRING, 21) \
    F(R, LOTE_SUMINISTRO, CSTRING, 41) \
    F(R, INDIMPRESO, CSTRING, 2) \
    F(R, IND_ANTICIPO, STRING, 2) \
    F(R, IDSUCURSAL, CSTRING, 21) \
    F(R, IMAGEN, CSTRING, 255) \
    F(R, F_RESOLUCION, DATE, 0) \
    F(R, NRO_RESOLUCION, CSTRING, 255) \
    F(R, RESOLUCION_D, CSTRING, 255) \
    F(R, RESOLUCION_H, CSTRING, 255) \
    F(R, CNSEMPZ, LONG, 0) \
    F(R, CNS, LONG, 0) \
    F(R, ANO_CAUS, CSTRING, 5) \
    F(R, MES_CAUS, CSTRING, 3) \
    F(R, TABLA, CSTRING, 9) \
    F(R, CNSTABLA, CSTRING, 41) \
    F(R, ESTRUCTURA, CSTRING, 41) \
    F(R, CNSCIERRE, CSTRING, 255) \
    F(R, INTERES_VFP, REAL, 0) \
    F(R, POLITICA_VFP, CSTRING, 21)

// FCTLLAVE2 leaves out the third party, so it is stricter than the two DUP keys: with number 100
// saved for party A in one company and class "P", a row with number 100 for party B is refused
// there, while class "C" can still use 100. FCTLLAVE lists a party's documents within one company
// and class; FCTLLAVE1 puts the party first, so one range read covers its commitments across
// companies. Changing IDTERCERO alone moves a row in both DUP keys but cannot cause a duplicate in
// either unique one.
#define ZORT_FCT_KEYS(K, R) \
    K(R, FCTLLAVE0, UNIQUE, "CNSFCT") \
    K(R, FCTLLAVE, DUP, "COMPANIA,CLASE,IDTERCERO,N_FACTURA") \
    K(R, FCTLLAVE1, DUP, "IDTERCERO,COMPANIA,CLASE,N_FACTURA") \
    K(R, FCTLLAVE2, UNIQUE, "COMPANIA,CLASE,N_FACTURA")

ZORT_TABLE(FCT)

} // namespace zort::tables
