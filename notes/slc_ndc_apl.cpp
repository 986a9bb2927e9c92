// The note application window: its rows, its filter per mode and class, the change action and the
// direct start.
#include "notes/slc_ndc_apl.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "notes/globals.h"
#include "platform/accounting/accounting.h"
#include "platform/data/context.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/mcp.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"

namespace zort1 {

using namespace zort;

namespace {
const QString kStart = S("?BUTTON4");
const QString kMode = S("?GLO:TPAPLNDC");
const QString kValues = S("Valores");
} // namespace

SlcNDCapl::SlcNDCapl() : NotasPorClase(S("Zort1:SlcNDCapl"), S("Aplicacion de Notas Financieras")) {
    button(kStart, S("Aplicar"));
    classControls();
    choices(kMode, S("Tipo de Aplicacion :"), {{S("Aplicar"), S("Aplicar")}, {S("Reversar"), S("Reversar")}},
            GLO::TPAPLNDC);
    // The commitment's key and number travel with the row, out of sight.
    notesList()
        .hiddenColumn(S("CNSFCT"))
        .hiddenColumn(S("N_FACTURA"))
        .hiddenColumn(S("NDCCNS"))
        .hiddenColumn(S("COMPANIA"))
        .hiddenColumn(S("CLASE"));
    notes->buttons({}, names::Change, {}, 1);
    button(names::SelectRow, S("&Seleccionar"));
    tab(S("?Tab:3"), S("Compromisos"));
    linesList()
        .column(S("N_FACTURA"), S("Factura"), S("@s16"))
        .column(S("VALOR"), S("Valor"), S("@n15.2"), kValues)
        .column(S("ACUMPAG"), S("Pagado"), S("@n-14.2"), kValues)
        .column([this] { return QVariant(LOC.SALDONDCH); }, S("Saldo"), S("@n-14.2"), kValues)
        .column(S("MONEDA"), S("Moneda"), S("@s3"))
        .column(S("IMPUTACION"), S("Imputacion"), S("@s16"))
        .column(S("N_CUOTA"), S("Cuota"), S("@n2"))
        .column(S("DB_CR"), S("Db/Cr"), S("@s2"))
        .hiddenColumn(S("NDCCNS"))
        .hiddenColumn(S("CNSFCT"));
    lines->prepareRow = [this] { LOC.SALDONDCH = NDCH().VALOR - NDCH().ACUMPAG; };
    shows(S("?PRO:RAZONSOCIAL"), S("@s40"));
    button(names::Change, S("Aplicar"));
    orderTabs();
    closeAndHelp(S("&Salir"), S("Ayuda"));
    setProcedure(1, [this] { FrmNDCapl(); });
    onPressed(kMode, [this] { FiltroAplicacion(); });
    onPressed(kStart, [this] { InicioDirecto(); });
    // Only a note the list shows and the user chose: the buffer may still hold another one, left
    // by the last window that read a note.
    enableWhen(kStart, [this] { return rowChosen(); });
    enableWhen(names::Change, [this] { return rowChosen(); });
    secureRows();
    APL.refillNotes = [this] { notes->resetFromFile(); };
}

void SlcNDCapl::open() {
    SlcNDCapl window;
    window.Run();
}

std::vector<const data::TableDef*> SlcNDCapl::usedTables() const {
    return {&CIG.def(),  &IPF.def(),  &WDUM.def(), &PRO.def(), &FCT.def(), &FCTI.def(),
            &CIGD.def(), &CIGH.def(), &MCH.def(),  &MCP.def(), &NDC.def(), &NDCH.def()};
}

int SlcNDCapl::SetUp() {
    NotasPorClase::SetUp();
    GLO::TPAPLNDC = "Aplicar";
    window().alert(runtime::Key::F5);
    FiltroAplicacion();
    return Level::Benign;
}

void SlcNDCapl::TituloNotas() {
    NotasPorClase::TituloNotas();
    enableControl(kMode, !installationOne());
    Display();
}

void SlcNDCapl::FiltroAplicacion() {
    const QString a = S(" AND ");
    // The class shown: with no class fixed by the host the user's choice is the one listed.
    QString f = S("CLASE = ") + FNSQLFMT(GLO::CLASE.clip()) + a + S("ESTADO <> ") + FNSQLFMT("A") + a +
                S("EST_CONTAB = ") + FNSQLFMT("C") + a + S("NDCCNS IN(SELECT NDCCNS FROM NDCH WHERE ");
    if (AplicacionNotas::aplicar())
        f += S("ESTADO <> ") + FNSQLFMT("1") + S(" ) ");
    else
        f += S("ESTADO = ") + FNSQLFMT("1") + a + S("CNSCIG = ") + FNSQLFMT("XXX") + S(")");
    Filtro = f;
    if (!notes->setFilter(Filtro.clip())) framework::tell(Tell::Message, Filtro.clip());
    // The buttons say what they will do in the mode chosen.
    const QString action = AplicacionNotas::aplicar() ? S("Aplicar") : S("Reversar");
    window().setPrompt(kStart, action);
    window().setPrompt(names::Change, action);
    Display();
}

bool SlcNDCapl::confirmaReversion() {
    if (AplicacionNotas::aplicar()) return true;
    return runtime::Message(S("¿Reversa la aplicación de la Nota ") + NDC().N_NOTA.clip() +
                                S("? Sus líneas vuelven a quedar sin aplicar."),
                            S("Reversar Aplicación"), runtime::Icon::Question,
                            runtime::Button::Yes + runtime::Button::No,
                            runtime::Button::No) == runtime::Button::Yes;
}

bool SlcNDCapl::rowChosen() const {
    return notes->selected() >= 1 && notes->selected() <= notes->rowCount();
}

bool SlcNDCapl::mayApply() const {
    return holds(SEC.A_MOD);
}

int SlcNDCapl::TakeWindowEvent() {
    const int level = NotasPorClase::TakeWindowEvent();
    if (level != Level::Benign || event().kind != runtime::EventKind::AlertKey) return level;
    if (event().key == runtime::Key::F5) {
        InicioDirecto();
        return Level::Notify;
    }
    return level;
}

void SlcNDCapl::InicioDirecto() {
    // The key applies only what the button could: a listed note chosen and the right to change it.
    const Control* start = window().find(kStart);
    if (!mayApply() || !rowChosen() || !start || start->hidden || start->disabled) return;
    // The chosen row's note, as the list shows it now, never what the buffer was left holding.
    notes->selectRow(notes->selected());
    if (!confirmaReversion()) return;
    APL.InicioDirecto();
    // What the list shows is what the transaction left, committed or rolled back.
    notes->resetFromFile();
}

int SlcNDCapl::Run(int number, int request) {
    NoteSplitPending = 0;
    const int result = NotasPorClase::Run(number, request);
    APL.LOC.NDCCNS = NDC().NDCCNS.clip();
    if (number == 1 && result == Response::Completed && mayApply() && confirmaReversion()) {
        APL.TransaccionAplicacion();
        notes->resetFromFile();
    }
    NoteSplitPending = 0;
    return result;
}

void SlcNDCapl::FrmNDCapl() {
    data::ctx().GlobalResponse = Response::Cancelled;
    callWithinModule(S("ZORT1:FRMNDCAPL"));
}

} // namespace zort1
