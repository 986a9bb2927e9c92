// The partial-payment dialog: a private copy of the caller's rows, the value field checked against
// the balance on "Aceptar", the copy handed back only then.
#include "authorisation/frm_fct_parcial.h"

#include "frame/window_prelude.h"
#include "platform/framework/secured_window.h"

namespace zort1::authorisation {

using namespace zort::framework;
using zort::runtime::Control;

namespace {

const QString kFactura = S("?QUFCT:N_FACTURA");
const QString kValor = S("?LOC:VR_PARCIAL");
const QString kSaldo = S("?LOC:SALDO");
const QString kAceptar = S("?Aceptar");
const QString kCancelar = S("?Cancelar");
const QString kAmount = S("@n-21.2");

class PartialPaymentWindow final : public SecuredWindow {
public:
    PartialPaymentWindow(const QString& securityName, PartialList& caller)
        : SecuredWindow(securityName, S("Pago Parcial")), caller_(caller) {
        shows(kFactura, S("@s20")).prompt = S("Factura :");
        tab(S("?Tab1"), S("Valor Parcial"));
        entry(kValor, S("Valor a Pagar :"), kAmount);
        // The balance is the row's: shown, not typed.
        shows(kSaldo, kAmount).prompt = S("Saldo :");
        outsideTabs();
        button(kAceptar, S("Aceptar"));
        button(kCancelar, S("Cancelar"));
        setCancelControl(kCancelar);

        bind(kFactura, rows_().N_FACTURA);
        bind(kValor, LOC.VR_PARCIAL);
        bind(kSaldo, LOC.SALDO);
        onAccepted(kAceptar, [this](Control&) { return accept(); });
        secure({kValor, kAceptar, kCancelar, kSaldo});
    }

protected:
    int SetUp() override {
        rows_.free();
        rows_.clear();
        LOC.SALDO = 0;
        for (const QUFCTRow& r : caller_) {
            rows_() = r;
            rows_.add();
        }
        // The last row is the one shown: its value to pay again, or else its whole balance.
        LOC.SALDO = rows_().SALDO;
        LOC.VR_PARCIAL = rows_().VR_PARCIAL;
        if (!(LOC.VR_PARCIAL > 0)) LOC.VR_PARCIAL = rows_().SALDO;
        Display();
        return Level::Benign;
    }

    int Kill() override {
        rows_.free();
        return SecuredWindow::Kill();
    }

private:
    int accept() {
        if (refusedNegative(LOC.VR_PARCIAL)) {
            window().setFocus(kValor);
            return Level::Notify;
        }
        if (LOC.VR_PARCIAL > LOC.SALDO) {
            zort::runtime::Message(saldoMenorQueValor(rows_().N_FACTURA.str(), LOC.SALDO, LOC.VR_PARCIAL),
                                   S("Revise"), zort::runtime::Icon::Information);
            return Level::Notify;
        }
        rows_().VR_PARCIAL = LOC.VR_PARCIAL;
        rows_().SALDO_FIN = rows_().SALDO - LOC.VR_PARCIAL;
        rows_.put();
        caller_.free();
        for (const QUFCTRow& r : rows_) {
            caller_() = r;
            caller_.add();
        }
        close(Response::Completed);
        return Level::Benign;
    }

    PartialList& caller_;
    PartialList rows_; // the dialog's own copy
    struct {
        double VR_PARCIAL = 0;
        double SALDO = 0;
    } LOC;
};

void run(const char* securityName, PartialList& rows) {
    PartialPaymentWindow w(S(securityName), rows);
    w.Run();
}

} // namespace

void FrmFCTParcial(PartialList& rows) {
    run("Zort1:FrmFCTParcial", rows);
}

void FrmFCTCruzar(PartialList& rows) {
    run("Zort1:FrmFCTCruzar", rows);
}

} // namespace zort1::authorisation
