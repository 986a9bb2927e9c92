// The rows the marking windows list and hand to the order generator: commitments (QUFCT1, and
// QUFCT2 for the second list of a crossing), notes (QUNDC), the one row of the partial-payment
// dialog (QUFCT), the notes already applied (QPNDC, QNDCH); how they are loaded from their
// records, marked and recomputed. Plain data code: the lists that show them are the windows'.
#pragma once

#include "frame/queues.h"
#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ndc.h"
#include "platform/runtime/queue.h"

#include <cstdint>
#include <vector>

namespace zort1::authorisation {

// Mark icons of the mark column.
inline constexpr std::int32_t BoxOn = 1;  // "BoxOn.ico"
inline constexpr std::int32_t BoxOff = 2; // "BoxOff.ico"

// A commitment to pay or collect; key group LLAVE is CNSFCT.
struct QUFCT1Row {
    zort::CString<41> CNSFCT;
    std::uint8_t MARCA = 0;
    std::int32_t MARCA_ICON = 0;
    zort::CString<21> N_FACTURA;
    double VALOR = 0;
    double ACUM_PAG = 0;   // paid, less what applied notes and paid withholdings account for
    double SALDO = 0;      // open balance
    double VR_PARCIAL = 0; // value to pay now
    double SALDO_FIN = 0;  // balance after this payment
    double VR_RETEN = 0;   // withholding lines: value, paid, balance
    double PAG_RETEN = 0;
    double SALDO_RETEN = 0;
    double VR_NOTAS = 0; // applied notes: credit positive, debit negative
    double PAG_NOTAS = 0;
    double SALDO_NOTAS = 0;
    double VALOR_ANT = 0;    // VR_TOTAL as loaded
    double ACUM_PAG_ANT = 0; // ACUM_PAG as loaded
    zort::String<1> ESTADO;  // "0" just loaded, "1" value to pay set
    zort::Date F_FACTURA = 0;
    zort::Date F_VENCE = 0;
};
// The second commitment list of a crossing has the same rows.
using QUFCT2Row = QUFCT1Row;

// A financial note; key group LLAVE is NDCCNS.
struct QUNDCRow {
    zort::CString<41> NDCCNS;
    std::uint8_t MARCA = 0;
    std::int32_t MARCA_ICON = 0;
    zort::CString<21> N_NOTA;
    zort::String<20> TIPO; // "Credito" or "Debito"
    double VALOR = 0;
    double ACUM_PAG = 0;
    double SALDO = 0;
    zort::Date FECHA = 0;
    zort::CString<2> CLASE_NOTA;
};

// The one row handed to the partial-payment dialog.
struct QUFCTRow {
    zort::CString<41> CNSFCT;
    zort::CString<21> N_FACTURA;
    zort::Date F_FACTURA = 0;
    zort::Date F_VENCE = 0;
    double VALOR = 0;
    double ACUM_PAG = 0;
    double SALDO = 0;
    double VALOR_ANT = 0;
    double ACUM_PAG_ANT = 0;
    double VR_PARCIAL = 0;
    double SALDO_FIN = 0;
};

// A note already applied to commitments of the third party; key group LLAVE is NDCCNS.
struct QPNDCRow {
    zort::CString<41> NDCCNS;
    std::uint8_t MARCA = 0;
    std::int32_t MARCA_ICON = 0;
    zort::CString<21> N_NOTA;
    zort::String<20> TIPO;
    zort::String<255> FACTURA; // the document numbers it is applied to, joined by ","
    double VALOR = 0;
    double ACUM_PAG = 0;
    double SALDO = 0;
    zort::Date FECHA = 0;
    zort::CString<61> CNSFCT; // the first commitment met for the note
    zort::CString<2> CLASE_NOTA;
};

// An applied note line met while loading.
struct QNDCHRow {
    zort::CString<41> NDCCNS;
    zort::CString<41> CNSFCT;
    double VALOR = 0; // the note's VALORT
    zort::String<1> CLASE_NOTA;
};

using InvoiceList = zort::runtime::Queue<QUFCT1Row>;
using NoteList = zort::runtime::Queue<QUNDCRow>;
using PartialList = zort::runtime::Queue<QUFCTRow>;
using AppliedNoteList = zort::runtime::Queue<QPNDCRow>;

// A commitment row as loaded from its record: value and paid amount as stored, the value to pay
// not yet set (ESTADO "0"), unmarked.
QUFCT1Row loadCommitment(const zort::tables::FCTRecord& fct);
// A note row as loaded: its balance in whole units when `rounding`.
QUNDCRow loadNote(const zort::tables::NDCRecord& ndc, bool rounding);

// MARCA := |MARCA - 1|, MARCA_ICON from it.
template <class Row> void toggle(Row& row) {
    row.MARCA = row.MARCA > 0 ? 0 : 1;
    row.MARCA_ICON = row.MARCA == 1 ? BoxOn : BoxOff;
}
// Every row unmarked; the last row is the queue's current one.
template <class Row> void clearMarks(zort::runtime::Queue<Row>& list) {
    for (Row& r : list.rows()) {
        r.MARCA = 0;
        r.MARCA_ICON = BoxOff;
    }
    list.get(list.count());
}
// Every row toggled; the last row is the queue's current one.
template <class Row> void invertMarks(zort::runtime::Queue<Row>& list) {
    for (Row& r : list.rows())
        toggle(r);
    list.get(list.count());
}
template <class Row> int countMarks(const zort::runtime::Queue<Row>& list) {
    int n = 0;
    for (const Row& r : list)
        n += r.MARCA > 0 ? 1 : 0;
    return n;
}

// The computed columns of one commitment row from the withholding lines in QRET (those not
// removed) and the applied notes in `applied`: withholdings, notes, paid amount, balance, and the
// value to pay kept at most the balance.
void recompute(QUFCT1Row& row, const AppliedNoteList& applied);
// Every row of the list recomputed.
void recomputeAll(InvoiceList& list, const AppliedNoteList& applied);
// What a window keeps between its recomputations: for every row, where its withholdings (QRET)
// and applied notes are; placed again whenever a key of the rows, of QRET or of the notes is not
// the one kept, so that an event over thousands of rows costs one pass over what it sums.
struct RecomputeIndex {
    std::vector<QString> rowKeys, retKeys, noteKeys;
    std::vector<std::vector<std::uint32_t>> ret, notes;
};
void recomputeAll(InvoiceList& list, const AppliedNoteList& applied, RecomputeIndex& index);
// The crossing's recomputation of every row: absolute values throughout, the applied notes as the
// loading summed them; the withholdings in QRET (those not removed) only when `withholdings`,
// found through `index`. Answers the sum of the marked rows' values to pay.
double recomputeCrossing(InvoiceList& list, bool withholdings, RecomputeIndex& index);

// What the marking window shows of its marked rows: the commitments' value, paid and balance, the
// notes' value and paid (credits negative), what is to pay and how many commitments are marked.
struct MarkedTotals {
    double valor = 0, pagado = 0, saldo = 0;
    double valorNotas = 0, pagadoNotas = 0;
    double aPagar = 0;
    int marcadas = 0;
};
// Summed over every row, in list order.
MarkedTotals markedTotals(const InvoiceList& commitments, const NoteList& notes);

// The same totals kept between events: each row's parts packed beside its mark, so that a mark
// sums those instead of the rows (the same additions in the same order: the same totals to the
// last digit). `load` after anything that may change a row's amounts; a mark, one row's or every
// row's, is read again from the list it changed in.
class KeptTotals {
public:
    void load(const InvoiceList& commitments, const NoteList& notes);
    // Whether the parts kept are still as many as the rows.
    bool fits(const InvoiceList& commitments, const NoteList& notes) const;
    // The mark of one row (1 = first) read again, or every row's (0).
    void commitmentMark(const InvoiceList& commitments, int row);
    void noteMark(const NoteList& notes, int row);
    MarkedTotals sum() const;

private:
    struct Commitment {
        double valor, pagado, saldo, aPagar;
        bool on;
    };
    struct Note {
        double valor, pagado, saldo; // signed
        bool on;
    };
    std::vector<Commitment> commitments_;
    std::vector<Note> notes_;
};

// The partial-payment dialog on the row at `position`: the row is handed in a one-row list to the
// exported `dialog`, found again by its key and its value, paid amount, balance, loaded values,
// value to pay and new balance copied back. The next recomputation cuts a value to pay above the
// balance. False when there is no such row or no dialog (nothing copied back).
bool partialPayment(InvoiceList& list, int position,
                    const QString& dialog = QStringLiteral("ZORT1:FRMFCTPARCIAL"));

// The refusal of a value to pay above a commitment's balance, as the partial-payment dialog and
// the generators tell it: "Saldo de la Factura " number " es (" balance ") Menor que Valor a
// Pagar (" value ")", both amounts under "@n21.2" without their leading blanks.
QString saldoMenorQueValor(const QString& factura, double saldo, double valor);

// Whether a value to pay is worth an order: at least one hundredth once rounded to hundredths
// (0, -0, 0.004, 1e-300 and what is not a number are nothing to pay).
bool hayValorPorPagar(double valor);

} // namespace zort1::authorisation
