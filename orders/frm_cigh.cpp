// The order detail form: its window, the item's balance and the bound of the value.
#include "orders/frm_cigh.h"

#include "frame/window_prelude.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fcti.h"

namespace zort1 {

using namespace zort;

namespace {
const QString kCuota = S("?CIGH:N_CUOTA");
const QString kValor = S("?CIGH:VALOR");

QString plain(double v) {
    return format(v, S("@F"));
}
} // namespace

// The bound is given to the form as a rule made of small functions, so value and limit are worked
// out afresh at each check and not fixed when the window is built.
FrmCIGH::FrmCIGH() : FormManager(S("zort1:FrmCIGH"), S("Registro de Detalles"), CIGHLLAVE) {
    tab(S("?CURRENTTAB"), S("General"));
    shows(S("?CIGD:N_FACTURA"), S("@s16"));
    entry(S("?CIGH:IMPUTACION"), S("Imputacion"), S("@s16")).tip(S("Concepto de Capital"));
    entry(kCuota, S("Cuota Número :"), S("@n2")).tip(S("Número de la Cuota"));
    entry(kValor, S("Valor  :"), S("@n-15.2")).tip(S("Valor del detalle del Comprobante"));
    shows(S("?LOC:SALDO"), S("@n-15.2"), LOC.SALDO);
    outsideTabs();
    closingButtons({});
    setActionTexts(S("Adding dih Record"), S("Changing a dihRecord"), {});
    // Another instalment number means another item, so its balance is read and shown at once.
    onPressed(kCuota, [this] {
        readItem();
        Display();
    });
    atMost({kValor,
            [] { return CIGH().VALOR; },
            [this] { return bound(); },
            [](double value, double limit) {
                runtime::Message(S("Valor ") + plain(value) + S(" mayor que el saldo ") + plain(limit),
                                 S("Revise "), runtime::Icon::Question, runtime::Button::OK);
            },
            [](double value) {
                // True means the value was refused and the user told; zero passes.
                if (!(value < 0)) return false;
                runtime::Message(S("El valor del detalle no puede ser negativo"), S("Revise "),
                                 runtime::Icon::Question, runtime::Button::OK);
                return true;
            },
            {S("FCTI")},
            true});
    secureRows();
}

void FrmCIGH::open() {
    FrmCIGH form;
    form.Run();
}

int FrmCIGH::SetUp() {
    // An insert skips this, so the stored value stays 0 and bound() adds nothing back.
    if (request() == Request::Change || request() == Request::Delete) {
        storedValue_ = CIGH().VALOR;
        storedItem_ = CIGH().N_CUOTA;
        storedImputation_ = CIGH().IMPUTACION.clip();
    }
    readItem();
    Display();
    return Level::Benign;
}

void FrmCIGH::readItem() {
    FCTI().clear();
    // A detail that has no commitment key yet takes that of its line in CIGD.
    FCTI().CNSFCT = CIGH().CNSFCT.isBlank() ? CIGD().CNSFCT.str() : CIGH().CNSFCT.str();
    FCTI().N_CUOTA = CIGH().N_CUOTA;
    // An item that is not found is cleared, so its balance is 0 and a new detail can take no value
    // above zero.
    if (!FCTI.file().tryFetch(FCTILLAVE)) FCTI().clear();
    LOC.SALDO = FCTI().VR_TOTAL - FCTI().ACUM_PAG;
}

// Reads the item again on each call, since the user may have changed the instalment and the paid
// amount may have moved. With a total of 1000 and 700 paid, 200 of it by this detail, the balance
// is 300 and the bound 500. Moved to another item with a balance of 150, the bound is 150.
double FrmCIGH::bound() {
    readItem();
    // The item's paid amount already counts this detail as stored, when it pays that item.
    const bool same = storedItem_ == FCTI().N_CUOTA && storedImputation_ == FCTI().IMPUTACION.clip() &&
                      !FCTI().CNSFCT.isBlank();
    return LOC.SALDO + (same ? storedValue_ : 0);
}

} // namespace zort1
