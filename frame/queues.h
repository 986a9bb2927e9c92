// The module queues: lists of rows that windows of the module hand to one another. One set per
// procedure (platform/data/world.h): a procedure started from the menu or beside it begins with a
// copy of its starter's; the windows it calls share it. Empty at load and freed at unload.
#pragma once

#include "platform/data/tables/fcti.h"
#include "platform/data/world.h"
#include "platform/runtime/queue.h"

namespace zort1 {

// Template imputations chosen by the user; the whole row is the key group LLAVE.
struct QIVARow {
    zort::CString<21> COMPANIA;
    zort::CString<17> TRANSACCION;
    zort::CString<31> IMPUTACION;
    std::int16_t ITEM = 0;
};

// Account groupings of one grouping, as the suite's table CUGH holds them.
struct QCUGHRow {
    zort::CString<21> COMPANIA;
    zort::CString<21> AGRUPACION;
    zort::CString<31> REFERENCIA;
    zort::CString<2> SIGNO;
    double FACTOR = 0;
};

// Withholding lines: every field of a commitment item, in its order, then the commitment's figures.
struct QRETRow {
    ZORT_FCTI_FIELDS(ZORT_DECLARE_MEMBER, QRETRow)
    double VR_TOTAL_FCT = 0;
    double ACUM_PAG_FCT = 0;
    double SALDO_FCT = 0;
    zort::String<1> BORRADO;

    // The item fields from an item record, and back; the last four fields are not touched.
    void fromItem(const zort::tables::FCTIRecord& item);
    void toItem(zort::tables::FCTIRecord& item) const;
};

// Partial value per commitment; key group LLAVE is CNSFCT.
struct QFCT1Row {
    zort::CString<41> CNSFCT;
    double VALOR = 0;
};

// Partial value per instalment; key group LLAVE is N_CUOTA, the whole instalment number (a
// byte would put instalments 256 apart on one row).
struct QFCTIRow {
    std::int16_t N_CUOTA = 0;
    double VALOR = 0;
    zort::String<60> DETALLE;
};

inline zort::data::PerProcedure<zort::runtime::Queue<QIVARow>> QIVA;
inline zort::data::PerProcedure<zort::runtime::Queue<QCUGHRow>> QCUGH;
inline zort::data::PerProcedure<zort::runtime::Queue<QRETRow>> QRET;
inline zort::data::PerProcedure<zort::runtime::Queue<QFCT1Row>> QFCT1;
inline zort::data::PerProcedure<zort::runtime::Queue<QFCTIRow>> QFCTI;

// The row of instalment `n` of QFCTI into its buffer; false, with the buffer left alone, when the
// instalment has none.
inline bool getInstalment(std::int16_t n) {
    return QFCTI.getBy(&QFCTIRow::N_CUOTA, n);
}
// The buffer stored in QFCTI: over the row of its instalment, or added in instalment order.
inline void putInstalment() {
    QFCTI.putBy(&QFCTIRow::N_CUOTA);
}

#define ZORT1_COPY_FROM_ITEM(T, name, type, size) name = item.name;
#define ZORT1_COPY_TO_ITEM(T, name, type, size) item.name = name;
inline void QRETRow::fromItem(const zort::tables::FCTIRecord& item) {
    ZORT_FCTI_FIELDS(ZORT1_COPY_FROM_ITEM, QRETRow)
}
inline void QRETRow::toItem(zort::tables::FCTIRecord& item) const {
    ZORT_FCTI_FIELDS(ZORT1_COPY_TO_ITEM, QRETRow)
}
#undef ZORT1_COPY_FROM_ITEM
#undef ZORT1_COPY_TO_ITEM

} // namespace zort1
