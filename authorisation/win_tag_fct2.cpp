// The marking window of a third party's commitments and notes, and its generation.
#include "authorisation/win_tag_fct2.h"

#include "catalogues/withholding_lines.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/queues.h"
#include "frame/window_prelude.h"
#include "notes/totales_nota.h"
#include "platform/accounting/accounting.h"
#include "platform/accounting/settings.h"
#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"
#include "platform/runtime/driver.h"
#include "platform/runtime/runtime.h"
#include "platform/selection/parameter_pickers.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <set>
#include <utility>

namespace zort1::authorisation {

using namespace zort;
using namespace orderrows;
using zort::accounting::toNumber;

namespace {

// Loads a third party's open commitments, notes and withholding lines into queues shown as lists,
// keeps the marked totals in step with the user's events and hands the marked rows to a generation
// run. The constructor lays out either the marking or the crossing window, depending on whether
// the switches name a second tab. Carga is the way in: it reads the tables, clears the marks,
// recomputes and displays. After that the first list's refresh calls Refresca, which adjusts the
// kept sums or recomputes everything. Accepting calls Genera and then GeneraCon, which closes the
// window, leaves it as it is or loads it again.
const QString kPartial = S("?Parcial");
const QString kClearSecond = S("?Desmarcar2");
const QString kInvertSecond = S("?InvertirMarca2");
const QString kSecondPartial = S("?Cruzar_Parcial");
const QString kMoney = S("@n-21.2");
const QString kDate = S("@d6.");

// The note's type word.
QString tipoNota(const QString& clase) {
    return clase.trimmed() == S("C") ? S("Credito") : S("Debito");
}

// Rounds to two decimals so that amounts held as doubles can be compared: 10.004 and 10.0 both
// become 10.00.
double hundredths(double v) {
    return std::round(v * 100.0) / 100.0;
}

} // namespace

// The base is initialised before the members, so it reads securityName while `switches` is still
// whole; only then is it moved into switches_.
WinTagFCT2::WinTagFCT2(const QString& origen, const QString& tercero, MarkingSwitches switches)
    : OrderRowsWindow(switches.securityName, S("Ordenes de Egreso/Ingreso")), switches_(std::move(switches)),
      origen_(origen), tercero_(tercero) {
    const bool crossing = !switches_.secondTab.isEmpty();
    // Carga is virtual and is called from an event, after construction, so the crossing window's
    // own loading answers here.
    partyRows(LOC, [this] { Carga(); });
    if (switches_.invoiceTotals) {
        shows(S("?LOC:FORMATO"), {}, LOC.FORMATO);
        shows(S("?GLO:TP_APLICACION"), {}, GLO::TP_APLICACION);
    }
    shownWithPrompt(S("?LOC:VR_PAGAR"), S("Valor :"), switches_.toPayPicture, LOC.VR_PAGAR);

    tab(InvoicesTab, switches_.firstTab);
    if (switches_.invoiceTotals) invoiceTotalRows(LOC, {S("Valor :"), S("Pagado :"), S("Saldo :")}, kMoney);
    // The list is kept in invoices_ because Refresca later tells it to keep the rows shown.
    invoices_ = &commitmentList(Invoices, QUFCT1, kMoney, switches_.invoiceTotals);
    if (switches_.invoiceTotals) invoices_->locator(Locator, &QUFCT1Row::N_FACTURA);
    invoices_->markButtons(ClearInvoices, InvertInvoices);
    // The rows and the totals follow every event: marks, partial values, withholdings. The
    // crossing recomputes both its lists on every event.
    invoices_->refresh = [this, crossing] {
        if (crossing)
            Recalcula();
        else
            Refresca();
    };
    // A list is placed where its first column is declared: on its tab.
    window().control(Invoices).tab = InvoicesTab;
    const auto rows = [this] { return QUFCT1.count() > 0; };
    markButtonRows(ClearInvoices, InvertInvoices, rows);
    button(kPartial, S("Pago Parcial"));
    shows(S("?PRO:RAZONSOCIAL"), S("@s60"));

    if (crossing) {
        button(Withholdings, S("Retenciones"));
        tab(NotesTab, switches_.secondTab);
        // The receivables' amounts and value to cross without sign.
        auto& second = commitmentList(Applied, QUFCT2, S("@n21.2"), false);
        second.markButtons(kClearSecond, kInvertSecond);
        // The first list's refresh recomputes both lists; this one is shown again after it, so
        // that its rows read what "Valor :" was made of.
        second.refresh = [] {};
        // The crossing has no notes tab of its own and uses that tab's identity for its second
        // list.
        window().control(Applied).tab = NotesTab;
        button(kClearSecond, S("Desmarcar"));
        button(kInvertSecond, S("Invertir Marcas"));
        button(kSecondPartial, S("Pago Parcial"));
    } else {
        appliedList(QPNDC, S("Notas Aplicadas"), kMoney);
        noteList(QUNDC, kMoney);
        shownWithPrompt(S("?LOC:TOTAL_NDC"), S("Valor"), kMoney, LOC.TOTAL_NDC);
        shownWithPrompt(S("?LOC:PAGADO_NDC"), S("Pagado"), kMoney, LOC.PAGADO_NDC);
    }

    // The crossing counts marks directly because its recomputation does not go through
    // MuestraTotales, the one place where marcadas_ is set.
    const auto marked = [this, crossing] { return crossing ? countMarks(QUFCT1) > 0 : marcadas_ > 0; };
    // Generating writes an order: the user needs the right to add on this window.
    closingRows(LOC, S("?CLOSE"), [this, rows, marked] { return rows() && marked() && holds(SEC.A_ADI); });
    // The second list's buttons follow the first list's marks, not its own.
    QStringList onMarks{Withholdings, kPartial};
    if (crossing) onMarks << kClearSecond << kInvertSecond << kSecondPartial;
    // Each condition is a copy of the small lambdas, which hold only the window's pointer and the
    // layout flag, so it stays valid after the constructor returns.
    for (const QString& b : onMarks)
        enableWhen(b, [rows, marked] { return rows() && marked(); });

    onPressed(kPartial, [this] { PagoParcial(Invoices, QUFCT1, S("ZORT1:FRMFCTPARCIAL")); });
    if (crossing)
        onPressed(kSecondPartial, [this] { PagoParcial(Applied, QUFCT2, S("ZORT1:FRMFCTCRUZAR")); });
    onPressed(Withholdings, [this] { Retenciones(); });
    onAccepted(Ok, [this](Control&) {
        // Tested here as well as in the condition given to closingRows; without the right the
        // press writes nothing.
        if (!holds(SEC.A_ADI)) return Level::Benign;
        UpdateAll();
        Genera();
        return Level::Benign;
    });
    // An empty list of secured controls means the standard set; the crossing names its own.
    if (switches_.secured.isEmpty())
        secureRows();
    else
        secure(switches_.secured);
}

// One column layout for the commitments of both windows. `amounts` is the picture of the invoice
// amounts and of "Valor a Pagar" only; the new balance, withholdings and notes are shown in
// kMoney, since they can be negative. `detail` adds the column fed from Detalle.
zort::framework::MemoryList<QUFCT1Row>& WinTagFCT2::commitmentList(const QString& control, InvoiceList& list,
                                                                   const QString& amounts, bool detail) {
    const QString facturas = S("Facturas"), retenciones = S("Retenciones"), notas = S("Notas"),
                  fechas = S("Fechas");
    auto& l = addList(control, list);
    l.marks(&QUFCT1Row::MARCA, &QUFCT1Row::MARCA_ICON, facturas)
        .column(&QUFCT1Row::N_FACTURA, S("Factura"), S("@s20"), facturas)
        .column(&QUFCT1Row::VALOR, S("Valor"), amounts, facturas)
        .column(&QUFCT1Row::ACUM_PAG, S("Pagado"), amounts, facturas)
        .column(&QUFCT1Row::SALDO, S("Saldo"), amounts, facturas)
        .column(&QUFCT1Row::VR_PARCIAL, S("Valor a Pagar"), amounts)
        .column(&QUFCT1Row::SALDO_FIN, S("Nuevo Saldo"), kMoney)
        .column(&QUFCT1Row::VR_RETEN, S("Valor"), kMoney, retenciones)
        .column(&QUFCT1Row::PAG_RETEN, S("Pagado"), kMoney, retenciones)
        .column(&QUFCT1Row::SALDO_RETEN, S("Saldo"), kMoney, retenciones)
        .column(&QUFCT1Row::VR_NOTAS, S("Valor"), kMoney, notas)
        .column(&QUFCT1Row::PAG_NOTAS, S("Pagado"), kMoney, notas)
        .column(&QUFCT1Row::SALDO_NOTAS, S("Saldo"), kMoney, notas)
        .column(&QUFCT1Row::F_FACTURA, S("Emitida"), kDate, fechas)
        .column(&QUFCT1Row::F_VENCE, S("Vence"), kDate, fechas);
    // Looked up when shown, not stored in the row; a commitment without an entry in Detalle shows
    // blank.
    if (detail)
        l.column([this](const QUFCT1Row& r) { return QVariant(Detalle.value(r.CNSFCT.str())); }, S("Detalle"),
                 S("@s20"));
    l.hiddenColumn(&QUFCT1Row::CNSFCT, S("Llave"))
        .hiddenColumn(&QUFCT1Row::VALOR_ANT, S("Valor Ant"))
        .hiddenColumn(&QUFCT1Row::ACUM_PAG_ANT, S("Pagado Ant"))
        .hiddenColumn(&QUFCT1Row::ESTADO, S("Estado"));
    return l;
}

void WinTagFCT2::open(WinTagFCT2Group& group) {
    WinTagFCT2 window(group.origen, group.tercero);
    window.Run();
}

std::vector<const data::TableDef*> WinTagFCT2::usedTables() const {
    return {&FCT.def(), &FCTI.def(), &NDC.def(), &PRO.def(), &WDUM.def()};
}

int WinTagFCT2::SetUp() {
    PRO().clear();
    // Blank until a preset third party is found, which makes the loading at the end of SetUp
    // return at once when the user is to choose.
    LOC.TERCEROFCT = "";
    QRET.free();
    const QString clase = GLO::CLASE_NOM.clip().toUpper();
    if (clase == S("P")) {
        window().setCaption(S("Ordenes de Egreso "));
        LOC.CLASE = "Pagar";
    } else if (clase == S("C")) {
        window().setCaption(S("Ordenes de Ingreso"));
        LOC.CLASE = "Cobrar";
    }
    // The settings before the first loading: a preset third party loads with them.
    LOC.Redondeo = accounting::readNumericSwitch(
                       S("CIG:RoundCIG"), S("Redondear valor en Ordenes de Ingreso/Egreso"), S("0")) == 1;
    LOC.Menu = accounting::LEERVSV(S("SYS:MENU"), 0, S("Menu"), S(accounting::Numerica), S("0"));
    if (!tercero_.trimmed().isEmpty()) {
        PRO().IDTERCERO = tercero_.trimmed();
        // Only a key found in the table reaches the entry. An unknown one leaves both the entry
        // and the record blank, so the window opens without rows.
        if (PRO.file().tryFetch(PROLLAVE))
            LOC.TERCEROFCT = PRO().IDTERCERO.str();
        else
            PRO().clear();
    }
    // Virtual: the crossing window loads its two lists here. It comes after the settings because
    // the note amounts are rounded, or not, as they are read.
    Carga();
    LOC.PROGRA = S("Vencimiento al ") + format(static_cast<double>(GLO::F_D), kDate);
    window().alert(runtime::Key::AltF12);
    return Level::Benign;
}

void WinTagFCT2::BeforeAsk() {
    window().setFocus(Party);
}

// The globals and QRET outlive the window, so they are emptied here; otherwise the next window to
// use them would start with this one's beneficiary, remarks and withholding lines.
int WinTagFCT2::Kill() {
    GLO::INDBENEF = "";
    GLO::BENEFIARIO = "";
    GLO::OBSERVACION = "";
    QRET.free();
    return BrowseManager::Kill();
}

// Read from the current PRO record, so readThirdParty has to run before any statement is built
// with it.
QString WinTagFCT2::nit() const {
    return PRO().NIT.clip();
}

void WinTagFCT2::cuenta() {
    LOC.MSG = S("Cargando Datos ... ");
    // Redraws at every hundredth record, as a redraw for each would slow the loading. In Carga the
    // count runs on from one statement to the next: 60 commitments followed by 50 notes redraw
    // once, at the 40th note.
    if (++read_ % 100 == 0) runtime::driver().redraw(window());
}

void WinTagFCT2::Carga() {
    // With a blank entry nothing is read and the lists keep what they hold.
    if (LOC.TERCEROFCT.isBlank()) return;
    runtime::SetMousePointer(runtime::MousePointer::Wait);
    // The third party's name beside the entry, and its NIT for the statements.
    zort1::readThirdParty(LOC.TERCEROFCT.str());
    read_ = 0;
    // "1" loads by item and brings the withholding lines; any other value loads whole commitments
    // and notes and leaves QRET alone.
    if (GLO::TP_APLICACION.clip() == S("1"))
        CargaDetallada();
    else
        CargaBasica();
    LOC.MSG.clear();
    // The marks go before the recomputation, so rows and totals start from nothing marked.
    clearMarks(QUFCT1);
    clearMarks(QUNDC);
    runtime::SetMousePointer(runtime::MousePointer::Normal);
    // Recomputed once, before the rows are shown; the totals follow the lists as they are shown.
    recomputeAll(QUFCT1, QPNDC, Indice);
    resetLists();
    Totales();
    Display();
    // Tells the Refresca that follows in the same event that rows and totals are already current;
    // it takes the flag back, so one pass at most is spared.
    recomputed_ = true;
}

int WinTagFCT2::TakeEvent() {
    // Only a loading within this event spares the pass after it its recomputation.
    recomputed_ = false;
    return OrderRowsWindow::TakeEvent();
}

bool WinTagFCT2::CargaFacturas(const QString& extra) {
    // This window shows no second list, yet Genera hands QUFCT2 to the run as one, so it must be
    // empty. QNDCH is emptied here too, which is why the applied notes are loaded after the
    // commitments.
    QUFCT2.free();
    QNDCH.free();
    Detalle.clear();
    return LeeFacturas(QUFCT1, GLO::CLASE_NOM.clip(), extra);
}

// Fills `list` with the open commitments of `clase` for the current third party, in order of
// number and key. `extra` is placed between the last condition and ORDER BY, so it must be empty
// or start with AND and end with a blank, as CuotasPendientes does. False means the statement
// failed, and the list is then empty.
bool WinTagFCT2::LeeFacturas(InvoiceList& list, const QString& clase, const QString& extra) {
    list.free();
    const QString a = S(" AND ");
    // The commitments' columns a row is made of (and the detail): the others would cross the wire
    // for every row to be dropped.
    const QString statement =
        S("SELECT FCT.CNSFCT,FCT.N_FACTURA,FCT.F_FACTURA,FCT.F_VENCE,FCT.VR_TOTAL,FCT.ACUM_PAG") +
        (switches_.invoiceTotals ? S(",FCT.IDAFILIADO") : QString()) +
        S(" FROM FCT,PRO WHERE FCT.IDTERCERO = PRO.IDTERCERO AND PRO.NIT = ") + FNSQLFMT(nit()) + a +
        S("FCT.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.clip()) + a + S("FCT.CLASE = ") + FNSQLFMT(clase) + a +
        S("FCT.ESTADO = ") + FNSQLFMT(S(" ")) + a + S("FCT.ACUM_PAG < VR_TOTAL ") + extra +
        S("ORDER BY FCT.N_FACTURA,FCT.CNSFCT");
    // The fields the statement does not read are blank, not another record's.
    FCT().clear();
    if (!FCT.file().trySqlAtOnce(statement)) {
        framework::tell(framework::Tell::Stop);
        return false;
    }
    std::vector<QUFCT1Row>& rows = list.rows();
    while (FCT.file().next()) {
        cuenta();
        const auto& fct = FCT();
        // A zero limit lets every due date in; otherwise a commitment due on the limit itself
        // stays and one due a day later is dropped.
        if (GLO::F_D != 0 && fct.F_VENCE > GLO::F_D) continue;
        if (!(fct.VR_TOTAL > fct.ACUM_PAG)) continue;
        rows.push_back(loadCommitment(fct));
        // Cut to 20 characters, the width of the column that shows it; a blank value gets no
        // entry.
        if (switches_.invoiceTotals && !fct.IDAFILIADO.str().isEmpty())
            Detalle.insert(fct.CNSFCT.str(), fct.IDAFILIADO.str().left(20));
    }
    // The last row added is the list's current one, as adding leaves it.
    if (!rows.empty()) list.get(list.count());
    return true;
}

// The condition that keeps a commitment when at least one of its items meets all three tests
// together: CNSCIG blank, paid less than its total and MCPCNS filled. Items that each meet only
// some of them do not add up. The blanks at the end separate it from the ORDER BY that LeeFacturas
// appends.
QString WinTagFCT2::CuotasPendientes() {
    return S(" AND ") + S("FCT.CNSFCT IN(SELECT FCTI.CNSFCT FROM FCTI WHERE ") + S("FCTI.CNSCIG = ") +
           FNSQLFMT(S(" ")) + S(" AND ") + S("FCTI.ACUM_PAG < FCTI.VR_TOTAL AND ") + S("FCTI.MCPCNS <> ") +
           FNSQLFMT(S(" ")) + S(")") + S("    ");
}

// Lists the notes with a balance and at least one line whose state is not "1"; lines in state "1"
// are the applied ones, read by the other loaders. `extra` goes inside the inner SELECT, ahead of
// its last condition, so it must be empty or end with AND.
void WinTagFCT2::CargaNotas(const QString& extra) {
    QUNDC.free();
    const QString a = S(" AND ");
    const QString statement =
        S("SELECT NDC.* FROM NDC,PRO WHERE NDC.IDTERCERO = PRO.IDTERCERO AND PRO.NIT = ") + FNSQLFMT(nit()) +
        a + S("NDC.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.clip()) + a + S("NDC.CLASE = ") +
        FNSQLFMT(GLO::CLASE_NOM.clip()) + a + S("NDC.ESTADO <> ") + FNSQLFMT(S("A")) + a +
        S("NDC.ACUMPAG <> NDC.VALORT ") + a + S("NDC.NDCCNS IN(SELECT NDCH.NDCCNS FROM NDCH WHERE ") + extra +
        S("NDCH.ESTADO <> ") + FNSQLFMT(S("1")) + S(")") + S(" ORDER BY NDC.N_NOTA,NDC.NDCCNS");
    if (!NDC.file().trySqlAtOnce(statement)) {
        // The list was emptied before the statement, so after a failure no notes are shown and the
        // loading goes on.
        framework::tell(framework::Tell::Message);
        return;
    }
    while (NDC.file().next()) {
        cuenta();
        // The row is built in the queue's buffer, and add then appends it.
        QUNDC() = loadNote(NDC(), LOC.Redondeo);
        QUNDC.add();
    }
}

void WinTagFCT2::CargaBasica() {
    // Must come first: it empties QNDCH, which CargaAplicadas fills.
    CargaFacturas({});
    CargaNotas({});
    CargaAplicadas();
}

void WinTagFCT2::CargaDetallada() {
    // The lines' memory is kept for the lines read again (the window closed gives it back).
    QRET.rows().clear();
    // CargaAplicadasDetallada takes the rows it finds here for notes already listed and does not
    // empty the queue, so the previous third party's have to go now.
    QPNDC.free();
    // Before the applied notes, which are kept or dropped by looking up their commitment among
    // these rows.
    CargaFacturas(CuotasPendientes());
    CargaAplicadasDetallada();
    CargaRetenciones();
    CargaNotas(S("NDCH.MCPCNS <> ") + FNSQLFMT(S(" ")) + S(" AND "));
}

namespace {
// The applied note lines' statement: the note's key, number, value, paid, date and class, and
// the line's commitment and its number, as text.
QString appliedStatement(const QString& nit, const QString& conditions) {
    const QString a = S(" AND ");
    // The values arrive in WDUM as C1 to C8 in the order selected here, and the loaders read them
    // by that position: C1 the note's key, C3 its value, C4 its paid amount, C7 the commitment.
    // Moving a column means changing AgregaAplicada, AgregaLineaAplicada and
    // WinTagCruzar::SumaNotas's counterpart alike.
    return S("SELECT NDC.NDCCNS,NDC.N_NOTA,NDC.VALORT,NDC.ACUMPAG,NDC.FECHA,NDC.CLASENOTA,NDCH.CNSFCT,"
             "NDCH.N_FACTURA FROM NDC,PRO,NDCH WHERE NDCH.NDCCNS = NDC.NDCCNS AND NDC.IDTERCERO = "
             "PRO.IDTERCERO AND PRO.NIT = ") +
           FNSQLFMT(nit) + a + S("NDC.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.clip()) + a + S("NDC.CLASE = ") +
           FNSQLFMT(GLO::CLASE_NOM.clip()) + a + conditions +
           S(" ORDER BY NDC.N_NOTA,NDC.NDCCNS,NDCH.N_FACTURA,NDCH.CNSFCT,NDCH.N_CUOTA");
}
} // namespace

void WinTagFCT2::AgregaAplicada() {
    const auto amount = [this](const TextBase& text) {
        const double v = toNumber(text.str());
        return LOC.Redondeo ? toUnits(v) : v;
    };
    // Clears the buffer first, so a field not set below is blank and not left from the row before.
    QPNDC.clear();
    QPNDC().NDCCNS = WDUM().C1.clip();
    QPNDC().MARCA_ICON = BoxOff;
    QPNDC().N_NOTA = WDUM().C2.clip();
    QPNDC().TIPO = tipoNota(WDUM().C6.str());
    QPNDC().VALOR = amount(WDUM().C3);
    QPNDC().ACUM_PAG = amount(WDUM().C4);
    // Taken from the amounts after any rounding, so that value, paid and balance agree in the row.
    QPNDC().SALDO = QPNDC().VALOR - QPNDC().ACUM_PAG;
    QPNDC().FECHA = fromIsoDate(WDUM().C5.clip());
    QPNDC().CLASE_NOTA = WDUM().C6.clip();
    QPNDC().CNSFCT = WDUM().C7.clip();
    QPNDC().FACTURA = WDUM().C8.clip();
    QPNDC.add();
}

void WinTagFCT2::AgregaLineaAplicada() {
    const double v = toNumber(WDUM().C3.str());
    QNDCH.clear();
    QNDCH().NDCCNS = WDUM().C1.clip();
    QNDCH().CNSFCT = WDUM().C7.clip();
    QNDCH().VALOR = LOC.Redondeo ? toUnits(v) : v;
    QNDCH().CLASE_NOTA = WDUM().C6.clip();
    QNDCH.add();
}

// Makes one QPNDC row for each note and one QNDCH line for each record read. A note applied to
// invoices A1 and A2 comes as two records: the first adds the row with FACTURA "A1", the second
// changes it to "A1,A2", and QNDCH receives two lines.
void WinTagFCT2::CargaAplicadas() {
    QPNDC.free();
    const QString a = S(" AND ");
    const QString statement =
        appliedStatement(nit(), S("NDC.ESTADO <> ") + FNSQLFMT(S("A")) + a + S("NDCH.ESTADO = ") +
                                    FNSQLFMT(S("1")) + a + S("NDCH.CNSCIG = ") + FNSQLFMT(S("XXX")));
    WDUM().clear();
    if (!WDUM.file().trySqlAtOnce(statement)) {
        framework::tell(framework::Tell::Message);
        return;
    }
    // Each note's row by its key: a note's lines add their commitments' numbers to it.
    QHash<QString, int> positions;
    while (WDUM.file().next()) {
        cuenta();
        const QString key = WDUM().C1.clip();
        if (const auto at = positions.constFind(key); at != positions.cend()) {
            // Brings the note's row into the buffer; without the put below the longer text would
            // not reach the queue.
            QPNDC.get(*at);
            QPNDC().FACTURA = QPNDC().FACTURA.clip() + S(",") + WDUM().C8.clip();
            QPNDC.put();
        } else {
            AgregaAplicada();
            // The row just added is the last, so the count is its position, starting at 1.
            positions.insert(key, QPNDC.count());
        }
        AgregaLineaAplicada();
    }
}

// Unlike CargaAplicadas, a note is listed only if it has a balance and one of its lines belongs to
// a listed commitment, and its row shows the invoice of the first such line alone.
void WinTagFCT2::CargaAplicadasDetallada() {
    const QString a = S(" AND ");
    const QString statement =
        appliedStatement(nit(), S("NDCH.MCPCNS <> ") + FNSQLFMT(S(" ")) + a + S("NDC.ESTADO <> ") +
                                    FNSQLFMT(S("A")) + a + S("NDCH.ESTADO = ") + FNSQLFMT(S("1")));
    WDUM().clear();
    if (!WDUM.file().trySqlAtOnce(statement)) {
        framework::tell(framework::Tell::Message);
        return;
    }
    // The listed commitments and notes by key, looked up once a line.
    QSet<QString> commitments, notes;
    commitments.reserve(QUFCT1.count());
    for (const QUFCT1Row& r : QUFCT1)
        commitments.insert(r.CNSFCT.clip());
    for (const QPNDCRow& r : QPNDC)
        notes.insert(r.NDCCNS.clip());
    while (WDUM.file().next()) {
        cuenta();
        const QString key = WDUM().C1.clip();
        // The tests are made only until the note is listed; its later lines go straight to QNDCH,
        // even when their own commitment is not listed.
        if (!notes.contains(key)) {
            // Compared in hundredths because both are doubles: a note of 250.00 with 250.00 paid
            // is settled and skipped.
            if (hundredths(toNumber(WDUM().C3.str())) == hundredths(toNumber(WDUM().C4.str()))) continue;
            if (!commitments.contains(WDUM().C7.clip())) continue;
            AgregaAplicada();
            notes.insert(key);
        }
        AgregaLineaAplicada();
    }
}

namespace {
// The fields the recomputation and the withholdings window read of a withholding line.
#define ZORT_WITHHOLDING_FIELDS(F) \
    F(CNSFCT) \
    F(N_CUOTA) F(N_NOTA) F(IMPUTACION) F(VR_TOTAL) F(ACUM_PAG) F(DB_CR) F(BASE) F(TASA) F(CPTORETEN) F(NTZ)
// Holds one line between reading and queueing. Its members, the columns selected and both copies
// come from the same field list, so a field added there is carried all the way, provided the FCTI
// record and QRETRow both have it.
struct WithholdingLine {
#define ZORT_MEMBER(f) decltype(tables::FCTIRecord::f) f{};
    ZORT_WITHHOLDING_FIELDS(ZORT_MEMBER)
#undef ZORT_MEMBER
};
// Gives "FCTI.CNSFCT,FCTI.N_CUOTA," and so on, in the order of the field list.
QString withholdingColumns() {
    QStringList columns;
#define ZORT_COLUMN(f) columns << S("FCTI." #f);
    ZORT_WITHHOLDING_FIELDS(ZORT_COLUMN)
#undef ZORT_COLUMN
    return columns.join(QLatin1Char(','));
}
} // namespace

// Appends to QRET the withholding lines, those with N_NOTA "R", of the third party's open
// commitments. It does not apply the due-date limit, so lines of commitments that are not listed
// can be present. A caller that wants stored lines read again empties QRET first, as both loaders
// do.
void WinTagFCT2::CargaRetenciones() {
    const QString a = S(" AND ");
    const QString statement =
        S("SELECT ") + withholdingColumns() +
        S(" FROM FCTI WHERE FCTI.CNSFCT IN(SELECT FCT.CNSFCT FROM FCT,PRO WHERE FCT.IDTERCERO = "
          "PRO.IDTERCERO AND PRO.NIT = ") +
        FNSQLFMT(nit()) + a + S("FCT.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.clip()) + a + S("FCT.CLASE = ") +
        FNSQLFMT(GLO::CLASE_NOM.clip()) + a + S("FCT.ESTADO = ") + FNSQLFMT(S(" ")) + a +
        S("FCT.ACUM_PAG < VR_TOTAL) ") + a + S("FCTI.N_NOTA = ") + FNSQLFMT(S("R")) +
        S(" ORDER BY FCTI.CNSFCT,FCTI.N_CUOTA");
    if (!FCTI.file().trySqlAtOnce(statement)) {
        framework::tell(framework::Tell::Stop);
        return;
    }
    // A line already listed stays as it is; the statement's own lines are each once (its key).
    std::vector<QRETRow>& rows = QRET.rows();
    // With an empty queue nothing can repeat, and the look-up for each line is skipped.
    const bool listed = !rows.empty();
    std::set<std::pair<QString, std::int16_t>> kept;
    for (const QRETRow& r : rows)
        kept.insert({r.CNSFCT.clip(), r.N_CUOTA});
    // The queue's rows are large: they are made once, as many as were read, not moved as the
    // queue grows.
    std::vector<WithholdingLine> read;
    while (FCTI.file().next()) {
        cuenta();
        const auto& line = FCTI();
        // The insertion fails for a key already there. With (A, 1) listed, reading (A, 1) and (A,
        // 2) appends only (A, 2).
        if (listed && !kept.insert({line.CNSFCT.clip(), line.N_CUOTA}).second) continue;
        WithholdingLine& w = read.emplace_back();
#define ZORT_TAKE(f) w.f = line.f;
        ZORT_WITHHOLDING_FIELDS(ZORT_TAKE)
#undef ZORT_TAKE
    }
    // Room for all the rows at once, so emplace_back does not relocate the large ones already
    // made.
    rows.reserve(rows.size() + read.size());
    for (WithholdingLine& w : read) {
        QRETRow& r = rows.emplace_back();
#define ZORT_MOVE(f) r.f = std::move(w.f);
        ZORT_WITHHOLDING_FIELDS(ZORT_MOVE)
#undef ZORT_MOVE
    }
#undef ZORT_WITHHOLDING_FIELDS
    // The last line added is the queue's current one, as adding leaves it.
    if (!rows.empty()) QRET.get(QRET.count());
}

void WinTagFCT2::Recalcula() {
    // The rows come before the totals, because Marcados takes its amounts from them.
    recomputeAll(QUFCT1, QPNDC, Indice);
    Totales();
}

void WinTagFCT2::Totales() {
    // Reads both lists anew; from here on soloMarcas adjusts what Marcados keeps, without going
    // over every row.
    Marcados.load(QUFCT1, QUNDC);
    MuestraTotales(Marcados.sum());
}

void WinTagFCT2::MuestraTotales(const MarkedTotals& t) {
    LOC.TOTAL = t.valor;
    LOC.PAGADO_FCT = t.pagado;
    LOC.SALDO_FCT = t.saldo;
    LOC.TOTAL_NDC = t.valorNotas;
    LOC.PAGADO_NDC = t.pagadoNotas;
    LOC.VR_PAGAR = t.aPagar;
    LOC.REG_QFCT = QUFCT1.count();
    // The buttons' conditions read this count, so it has to be set whenever the marks change.
    marcadas_ = t.marcadas;
}

// True when the event can have changed marks at most, so that the rows' amounts still stand. It is
// more than a test: on the way it brings Marcados up to date with the changed marks, so it is to
// be called once for an event.
bool WinTagFCT2::soloMarcas() {
    const runtime::Event& e = event();
    const auto is = [&e](const QString& control) {
        return clip(e.control).compare(control, Qt::CaseInsensitive) == 0;
    };
    switch (e.kind) {
    case runtime::EventKind::NewSelection:
    case runtime::EventKind::ListEnd:
    case runtime::EventKind::ListStart:
    case runtime::EventKind::Selected:
        return true;
    case runtime::EventKind::Toggle:
    case runtime::EventKind::DoubleClick: // on a list of marks: the selected row's mark
        // Only the selected row's mark has changed, so only that row's share of the sums is taken
        // again.
        if (is(Invoices))
            Marcados.commitmentMark(QUFCT1, window().control(Invoices).selected);
        else if (is(Notes))
            Marcados.noteMark(QUNDC, window().control(Notes).selected);
        // A double click marks a row only on these two lists; anywhere else it is answered with a
        // full recomputation.
        return e.kind == runtime::EventKind::Toggle || is(Invoices) || is(Notes);
    case runtime::EventKind::Accepted:
        // These buttons change marks throughout the list, so 0 is passed in place of a row.
        if (is(ClearInvoices) || is(InvertInvoices))
            Marcados.commitmentMark(QUFCT1, 0);
        else if (is(ClearNotes) || is(InvertNotes))
            Marcados.noteMark(QUNDC, 0);
        else
            return is(Locator);
        return true;
    // Any other event, such as one that follows a partial payment or the withholdings window, may
    // have changed amounts.
    default:
        return false;
    }
}

void WinTagFCT2::Refresca() {
    // The event loaded the lists: their rows and totals are as the loading recomputed them.
    if (std::exchange(recomputed_, false)) return;
    // What is kept fits the rows only when their number has not changed since.
    if (Marcados.fits(QUFCT1, QUNDC) && soloMarcas()) {
        MuestraTotales(Marcados.sum());
        // No row's amounts changed: what is shown stands.
        invoices_->keepShownRows();
    } else
        Recalcula();
}

void WinTagFCT2::PagoParcial(const QString& listControl, InvoiceList& list, const QString& dialog) {
    // Positions start at 1, so 0 means that no row is selected.
    const int at = window().control(listControl).selected;
    if (at < 1 || at > list.count()) {
        runtime::Message(S("Marque la Factura a la cual Desea Aplicar la Pago Parcial"), S("Pago Parcial"));
        return;
    }
    // Nothing is recomputed here: the button's event is not one of marks alone, so the refresh
    // after it goes over all the rows.
    partialPayment(list, at, dialog);
}

void WinTagFCT2::Retenciones() {
    const int at = window().control(Invoices).selected;
    // A successful get also loads the row into the queue's buffer, which is read just below.
    if (at < 1 || !QUFCT1.get(at)) {
        runtime::Message(S("Marque la Factura a la cual Desea Aplicar la Retención"), S("Retenciones"));
        return;
    }
    // A copy, so that the values stay the same whatever happens to the queue's buffer in the calls
    // that follow.
    const QUFCT1Row r = QUFCT1();
    // Places the FCT record on this commitment, or blanks it when the key is not found, before the
    // withholdings window opens.
    fetchOrBlank(FCTLLAVE0, [&] { FCT().CNSFCT = r.CNSFCT.str(); });
    GFCTQueue one{
        true, {{r.CNSFCT.str(), r.N_FACTURA.str(), r.F_FACTURA, r.F_VENCE, r.VALOR, r.ACUM_PAG, r.SALDO}}};
    callWithinModule(S("ZORT1:BRWFCTIRET"), one);
}

// The generator is made when first needed and kept with the window, so that yaRechazado can ask it
// afterwards whether the notes made it refuse.
std::uint8_t WinTagFCT2::GeneraOrdenesTP2() {
    if (!generador_) {
        GeneradorTP2Options options;
        options.origen = origen_;
        generador_ = std::make_unique<GeneradorOrdenTP2>(std::move(options));
    }
    return generador_->GeneraOrdenesTP2(QUFCT1, QUNDC, LOC.TERCEROFCT.clip());
}

void WinTagFCT2::Genera() {
    // The run's generator of installation type "2" is this window's.
    class Run : public GeneraOrdenes {
    public:
        // Takes the window's own queues; QUFCT2, emptied by CargaFacturas, stands as the second
        // list.
        Run(WinTagFCT2& w) : GeneraOrdenes(w.QUFCT1, w.QUFCT2, w.QUNDC), w_(w) {}

    protected:
        std::uint8_t GeneraOrdenesTP2() override { return w_.GeneraOrdenesTP2(); }
        // False as long as no generator has been made, which is the case until GeneraOrdenesTP2 is
        // first called.
        bool yaRechazado() const override { return w_.generador_ && w_.generador_->refusedByNotes(); }

    private:
        WinTagFCT2& w_;
    } run(*this);
    // Blank before the run, so it does not start with an earlier document number, and again after
    // it, so none is left to other windows.
    GLO::N_CBTE = "";
    GeneraCon(run);
    GLO::N_CBTE = "";
}

// The part shared with the crossing: it sets up the run, starts it with the value and third party
// now on the window, and acts on the outcome.
void WinTagFCT2::GeneraCon(GeneraOrdenes& run) {
    run.origen = origen_;
    run.redisplay = [this] { Display(); };
    const GeneraOrdenes::Outcome outcome = run.run(LOC.VR_PAGAR, LOC.TERCEROFCT.clip());
    // Nothing is loaded again, so the user's marks and partial values remain for another try.
    if (outcome == GeneraOrdenes::Outcome::Refused || outcome == GeneraOrdenes::Outcome::Busy) return;
    if (run.closeAfter) {
        close(Response::Completed);
        return;
    }
    // Reads everything again, which clears the marks and drops the commitments the run has left
    // without a balance. Virtual, so the crossing reloads both its lists.
    Carga();
}

} // namespace zort1::authorisation
