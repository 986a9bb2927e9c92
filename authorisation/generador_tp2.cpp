// The marking window's own order generator: the entry, the order built in memory, its writing and
// the spreading of the marked notes.
#include "authorisation/generador_tp2.h"

#include "authorisation/crear_orden.h"
#include "authorisation/keyed_writes.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/process_log.h"
#include "frame/queues.h"
#include "notes/totales_nota.h"
#include "orders/pagado.h"
#include "orders/valor_linea.h"
#include "platform/accounting/numbering.h"
#include "platform/accounting/settings.h"
#include "platform/accounting/sql.h"
#include "platform/core/cents.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"
#include "platform/runtime/runtime.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace zort1::authorisation {

using namespace zort;
using namespace zort::tables;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

QString literal(const QString& v) {
    return accounting::FNSQLFMT(clip(v));
}

QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

bool isDB(const QString& side) {
    return clip(side) == QLatin1String("DB");
}

void reached(const char* write) {
    if (orderWriteHook) orderWriteHook(write);
}

const QString kNoPartial = S("Proceso no Continuado");

// Marked commitments whose reads are asked for in one statement each.
constexpr int kReadChunk = 500;

} // namespace

GeneradorOrdenTP2::GeneradorOrdenTP2(GeneradorTP2Options options) : opt_(std::move(options)) {
    if (!opt_.askPartial) opt_.askPartial = [] { callWithinModule(S("ZORT1:BRWFCTGLO")); };
    if (!opt_.refuse)
        opt_.refuse = [](const QString& text, const QString& caption) { runtime::Message(text, caption); };
}

// Whole units where the run rounds, whole cents always.
double GeneradorOrdenTP2::redondea(double v) const {
    return Redondeo ? toUnits(v) : toCents(v);
}

void GeneradorOrdenTP2::falla(const QString& prefix) {
    Error = 1;
    framework::tell(framework::Tell::Message, {}, prefix);
}

bool GeneradorOrdenTP2::envia(data::FileManager& file, const QString& statement, bool stopBox) {
    if (file.trySql(statement)) return true;
    Error = 1;
    framework::tell(stopBox ? framework::Tell::Stop : framework::Tell::Message);
    return false;
}

void GeneradorOrdenTP2::vacia() {
    QLCIG.clear();
    QLCIGD.clear();
    QLCIGH.clear();
    lineas_.clear();
    detalles_.clear();
    facturasLeidas_.clear();
    cuotasLeidas_.clear();
}

QString GeneradorOrdenTP2::nit(const QString& thirdParty) const {
    PRO().clear();
    PRO().IDTERCERO = thirdParty;
    if (!PRO.file().tryFetch(PROLLAVE)) return thirdParty;
    return PRO().NIT.clip();
}

std::uint8_t GeneradorOrdenTP2::GeneraOrdenesTP2(const InvoiceList& invoices, const NoteList& notes,
                                                 const QString& thirdParty) {
    IniciaCorrida(thirdParty);
    if (!failed() && opt_.asksPartials && GLO::PAGPARCIAL == 1) PreparaParciales(invoices);
    if (!failed() && opt_.checksNotes) ValidaNotas(invoices, notes);
    if (!failed() && !RechazoNotas) GeneraOrden(invoices, notes);
    vacia();
    // The items' partial values serve this run only, as QFCT1 does.
    QFCTI1.clear();
    QFCTI1At.clear();
    return Error;
}

void GeneradorOrdenTP2::IniciaCorrida(const QString& thirdParty) {
    vacia();
    GLO::DESDE = "";
    GLO::HASTA = "";
    Error = 0;
    RechazoNotas = false;
    Llave = opt_.orderKey.isEmpty() ? orderRunKey() : clip(opt_.orderKey);
    Redondeo = accounting::readNumericSwitch(
                   S("CIG:RoundCIG"), S("Redondear Valor STOP 20/01/2005 en Ordenes de Ingreso/Egreso"),
                   S("0")) == 1;
    Clase = GLO::CLASE_NOM.clip();
    Tercero = clip(thirdParty);
    Nit = nit(Tercero);
    parciales_.clear();
    // The regeneration's lines take the old order's terms, not the payment terms'.
    if (opt_.lineTerms) return;
    const auto terms = terminosLinea();
    if (!terms) return rechazaFactura(terminosFueraDeRango());
    std::tie(Plazo, Amortizacion) = *terms;
}

void GeneradorOrdenTP2::rechazaFactura(const QString& text) {
    Error = 1;
    ProcessLog().write(text);
    runtime::Message(text, S("Revise"), runtime::Icon::Information);
}

void GeneradorOrdenTP2::PreparaParciales(const InvoiceList& invoices) {
    // The values serve the run that asked for them: rows a browse opened outside a run left are
    // not this run's, and what this run read is gone when it ends, however it ends.
    const auto empty = [] {
        QFCT1.free();
        QFCT1.clear();
    };
    empty();
    const auto emptied = qScopeGuard(empty);
    QFCTI1.clear();
    QFCTI1At.clear();
    Parciales.clear();
    for (const QUFCT1Row& r : invoices) {
        if (r.MARCA == 0) continue;
        const QString statement = S("SELECT FCT.CNSFCT FROM FCT WHERE FCT.CNSFCT = ") +
                                  literal(r.CNSFCT.str()) + S(" AND ") + S("FCT.N_FACTURA = ") +
                                  literal(r.N_FACTURA.str()) + S(" AND ") + S("FCT.CLASE = ") +
                                  literal(Clase) + S(" AND ") + S("FCT.ESTADO = ") + literal(S(" "));
        if (!envia(WDUM.file(), statement)) return;
        QStringList keys;
        while (WDUM.file().next())
            keys << WDUM().C1.clip();
        for (const QString& key : keys) {
            GLO::CNSFCTSEL = key;
            opt_.askPartial();
        }
    }
    for (const QFCT1Row& q : QFCT1) {
        FCT().clear();
        FCT().CNSFCT = q.CNSFCT.str();
        const bool found = FCT.file().tryFetch(FCTLLAVE0);
        if (!hayValorPorPagar(q.VALOR)) {
            runtime::Message(S("No Indicado Pago parcial Para la Factura ") +
                                 (found ? FCT().N_FACTURA.clip() : QString()),
                             kNoPartial);
            continue;
        }
        const double value = redondea(q.VALOR);
        Parciales.push_back(value);
        parciales_[q.CNSFCT.clip()] = value;
        if (!found || !(FCT().VR_TOTAL > 0)) continue;
        const double balance = FCT().VR_TOTAL - FCT().ACUM_PAG;
        if (!envia(FCTI.file(), S("SELECT * FROM FCTI WHERE FCTI.CNSFCT = ") + literal(q.CNSFCT.str())))
            return;
        std::vector<FCTIRecord> items = data::rowsOf(FCTI.file(), FCTI());
        std::stable_sort(items.begin(), items.end(),
                         [](const FCTIRecord& a, const FCTIRecord& b) { return a.N_CUOTA < b.N_CUOTA; });
        // The value in cents over the items by their signed balances, the rest on the last: what
        // the commitment is paid is the value typed to the cent, and a value that is its whole
        // balance pays each item what it still owes, however many runs paid it in part before.
        std::vector<const FCTIRecord*> fresh;
        std::vector<double> weights;
        for (const FCTIRecord& item : items) {
            if (!QFCTI1At.emplace(std::pair{item.CNSFCT.clip(), item.N_CUOTA}, QFCTI1.size() + fresh.size())
                     .second)
                continue;
            fresh.push_back(&item);
            const double owed = item.VR_TOTAL - item.ACUM_PAG;
            weights.push_back(isDB(item.DB_CR.str()) ? owed : -owed);
        }
        const std::vector<double> shares = sharesInCents(value, weights, balance);
        for (size_t k = 0; k < fresh.size(); ++k) {
            QFCTI1Row row;
            row.CNSFCT = fresh[k]->CNSFCT.str();
            row.N_CUOTA = fresh[k]->N_CUOTA;
            row.VALOR = redondea(isDB(fresh[k]->DB_CR.str()) ? shares[k] : -shares[k]);
            QFCTI1.push_back(row);
        }
    }
}

void GeneradorOrdenTP2::ValidaNotas(const InvoiceList& invoices, const NoteList& notes) {
    RechazoNotas = false;
    double totalNotas = 0;
    double totalFacturas = 0;
    if (GLO::PAGPARCIAL == 1) {
        for (double v : Parciales)
            totalFacturas += v;
    } else {
        for (const QUFCT1Row& r : invoices)
            if (r.MARCA > 0) totalFacturas += r.VALOR - r.ACUM_PAG;
    }
    if (opt_.checkWaitingNotes) {
        ValidaNotasPendientes(totalFacturas);
        Parciales.clear();
        return;
    }
    for (const QUNDCRow& n : notes)
        if (n.MARCA > 0) totalNotas += n.CLASE_NOTA.clip() == QLatin1String("C") ? -n.SALDO : n.SALDO;
    const QString statement =
        S("SELECT * FROM NDCH WHERE NDCH.ESTADO = ") + literal(S("1")) + S(" AND ") + S("NDCH.CNSCIG = ") +
        literal(S("XXX")) + S(" AND ") + S("NDCH.NDCCNS IN(SELECT NDC.NDCCNS FROM NDC,PRO WHERE ") +
        S("NDC.IDTERCERO = PRO.IDTERCERO AND ") + S("PRO.NIT = ") + literal(Nit) + S(" AND ") +
        S("NDC.COMPANIA = ") + literal(GLO::CIAUSR.str()) + S(" AND ") + S("NDC.ESTADO <> ") +
        literal(S("A")) + S(" AND ") + S("NDC.CLASE = ") + literal(Clase) + S(" )");
    if (!envia(NDCH.file(), statement, false)) return;
    for (const NDCHRecord& line : data::rowsOf(NDCH.file(), NDCH())) {
        const bool marked = std::any_of(invoices.begin(), invoices.end(), [&](const QUFCT1Row& r) {
            return r.MARCA > 0 && r.CNSFCT == line.CNSFCT;
        });
        if (!marked) continue;
        IPF().clear();
        IPF().COMPANIA = GLO::CIAUSR.clip();
        IPF().IMPUTACION = line.IMPUTACION.clip();
        if (!IPF.file().tryFetch(IPFLLAVE)) continue;
        totalNotas += isDB(IPF().NTZ.str()) ? line.ACUMPAG : -line.ACUMPAG;
    }
    if (totalFacturas + totalNotas <= 0) RechazaNotas(totalNotas, totalFacturas);
    Parciales.clear();
}

void GeneradorOrdenTP2::RechazaNotas(double totalNotas, double totalFacturas) {
    opt_.refuse(S("El Saldo Total de las Notas Seleccionadas (") +
                    zort::format(totalNotas, S("@n21.2")).trimmed() +
                    S(") es Mayor al Saldo Total de las Facturas Seleccionadas (") +
                    zort::format(totalFacturas, S("@n21.2")).trimmed() + S(")"),
                S("Autorización de Ordenes"));
    RechazoNotas = true;
}

void GeneradorOrdenTP2::ValidaNotasPendientes(double totalFacturas) {
    const QString statement = S("SELECT * FROM NDC,PRO WHERE NDC.IDTERCERO = PRO.IDTERCERO AND PRO.NIT = ") +
                              literal(Nit) + S(" AND ") + S("NDC.COMPANIA = ") + literal(GLO::CIAUSR.str()) +
                              S(" AND ") + S("NDC.CLASE = ") + literal(Clase) + S(" AND ") +
                              S("NDC.NDCCNS IN(SELECT NDCH.NDCCNS FROM NDCH WHERE ") + S("NDCH.ESTADO = ") +
                              literal(S("1")) + S(" AND ") + S("NDCH.CNSCIG = ") + literal(S("XXX")) + S(")");
    if (!envia(NDC.file(), statement, false)) return;
    double totalNotas = 0;
    for (const NDCRecord& n : data::rowsOf(NDC.file(), NDC()))
        totalNotas += n.ACUMPAG;
    if (totalFacturas < totalNotas) RechazaNotas(totalNotas, totalFacturas);
}

void GeneradorOrdenTP2::GeneraOrden(const InvoiceList& invoices, const NoteList& notes) {
    {
        // Nothing is written while the order is built: the commitments' rows, items and applied
        // lines are read for many commitments at a time.
        const data::KeptReads kept(data::ctx(), {S("FCT"), S("FCTI"), S("NDCH")});
        int since = kReadChunk;
        for (int i = 0; i < invoices.count() && !failed(); ++i) {
            const QUFCT1Row& r = invoices.at(i + 1);
            if (r.MARCA == 0) continue;
            if (since++ == kReadChunk) {
                keepReads(invoices, i);
                since = 1;
            }
            AgregaFactura(r);
        }
    }
    if (!failed()) GrabaOrdenesTP2(opt_.spreadNotes ? &notes : nullptr);
    vacia();
}

void GeneradorOrdenTP2::AgregaFactura(const QUFCT1Row& row) {
    if (!envia(FCT.file(), commitmentStatement(S("FCT.CNSFCT = ") + literal(row.CNSFCT.str())))) return;
    for (const FCTRecord& fct : data::rowsOf(FCT.file(), FCT())) {
        if (GLO::F_D > 0 && fct.F_VENCE > GLO::F_D) continue;
        if (fct.VR_TOTAL < fct.ACUM_PAG) continue;
        QFCTI.free();
        Fct = fct;
        if (!CuentaItemsPendientes()) continue;
        // The partial value against the balance read now, with the tables taken: a run beside
        // this one may have paid the commitment since it was listed.
        const auto partial = parciales_.find(fct.CNSFCT.clip());
        if (GLO::PAGPARCIAL == 1 && partial != parciales_.end() &&
            !(partial->second - (fct.VR_TOTAL - fct.ACUM_PAG) < 0.005))
            return rechazaFactura(
                saldoMenorQueValor(fct.N_FACTURA.str(), fct.VR_TOTAL - fct.ACUM_PAG, partial->second));
        MaxItem = 0;
        AgregaCuotas();
        if (!failed()) AgregaNotasAplicadas();
        if (failed()) return;
    }
}

bool GeneradorOrdenTP2::CuentaItemsPendientes() {
    if (!envia(FCTI.file(), itemsStatement(S("FCTI.CNSFCT = ") + literal(Fct.CNSFCT.str())))) return false;
    for (const FCTIRecord& item : data::rowsOf(FCTI.file(), FCTI()))
        // Paid up to its total it is not pending: an order of it would be worth nothing.
        if ((GLO::F_D == 0 || item.F_P_C <= GLO::F_D) && hayValorPorPagar(item.VR_TOTAL - item.ACUM_PAG))
            return true;
    return false;
}

void GeneradorOrdenTP2::AgregaCuotas() {
    if (!envia(FCTI.file(), itemsStatement(S("FCTI.CNSFCT = ") + literal(Fct.CNSFCT.str())))) return;
    std::vector<FCTIRecord> items = data::rowsOf(FCTI.file(), FCTI());
    // Item order on both databases: the note lines take the numbers after the last item.
    std::stable_sort(items.begin(), items.end(),
                     [](const FCTIRecord& a, const FCTIRecord& b) { return a.N_CUOTA < b.N_CUOTA; });
    facturasLeidas_.insert_or_assign(Fct.CNSFCT.clip(), Fct);
    for (const FCTIRecord& item : items) {
        cuotasLeidas_.insert_or_assign({item.CNSFCT.clip(), item.N_CUOTA}, item);
        MaxItem = std::max<std::int32_t>(MaxItem, item.N_CUOTA);
        double value = item.VR_TOTAL - item.ACUM_PAG;
        if (GLO::PAGPARCIAL == 1) {
            const auto found = QFCTI1At.find({item.CNSFCT.clip(), item.N_CUOTA});
            if (found == QFCTI1At.end()) {
                runtime::Message(S("QFCTI1 ") + S("Registro no encontrado"));
                continue;
            }
            value = QFCTI1[found->second].VALOR;
        }
        L = {};
        L.CNSFCT = item.CNSFCT.clip();
        L.N_CUOTA = item.N_CUOTA;
        L.IMPUTACION = item.IMPUTACION.str();
        L.DB_CR = item.DB_CR.str();
        L.MONEDA = Fct.MONEDA.str();
        L.VALOR = value;
        AcumulaCIGH();
        AcumulaCIGD();
        AcumulaCIG();
    }
}

QString GeneradorOrdenTP2::commitmentStatement(const QString& commitments) const {
    return S("SELECT * FROM FCT WHERE ") + commitments + S(" AND ") + S("FCT.CLASE = ") + literal(Clase) +
           S(" AND ") + S("FCT.ESTADO = ") + literal(S(" "));
}

QString GeneradorOrdenTP2::itemsStatement(const QString& commitments) {
    return S("SELECT * FROM FCTI WHERE ") + commitments;
}

// The note's conditions as a correlated EXISTS, so that the commitments' keys drive the read
// (NDCHLLAVE2) rather than the party's notes, probed once a commitment.
QString GeneradorOrdenTP2::appliedStatement(const QString& commitments) const {
    QString statement = S("SELECT * FROM NDCH WHERE NDCH.ESTADO = ") + literal(S("1")) + S(" AND ") +
                        S("NDCH.CNSCIG = ") + literal(S("XXX")) + S(" AND ") + commitments + S(" AND ") +
                        S("EXISTS(SELECT 1 FROM NDC,PRO WHERE NDC.NDCCNS = NDCH.NDCCNS AND ") +
                        S("NDC.IDTERCERO = PRO.IDTERCERO AND ") + S("PRO.NIT = ") + literal(Nit) +
                        S(" AND ") + S("NDC.COMPANIA = ") + literal(GLO::CIAUSR.str()) + S(" AND ");
    if (opt_.onlyActiveNotes) statement += S("NDC.ESTADO <> ") + literal(S("A")) + S(" AND ");
    return statement + S("NDC.CLASE = ") + literal(Clase) + S(" ) ");
}

void GeneradorOrdenTP2::keepReads(const InvoiceList& invoices, int from) {
    std::map<QString, QString> commitments, items, applied;
    QStringList keys;
    for (int i = from; i < invoices.count() && keys.size() < kReadChunk; ++i) {
        const QUFCT1Row& r = invoices.at(i + 1);
        if (r.MARCA == 0) continue;
        const QString key = r.CNSFCT.clip(), lit = literal(key);
        if (!commitments.emplace(key, commitmentStatement(S("FCT.CNSFCT = ") + lit)).second) continue;
        items.emplace(key, itemsStatement(S("FCTI.CNSFCT = ") + lit));
        applied.emplace(key, appliedStatement(S("NDCH.CNSFCT = ") + lit));
        keys << lit;
    }
    if (keys.isEmpty()) return;
    // A refused statement here is sent again one by one, and told then.
    const QString in = S(" IN (") + keys.join(QLatin1Char(',')) + S(")");
    const QString cnsfct = S("CNSFCT");
    FCT.file().keepStatements(commitmentStatement(S("FCT.CNSFCT") + in), cnsfct, commitments);
    FCTI.file().keepStatements(itemsStatement(S("FCTI.CNSFCT") + in), cnsfct, items);
    NDCH.file().keepStatements(appliedStatement(S("NDCH.CNSFCT") + in), cnsfct, applied);
    data::ctx().succeed();
}

void GeneradorOrdenTP2::AgregaNotasAplicadas() {
    const QString statement = appliedStatement(S("NDCH.CNSFCT = ") + literal(Fct.CNSFCT.str()));
    if (!envia(NDCH.file(), statement, false)) return;
    std::vector<NDCHRecord> lines = data::rowsOf(NDCH.file(), NDCH());
    // A stated order, so that the numbers the lines take are the same on both databases.
    std::stable_sort(lines.begin(), lines.end(), [](const NDCHRecord& a, const NDCHRecord& b) {
        return std::make_pair(a.NDCCNS.str(), a.N_CUOTA) < std::make_pair(b.NDCCNS.str(), b.N_CUOTA);
    });
    for (const NDCHRecord& line : lines) {
        NDC().clear();
        NDC().NDCCNS = line.NDCCNS.str();
        if (!NDC.file().tryFetch(NDCLLAVE0)) continue;
        const bool credit = NDC().CLASENOTA.clip() == QLatin1String("C");
        QString side = credit ? S("CR") : S("DB");
        if (opt_.sideFromImputation) {
            IPF().clear();
            IPF().COMPANIA = GLO::CIAUSR.clip();
            IPF().IMPUTACION = line.IMPUTACION.clip();
            if (!IPF.file().tryFetch(IPFLLAVE)) continue;
            side = IPF().NTZ.clip();
            if (credit) side = isDB(side) ? S("CR") : S("DB");
        }
        ++MaxItem;
        L = {};
        L.CNSFCT = line.CNSFCT.clip();
        L.N_CUOTA = MaxItem;
        L.IMPUTACION = line.IMPUTACION.str();
        L.DB_CR = side;
        L.MONEDA = line.MONEDA.str();
        L.NDCCNS = line.NDCCNS.clip();
        L.N_NDCH = line.N_CUOTA;
        L.VALOR = line.VALOR;
        AcumulaCIGH();
        AcumulaCIGD();
        AcumulaCIG();
    }
    data::ctx().succeed();
}

void GeneradorOrdenTP2::AcumulaCIGH() {
    const auto key = std::make_pair(L.CNSFCT, L.N_CUOTA);
    const auto found = detalles_.find(key);
    if (found == detalles_.end()) {
        CIGHRecord d;
        d.CNSCIG = Llave;
        d.CNSFCT = L.CNSFCT;
        d.N_CUOTA = static_cast<std::int16_t>(L.N_CUOTA);
        d.IMPUTACION = L.IMPUTACION;
        d.MONEDA = L.MONEDA;
        d.ESTADO = "";
        d.TRM = 0;
        d.NDCCNS = L.NDCCNS;
        d.DB_CR = L.DB_CR;
        d.N_NDCH = L.N_NDCH;
        d.VALOR = redondea(L.VALOR);
        detalles_.emplace(key, QLCIGH.size());
        QLCIGH.push_back(d);
        return;
    }
    CIGHRecord& d = QLCIGH[found->second];
    d.VALOR = redondea(d.VALOR + (isDB(L.DB_CR) ? L.VALOR : -L.VALOR));
}

void GeneradorOrdenTP2::AcumulaCIGD() {
    auto found = lineas_.find(L.CNSFCT);
    if (found == lineas_.end()) {
        CIGDRecord l;
        l.CNSCIG = Llave;
        l.CNSFCT = L.CNSFCT;
        l.N_FACTURA = Fct.N_FACTURA.str();
        l.COBRADOR = Fct.COBRADOR.str().left(12);
        l.VENDEDOR = Fct.VENDEDOR.str().left(12);
        l.FORMAPAGO = GLO::FPF.str();
        const bool payable = Clase == QLatin1String("P");
        l.BANCO = payable ? GLO::BANCO.str() : GLO::BANCOT.str();
        l.SUCURSAL = payable ? GLO::SUCURSAL.str() : GLO::SUCURSALT.str();
        l.CTA_BCO = payable ? GLO::CTA_BCO.str() : GLO::CTA_BCOT.str();
        l.BANCOT = payable ? GLO::BANCOT.str() : GLO::BANCO.str();
        l.SUCURSALT = payable ? GLO::SUCURSALT.str() : GLO::SUCURSAL.str();
        l.CTA_BCOT = payable ? GLO::CTA_BCOT.str() : GLO::CTA_BCO.str();
        l.N_CHEQUE = GLO::N_CHEQUE.str();
        l.F_CHEQUE = GLO::F_CHEQUE;
        l.PLAZO = Plazo;
        l.AMORTIZACION = Amortizacion;
        l.ESTADO = "";
        l.DB_CR = "DB";
        if (opt_.lineTerms) {
            const CIGDRecord& t = *opt_.lineTerms;
            l.CAJA = t.CAJA.str();
            l.FORMAPAGO = t.FORMAPAGO.str();
            l.BANCO = t.BANCO.str();
            l.SUCURSAL = t.SUCURSAL.str();
            l.CTA_BCO = t.CTA_BCO.str();
            l.BANCOT = t.BANCOT.str();
            l.SUCURSALT = t.SUCURSALT.str();
            l.CTA_BCOT = t.CTA_BCOT.str();
            l.N_CHEQUE = t.N_CHEQUE.str();
            l.F_CHEQUE = t.F_CHEQUE;
            l.PLAZO = t.PLAZO;
            l.AMORTIZACION = t.AMORTIZACION;
            l.ESTADO = t.ESTADO.str();
            l.TABLA = t.TABLA.str();
            l.TABLACNS = t.TABLACNS.str();
        }
        if (opt_.origen == QLatin1String("CJ")) {
            l.CAJA = GLO::CAJA.str();
            l.COBRADOR = GLO::USUARIO.str();
            l.VENDEDOR = GLO::USUARIO.str();
            l.ESTADO = "1";
        }
        found = lineas_.emplace(L.CNSFCT, QLCIGD.size()).first;
        QLCIGD.push_back(l);
    }
    CIGDRecord& l = QLCIGD[found->second];
    l.VALOR = redondea(l.VALOR + (isDB(L.DB_CR) ? L.VALOR : -L.VALOR));
}

void GeneradorOrdenTP2::AcumulaCIG() {
    if (QLCIG.empty() && !opt_.orderKey.isEmpty()) {
        // Told once: the run stops at its first failure.
        if (failed()) return;
        // The old header, whole, gives way to the one written under its key.
        CIG().clear();
        CIG().CNSCIG = Llave;
        if (!CIG.file().tryFetch(CIGLLAVE0)) return falla(S("CIG "));
        CIGRecord h = CIG();
        h.VALOR = 0;
        if (!CIG.file().tryRemove()) return falla(S("CIG "));
        QLCIG.push_back(h);
    }
    if (QLCIG.empty()) {
        CIGRecord h;
        h.CNSCIG = Llave;
        h.COMPANIA = GLO::CIAUSR.str();
        h.CLASE = GLO::CLASE_NOM.str();
        h.IDTERCERO = Tercero;
        h.USUARIO = GLO::USUARIO.str();
        h.CAJA = GLO::CAJA.str();
        h.TURNO = GLO::TURNO.str();
        h.TIPO = GLO::TPRERC.str();
        h.FECHA = GLO::F_INICIAL;
        h.ANO = QStringLiteral("%1").arg(year(GLO::F_INICIAL), 4, 10, QLatin1Char('0'));
        h.MES = two(month(GLO::F_INICIAL));
        h.DIA = two(dayOfMonth(GLO::F_INICIAL));
        h.ORIGEN = "CF";
        h.ESTADO = "";
        h.N_ORDEN = NOrden;
        // The voucher number the payment terms asked for; the window has no other.
        h.N_CBTE = GLO::N_CBTE.clip();
        h.IND_BENEF = GLO::INDBENEF.str().left(1);
        if (accounting::toNumber(GLO::INDBENEF.str()) == 1) h.NOM_BENEFICIARIO = GLO::BENEFIARIO.str();
        h.OBSERVACIONES = GLO::OBSERVACION.clip();
        if (opt_.origen == QLatin1String("CJ")) {
            h.ORIGEN = "CJ";
            h.N_CBTE = "";
            GLO::PREFIJOCNS = "CCIG";
        }
        QLCIG.push_back(h);
    }
    CIGRecord& h = QLCIG.front();
    h.VALOR = redondea(h.VALOR + (isDB(L.DB_CR) ? L.VALOR : -L.VALOR));
    GLO::STRING = Llave;
}

bool GeneradorOrdenTP2::PagosDeOrden(RowWrites& writes) {
    using ItemKey = std::pair<QString, std::int16_t>;
    // The note lines tied to the order first; then, on the rows the order was built from, in the
    // details' order, each item and commitment as it stands after each detail.
    for (const CIGHRecord& d : QLCIGH)
        if (!d.NDCCNS.isBlank())
            writes.add({&NDCH.file(),
                        {S("NDCCNS"), S("CNSFCT"), S("N_CUOTA")},
                        {literal(d.NDCCNS.str()), literal(d.CNSFCT.str()), accounting::FNSQLFMT(d.N_NDCH)},
                        {S("CNSCIG"), S("IND_FCT")},
                        {literal(Llave), literal(S("1"))},
                        S("NDCH ")});
    for (size_t k = 0; k < QLCIGH.size(); ++k) {
        const CIGHRecord& d = QLCIGH[k];
        if (!d.NDCCNS.isBlank()) continue;
        const double pays = pagados_[k];
        const ItemKey key{d.CNSFCT.clip(), d.N_CUOTA};
        const auto item = cuotasLeidas_.find(key);
        const auto head = facturasLeidas_.find(key.first);
        if (item == cuotasLeidas_.end() || head == facturasLeidas_.end()) {
            Error = 1;
            runtime::Message((item == cuotasLeidas_.end() ? S("FCTI ") : S("FCT ")) +
                             S("Registro no encontrado"));
            return false;
        }
        FCTIRecord& i = item->second;
        i.ACUM_PAG = redondea(i.ACUM_PAG + pays);
        // Blank is "in no order": such an item stays out of any.
        if (opt_.retagItems && !i.CNSCIG.isBlank()) i.CNSCIG = Llave;
        writes.add({&FCTI.file(),
                    {S("CNSFCT"), S("N_CUOTA")},
                    {literal(key.first), accounting::FNSQLFMT(key.second)},
                    {S("ACUM_PAG"), S("CNSCIG")},
                    {accounting::FNSQLFMT(i.ACUM_PAG), literal(i.CNSCIG.str())},
                    S("FCTI ")});
        FCTRecord& h = head->second;
        h.ACUM_PAG = redondea(h.ACUM_PAG + (isDB(i.DB_CR.str()) ? pays : -pays));
        writes.add({&FCT.file(),
                    {S("CNSFCT")},
                    {literal(key.first)},
                    {S("ACUM_PAG")},
                    {accounting::FNSQLFMT(h.ACUM_PAG)},
                    S("FCT ")});
    }
    return true;
}

std::vector<double> GeneradorOrdenTP2::valoresDeLineas() const {
    // Each line is worth what its details pay, reckoned as the orders register reckons it.
    std::vector<std::vector<const CIGHRecord*>> byLine(QLCIGD.size());
    for (const CIGHRecord& d : QLCIGH) {
        const auto line = lineas_.find(d.CNSFCT.clip());
        if (line != lineas_.end()) byLine[line->second].push_back(&d);
    }
    std::vector<double> values;
    values.reserve(byLine.size());
    for (const auto& details : byLine)
        values.push_back(redondea(ValorLinea(details)));
    return values;
}

void GeneradorOrdenTP2::GrabaOrdenesTP2(const NoteList* notes) {
    if (QLCIGH.empty() || QLCIGD.empty() || QLCIG.empty()) return;
    pagados_.clear();
    for (CIGHRecord& d : QLCIGH) {
        d.VALOR = redondea(d.VALOR);
        pagados_.push_back(d.VALOR);
    }
    // What each line paid on its commitment, the notes aside: the voucher prints it.
    const std::vector<double> paidOnLines = valoresDeLineas();
    const bool spread = notes && DistribuyeNotasOrden(*notes);
    // What the order pays, reckoned once; written in a few statements a table, or, where that is
    // refused or finds a row gone, undone and written again a row at a time, which tells the row.
    RowWrites writes;
    if (!PagosDeOrden(writes)) return;
    if (!writes.write(
            S("pagos_tp2"), [this](const RowWrite& w) { falla(w.refused); }, reached)) {
        if (!failed()) falla(QString());
        return;
    }
    std::vector<const void*> records;
    for (CIGHRecord& d : QLCIGH)
        records.push_back(&d);
    if (!CIGH.file().insertMany(records)) return falla(S("CIGH "));
    reached("CIGH");
    records.clear();
    const std::vector<double> values = valoresDeLineas();
    double total = 0;
    for (size_t i = 0; i < QLCIGD.size(); ++i) {
        CIGDRecord& l = QLCIGD[i];
        l.VALOR = values[i];
        total += l.VALOR;
        l.SALDO_FCT = paidOnLines[i];
        records.push_back(&l);
    }
    for (CIGRecord& h : QLCIG)
        h.VALOR = total;
    if (!CIGD.file().insertMany(records)) return falla(S("CIGD "));
    reached("CIGD");
    for (CIGRecord& h : QLCIG) {
        const bool regenerated = !opt_.orderKey.isEmpty();
        if (!regenerated) GLO::PREFIJOCNS = GLO::CLASE_NOM.clip().toUpper() + S("NCIG");
        if (regenerated) {
            // The regenerated order keeps its number.
            NOrden = h.N_ORDEN.clip();
            h.ORIGEN = "CF";
        } else if (opt_.origen == QLatin1String("CJ")) {
            h.ORIGEN = "CJ";
            GLO::PREFIJOCNS = "CCIG";
            h.N_CBTE = "";
        } else {
            const QString prefix = GLO::PREFIJOCNS.clip();
            NOrden = clip(accounting::OGENGCSS(prefix, S("1"), QString()));
            if (NOrden.isEmpty()) {
                runtime::Message(S("Revise Consecutivos para Prefijo ") + prefix, S(" Revise GCSP"),
                                 runtime::Icon::Information);
                NOrden = (QString::number(today()) + QString::number(clockNow())).left(16);
            }
            h.ORIGEN = "CF";
            h.N_ORDEN = NOrden;
        }
        h.VALOR = redondea(h.VALOR);
        CIG() = h;
        if (!CIG.file().tryInsert()) return falla(S("CIG "));
        reached("CIG");
        GLO::DESDE = h.CNSCIG.str();
        GLO::HASTA = h.CNSCIG.str();
    }
    if (spread)
        for (const QUNDCRow& n : *notes)
            if (n.MARCA > 0 && !failed()) CancelaNota(n.NDCCNS.clip());
}

bool GeneradorOrdenTP2::DistribuyeNotasOrden(const NoteList& notes) {
    double totalOrden = 0;
    for (double v : valoresDeLineas())
        totalOrden += v;
    totalOrden = toCents(totalOrden);
    double totalNotas = 0;
    for (const QUNDCRow& n : notes)
        if (n.MARCA > 0) totalNotas += n.CLASE_NOTA.clip() == QLatin1String("C") ? -n.SALDO : n.SALDO;
    totalNotas = toCents(totalNotas);
    if (!(totalOrden > 0 && totalNotas != 0)) return false;
    if (Redondeo) {
        // Whole units: each detail moves by its own part, rounded on its own; what the items are
        // paid stays the details' values before the notes.
        const double factor = totalNotas / totalOrden;
        for (CIGHRecord& d : QLCIGH)
            d.VALOR = redondea(d.VALOR + d.VALOR * factor);
        return true;
    }
    std::vector<const CIGHRecord*> all;
    for (const CIGHRecord& d : QLCIGH)
        all.push_back(&d);
    const std::vector<double> parts = PartesDeNotas(all, totalNotas, totalOrden);
    for (size_t k = 0; k < QLCIGH.size(); ++k)
        QLCIGH[k].VALOR = toCents(QLCIGH[k].VALOR + parts[k]);
    // Each detail pays what the reckoning of paid amounts gives once it takes the notes back off
    // the values after them: the value before, but where the cents after the notes cannot hold it
    // (a few in a hundred details), a cent next to it, the rest on the last, the parts still adding
    // up to the whole.
    if (!(toCents(totalOrden + totalNotas) > 0)) return true;
    pagados_ = PagadoPorDetalle(all, totalNotas);
    return true;
}

void GeneradorOrdenTP2::CancelaNota(const QString& key) {
    // The same settling as the order generator's notes path.
    GeneradorOrden settle;
    settle.LOC.Llave = Llave;
    settle.LOC.Redondeo = Redondeo;
    settle.LiquidaNota(key);
    if (settle.LOC.Error != 0) {
        Error = 1;
        framework::tell(framework::Tell::Message, {}, S("NDC "));
    }
}

} // namespace zort1::authorisation
