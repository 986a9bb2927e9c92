// The pending-authorisation query: its two lists, the filter and the two exports.
#include "authorisation/slc_fct_pag.h"

#include "frame/commitment_columns.h"
#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"

#include <QDir>

namespace zort1 {

using namespace zort;

namespace {
// Lists commitments that still have something to pay or collect, with the items of the highlighted
// one, and exports either list. The sort orders limit the rows to the company and class, and
// FiltroPorAutorizar narrows them further, before the first load and on each change of class. Row
// preparation fills the buffers and the balance that the computed columns read. Both exports go
// through exporta, which pairs a list's stored rows with a fixed table of column descriptions by
// position.
const QString kTab1 = S("?Tab:1");
const QString kTab2 = S("?Tab:2");
const QString kExportItems = S("?EvoExportar:2");
const QString kExport = S("?EvoExportar");
const QString kThirdParty = S("?FCT:IDTERCERO");
const QString kNumber = S("?loc:n_factura");

// These entries match the list's columns by position alone. A column added, removed or moved in
// the list needs the same change here and in the number string that ExportaCompromisos passes.
const std::vector<SlcFCTPag::ExportColumn> kCommitmentColumns{
    {"Tercero", "@s20", 48},          {"Razón Social", "@s60", 75}, {"Factura", "@s16", 50},
    {"Emision", "@d6.", 44},          {"Vencimiento", "@d6.", 39},  {"Valor Total", "@n-19.2", 61},
    {"Valor", "@n19.2", 64},          {"Acumulado", "@n-19.2", 60}, {"Transacción", "@s2", 8},
    {"Tipo de Calendario", "@s1", 4}, {"Estado", "@s1", 27},        {"Estado Contabilización", "@s1", 4}};
// Nine entries for the nine visible item columns, in the order the constructor declares them. The
// hidden CNSFCT comes after them and has no entry.
const std::vector<SlcFCTPag::ExportColumn> kItemColumns{
    {"Cuota Número", "@n2", 15},   {"Imputacion", "", 33},
    {"Descripcion", "@s60", 110},  {"Fecha de Pago / Cobro :", "@d6.", 41},
    {"Valor Total", "@n17.2", 61}, {"Acumulado Pagado", "@n17.2", 59},
    {"Saldo", "@n-17.2", 63},      {"Db/Cr", "@s2", 25},
    {"NroContable", "@s40", 160}};
} // namespace

SlcFCTPag::SlcFCTPag() : BrowseManager(S("Zort1:SlcFCTPag"), S("Compromisos Financieros por Autorizar")) {
    choices(names::Class, S("Compromiso por :"), {{S("Pagar"), S("P")}, {S("Cobrar"), S("C")}}, GLO::CLASE);
    commitments = &addList(names::Browse, FCT.def());
    commitmentColumns(*commitments)
        .hiddenColumn(S("USUARIO"))
        .hiddenColumn(S("CNSFCT"))
        .hiddenColumn(S("COMPANIA"))
        .hiddenColumn(S("CLASE"))
        .hiddenColumn(S("TIPO"));
    // Both tabs share this range. It is a function, not a stored pair of values, so a class chosen
    // later is picked up the next time the list asks for it.
    const auto range = [] { return QVariantList{GLO::CIAUSR.clip(), GLO::CLASE.str()}; };
    commitments->sortOrder(FCTLLAVE, 2, kTab1, range).locator(kThirdParty);
    // The tab "Por Factura" lists by document number, its entry locating on it.
    commitments->sortOrder(FCTLLAVE2, 2, kTab2, range).locator(kNumber);
    // A third party is read once a redraw: the rows of a page are mostly the same few.
    commitments->beforeRows = [this] { parties_.clear(); };
    commitments->prepareRow = [this] { parties_.read(FCT().IDTERCERO.str()); };

    tab(kTab1, S("Por Tercero"));
    entry(kThirdParty, S("Tercero :"), S("@s20"));
    tab(kTab2, S("Por Factura"));
    entry(kNumber, S("Factura :"), S("@s16"), LOC.N_FACTURA);
    tab(S("?Tab:3"), S("Items"));
    items = &addList(names::List, FCTI.def());
    items->column(S("N_CUOTA"), S("Cuota Número"), S("@n2"))
        .column(S("IMPUTACION"), S("Imputacion"), {})
        .column([] { return QVariant(IPF().DESCRIPCION.str()); }, S("Descripcion"), S("@s60"))
        .column(S("F_P_C"), S("Fecha de Pago / Cobro :"), S("@d6."))
        .column(S("VR_TOTAL"), S("Valor Total"), S("@n17.2"))
        .column(S("ACUM_PAG"), S("Acumulado Pagado"), S("@n17.2"))
        .column([this] { return QVariant(LOC.SALDOPPC); }, S("Saldo"), S("@n-17.2"))
        .column(S("DB_CR"), S("Db/Cr"), S("@s2"))
        .column(S("MCPCNS"), S("NroContable"), S("@s40"))
        .hiddenColumn(S("CNSFCT"));
    // The range reads the commitment's key from the FCT buffer, so the items shown belong to
    // whichever commitment that buffer holds at the time.
    items->sortOrder(FCTILLAVE, 1, {}, [] { return QVariantList{FCT().CNSFCT.str()}; });
    // Runs for each item row before its computed cells are read. An imputation that is not found
    // leaves IPF blank, so the description of the previous row does not carry over. The balance is
    // total less paid: 1000.00 with 400.00 paid gives 600.00.
    items->prepareRow = [this] {
        fetchOrBlank(IPFLLAVE, [&] {
            IPF().COMPANIA = GLO::CIAUSR.clip();
            IPF().IMPUTACION = FCTI().IMPUTACION.clip();
        });
        LOC.SALDOPPC = FCTI().VR_TOTAL - FCTI().ACUM_PAG;
    };
    commitments->refreshes(*items);
    outsideTabs();

    button(kExportItems, S("E&xportar Items de Compromisos")).iconNamed(S("export.ico"));
    button(kExport, S("E&xportar Compromisos")).iconNamed(S("export.ico"));
    closeAndHelp(S("Sa&lir"), S("A&yuda"));

    onPressed(names::Class, [this] { FiltroPorAutorizar(); });
    onPressed(kExport, [this] { ExportaCompromisos(); });
    onPressed(kExportItems, [this] { ExportaItems(); });
    secure({kExportItems, kExport, names::Close, names::Help, kThirdParty, kNumber});
}

void SlcFCTPag::open() {
    SlcFCTPag window;
    window.Run();
}

std::vector<const data::TableDef*> SlcFCTPag::usedTables() const {
    return {&FCT.def(), &FCTI.def(), &PRO.def(), &IPF.def()};
}

int SlcFCTPag::SetUp() {
    FCT().COMPANIA = GLO::CIAUSR.clip();
    // When the host fixes the class, the choice is disabled and the user cannot switch the list to
    // the other one.
    enableControl(names::Class, !fixHostClass());
    return Level::Benign;
}

void SlcFCTPag::SetUpLists() {
    // Before the lists' first load, so that the first page read is the filtered one.
    FiltroPorAutorizar();
}

void SlcFCTPag::FiltroPorAutorizar() {
    // The class the list shows: with the host's class blank, the class chosen here (GLO::CLASE
    // holds it, as the list's range does).
    const QString clase = GLO::CLASE_NOM.isBlank() ? GLO::CLASE.clip() : GLO::CLASE_NOM.clip();
    // A. stands for the commitment's own row. Amounts are tested at both levels: a commitment of
    // 1000.00 with 400.00 paid passes the first test, but is left out if each of its items is
    // fully paid. An equal paid and total amount counts as closed.
    const QString filter = S("A.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.clip()) + S(" AND ") + S("A.CLASE = ") +
                           FNSQLFMT(clase) + S(" AND ") + S("A.ESTADO = ") + FNSQLFMT(S(" ")) + S(" AND ") +
                           S("A.EST_CONTAB <> ") + FNSQLFMT(S(" ")) + S(" AND ") +
                           S("A.ACUM_PAG < A.VR_TOTAL ") + S(" AND ") +
                           // The open item asked per commitment through the items' key, not as a
                           // list of every open item's commitment: the same rows, at the page's
                           // speed over millions of items.
                           S("EXISTS(SELECT 1 FROM FCTI WHERE FCTI.CNSFCT = A.CNSFCT AND "
                             "FCTI.ACUM_PAG < FCTI.VR_TOTAL)");
    // Without the filter the range still holds, so the rows shown stay within the company and
    // class.
    if (!commitments->setFilter(filter)) {
        commitments->setFilter(QString());
        runtime::Stop(filter);
    }
    Display();
}

void SlcFCTPag::ExportaCompromisos() {
    // The title is the window's caption at the moment of export.
    exporta(*commitments, kCommitmentColumns, S("1,2,3,4,5,6,7,8,9,10,11,12,"), window().caption());
}

void SlcFCTPag::ExportaItems() {
    exporta(*items, kItemColumns, S("1,2,3,4,5,6,7,8,9,"), S("Items de Compromisos"));
}

void SlcFCTPag::exporta(framework::ListDeclaration& list, const std::vector<ExportColumn>& columns,
                        const QString& numbers, const QString& title) {
    UpdateAll();
    Display();
    runtime::SetMousePointer(runtime::MousePointer::Wait);
    const std::vector<QStringList> rows = list.storedRows();
    runtime::SetMousePointer(runtime::MousePointer::Normal);
    // The export settings travel as a plain list of eight texts, recognised by their place, so the
    // empty ones must stay. The first is the list of column numbers, counted from one like the ID
    // given to each heading below.
    FIELDPAR = QStringList{
        numbers,      S(";"),
        S("Spanish"), QString(),
        S("1"),       QString(),
        S("1"),       S("HTML|") + S("EXCEL|") + S("WORD|") + S("ASCII|") + S("XML|") + S("PRT|")};
    // The queues are members and keep the last export's contents; without clearing, a second
    // export would repeat the headings.
    QHL.clear();
    // Headings stop at the shorter of the two, the description table or the columns the control
    // has: 12 descriptions against 10 columns give 10 headings.
    const std::size_t shown = window().control(list.control()).columns.size();
    for (std::size_t i = 0; i < columns.size() && i < shown; ++i) {
        WUQ55::QHLRow c;
        c.ID = static_cast<std::int16_t>(i + 1);
        c.NOMBRE = S(columns[i].title);
        // Half the list width in whole numbers, so 75 becomes 37 and 39 becomes 19.
        c.LONGITUD = static_cast<std::int16_t>(columns[i].width / 2);
        c.PICT = S(columns[i].picture);
        QHL.push_back(c);
    }
    // The current folder belongs to the whole process. It is kept here and restored after the
    // export, so that relative paths used later still resolve as before.
    const QString saved = QDir::currentPath();
    // Where the person keeps documents, whatever folder the program was started in.
    const QString stem = WUQ55::exportStem(window().name());
    QDAT.clear();
    // Each row is cut to the number of headings, which drops trailing values that have no heading
    // and keeps data and headings aligned.
    for (const QStringList& row : rows)
        QDAT.push_back({row.mid(0, static_cast<qsizetype>(QHL.size()))});
    WUQ55::WINEXPEXCEL(QHL, QDAT, FIELDPAR, 0, title, 0, 0, stem);
    QDir::setCurrent(saved);
}

} // namespace zort1
