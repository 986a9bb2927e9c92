// The marking window's own order generator (installations of type "2"): the marked commitments of
// one third party become one order built in memory (a header, a line per commitment that is due
// and not overpaid, a detail per item and per note line already applied to it), written with its
// number, the paid amounts of the items and commitments raised, the marked notes spread over its
// details first (in whole cents, each detail paying what the reckoning of paid amounts gives it)
// and then applied in full.
//
// One class for every caller, configured by its options: the marking window, the crossing window
// (its payables, no notes) and the order regeneration. It begins no transaction: every write is in
// the caller's, which rolls back when the error flag is set. A refused statement or write, or a
// record missing while writing, is told in its box and sets the flag; the run stops there (on
// PostgreSQL nothing more could be written). An item is pending while it owes at least a cent, so
// a commitment paid up to its total makes no line; a partial value above the commitment's balance
// read inside the run, or terms no line can hold, are told in a box and the process log and fail
// the run.
#pragma once

#include "authorisation/keyed_writes.h"
#include "authorisation/marcas.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace zort1::authorisation {

// The partial value of each item; at most one row per item.
struct QFCTI1Row {
    zort::CString<41> CNSFCT;
    std::int16_t N_CUOTA = 0;
    double VALOR = 0;
};

struct GeneradorTP2Options {
    // The window's origin: "CF" draws a number; "CJ" keeps the window's number and marks the
    // lines authorised for the cash desk.
    QString origen = QStringLiteral("CF");
    // The applied note lines only of notes not annulled ("NDC.ESTADO <> " "A").
    bool onlyActiveNotes = true;
    // The marked notes spread over the order and applied.
    bool spreadNotes = true;
    // An item's order key replaced by the run's when it holds one.
    bool retagItems = true;
    // Asks the partial value of the commitment in GLO::CNSFCTSEL into QFCT1; by default the
    // exported partial-authorisations browse.
    std::function<void()> askPartial;
    // The entry asks the partial values when GLO::PAGPARCIAL is 1; off (the crossing), no item
    // has one then, so each is left out with its "QFCTI1 " message.
    bool asksPartials = true;
    // The entry checks the marked notes against the marked commitments.
    bool checksNotes = true;
    // The regeneration of an existing order under its key (blank: a new run key): its old header
    // copied whole, value 0, and removed from CIG at the first accumulation so that the rewritten
    // one takes the key; no number drawn, the old one kept.
    QString orderKey;
    // The payment terms of every new line (form, banks, cheque, terms, state, table) from this
    // line; none: from the payment terms' globals.
    std::optional<zort::tables::CIGDRecord> lineTerms;
    // The side of an applied note line from its imputation's nature (inverted for a credit
    // note), a line without an imputation left out; off: from the note's class, no imputation read.
    bool sideFromImputation = true;
    // The notes check over the paid amounts of the third party's notes waiting for an order,
    // refused when the invoices total is smaller; off: the marked and applied notes' signed sum.
    bool checkWaitingNotes = false;
    // How the notes check's refusal is told (text, caption); by default a message box at once.
    std::function<void(const QString&, const QString&)> refuse;
};

class GeneradorOrdenTP2 {
public:
    explicit GeneradorOrdenTP2(GeneradorTP2Options options = {});

    // The entry of a generation run of the marking window: working lists emptied, GLO::DESDE and
    // GLO::HASTA blank, the run key and rounding switch, the partial values when GLO::PAGPARCIAL
    // is 1, the notes checked against the commitments and, unless that refused, GeneraOrden.
    // `thirdParty` is the third party's key (CIG.IDTERCERO); its notes are found by the NIT of its
    // PRO row. Answers the error flag: 1 when a statement or write failed (the caller rolls
    // back), 0 otherwise, also when the notes check refused (refusedByNotes()).
    std::uint8_t GeneraOrdenesTP2(const InvoiceList& invoices, const NoteList& notes,
                                  const QString& thirdParty);

    // The generator proper, on the state the entry prepared.
    void GeneraOrden(const InvoiceList& invoices, const NoteList& notes);
    void AgregaFactura(const QUFCT1Row& row);
    bool CuentaItemsPendientes();
    void AgregaCuotas();
    void AgregaNotasAplicadas();
    void AcumulaCIGH();
    void AcumulaCIGD();
    void AcumulaCIG();
    // The order written, the marked notes `notes` (none: not spread) spread over its details
    // first, then applied in full.
    void GrabaOrdenesTP2(const NoteList* notes = nullptr);
    // What the details pay the items, commitments and note lines, reckoned once from the rows the
    // order was built from, each row as it stands after each detail; false, told, when a row the
    // details name was not read.
    bool PagosDeOrden(RowWrites& writes);
    // The marked notes spread over the order's details in memory, before anything is written;
    // true when there was something to spread (the notes are then applied in full).
    bool DistribuyeNotasOrden(const NoteList& notes);
    void CancelaNota(const QString& key);

    // The entry's steps: the lists emptied, GLO::DESDE and GLO::HASTA blank, the run key, the
    // rounding switch, the class and the third party with its NIT; then the partial values and
    // the notes check.
    void IniciaCorrida(const QString& thirdParty);
    // The partial value of each marked commitment asked into QFCT1 and spread over its items;
    // QFCT1 is empty before the asking and again once read, so that a second run asks afresh.
    void PreparaParciales(const InvoiceList& invoices);
    void ValidaNotas(const InvoiceList& invoices, const NoteList& notes);
    // The check of the regeneration: the paid amounts of the third party's notes waiting for an
    // order against the invoices total.
    void ValidaNotasPendientes(double totalFacturas);

    std::uint8_t error() const { return Error; }
    bool refusedByNotes() const { return RechazoNotas; }
    // The window's document number: the last drawn or built, blank before the first run.
    const QString& documentNumber() const { return NOrden; }
    const QString& runKey() const { return Llave; }

    // The working state, as the window holds it.
    std::vector<zort::tables::CIGRecord> QLCIG;
    std::vector<zort::tables::CIGDRecord> QLCIGD;
    std::vector<zort::tables::CIGHRecord> QLCIGH;
    std::vector<QFCTI1Row> QFCTI1;
    // Each QFCTI1 row's position by its item (CNSFCT without trailing blanks, N_CUOTA).
    std::map<std::pair<QString, std::int16_t>, size_t> QFCTI1At;
    std::vector<double> Parciales; // one partial value per commitment that has one

private:
    // The line in hand.
    struct Linea {
        QString CNSFCT;
        std::int32_t N_CUOTA = 0;
        QString IMPUTACION;
        QString DB_CR;
        QString MONEDA;
        QString NDCCNS;
        std::int16_t N_NDCH = 0;
        double VALOR = 0;
    };

    double redondea(double v) const;
    // The notes check's refusal told, the run refused.
    void RechazaNotas(double totalNotas, double totalFacturas);
    bool failed() const { return Error != 0; }
    // Sends `statement` on `file`; a refusal is told as `how` says and sets the flag.
    bool envia(zort::data::FileManager& file, const QString& statement, bool stopBox = true);
    // A write or fetch refused: the box with `prefix` and the database's text, the flag set.
    void falla(const QString& prefix);
    void vacia();
    // What each line of QLCIGD is worth by its details as QLCIGH holds them.
    std::vector<double> valoresDeLineas() const;
    // A commitment refused in words: written to the process log and told in a box, the flag set.
    void rechazaFactura(const QString& text);
    QString nit(const QString& thirdParty) const;
    // The statements of one commitment's reads, for a condition on its key ("= 'K'" or "IN (...)").
    QString commitmentStatement(const QString& commitments) const;
    static QString itemsStatement(const QString& commitments);
    QString appliedStatement(const QString& commitments) const;
    // Keeps the reads of the next marked commitments from row `from` (0-based) on.
    void keepReads(const InvoiceList& invoices, int from);

    GeneradorTP2Options opt_;
    Linea L;
    zort::tables::FCTRecord Fct; // the commitment in hand
    std::int32_t MaxItem = 0;
    QString Llave;
    QString Tercero;
    QString Nit;
    QString Clase;
    bool Redondeo = false;
    QString NOrden;
    std::uint8_t Error = 0;
    bool RechazoNotas = false;
    // What each detail of QLCIGH pays its item: its value, or with notes spread over the order,
    // its value with its part of the notes put back, as the reckoning of paid amounts gives it.
    std::vector<double> pagados_;
    std::int32_t Plazo = 0, Amortizacion = 0; // the new lines' terms
    std::map<QString, double> parciales_;     // the partial value of each commitment, by key
    std::map<QString, size_t> lineas_;
    std::map<std::pair<QString, std::int32_t>, size_t> detalles_;
    // The commitments and items the order was built from, as read inside the run's transaction:
    // what their paid amounts are raised from (nothing writes them in between).
    std::map<QString, zort::tables::FCTRecord> facturasLeidas_;
    std::map<std::pair<QString, std::int16_t>, zort::tables::FCTIRecord> cuotasLeidas_;
};

} // namespace zort1::authorisation
