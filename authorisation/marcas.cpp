// Loading, marking and recomputing the rows of the marking windows.
#include "authorisation/marcas.h"

#include "frame/exports.h"
#include "notes/totales_nota.h"
#include "platform/core/picture.h"

#include <cmath>
#include <unordered_map>

namespace zort1::authorisation {

using namespace zort;

// The _ANT fields keep the amounts as loaded: later recomputations start from ACUM_PAG_ANT, so
// repeating them does not subtract the same payments twice. A total of 1000 with 300 paid gives
// SALDO and VR_PARCIAL of 700.
QUFCT1Row loadCommitment(const tables::FCTRecord& fct) {
    QUFCT1Row r;
    r.CNSFCT = fct.CNSFCT.str();
    r.N_FACTURA = fct.N_FACTURA.str();
    r.F_FACTURA = fct.F_FACTURA;
    r.F_VENCE = fct.F_VENCE;
    r.VALOR = fct.VR_TOTAL;
    r.ACUM_PAG = fct.ACUM_PAG;
    r.SALDO = fct.VR_TOTAL - fct.ACUM_PAG;
    r.VALOR_ANT = fct.VR_TOTAL;
    r.ACUM_PAG_ANT = fct.ACUM_PAG;
    r.VR_PARCIAL = r.SALDO;
    // "0" means VR_PARCIAL has not yet been taken from a recomputed balance; the first
    // recomputation does so and sets "1".
    r.ESTADO = "0";
    r.MARCA_ICON = BoxOff;
    return r;
}

// Amounts stay unsigned by class here; the totals apply the sign from CLASE_NOTA. Any class other
// than "C" is shown as a debit.
QUNDCRow loadNote(const tables::NDCRecord& ndc, bool rounding) {
    QUNDCRow r;
    r.NDCCNS = ndc.NDCCNS.str();
    r.N_NOTA = ndc.N_NOTA.str();
    r.CLASE_NOTA = ndc.CLASENOTA.str();
    r.TIPO = r.CLASE_NOTA == "C" ? "Credito" : "Debito";
    r.VALOR = ndc.VALORT;
    r.ACUM_PAG = ndc.ACUMPAG;
    r.SALDO = r.VALOR - r.ACUM_PAG;
    // Rounding touches the balance alone, so SALDO may differ from VALOR less ACUM_PAG.
    if (rounding) r.SALDO = toUnits(r.SALDO);
    r.FECHA = ndc.FECHA;
    r.MARCA_ICON = BoxOff;
    return r;
}

namespace {
// The withholdings and applied notes of one commitment, summed in queue order.
struct Sums {
    double VR_RETEN = 0, PAG_RETEN = 0, VR_NOTAS = 0, PAG_NOTAS = 0;
    void addWithholding(const QRETRow& w) {
        // A row flagged as deleted stays in the queue and in the index, and is left out of the
        // sums here.
        if (sameText(w.BORRADO.str(), u"1")) return;
        const double sign = sameText(w.DB_CR.str(), u"DB") ? -1 : 1;
        VR_RETEN += sign * w.VR_TOTAL;
        PAG_RETEN += sign * w.ACUM_PAG;
    }
    void addNote(const QPNDCRow& n) {
        // Credits count as positive because `settle` subtracts the sum of notes from the balance;
        // a debit note is negative and so raises it.
        const double sign = sameText(n.CLASE_NOTA.str(), u"C") ? 1 : -1;
        VR_NOTAS += sign * n.VALOR;
        PAG_NOTAS += sign * n.ACUM_PAG;
    }
};

// Steps 4 to 8 from the commitment's sums.
void settle(QUFCT1Row& r, const Sums& s) {
    r.VR_RETEN = s.VR_RETEN;
    r.PAG_RETEN = s.PAG_RETEN;
    r.SALDO_RETEN = r.VR_RETEN - r.PAG_RETEN;
    r.VR_NOTAS = s.VR_NOTAS;
    r.PAG_NOTAS = s.PAG_NOTAS;
    r.SALDO_NOTAS = r.VR_NOTAS - r.PAG_NOTAS;
    // Starts from the loaded ACUM_PAG_ANT, not from the last result, so it can be run any number
    // of times. With 500 loaded, 100 of withholdings paid and 50 of notes paid, 350 remains. A
    // PAG_RETEN of zero or less is left out, since its absolute value would otherwise be
    // subtracted.
    r.ACUM_PAG = r.PAG_RETEN > 0 ? std::fabs(r.ACUM_PAG_ANT) - std::fabs(r.PAG_RETEN) - std::fabs(r.PAG_NOTAS)
                                 : std::fabs(r.ACUM_PAG_ANT) - std::fabs(r.PAG_NOTAS);
    if (r.ACUM_PAG <= 0) r.ACUM_PAG = 0;
    // Without a positive withholding the notes keep their sign: VALOR 1000, VR_NOTAS -200 and
    // nothing paid give 1200.
    r.SALDO = r.VR_RETEN > 0 ? std::fabs(r.VALOR) - r.VR_RETEN - std::fabs(r.VR_NOTAS) - std::fabs(r.ACUM_PAG)
                             : std::fabs(r.VALOR) - r.VR_NOTAS - std::fabs(r.ACUM_PAG);
    // The first time, the whole balance is proposed as the payment. From then on VR_PARCIAL is
    // kept, so an amount entered for the row survives recomputation.
    if (sameText(r.ESTADO.str(), u"0")) {
        r.VR_PARCIAL = r.SALDO;
        r.ESTADO = "1";
    }
    // The payment never stays above the balance. With SALDO 700, a VR_PARCIAL of 900 drops to 700
    // and leaves SALDO_FIN 0, while 400 stays and leaves 300. This has to follow the steps that
    // set SALDO and VR_PARCIAL.
    if (r.SALDO < std::fabs(r.VR_PARCIAL)) r.VR_PARCIAL = r.SALDO;
    r.SALDO_FIN = r.SALDO - r.VR_PARCIAL;
}

// Whether the keys kept are still those of the rows: the same text object (a copy shares it,
// a change makes a new one) or the same text.
template <class Row, class Key>
bool sameKeys(const std::vector<QString>& kept, const std::vector<Row>& rows, Key Row::*key) {
    if (kept.size() != rows.size()) return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString& now = (rows[i].*key).str();
        // The kept copy holds its buffer alive, so an equal address cannot be another text in
        // reused memory. The text comparison runs only when the addresses differ.
        if (kept[i].constData() != now.constData() && !sameText(kept[i], now)) return false;
    }
    return true;
}
template <class Row, class Key>
void keepKeys(std::vector<QString>& kept, const std::vector<Row>& rows, Key Row::*key) {
    kept.clear();
    kept.reserve(rows.size());
    for (const Row& r : rows)
        kept.push_back((r.*key).str());
}
} // namespace

// Walks both queues whole for one row, which suits a single change; for a full list `recomputeAll`
// uses an index instead.
void recompute(QUFCT1Row& r, const AppliedNoteList& applied) {
    Sums s;
    for (const QRETRow& w : QRET)
        if (w.CNSFCT == r.CNSFCT.str()) s.addWithholding(w);
    for (const QPNDCRow& n : applied)
        if (n.CNSFCT == r.CNSFCT.str()) s.addNote(n);
    settle(r, s);
}

// The index lives for this call alone and is built from nothing. A caller that recomputes
// repeatedly gains by keeping its own and passing it.
void recomputeAll(InvoiceList& list, const AppliedNoteList& applied) {
    RecomputeIndex index;
    recomputeAll(list, applied, index);
}

namespace {
// Where each row's withholdings and notes are, placed again when a key moved.
void placeIndex(RecomputeIndex& index, const std::vector<QUFCT1Row>& rows, const std::vector<QRETRow>& ret,
                const std::vector<QPNDCRow>& notes) {
    // The index holds positions, not amounts, so amounts may change freely between calls. A key
    // changed, added, removed or moved in any of the three lists rebuilds it whole.
    if (!sameKeys(index.rowKeys, rows, &QUFCT1Row::CNSFCT) ||
        !sameKeys(index.retKeys, ret, &QRETRow::CNSFCT) ||
        !sameKeys(index.noteKeys, notes, &QPNDCRow::CNSFCT)) {
        // Every withholding and note placed once under its commitment's row.
        std::unordered_map<QString, std::uint32_t> at;
        // `emplace` keeps the first row when two share a key. Both sides of the lookup are
        // clipped, since the map compares texts exactly.
        for (size_t i = 0; i < rows.size(); ++i)
            at.emplace(rows[i].CNSFCT.clip(), static_cast<std::uint32_t>(i));
        index.ret.assign(rows.size(), {});
        index.notes.assign(rows.size(), {});
        // Positions are pushed in queue order, so the sums add up in the same order as in
        // `recompute`. A withholding whose commitment is not in the list is skipped.
        for (size_t j = 0; j < ret.size(); ++j)
            if (auto it = at.find(ret[j].CNSFCT.clip()); it != at.end())
                index.ret[it->second].push_back(static_cast<std::uint32_t>(j));
        for (size_t j = 0; j < notes.size(); ++j)
            if (auto it = at.find(notes[j].CNSFCT.clip()); it != at.end())
                index.notes[it->second].push_back(static_cast<std::uint32_t>(j));
        keepKeys(index.rowKeys, rows, &QUFCT1Row::CNSFCT);
        keepKeys(index.retKeys, ret, &QRETRow::CNSFCT);
        keepKeys(index.noteKeys, notes, &QPNDCRow::CNSFCT);
    }
}
} // namespace

void recomputeAll(InvoiceList& list, const AppliedNoteList& applied, RecomputeIndex& index) {
    std::vector<QUFCT1Row>& rows = list.rows();
    const std::vector<QRETRow>& ret = QRET.rows();
    // Read only: the queue gives its rows' vector to a non-const holder alone.
    const std::vector<QPNDCRow>& notes = const_cast<AppliedNoteList&>(applied).rows();
    // Must come before the loop, which relies on the index having one entry a row. `settle`
    // changes no key, so the index still fits at the next call.
    placeIndex(index, rows, ret, notes);
    for (size_t i = 0; i < rows.size(); ++i) {
        Sums s;
        for (std::uint32_t j : index.ret[i])
            s.addWithholding(ret[j]);
        for (std::uint32_t j : index.notes[i])
            s.addNote(notes[j]);
        settle(rows[i], s);
    }
}

// Recomputes rows without summing notes: VR_NOTAS and PAG_NOTAS are used as each row already holds
// them. Returns the sum of VR_PARCIAL over the marked rows. An index shared with `recomputeAll` is
// rebuilt when the switch changes the list of notes or withholdings.
double recomputeCrossing(InvoiceList& list, bool withholdings, RecomputeIndex& index) {
    static const std::vector<QRETRow> noWithholdings;
    static const std::vector<QPNDCRow> noNotes;
    std::vector<QUFCT1Row>& rows = list.rows();
    const std::vector<QRETRow>& ret = withholdings ? QRET.rows() : noWithholdings;
    placeIndex(index, rows, ret, noNotes);
    double toPay = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        QUFCT1Row& r = rows[i];
        // Cleared first, so that with withholdings switched off the formulas below subtract
        // nothing for them.
        r.VR_RETEN = r.PAG_RETEN = r.SALDO_RETEN = 0;
        if (withholdings) {
            Sums s;
            for (std::uint32_t j : index.ret[i])
                s.addWithholding(ret[j]);
            r.VR_RETEN = s.VR_RETEN;
            r.PAG_RETEN = s.PAG_RETEN;
            r.SALDO_RETEN = r.VR_RETEN - r.PAG_RETEN;
            // With the paid amount of the last recomputation.
            const double interim =
                std::fabs(r.VALOR) - std::fabs(r.PAG_RETEN) - std::fabs(r.PAG_NOTAS) - std::fabs(r.ACUM_PAG);
            // Has to run before ACUM_PAG is replaced below. VALOR 1000, PAG_RETEN 100, no notes
            // and ACUM_PAG 300 give 600, so a VR_PARCIAL of 800 drops to 600.
            if (interim < r.VR_PARCIAL) r.VR_PARCIAL = interim;
        }
        r.ACUM_PAG = std::fabs(r.ACUM_PAG_ANT) - std::fabs(r.PAG_RETEN) - std::fabs(r.PAG_NOTAS);
        // Written as a negation so that a result that is not a number also becomes zero.
        if (!(r.ACUM_PAG > 0)) r.ACUM_PAG = 0;
        r.SALDO = std::fabs(r.VALOR) - std::fabs(r.VR_RETEN) - std::fabs(r.VR_NOTAS) - std::fabs(r.ACUM_PAG);
        if (sameText(r.ESTADO.str(), u"0")) {
            r.VR_PARCIAL = r.SALDO;
            r.ESTADO = "1";
        }
        if (r.SALDO < std::fabs(r.VR_PARCIAL)) r.VR_PARCIAL = r.SALDO;
        r.SALDO_FIN = r.SALDO - r.VR_PARCIAL;
        if (r.MARCA > 0) toPay += r.VR_PARCIAL;
    }
    return toPay;
}

namespace {
// What a commitment row adds to what is to pay; a note's sign (credits lower it).
double toPayOf(const QUFCT1Row& r) {
    // A positive withholding is already taken off the balance behind VR_PARCIAL; otherwise its
    // unpaid part is added here. VR_PARCIAL 500, VR_RETEN -80 and PAG_RETEN -30 give 550.
    return r.VR_RETEN > 0 ? r.VR_PARCIAL : r.VR_PARCIAL + std::fabs(r.VR_RETEN - r.PAG_RETEN);
}
// The reverse of the sign in `Sums::addNote`: there the sum is subtracted from a balance, here it
// is added to what is to pay.
double signOf(const QUNDCRow& r) {
    return r.CLASE_NOTA.clip() == QStringLiteral("C") ? -1 : 1;
}
// Every kept mark read again from its row, or the one of `row` (1 = first).
template <class Kept, class Row>
void readMarks(std::vector<Kept>& kept, const zort::runtime::Queue<Row>& rows, int row) {
    // A row past either end is ignored. Zero or a negative row means all of them.
    if (row > 0) {
        if (static_cast<size_t>(row) <= kept.size() && row <= rows.count())
            kept[static_cast<size_t>(row) - 1].on = rows.at(row).MARCA != 0;
        return;
    }
    size_t i = 0;
    for (const Row& r : rows) {
        // Marks are paired with rows by position, and the walk stops at the shorter of the two.
        if (i == kept.size()) break;
        kept[i++].on = r.MARCA != 0;
    }
}
} // namespace

// Marked notes enter the amounts but not the count `marcadas`. A marked commitment paying 700 with
// a marked credit note of 200 gives `aPagar` 500.
MarkedTotals markedTotals(const InvoiceList& commitments, const NoteList& notes) {
    MarkedTotals t;
    double toPay = 0, notesToPay = 0;
    for (const QUFCT1Row& r : commitments) {
        if (r.MARCA == 0) continue;
        ++t.marcadas;
        t.valor += r.VALOR;
        t.pagado += r.ACUM_PAG;
        t.saldo += r.SALDO;
        toPay += toPayOf(r);
    }
    for (const QUNDCRow& r : notes) {
        if (r.MARCA == 0) continue;
        const double sign = signOf(r);
        t.valorNotas += sign * r.VALOR;
        t.pagadoNotas += sign * r.ACUM_PAG;
        notesToPay += sign * r.SALDO;
    }
    t.aPagar = toPay + notesToPay;
    return t;
}

// Amounts are taken now, with the notes' signs and `toPayOf` already applied. Later mark calls
// refresh only the marks, so a change of amounts or of row order needs a new load.
void KeptTotals::load(const InvoiceList& commitments, const NoteList& notes) {
    commitments_.clear();
    commitments_.reserve(static_cast<size_t>(commitments.count()));
    for (const QUFCT1Row& r : commitments)
        commitments_.push_back({r.VALOR, r.ACUM_PAG, r.SALDO, toPayOf(r), r.MARCA != 0});
    notes_.clear();
    notes_.reserve(static_cast<size_t>(notes.count()));
    for (const QUNDCRow& r : notes) {
        const double sign = signOf(r);
        notes_.push_back({sign * r.VALOR, sign * r.ACUM_PAG, sign * r.SALDO, r.MARCA != 0});
    }
}

// Compares the numbers of rows, not their contents.
bool KeptTotals::fits(const InvoiceList& commitments, const NoteList& notes) const {
    return commitments_.size() == static_cast<size_t>(commitments.count()) &&
           notes_.size() == static_cast<size_t>(notes.count());
}

void KeptTotals::commitmentMark(const InvoiceList& commitments, int row) {
    readMarks(commitments_, commitments, row);
}

void KeptTotals::noteMark(const NoteList& notes, int row) {
    readMarks(notes_, notes, row);
}

// Adds in the same order as `markedTotals`, commitments and notes apart and joined at the end, so
// rounding falls the same way in both.
MarkedTotals KeptTotals::sum() const {
    MarkedTotals t;
    double toPay = 0, notesToPay = 0;
    for (const Commitment& c : commitments_) {
        if (!c.on) continue;
        ++t.marcadas;
        t.valor += c.valor;
        t.pagado += c.pagado;
        t.saldo += c.saldo;
        toPay += c.aPagar;
    }
    for (const Note& n : notes_) {
        if (!n.on) continue;
        t.valorNotas += n.valor;
        t.pagadoNotas += n.pagado;
        notesToPay += n.saldo;
    }
    t.aPagar = toPay + notesToPay;
    return t;
}

namespace {
// The seven amounts the partial-payment dialog shares with a commitment row.
template <class To, class From> void copyAmounts(To& to, const From& from) {
    // Templated on both sides because it runs each way: from the row to the dialog's record and
    // back.
    to.VALOR = from.VALOR;
    to.ACUM_PAG = from.ACUM_PAG;
    to.SALDO = from.SALDO;
    to.VALOR_ANT = from.VALOR_ANT;
    to.ACUM_PAG_ANT = from.ACUM_PAG_ANT;
    to.VR_PARCIAL = from.VR_PARCIAL;
    to.SALDO_FIN = from.SALDO_FIN;
}
} // namespace

// Hands the dialog a list of one row and copies the amounts back. False, with `list` unchanged,
// when the position does not exist, the call fails, the dialog leaves no row, or the commitment is
// no longer in the list.
bool partialPayment(InvoiceList& list, int position, const QString& dialog) {
    if (!list.get(position)) return false;
    const QUFCT1Row& r = list();
    PartialList one;
    one().CNSFCT = r.CNSFCT.str();
    one().N_FACTURA = r.N_FACTURA.str();
    one().F_FACTURA = r.F_FACTURA;
    one().F_VENCE = r.F_VENCE;
    copyAmounts(one(), r);
    one.add();
    if (!zort1::callExported(dialog, one)) return false;
    if (!one.get(1)) return false;
    const QUFCTRow& back = one();
    // The row is looked up again by CNSFCT instead of by `position`, so the amounts reach the
    // right commitment even if the list's order changed meanwhile.
    for (int i = 1; list.get(i); ++i) {
        if (!(list().CNSFCT == back.CNSFCT.str())) continue;
        copyAmounts(list(), back);
        // Until `put`, the amounts are only in the list's current record.
        list.put();
        return true;
    }
    return false;
}

QString saldoMenorQueValor(const QString& factura, double saldo, double valor) {
    // The picture pads to a fixed width, so the numbers are trimmed to sit tight inside the
    // parentheses.
    return QStringLiteral("Saldo de la Factura ") + zort::clip(factura) + QStringLiteral(" es (") +
           zort::format(saldo, QStringLiteral("@n21.2")).trimmed() +
           QStringLiteral(") Menor que Valor a Pagar (") +
           zort::format(valor, QStringLiteral("@n21.2")).trimmed() + QStringLiteral(")");
}

bool hayValorPorPagar(double valor) {
    // Compared in whole cents, so floating-point residue does not count as a payment: 0.004 rounds
    // to 0 cents and gives false, 0.006 rounds to 1 and gives true. Negative amounts give false.
    return std::round(valor * 100.0) >= 1.0;
}

} // namespace zort1::authorisation
