// The notes shown per class, and the notes query on them.
#include "notes/slc_ndc.h"

#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"

namespace zort1 {

using namespace zort;

namespace {
// Each tab name is used twice, for a sort order in notesList and for the tab itself in orderTabs;
// they must agree for a tab to bring its own order.
const QString kTab1 = S("?Tab:1");
const QString kTab2 = S("?Tab:2");
const QString kNumber = S("?NDC:N_NOTA");
const QString kThirdParty = S("?NDC:IDTERCERO");
const QString kValues = S("Valores");
} // namespace

void readNoteThirdParty() {
    zort1::readThirdParty(NDC().IDTERCERO.str());
}

NotasPorClase::NotasPorClase(const QString& securityName, const QString& caption)
    : BrowseManager(securityName, caption) {}

// The title is renewed first, then the derived window gets its turn in classChanged, and only then
// are the notes read again. The new class needs no passing on: the list's range reads GLO::CLASE
// itself.
void NotasPorClase::classControls() {
    shows(S("?LOC:CLASE"), S("@s6"), LOC.CLASE);
    choices(names::Class, S("Compromiso por :"), {{S("Pagar"), S("P")}, {S("Cobrar"), S("C")}}, GLO::CLASE);
    onPressed(names::Class, [this] {
        TituloNotas();
        classChanged();
        notes->resetFromFile();
    });
}

// Has to run before linesList, which ties the lines to the list stored in notes here.
framework::BrowseList& NotasPorClase::notesList() {
    notes = &addList(names::Browse, NDC.def());
    notes->column(S("N_NOTA"), S("Nota No."), S("@s16"))
        .column(S("CLASENOTA"), S("Clase de Nota"), S("@s1"))
        .column(S("IDTERCERO"), S("Tercero"), S("@s21"))
        .column(S("FECHA"), S("Fecha de  Nota :"), S("@d6."))
        .column(S("VALORT"), S("Total"), S("@n15.2"), kValues)
        .column(S("ACUMPAG"), S("Pagado"), S("@n-14.2"), kValues)
        .column([this] { return QVariant(LOC.SALDO); }, S("Saldo"), S("@n-14.2"), kValues);
    // A function rather than fixed values, so each load uses the company and class of that moment.
    // The 2 in the sort orders matches these two values.
    const auto range = [] { return QVariantList{GLO::CIAUSR.clip(), GLO::CLASE.str()}; };
    notes->sortOrder(NDCLLAVE, 2, kTab1, range).locator(kNumber);
    notes->sortOrder(NDCLLAVE2, 2, kTab2, range).locator(kThirdParty);
    // The balance column reads LOC.SALDO, which is set here for each row: a note of 1000 with 200
    // paid shows 800.
    notes->prepareRow = [this] {
        readNoteThirdParty();
        LOC.SALDO = NDC().VALORT - NDC().ACUMPAG;
    };
    // Loading the list leaves the third party of the last row prepared, so the highlighted note's
    // own is read again.
    onNewSelection(names::Browse, [this](Control&) {
        showThirdParty();
        return Level::Benign;
    });
    return *notes;
}

void NotasPorClase::orderTabs() {
    tab(kTab1, S("Por Nota No."));
    entry(kNumber, S("Nota No. :"), S("@s16"));
    tab(kTab2, S("Por Tercero"));
    entry(kThirdParty, S("Tercero :"), S("@s21"));
    outsideTabs();
}

framework::BrowseList& NotasPorClase::linesList() {
    lines = &addList(names::List, NDCH.def());
    // The range follows the note in the NDC buffer, and refreshes makes the lines load again when
    // another note is highlighted.
    lines->sortOrder(NDCHLLAVE, 1, {}, [] { return QVariantList{NDC().NDCCNS.str()}; });
    notes->refreshes(*lines);
    return *lines;
}

void NotasPorClase::showThirdParty() {
    readNoteThirdParty();
    Display();
}

int NotasPorClase::SetUp() {
    NDC().COMPANIA = GLO::CIAUSR.clip();
    // The select button appears only when the window was opened to choose a note.
    showControl(names::SelectRow, request() == Request::Select);
    takeHostClass(*this);
    return Level::Benign;
}

// Runs before the user can act, so the caption and the third party already match the class and
// note on display.
void NotasPorClase::BeforeAsk() {
    TituloNotas();
    showThirdParty();
}

void NotasPorClase::TituloNotas() {
    // The word follows the class letter for letter, the list and the caption in any case.
    LOC.CLASE = is(GLO::CLASE.str(), "C") ? S("Cobrar") : S("Pagar");
    showClass(*this, GLO::CLASE.clip().toUpper(),
              {S("Consultar Notas de Compromisos de Cuentas Por Pagar"),
               S("Notas de Compromisos de Cuentas Por Cobrar"),
               S("Consultar Notas de Compromisos Financieros"), "Pagar", "Cobrar"});
    Display();
}

// The calls build the window in order: the class choice, the notes, their lines, then the tabs for
// the two sort orders. The inherited steps fill notes and lines, which the code here then uses.
SlcNDC::SlcNDC() : NotasPorClase(S("Zort1:SlcNDC"), S("Consultar Notas Financieras")) {
    classControls();
    // Hidden but still part of the list: NDCCNS links a note to its lines, and the other two are
    // the fields of the range.
    notesList().hiddenColumn(S("NDCCNS")).hiddenColumn(S("COMPANIA")).hiddenColumn(S("CLASE"));
    button(names::SelectRow, S("&Seleccionar"));
    tab(S("?Tab:3"), S("Compromisos"));
    linesList()
        .column(S("N_FACTURA"), S("Factura"), S("@s16"))
        .column(S("IMPUTACION"), S("Imputacion"), S("@s16"))
        .column([] { return QVariant(IPF().DESCRIPCION.str()); }, S("Descripcion"), S("@s60"))
        .column(S("DB_CR"), S("Db/Cr"), S("@s2"))
        .column(S("VALOR"), S("Valor"), S("@n15.2"), kValues)
        .column(S("ACUMPAG"), S("Pagado"), S("@n-14.2"), kValues)
        .column([this] { return QVariant(LOC.SALDONDCH); }, S("Saldo"), S("@n-14.2"), kValues)
        .column(S("N_CUOTA"), S("Cuota"), S("@n2"))
        .column(S("MONEDA"), S("Moneda"), S("@s3"))
        .hiddenColumn(S("NDCCNS"))
        .hiddenColumn(S("CNSFCT"));
    // Must run before the row's columns are read: the description column takes its text from the
    // IPF buffer and the balance column from LOC.SALDONDCH, both filled here.
    lines->prepareRow = [this] {
        // A missing imputation shows no description rather than the last one read.
        fetchOrBlank(IPFLLAVE, [&] {
            IPF().COMPANIA = GLO::CIAUSR.clip();
            IPF().IMPUTACION = NDCH().IMPUTACION.clip();
        });
        // A line of 500 with 120 paid leaves 380.
        LOC.SALDONDCH = NDCH().VALOR - NDCH().ACUMPAG;
    };
    shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
    orderTabs();
    closeAndHelp(S("&Salir"), S("Ayuda"));
    secureRows();
}

// The window lives only as long as this call; what remains afterwards is in the shared record
// buffers.
void SlcNDC::open() {
    SlcNDC window;
    window.Run();
}

// Includes IPF and PRO, which no list shows as its own table but which the description and the
// third party's name are read from.
std::vector<const data::TableDef*> SlcNDC::usedTables() const {
    return {&FCT.def(), &IPF.def(), &PRO.def(), &NDC.def(), &NDCH.def()};
}

} // namespace zort1
