// The note application and its reversal: the transaction frame, the checks, the marking of the
// lines, the full payment of the commitment and the deletion of a reversed note's voucher.
#include "notes/aplicacion.h"

#include "frame/run_frame.h"

#include "frame/globals.h"
#include "frame/process_log.h"
#include "frame/window_prelude.h"
#include "notes/globals.h"
#include "notes/lineas_aplicadas.h"
#include "notes/saldo_ndc.h"
#include "platform/accounting/accounting.h"
#include "platform/accounting/control_cuentas.h"
#include "platform/core/dates.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/mcp.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"
#include "platform/framework/window_manager.h"

#include <cmath>
#include <utility>
#include <vector>

namespace zort1 {

using namespace zort;

namespace {

// The one selection of a note's lines, shared by the check in AplicaParcial, the marking in
// AplicaLineas and the pass in LineasSinFactura, so that all three work on the same rows.
QString linesOf(const QString& key) {
    return S("SELECT *  FROM NDCH WHERE NDCH.NDCCNS = ") + FNSQLFMT(key);
}

// A note that is found replaces the contents of the NDC buffer, which the other steps read as the
// current note. A caller that needs the earlier note must copy it first, as LineasSinFactura does.
bool fetchNote(const QString& key) {
    NDC().NDCCNS = key;
    return NDC.file().tryFetch(NDCLLAVE0);
}

bool fetchCommitment(const QString& key) {
    FCT().CNSFCT = key;
    return FCT.file().tryFetch(FCTLLAVE0);
}

bool fetchThirdParty(const QString& id) {
    PRO().IDTERCERO = id;
    return PRO.file().tryFetch(PROLLAVE);
}

// Imputations are keyed by company as well, so the code is looked up within the user's company.
bool fetchImputation(const QString& imputation) {
    IPF().COMPANIA = GLO::CIAUSR.clip();
    IPF().IMPUTACION = imputation;
    return IPF.file().tryFetch(IPFLLAVE);
}

} // namespace

bool AplicacionNotas::aplicar() {
    return clip(GLO::TPAPLNDC.str()).toUpper() == QLatin1String("APLICAR");
}

// This only records the failure; it does not stop the caller, which must return by itself. The
// callbacks given to RunFrame later turn LOC.Error into their false result.
void AplicacionNotas::falla(const QString& logLine) {
    LOC.Error = 1;
    log_.write(logLine);
}

// On false the error is already logged and the flag set, so callers just return.
bool AplicacionNotas::envia(const QString& statement) {
    WDUM().clear();
    if (WDUM.file().trySql(statement)) return true;
    falla(sqlErrorLine(statement));
    return false;
}

// Clears the error flag and the record of the last run, so each start must build its LongRun here
// before its steps begin. Otherwise an earlier failure would make a good run return false.
LongRun AplicacionNotas::corrida() {
    LOC.Error = 0;
    done_ = Done{};
    return {.tables = {S("NDC"), S("NDCH"), S("FCT"), S("FCTI")},
            .log = &log_,
            .commitRefused = [this] { falla(S("ERROR AL CONFIRMAR LA APLICACION ") + databaseReason()); },
            .committed =
                [this] {
                    // A run that ended without marking lines, for instance because the form was
                    // cancelled, has already given its own message and gets none here.
                    if (done_.marked) cuentaLoHecho();
                }};
}

// Builds the count with its Spanish plural: 0 gives "ninguna linea aplicada", 1 gives "1 linea
// aplicada" and 3 gives "3 lineas aplicadas". A reversal uses "liberada" in the same way.
void AplicacionNotas::cuentaLoHecho() {
    const bool apply = aplicar();
    const QString state = apply ? S("aplicada") : S("liberada");
    const QString lines = done_.lines == 0   ? S("ninguna linea ") + state
                          : done_.lines == 1 ? S("1 linea ") + state
                                             : QString::number(done_.lines) + S(" lineas ") + state + S("s");
    if (apply) {
        QString text = S("Nota ") + done_.note + S(" aplicada");
        if (!done_.invoice.isEmpty()) text += S(" a la factura ") + done_.invoice;
        if (LOC.Total == 1) text += S(", pagada en su totalidad");
        inform(text + S(": ") + lines, S("Aplicación Realizada"));
    } else {
        QString text = S("Aplicacion de la nota ") + done_.note + S(" reversada: ") + lines;
        if (done_.voucherDeleted) text += S(", comprobante contable borrado");
        inform(text, S("Reversión Realizada"));
    }
}

// The form has already left the note in the NDC buffer. The callback's result is the error flag,
// so a step that fails must go through falla for the run to be rolled back.
void AplicacionNotas::TransaccionAplicacion() {
    askAnswer_ = true;
    RunFrame(corrida()).run([this](RunFrame&) {
        ProcesaAplicacion();
        return LOC.Error == 0;
    });
}

void AplicacionNotas::InicioDirecto() {
    // No form came first: the note is the one highlighted, and no answer is asked of it.
    LOC.NDCCNS = NDC().NDCCNS.clip();
    // VerificaLinea reads this member, while AplicaNota takes the same choice as its argument;
    // both must be told that no form was shown.
    askAnswer_ = false;
    RunFrame(corrida()).run([this](RunFrame&) {
        if (!NDC().N_FACTURA.isBlank())
            AplicaNota(false);
        else
            AplicaSinFactura();
        return LOC.Error == 0;
    });
    // Put back to its default, so that the direct start leaves no trace in the object for later
    // calls.
    askAnswer_ = true;
}

// The note's commitment and invoice are copied to all its lines first, because AplicaParcial later
// looks up the commitment from each line's own CNSFCT.
void AplicacionNotas::ProcesaAplicacion() {
    const QString statement = S(" UPDATE NDCH SET  CNSFCT = ") + FNSQLFMT(NDC().CNSFCT.clip()) + S(",") +
                              S(" N_FACTURA = ") + FNSQLFMT(NDC().N_FACTURA.clip()) + S(" WHERE ") +
                              S(" NDCH.NDCCNS = ") + FNSQLFMT(NDC().NDCCNS.clip());
    if (!envia(statement)) return;
    // A note without an invoice number has no commitment to settle and skips the split.
    if (NDC().N_FACTURA.isBlank()) {
        AplicaSinFactura();
        return;
    }
    // The split of a note whose form gave consent; a refusal rolls the application back with it.
    const SplitOutcome outcome = DistribuyeNotaSaldo();
    if (!outcome.ok) {
        falla(S("ERROR AL DISTRIBUIR NOTA ") + NDC().N_NOTA.clip() + S(" ") + outcome.failure);
        return;
    }
    AplicaNota();
}

// Works from LOC.NDCCNS and fetches the note again, so the amounts compared below come from the
// table and not from what the buffer held. The commitment and the third party must exist before
// anything is marked.
void AplicacionNotas::AplicaNota(bool askAnswer) {
    const QString key = LOC.NDCCNS.clip();
    if (!fetchNote(key)) {
        falla(S("ERROR NOTA PARA CONSECUTIVO ") + key + S(" NO ENCONTRADA"));
        return;
    }
    const QString commitment = NDC().CNSFCT.clip();
    if (!fetchCommitment(commitment)) {
        falla(S("ERROR FACTURA PARA CONSECUTIVO ") + commitment + S(" NO ENCONTRADA"));
        return;
    }
    if (!fetchThirdParty(NDC().IDTERCERO.clip())) {
        falla(S("ERROR TERCERO ") + NDC().IDTERCERO.clip() + S(" NO ENCONTRADO"));
        return;
    }
    if (askAnswer) {
        LOC.Respuesta = data::ctx().GlobalResponse;
        // A cancelled form or a blank invoice number returns without setting LOC.Error: it is told
        // to the person as an application not made, and it leaves done_.marked false.
        if (LOC.Respuesta != Response::Completed) {
            inform(S("Cancelado en Aceptacion "), S("Aplicacion No Realizada"));
            return;
        }
    }
    if (NDC().N_FACTURA.isBlank()) {
        inform(S("Factura no Especificada para la Nota"), S("Aplicación No Realizada"));
        return;
    }
    LOC.Total = 0;
    if (!fetchCommitment(commitment)) {
        falla(S("ERROR FACTURA PARA CONSECUTIVO ") + commitment + S(" NO ENCONTRADA (FCT)"));
        return;
    }
    // A reversal never pays the commitment, whatever the amounts say.
    if (aplicar() && std::round(FCT().VR_TOTAL - FCT().ACUM_PAG) == std::round(NDC().VALORT)) {
        // Must be set before AplicaLineas, which reads it to decide whether the lines are paid or
        // just reserved.
        LOC.Total = 1;
        AplicaLineas();
        // The commitment is settled only when all lines went through.
        if (LOC.Error == 0) AplicaTotal();
    } else {
        AplicaParcial();
    }
    refillNotes();
}

// Also the way of every reversal of a note with an invoice. It checks the references of all lines
// in a first pass and marks them in a second, so a missing commitment or imputation stops the run
// before AplicaLineas has written a line.
void AplicacionNotas::AplicaParcial() {
    const QString statement = linesOf(NDC().NDCCNS.clip());
    if (!NDCH.file().trySql(statement)) {
        falla(sqlErrorLine(statement));
        return;
    }
    for (const NDCHRecord& line : readLines()) {
        if (!fetchNote(line.NDCCNS.clip())) {
            falla(S("ERROR NOTA NO ENCONTRADA PARA CONSECUTIVO ") + line.NDCCNS.clip() + S(" ") +
                  databaseReason());
            return;
        }
        if (!fetchCommitment(line.CNSFCT.clip())) {
            falla(S("ERROR FACTURA NO ENCONTRADA PARA CONSECUTIVO ") + line.CNSFCT.clip() + S(" ") +
                  databaseReason());
            return;
        }
        if (!fetchThirdParty(NDC().IDTERCERO.clip())) {
            falla(S("ERROR TERCERO ") + NDC().IDTERCERO.clip() + S(" NO ENCONTRADO (PRO)"));
            return;
        }
        if (!fetchImputation(line.IMPUTACION.clip())) {
            falla(S("ERROR IMPUTACION ") + line.IMPUTACION.clip() + S(" NO ENCONTRADA (IPF)"));
            return;
        }
    }
    AplicaLineas();
}

// Moves each line to its new state, adds up the signed sums, updates the note and, in a reversal,
// removes the voucher. LOC.Total must be set beforehand and the NDC buffer must hold the note,
// since its key selects the lines.
void AplicacionNotas::AplicaLineas() {
    LOC.SumaValor = 0;
    LOC.SumaPagado = 0;
    const QString key = NDC().NDCCNS.clip();
    const QString statement = linesOf(key);
    if (!NDCH.file().trySql(statement)) {
        falla(sqlErrorLine(statement));
        return;
    }
    const bool apply = aplicar();
    bool keptPaid = false; // a line an order took (or a full application settled) keeps its payment
    for (const NDCHRecord& line : readLines()) {
        // The new values go into the buffer while `line` keeps the row as it was read. The tests
        // below and writeLine use that earlier state.
        NDCH() = line;
        bool changed = true;
        // A line not yet applied is reserved with "XXX" in CNSCIG. In a partial application its
        // ACUMPAG stays as it was; in a full one it becomes the line's VALOR at once.
        if (apply && !applied(line)) {
            NDCH().FECHAAPL = today();
            NDCH().ESTADO = "1";
            NDCH().ITEM = 0;
            NDCH().CNSCIG = "XXX";
            if (LOC.Total == 1) NDCH().ACUMPAG = NDCH().VALOR;
        } else if (apply && reserved(line) && LOC.Total == 1) {
            NDCH().ACUMPAG = NDCH().VALOR;
        } else if (!apply && reserved(line)) {
            NDCH().FECHAAPL = 0;
            NDCH().ACUMPAG = 0;
            NDCH().ESTADO = "";
            NDCH().CNSCIG = "";
        } else {
            changed = false;
            // For example, of two lines one is reserved and the other was taken by an order. The
            // first is freed, the second stays, and this flag then keeps the note's ACUMPAG from
            // being set to zero below.
            if (!apply && applied(line)) keptPaid = true;
        }
        if (changed) ++done_.lines;
        if (changed && !writeLine(line)) {
            falla(S("ERROR AL ACTUALIZAR ITEM DE NOTA ") + NDC().N_NOTA.clip() + S(" (NDCH)"));
            return;
        }
        // In a full application the note is paid too, but only through a line whose CXP_CXC is
        // "1". This is tested even for lines that did not change in this run.
        if (LOC.Total == 1 && is(NDCH().CXP_CXC.str(), "1") && !payNote(NDCH().NDCCNS.clip())) {
            falla(S("ERROR AL ACTUALIZAR NOTA ") + NDC().N_NOTA.clip() + S(" (NDC)"));
            return;
        }
        if (!fetchImputation(NDCH().IMPUTACION.clip())) {
            falla(S("IMPUTACION ") + NDCH().IMPUTACION.clip() + S(" NO ENCONTRADA (IPF)"));
            return;
        }
        // Imputations of nature DB add and all others subtract. A DB line of 100 and another of 30
        // that is not DB give a SumaValor of 70. The sums take the values after the change, so a
        // freed line adds nothing to SumaPagado.
        const double sign = is(IPF().NTZ.str(), "DB") ? 1 : -1;
        LOC.SumaValor += sign * NDCH().VALOR;
        LOC.SumaPagado += sign * NDCH().ACUMPAG;
    }
    // With TP_APLICACION "2" the note's total and paid amount are both rewritten from the sums of
    // its lines. With other types the header changes here only in a reversal that kept no paid
    // line. The statement is the last operand of the condition, so it is not even sent in the
    // other cases.
    if (!is(GLO::TP_APLICACION.str(), "2")) {
        if (!apply && !keptPaid &&
            !envia(S("UPDATE NDC SET ACUMPAG = 0  WHERE NDC.NDCCNS = ") + FNSQLFMT(key)))
            return;
    } else if (!envia(S("UPDATE NDC SET VALORT = ") + FNSQLFMT(LOC.SumaValor) + S(",") + S("ACUMPAG = ") +
                      FNSQLFMT(LOC.SumaPagado) + S(" WHERE NDC.NDCCNS = ") + FNSQLFMT(key))) {
        return;
    }
    ReversaContabilizacion();
    if (LOC.Error != 0) return;
    // Set after the last step that can fail here, because the closing message is given only when
    // it is true.
    done_.marked = true;
    done_.note = NDC().N_NOTA.clip();
    done_.invoice = NDC().N_FACTURA.clip();
}

// Settles the commitment, its items and the note's lines. It must follow AplicaLineas, since the
// last statement finds the lines by the "XXX" written there and turns it into "1".
void AplicacionNotas::AplicaTotal() {
    const QString commitment = FNSQLFMT(NDC().CNSFCT.clip());
    const QString note = FNSQLFMT(NDC().NDCCNS.clip());
    // Only the lines this application reserved are settled: an order's lines stay the order's.
    const std::pair<const data::TableDef*, QString> statements[] = {
        {&FCT.def(), S("UPDATE FCT SET ACUM_PAG = FCT.VR_TOTAL  WHERE FCT.CNSFCT = ") + commitment},
        {&FCTI.def(), S("UPDATE FCTI SET ACUM_PAG = FCTI.VR_TOTAL  WHERE FCTI.CNSFCT = ") + commitment},
        {&NDCH.def(), S("UPDATE NDCH SET CNSCIG = ") + FNSQLFMT("1") + S(" WHERE NDCH.NDCCNS = ") + note +
                          S(" AND NDCH.CNSCIG = ") + FNSQLFMT("XXX")},
    };
    // Each statement is sent through the file of the table it changes, and the first refusal ends
    // the loop.
    for (const auto& [table, statement] : statements) {
        if (!data::ctx().file(*table).trySql(statement)) {
            falla(sqlErrorLine(statement));
            return;
        }
    }
}

// Acts only in a reversal of a note that has a DOCUMENTO and is not of type "2". A note without an
// MCP row is left as it is, which is not an error.
void AplicacionNotas::ReversaContabilizacion() {
    if (is(GLO::TP_APLICACION.str(), "2") || NDC().DOCUMENTO.isBlank() || aplicar()) return;
    const QString company = NDC().COMPANIA.clip();
    const QString key = NDC().NDCCNS.clip();
    MCP().clear();
    MCP().COMPANIA = company;
    MCP().MCPCNS = key;
    if (!MCP.file().tryFetch(MCPLLAVE)) return;
    // A refusal is told at once and rolls the whole application back: never half a voucher.
    const auto refused = [this](const QString& statement) {
        runtime::Message(databaseReason());
        falla(sqlErrorLine(statement));
    };
    const QString select = S("SELECT * FROM MCH WHERE MCH.COMPANIA = ") + FNSQLFMT(company) + S(" AND ") +
                           S("MCH.MCPCNS = ") + FNSQLFMT(key);
    if (!MCH.file().trySql(select)) {
        refused(select);
        return;
    }
    // The lines are copied out and the read is ended before the loop, because the loop puts each
    // line back into the same MCH buffer for CONTROLCUENTAS.
    const std::vector<MCHRecord> voucher = data::rowsOf(MCH.file(), MCH());
    MCH.file().abandonReads();
    // CONTROLCUENTAS gets every voucher line through the MCH buffer while the rows still exist;
    // the deletes come after.
    for (const MCHRecord& line : voucher) {
        MCH() = line;
        accounting::PCTOGroup pcto{};
        accounting::CONTROLCUENTAS(3, pcto);
    }
    // The links are reset to a space, the same value ArmaFiltroNotas in the notes browse looks for
    // in MCPCNS to find lines without a voucher.
    const QString blank = FNSQLFMT(" ");
    // The order is the voucher's lines, its header, then the note's posting marks and the lines'
    // link to the voucher. A refusal at any point ends the loop and undoes the earlier ones with
    // the transaction.
    for (const QString& statement :
         {S("DELETE FROM MCH WHERE MCH.COMPANIA = ") + FNSQLFMT(company) + S(" AND ") + S("MCH.MCPCNS = ") +
              FNSQLFMT(key),
          S("DELETE FROM MCP WHERE MCP.COMPANIA = ") + FNSQLFMT(company) + S(" AND ") + S("MCP.MCPCNS = ") +
              FNSQLFMT(key),
          S("UPDATE NDC SET EST_CONTAB = ") + blank + S(",") + S("ANOCNT = ") + blank + S(",") +
              S("MESCNT = ") + blank + S(" WHERE ") + S("NDC.NDCCNS = ") + FNSQLFMT(key),
          S("UPDATE NDCH SET MCPCNS = ") + blank + S(" WHERE ") + S("NDCH.NDCCNS = ") + FNSQLFMT(key)}) {
        WDUM().clear();
        if (!WDUM.file().trySql(statement)) {
            refused(statement);
            return;
        }
    }
    done_.voucherDeleted = true;
}

void AplicacionNotas::AplicaSinFactura() {
    LineasSinFactura();
    refillNotes();
}

// Tells the person about lines that have no invoice, then marks the note's lines as a partial
// application or a reversal.
void AplicacionNotas::LineasSinFactura() {
    if (!NDCH.file().trySql(linesOf(NDC().NDCCNS.clip())))
        runtime::Message(QString::number(data::ctx().errorCode()) + S(" ") + databaseReason());
    // The loop fetches into the NDC buffer. The copy is put back afterwards because AplicaLineas
    // takes the note's key from that buffer.
    const NDCRecord note = NDC();
    for (const NDCHRecord& line : readLines()) {
        NDCH() = line;
        // Lines whose references are missing are passed over without a word.
        if (!fetchNote(line.NDCCNS.clip())) NDC() = note;
        if (!fetchCommitment(line.CNSFCT.clip()) || !fetchThirdParty(NDC().IDTERCERO.clip()) ||
            !fetchImputation(line.IMPUTACION.clip()))
            continue;
        VerificaLinea();
    }
    NDC() = note;
    // Without a commitment there is nothing to pay in full, so AplicaLineas must reserve or free
    // lines and never pay them.
    LOC.Total = 0;
    AplicaLineas();
}

// Only informs: it sets no error and returns nothing to the loop. After a direct start askAnswer_
// is false and GlobalResponse is ignored, since no form of this run has set it.
void AplicacionNotas::VerificaLinea() {
    if (askAnswer_ && data::ctx().GlobalResponse != Response::Completed) {
        inform(S("Cancelado en Aceptacion "), S("Aplicacion No Realizada"));
        return;
    }
    if (!applied(NDCH()) && NDCH().N_FACTURA.isBlank())
        inform(S("Factura no Especificada para la Imputación ") + NDCH().IMPUTACION.clip(),
               S("Aplicación No Realizada"));
}

} // namespace zort1
