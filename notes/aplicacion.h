// The application of a posted financial note to the commitment it is bound to, and its reversal,
// as the note application window runs them: the lines marked applied (reserved for an order, or
// settled when the note covers what the commitment still has open, which then pays the commitment
// and its items in full), or the application undone with the note's voucher deleted.
//
// Both ways in run in one transaction over NDC, NDCH, FCT and FCTI, with the process log emptied
// before and shown after: every failing step writes its log line and sets the error flag, and the
// flag rolls everything back, voucher deletes included. A line keeps its state unless the mode
// expects it: "Aplicar" takes lines not yet applied (and, in a full application, pays the reserved
// ones), "Reversar" frees only reserved lines, so that a line an order already paid is never paid
// or undone here.
#pragma once

#include "frame/process_log.h"
#include "frame/run_frame.h"
#include "platform/core/text.h"

#include <cstdint>
#include <functional>

namespace zort1 {

class AplicacionNotas {
public:
    struct Locals {
        zort::CString<41> NDCCNS; // the note to apply, fetched again by AplicaNota
        std::uint8_t Error = 0;   // set by any failing step
        std::uint8_t Total = 0;   // 1 in a full application
        double SumaValor = 0;     // signed sums of the lines (by their imputation's nature)
        double SumaPagado = 0;
        std::int32_t Respuesta = 0; // the note form's last answer
    } LOC;

    // The window's refill of its notes list, after an application.
    std::function<void()> refillNotes = [] {};
    // After the note form ended completed, with the note in the NDC buffer and its key in
    // LOC.NDCCNS: the log emptied, the transaction, ProcesaAplicacion, commit or rollback, the log
    // shown. Tables held elsewhere for more than a second: the module's message, nothing written.
    // An application or reversal that went through and was committed is told in a message that
    // names the note and the number of lines it changed (before the log, when that has lines).
    void TransaccionAplicacion();
    // The window's direct start on the note in the NDC buffer, in the same frame but without the
    // lines' rebinding and the split: AplicaNota (no form answer asked for) or AplicaSinFactura.
    void InicioDirecto();

    void ProcesaAplicacion();
    // `askAnswer`: the note form's answer must be completed (false for the direct start).
    void AplicaNota(bool askAnswer = true);
    void AplicaParcial();
    void AplicaLineas();
    void AplicaTotal();
    void ReversaContabilizacion();
    void AplicaSinFactura();
    void LineasSinFactura();
    void VerificaLinea();

    // "Aplicar" (in any letter case) applies; any other mode reverses.
    static bool aplicar();

    ProcessLog& log() { return log_; }

private:
    // The run both starts make: its tables and log; a refused commit is the run's error.
    LongRun corrida();
    void falla(const QString& logLine);
    // Sends `statement` on the scratch table; a refusal logs it with the database's text.
    bool envia(const QString& statement);

    // The message of a committed application or reversal.
    void cuentaLoHecho();

    ProcessLog log_;
    bool askAnswer_ = true; // the steps follow a form whose answer they check
    // What the last run did, for its message: set when the lines were marked.
    struct Done {
        bool marked = false;
        int lines = 0;
        bool voucherDeleted = false;
        QString note, invoice;
    } done_;
};

} // namespace zort1
