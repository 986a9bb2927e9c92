// BrwNDC: the register of financial notes. It lists the notes of the user's company and of the
// current class, narrowed by an SQL filter built from the installation type, the browse's mode
// and the period, with the lines of the selected note below them.
//
// The note form, the line maintenance, the plan and template lines and the posting are the named
// virtual steps below (FrmNDC, EditaLineas, GeneraLineasPlan, ContabilizaNota, ...), each done
// here by the routine of its own file (lineas_nota, lineas_plan, lineas_plantilla), so that a
// caller or a test can put a step of its own in its place.
#pragma once

#include "frame/process_log.h"
#include "notes/lineas_plantilla.h"
#include "platform/accounting/posting.h"
#include "platform/core/text.h"
#include "platform/framework/browse_manager.h"

#include <QString>
#include <cstdint>

namespace zort1 {

class BrwNDC : public zort::framework::BrowseManager {
public:
    // `mode`: "N" (installation "1": the unposted notes of the period), "M" (the notes list's
    // Delete does nothing), anything else (installation "1": the posted notes of the period).
    explicit BrwNDC(const QString& mode = {});

    // Runs the window on the caller's thread.
    static void open(const QString& mode = {});

    // The framework's handling, then the enabling of the buttons.
    // The update dispatch: the kept note values and the period globals, the procedure of that
    // number, then, unless it was cancelled, the template regeneration (a changed note, with
    // "NDC:Ind_Transaccion" 1), the orphan purge, the plan steps and the split.
    int Run(int number, int request) override;
    using BrowseManager::Run;

    struct Locals {
        zort::CString<5> ANO1;        // period year
        zort::CString<3> MES1;        // period month, two digits
        zort::CString<7> CLASE;       // "Pagar" or "Cobrar"
        zort::CString<2> ClaseFiltro; // class of the range and of the last filter
        zort::CString<10040> FILTRO;  // the notes list's filter
        double SALDO = 0;
        double SALDONDCH = 0;
        zort::String<5> CtrolFCTCont;
        zort::String<5> ValidaCont;
        std::uint8_t RoundNDC = 0;
        std::uint8_t Ind_Transaccion = 0;
        std::uint8_t Rpt_RRU = 0;
        std::uint8_t Auto_Fecha = 0;
        // The note when the dispatcher was last called, for the steps after the call.
        double VALORTANT = 0;
        zort::CString<17> TRANSACCIONANT;
        zort::CString<2> IND_TASAANT;
        std::int32_t REQUEST = 0;
        double CUOTAANT = 0;
        zort::CString<41> CNSFCTANT;
        std::int32_t PROCEDIMIENTO = 0;
        zort::CString<41> NDCCNSANT;
        std::uint8_t LINEASPLAN = 0;
        // 1 when the note's lines were found applied, paid or posted and are to be kept as they are.
        std::uint8_t LINEASFIJAS = 0;
        // Shared by the line steps: the highest line number written and the saved line (the last
        // line a line form handled; it may be of another note).
        std::int16_t MaxCuota = 0;
        zort::tables::NDCHRecord RecordNDCH;
    } LOC;

    // The lines from the note's transaction template, with the counter kept while the browse is
    // open.
    LineasPlantilla Plantilla{{LOC.RoundNDC, LOC.MaxCuota, LOC.RecordNDCH}};

    void TituloNotas();
    // Builds the notes list's filter and installs it (in parentheses, within the list's company
    // and class range). A filter the database refuses leaves the list without rows and shows the
    // database's message and the filter.
    void ArmaFiltroNotas();
    void MuestraPeriodo();
    void MuestraTotales();
    // True, with the message shown, when the selected note is posted in an accounting period and
    // the posting control is on.
    bool PostedGuard();
    // The payable or receivable line looked for, then the posting service; false when it was not
    // called (a refused statement or no such line, each with its log line).
    bool LlamaCONT_NDC();
    // The report of a posting that succeeded.
    void ReporteContabilizacion();
    // The process log emptied; shown when it holds anything, else emptied again.
    void ReiniciaLogNota();
    void MuestraLogNota();

    // The posting request and the voucher lines of the latest posting (emptied after its report).
    zort::accounting::DTOGroup DTO;
    zort::accounting::MCHQueue QMCH;

    zort::framework::BrowseList* notes = nullptr;
    zort::framework::BrowseList* lines = nullptr;

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    int SetUp() override;
    void BeforeAsk() override;
    int TakeAccepted(zort::runtime::Control& control) override;
    int TakeWindowEvent() override;

    // Update procedure 2: a receivables note is never deleted here, a paid note of value 0 never
    // opened; otherwise the delete or the note form.
    void ActualizaNota();
    // The delete of a payables note without lines, asked first; completed only when it is gone.
    virtual void BorraNota();
    // The lines of every note that no longer exists; a refusal is told and the work goes on.
    void PurgaLineasHuerfanas();
    // The split of the note just saved, after procedure 2 only.
    void DistribuyeNota();

    // The update steps. FrmNDC opens the note form with the browse's period and "FCT:Auto_Fecha",
    // GlobalResponse at Cancelled until it answers; EditaLineas is the line maintenance
    // (NotaLineas); FN_DISTNDC splits the saved note in a transaction of its own when the form
    // accepted the split; GeneraLineasPlan, ActualizaLineasNota and AjustaLineasValor are the
    // lines from the commitment's plan and their following of the note (NotaPlan).
    virtual void FrmNDC();
    virtual void EditaLineas();
    virtual void FN_DISTNDC();
    virtual void GeneraLineasPlan();
    virtual void ActualizaLineasNota();
    virtual void AjustaLineasValor();
    // The template generation, then the note's totals.
    virtual void RegeneraLineasPlantilla();
    // The posting of the selected note (CONT_NDC) with its report into the process log when
    // "MCH:Rpt_RRU" is 1, the notes list read again and the log shown when anything was written.
    // Nothing without the change right or without a usable "Contabilizar".
    virtual void ContabilizaNota();

private:
    bool rulesDeclared_ = false;
    void buildWindow();
    void declareActions();
    void readSettings();
    void periodLookup();

    bool send(const QString& statement);
    bool mayPost();

    QString mode_;
    ProcessLog log_;
};

} // namespace zort1
