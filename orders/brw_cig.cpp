// The orders register: its window and three lists, the class, the date filter, the post-edit
// steps with their routines, and the printing of the vouchers numbered while it is open.
#include "orders/brw_cig.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "orders/control_fct.h"
#include "orders/devuelve_orden.h"
#include "orders/frm_cig.h"
#include "orders/frm_cigh.h"
#include "orders/globals.h"
#include "orders/imprime_comprobantes.h"
#include "orders/order_lists.h"
#include "orders/valor_linea.h"
#include "platform/accounting/sql.h"
#include "platform/core/cents.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cdj.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/tdr.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"
#include "platform/security/windows/calendar_window.h"

namespace zort1 {

using namespace zort;
using zort::framework::BrowseList;

namespace {

const QString kFD = S("?LOC:F_D");
const QString kFH = S("?LOC:F_H");
const QString kCalD = S("?Button13");
const QString kCalH = S("?Button14");
const QString kNumber = S("?CIG:N_CBTE");
const QString kInsert2 = S("?Insert:2"), kChange2 = S("?Change:2"), kDelete2 = S("?Delete:2");

// The start of a pending range: above every voucher number.
const QString kNoLowest = QString(40, QLatin1Char('Z'));

// A date as eight digits, year, month and day, in a text of ten.
QString eightDigits(Date d) {
    return String<10>(QString::number(year(d)).rightJustified(4, QLatin1Char('0')) + twoDigits(month(d)) +
                      twoDigits(dayOfMonth(d)))
        .str();
}

bool send(const QString& statement) {
    WDUM().clear();
    return WDUM.file().trySql(statement);
}

bool endOfScan() {
    const int code = data::ctx().errorCode();
    return code == 0 || code == NoRecordError;
}

} // namespace

BrwCIG::BrwCIG() : OrderListsWindow(S("Zort1:BrwCIG"), S("Ordenes")) {
    buildWindow();
    secure({kFD,
            kCalD,
            kCalH,
            names::SelectRow,
            kNumber,
            orderLocators::ThirdParty,
            orderLocators::Type,
            orderLocators::Date,
            kFH,
            names::Close,
            names::Help,
            names::Insert3,
            names::Change3,
            names::Delete3,
            names::Insert,
            names::Change,
            names::Delete,
            kInsert2,
            kChange2,
            kDelete2});
    setProcedure(1, [] { FrmCIG::open(); });
    setProcedure(2, [this] { FrmCIGD(); });
    setProcedure(3, [this] {
        FrmCIGH form;
        detailForm_ = &form;
        form.Run();
        detailForm_ = nullptr;
    });
    // What a form's save changes elsewhere is written in the form's own transaction: a refusal
    // there takes the form's write back too.
    const QStringList tables{S("FCT"),  S("FCTI"), S("CIG"), S("CIGD"),
                             S("CIGH"), S("CIGN"), S("NDC"), S("NDCH")};
    completeSavesOf(1,
                    {tables, [this](int r) { return keepingRecords([this, r] { return afterOrder(r); }); }});
    completeSavesOf(2,
                    {tables, [this](int r) { return keepingRecords([this, r] { return afterLine(r); }); }});
    completeSavesOf(3,
                    {tables, [this](int r) { return keepingRecords([this, r] { return afterDetail(r); }); }});
}

void BrwCIG::open() {
    BrwCIG window;
    window.Run();
}

void BrwCIG::buildWindow() {
    shows(S("?LOC:CLASE"), S("@s10"), LOC.CLASE);
    entry(kFD, S("Desde :"), S("@d6."), LOC.F_D);
    button(kCalD, S("..."));
    choices(names::Class, S("Clase :"), {{S("Pagar"), S("P")}, {S("Cobrar"), S("C")}}, GLO::CLASE);

    orders = &addList(names::Browse, CIG.def());
    orders->column(S("N_ORDEN"), S("Nro de Orden"), S("@s16"))
        .column(S("N_CBTE"), S("Comprobante"), S("@s16"));
    orderColumns(*orders, S("@s40"));
    orders->validate = [] {
        return CIG().CLASE.clip() == GLO::CLASE.clip() && CIG().ORIGEN.clip() != QLatin1String("CJ");
    };
    button(names::SelectRow, S("&Seleccionar"));

    orderTabs({S("?TAB1"), S("?TABTER"), S("?TAB3"), S("?TAB5")}, kNumber, S("Orden :"));
    outsideTabs();
    entry(kFH, S("Hasta :"), S("@d6."), LOC.F_H);
    button(kCalH, S("..."));
    button(names::Close, S("&Salir"));
    button(names::Help, S("A&yuda"));

    lines = &addList(names::List, CIGD.def());
    orderLines(*lines).locator(names::List, BrowseList::LocatorKind::Step);
    details = &addList(names::List2, CIGH.def());
    orderDetails(*details).locator(names::List2, BrowseList::LocatorKind::Step);
    orders->refreshes(*lines);
    lines->refreshes(*details);

    tab(S("?TAB7"), S("Detalles"));
    details->actionButtons(names::Insert3, names::Change3, names::Delete3, 3);
    outsideTabs();
    orders->actionButtons(names::Insert, names::Change, names::Delete, 1);
    tab(S("?TAB6"), S("Compromisos"));
    lines->actionButtons(kInsert2, kChange2, kDelete2, 2);
    outsideTabs();
    setCancelControl(names::Close);

    onPressed(kCalD, [this] { calendar(LOC.F_D); });
    onPressed(kCalH, [this] { calendar(LOC.F_H); });
    // A date typed selects as a date picked does; only the calendar's road shows the statement.
    onPressed(kFD, [this] { FiltraFechas(false); });
    onPressed(kFH, [this] { FiltraFechas(false); });
    onPressed(names::Class, [this] { classAccepted(); });
}

std::vector<const data::TableDef*> BrwCIG::usedTables() const {
    return {&CIG.def(),  &CDJ.def(),  &TDR.def(), &PRO.def(), &CIGD.def(),
            &CIGH.def(), &FCTI.def(), &FCT.def(), &FPF.def(), &VCF.def()};
}

int BrwCIG::SetUp() {
    CIG().COMPANIA = GLO::CIAUSR.clip();
    showControl(names::SelectRow, request() == Request::Select);
    LOC.Filtro = S("CNSCIG = ") + FNSQLFMT(" ");
    runtime::SetClipboard(LOC.Filtro.clip());
    runtime::Message(LOC.Filtro.clip());
    if (!orders->setFilter(LOC.Filtro.clip())) framework::tell(Tell::Message, LOC.Filtro.clip());
    Display();
    LOC.ClaseNom = GLO::CLASE_NOM.str();
    takeHostClass(*this);
    AplicaClase();
    return Level::Benign;
}

void BrwCIG::AplicaClase() {
    window().setCaption(S("Recaudos"));
    const QString clase = GLO::CLASE.clip().toUpper();
    if (clase == QLatin1String("P")) {
        window().control(names::Class).value = S("P");
        LOC.CLASE = "Egreso";
        window().setCaption(S("Ordenes de Egreso"));
    } else if (clase == QLatin1String("C")) {
        window().control(names::Class).value = S("C");
        LOC.CLASE = "Ingreso";
        window().setCaption(S("Ordenes de Ingreso"));
    }
    CIG().CLASE = GLO::CLASE.str();
    VCF().clear();
    VCF().CLASE = GLO::CLASE.str();
    if (!VCF.file().tryFetch(VCFLLAVE)) VCF().clear();
    if (!LOC.Hasta.isBlank()) ImprimeComprobantes(LOC.Desde.str(), LOC.Hasta.str());
    LOC.Desde = kNoLowest;
    LOC.Hasta = "";
    LOC.ClaseAplicada = GLO::CLASE.str();
    Display();
}

void BrwCIG::classAccepted() {
    // The pending range holds vouchers of the class they were numbered under: printed under it.
    if (!LOC.Hasta.isBlank() && LOC.ClaseAplicada.clip() != GLO::CLASE.clip()) {
        const QString chosen = GLO::CLASE.str();
        GLO::CLASE = LOC.ClaseAplicada.str();
        CIG().CLASE = LOC.ClaseAplicada.str();
        ImprimeComprobantes(LOC.Desde.str(), LOC.Hasta.str());
        GLO::CLASE = chosen;
        LOC.Hasta = "";
    }
    AplicaClase();
    orders->resetFromFile();
    lines->resetFromFile();
    Display();
}

void BrwCIG::calendar(Date& date) {
    date = security::O_CALENDAR(date);
    Display();
    FiltraFechas();
}

void BrwCIG::FiltraFechas(bool shown) {
    if (!(LOC.F_D > 0 && LOC.F_H > 0)) return;
    // The whole operator: its first character alone joins nothing on either database.
    const QString op = GLO::DRIVERPEGAR.clip();
    const QString hasta = eightDigits(LOC.F_H);
    const QString desde = eightDigits(LOC.F_D);
    const QString a = S(" AND ");
    // The class listed is the one the register works on (the host's, or the user's choice).
    LOC.Filtro = S("COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) + a + S("CLASE = ") +
                 FNSQLFMT(GLO::CLASE.str()) + a + S("CNSCIGT = ") + FNSQLFMT(" ") + a + S("ESTADO = ") +
                 FNSQLFMT(" ") + a + S("ORIGEN  = ") + FNSQLFMT("CF") + a + S("ANO ") + op + S(" MES ") + op +
                 S(" DIA <= ") + FNSQLFMT(hasta) + a + S("ANO ") + op + S(" MES ") + op + S(" DIA >= ") +
                 FNSQLFMT(desde) + S(" AND CNSCIG IN(SELECT CIGD.CNSCIG FROM CIGD WHERE ") +
                 S("CIGD.MCPCNS =  ") + FNSQLFMT(" ") + S(")");
    if (shown) {
        runtime::SetClipboard(LOC.Filtro.clip());
        runtime::Message(LOC.Filtro.clip());
    }
    if (!orders->setFilter(LOC.Filtro.clip())) framework::tell(Tell::Message, LOC.Filtro.clip());
    Display();
}

void BrwCIG::FrmCIGD() {
    data::ctx().GlobalResponse = Response::Cancelled;
    callWithinModule(S("ZORT1:FRMCIGD"));
}

// ---- The routines ----

void BrwCIG::ValorLinea() {
    // The line's value as the generations reckon it, from its details and the notes spread on it.
    LOC.ValorLinea = 0;
    double value = 0;
    if (ValorLineaGuardada(CIG().CNSCIG.str(), LOC.CNSFCT.str(), value)) LOC.ValorLinea = value;
}

bool BrwCIG::GrabaValorLinea() {
    ValorLinea();
    CIGD().clear();
    CIGD().CNSCIG = CIG().CNSCIG;
    CIGD().CNSFCT = LOC.CNSFCT;
    if (!CIGD.file().tryFetch(CIGDLLAVE)) return true; // a line that is gone is not written
    CIGD().VALOR = toCents(LOC.ValorLinea);
    return CIGD.file().tryUpdate();
}

void BrwCIG::TotalOrden() {
    LOC.TotalOrden = 0;
    std::vector<QString> commitments;
    CIGD().clear();
    CIGD().CNSCIG = CIG().CNSCIG;
    if (CIGD.file().setRange(CIGDLLAVE, 1))
        while (CIGD.file().next())
            commitments.push_back(CIGD().CNSFCT.str());
    const QString kept = LOC.CNSFCT.str();
    for (const QString& c : commitments) {
        LOC.CNSFCT = c;
        ValorLinea();
        LOC.TotalOrden += LOC.ValorLinea;
    }
    LOC.CNSFCT = kept;
    Display();
}

bool BrwCIG::GrabaTotalOrden() {
    TotalOrden();
    const CIGRecord held = CIG();
    CIG().clear();
    CIG().CNSCIG = held.CNSCIG;
    if (!CIG.file().tryFetch(CIGLLAVE0)) {
        CIG() = held;
        return true; // the order is gone: nothing to write
    }
    CIG().VALOR = toCents(LOC.TotalOrden);
    return CIG.file().tryUpdate();
}

bool BrwCIG::ActualizaTotales() {
    return GrabaValorLinea() && GrabaTotalOrden();
}

void BrwCIG::RefrescaListas() {
    Display();
    orders->resetFromFile();
    lines->resetFromFile();
    details->resetFromFile();
}

bool BrwCIG::GeneraDetalles() {
    FCT().clear();
    FCT().CNSFCT = LOC.CNSFCT;
    if (!FCT.file().tryFetch(FCTLLAVE0)) FCT().clear();
    const CString<4> moneda = FCT().MONEDA;
    std::vector<FCTIRecord> items;
    FCTI().clear();
    FCTI().CNSFCT = LOC.CNSFCT;
    if (!FCTI.file().setRange(FCTILLAVE, 1)) return false;
    while (FCTI.file().next())
        if (FCTI().ESTADO.isBlank() && FCTI().VR_TOTAL - FCTI().ACUM_PAG > 0) items.push_back(FCTI());
    if (!endOfScan()) return false;
    for (const FCTIRecord& item : items) {
        CIGH().clear();
        CIGH().MONEDA = moneda;
        CIGH().CNSCIG = CIG().CNSCIG;
        CIGH().CNSFCT = LOC.CNSFCT;
        CIGH().IMPUTACION = item.IMPUTACION;
        CIGH().N_CUOTA = item.N_CUOTA;
        CIGH().VALOR = toCents(item.VR_TOTAL - item.ACUM_PAG);
        CIGH().DB_CR = item.DB_CR;
        if (!CIGH.file().tryInsert()) return false;
    }
    return ActualizaTotales();
}

bool BrwCIG::BorraDetalles() {
    return send(S("DELETE FROM CIGH WHERE CNSCIG = ") + FNSQLFMT(CIG().CNSCIG.str()) + S(" AND CNSFCT = ") +
                FNSQLFMT(LOC.CNSFCT.str()));
}

bool BrwCIG::BorraLineas() {
    // Everything the order settled is given back with its lines: paid amounts, notes, crossings.
    return DevuelveOrden(CIG().CNSCIG.str());
}

bool BrwCIG::LineaCuadrada(int request, const CIGHRecord& before, const CIGHRecord& now) {
    const bool inserted = request == Request::Insert, deleted = request == Request::Delete;
    const CIGHRecord& edited = deleted ? before : now;
    // Note lines and a crossing's items in the order follow no balance of the line.
    if (!edited.NDCCNS.isBlank()) return true;
    const auto sense = [](const CIGHRecord& d) { return esDebito(d.DB_CR) ? 1.0 : -1.0; };
    const auto payable = [](const CIGHRecord& d) {
        return deLineaPorPagar(d) && d.NDCCNS.isBlank() && d.ESTADO.isBlank();
    };
    const auto ordinary = [&](const CIGHRecord& d) {
        return !payable(d) && d.NDCCNS.isBlank() && d.ESTADO.isBlank() &&
               d.IND_RET.clip() != QLatin1String("1");
    };
    if (!CIGH.file().trySql(S("SELECT * FROM CIGH WHERE CIGH.CNSCIG = ") + FNSQLFMT(edited.CNSCIG.str()) +
                            S(" AND CIGH.CNSFCT = ") + FNSQLFMT(edited.CNSFCT.str())))
        return false;
    std::vector<CIGHRecord> details = data::rowsOf(CIGH.file(), CIGH());
    std::sort(details.begin(), details.end(), [](const CIGHRecord& a, const CIGHRecord& b) {
        return std::make_pair(a.N_CUOTA, a.IMPUTACION.str()) < std::make_pair(b.N_CUOTA, b.IMPUTACION.str());
    });
    const auto same = [](const CIGHRecord& a, const CIGHRecord& b) {
        return a.N_CUOTA == b.N_CUOTA && a.IMPUTACION.clip() == b.IMPUTACION.clip();
    };
    // The signed amount the edit moved on the line.
    const double moved =
        (deleted ? 0 : sense(now) * now.VALOR) - (inserted ? 0 : sense(before) * before.VALOR);
    if (moved == 0) return true;
    // The details that follow, each with the value it takes.
    std::vector<std::pair<CIGHRecord, double>> follow;
    if (!payable(edited)) {
        const auto p = std::find_if(details.begin(), details.end(), payable);
        // Commitments without a balancing line: the edit stands alone.
        if (p == details.end()) return true;
        follow.push_back({*p, toCents(p->VALOR - sense(*p) * moved)});
    } else {
        // The payable line's new amount spreads over the ordinary details in proportion to their
        // values, the rest on the last, so that debits and credits keep the difference written.
        std::vector<const CIGHRecord*> others;
        std::vector<double> weights;
        double held = 0;
        for (const CIGHRecord& d : details)
            if (ordinary(d) && !same(d, edited)) {
                others.push_back(&d);
                weights.push_back(d.VALOR);
                held += d.VALOR;
            }
        if (others.empty() || !(held > 0)) return true;
        const std::vector<double> shares = sharesInCents(moved, weights, held);
        for (size_t i = 0; i < others.size(); ++i)
            // A debit detail moves as the credit payable line does, the other way round signed.
            follow.push_back({*others[i], toCents(others[i]->VALOR - sense(*others[i]) * shares[i])});
    }
    for (const auto& [d, value] : follow) {
        // What the detail may take: its item's balance and what the detail already pays it.
        FCTI().clear();
        FCTI().CNSFCT = d.CNSFCT.str();
        FCTI().N_CUOTA = d.N_CUOTA;
        const double balance =
            FCTI.file().tryFetch(FCTILLAVE) ? FCTI().VR_TOTAL - FCTI().ACUM_PAG + d.VALOR : 0;
        if (value < 0 || value > balance + 0.005) {
            const QString text = S("El detalle ") + d.IMPUTACION.clip() + S(" de la cuota ") +
                                 QString::number(d.N_CUOTA) + S(" seguiría con ") +
                                 format(value, S("@n-15.2")).trimmed() + S(" y su saldo es ") +
                                 format(balance, S("@n-15.2")).trimmed();
            if (detailForm_)
                detailForm_->refuseWith([text] {
                    runtime::Message(text, S("Revise "), runtime::Icon::Question, runtime::Button::OK);
                });
            return false;
        }
        if (!send(S("UPDATE CIGH SET VALOR = ") + FNSQLFMT(value) + S(" WHERE CNSCIG = ") +
                  FNSQLFMT(d.CNSCIG.str()) + S(" AND CNSFCT = ") + FNSQLFMT(d.CNSFCT.str()) +
                  S(" AND N_CUOTA = ") + FNSQLFMT(double(d.N_CUOTA)) + S(" AND IMPUTACION = ") +
                  FNSQLFMT(d.IMPUTACION.str())))
            return false;
    }
    return true;
}

// ---- The post-edit steps ----

bool BrwCIG::keepingRecords(const std::function<bool()>& work) {
    // The form reads its record again after its save and keeps it when refused.
    const CIGRecord cig = CIG();
    const CIGDRecord cigd = CIGD();
    const CIGHRecord cigh = CIGH();
    const bool done = work();
    CIG() = cig;
    CIGD() = cigd;
    CIGH() = cigh;
    return done;
}

int BrwCIG::Run(int number, int request) {
    if (number == 1) LOC.ImgCIG = CIG();
    if (number == 2) {
        LOC.ImgCIGD = CIGD();
        ChangeConditionsMode = 0;
    }
    if (number == 3) LOC.ImgCIGH = CIGH();
    const int result = BrowseManager::Run(number, request);
    if (result != Response::Completed || this->request() == Request::View) return result;
    // The records the forms left, for the lists to find their rows again afterwards.
    const CIGRecord cig = CIG();
    const CIGDRecord cigd = CIGD();
    const CIGHRecord cigh = CIGH();
    // The range widens only with the numbers of orders kept; the comparisons are textual.
    if (number == 1 && request == Request::Insert) {
        if (CIG().N_CBTE.str() > LOC.Hasta.str()) LOC.Hasta = CIG().N_CBTE.str();
        if (LOC.Desde.str() > CIG().N_CBTE.str()) LOC.Desde = CIG().N_CBTE.str();
    }
    if (number == 1) {
        Display();
        lines->resetFromFile();
        details->resetFromFile();
    } else {
        RefrescaListas();
    }
    CIG() = cig;
    CIGD() = cigd;
    CIGH() = cigh;
    CIG.file().tryFetch(CIGLLAVE0);
    CIGD.file().tryFetch(CIGDLLAVE);
    CIGH.file().tryFetch(CIGHLLAVE);
    return result;
}

bool BrwCIG::afterOrder(int request) {
    if (request == Request::Change && CIG().IDTERCERO.clip() != LOC.ImgCIG.IDTERCERO.clip()) {
        if (!BorraLineas()) return false;
        CIG().clear();
        CIG().CNSCIG = LOC.ImgCIG.CNSCIG;
        if (!CIG.file().tryFetch(CIGLLAVE0)) return true;
        CIG().VALOR = 0;
        return CIG.file().tryUpdate();
    }
    // The form has deleted the order; its lines and their details go with it.
    if (request == Request::Delete) return BorraLineas();
    return true;
}

bool BrwCIG::afterLine(int request) {
    const QString order = CIGD().CNSCIG.str();
    const QString now = CIGD().CNSFCT.str();
    const QString before = LOC.ImgCIGD.CNSFCT.str();
    // A new line pays its commitment's open balance: the paid amounts move by what it pays.
    const auto paysItsCommitment = [this, &now] {
        Pagado antes;
        LOC.CNSFCT = now;
        return PagadoCalculado(now, antes) && GeneraDetalles() && MuevePagado(now, antes);
    };
    if (request == Request::Insert) return paysItsCommitment();
    if (request == Request::Change && clip(now) != clip(before))
        return DevuelveLinea(order, before) && paysItsCommitment() && GrabaTotalOrden();
    // A deleted line takes its details with it, and gives back what they paid.
    if (request == Request::Delete) return DevuelveLinea(order, now) && GrabaTotalOrden();
    return true;
}

bool BrwCIG::afterDetail(int request) {
    // A detail inserted by hand counts as a change of its value.
    const bool recompute = request == Request::Delete || request == Request::Insert ||
                           (request == Request::Change && CIGH().VALOR != LOC.ImgCIGH.VALOR);
    if (!recompute) return true;
    const bool deleted = request == Request::Delete;
    const CIGHRecord now = CIGH();
    const CIGHRecord before = LOC.ImgCIGH;
    const CIGHRecord& edited = deleted ? before : now;
    const QString commitment = edited.CNSFCT.str();
    const QString order = edited.CNSCIG.clip();
    // What the commitment's orders paid before the form's write: the write undone in the records.
    PagosCompromiso records;
    if (!LeePagos(commitment, records, order)) return false;
    std::vector<CIGHRecord>& ofOrder = records.details[order];
    if (!deleted)
        std::erase_if(ofOrder, [&](const CIGHRecord& d) {
            return d.CNSFCT.clip() == now.CNSFCT.clip() && d.N_CUOTA == now.N_CUOTA &&
                   d.IMPUTACION.clip() == now.IMPUTACION.clip();
        });
    if (request != Request::Insert) ofOrder.push_back(before);
    const Pagado antes = PagadoDe(records);
    LOC.CNSFCT = commitment;
    return LineaCuadrada(request, before, now) && GrabaValorLinea() && GrabaTotalOrden() &&
           MuevePagado(commitment, antes);
}

int BrwCIG::Kill() {
    if (killed_) return Level::Benign;
    killed_ = true;
    const int level = BrowseManager::Kill();
    GLO::CLASE_NOM = LOC.ClaseNom.str();
    GLO::VARIABLEALFA = "";
    if (!LOC.Hasta.isBlank()) ImprimeComprobantes(LOC.Desde.str(), LOC.Hasta.str());
    return level;
}

} // namespace zort1
