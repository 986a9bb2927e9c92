// The commitments browse for withholdings.
#include "catalogues/brw_fct_ret.h"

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
#include "platform/framework/browse_manager.h"
#include "platform/framework/window_conventions.h"

namespace zort1 {

using namespace zort::tables;
using zort::clip;
namespace Level = zort::framework::Level;
namespace Request = zort::framework::Request;
namespace Response = zort::framework::Response;
using zort::runtime::Control;

namespace {

const QString kCommitments = S("?BROWSE:1");
const QString kLines = S("?LIST");
const QString kClase = S("?GLO:CLASE");
const QString kInsert = S("?INSERT");
const QString kChange = S("?CHANGE");
const QString kDelete = S("?DELETE");
const QString kString7 = S("?STRING7");
const QString kSelect = S("?SELECT");
const QString kClose = S("?CLOSE");
const QString kHelp = S("?HELP");

bool programadas() {
    return isAnyCase(GLO::TP_REV.str(), "Programadas");
}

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

class BrwFCTretWindow final : public zort::framework::BrowseManager {
public:
    BrwFCTretWindow() : BrowseManager(S("zort1:BrwFCTret"), S("Compromisos Financieros")) {
        shows(S("?LOC:CLASE"), S("@s6"));
        shows(S("?LOC:PROGRA"), S("@s40"));
        choices(kClase, S("Compromiso por :"), {{S("Pagar"), S("P")}, {S("Cobrar"), S("C")}});
        commitments_ = &addList(kCommitments, FCT.def());
        commitments_->column(S("IDTERCERO"), S("Tercero"), S("@s20"))
            .column(S("N_FACTURA"), S("Factura"), S("@s16"))
            .column(S("F_FACTURA"), S("Factura"), S("@d5."), S("Fechas"))
            .column(S("F_VENCE"), S("Vencimiento :"), S("@d5."), S("Fechas"))
            .column(S("VR_TOTAL"), S("Valor Total"), S("@n-15.2"))
            .column(S("VR_FACTURA"), S("Valor"), S("@n15.2"))
            .column([this] { return QVariant(LOC.FCTSALDO); }, S("Saldo"), S("@n-16.2"))
            .column([this] { return QVariant(LOC.FCTDIAS_A); }, S("-"), S("@n7"), S("Dias"))
            .column([this] { return QVariant(LOC.FCTDIAS_D); }, S("+"), S("@n7"), S("Dias"))
            .column(S("TRANSACCION"), S("Transacción"), S("@s2"))
            .column(S("TIPO_CAL"), S("Tipo de Calendario"), S("@s1"))
            .column(S("COBRADOR"), S("Código del Cobrador :"), S("@s12"))
            .column(S("VENDEDOR"), S("Código del Vendedor :"), S("@s12"));
        for (const char* f : {"ACUM_PAG", "ESTADO", "CNSFCT", "COMPANIA", "CLASE", "TIPO"})
            commitments_->hiddenColumn(S(f));
        commitments_
            ->sortOrder(FCTLLAVE, 2, {},
                        [] {
                            return QVariantList{clip(GLO::CIAUSR.str()), clip(GLO::CLASE.str())};
                        })
            .locator(S("?FCT:IDTERCERO"));
        commitments_->validate = [] {
            if (!clip(FCT().ESTADO.str()).isEmpty()) return false;
            if (programadas() && FCT().F_VENCE > GLO::F_D) return false;
            if (!(FCT().VR_TOTAL > FCT().ACUM_PAG)) return false;
            return withinSelection();
        };
        commitments_->prepareRow = [this] {
            PRO().clear();
            PRO().IDTERCERO = FCT().IDTERCERO.str();
            if (!PRO.file().tryFetch(PROLLAVE)) PRO().clear();
            LOC.FCTSALDO = FCT().VR_TOTAL - FCT().ACUM_PAG;
            zort::framework::dueDays(FCT().F_VENCE, GLO::F_D, LOC.FCTDIAS_A, LOC.FCTDIAS_D);
            LOC.ASE = staffName(FCT().VENDEDOR.str());
            LOC.COB = staffName(FCT().COBRADOR.str());
        };
        commitments_->colours = [this](zort::runtime::ListRow& row) {
            row[7].colours = zort::framework::overdueColours(LOC.FCTDIAS_A > 0);
        };
        tab(S("?TAB1"), S("Por Tercero"));
        entry(S("?FCT:IDTERCERO"), S("Tercero :"), S("@s20"));
        shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
        outsideTabs();
        lines_ = &addList(kLines, FCTI.def());
        lines_->column(S("N_CUOTA"), S("Cuota Número :"), S("@n6"))
            .column(S("IMPUTACION"), S("Imputacion"), S("@s16"))
            .column(S("F_P_C"), S("Vencimiento"), S("@d5."))
            .column(S("VR_TOTAL"), S("Valor Total"), S("@n15.2"))
            .column(S("ACUM_PAG"), S("Acumulado Pagado"), S("@n15.2"))
            .column([this] { return QVariant(LOC.SALDOPPC); }, S("Saldo"), S("@n-16.2"))
            .column(S("DB_CR"), S("Db/Cr"), S("@s2"))
            .column([this] { return QVariant(LOC.PPCDIAS_A); }, S("Antes"), S("@n7"), S("Dias"))
            .column([this] { return QVariant(LOC.PPCDIAS_D); }, S("Despues"), S("@n7"), S("Dias"))
            .column(S("ESTADO"), S("Estado"), S("@s1"))
            .hiddenColumn(S("CNSFCT"))
            .sortOrder(FCTILLAVE, 1, {}, [] { return QVariantList{FCT().CNSFCT.str()}; })
            .locator(kLines, zort::framework::BrowseList::LocatorKind::Step)
            .buttons(kInsert, kChange, kDelete, 1);
        lines_->validate = [] {
            if (programadas() && FCTI().F_P_C > GLO::F_D) return false;
            return FCTI().VR_TOTAL > FCTI().ACUM_PAG;
        };
        lines_->prepareRow = [this] {
            IPF().clear();
            IPF().COMPANIA = GLO::CIAUSR.str();
            IPF().IMPUTACION = FCTI().IMPUTACION.str();
            if (!IPF.file().tryFetch(IPFLLAVE)) IPF().clear();
            LOC.SALDOPPC = FCTI().VR_TOTAL - FCTI().ACUM_PAG;
            zort::framework::dueDays(FCTI().F_P_C, GLO::F_D, LOC.PPCDIAS_A, LOC.PPCDIAS_D);
        };
        commitments_->refreshes(*lines_);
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
        bind(kClase, GLO::CLASE);
        bind(S("?LOC:CLASE"), LOC.CLASE);
        bind(S("?LOC:PROGRA"), LOC.PROGRA);
        bind(S("?LOC:ASE"), LOC.ASE);
        bind(S("?LOC:COB"), LOC.COB);
        bind(kString7, LOC.STRING7);
        setProcedure(1, [] {});
        onAccepted(kClase, [this](Control&) {
            TituloClase();
            resetLists();
            return Level::Benign;
        });
        const auto choose = [this](Control&) {
            if (commitments_->selectRow(commitments_->selected())) close(Response::Completed);
            return Level::Notify;
        };
        onAccepted(kSelect, choose);
        secure({S("?FCT:IDTERCERO"), kInsert, kChange, kDelete, kSelect, kClose, kHelp});
    }

    using BrowseManager::Run;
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

    struct Locals {
        QString CLASE, PROGRA, ASE, COB;
        QString STRING7 = S("Retenciones ====>");
        double FCTSALDO = 0, SALDOPPC = 0;
        std::int32_t FCTDIAS_A = 0, FCTDIAS_D = 0, PPCDIAS_A = 0, PPCDIAS_D = 0;
    } LOC;

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&FCT.def(), &FUN.def(), &IPF.def(), &FCTI.def(), &PRO.def(), &TRFI.def(), &TRF.def()};
    }

    int SetUp() override {
        FCT().COMPANIA = GLO::CIAUSR.str();
        enableControl(kClase);
        if (!clip(GLO::CLASE_NOM.str()).isEmpty()) {
            enableControl(kClase, false);
            GLO::CLASE = clip(GLO::CLASE_NOM.str());
        } else {
            GLO::CLASE = "P";
        }
        TituloClase();
        LOC.PROGRA = S("General");
        if (programadas()) LOC.PROGRA = S("Programadas al ") + zort::format(GLO::F_D, S("@d6."));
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
    void TituloClase() {
        LOC.CLASE = isAnyCase(GLO::CLASE.str(), "C") ? S("Cobrar") : S("Pagar");
        QString title = S("Compromisos Financieros");
        if (isAnyCase(GLO::CLASE.str(), "P")) title = S("Cuentas Por Pagar");
        if (isAnyCase(GLO::CLASE.str(), "C")) title = S("Cuentas Por Cobrar");
        window().setCaption(title);
        Display();
    }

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

    zort::framework::BrowseList* commitments_ = nullptr;
    zort::framework::BrowseList* lines_ = nullptr;
};

} // namespace

void BrwFCTret() {
    BrwFCTretWindow window;
    window.Run();
}

} // namespace zort1
