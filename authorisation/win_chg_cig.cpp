// The order modification window: its rows, the loading of the order's commitments, the
// withholdings, the export and the modification run.
#include "authorisation/win_chg_cig.h"

#include "authorisation/slc_cigp.h"
#include "catalogues/withholding_lines.h"
#include "frame/exports.h"
#include "frame/window_prelude.h"
#include "notes/totales_nota.h"
#include "platform/accounting/settings.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/refusal.h"
#include "platform/reports/export_excel.h"
#include "platform/runtime/driver.h"
#include "platform/selection/parameter_pickers.h"

#include <QDir>

namespace zort1::authorisation {

using namespace zort;
using namespace orderrows;

namespace {
// Shows one order's commitments as a marked list, totals the marked rows and hands them to
// Modificacion, which takes the order back and writes it again. The order comes in through the
// copied DTO and its class through GLO::CLASE_NOM, so both must be set before the window opens.
// QuFCT1 is the shared state: CargaFacturas fills it, CargaNotas adds the note amounts, Totales
// sums it, and the export and the modification work from it. After any reload the order is rows,
// notes, totals, display, since each step reads what the one before left.
const QString kExport = S("?EvoExportar");
const QString kMoney = S("@n-18.2");
const QString kDate = S("@d6.");

// The list's columns as the export hands them: heading, picture and the list's width.
struct ExportColumn {
    const char* heading;
    const char* picture;
    // The list's own width; ExportaFacturas halves it, so 80 goes out as 40 and the hidden
    // columns' 0 stays 0.
    int width;
};
// The nine entries follow the order of the cells ExportaFacturas pushes for each row. A column
// added, dropped or moved here needs the same change there, or values land under the wrong
// heading.
const ExportColumn kColumns[] = {
    {"Qu FCT 1 : llave", "@s41", 0}, {"Consecutivo", "@s40", 0}, {"@n3", "@n3", 12},
    {"Factura", "@s20", 80},         {"Emitida", "@d6.", 40},    {"Vencimiento", "@d6.", 40},
    {"Valor", "@n-18.2", 72},        {"Pagado", "@n-18.2", 72},  {"Saldo", "@n-18.2", 72},
};
} // namespace

// Modificacion is built on the members DTO and QuFCT1, not on the caller's dto. Both are declared
// before it in the class and so already exist at that point; keep that order.
WinChgCIG::WinChgCIG(DTOGroup& dto)
    : OrderRowsWindow(S("Zort1:WinChgCIG"), S("Ordenes")), DTO(dto), Modificacion(DTO, QuFCT1) {
    // The third party's notes enter the order written again: what they add is shown again.
    partyRows(LOC, [this] {
        // Notes come before totals because Totales adds each marked row's NOTAS into LOC.VR_PAGAR.
        CargaNotas();
        Totales();
        Display();
    });
    shownWithPrompt(S("?LOC:VR_PAGAR"), S("Vr Pagar :"), kMoney, LOC.VR_PAGAR);

    tab(InvoicesTab, S("Facturas"));
    invoiceTotalRows(LOC, {S("Valor"), S("Pagado"), S("Saldo")}, kMoney);
    const QString fechas = S("Fechas");
    invoices_ = &addList(Invoices, QuFCT1);
    invoices_->hiddenColumn(&QuFCT1Row::CNSFCT, S("Qu FCT 1 : llave"))
        .hiddenColumn(&QuFCT1Row::CNSFCT, S("Consecutivo"))
        .marks(&QuFCT1Row::MARCA, &QuFCT1Row::MARCA_ICON)
        .column(&QuFCT1Row::N_FACTURA, S("Factura"), S("@s20"))
        .column(&QuFCT1Row::F_FACTURA, S("Emitida"), kDate, fechas)
        .column(&QuFCT1Row::F_VENCE, S("Vencimiento"), kDate, fechas)
        .column(&QuFCT1Row::VALOR, S("Valor"), kMoney)
        .column(&QuFCT1Row::ACUM_PAG, S("Pagado"), kMoney)
        .column(&QuFCT1Row::SALDO, S("Saldo"), kMoney)
        .markButtons(ClearInvoices, InvertInvoices)
        .locator(Locator, &QuFCT1Row::N_FACTURA);
    // Marking and unmarking change which rows count, so the list's refresh recomputes the totals
    // from the whole queue instead of adjusting them.
    invoices_->refresh = [this] { Totales(); };
    window().control(Invoices).tab = InvoicesTab;
    const auto rows = [this] { return QuFCT1.count() > 0; };
    markButtonRows(ClearInvoices, InvertInvoices, rows);
    shows(S("?PRO:RAZONSOCIAL"), S("@s60"));

    // The notes' tabs stay empty here.
    appliedList(QpNDC, S("Notas en Aplicación"), kMoney);
    button(kExport, S("E&xportar Facturas"));
    noteList(QuNDC, kMoney);
    shownWithPrompt(S("?LOC:TOTAL_NDC"), S("Valor"), kMoney, LOC.TOTAL_NDC);
    shownWithPrompt(S("?LOC:PAGADO_NDC"), S("Pagado"), kMoney, LOC.PAGADO_NDC);
    shownWithPrompt(S("?LOC:SALDO_NDC"), S("Saldo"), kMoney, LOC.SALDO_NDC);

    // Evaluated anew each time it is called, so the buttons that depend on it follow the marks as
    // they change.
    const auto marked = [this] { return countMarks(QuFCT1) > 0; };
    // Rewriting an order is a change: a user who may only look finds it disabled.
    closingRows(LOC, names::Close, [this, rows, marked] { return rows() && marked() && holds(SEC.A_MOD); });
    // Looking at withholdings asks for no right to change, unlike the acceptance above.
    enableWhen(Withholdings, [rows, marked] { return rows() && marked(); });

    onPressed(Withholdings, [this] { Retenciones(); });
    onPressed(kExport, [this] { ExportaFacturas(); });
    // The right to change is asked again here, and without it nothing runs. UpdateAll precedes
    // Aceptar so that the third party just typed is in LOC when Aceptar passes it on.
    onAccepted(Ok, [this](Control&) {
        if (!holds(SEC.A_MOD)) return Level::Benign;
        UpdateAll();
        Aceptar();
        return Level::Benign;
    });
    secureRows();
}

void WinChgCIG::open(DTOGroup& dto) {
    WinChgCIG window(dto);
    window.Run();
}

std::vector<const data::TableDef*> WinChgCIG::usedTables() const {
    return {&FCT.def(), &PRO.def()};
}

// The list is loaded last: CargaFacturas needs LOC.RoundCIG for the balances and LOC.TERCEROFCT,
// emptied here, for the notes. A class other than P or C keeps the general caption and leaves
// LOC.CLASE as it was.
int WinChgCIG::SetUp() {
    LOC.TERCEROFCT = "";
    PRO().clear();
    const QString clase = GLO::CLASE_NOM.clip().toUpper();
    window().setCaption(S("Ordenes de Egreso/Ingreso"));
    if (clase == S("P")) {
        window().setCaption(S("Ordenes de Egreso "));
        LOC.CLASE = "Pagar";
    } else if (clase == S("C")) {
        window().setCaption(S("Ordenes de Ingreso"));
        LOC.CLASE = "Cobrar";
    }
    LOC.PROGRA = S("Vencimiento al ") + format(static_cast<double>(GLO::F_D), kDate);
    // Only the value 1 turns rounding on; with the default 0 the balances keep their decimals.
    LOC.RoundCIG = accounting::readNumericSwitch(
                       S("CIG:RoundCIG"), S("Redondear valor en Ordenes de Ingreso/Egreso"), S("0")) == 1;
    Modificacion.redisplay = [this] { Display(); };
    CargaFacturas();
    return Level::Benign;
}

// Both globals outlive the window, so they are emptied here and the next reader does not find this
// order's values.
int WinChgCIG::Kill() {
    GLO::INDBENEF = "";
    GLO::BENEFIARIO = "";
    return BrowseManager::Kill();
}

// Rebuilds the list from the database with every row marked, so marks the user had removed are
// lost on each call. The queue is emptied before the query; if the statement fails, the user is
// told and the notes, totals and display still run over an empty list.
void WinChgCIG::CargaFacturas() {
    QuFCT1.free();
    LOC.MSG.clear();
    const QString a = S(" AND ");
    const QString p = GLO::DRIVERPEGAR.clip();
    // The inner query accepts the order only if key, company, class, third party, state, origin
    // and date all match. DRIVERPEGAR supplies the operator that joins ANO, MES and DIA into one
    // value, compared with fechaPeriodo of F_H and F_D, both ends included. The outer query then
    // takes the FCT rows of that order's CIGD lines in state 2 with a blank MCPCNS.
    const QString statement =
        S("SELECT * FROM FCT WHERE FCT.CNSFCT IN(SELECT CIGD.CNSFCT FROM CIGD WHERE CIGD.ESTADO = ") +
        FNSQLFMT(S("2")) + a + S("CIGD.MCPCNS =  ") + FNSQLFMT(S(" ")) + a +
        S("CIGD.CNSCIG IN(SELECT CIG.CNSCIG FROM CIG WHERE ") + S("CNSCIG = ") + FNSQLFMT(DTO.CNSCIG.clip()) +
        a + S("COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.clip()) + a + S("CLASE = ") +
        FNSQLFMT(GLO::CLASE_NOM.clip()) + a + S("IDTERCERO = ") + FNSQLFMT(DTO.IDTERCERO.clip()) + a +
        S("CNSCIGT = ") + FNSQLFMT(S(" ")) + a + S("ESTADO = ") + FNSQLFMT(S(" ")) + a + S("ORIGEN  = ") +
        FNSQLFMT(S("CF")) + a + S("ANO ") + p + S(" MES ") + p + S(" DIA <= ") +
        FNSQLFMT(fechaPeriodo(DTO.F_H)) + a + S("ANO ") + p + S(" MES ") + p + S(" DIA >= ") +
        FNSQLFMT(fechaPeriodo(DTO.F_D)) + S("))") + S(" ORDER BY FCT.N_FACTURA,FCT.CNSFCT");
    if (!FCT.file().trySql(statement)) {
        framework::tell(framework::Tell::Stop);
    } else {
        int read = 0;
        for (const FCTRecord& fct : data::rowsOf(FCT.file(), FCT())) {
            LOC.MSG = S("Cargando Datos ... ");
            // Repainting at rows 100, 200 and so on lets the loading message show without the cost
            // of a redraw for each row.
            if (++read % 100 == 0) runtime::driver().redraw(window());
            // The commitment as the modification finds it once the order is taken back: its
            // balance is what the order is written again for.
            ModificacionOrden::Revertido back;
            if (!Modificacion.Previsto(fct.CNSFCT.clip(), back)) break;
            QuFCT1.clear();
            QuFCT1().CNSFCT = fct.CNSFCT.str();
            QuFCT1().MARCA = 1;
            QuFCT1().MARCA_ICON = BoxOn;
            QuFCT1().N_FACTURA = fct.N_FACTURA.str();
            QuFCT1().F_FACTURA = fct.F_FACTURA;
            QuFCT1().F_VENCE = fct.F_VENCE;
            QuFCT1().VALOR = back.VALOR;
            QuFCT1().ACUM_PAG = back.ACUM_PAG;
            const double saldo = back.VALOR - back.ACUM_PAG;
            // With VALOR 1000.40 and ACUM_PAG 200 the balance is 800.40; the switch passes only
            // this difference through toUnits. VALOR and ACUM_PAG stay unrounded, so SALDO may not
            // equal their difference exactly.
            QuFCT1().SALDO = LOC.RoundCIG ? toUnits(saldo) : saldo;
            QuFCT1.add();
        }
    }
    CargaNotas();
    LOC.MSG.clear();
    resetLists();
    Totales();
    Display();
}

// Writes NOTAS into the queue's rows in place, leaving marks and amounts alone, so it can run
// again whenever the third party changes. Callers run Totales afterwards.
void WinChgCIG::CargaNotas() {
    const QString tercero = LOC.TERCEROFCT.clip();
    // The look-ups leave the third party's name in PRO: it stays beside the entry.
    const PRORecord shown = PRO();
    for (QuFCT1Row& r : QuFCT1.rows())
        if (!Modificacion.NotasPrevistas(r.CNSFCT.clip(), tercero, r.NOTAS)) break;
    PRO() = shown;
}

// Sums are rebuilt from zero over the marked rows, while REG_QFCT counts all rows, marked or not.
// Marked balances of 100 and 50 with notes of -10 and 0 give SALDO_FCT 150 and VR_PAGAR 140.
void WinChgCIG::Totales() {
    LOC.TOTAL = LOC.PAGADO_FCT = LOC.SALDO_FCT = 0;
    double notas = 0;
    for (const QuFCT1Row& r : QuFCT1) {
        if (r.MARCA == 0) continue;
        LOC.TOTAL += r.VALOR;
        LOC.PAGADO_FCT += r.ACUM_PAG;
        LOC.SALDO_FCT += r.SALDO;
        notas += r.NOTAS;
    }
    LOC.REG_QFCT = QuFCT1.count();
    LOC.TOTAL_NDC = LOC.PAGADO_NDC = LOC.SALDO_NDC = 0;
    // What the order is written for: the balances and the applied notes it takes.
    LOC.VR_PAGAR = LOC.SALDO_FCT + notas;
}

// Works on the selected row, whatever its mark. Positions start at 1, so anything lower means no
// selection; get also brings the row into the queue's buffer, from which the key is read below.
void WinChgCIG::Retenciones() {
    const int at = window().control(Invoices).selected;
    if (at < 1 || !QuFCT1.get(at)) {
        runtime::Message(S("Marque la Factura a la cual Desea Aplicar la Retención"), S("Retenciones"));
        return;
    }
    fetchOrBlank(FCTLLAVE0, [&] { FCT().CNSFCT = QuFCT1().CNSFCT.str(); });
    GFCTQueue none{true, {}};
    callWithinModule(S("ZORT1:BRWFCTIRET"), none);
}

void WinChgCIG::ExportaFacturas() {
    UpdateAll();
    const QStringList settings{S("1,2,3,5,6,7,8,9,10,"),
                               S(";"),
                               S("Spanish"),
                               QString(),
                               S("1"),
                               QString(),
                               S("1"),
                               S("HTML|") + S("EXCEL|") + S("WORD|") + S("ASCII|") + S("XML|") + S("PRT|")};
    std::vector<WUQ55::QHLRow> columns;
    std::int16_t n = 0;
    // IDs run from 1 in the order of kColumns.
    for (const ExportColumn& c : kColumns) {
        WUQ55::QHLRow h;
        h.ID = ++n;
        h.NOMBRE = S(c.heading);
        h.LONGITUD = static_cast<std::int16_t>(c.width / 2);
        h.PICT = S(c.picture);
        columns.push_back(h);
    }
    std::vector<WUQ55::QDATRow> rows;
    for (const QuFCT1Row& r : QuFCT1) {
        const auto money = [](double v) { return format(v, S("@n-18.2")); };
        rows.push_back(
            {{r.CNSFCT.clip(), r.CNSFCT.clip(), QString::number(r.MARCA), r.N_FACTURA.clip(),
              format(static_cast<double>(r.F_FACTURA), kDate), format(static_cast<double>(r.F_VENCE), kDate),
              money(r.VALOR), money(r.ACUM_PAG), money(r.SALDO)}});
    }
    // The current folder belongs to the whole process, so it is put back after the export in case
    // a folder was changed on the way.
    const QString saved = QDir::currentPath();
    // Where the person keeps documents, whatever folder the program was started in.
    const QString stem = WUQ55::exportStem(window().name());
    WUQ55::WINEXPEXCEL(columns, rows, settings, 0, window().caption(), 0, 0, stem);
    QDir::setCurrent(saved);
}

// The third party is handed over just before the run, so the notes used are those of the current
// entry. Outcomes other than the two tested skip the reload, which would mark every row again and
// discard the user's choice.
void WinChgCIG::Aceptar() {
    Modificacion.TERCEROFCT = LOC.TERCEROFCT.clip();
    const ModificacionOrden::Outcome outcome = Modificacion.Aceptar();
    // Written, or changed by someone else since it was listed: the window shows the order as it is.
    if (outcome == ModificacionOrden::Outcome::Regenerated || outcome == ModificacionOrden::Outcome::Changed)
        CargaFacturas();
    Display();
}

} // namespace zort1::authorisation
