// The rebuild of a commitment's instalments and their template lines.
#include "plan/cuotas.h"

#include "frame/look_ups.h"
#include "frame/process_log.h"
#include "frame/queues.h"
#include "frame/run_frame.h"
#include "plan/slc_trfii.h"
#include "platform/accounting/settings.h"
#include "platform/accounting/sql.h"
#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ipfr.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/runtime.h"

#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace zort::plan {

using namespace zort::tables;
using zort::accounting::FNSQLFMT;
namespace Response = zort::framework::Response;

namespace {

constexpr int kInsert = 1;
constexpr int kChange = 2;
constexpr int kDelete = 3;

QString clipped(const zort::TextBase& t) {
    return clip(t.str());
}

// What the check and the deletion read of the commitment's items, and no more.
QString itemsStatement() {
    return "SELECT FCTI.ESTADO,FCTI.ACUM_PAG,FCTI.MCPCNS,FCTI.IDMANUAL,FCTI.N_CUOTA,FCTI.VR_TOTAL,FCTI.DB_CR,"
           "FCTI.TP_IMPT,FCTI.CXP_CXC,FCTI.N_NOTA,FCTI.IND_ANTICIPO FROM FCTI WHERE "
           "FCTI.CNSFCT = " +
           FNSQLFMT(FCT().CNSFCT.str());
}

// The numbers of the commitment's items; false when the statement is refused.
bool takenNumbers(std::set<int>& taken) {
    const QString statement =
        "SELECT FCTI.N_CUOTA FROM FCTI WHERE FCTI.CNSFCT = " + FNSQLFMT(FCT().CNSFCT.str());
    if (!WDUM.file().trySql(statement)) return false;
    while (WDUM.file().next())
        taken.insert(WDUM().C1.str().trimmed().toInt());
    return true;
}

} // namespace

Cuotas::Cuotas(TotalesLOC& loc, const TotalesSettings& settings, TotalesHooks hooks)
    : LOC(loc), set_(settings), hooks_(hooks), gen_(loc, settings, hooks), totales_(loc, settings, hooks) {}

bool Cuotas::sayStatus(const ErrorStatus& why) {
    runtime::Message(QString::number(why.code) + QLatin1Char(' ') + clip(why.reason()));
    return false;
}

void Cuotas::trace(const QString& line) {
    if (set_.Debug != 0 && hooks_.log) hooks_.log->write(line);
}

bool Cuotas::send(const QString& statement) {
    if (FCTI.file().trySql(statement)) return true;
    if (inSave_) return false;
    runtime::Message(QString::number(data::ctx().errorCode()) + QLatin1Char(' ') +
                     clip(data::ctx().status().reason()));
    return false;
}

int Cuotas::instalmentCount(int plazo, int grace, int amortizacion) {
    if (amortizacion <= 0) return 1;
    const int n = (plazo - grace) / amortizacion; // the fraction dropped, toward zero
    return n == 0 ? 1 : n;
}

void Cuotas::Gen_FCTI_(int rows, int number, const std::function<void()>& frmFCTi) {
    auto& ctx = data::ctx();
    // The item driver's own lines: a sparse trace has none.
    const auto trace = [this](const QString& line) {
        if (set_.traceLines == TraceLines::Full) Cuotas::trace(line);
    };
    trace(" Gen_FCTI_ Loc:Request " + QString::number(LOC.Request) + " Records(Queue:Browse) " +
          QString::number(rows) + " Loc:Number " + QString::number(number) + " VALOR " +
          decimalText(FCT().VR_FACTURA) + " CUOTA " + decimalText(FCT().CUOTA) + " GLO:TP_APLICACION " +
          GLO::TP_APLICACION.str());
    auto response = [&] {
        return " GlobalResponse " + QString::number(ctx.GlobalResponse) + " RequestCancelled " +
               QString::number(Response::Cancelled) + " Loc:Number " + QString::number(number);
    };
    const auto goesOn = [&] { return set_.GeneraTrasCancelar || ctx.GlobalResponse != Response::Cancelled; };
    if (LOC.Request == kInsert && rows == 0) {
        frmFCTi();
        trace(" ANTES crea_PPc" + response());
        if (goesOn()) {
            crea_PPc();
            if (number == 3) totales_.Actu_FCT();
            ctx.GlobalResponse = Response::Cancelled;
        }
    } else if (LOC.Request == kInsert || LOC.Request == kChange) {
        frmFCTi();
        trace(" ANTES Actu_FCT" + response());
        if (goesOn() && number == 3) totales_.Actu_FCT();
    } else if (LOC.Request == kDelete) {
        frmFCTi();
        if (goesOn() && number == 3) totales_.Actu_FCT();
    }
}

bool Cuotas::templateHeader() {
    LOC.QFCTI.clear();
    zort1::QIVA.free();
    LOC.QTRFI.clear();
    LOC.NUMDIST = 0;
    TRF().clear();
    TRF().COMPANIA = GLO::CIAUSR;
    TRF().TRANSACCION = FCT().TRANSACCION;
    return TRF.file().tryFetch(TRFLLAVE);
}

void Cuotas::crea_PPc() {
    if (!templateHeader()) return;
    // A rebuild wrote its totals with its lines: read again they are the same, unless a person
    // changed the balancing line in its form since.
    if (Genera_PPc() && totalsCurrent_) return;
    totales_.Actu_FCT();
}

bool Cuotas::askForRebuild() {
    inSave_ = false;
    refusedCheck_ = 0;
    totales_.releaseItemForm(false); // a line held by an earlier try went with its rollback
    if (!templateHeader()) return false;
    askOptionalRows();
    return true;
}

bool Cuotas::rebuildInSave() {
    inSave_ = true;
    refusedCheck_ = 0;
    rebuiltInSave_ = true;
    const QuietRefusals quiet;
    if (!checkTraced()) return false;
    if (LOC.ERR != 1 && LOC.ERR != 2) return rebuild(false);
    // Refused, the lines stay and the header follows them, as after a refused rebuild of its own.
    refusedCheck_ = LOC.ERR;
    auto& c = data::ctx();
    totales_.holdItemForm();
    totales_.Actu_FCT();
    if (!c.refusedInTransaction()) return true;
    c.status() = c.firstRefusal();
    return false;
}

bool Cuotas::Act_Ga_InInSave(double vrGasto) {
    inSave_ = true;
    const QuietRefusals quiet;
    totales_.holdItemForm();
    if (followInstalment(vrGasto) && !data::ctx().refusedInTransaction()) return true;
    if (data::ctx().refusedInTransaction()) data::ctx().status() = data::ctx().firstRefusal();
    return false;
}

void Cuotas::afterSave() {
    inSave_ = false;
    const bool rebuilt = std::exchange(rebuiltInSave_, false);
    if (refusedCheck_ != 0) {
        runtime::Message(
            QLatin1String(refusedCheck_ == 1 ? "Compromiso con COMPROBANTE " : "Compromiso con Abonos "),
            " No se Regenera " + clipped(FCT().N_FACTURA), runtime::Icon::Information, "&Aceptar");
        refusedCheck_ = 0;
    } else if (rebuilt) {
        completeGenerated();
        if (!totalsCurrent_) totales_.Actu_FCT();
        return;
    }
    totales_.releaseItemForm(true);
}

bool Cuotas::checkTraced() {
    trace(" ANTES REVISA_PPC VALOR " + decimalText(FCT().VR_FACTURA) + " CUOTA " + decimalText(FCT().CUOTA));
    const bool checked = REVISA_PPC();
    trace(" DESPUES REVISA_PPC VALOR " + decimalText(FCT().VR_FACTURA) + " CUOTA " +
          decimalText(FCT().CUOTA) + " ERR# " + QString::number(LOC.ERR));
    return checked;
}

void Cuotas::askOptionalRows() {
    totalsCurrent_ = false;
    LOC.ERR = 0;
    LOC.Gen.SlcTASA = 0;
    LOC.Gen.TasaFCTI = 0;
    LOC.Kinds = {};
    Carga_QTRFI();
    const QString tasa = clipped(FCT().IND_TASA);
    Lee_Variables();
    // The commitment's own rate indicator stands for this rebuild instead of the settings.
    if (tasa == QLatin1String("1")) {
        LOC.Gen.SlcTASA = 1;
        LOC.Gen.TasaFCTI = 1;
    } else if (tasa == QLatin1String("2")) {
        LOC.Gen.TasaFCTI = 2;
    }
    const QString transaction = FCT().TRANSACCION.str();
    if (LOC.Gen.SLCIPF != 0) {
        if (HayTipo_A()) SlcTRFIi(QStringLiteral("A"), transaction);
        if (HayTipo_R()) SlcTRFIi(QStringLiteral("R"), transaction);
        if (HayTipo_V()) SlcTRFIi(QStringLiteral("V"), transaction);
    }
    if (LOC.Gen.SLCIPFN != 0) {
        if (HayTipo_N()) SlcTRFIi(QStringLiteral("N"), transaction);
        if (HayTipo_O()) SlcTRFIi(QStringLiteral("O"), transaction);
        if (HayTipo_D()) SlcTRFIi(QStringLiteral("D"), transaction);
    }
    zort1::readThirdParty(FCT().IDTERCERO.str());
}

bool Cuotas::Genera_PPc() {
    askOptionalRows();
    // The check, the deletion and the new lines in one transaction, begun after every question and
    // picker: nobody orders, posts or pays an item between the check and its deletion.
    // The header is taken with its lines: its total is written with them, before the commit.
    auto& c = data::ctx();
    const bool own = !c.inTransaction();
    if (own && !c.beginTransaction({QStringLiteral("FCT"), QStringLiteral("FCTI")})) {
        if (c.errorCode() != LockedError) return sayStatus(c.status());
        zort1::avisaTablasOcupadas();
        return false;
    }
    // A refused check stops the rebuild: items that are ordered, posted or paid are never rebuilt.
    const bool checked = checkTraced();
    if (own && (!checked || LOC.ERR == 1 || LOC.ERR == 2)) c.rollback(); // before any message
    if (!checked) return false;
    const QString caption = " No se Regenera " + clipped(FCT().N_FACTURA);
    if (LOC.ERR == 1) {
        runtime::Message(QStringLiteral("Compromiso con COMPROBANTE "), caption, runtime::Icon::Information,
                         "&Aceptar");
        return false;
    }
    if (LOC.ERR == 2) {
        runtime::Message(QStringLiteral("Compromiso con Abonos "), caption, runtime::Icon::Information,
                         "&Aceptar");
        return false;
    }
    // A refused delete leaves the old items: generating over them would double them.
    if (!rebuild(own)) return false;
    completeGenerated();
    return true;
}

void Cuotas::completeGenerated() {
    if (!LOC.QFCTI.empty()) {
        LOC.BASERET = 0;
        gen_.QFcti_();
        gen_.Dist_Generadas();
        totales_.Actu_FCT();
        zort1::QIVA.free();
        LOC.QTRFI.clear();
    }
    // The balancing line the rebuild added is shown once the lines are complete, as it then stands.
    totalsCurrent_ = !totales_.releaseItemForm(true);
}

bool Cuotas::rebuild(bool own) {
    auto& c = data::ctx();
    bool deleted = false;
    bool generated = false;
    {
        // The template and what its lines look up do not change while the lines are made.
        const data::KeptReads kept(c, {QStringLiteral("TRFI"), QStringLiteral("IPF"), QStringLiteral("IPFR"),
                                       QStringLiteral("IPFB"), QStringLiteral("PRO"), QStringLiteral("RET"),
                                       QStringLiteral("ACEC"), QStringLiteral("CUE")});
        // The imputations of the template's rows, and their references, in one statement each, not
        // one by one for each line.
        const QString company = FNSQLFMT(GLO::CIAUSR.str());
        std::map<QString, QString> references;
        QStringList imputations;
        for (const QTRFIRow& r : LOC.QTRFI)
            if (references.emplace(r.IMPUTACION, Generacion::referencesStatement(r.IMPUTACION)).second)
                imputations << FNSQLFMT(r.IMPUTACION);
        if (!IPF.file().keepFetches(IPFLLAVE, "SELECT IPF.* FROM IPF WHERE IPF.COMPANIA = " + company +
                                                  " AND IPF.IMPUTACION IN (SELECT TRFI.IMPUTACION FROM TRFI "
                                                  "WHERE TRFI.COMPANIA = " +
                                                  company + " AND TRFI.TRANSACCION = " +
                                                  FNSQLFMT(FCT().TRANSACCION.str()) + ")") ||
            (!references.empty() &&
             !IPFR.file().keepStatements("SELECT IPFR.* FROM IPFR WHERE IPFR.COMPANIA = " + company +
                                             " AND IPFR.IMPUTACION IN (" +
                                             imputations.join(QLatin1Char(',')) + ")",
                                         QStringLiteral("IMPUTACION"), references))) {
            if (!inSave_) sayStatus(c.status());
        } else {
            deleted = Borra_Items();
        }
        if (deleted && rebuildStepHook) rebuildStepHook("deleted");
        if (deleted) {
            Genera_Cuotas();
            generated = !c.refusedInTransaction();
        }
    }
    if (generated) {
        // The totals of the new lines in the same transaction: a rebuild that stops anywhere
        // leaves the old lines with their total or the new ones with theirs. Their refusals are
        // told after the rollback, and the balancing line's form opens after the completions.
        const QuietRefusals quiet;
        totales_.holdItemForm();
        totales_.Actu_FCT();
        generated = !c.refusedInTransaction();
    }
    if (generated) {
        const bool done = !own || c.commit() || sayStatus(c.status());
        if (!done) totales_.releaseItemForm(false);
        return done;
    }
    totales_.releaseItemForm(false); // the line it held is rolled back
    const ErrorStatus why = c.refusedInTransaction() ? c.firstRefusal() : c.status();
    if (inSave_) {
        // The save that holds the transaction rolls back, then tells it.
        c.status() = why;
        return false;
    }
    if (own) c.rollback();
    // Borra_Items said why it stopped; a refusal in the generation is said here.
    if (deleted) sayStatus(why);
    return false;
}

bool Cuotas::stopped() const {
    const auto& c = data::ctx();
    return c.inTransaction() && c.refusedInTransaction();
}

void Cuotas::Carga_QTRFI() {
    const QString statement =
        "SELECT TRFI.COMPANIA,TRFI.TRANSACCION,TRFI.IMPUTACION,TRFI.TP_IMPT,TRFI.NTZ,IPF.INDCPTORET FROM "
        "TRFI "
        "INNER JOIN IPF ON TRFI.COMPANIA = IPF.COMPANIA AND TRFI.IMPUTACION = IPF.IMPUTACION AND "
        "TRFI.COMPANIA = " +
        FNSQLFMT(GLO::CIAUSR.str()) + " AND " + "TRFI.TRANSACCION = " + FNSQLFMT(FCT().TRANSACCION.str()) +
        templateRowsOrder();
    if (!WDUM.file().trySql(clip(statement.left(10039)))) {
        runtime::Message(clip(data::ctx().status().reason()));
        return;
    }
    while (WDUM.file().next()) {
        QTRFIRow row;
        row.COMPANIA = clipped(WDUM().C1);
        row.TRANSACCION = clipped(WDUM().C2);
        row.IMPUTACION = clipped(WDUM().C3);
        row.TP_IMPT = clipped(WDUM().C4);
        row.NTZ = clipped(WDUM().C5);
        row.INDCPTORET = clipped(WDUM().C6);
        LOC.QTRFI.push_back(row);
    }
}

void Cuotas::Lee_Variables() {
    // One statement for all of them, read afresh for every rebuild.
    const std::vector<int> v = accounting::readNumericSwitches(
        {QStringLiteral("FCTI:GeneraFCTI"), QStringLiteral("RoundBase"), QStringLiteral("SLCIPF"),
         QStringLiteral("SLCIPFN"), QStringLiteral("TRFI:TerceroNoREQ"), QStringLiteral("SlcTASA"),
         QStringLiteral("FCTI:TasaFCTI"), QStringLiteral("ZORT1:Valida_REF")},
        QStringLiteral("0"));
    LOC.Gen.GeneraFCTI = v[0];
    LOC.Gen.RoundBase = v[1];
    LOC.Gen.SLCIPF = v[2];
    LOC.Gen.SLCIPFN = v[3];
    LOC.Gen.TerceroNoREQ = v[4];
    const QString tasa = clipped(FCT().IND_TASA);
    if (tasa != QLatin1String("1") && tasa != QLatin1String("2")) {
        LOC.Gen.SlcTASA = v[5];
        LOC.Gen.TasaFCTI = v[6];
    }
    LOC.Gen.Valida_REF = v[7];
}

// A row of the commitment's company and transaction of that type, nature and kind (null: any).
bool Cuotas::hasKind(const char* tp, const char* ntz, const char* kind) const {
    const QString company = clipped(GLO::CIAUSR);
    const QString transaction = clipped(FCT().TRANSACCION);
    for (const QTRFIRow& r : LOC.QTRFI) {
        if (clipped(r.COMPANIA) != company || clipped(r.TRANSACCION) != transaction) continue;
        if (tp && clipped(r.TP_IMPT) != QLatin1String(tp)) continue;
        if (ntz && clipped(r.NTZ) != QLatin1String(ntz)) continue;
        if (kind && clipped(r.INDCPTORET) != QLatin1String(kind)) continue;
        return true;
    }
    return false;
}

bool Cuotas::HayTipo_A() {
    return LOC.Kinds.A = hasKind("C", "DB", "A");
}
bool Cuotas::HayTipo_R() {
    return LOC.Kinds.R = hasKind("C", "CR", "R");
}
bool Cuotas::HayTipo_V() {
    return LOC.Kinds.V = hasKind("C", "CR", "V");
}
bool Cuotas::HayTipo_N() {
    return LOC.Kinds.N = hasKind("N", nullptr, nullptr);
}
bool Cuotas::HayTipo_O() {
    return LOC.Kinds.O = hasKind("C", nullptr, "O");
}
bool Cuotas::HayTipo_D() {
    return LOC.Kinds.D = hasKind(nullptr, nullptr, "D");
}

std::vector<Cuotas::CheckedItem> Cuotas::checkedItems() {
    std::vector<CheckedItem> rows;
    while (FCTI.file().next()) {
        const FCTIRecord& i = FCTI();
        CheckedItem r;
        r.ESTADO = clipped(i.ESTADO);
        r.ACUM_PAG = i.ACUM_PAG;
        r.MCPCNS = clipped(i.MCPCNS);
        r.IDMANUAL = accounting::toWholeNumber(i.IDMANUAL.str());
        r.N_CUOTA = i.N_CUOTA;
        const auto is = [](const zort::TextBase& t, const char* v) {
            return clipped(t).toUpper() == QLatin1String(v);
        };
        r.handBase = r.IDMANUAL == 1 && is(i.TP_IMPT, "N") && !is(i.CXP_CXC, "1") && i.N_NOTA.isBlank() &&
                     !is(i.IND_ANTICIPO, "S");
        r.VR_TOTAL = i.VR_TOTAL;
        r.DB_CR = clipped(i.DB_CR).toUpper();
        rows.push_back(r);
    }
    return rows;
}

bool Cuotas::REVISA_PPC() {
    checked_.reset();
    if (!send(itemsStatement())) return false;
    // Every item is kept: in a transaction, the deletion works on what was checked.
    std::vector<CheckedItem> rows = checkedItems();
    for (const CheckedItem& r : rows) {
        if (r.ESTADO >= QLatin1String("1"))
            LOC.ERR = 1;
        else if (r.ACUM_PAG > 0)
            LOC.ERR = 2;
        else if (!r.MCPCNS.isEmpty())
            LOC.ERR = 1;
        else
            continue;
        // The buffer on the whole item that stopped it, as a reading that stops there leaves it:
        // the totals computed after a refusal read the item in hand.
        FCTI().clear();
        FCTI().CNSFCT = FCT().CNSFCT;
        FCTI().N_CUOTA = r.N_CUOTA;
        FCTI.file().tryFetch(FCTILLAVE);
        break;
    }
    if (data::ctx().inTransaction()) checked_ = std::move(rows);
    return true;
}

bool Cuotas::Borra_Items() {
    left_.reset();
    std::vector<CheckedItem> rows;
    if (checked_) {
        rows = std::move(*checked_);
        checked_.reset();
    } else {
        if (!send(itemsStatement())) return false;
        rows = checkedItems();
    }
    left_.emplace();
    QStringList gone;
    LOC.HandDB = LOC.HandCR = 0;
    for (const CheckedItem& r : rows) {
        if (r.IDMANUAL == 1)
            left_->insert(r.N_CUOTA);
        else
            gone << QString::number(r.N_CUOTA);
        if (r.handBase) (r.DB_CR == QLatin1String("DB") ? LOC.HandDB : LOC.HandCR) += r.VR_TOTAL;
    }
    // Every item read goes by its key in one statement. One that cannot go would be generated
    // over: the rebuild stops.
    if (!gone.isEmpty() && !send("DELETE FROM FCTI WHERE FCTI.CNSFCT = " + FNSQLFMT(FCT().CNSFCT.str()) +
                                 " AND FCTI.N_CUOTA IN (" + gone.join(QLatin1Char(',')) + ")")) {
        left_.reset();
        return false;
    }
    return true;
}

void Cuotas::Genera_Cuotas() {
    LOC.NumCuotas = instalmentCount(FCT().PLAZO, FCT().PER_GR_K, FCT().AMORTIZACION);
    LOC.QCOSTO.clear();
    gen_.Carga_QCOSTO();
    LOC.UnaVez = 0;
    LOC.PasoUnaVez = 0;
    // In a transaction nobody else adds lines to the commitment: the lines are written together.
    std::set<int> taken;
    const bool hold = data::ctx().inTransaction() && (left_ ? (taken = *left_, true) : takenNumbers(taken));
    left_.reset();
    if (hold) gen_.holdLines(std::move(taken));
    Reparte_Cuotas();
    Genera_UnaVez();
    if (hold && (stopped() || !gen_.writeHeldLines())) return;
    if (!LOC.QCOSTO.empty() && !stopped()) gen_.Recalc_Costos();
}

void Cuotas::Reparte_Cuotas() {
    LOC.ACUM_CUOTA = 0;
    LOC.Cuota = 0;
    const int n = LOC.NumCuotas;
    LOC.VR_CUOTA = n > 0 ? std::round(FCT().VR_FACTURA / n) : 0;
    // The base entered by hand, shared over the instalments as the value is.
    const auto share = [n](double whole, double& made, bool last) {
        const double part = last ? std::round((whole - made) * 100.0) / 100.0 : std::round(whole / n);
        made += part;
        return part;
    };
    double handDB = 0, handCR = 0;
    int progress = 0;
    while (LOC.Cuota < n && !stopped()) {
        Limpia_Item();
        ++progress;
        GLO::TREG = progress * 100 / n;
        if (hooks_.refresh) hooks_.refresh();
        ++LOC.Cuota;
        // The last instalment takes the rounding rest, to the cent.
        const double value =
            LOC.Cuota == n ? std::round((FCT().VR_FACTURA - LOC.ACUM_CUOTA) * 100.0) / 100.0 : LOC.VR_CUOTA;
        LOC.HandCuotaDB = share(LOC.HandDB, handDB, LOC.Cuota == n);
        LOC.HandCuotaCR = share(LOC.HandCR, handCR, LOC.Cuota == n);
        gen_.Lineas_Cuota(LOC.Cuota, value);
        LOC.ACUM_CUOTA += value;
    }
    LOC.HandCuotaDB = LOC.HandCuotaCR = 0;
}

void Cuotas::Genera_UnaVez() {
    if (LOC.UnaVez == 0 || stopped()) return;
    LOC.PasoUnaVez = LOC.UnaVez;
    Limpia_Item();
    double value = FCT().VR_FACTURA;
    if (FCT().VR_FACTURA <= 0 && FCT().CUOTA > 0) value = FCT().CUOTA;
    LOC.Cuota = LOC.NumCuotas;
    gen_.Lineas_Cuota(LOC.NumCuotas, value);
}

void Cuotas::Limpia_Item() {
    FCTI().clear();
    FCTI().CNSFCT = FCT().CNSFCT;
}

void Cuotas::Act_Ga_In(int response, int request, double vrGasto) {
    if (response != Response::Completed || request != kChange) return;
    followInstalment(vrGasto);
}

bool Cuotas::followInstalment(double vrGasto) {
    if (vrGasto == FCT().CUOTA || clipped(GLO::TP_APLICACION) == QLatin1String("2")) return true;
    const QString statement = "SELECT * FROM FCTI WHERE  FCTI.CNSFCT = " + FNSQLFMT(FCT().CNSFCT.str());
    trace(" Act_Ga_In " + statement);
    std::vector<FCTIRecord> rows;
    if (FCTI.file().trySql(statement)) {
        rows = data::rowsOf(FCTI.file(), FCTI());
    } else {
        if (inSave_) return false;
        runtime::Message(clip(data::ctx().status().reason()));
    }
    const auto units = [](double v) { return std::round(v); };
    const auto cents = [](double v) { return std::round(v * 100.0) / 100.0; };
    const bool byRate = clipped(FCT().IND_TASA) == QLatin1String("1");
    auto fields = [](const FCTIRecord& r) {
        return clipped(r.IMPUTACION) + " FCTI:VR_TOTAL = " + decimalText(r.VR_TOTAL) +
               " FCTI:TASA = " + decimalText(r.TASA) + " FCTI:BASE = " + decimalText(r.BASE);
    };
    for (FCTIRecord r : rows) {
        IPF().clear();
        IPF().COMPANIA = clipped(FCT().COMPANIA);
        IPF().IMPUTACION = clipped(r.IMPUTACION);
        if (!IPF.file().tryFetch(IPFLLAVE)) IPF().clear();
        trace("FCTI:IMPUTACION = " + fields(r));
        auto byRateValue = [&] {
            r.BASE = FCT().CUOTA;
            r.VR_TOTAL = cents(r.BASE * r.TASA / 100.0);
            if (LOC.Gen.RoundBase != 0) r.VR_TOTAL = units(r.TASA / 100.0 * r.BASE);
            if (set_.RoundFCT == 1) {
                r.BASE = units(r.BASE);
                r.VR_TOTAL = units(r.TASA / 100.0 * r.BASE);
            }
        };
        if (r.TASA > 0) {
            byRateValue();
            trace("NUEVO FCTI:IMPUTACION = " + fields(r));
        }
        const QString nature = clipped(IPF().TIPOCPTO).toUpper();
        const QString group = clipped(IPF().CLASECTA);
        if (nature == QLatin1String("GA") || nature == QLatin1String("IN") || nature == QLatin1String("CT") ||
            nature == QLatin1String("CM") || group == QLatin1String("5") || group == QLatin1String("6")) {
            if (byRate) {
                byRateValue();
            } else if (vrGasto != 0) {
                // Without a former instalment amount there is no share to keep: the item stays.
                r.VR_TOTAL = FCT().CUOTA * (r.VR_TOTAL / vrGasto);
                if (set_.RoundFCT == 1) r.VR_TOTAL = units(r.VR_TOTAL);
            }
        }
        if (set_.RoundFCT == 1) r.VR_TOTAL = units(r.VR_TOTAL);
        FCTI().clear();
        FCTI().CNSFCT = r.CNSFCT;
        FCTI().N_CUOTA = r.N_CUOTA;
        if (FCTI.file().tryFetch(FCTILLAVE)) {
            FCTI() = r;
            // In a save a line left behind would disagree with its header: the save stops.
            if (!FCTI.file().tryUpdate() && inSave_) return false;
        }
    }
    totales_.Actu_FCT();
    return true;
}

} // namespace zort::plan
