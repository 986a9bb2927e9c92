// BrwFCT: the register of financial commitments. It lists the commitments of the user's company
// and of the current class (payables "P" or receivables "C") narrowed by an SQL filter built from
// the installation type, the browse's mode, the class parameters, the period and the user's
// own-records restriction, with the items of the selected commitment below them; it searches by
// number or by the third party's name and opens the commitment form through its update
// procedures (1 the period selector, 2 the commitment form, 3 the item driver).
//
// The item machinery, the posting and the deferral are reached through the named virtual steps
// below (crea_PPc, FrmFCTi_, Gen_FCTI_, ...), so that a test can record or replace each one.
#pragma once

#include "frame/chosen_commitment.h"
#include "frame/process_log.h"
#include "plan/anticipo.h"
#include "plan/cuotas.h"
#include "plan/distribucion.h"
#include "plan/totales.h"
#include "platform/accounting/posting.h"
#include "platform/core/text.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/pro.h"
#include "platform/deferrals/deferrals.h"
#include "platform/framework/browse_manager.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

namespace zort1 {

// The points where a variant of the register differs from it, each a named choice; the defaults
// are the register's own.
struct RegisterSwitches {
    // Security, error-manager and rule name.
    QString security = QStringLiteral("Zort1:BrwFCT");
    // The window's stored title, replaced by the class's when it opens.
    QString storedTitle = QStringLiteral("Compromisos Financieros");
    // The posted-document switches ("FCT:CtrolFCTCont" with the user's own, "FCT:ContCero") are
    // read at opening and a posted commitment is refused its changes.
    bool postingControl = true;
    // "AGC:Suministro" read at opening (kept, used by nothing).
    bool readsSupplyGrouping = false;
    // A closed period is said at opening (the groupings then not reloaded) and from "...",
    // which keeps the filter it had.
    bool closedPeriodChecks = true;
    // ... and also after a year is typed.
    bool typedYearClosedCheck = false;
    // Every opening empties the process log and heads it for a deferral; the deferral then
    // writes no header of its own.
    bool logAtOpening = false;
    // The commitments list ends with the posting year and month.
    bool postingColumns = true;
    // Items list: the third party before the agreement pair, and the pair's group header.
    bool partyBeforeAgreement = true;
    QString agreementGroup = QStringLiteral("del Convenio");
    // "Borrar" reads both lists again (false: the items list only).
    bool itemDeleteReadsCommitments = true;
    // A posting notes the log's size after emptying it: a posting that writes nothing shows nothing.
    bool postingBaseline = true;
    // Mode "M" on a commitment with payments: its items are neither inserted nor deleted.
    bool paidGuardsItems = true;
    // ... and a change of one is refused, noted (the response cancelled and traced, then the form
    // decides), or simply opened.
    enum class PaidChange { Refused, Noted, Opened };
    PaidChange paidItemChange = PaidChange::Refused;
    // An item insert keeps opening the form until a cancel, then distributes; without it one form
    // is opened and only a saved item is distributed.
    bool itemInsertLoop = true;
    // A refused insert is traced as a refused change is.
    bool tracesRefusedInsert = false;
    // The item driver generates and totals also after a cancelled item form.
    bool generatesAfterCancelledForm = false;
    // The totals' and the generation's choices, as zort::plan::TotalesSettings tells them.
    zort::plan::SumModel sumModel = zort::plan::SumModel::NetOfOthers;
    zort::plan::ZeroNet zeroNet = zort::plan::ZeroNet::BySetting;
    zort::plan::KindDRows kindDRows = zort::plan::KindDRows::ImputationClass;
    zort::plan::BasedLines basedLines = zort::plan::BasedLines::OneTest;
    zort::plan::TraceLines traceLines = zort::plan::TraceLines::Full;
};

class BrwFCT : public zort::framework::BrowseManager {
public:
    // `tipo` is the browse's mode: "N" (installation "1": the visible commitments of the period),
    // "M" (modification), anything else (installation "1": the posted ones of the period).
    explicit BrwFCT(const QString& tipo = {});

    // Runs the window in the caller's procedure (its fiber, context and globals); GlobalResponse is
    // left as its event loop ends it.
    static void open(const QString& tipo = {});

    // Besides the framework's closing, the progress and the accumulated item share go back to 0.
    int Kill() override;
    // The update dispatch: the steps before (the "before" values, the period globals, the log's
    // header), the procedure of that number, and the steps after it. Cancelled without calling
    // anything when the window was opened to view or the number is not one of the three.
    int Run(int number, int request) override;
    using BrowseManager::Run;
    // The framework's handling, then the enabling of the buttons.
    int TakeEvent() override;

    // The item routines' state (the line in hand, the balancing line, GFCTI, the request) is
    // the base, so that the totals and the item routines share it with the window.
    struct Locals : zort::plan::TotalesLOC {
        zort::CString<7> CLASE;          // "Pagar" or "Cobrar"
        zort::CString<5> ANO1;           // period year
        zort::CString<3> MES1;           // period month, two digits
        zort::String<80> MSG;            // "COMPROMISO PENDIENTE POR DIFERIR" or blank
        zort::CString<2> BUSCAR_POR;     // "1" by number, "2" by the third party's name
        zort::CString<81> N_FACTURA;     // search text
        zort::CString<10040> FILTRO;     // the commitments list's filter
        zort::CString<10040> FILTRO_USR; // the own-records condition, or blank
        zort::CString<10040> FILTRO_BUSCA;
        zort::CString<2> CLASE_FILTRO; // class of the filter and of the class parameters
        double SALDOPPC = 0;           // balance of the item row being shown
        std::int32_t Number = 0;
        // Settings read when the window opens.
        std::uint8_t GenDebug = 0;
        zort::String<5> CtrolFCTCont;
        zort::String<5> ContCero;
        zort::String<5> ValidaCont;
        zort::CString<255> AgcSuministro;
        std::uint8_t ACTFCT = 0;
        std::uint8_t RoundFCT = 0;
        std::uint8_t Cont_Tipo = 0;
        std::uint8_t Pol_Contable = 0;
        std::uint8_t Vr_Unitario = 0;
        std::uint8_t Rpt_RRU = 0;
        std::uint8_t Auto_Fecha = 0;
        std::uint8_t MNJ_Convenio = 0;
        // The selected commitment when Run starts.
        zort::CString<41> CNSFCT_ANT;
        double VR_FACTURA_ANT = 0;
        zort::CString<17> TRANSACCION_ANT;
        std::int32_t PLAZO_ANT = 0;
        zort::CString<2> IND_TASA_ANT;
        zort::CString<17> N_FACTURA_ANT;
        double VR_GASTO = 0;
        zort::CString<41> CNSFCT_NUEVO;
        zort::CString<10040> SQLUPD;
    } LOC;
    // The commitment an insert of this Run saved, blank otherwise: the list shows it selected.
    QString inserted_;
    // The advance request primed by Run from the selected item, for the item routines.
    zort::plan::AnticipoGroup PTC;
    // The posting request and the voucher lines of the latest posting (emptied after its report).
    zort::accounting::DTOGroup DTO;
    zort::accounting::MCHQueue QMCH;
    // The deferral request of the latest deferral.
    YEPW::GDFRGroup GDFR;

    // The title by class, then the filter.
    void TituloClase();
    // Builds the commitments list's filter and installs it. A filter the database refuses leaves
    // the list without rows and shows the database's message and the filter.
    void ArmaFiltro();
    void CambiaClase();
    // The filter narrowed by the search text, installed until the next ArmaFiltro; a refusal as
    // ArmaFiltro's.
    void BuscaCompromiso();
    // The settings, the item form's parameter, the default period and its closed check, then the
    // supply groupings (not reloaded when the default period is closed).
    void LeeParametros();
    // QCUGH emptied and, with "MCH:MNJ_Convenio" 1, loaded; a refused statement shows the
    // database's message and the statement, and QCUGH stays empty.
    void CargaCUGH();
    void HabilitaBotones();
    void OcultaPorAplicacion();
    void OcultaTotales();
    // The commitment form driver (update procedure 2).
    void FrmFCT_();
    // True, with the message shown, when the posted-commitment protection refuses the action.
    bool PostedGuard();
    // True, with the message shown, when the selected item is an advance application or has one
    // applied to it (the line after it). A look-up the database refuses refuses nothing.
    bool AdvanceGuard();
    // Whether this window's user may delete items ("?Borrar"): the delete right, held explicitly.
    bool mayDeleteItems() const;

    zort::framework::BrowseList* commitments = nullptr;
    zort::framework::BrowseList* items = nullptr;

    const RegisterSwitches& switches() const { return switches_; }

protected:
    // A variant: the register's code under `switches`.
    BrwFCT(const QString& tipo, RegisterSwitches switches);

    std::vector<const zort::data::TableDef*> usedTables() const override;
    int SetUp() override;
    void BeforeAsk() override;
    // Besides the lists' buttons, the items' delete follows the delete right.
    void ButtonsByRights() override;
    // The posted and advance refusals of the lists' buttons, asked before the framework's own
    // handling; every other control's action is its handler.
    int TakeAccepted(zort::runtime::Control& control) override;
    // An event on the commitments list: the row it highlights is the person's choice.
    int TakeFieldEvent() override;
    int TakeWindowEvent() override;

    // The item steps. Gen_FCTI_ and BorraFCT start with GlobalResponse at Cancelled: the list
    // keeps its rows unless they report a completed update.
    virtual void crea_PPc();    // the lines again from the transaction template
    virtual void FrmFCTi_();    // the item form on a new, changed or deleted item, its split and distribution
    virtual void Gen_FCTI_();   // the item driver (update procedure 3)
    virtual void Dist_Manual(); // the distribution of a maintained item
    virtual void Act_Ga_In();   // the lines again after a changed instalment value
    // The delete of a commitment without lines; completed only when the row is gone.
    virtual void BorraFCT();
    // A number changed in mode "M" into the orders, vouchers and bank details: all or none.
    virtual void Chg_Factura();
    // The commitment form on the buffer's commitment, with the window's period and automatic
    // date, the request already in GlobalRequest.
    virtual void CommitmentForm();
    // Inside the commitment form's save of a change, its transaction held: the lines again from
    // the template. False when refused: the form's write goes back with them.
    virtual bool rebuildsWithSave();
    // ... and then the lines' values after a changed instalment value (Act_Ga_In's work).
    virtual bool followsInstalmentWithSave();
    // Whether the user reaches `control` (shown, enabled) and holds the right to change.
    bool mayChangeThrough(const QString& control);
    // The posting of the selected commitment (CONT_FCT), its report into the process log when
    // "MCH:Rpt_RRU" is 1, the list read again and the log shown when anything was written.
    virtual void ContabilizaFCT();
    // The report of a posting that succeeded: the ten header lines, then one line per voucher line
    // with the accounts padded to the longest.
    void ReporteContable();
    // A deferred commitment's deferral created or brought up to date (FN_CREARDFR), the log shown
    // when the deferral wrote into it, the filter and the list again; any other commitment: nothing.
    virtual void CreaDiferido();
    // "Borrar": the item delete with the undo of an advance, all or none, then the totals.
    virtual void BorraItem();
    // The commitment's totals and balancing line, on the commitment in the FCT buffer.
    void Actu_FCT();
    // The totals' routines bound to this window's state, settings, log and item form.
    zort::plan::Totales totales();
    // The rebuild's routines bound as the totals' are.
    zort::plan::Cuotas cuotas();
    // The split, order-detail copy and distribution of a maintained item, bound the same way.
    zort::plan::Distribucion distribucion();
    // The item driver's delete (request 3).
    void deleteItem();

private:
    void buildWindow();
    void declareActions();
    void readSettings();
    // Installs `condition`; on a refusal shows the database's message and the condition.
    void installFilter(const QString& condition);
    // Sends `statement` on WDUM with the framework's own error report off; false when refused.
    bool send(const QString& statement);
    void trace(const QString& text);
    // The trace line of an item request refused in modification.
    void traceCancelled();
    // The window's redraw, item form and log, for the item routines.
    zort::plan::TotalesHooks itemHooks();
    // The commitment read again by its key; cleared when it is gone.
    void reread(const QString& cns);
    // After a rebuild: reads the commitment again and, when its value is no longer `typed`, says
    // what it is now.
    void tellNewValue(double typed);
    void deferralDates();
    // CommitmentForm with the lines a change rebuilds completing its save (completeSavesOf); the
    // item forms opened later keep saves of their own.
    void commitmentFormWithItsLines();
    // Whether the change in the FCT buffer rebuilds the lines: its value, transaction, rate
    // indicator or instalment value differs from the commitment selected, which shows lines.
    bool changeRebuildsLines() const;
    // The writes that complete the commitment form's save of `request`, in its transaction.
    bool completeCommitmentSave(int request);
    // "...": the selector on the whole period, then its closed check or the filter again.
    void periodLookup();
    // Mode "M" on a commitment with payments: its items are not inserted or deleted.
    bool paidInModification() const;
    // The row highlighted in the commitments list, once its record is in the buffer: the key the
    // commitment update works on from here (Alt+F10); the person's choice stands while it is it.
    void showHighlighted();

    // The rebuild the commitment form's save holds, from its questions to what follows its commit,
    // and the value typed before its totals.
    std::optional<zort::plan::Cuotas> saveRebuild_;
    bool asked_ = false;          // the rebuild's questions were asked: the save rebuilds
    bool followedInSave_ = false; // the lines followed the change in its save
    bool rebuiltInSave_ = false;  // ... rebuilt from the template
    double typedInSave_ = 0;

    RegisterSwitches switches_;
    QString tipo_;
    ProcessLog log_;
    HighlightedCommitment highlighted_;
    // The third party of the rows prepared last in the list's redraw, and its record (blank when
    // it was not found).
    std::optional<std::pair<QString, zort::tables::PRORecord>> partyOfRows_;
};

} // namespace zort1
