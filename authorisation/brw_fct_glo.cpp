// The partial-authorisations browse and its value dialog.
#include "authorisation/brw_fct_glo.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/browse_manager.h"
#include "platform/framework/secured_window.h"

namespace zort1::authorisation {

using namespace zort::framework;

namespace {
// Lets the user set how much of one commitment to pay, keeping the value in the shared queue
// QFCT1. BrwFCTglo runs the browse and then its closing rule; indicate readies the queue's row
// buffer and calls the dialog, which edits that buffer, and keepBuffer stores it. FCT() and
// QFCT1() are shared buffers that other reads can overwrite, so the browse keeps its own copy of
// the commitment and restores it before taking a balance.
const QString kTab1 = S("?Tab:1");

const QString kIndicar = S("?Button3");
const QString kValor = S("?qfct1:Valor");
const QString kAceptar = S("?Button2");

// Reckoned from whatever commitment the FCT buffer holds at the moment of the call: a total of
// 1000 with 300 paid gives 700.
double balance() {
    return FCT().VR_TOTAL - FCT().ACUM_PAG;
}

// A value as plain text: no grouping, no fixed decimals.
QString plain(double v) {
    return QString::number(v, 'g', 15);
}

// The buffer of QFCT1 written over the row of its commitment, or added in key order.
void keepBuffer() {
    // A copy is needed because get loads the stored row over the buffer, which would lose the new
    // value before put.
    const QFCT1Row value = QFCT1();
    const int at = partialRowOf(value.CNSFCT.str());
    if (at > 0) {
        QFCT1.get(at);
        QFCT1() = value;
        QFCT1.put();
        return;
    }
    // Stops at the first key not below the new one. With A and C in the queue, B stops at 2 and
    // goes in between them.
    int before = 1;
    while (before <= QFCT1.count() && QFCT1.at(before).CNSFCT.str() < value.CNSFCT.str())
        ++before;
    QFCT1() = value;
    QFCT1.add(before);
}

class BrwFCTgloWindow final : public BrowseManager {
public:
    BrwFCTgloWindow() : BrowseManager(S("Zort1:Brwfctglo"), S("Autorizaciones Parciales")) {
        shows(S("?FCT:N_FACTURA"), S("@s16")).prompt = S("Factura :");
        shows(S("?FCT:IDTERCERO"), S("@s21")).prompt = S("Tercero :");
        shows(S("?PRO:RAZONSOCIAL"), S("@s60")).prompt = S("Nombre :");
        tab(kTab1, S("Factura"));
        list_ = &addList(S("?Browse:1"), FCT.def());
        list_->column(S("N_FACTURA"), S("Factura"), S("@s16"))
            .column(S("F_FACTURA"), S("Factura"), S("@d6."), S("Fecha"))
            .column(S("F_VENCE"), S("Vencimiento"), S("@d6."), S("Fecha"))
            .column(S("VR_TOTAL"), S("Valor Total"), S("@n-19.2"))
            .column(S("ACUM_PAG"), S("Acumulado Pagado"), S("@n19.2"))
            .column([this] { return QVariant(SALDOPPC_); }, S("Saldo"), S("@n-15.2"))
            .column([this] { return QVariant(DIAS_A_); }, S("Antes"), S("@n4"), S("Dias"))
            .column([this] { return QVariant(DIAS_D_); }, S("Despues"), S("@n4"), S("Dias"))
            .hiddenColumn(S("CNSFCT"))
            .sortOrder(FCTLLAVE0, 1, {}, [] { return QVariantList{GLO::CNSFCTSEL.clip()}; });
        list_->validate = [] {
            // A commitment falling due on GLO::F_D itself still passes; only later ones are left
            // out.
            if (GLO::F_D > 0 && FCT().F_VENCE > GLO::F_D) return false;
            return FCT().VR_TOTAL > FCT().ACUM_PAG;
        };
        list_->prepareRow = [this] {
            const int at = partialRowOf(FCT().CNSFCT.str());
            if (at > 0) {
                QFCT1.get(at);
            } else {
                // A commitment without a row gets one in the buffer only, with value 0. Nothing is
                // added to the queue until keepBuffer runs.
                QFCT1().CNSFCT = FCT().CNSFCT.str();
                QFCT1().VALOR = 0;
            }
            // The balance shown is what would remain after the partial value: 700 owed with 200
            // indicated shows 500.
            SALDOPPC_ = balance() - QFCT1().VALOR;
            DIAS_A_ = 0;
            DIAS_D_ = 0;
            if (GLO::F_D > 0) {
                if (FCT().F_VENCE <= GLO::F_D)
                    DIAS_A_ = GLO::F_D - FCT().F_VENCE;
                else
                    DIAS_D_ = FCT().F_VENCE - GLO::F_D;
            }
            zort1::readThirdParty(FCT().IDTERCERO.str());
            shown_ = FCT();
            listed_ = true;
        };
        outsideTabs();
        button(kIndicar, S("Indicar Parcial"));
        closeAndHelp(S("Salir"), S("Ayuda"));
        onAccepted(kIndicar, [this](Control&) { return indicate(); });
        secureRows();
    }

    // The closing rule: a commitment listed without a positive value leaves with its balance.
    void closing() {
        if (!listed_ || QFCT1().VALOR > 0) return;
        // balance() reads the FCT buffer, which may have moved on since the row was listed.
        FCT() = shown_;
        QFCT1().CNSFCT = shown_.CNSFCT.str();
        QFCT1().VALOR = balance();
        keepBuffer();
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override { return {&FCT.def(), &PRO.def()}; }

private:
    int indicate() {
        // An empty list has no commitment to ask for.
        if (!list_->selectRow(list_->selected()) || !listed_) return Level::Notify;
        FCT() = shown_;
        const int at = partialRowOf(FCT().CNSFCT.str());
        // A first visit stores the whole balance before the dialog opens, so the value starts
        // there and not at 0.
        if (at == 0) {
            QFCT1().CNSFCT = FCT().CNSFCT.str();
            QFCT1().VALOR = balance();
            keepBuffer();
        } else {
            QFCT1.get(at);
            zort::runtime::Message(S("Factura ") + FCT().N_FACTURA.clip(),
                                   S("Con Abono ") + plain(QFCT1().VALOR), zort::runtime::Icon::Information);
            // A stored value of 0 or less also becomes the whole balance, and put writes it back
            // to the row that get loaded.
            if (!(QFCT1().VALOR > 0)) QFCT1().VALOR = balance();
            QFCT1.put();
        }
        callWithinModule(S("ZORT1:FRMQPCCF"));
        // The called dialog shares the FCT buffer, so the commitment is restored before the list
        // is read again with the new value.
        FCT() = shown_;
        list_->resetFromFile();
        return Level::Notify;
    }

    BrowseList* list_ = nullptr;
    FCTRecord shown_;
    bool listed_ = false;
    double SALDOPPC_ = 0;
    std::int32_t DIAS_A_ = 0;
    std::int32_t DIAS_D_ = 0;
};

class FrmQPCCFWindow final : public SecuredWindow {
public:
    FrmQPCCFWindow() : SecuredWindow(S("Zort1:FrmQPCCF"), S("Valor Parcial")) {
        tab(kTab1, S("Pago Parcial"));
        // The entry is bound to the queue's buffer itself, so what is typed reaches the queue only
        // when keepBuffer runs.
        entry(kValor, S("Valor :"), S("@n15.2"), QFCT1().VALOR);
        outsideTabs();
        setOkControl(button(kAceptar, S("Aceptar")).name);
        setCancelControl(button(names::Cancel, S("Cancelar")).name);
        // The dialog works on a whole commitment: there is no instalment to name.
        atMost(partialValueBound(kValor, QFCT1().VALOR, balance, {}, plain));
        // Cancelling does not bring back the earlier value: with 200 indicated on a balance of
        // 700, the row ends at 700.
        onPressed(names::Cancel, [] {
            QFCT1().VALOR = balance();
            keepBuffer();
        });
        secure({kAceptar, names::Cancel, kValor});
    }
};

} // namespace

// Positions count from 1, which leaves 0 free to mean no row.
int partialRowOf(const QString& key) {
    for (int i = 1; i <= QFCT1.count(); ++i)
        if (QFCT1.at(i).CNSFCT == key) return i;
    return 0;
}

void BrwFCTglo() {
    BrwFCTgloWindow w;
    w.Run();
    // Runs after the window has closed, however it was left, and relies on the buffer still
    // holding the commitment's last value.
    w.closing();
}

void FrmQPCCF() {
    if (FrmQPCCFWindow().Run() == Response::Completed) keepBuffer();
}

} // namespace zort1::authorisation
