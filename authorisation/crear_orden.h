// The order generator: the marked commitments of one third party become one numbered payment or
// collection order (header, a line per commitment, a detail per item or reserved note line), the
// value to pay spread over the items by their balances, the paid amounts raised. The marked notes
// and the crossed commitments of the other side then join that order: their lines and items become
// its details, the order rises or falls by their net value, each line in proportion to its value,
// every share of a line is kept in CIGN, and the notes end settled.
//
// It shows no window but two messages (a third party without an account, a prefix without
// numbering). Every failure adds one "ERROR " line to the process log and sets the error flag,
// and the run goes on; every write happens in the caller's transaction, which the caller commits
// on 0 and rolls back otherwise. Nothing here commits, rolls back or begins a transaction.
#pragma once

#include "authorisation/keyed_writes.h"
#include "authorisation/marcas.h"
#include "frame/process_log.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/cign.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ndch.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace zort1::authorisation {

// The key of an order made by a generation: today's year, month and day (yyyymmdd) and the time
// of day (hundredths since midnight plus one), joined without separators. Taken inside the run's
// transaction, which holds CIG: a key an order already has (another run in the same hundredth)
// moves to the next free hundredth.
QString orderRunKey();

// The payment terms' term and period (GLO::PLAZO, GLO::AMORTIZACION) as an order line holds them,
// their fractions cut off; nothing when either is no whole number a line can hold.
std::optional<std::pair<std::int32_t, std::int32_t>> terminosLinea();

// What a run tells when either term does not fit a line (the terms' entries refuse such values).
QString terminosFueraDeRango();

// Called with the name of each write of the order's writing ("FCTI", "MBC", "FCT", "NDCH", "NDC",
// "CIGH", "CIGD", "CIG", and "CIGN" for the shares of the notes and crossed commitments) once it is
// done; empty in normal use. Tests stop the work there.
inline std::function<void(const char* write)> orderWriteHook;

// The generator's arguments as the exported "CREAR_ORDEN" takes them, the result included.
struct CrearOrdenArgs {
    InvoiceList* invoices = nullptr;
    InvoiceList* crossings = nullptr;
    NoteList* notes = nullptr;
    QString thirdParty; // the third party's key (PRO.IDTERCERO)
    std::uint8_t result = 0;
};

// Runs a generation for the class in GLO::CLASE_NOM; 0 when every step succeeded, 1 otherwise.
// An empty first list does nothing and answers 0. The lists are not changed.
//
// `thirdParty` is the third party's key: the account is read from its PRO row and its variables,
// the order is stored under it, and the statements that select its notes compare PRO.NIT with
// the NIT of that row, read once per run. A marked commitment whose value to pay is less than a
// cent is left out of the order; a negative one fails the run ("No Puede Generar Ordenes con
// Valor Negativo"). The value to pay is weighed against the commitment's balance read inside the
// caller's transaction: more than that balance (another run paid it since it was listed) fails
// the run with "Saldo de la Factura … es (…) Menor que Valor a Pagar (…)" in the log; so does a
// crossed receivable's value above its balance. Terms (GLO::PLAZO, GLO::AMORTIZACION) that no
// line can hold fail the run before anything is read. For a payment order, with "SYS:MENU" "0",
// the cheque request goes out whatever the flag, with the key of the header this run wrote,
// blank when none.
std::uint8_t CREAR_ORDEN(const InvoiceList& invoices, const InvoiceList& crossings, const NoteList& notes,
                         const QString& thirdParty = {});

// One generation run: its state and its steps, in the order the entry runs them.
//
// The commitments are read many at a time (their rows, items and reserved note lines, one
// statement per kind for 500 commitments) while nothing is written; the writing raises the paid
// amounts from those reads and writes only the columns it changes. Details and lines go in at
// once after every paid amount moved, then the header with its number.
class GeneradorOrden {
public:
    std::uint8_t run(const InvoiceList& invoices, const InvoiceList& crossings, const NoteList& notes,
                     const QString& thirdParty);

    // A detail of the order being built, with its withholding value beside the record.
    struct DetailRow {
        zort::tables::CIGHRecord r;
        double VR_RETEN = 0;
    };

    void IniciaOrden(const QString& thirdParty);
    void ValidaCuentaTercero();
    void CuentaTercero();
    void ProcesaFactura();
    void RepartePago();
    void NotasDeFactura();
    void AgregaOrden(double value, const QString& side);
    void AgregaItemOrden(double value, const QString& side);
    void AgregaLineaOrden(const zort::tables::CIGHRecord& values, double value, double withholding);
    // The paid amounts of every detail moved, then GrabaDetalles: the details, lines and header
    // stored.
    void GrabaOrdenes();
    // What the details pay the items, commitments, advances and notes, reckoned once from what
    // the run read, each row as it stands after each detail; false with the failure logged when a
    // row it names was not read.
    bool PagosDeOrden(RowWrites& writes);
    void GrabaDetalles();

    // The details of both paths carry the TP_APLICACION of their note line or crossed item. A
    // failure ends the step that failed and the run goes on, except inside the caller's transaction
    // after the database refused a statement (stopped()).
    //
    // The marked notes: their lines queued as details and summarised; GrabaNotas; the CIGN rows.
    void ProcesaNotas(const NoteList& notes);
    void ProcesaNota(const QString& key);
    // The details stored; with an order and a net value, the spread and every marked note settled.
    void GrabaNotas();
    // One note applied in full under the order's key, whatever the order's size.
    void LiquidaNota(const QString& key);
    // The path's notes spread over the stored lines (QCIGN rows, line values, header total).
    void DistribuyeNotas();
    // The crossed commitments: each paid and queued; the reserved notes settled; GrabaCruce; CIGN.
    // Its CIGN rows are numbered after the notes path's of the same run, whose lines they share.
    void ProcesaFacturasCruce(const InvoiceList& crossings);
    // What every marked crossed commitment is paid, reckoned once, one after another, from their
    // rows and items read a few hundred commitments a statement: its bound notes spread over its
    // items by their balances (none when it is paid in full); the crossed value paid whole to its
    // receivable line and to the commitment, and to each other item in proportion to its balance
    // over the commitment's balance after the notes, never above what the item still owes; the
    // items taken in item order. A commitment not found, an imputation not found or a value above
    // the balance is logged and ends that commitment. False, logged, when a read is refused.
    bool CrucesDeOrden(RowWrites& writes);
    // The part of the notes bound to a crossed commitment (its row `own`) that `item` takes over the
    // commitment's `balance`; 0 for a commitment paid in full.
    static double notesShare(const zort::tables::FCTIRecord& item, const QUFCT1Row& own, double balance);
    // One item of the crossed commitment `key` (read into FCT) crossed: the commitment summarised at
    // its receivable line, the item queued as a detail. What the item is paid, over the commitment's
    // `balance` after its notes; 0 for nothing.
    double cruzaItem(const QString& key, const zort::tables::FCTIRecord& item, const QUFCT1Row& own,
                     double balance);
    // Every posted line reserved ("XXX") of the third party's active receivable notes settled
    // under the order's key, by two statements; the second is not sent after a refused first.
    void LiquidaNotasReservadas();
    void GrabaCruce();

    // A row of the note summary: one note (or crossed commitment) of a path.
    struct SummaryRow {
        QString NDCCNS; // the note's key, or the crossed commitment's
        QString N_NOTA;
        QString TIPO; // the note's class ("C" for a crossed commitment)
        QString IMPUTACION;
        std::int16_t N_CUOTA = 0; // the line or item number
        QString DB_CR;
        double VALOR = 0;  // the note's value
        double VR_CIG = 0; // the order's total when summarised
        double FACTOR = 0; // VALOR / VR_CIG; 0 without an order total
    };

    struct Locals {
        std::uint8_t Error = 0;
        QString Tercero; // the third party's key
        QString Nit;     // its NIT, which the note statements compare
        QString Clase;   // GLO::CLASE_NOM
        QString Llave;   // the run key
        bool Redondeo = false;
        QString Cuenta;  // the third party's payable or receivable account
        QString Menu;    // "SYS:MENU"
        QString Grabada; // key of the header this run wrote, blank until then
        int Fila = 0;    // the invoice row being processed (index into Facturas)
        std::int16_t MaxItem = 0;
        double RetPendiente = 0;
        double NotasPendientes = 0;
        // The values of the notes and crossing paths.
        double VrOrden = 0; // the order's total, from the header row of QLCIG
        double Neto = 0;    // the net value of the path's notes (signed, then its size)
        QString Sentido;    // "DB" raises the order, "CR" lowers it
        double Factor = 0;  // Neto / VrOrden
        int Detalles = 0;   // details made by the path
        int Posiciones = 0; // summary positions the notes path took, which the crossing follows
        std::int32_t Plazo = 0, Amortizacion = 0; // the lines' terms
    } LOC;

    std::vector<QUFCT1Row> Facturas; // the run's copy of the first list
    std::vector<zort::tables::CIGRecord> QLCIG;
    std::vector<zort::tables::CIGDRecord> QLCIGD;
    std::vector<DetailRow> QLCIGH;
    std::vector<QUNDCRow> Notas;   // the run's copy of the third list
    std::vector<QUFCT1Row> Cruces; // the run's copy of the second list
    std::vector<SummaryRow> QSNDC;
    std::vector<zort::tables::CIGNRecord> QCIGN;

private:
    void falla(const QString& line);
    double redondea(double v) const;
    bool sendSql(zort::data::FileManager& file, const QString& statement);
    void emptyLists();
    // Inside the caller's transaction after the database refused a statement: nothing more can be
    // written on PostgreSQL and the caller rolls back on the flag, so the paths stop there on both.
    bool stopped() const;
    // The details and summary of a path emptied, with its values.
    void startPath();
    // The path's details stored as CIGH rows, all at once; false (logged) when refused.
    bool storeDetails();
    // The path's QCIGN rows stored as CIGN rows, all at once, then emptied.
    void storeShares();
    bool summarised(const QString& key) const;
    // A summary row's factor: its value over the order's total, 0 without one.
    double summaryFactor(double value) const;
    // The path's sense, size and factor from its net value; whether there is something to spread.
    bool spreads();
    // The crossing row of a commitment, or null.
    const QUFCT1Row* crossing(const QString& key) const;
    // The statements of the invoice path, for one commitment's key literal.
    QString commitmentStatement(const QString& key) const;
    static QString withholdingStatement(const QString& key);
    static QString itemsStatement(const QString& key);
    QString reservedNotesStatement(const QString& commitments) const;
    // The commitment read into FCT by its key; a missing one logged.
    bool commitmentFound(const QString& key);
    // The imputation of the user's company read into IPF; a missing one logged.
    bool imputationFound(const QString& imputation);
    // The note of `line` read into NDC and its imputation into IPF; a missing one logged.
    bool noteAndImputationOf(const zort::tables::NDCHRecord& line);
    // A detail of the item (of the commitment in FCT), or of the note line (of the note in NDC),
    // without its commitment key and item number unless the item's own.
    static zort::tables::CIGHRecord itemDetail(const zort::tables::FCTIRecord& item);
    static zort::tables::CIGHRecord noteLineDetail(const zort::tables::NDCHRecord& line);
    // Keeps the reads of the next marked commitments from `from` on, one statement per kind.
    void keepReads(size_t from);

    ProcessLog log_;
    std::map<QString, size_t> lineIndex_; // by CNSFCT
    // By CNSFCT, the first row of Facturas and of Cruces with it: one look-up a line, not a scan.
    std::unordered_map<QString, size_t> invoiceAt_, crossingAt_;
    std::map<std::pair<QString, std::int16_t>, size_t> detailIndex_; // by CNSFCT, N_CUOTA
    // The items and commitments the order pays, as read while spreading and then as written.
    std::map<std::pair<QString, std::int16_t>, zort::tables::FCTIRecord> paidItems_;
    std::map<QString, zort::tables::FCTRecord> paidCommitments_;
    std::set<QString> sharedLines_; // the order lines (CNSFCT) that have their rows in QCIGN
};

} // namespace zort1::authorisation
