// The invoice picker of the note forms: the commitments of the note's third party, the other notes
// of the highlighted one with what stays open after them, and the selection.
#include "notes/win_fct_ndc.h"

#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/accounting/accounting.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"

#include <algorithm>

namespace zort1 {

using namespace zort;
using zort::accounting::toNumber;
using zort::runtime::ListColumn;

namespace {
const QString kTab3 = S("?TAB3");

const QString kInvoices = S("?LIST1");
const QString kNotes = S("?LIST3");
const QString kSelect = S("?Seleccionar");
const QString kExit = S("?Salir");

// Of the width only the zero matters: 0 hides the column, and any other figure is not stored in
// it.
ListColumn column(const char* header, const char* picture, int width) {
    ListColumn c;
    c.header = S(header);
    c.picture = S(picture);
    c.hidden = width == 0;
    return c;
}

QString shown(double v, const char* picture) {
    return format(v, S(picture));
}

QString shownDate(Date d) {
    return format(static_cast<double>(d), S("@d6."));
}

// A refused statement: the runtime's stop with the database's message; the list stays empty.
void stopOnRefusal() {
    framework::tell(framework::Tell::Stop);
}

} // namespace

WinFCT_NDC::WinFCT_NDC()
    : SecuredWindow(S("Zort1:WinFCT_NDC"), S("Seleccion de Facturas para Notas Financieras")) {
    tab(names::Tab1, S("Facturas"));
    // The thirteen columns are matched by position with the cells showInvoices adds, hidden ones
    // included. A column added, dropped or moved here needs the same change there.
    Control invoices =
        Control::list(kInvoices, {column("Qu FCT 1 : llave", "@s41", 0), column("Consecutivo", "@s40", 0),
                                  column("Nro Factura", "@s20", 47), column("Valor", "@n-17.2", 50),
                                  column("Pagado", "@n-18.2", 47), column("Saldo", "@n-18.2", 49),
                                  column("Vr Notas Aplicadas", "@n-21.2", 0), column("Pagado", "@n-21.2", 0),
                                  column("Vr por Aplicar Notas", "@n-21.2", 69),
                                  column("Saldo Final", "@n-21.2", 51), column("Estado", "@s1", 0),
                                  column("Emisión", "@d6.", 45), column("Vencimiento", "@d6.", 40)});
    invoices.tab = names::Tab1;
    window().add(std::move(invoices));
    button(kSelect, S("Seleccionar"));
    button(kExit, S("Salir"));
    tab(kTab3, S("Notas Aplicadas"));
    // These eleven columns follow the cell order of showNotes in the same way.
    Control notes = Control::list(kNotes, {column("QuNDC : llave", "@s41", 0),
                                           column("Consecutivo", "@s40", 0), column("Nro Nota", "@s20", 43),
                                           column("Tipo", "@s20", 38), column("Valor", "@n17.2", 52),
                                           column("Pagado", "@n18.2", 58), column("Saldo", "@n18.2", 55),
                                           column("Fecha", "@d6.", 45), column("Clase Nota", "@s1", 41),
                                           column("Consecutivo", "@s40", 0), column("Factura", "@s20", 0)});
    notes.tab = kTab3;
    window().add(std::move(notes));
    outsideTabs();
    setCancelControl(kExit);
    secureRows();

    onAccepted(kSelect, [this](Control&) { return SeleccionaFactura(); });
    // Each move of the highlight loads the notes of the new invoice, which is also what works out
    // its final balance. SeleccionaFactura depends on that figure.
    onNewSelection(kInvoices, [this](Control&) {
        CargaNotasFactura();
        return Level::Benign;
    });
}

void WinFCT_NDC::open() {
    // The caller's buffers come back as they were: the loading reads into them.
    const FCTRecord fct = FCT();
    const NDCRecord ndc = NDC();
    WinFCT_NDC window;
    window.Run();
    // The choice does not travel in these buffers: the caller finds it in GLO::CNSFCTSEL and the
    // outcome in GlobalResponse.
    FCT() = fct;
    NDC() = ndc;
}

std::vector<const data::TableDef*> WinFCT_NDC::usedTables() const {
    return {&FCT.def()};
}

int WinFCT_NDC::SetUp() {
    // Enter must be registered as an alert key to reach TakeWindowEvent, where it does the work of
    // the select button.
    window().alert(runtime::Key::Enter);
    window().setFocus(kInvoices);
    CargaFacturas();
    return Level::Benign;
}

// The base class handles the event first, and Enter selects only when it answered Benign.
int WinFCT_NDC::TakeWindowEvent() {
    const int level = SecuredWindow::TakeWindowEvent();
    if (level == Level::Benign && event().kind == runtime::EventKind::AlertKey &&
        event().key == runtime::Key::Enter)
        return SeleccionaFactura();
    return level;
}

// The list counts rows from 1 and the vector from 0, hence the subtraction. The result is null
// when no row is highlighted, and otherwise points into QUFCT1, so it must not be kept across a
// reload or a sort of that vector.
WinFCT_NDC::InvoiceRow* WinFCT_NDC::highlighted() {
    const int at = window().control(kInvoices).selected;
    if (at < 1 || at > static_cast<int>(QUFCT1.size())) return nullptr;
    return &QUFCT1[static_cast<size_t>(at - 1)];
}

// Lists the posted commitments of the note's company, class and third party that are not in state
// "A" and are not fully paid. With a blank third party it returns before clearing anything.
void WinFCT_NDC::CargaFacturas() {
    if (NDC().IDTERCERO.isBlank()) return;
    QUFCT1.clear();
    QUNDC.clear();
    const QString a = S(" AND ");
    const QString statement =
        S("SELECT FCT.CNSFCT,FCT.N_FACTURA,FCT.F_FACTURA,FCT.F_VENCE,FCT.VR_TOTAL,FCT.ACUM_PAG FROM FCT "
          "WHERE "
          "COMPANIA = ") +
        FNSQLFMT(NDC().COMPANIA.str()) + a + S("CLASE = ") + FNSQLFMT(NDC().CLASE.str()) + a +
        S("IDTERCERO = ") + FNSQLFMT(NDC().IDTERCERO.str()) + a + S("ESTADO <> ") + FNSQLFMT("A") + a +
        S("EST_CONTAB = ") + FNSQLFMT("C") + a + S("ACUM_PAG < VR_TOTAL");
    WDUM().clear();
    if (!WDUM.file().trySql(statement)) {
        stopOnRefusal();
    } else {
        // WDUM receives the result by position, C1 to C6 in the order of the SELECT list, so the
        // two must change together.
        while (WDUM.file().next()) {
            InvoiceRow r;
            r.CNSFCT = WDUM().C1.clip();
            r.N_FACTURA = WDUM().C2.clip();
            r.F_FACTURA = fromIsoDate(WDUM().C3.clip());
            r.F_VENCE = fromIsoDate(WDUM().C4.clip());
            r.VALOR = toNumber(WDUM().C5.str());
            r.ACUM_PAG = toNumber(WDUM().C6.str());
            r.SALDO = r.VALOR - r.ACUM_PAG;
            QUFCT1.push_back(r);
        }
    }
    // Rows are put in order before they are shown, because the highlighted position is used as an
    // index into QUFCT1. The numbers compare as text: "100" comes before "99".
    std::stable_sort(QUFCT1.begin(), QUFCT1.end(),
                     [](const InvoiceRow& x, const InvoiceRow& y) { return x.N_FACTURA < y.N_FACTURA; });
    showInvoices();
    // The invoice must be highlighted before CargaNotasFactura runs, since that works on the
    // highlighted row alone. The other rows get their note figures when the user moves to them.
    UbicaFacturaNota();
    CargaNotasFactura();
    Display();
}

// Highlights the invoice the note already refers to, ignoring case. A key that begins with the
// wanted text wins over one that merely contains it: for "AB1", with rows "XAB1" and "AB12", the
// second row is chosen. With no match, or no invoice on the note, the first row stays highlighted,
// and 0 stands for an empty list.
void WinFCT_NDC::UbicaFacturaNota() {
    Control& list = window().control(kInvoices);
    list.selected = QUFCT1.empty() ? 0 : 1;
    const QString wanted = NDC().CNSFCT.clip().toUpper();
    if (!wanted.isEmpty()) {
        auto found = std::find_if(QUFCT1.begin(), QUFCT1.end(), [&](const InvoiceRow& r) {
            return clip(r.CNSFCT).toUpper().startsWith(wanted);
        });
        if (found == QUFCT1.end())
            found = std::find_if(QUFCT1.begin(), QUFCT1.end(), [&](const InvoiceRow& r) {
                return clip(r.CNSFCT).toUpper().contains(wanted);
            });
        if (found != QUFCT1.end()) list.selected = static_cast<int>(found - QUFCT1.begin()) + 1;
    }
    Display();
}

// Loads the other notes of the highlighted invoice and writes their totals back into its row.
// Notes in state "A" are left out, and so is the note in hand, whose own amount would otherwise
// reduce the balance it is to be applied to.
void WinFCT_NDC::CargaNotasFactura() {
    InvoiceRow* invoice = highlighted();
    if (NDC().IDTERCERO.isBlank() || !invoice) return;
    QUNDC.clear();
    double values = 0, paid = 0, open = 0;
    const QString statement = S("SELECT NDC.NDCCNS,NDC.N_NOTA,NDC.VALORT,NDC.ACUMPAG,NDC.FECHA,NDC.CLASENOTA,"
                                "NDC.CNSFCT,NDC.N_FACTURA FROM NDC WHERE ESTADO <> ") +
                              FNSQLFMT("A") + S(" AND ") + S("CNSFCT = ") + FNSQLFMT(clip(invoice->CNSFCT)) +
                              S(" AND ") + S("NDCCNS <> ") + FNSQLFMT(NDC().NDCCNS.clip());
    WDUM().clear();
    if (!WDUM.file().trySql(statement)) {
        stopOnRefusal();
    } else {
        while (WDUM.file().next()) {
            NoteRow n;
            n.NDCCNS = WDUM().C1.clip();
            n.N_NOTA = WDUM().C2.clip();
            n.VALOR = toNumber(WDUM().C3.str());
            n.ACUM_PAG = toNumber(WDUM().C4.str());
            n.SALDO = n.VALOR - n.ACUM_PAG;
            n.FECHA = fromIsoDate(WDUM().C5.clip());
            n.CLASE_NOTA = WDUM().C6.clip();
            n.CNSFCT = WDUM().C7.clip();
            n.N_FACTURA = WDUM().C8.clip();
            // Only class "C" counts as a credit; any other value, a blank included, is treated as
            // a debit and enters the totals with a minus sign.
            const bool credit = n.CLASE_NOTA == QLatin1String("C");
            n.TIPO = credit ? S("Credito") : S("Debito");
            const double sign = credit ? 1 : -1;
            values += sign * n.VALOR;
            paid += sign * n.ACUM_PAG;
            open += sign * n.SALDO;
            QUNDC.push_back(n);
        }
    }
    invoice->VR_NOTAS = values;
    invoice->PAG_NOTAS = paid;
    invoice->SALDO_NOTAS = open;
    // Open credits lower what is left of the invoice and open debits raise it. For an invoice of
    // 1000 with 200 paid, an open credit note of 300 and an open debit note of 100 give
    // SALDO_NOTAS 200 and SALDO_FIN 600.
    invoice->SALDO_FIN = invoice->VALOR - invoice->ACUM_PAG - invoice->SALDO_NOTAS;
    std::stable_sort(QUNDC.begin(), QUNDC.end(),
                     [](const NoteRow& x, const NoteRow& y) { return x.N_NOTA < y.N_NOTA; });
    // The totals were written through the pointer into QUFCT1, so the invoices are drawn again as
    // well as the notes.
    showInvoices();
    showNotes();
    Display();
}

// Accepts the highlighted invoice only if its final balance is above 0. With no row highlighted
// the balance counts as 0 and is refused with the same message.
int WinFCT_NDC::SeleccionaFactura() {
    const InvoiceRow* invoice = highlighted();
    const double final = invoice ? invoice->SALDO_FIN : 0;
    // The key is stored before the balance is tested, so it is also set after a refusal. The
    // response tells the caller whether to use it.
    GLO::CNSFCTSEL = invoice ? clip(invoice->CNSFCT) : QString();
    setResponse(Response::Completed);
    data::ctx().GlobalResponse = Response::Completed;
    if (final > 0) {
        close(Response::Completed);
        return Level::Benign;
    }
    // A refusal takes back the completed response in both places, and the window stays open so
    // that another invoice can be chosen.
    setResponse(Response::Cancelled);
    data::ctx().GlobalResponse = Response::Cancelled;
    runtime::Message(S("Factura con Saldo Final ") + QString::number(final, 'f', 2) +
                         S(" No se Puede Aplicar"),
                     S("Seleccionar Factura"), runtime::Icon::Warning, runtime::Button::OK);
    window().setFocus(kSelect);
    return Level::Notify;
}

void WinFCT_NDC::showInvoices() {
    Control& list = window().control(kInvoices);
    const int selected = list.selected;
    list.rows.clear();
    for (const InvoiceRow& r : QUFCT1)
        list.addRow({r.CNSFCT, r.CNSFCT, r.N_FACTURA, shown(r.VALOR, "@n-17.2"), shown(r.ACUM_PAG, "@n-18.2"),
                     shown(r.SALDO, "@n-18.2"), shown(r.VR_NOTAS, "@n-21.2"), shown(r.PAG_NOTAS, "@n-21.2"),
                     shown(r.SALDO_NOTAS, "@n-21.2"), shown(r.SALDO_FIN, "@n-21.2"), r.ESTADO,
                     shownDate(r.F_FACTURA), shownDate(r.F_VENCE)});
    // The rebuilt list keeps its highlight, limited to the rows there are: position 5 becomes 3
    // when three rows remain, and 0 when none do.
    list.selected = std::min(selected, static_cast<int>(list.rows.size()));
}

void WinFCT_NDC::showNotes() {
    Control& list = window().control(kNotes);
    list.rows.clear();
    for (const NoteRow& n : QUNDC)
        list.addRow({n.NDCCNS, n.NDCCNS, n.N_NOTA, n.TIPO, shown(n.VALOR, "@n17.2"),
                     shown(n.ACUM_PAG, "@n18.2"), shown(n.SALDO, "@n18.2"), shownDate(n.FECHA), n.CLASE_NOTA,
                     n.CNSFCT, n.N_FACTURA});
    // The highlight starts again at the first note, since the rows may belong to a different
    // invoice than before.
    list.selected = list.rows.empty() ? 0 : 1;
}

} // namespace zort1
