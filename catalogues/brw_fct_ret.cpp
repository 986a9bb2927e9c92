// The commitments browse for withholdings.
#include "catalogues/brw_fct_ret.h"

#include "catalogues/commitment_items.h"
#include "catalogues/withholding_lines.h"
#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/data/context.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/trfi.h"

namespace zort1 {

using zort::clip;

namespace {

const QString kString7 = S("?STRING7");
const QString kClose = S("?CLOSE");

// Adds withholding editing to the shared commitments browse. The Run override sends the line
// buttons to FrmFCTIret and recomputes the totals, while HabilitaBotones derives the state of
// those buttons from the FCT and FCTI buffers at each event hook below.
class BrwFCTretWindow final : public CommitmentItemsBrowse {
public:
    BrwFCTretWindow()
        : CommitmentItemsBrowse(
              S("zort1:BrwFCTret"), S("Compromisos Financieros"),
              {S("Compromisos Financieros"), S("Cuentas Por Pagar"), S("Cuentas Por Cobrar")}) {
        declareTopLine();
        declareCommitments(commitmentColumnsWithStaff());
        tab(S("?TAB1"), S("Por Tercero"));
        entry(S("?FCT:IDTERCERO"), S("Tercero :"), S("@s20"));
        shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
        outsideTabs();
        zort::framework::BrowseList& items = declareItems(itemColumns());
        shows(S("?IPF:DESCRIPCION"), S("@s60"));
        // The closing 1 is the procedure number that the Run override below accepts.
        items.actionButtons(S("?INSERT"), S("?CHANGE"), S("?DELETE"), 1);
        shows(kString7, {}, STRING7);
        declareSelect(S("?SELECT"), S("&Seleccionar"));
        declareStaffNames();
        button(kClose, S("Sa&lir"));
        button(S("?HELP"), S("A&yuda"));
        setCancelControl(kClose);
        // The body is empty because Run handles number 1 itself and never calls it.
        setProcedure(1, [] {});
        secureRows();
    }

    using CommitmentItemsBrowse::Run;
    // Any number but 1 is answered as cancelled. Overriding this overload would hide the inherited
    // ones, and BrwFCTret calls Run without arguments, hence the using line.
    int Run(int number, int request) override {
        if (number != 1) return Response::Cancelled;
        // Without rights the form still opens, but only to view.
        if (SEC.Derechos == 0) request = Request::View;
        int answer = Response::Cancelled;
        // Tests the request this window was opened with, not the parameter: a browse opened to
        // view never reaches the form.
        if (this->request() != Request::View) {
            zort::data::ctx().GlobalRequest = request;
            FrmFCTIret({});
            answer = zort::data::ctx().GlobalResponse;
        }
        // Every installation type, without rounding.
        if (answer == Response::Completed) RecalculaTotalesFCT(false);
        // Resetting the commitments can move the FCTI buffer to another line, so the line just
        // worked on is set aside and put back, also after a cancelled form.
        const FCTIRecord line = FCTI();
        commitments_->resetFromBuffer();
        FCTI() = line;
        return answer;
    }

    // The label of the withholding lines.
    QString STRING7 = S("Retenciones ====>");

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&FCT.def(), &FUN.def(), &IPF.def(), &FCTI.def(), &PRO.def(), &TRFI.def(), &TRF.def()};
    }

    int SetUp() override {
        CommitmentItemsBrowse::SetUp();
        LOC.PROGRA = withRange(LOC.PROGRA);
        Display();
        return Level::Benign;
    }
    // The open commitments within the caller's range.
    QString commitmentCondition() const override {
        // An empty range must add nothing, or the condition would end in a bare AND.
        const QString range = rangeCondition();
        return range.isEmpty() ? openCommitments() : openCommitments() + S(" AND ") + range;
    }

    void BeforeAsk() override { HabilitaBotones(); }
    int TakeFieldEvent() override {
        HabilitaBotones();
        return BrowseManager::TakeFieldEvent();
    }
    // The base goes first because the buttons depend on the buffers of the newly selected row; its
    // level is returned unchanged.
    int TakeNewSelection(Control& control) override {
        const int level = BrowseManager::TakeNewSelection(control);
        HabilitaBotones();
        return level;
    }

private:
    // Flags start true and are only ever cleared, so the order of the tests doesn't matter. With
    // class "C", an invoice number, a concept, N_CUOTA 3 and ACUM_PAG 0 everything is on; with
    // ACUM_PAG 500 change and delete go off while insert and the label stay.
    void HabilitaBotones() {
        bool insert = true, others = true, label = true;
        if (isAnyCase(FCT().CLASE.str(), "P")) insert = others = label = false;
        if (clip(FCTI().CPTORETEN.str()).isEmpty()) others = false;
        if (FCTI().ACUM_PAG > 0 || FCTI().N_CUOTA <= 0) others = false;
        if (commitments_->rowCount() == 0 || clip(FCT().N_FACTURA.str()).isEmpty())
            insert = others = label = false;
        enableControl(items_->insertButton(), insert);
        enableControl(items_->changeButton(), others);
        enableControl(items_->deleteButton(), others);
        showControl(kString7, label);
    }
};

} // namespace

void BrwFCTret() {
    // Run's return value is dropped: callers read GlobalResponse and the FCT buffer.
    BrwFCTretWindow window;
    window.Run();
}

} // namespace zort1
