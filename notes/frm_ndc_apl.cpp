// The application window's note form: the note header form's configuration and its own offer text.
#include "notes/frm_ndc_apl.h"

#include "frame/window_prelude.h"
#include "platform/core/picture.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ndc.h"

namespace zort1 {

using namespace zort;

namespace {
const QString kNdcNFactura = S("?NDC:N_FACTURA");

// Built as the argument of the base constructor, so the period is read from GLO::ANO and GLO::MES
// once, when the form is created; a later change of those globals does not reach an open form.
NoteFormConfig applicationForm() {
    NoteFormConfig c;
    c.securityName = S("Zort1:FrmNDCapl");
    c.year = GLO::ANO.clip();
    c.month = GLO::MES.clip();
    c.autoDate = 0;
    c.transactionFields = false;
    c.automaticDate = false;
    c.numbering = false;
    c.duplicateCheck = false;
    c.invoiceRequired = true;
    c.balanceRefusal = false;
    c.clearsSplitFlag = false;
    c.expenseFillsValue = false;
    c.invoiceFilter = true;
    c.dateIcon = runtime::Icon::Information;
    c.f4Icon = runtime::Icon::Information;
    c.offerIcon = runtime::Icon::Warning;
    c.expensePicture = S("@n15.2");
    c.valuePicture = S("@n-18.2");
    // A non-empty list replaces the browse's form's own, so a control added to this form comes
    // under the security rules only when it is named here too.
    c.secured = {S("?NDC:N_NOTA"), S("?NDC:DIA"),   kNdcNFactura,     S("?Button8"),   S("?NDC:IDTERCERO"),
                 S("?CallLookup"), S("?NDC:CUOTA"), S("?NDC:VALORT"), S("?NDC:FECHA"), S("?Button4"),
                 S("?OK"),         S("?Cancel"),    S("?Help")};
    return c;
}

// The picture pads to its width; trimming lets the amount sit tight inside the parentheses of the
// offer.
QString importe(double v) {
    return format(v, S("@n21.2")).trimmed();
}

} // namespace

FrmNDCapl::FrmNDCapl() : FrmNDC(applicationForm()) {}

void FrmNDCapl::open() {
    FrmNDCapl form;
    form.Run();
}

int FrmNDCapl::TakeAccepted(runtime::Control& control) {
    // The base handling goes first, so the test below sees the commitment key it left on the note.
    // Its level is returned unchanged, whatever the fetch gives.
    const int level = FrmNDC::TakeAccepted(control);
    // The mode is the bound commitment's, read by its key: not whatever commitment was read last.
    if (control.name.compare(kNdcNFactura, Qt::CaseInsensitive) == 0 && !NDC().CNSFCT.isBlank()) {
        FCT().clear();
        FCT().CNSFCT = NDC().CNSFCT.clip();
        // When no commitment has that key the note keeps the mode it had.
        if (FCT.file().tryFetch(FCTLLAVE0)) NDC().IND_TASA = FCT().IND_TASA;
        Display();
    }
    return level;
}

// The balance appears twice, as the limit and as the amount to apply. With value 150, balance 100
// and excess 50 the text offers to apply 100.00 and to create the other note for 50.00. The excess
// is the caller's figure and is not worked out here.
QString FrmNDCapl::TextoOferta(double value, double balance, double excess) const {
    // This form's question closes one parenthesis fewer than the browse's.
    return S("El Valor de la Nota (") + importe(value) + S(") es Mayor al Saldo de la Factura (") +
           importe(balance) + S("), Desea Aplicar la Nota por (") + importe(balance) +
           S(", se Creara la Nota ") + NDC().N_NOTA.clip() + S(" por (") + importe(excess) + S(")");
}

} // namespace zort1
