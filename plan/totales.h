// The commitment's header totals and its balancing (payable or receivable) line, recomputed with
// statements whenever the lines of a commitment change, and the two helpers the item routines
// share: the supply-agreement fields of a line and the renumbering of a commitment's lines.
//
// The routines work on the calling thread's FCT buffer (the commitment in hand) and FCTI buffer
// (the line in hand) and on the part of the commitments browse's state held in TotalesLOC. A
// statement the database refuses shows a plain message box with its error text and the routine
// goes on as if no rows had come back (an update is simply not applied). No transaction frames
// the statements.
#pragma once

#include "platform/core/text.h"
#include "platform/data/tables/fcti.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zort1 {
class ProcessLog;
}

namespace zort::plan {

// How the sum model (installation type "2") values the commitment.
enum class SumModel {
    NetOfOthers, // |debits - credits| of the lines not flagged CXP_CXC "1"
    SignedAll,   // debits - credits of every line, the flagged ones too
};

// What the line model does when the lines other than the balancing line net to zero.
enum class ZeroNet {
    BySetting, // the value of the line in hand stands for it unless ContCero is "S"
    Keep,      // it stays 0: the balancing line gets 0 "CR", a missing one is not added
    Replace,   // the value of the line in hand always stands for it
};

// Which template rows the marks of kind "D" filter.
enum class KindDRows {
    ImputationClass, // the rows whose imputation has class "D"
    TemplateType,    // the rows of template type "D"
};

// When a generated line makes the lines valued from bases be recomputed.
enum class BasedLines {
    // One test on the line's imputation; class "R" counts when the third party does not
    // withhold its own tax.
    OneTest,
    // Each class test in turn on the imputation then in IPF, which a recomputation replaces, so a
    // later test may recompute again; class "R" counts when the third party withholds its own.
    TestByTest,
};

// Which trace lines the routines write while tracing is on.
enum class TraceLines {
    Full,   // every line, the statements the generation, its bases and the totals send included
    Sparse, // the totals' progress and search lines and the completion's; none of a distribution
};

// The settings the browse reads when it opens, and the register's choices.
struct TotalesSettings {
    int RoundFCT = 0;       // "FCT:RoundFCT": 1 rounds values to whole units
    QString ContCero = "N"; // "FCT:ContCero": "S" keeps a zero balancing line at zero
    SumModel sumModel = SumModel::NetOfOthers;
    ZeroNet zeroNet = ZeroNet::BySetting;
    KindDRows kindDRows = KindDRows::ImputationClass;
    BasedLines basedLines = BasedLines::OneTest;
    TraceLines traceLines = TraceLines::Full;
    int MNJ_Convenio = 0; // "MCH:MNJ_Convenio": 1 copies supply agreements to lines
    int Vr_Unitario = 0;  // "FCTI:Vr_Unitario": handed to the item form
    int Debug = 0;        // "Zort1:BrwFctGenDebug": not 0 writes trace lines to the log
    // The item driver generates and totals also when the item form was cancelled.
    bool GeneraTrasCancelar = false;
};

// The item form's parameter: the browse's mode letter, the unit-value digit, and 1 in CANCELAR
// only while the balancing line is shown.
struct GFCTIGroup {
    QString TIPO;         // STRING(1)
    QString IND_UNITARIO; // STRING(1)
    std::uint8_t CANCELAR = 0;
};

// The item form on the line in the thread's FCTI buffer, with GlobalRequest set by the caller;
// GlobalResponse tells whether the line was saved. Reached through the exported procedure table,
// since the form is not part of this library; a missing form says so and leaves the response at
// cancelled.
inline const QString kItemForm = QStringLiteral("ZORT1:FRMFCTIC");
void FrmFCTIc(GFCTIGroup& group);

// A line written by a generation that must still be completed or distributed, with its template
// row.
struct QFCTIGenRow {
    std::int16_t N_CUOTA = 0;
    std::uint8_t INDREF = 0;   // 1: the template row carries its own references
    std::uint8_t IND_DIST = 0; // 1: the line is split after the generation
    zort::CString<21> COMPANIA;
    zort::CString<17> TRANSACCION;
    zort::CString<31> IMPUTACION;
    std::int16_t ITEM = 0;
};

// A one-time percentage imputation and what is still available for its lines.
struct QCOSTORow {
    zort::CString<31> IMPUTACION;
    double VR_TOTAL = 0;
};

// The settings the generation reads when a rebuild starts (1 = on unless told).
struct GeneracionSettings {
    int GeneraFCTI = 0;   // "FCTI:GeneraFCTI": withholdings of the whole value, bases recomputed
    int RoundBase = 0;    // "RoundBase": values from a base rounded to whole units
    int SLCIPF = 0;       // "SLCIPF": optional rows filtered by the user's marks
    int SlcTASA = 0;      // "SlcTASA": normal lines carry the commitment's value as base
    int TerceroNoREQ = 0; // "TRFI:TerceroNoREQ": own references still take the required third party
    int Valida_REF = 0;   // "ZORT1:Valida_REF": the item form only when a reference is missing
    int TasaFCTI = 0;     // "FCTI:TasaFCTI": 1 shares by rate, 2 by value
    int SLCIPFN = 0;      // "SLCIPFN": the user picks the wanted normal rows
};

// A row of the commitment's transaction template with its imputation's withholding kind.
struct QTRFIRow {
    zort::CString<21> COMPANIA;
    zort::CString<17> TRANSACCION;
    zort::CString<31> IMPUTACION;
    zort::CString<2> TP_IMPT;
    zort::CString<3> NTZ;
    zort::CString<2> INDCPTORET;
};

// Which kinds of optional rows the template holds (each filtered by the user's marks).
struct KindFlags {
    bool A = false, R = false, V = false, N = false, O = false, D = false;
};

// The commitments browse's working state that the item routines read and write; the browse's
// own state extends it.
struct TotalesLOC {
    QString CUENTA;                      // written: account of the balancing line
    double VALORN = 0;                   // written: the value being computed
    QString DB_CR_CCP;                   // written: side of the balancing line
    std::int16_t N_CUOTA = 0;            // written: number of the balancing line, or the last line seen
    double TOTALDEBITO = 0;              // written: debit sum, kept to two decimals
    double TOTALCREDITO = 0;             // written: credit sum, kept to two decimals
    QString VARIABLE;                    // written: "PRO:CXP" or "PRO:CXC"
    std::int32_t Request = 0;            // line operation in progress: 1 insert, 2 change, 3 delete
    std::int32_t FindCuenta = 0;         // written: 1 when the balancing line exists
    zort::tables::FCTIRecord RecordFCTI; // the last line the item routines handled
    QString InTipo;                      // the browse's mode text
    GFCTIGroup GFCTI;

    // The generation of a commitment's lines from its template.
    std::vector<QFCTIGenRow> QFCTI;          // LOC:QFCTI: lines to complete or distribute
    std::vector<QCOSTORow> QCOSTO;           // one-time percentage imputations
    zort::tables::FCTIRecord RecordFCTIDist; // the line being split
    std::int32_t NUMDIST = 0;                // highest number of a line to complete
    double BASERET = 0;                      // running base of the withholding lines
    double BASE = 0;                         // base summed by Suma_Bases
    std::uint8_t FALTAREF = 0;               // 1: a required reference is blank
    std::int32_t CancelarFCTI = 0;           // "FCTI:CancelarFCTI": above 0 drops a cancelled line
    double RETEICA = 0;                      // the last "RETEICA" read
    GeneracionSettings Gen;
    KindFlags Kinds;
    std::int32_t UnaVez = 0;       // one-time marker: 2 once a row to be made once was met
    std::int32_t PasoUnaVez = 0;   // one-time pass: 0 in the instalment loop, 2 in the pass
    std::int32_t Cuota = 0;        // instalment counter
    std::int32_t NumCuotas = 0;    // number of instalments
    std::int32_t Salta = 0;        // skip flag: 1 when a computed line falls below its minimum
    std::int32_t CreadosSplit = 0; // items created by the split
    double AcumSplit = 0;          // accumulated rate or value of the split
    // The rebuild of a commitment's instalments.
    std::vector<QTRFIRow> QTRFI; // the template rows with their withholding kinds
    std::int32_t ERR = 0;        // ERR#: 0 free, 1 in an order or posted, 2 with payments
    double VR_CUOTA = 0;         // the value of every instalment but the last
    double ACUM_CUOTA = 0;       // running sum of the instalments made
    // What the items entered by hand carry of the base, by their side, for the whole commitment
    // and for the instalment being made: the template's base rows carry only the rest.
    double HandDB = 0, HandCR = 0;
    double HandCuotaDB = 0, HandCuotaCR = 0;
    // The distribution of a line maintained from the register.
    std::vector<zort::tables::FCTIRecord> QFCTI1; // the pieces waiting to be added
    zort::CString<21> CODIGOPAPA;                 // the dimension value of the piece in hand
};

// What the browse gives the routines from its window.
struct TotalesHooks {
    std::function<void()> refresh;                 // redraws the window (progress in GLO::TREG)
    std::function<void(GFCTIGroup&)> openItemForm; // runs FrmFCTIc on the line in the FCTI buffer
    zort1::ProcessLog* log = nullptr;              // trace lines go here when Debug is on
};

// Where a document's lines and their balancing (payable or receivable) line live: the commitments'
// FCTI and the notes' NDCH share the search of the balancing account, the net of the other lines,
// the search of the balancing line and its update, and differ only in what is configured here.
struct BalancingTable {
    QString lines;           // the lines' table: "FCTI", "NDCH"
    QString key;             // its column holding the document's key: "CNSFCT", "NDCCNS"
    QString value;           // its value column: "VR_TOTAL", "VALOR"
    bool qualifiedSums;      // the sums name their columns with the table ("SUM(NDCH.VALOR)")
    QString openColumn;      // the sums take only lines where this column is blank; empty: every line
    bool variableWithoutPRO; // the VGSD variable is read also when the third party is missing
};
const BalancingTable& commitmentLines();

// The document whose lines are balanced.
struct BalancingDocument {
    QString key;        // the value of the lines' key column
    QString company;    // for the imputation of the account
    QString clase;      // "P" payables (PRO:CUENTACXP, "PRO:CXP"), otherwise receivables
    QString thirdParty; // PRO:IDTERCERO and the VGSD identifier
};

using TraceFn = std::function<void(const QString&)>;

// The account of the balancing line: the last line of the document marked CXP_CXC "1" (or the
// line in hand, `inHand`, when it is marked and such lines exist), else the third party's payable or
// receivable account, else its VGSD variable ("PRO:CXP" / "PRO:CXC", the last row wins), which is
// left in `variable`. Blank when none is found. A refused statement shows the database's message.
QString balancingAccount(const BalancingTable& t, const BalancingDocument& d, const QString* inHand,
                         QString& variable, const TraceFn& trace = {});
// Debits minus credits of the lines not on `account` (a blank DB_CR counts as a credit).
double balancingNet(const BalancingTable& t, const BalancingDocument& d, const QString& account,
                    const TraceFn& trace = {});
// Looks for the first line on `account` in number order; `number` is left at that line's number,
// or at the last line's when none is on it. True when found.
bool findBalancingLine(const BalancingTable& t, const BalancingDocument& d, const QString& account,
                       std::int16_t& number, const TraceFn& trace = {});
// The statement that sets line `number` to `value` on `side`; `moreColumns` ("COL = v,") are set
// between the two.
QString balancingLineUpdate(const BalancingTable& t, const BalancingDocument& d, std::int16_t number,
                            double value, const QString& side, const QString& moreColumns = {});
// Sends a statement on WDUM; false, after the database's message in a plain box, when refused.
bool sendScratch(const QString& statement);

// While one lives on this thread, a statement the routines here send and the database refuses is
// not shown: inside a transaction the refusal is told after the rollback, by whoever rolls back.
class QuietRefusals {
public:
    QuietRefusals();
    ~QuietRefusals();
    QuietRefusals(const QuietRefusals&) = delete;
    QuietRefusals& operator=(const QuietRefusals&) = delete;

private:
    bool before_;
};

// The totals of a commitment, as free routines over the browse's state.
class Totales {
public:
    Totales(TotalesLOC& loc, const TotalesSettings& settings, TotalesHooks hooks = {})
        : LOC(loc), set_(settings), hooks_(std::move(hooks)) {}

    // Recomputes the header of the commitment in the FCT buffer by the installation's model
    // (GLO::TP_APLICACION "2": sum model, otherwise line model), then sets GLO::TREG to 0.
    void Actu_FCT();
    // Sum model: VR_FACTURA and VR_TOTAL := the lines' net as settings().sumModel takes it.
    void Act_1();
    // Line model: balances the lines with the balancing line, then writes the header. Changes
    // nothing when no account is found or the account is not an imputation of the company.
    void Act_CCP();
    // Sets LOC.CUENTA to the balancing line's account; blank when none is found.
    void Find_CCP();
    // Sets the existing balancing line (LOC.N_CUOTA) to LOC.VALORN on side LOC.DB_CR_CCP.
    void Upd_CCP();
    // Adds the balancing line after LOC.N_CUOTA and opens the item form on it (or, while the form
    // is held, leaves it to showHeldItemForm). A failed add shows nothing and leaves the FCTI
    // buffer holding the unsaved line.
    void Add_CCP();
    // From here on Add_CCP opens no item form: for totals written inside a transaction, which no
    // form may keep open while a person types.
    void holdItemForm() { holdForm_ = true; }
    // Ends the holding; when `open`, opens the form on the balancing line Add_CCP added meanwhile,
    // if any. Whether it opened one.
    bool releaseItemForm(bool open);
    // Sets the supply-agreement fields of the line in the FCTI buffer.
    void Asigna_Convenio();
    // Renumbers the lines of the commitment 1, 2, ... in their number order. A failed write is
    // reported by the file manager; the lines not yet renumbered keep their numbers.
    void Org_FCTI();

    TotalesLOC& LOC;
    const TotalesSettings& settings() const { return set_; }

private:
    // Sends a statement on WDUM; false, after the database's message, when it is refused.
    bool query(const QString& statement);
    BalancingDocument document() const;
    double rounded(double v) const;
    void trace(const QString& line);
    // A line written only under TraceLines::Full.
    void fullTrace(const QString& line);
    QString headerTrace() const;

    // The item form on the balancing line `number` just added.
    void openAddedLine(std::int16_t number);

    TotalesSettings set_;
    TotalesHooks hooks_;
    bool holdForm_ = false;
    std::optional<std::int16_t> heldForm_; // the balancing line added while the form was held
};

// A REAL as the plain decimal text placed in statements: at least two decimals, no exponent;
// a value that is not finite gives "0".
QString decimalText(double v);

} // namespace zort::plan
