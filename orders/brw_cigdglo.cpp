// The list of a line's details with their partial values, and the dialog of one partial value.
#include "orders/brw_cigdglo.h"

#include "frame/queues.h"
#include "frame/window_prelude.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trfi.h"
#include "platform/framework/browse_manager.h"

namespace zort1 {

using namespace zort;

namespace {

// Lists the CIGH rows of the order and commitment held in CIGD's buffer, so that buffer must be
// positioned before the window runs. The global buffers carry everything between the parts: SetUp
// reads the order and then its third party, each row prepared loads its instalment into QFCTI, and
// indicate() stores a starting value there before FrmQCIGH opens the second window over the same
// CIGH and QFCTI buffers. When that window closes, the list is rebuilt from file so its balances
// follow the queue.
class BrwCigdgloWindow final : public framework::BrowseManager {
public:
    BrwCigdgloWindow() : BrowseManager(S("Zort1:BrwCigdglo"), S("Autorizaciones Parciales")) {
        shows(S("?CIGD:N_FACTURA"), S("@s16")).prompt = S("Factura :  ");
        shows(S("?CIG:IDTERCERO"), S("@s20")).prompt = S("Tercero :  ");
        shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
        tab(S("?Tab1"), S("Items de Factura"));
        details_ = &addList(S("?Browse:1"), CIGH.def());
        details_->column(S("N_CUOTA"), S("Número de la Cuota"), S("@n2"))
            .column(S("IMPUTACION"), S("Imputacion"), S("@s16"))
            .column([] { return QVariant(readDescription()); }, S("Descripcion"), S("@s60"))
            .column(S("VALOR"), S("Valor"), S("@n-15.2"))
            .column(S("DB_CR"), S("Naturaleza Contable"), S("@s2"))
            .column([] { return QVariant(CIGH().VALOR - QFCTI().VALOR); }, S("Saldo"), S("@n-15.2"))
            .column([] { return QVariant(0); }, S("Antes"), S("@n4"), S("Dias"))
            .column([] { return QVariant(0); }, S("Despues"), S("@n4"), S("Dias"))
            .column(S("ESTADO"), S("Estado"), S("@s1"), S("Dias"))
            .column(S("CNSCIG"), S("Nro Interno"), S("@s40"), S("Dias"))
            .sortOrder(CIGHLLAVE, 2, {}, [] {
                return QVariantList{CIGD().CNSCIG.str(), CIGD().CNSFCT.str()};
            });
        details_->validate = [] { return !(CIGH().VALOR < 0); };
        // The instalment's partial value in QFCTI's buffer for the row's balance (none: 0).
        details_->prepareRow = [] {
            // Saldo is CIGH's VALOR less whatever QFCTI holds, so a row without an instalment must
            // set 0 or it would subtract the previous row's value. A detail of 1000 with 300 held
            // shows 700; with none held it shows 1000.
            QFCTI().N_CUOTA = CIGH().N_CUOTA;
            if (!getInstalment(CIGH().N_CUOTA)) QFCTI().VALOR = 0;
        };
        outsideTabs();
        onPressed(button(S("?Button3"), S("Indicar Parcial")).name, [this] { indicate(); });
        closeAndHelp(S("Salir"), S("Ayuda"));
        secureRows();
    }

protected:
    std::vector<const data::TableDef*> usedTables() const override {
        return {&CIG.def(), &IPF.def(),  &FCT.def(),  &TRFI.def(),
                &PRO.def(), &FCTI.def(), &CIGD.def(), &CIGH.def()};
    }

    int SetUp() override {
        // The order comes first because the third party's key is taken from the CIG row it loads.
        fetchOrStop(CIGLLAVE0, [] { CIG().CNSCIG = CIGD().CNSCIG; });
        fetchOrStop(PROLLAVE, [] { PRO().IDTERCERO = CIG().IDTERCERO; });
        return Level::Benign;
    }

private:
    // The imputation's description in the company, blank when it has none.
    static QString readDescription() {
        // The key is built from CIGH's buffer, which must already be on the wanted row; the row
        // read stays in IPF's buffer.
        fetchOrBlank(IPFLLAVE, [] {
            IPF().COMPANIA = GLO::CIAUSR.str();
            IPF().IMPUTACION = CIGH().IMPUTACION;
        });
        return IPF().DESCRIPCION.str();
    }

    void indicate() {
        // An empty list has rowCount 0, so no selection passes and nothing is stored.
        if (!(details_->selected() >= 1 && details_->selected() <= details_->rowCount())) return;
        const std::int16_t n = CIGH().N_CUOTA;
        if (!getInstalment(n)) {
            // First time for this instalment: the detail's whole value is proposed, and the
            // description is cut to the 60 characters the dialog shows.
            QFCTI().N_CUOTA = n;
            QFCTI().VALOR = CIGH().VALOR;
            QFCTI().DETALLE = readDescription().left(60);
        } else {
            // The message shows the value as held, before the next line may replace it. A held 0,
            // as a cancelled dialog leaves, is proposed again as the whole value.
            inform(S("Nro de Cuota ") + QString::number(n), S("Con Abono ") + format(QFCTI().VALOR, S("@F")));
            if (QFCTI().VALOR <= 0) QFCTI().VALOR = CIGH().VALOR;
        }
        // Stored before the dialog opens, so the queue already has the instalment's row with the
        // proposed value; the dialog then overwrites it with the accepted amount or with 0.
        putInstalment();
        Display();
        FrmQCIGH();
        details_->resetFromFile();
        Display();
    }

    framework::BrowseList* details_ = nullptr;
};

// Edits QFCTI's buffer directly, so the instalment must be loaded there, and its detail in CIGH's,
// before construction. Cancelling stores 0 from the button's own handler, while an accepted value
// is stored by FrmQCIGH after Run returns.
class FrmQCIGHWindow final : public framework::SecuredWindow {
public:
    FrmQCIGHWindow() : SecuredWindow(S("Zort1:FrmQCIGH"), S("Valor Parcial")) {
        shows(S("?QFCTI:DETALLE"), S("@s60"), QFCTI().DETALLE);
        const QString value =
            entry(S("?QFCTI:VALOR"), S("Valor :"), S("@n15.2"), QFCTI().VALOR).tip(S("valor")).name;
        setOkControl(button(S("?Button2"), S("Aceptar")).name);
        setCancelControl(button(names::Cancel, S("Cancelar")).name);
        // The limit is read from CIGH through a function, but the instalment number is turned into
        // text once, at construction.
        atMost(partialValueBound(
            value, QFCTI().VALOR, [] { return CIGH().VALOR; }, QString::number(CIGH().N_CUOTA)));
        // Cancelled, the instalment keeps no partial value.
        onPressed(names::Cancel, [] {
            QFCTI().VALOR = 0;
            putInstalment();
        });
        // Secured under the spelling its rules are recorded with.
        secure({S("?qfcti:Valor"), okControl(), names::Cancel});
    }

protected:
    std::vector<const data::TableDef*> usedTables() const override { return {&CIGH.def()}; }
};

} // namespace

void BrwCigdglo() {
    BrwCigdgloWindow().Run();
}

void FrmQCIGH() {
    // Any response other than Completed stores nothing here; the Cancel handler has by then
    // written its own 0.
    if (FrmQCIGHWindow().Run() == Response::Completed) putInstalment();
}

} // namespace zort1
