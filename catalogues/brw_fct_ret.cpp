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

using namespace zort::tables;
using zort::clip;
namespace Level = zort::framework::Level;
namespace Request = zort::framework::Request;
namespace Response = zort::framework::Response;
using zort::runtime::Control;

namespace {

const QString kInsert = S("?INSERT");
const QString kChange = S("?CHANGE");
const QString kDelete = S("?DELETE");
const QString kString7 = S("?STRING7");
const QString kSelect = S("?SELECT");
const QString kClose = S("?CLOSE");
const QString kHelp = S("?HELP");

// The code GLO:SELEC limits, or none.
bool withinSelection() {
    const QString code = isAnyCase(GLO::SELEC.str(), "Tercero")    ? FCT().IDTERCERO.str()
                         : isAnyCase(GLO::SELEC.str(), "Vendedor") ? FCT().VENDEDOR.str()
                         : isAnyCase(GLO::SELEC.str(), "Cobrador") ? FCT().COBRADOR.str()
                                                                   : QString();
    if (!isAnyCase(GLO::SELEC.str(), "Tercero") && !isAnyCase(GLO::SELEC.str(), "Vendedor") &&
        !isAnyCase(GLO::SELEC.str(), "Cobrador"))
        return true;
    return clip(GLO::DESDE.str()) <= clip(code) && clip(code) <= clip(GLO::HASTA.str());
}

QString staffName(const QString& code) {
    FUN().clear();
    FUN().FUNCIONARIO = code;
    if (!FUN.file().tryFetch(FUNLLAVE)) FUN().clear();
    // The staff table keeps no names here: the code stands for the person.
    return clip(FUN().FUNCIONARIO.str());
}

class BrwFCTretWindow final : public CommitmentItemsBrowse {
public:
    BrwFCTretWindow()
        : CommitmentItemsBrowse(
              S("zort1:BrwFCTret"), S("Compromisos Financieros"),
              {S("Compromisos Financieros"), S("Cuentas Por Pagar"), S("Cuentas Por Cobrar")}) {
        declareTopLine();
        declareCommitments(commitmentColumnsWithStaff());
        commitments_->validate = withinSelection;
        commitments_->prepareRow = [this, common = commitments_->prepareRow] {
            common();
            RET.ASE = staffName(FCT().VENDEDOR.str());
            RET.COB = staffName(FCT().COBRADOR.str());
        };
        tab(S("?TAB1"), S("Por Tercero"));
        entry(S("?FCT:IDTERCERO"), S("Tercero :"), S("@s20"));
        shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
        outsideTabs();
        declareItems(itemColumns()).buttons(kInsert, kChange, kDelete, 1);
        shows(S("?IPF:DESCRIPCION"), S("@s60"));
        button(kInsert, S("&Insertar"));
        button(kChange, S("&Cambiar"));
        button(kDelete, S("&Borrar"));
        shows(kString7, {});
        button(kSelect, S("&Seleccionar"));
        shows(S("?LOC:COB"), S("@s50"));
        shows(S("?LOC:ASE"), S("@s50"));
        button(kClose, S("Sa&lir"));
        button(kHelp, S("A&yuda"));
        setCancelControl(kClose);
        bind(S("?LOC:ASE"), RET.ASE);
        bind(S("?LOC:COB"), RET.COB);
        bind(kString7, RET.STRING7);
        setProcedure(1, [] {});
        const auto choose = [this](Control&) {
            if (commitments_->selectRow(commitments_->selected())) close(Response::Completed);
            return Level::Notify;
        };
        onAccepted(kSelect, choose);
        secure({S("?FCT:IDTERCERO"), kInsert, kChange, kDelete, kSelect, kClose, kHelp});
    }

    using CommitmentItemsBrowse::Run;
    int Run(int number, int request) override {
        if (number != 1) return Response::Cancelled;
        if (SEC.Derechos == 0) request = Request::View;
        int answer = Response::Cancelled;
        if (this->request() != Request::View) {
            zort::data::ctx().GlobalRequest = request;
            FrmFCTIret({});
            answer = zort::data::ctx().GlobalResponse;
        }
        // Every installation type, without rounding.
        if (answer == Response::Completed) RecalculaTotalesFCT(false);
        const FCTIRecord line = FCTI();
        commitments_->resetFromBuffer();
        FCTI() = line;
        return answer;
    }

    // The withholdings browse's own locals: the staff names and the label of the lines.
    struct {
        QString ASE, COB;
        QString STRING7 = S("Retenciones ====>");
    } RET;

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&FCT.def(), &FUN.def(), &IPF.def(), &FCTI.def(), &PRO.def(), &TRFI.def(), &TRF.def()};
    }

    int SetUp() override {
        CommitmentItemsBrowse::SetUp();
        if (isAnyCase(GLO::SELEC.str(), "Tercero")) LOC.PROGRA = clip(LOC.PROGRA) + S(" Por Tercero");
        if (isAnyCase(GLO::SELEC.str(), "Vendedor")) LOC.PROGRA = clip(LOC.PROGRA) + S(" Por Vendedor");
        if (isAnyCase(GLO::SELEC.str(), "Cobrador")) LOC.PROGRA = clip(LOC.PROGRA) + S(" Por Cobrador");
        Display();
        return Level::Benign;
    }

    void BeforeAsk() override { HabilitaBotones(); }
    int TakeFieldEvent() override {
        HabilitaBotones();
        return BrowseManager::TakeFieldEvent();
    }
    int TakeNewSelection(Control& control) override {
        const int level = BrowseManager::TakeNewSelection(control);
        HabilitaBotones();
        return level;
    }

private:
    void HabilitaBotones() {
        bool insert = true, others = true, label = true;
        if (isAnyCase(FCT().CLASE.str(), "P")) insert = others = label = false;
        if (clip(FCTI().CPTORETEN.str()).isEmpty()) others = false;
        if (FCTI().ACUM_PAG > 0 || FCTI().N_CUOTA <= 0) others = false;
        if (commitments_->rowCount() == 0 || clip(FCT().N_FACTURA.str()).isEmpty())
            insert = others = label = false;
        enableControl(kInsert, insert);
        enableControl(kChange, others);
        enableControl(kDelete, others);
        showControl(kString7, label);
    }
};

} // namespace

void BrwFCTret() {
    BrwFCTretWindow window;
    window.Run();
}

} // namespace zort1
