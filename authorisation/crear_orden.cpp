// The order generator: the entry, the invoice path and the writing of the order.
#include "authorisation/crear_orden.h"

#include "authorisation/keyed_writes.h"

#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/queues.h"
#include "notes/lineas_aplicadas.h"
#include "notes/totales_nota.h"
#include "orders/valor_linea.h"
#include "plan/anticipo.h"
#include "platform/accounting/cheques.h"
#include "platform/accounting/numbering.h"
#include "platform/accounting/settings.h"
#include "platform/accounting/sql.h"
#include "platform/core/cents.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/core/whole.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/lookup.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vgsd.h"
#include "platform/runtime/runtime.h"

#include <algorithm>
#include <cmath>

namespace zort1::authorisation {

using namespace zort;
using namespace zort::tables;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// A value as the statements take it: trailing blanks removed, then quoted for the database.
QString literal(const QString& v) {
    return accounting::FNSQLFMT(clip(v));
}

QString number(double v) {
    return accounting::FNSQLFMT(v);
}

QString whole(std::int16_t v) {
    return accounting::FNSQLFMT(v);
}

// Marked commitments whose reads are asked for in one statement each.
constexpr int kReadChunk = 500;

// The write of a commitment's paid amount, and what the run logs when it is refused.
RowWrite commitmentPaid(const FCTRecord& fct) {
    return {
        &FCT.file(),     {S("CNSFCT")},          {literal(fct.CNSFCT)},
        {S("ACUM_PAG")}, {number(fct.ACUM_PAG)}, S("ERROR AL ACTUALIZAR FACTURA ") + fct.N_FACTURA.clip()};
}

void reached(const char* write) {
    if (orderWriteHook) orderWriteHook(write);
}

QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString orderRunKey() {
    constexpr Time kLastHundredth = 24 * 60 * 60 * 100;
    Time now = clockNow();
    Date day = today();
    for (;;) {
        const QString key = QStringLiteral("%1").arg(year(day), 4, 10, QLatin1Char('0')) + two(month(day)) +
                            two(dayOfMonth(day)) + QString::number(now);
        // Through the unique key; what cannot be read is left to the order's insert to refuse.
        const data::RowAnswer taken =
            data::firstValue(S("CIG"), S("SELECT CNSCIG FROM CIG WHERE CNSCIG = ?"), {key});
        if (!taken.ok || !taken.found) return key;
        if (++now > kLastHundredth) {
            now = 1;
            ++day;
        }
    }
}

std::optional<std::pair<std::int32_t, std::int32_t>> terminosLinea() {
    const auto plazo = wholePart<std::int32_t>(GLO::PLAZO);
    const auto amortizacion = wholePart<std::int32_t>(GLO::AMORTIZACION);
    if (!plazo || !amortizacion) return std::nullopt;
    return std::pair{*plazo, *amortizacion};
}

QString terminosFueraDeRango() {
    return S("Plazo (") + format(GLO::PLAZO, S("@F")) + S(") o Amortizacion (") +
           format(GLO::AMORTIZACION, S("@F")) + S(") Fuera de Rango");
}

std::uint8_t CREAR_ORDEN(const InvoiceList& invoices, const InvoiceList& crossings, const NoteList& notes,
                         const QString& thirdParty) {
    GeneradorOrden g;
    return g.run(invoices, crossings, notes, thirdParty);
}

void GeneradorOrden::falla(const QString& line) {
    LOC.Error = 1;
    log_.write(line);
}

// Whole units where the run rounds, whole cents always.
double GeneradorOrden::redondea(double v) const {
    return LOC.Redondeo ? toUnits(v) : toCents(v);
}

bool GeneradorOrden::sendSql(data::FileManager& file, const QString& statement) {
    if (file.trySql(statement)) return true;
    falla(sqlErrorLine(statement));
    return false;
}

void GeneradorOrden::emptyLists() {
    QLCIG.clear();
    QLCIGD.clear();
    QLCIGH.clear();
    lineIndex_.clear();
    detailIndex_.clear();
    paidItems_.clear();
    paidCommitments_.clear();
    Notas.clear();
    Cruces.clear();
    invoiceAt_.clear();
    crossingAt_.clear();
    QSNDC.clear();
    QCIGN.clear();
    sharedLines_.clear();
}

std::uint8_t GeneradorOrden::run(const InvoiceList& invoices, const InvoiceList& crossings,
                                 const NoteList& notes, const QString& thirdParty) {
    LOC.Menu = accounting::LEERVSV(S("SYS:MENU"), 0, S("Menu"), S(accounting::Numerica), S("0")).left(1);
    emptyLists();
    if (invoices.count() == 0) return 0;
    Facturas.assign(invoices.begin(), invoices.end());
    for (size_t i = 0; i < Facturas.size(); ++i)
        invoiceAt_.emplace(Facturas[i].CNSFCT.clip(), i);
    LOC.Error = 0;
    LOC.Posiciones = 0;
    IniciaOrden(thirdParty);
    ProcesaNotas(notes);
    ProcesaFacturasCruce(crossings);
    emptyLists();
    if (LOC.Menu == QLatin1String("0") && LOC.Clase == QLatin1String("P"))
        accounting::O_GENCHQT(S("CIG"), {}, {}, {}, {}, {}, {}, 0, {}, 0, LOC.Grabada, 0);
    return LOC.Error;
}

QString GeneradorOrden::commitmentStatement(const QString& key) const {
    return S("SELECT * FROM FCT WHERE FCT.CNSFCT = ") + key + S(" AND ") + S("FCT.CLASE = ") +
           literal(LOC.Clase) + S(" AND ") + S("FCT.ESTADO = ") + literal(S(" "));
}

QString GeneradorOrden::withholdingStatement(const QString& key) {
    return S("SELECT * FROM FCTI WHERE FCTI.CNSFCT = ") + key + S(" AND ") + S("FCTI.N_NOTA = ") +
           literal(S("R"));
}

QString GeneradorOrden::itemsStatement(const QString& key) {
    return S("SELECT * FROM FCTI WHERE FCTI.CNSFCT = ") + key;
}

// The note's conditions as a correlated EXISTS, so that the commitments' keys drive the read
// (NDCHLLAVE2) and each line found probes its note; a list of the party's notes would be probed
// once a commitment instead. The lines of a commitment come in the order of their notes, which
// numbers the details they give.
QString GeneradorOrden::reservedNotesStatement(const QString& commitments) const {
    return S("SELECT * FROM NDCH WHERE NDCH.ESTADO = ") + literal(S("1")) + S(" AND ") + S("NDCH.CNSCIG = ") +
           literal(S("XXX")) + S(" AND ") + commitments + S(" AND ") +
           S("EXISTS(SELECT 1 FROM NDC,PRO WHERE NDC.NDCCNS = NDCH.NDCCNS AND ") +
           S("NDC.IDTERCERO = PRO.IDTERCERO AND ") + S("PRO.NIT = ") + literal(LOC.Nit) + S(" AND ") +
           S("NDC.COMPANIA = ") + literal(GLO::CIAUSR) + S(" AND ") + S("NDC.ESTADO <> ") + literal(S("A")) +
           S(" AND ") + S("NDC.CLASE = ") + literal(LOC.Clase) + S(" ) ORDER BY NDCH.NDCCNS, NDCH.N_CUOTA");
}

void GeneradorOrden::keepReads(size_t from) {
    std::map<QString, QString> commitments, withholdings, items, notes;
    QStringList keys;
    for (size_t i = from; i < Facturas.size() && keys.size() < kReadChunk; ++i) {
        if (Facturas[i].MARCA == 0) continue;
        const QString key = Facturas[i].CNSFCT.clip();
        const QString lit = literal(key);
        if (!commitments.emplace(key, commitmentStatement(lit)).second) continue;
        withholdings.emplace(key, withholdingStatement(lit));
        items.emplace(key, itemsStatement(lit));
        notes.emplace(key, reservedNotesStatement(S("NDCH.CNSFCT = ") + lit));
        keys << lit;
    }
    if (keys.isEmpty()) return;
    // What is refused here is asked again one by one, and then told.
    const QString in = S("(") + keys.join(QLatin1Char(',')) + S(")");
    const QString cnsfct = S("CNSFCT");
    FCT.file().keepStatements(
        commitmentStatement(in).replace(S("FCT.CNSFCT = ") + in, S("FCT.CNSFCT IN ") + in), cnsfct,
        commitments);
    FCT.file().keepFetches(FCTLLAVE0, S("SELECT * FROM FCT WHERE FCT.CNSFCT IN ") + in);
    FCTI.file().keepStatements(
        withholdingStatement(in).replace(S("FCTI.CNSFCT = ") + in, S("FCTI.CNSFCT IN ") + in), cnsfct,
        withholdings);
    FCTI.file().keepStatements(S("SELECT * FROM FCTI WHERE FCTI.CNSFCT IN ") + in, cnsfct, items);
    NDCH.file().keepStatements(reservedNotesStatement(S("NDCH.CNSFCT IN ") + in), cnsfct, notes);
    data::ctx().succeed();
}

bool GeneradorOrden::commitmentFound(const QString& key) {
    FCT().CNSFCT = key;
    if (FCT.file().tryFetch(FCTLLAVE0)) return true;
    falla(S("ERROR FACTURA PARA CONSECUTIVO ") + key + S(" NO ENCONTRADA"));
    return false;
}

bool GeneradorOrden::imputationFound(const QString& imputation) {
    IPF().COMPANIA = GLO::CIAUSR.clip();
    IPF().IMPUTACION = imputation;
    if (IPF.file().tryFetch(IPFLLAVE)) return true;
    falla(S("ERROR IMPUTACION ") + imputation + S(" NO ENCONTRADA"));
    return false;
}

bool GeneradorOrden::noteAndImputationOf(const NDCHRecord& line) {
    NDC().NDCCNS = line.NDCCNS.str();
    if (!NDC.file().tryFetch(NDCLLAVE0)) {
        falla(S("ERROR NOTA PARA CONSECUTIVO ") + line.NDCCNS.clip() + S(" NO ENCONTRADO"));
        return false;
    }
    return imputationFound(line.IMPUTACION.clip());
}

CIGHRecord GeneradorOrden::itemDetail(const FCTIRecord& item) {
    CIGHRecord d;
    d.CNSFCT = item.CNSFCT.str();
    d.N_CUOTA = item.N_CUOTA;
    d.IMPUTACION = item.IMPUTACION.str();
    d.DB_CR = item.DB_CR.str();
    d.TP_APLICACION = item.TP_APLICACION.str();
    d.CXP_CXC = item.CXP_CXC.str();
    d.BASE = item.BASE;
    d.TASA = item.TASA;
    d.CPTORETEN = item.CPTORETEN.str();
    d.NTZ = item.NTZ.str();
    d.N_CHEQUE = item.N_CHEQUE.str();
    d.CNSMBC = item.CNSMBC.str();
    d.MONEDA = FCT().MONEDA.str();
    d.N_FACTURA = FCT().N_FACTURA.str();
    copyDimensions(d, item);
    d.IDTERCERO = item.IDTERCERO.str();
    return d;
}

CIGHRecord GeneradorOrden::noteLineDetail(const NDCHRecord& line) {
    CIGHRecord d;
    d.IMPUTACION = line.IMPUTACION.str();
    d.DB_CR = line.DB_CR.str();
    d.MONEDA = line.MONEDA.str();
    d.CXP_CXC = line.CXP_CXC.str();
    d.BASE = line.BASE;
    d.TASA = line.TASA;
    d.CPTORETEN = line.CPTORETEN.str();
    copyDimensions(d, line);
    d.IDTERCERO = line.IDTERCERO.str();
    d.NTZ = line.DB_CR.str();
    d.NDCCNS = line.NDCCNS.str();
    d.N_NDCH = line.N_CUOTA;
    d.N_NOTA = NDC().N_NOTA.str();
    d.CLASENOTA = NDC().CLASENOTA.str();
    d.N_FACTURA = NDC().N_FACTURA.str();
    return d;
}

void GeneradorOrden::IniciaOrden(const QString& thirdParty) {
    GLO::DESDE = "";
    GLO::HASTA = "";
    LOC.Tercero = clip(thirdParty);
    LOC.Clase = GLO::CLASE_NOM.clip();
    LOC.Llave = orderRunKey();
    LOC.Redondeo =
        accounting::toNumber(accounting::LEERVSV(
            S("CIG:RoundCIG"), 0, S("Redondear Valor STOP 20/01/2005 en Ordenes de Ingreso/Egreso"),
            S(accounting::Numerica), S("0"))) == 1;
    const auto terms = terminosLinea();
    if (!terms) {
        falla(S("ERROR ") + terminosFueraDeRango());
        return;
    }
    std::tie(LOC.Plazo, LOC.Amortizacion) = *terms;
    ValidaCuentaTercero();
}

void GeneradorOrden::CuentaTercero() {
    LOC.Cuenta.clear();
    zort1::readThirdParty(LOC.Tercero);
    // The note statements compare the third party's NIT, read here once for the run.
    LOC.Nit = PRO().NIT.clip();
    const bool payable = LOC.Clase == QLatin1String("P");
    LOC.Cuenta = payable ? PRO().CUENTACXP.clip() : PRO().CUENTACXC.clip();
    if (!LOC.Cuenta.isEmpty()) return;
    const QString statement = S("SELECT * FROM VGSD WHERE VGSD.USO = ") + literal(S("Tercero")) + S(" AND ") +
                              S("VGSD.IDENTIFICADOR = ") + literal(LOC.Tercero) + S(" AND ") +
                              S("VGSD.IDVARIABLE = ") + literal(payable ? S("PRO:CXP") : S("PRO:CXC"));
    if (!sendSql(VGSD.file(), statement)) return;
    for (const VGSDRecord& v : data::rowsOf(VGSD.file(), VGSD()))
        LOC.Cuenta = v.DATO.clip();
}

void GeneradorOrden::ValidaCuentaTercero() {
    CuentaTercero();
    IPF().COMPANIA = GLO::CIAUSR.clip();
    IPF().IMPUTACION = LOC.Cuenta;
    if (!IPF.file().tryFetch(IPFLLAVE)) {
        LOC.Error = 1;
        runtime::Message(LOC.Clase == QLatin1String("P") ? S("Cuenta por Pagar del Tercero no Encontrada")
                                                         : S("Cuenta por Cobrar del Tercero no Encontrada"),
                         S("Revise"), runtime::Icon::Information, runtime::Button::OK);
        return;
    }
    {
        // Nothing is written while the commitments are read: their rows, items and reserved notes
        // are read for many commitments at a time.
        const data::KeptReads kept(data::ctx(), {S("FCT"), S("FCTI"), S("NDCH")});
        int since = kReadChunk;
        for (size_t i = 0; i < Facturas.size(); ++i) {
            if (Facturas[i].MARCA == 0) continue;
            if (since++ == kReadChunk) {
                keepReads(i);
                since = 1;
            }
            LOC.Fila = static_cast<int>(i);
            ProcesaFactura();
        }
    }
    GrabaOrdenes();
}

void GeneradorOrden::ProcesaFactura() {
    // Nothing to pay leaves the commitment out of the order; less than nothing is refused.
    const double value = Facturas[LOC.Fila].VR_PARCIAL;
    if (std::round(value * 100.0) <= -1.0) {
        falla(S("No Puede Generar Ordenes con Valor Negativo"));
        return;
    }
    if (!hayValorPorPagar(value)) return;
    const QString statement = commitmentStatement(literal(Facturas[LOC.Fila].CNSFCT));
    if (!sendSql(FCT.file(), statement)) return;
    for (const FCTRecord& fct : data::rowsOf(FCT.file(), FCT())) {
        if (GLO::F_D > 0 && fct.F_VENCE > GLO::F_D) continue;
        if (fct.VR_TOTAL < fct.ACUM_PAG) continue;
        FCT() = fct;
        QFCTI.free();
        LOC.MaxItem = 0;
        LOC.RetPendiente = 0;
        LOC.NotasPendientes = 0;
        RepartePago();
        NotasDeFactura();
    }
}

void GeneradorOrden::RepartePago() {
    const QUFCT1Row& row = Facturas[LOC.Fila];
    const QString key = row.CNSFCT.clip();
    const QString withholding = withholdingStatement(literal(key));
    if (!sendSql(FCTI.file(), withholding)) return;
    for (const FCTIRecord& w : data::rowsOf(FCTI.file(), FCTI()))
        LOC.RetPendiente += (w.DB_CR == "DB" ? 1 : -1) * (w.VR_TOTAL - w.ACUM_PAG);
    LOC.NotasPendientes = row.VR_NOTAS - row.PAG_NOTAS;
    if (!commitmentFound(key)) return;
    const QString items = itemsStatement(literal(key));
    if (!sendSql(FCTI.file(), items)) return;
    std::vector<FCTIRecord> read = data::rowsOf(FCTI.file(), FCTI());
    // In item order on both databases: the last item of a share takes its rest.
    std::stable_sort(read.begin(), read.end(),
                     [](const FCTIRecord& a, const FCTIRecord& b) { return a.N_CUOTA < b.N_CUOTA; });
    // Nothing is written before the order is: what the writing raises is what was read here.
    paidCommitments_.emplace(key, FCT());
    for (const FCTIRecord& item : read)
        paidItems_.emplace(std::make_pair(item.CNSFCT.clip(), item.N_CUOTA), item);
    const double balance = FCT().VR_TOTAL - FCT().ACUM_PAG;
    double gross = row.VR_PARCIAL + LOC.NotasPendientes;
    if (LOC.RetPendiente < 0) gross += std::fabs(LOC.RetPendiente);
    // The balance read now, with the tables taken, not the one listed: a run beside this one may
    // have paid the commitment since. More than it holds is not paid at all.
    if (!read.empty() && !(gross - balance < 0.005)) {
        falla(saldoMenorQueValor(FCT().N_FACTURA.str(), balance - (gross - row.VR_PARCIAL), row.VR_PARCIAL));
        return;
    }
    // Each item's share of the value to pay in cents by its balance; the payable or receivable
    // line and the other items are each a whole, the rest of each on its last item, so that what
    // the commitment is paid and what its items are paid add up to the value to the cent.
    std::vector<double> shares(read.size(), 0.0);
    for (const bool balancing : {true, false}) {
        std::vector<size_t> at;
        std::vector<double> weights;
        for (size_t n = 0; n < read.size(); ++n)
            if ((read[n].CXP_CXC == "1") == balancing && read[n].CNSCIG.isBlank()) {
                at.push_back(n);
                weights.push_back(read[n].VR_TOTAL - read[n].ACUM_PAG);
            }
        const std::vector<double> spread = sharesInCents(gross, weights, balance);
        for (size_t k = 0; k < at.size(); ++k)
            shares[at[k]] = spread[k];
    }
    for (size_t n = 0; n < read.size(); ++n) {
        const FCTIRecord& item = read[n];
        LOC.MaxItem = std::max(LOC.MaxItem, item.N_CUOTA);
        const double itemBalance = item.VR_TOTAL - item.ACUM_PAG;
        double value = shares[n];
        if (item.CXP_CXC == "1") {
            AgregaItemOrden(value, S("DB"));
            AgregaOrden(value, S("DB"));
        }
        CIGHRecord d = itemDetail(item);
        if (!item.CNSCIG.isBlank()) {
            value = itemBalance;
            d.IND_RET = "1";
            AgregaItemOrden(value, item.DB_CR);
            AgregaOrden(value, item.DB_CR);
        }
        AgregaLineaOrden(d, value, 0);
    }
}

void GeneradorOrden::NotasDeFactura() {
    const QString statement = reservedNotesStatement(S("NDCH.CNSFCT = ") + literal(FCT().CNSFCT));
    if (!sendSql(NDCH.file(), statement)) return;
    for (const NDCHRecord& line : data::rowsOf(NDCH.file(), NDCH())) {
        if (!noteAndImputationOf(line)) return;
        ++LOC.MaxItem;
        if (line.CXP_CXC == "1") {
            const QString side = NDC().CLASENOTA == "C" ? S("CR") : S("DB");
            AgregaItemOrden(NDC().VALORT, side);
            AgregaOrden(NDC().VALORT, side);
        }
        CIGHRecord d = noteLineDetail(line);
        d.CNSFCT = line.CNSFCT.str();
        d.N_CUOTA = LOC.MaxItem;
        AgregaLineaOrden(d, line.VALOR, 0);
    }
}

void GeneradorOrden::AgregaOrden(double value, const QString& side) {
    if (QLCIG.empty()) {
        CIGRecord h;
        h.CNSCIG = LOC.Llave;
        h.ORIGEN = "CF";
        h.COMPANIA = GLO::CIAUSR.str();
        h.CLASE = LOC.Clase;
        h.TIPO = GLO::TPRERC.str();
        h.CAJA = GLO::CAJA.str();
        h.TURNO = GLO::TURNO.str();
        h.FECHA = GLO::F_INICIAL;
        h.IDTERCERO = LOC.Tercero;
        h.USUARIO = GLO::USUARIO.str();
        h.IND_BENEF = GLO::INDBENEF.str().left(1);
        h.ANO = QStringLiteral("%1").arg(year(GLO::F_INICIAL), 4, 10, QLatin1Char('0'));
        h.MES = two(month(GLO::F_INICIAL));
        h.DIA = two(dayOfMonth(GLO::F_INICIAL));
        h.OBSERVACIONES = GLO::OBSERVACION.clip();
        h.IND_TASA = "0";
        if (accounting::toNumber(GLO::INDBENEF.str()) == 1) h.NOM_BENEFICIARIO = GLO::BENEFIARIO.str();
        QLCIG.push_back(h);
    }
    CIGRecord& h = QLCIG.front();
    h.VALOR = redondea(h.VALOR + (side == QLatin1String("DB") ? value : -value));
    GLO::STRING = h.CNSCIG.str();
}

void GeneradorOrden::AgregaItemOrden(double value, const QString& side) {
    const QString key = FCT().CNSFCT.clip();
    auto found = lineIndex_.find(key);
    if (found == lineIndex_.end()) {
        CIGDRecord l;
        l.CNSCIG = LOC.Llave;
        l.CNSFCT = key;
        l.N_FACTURA = FCT().N_FACTURA.str();
        l.COBRADOR = FCT().COBRADOR.str();
        l.VENDEDOR = FCT().VENDEDOR.str();
        l.FORMAPAGO = GLO::FPF.str();
        const bool payable = LOC.Clase == QLatin1String("P");
        l.BANCO = payable ? GLO::BANCO.str() : GLO::BANCOT.str();
        l.SUCURSAL = payable ? GLO::SUCURSAL.str() : GLO::SUCURSALT.str();
        l.CTA_BCO = payable ? GLO::CTA_BCO.str() : GLO::CTA_BCOT.str();
        l.BANCOT = payable ? GLO::BANCOT.str() : GLO::BANCO.str();
        l.SUCURSALT = payable ? GLO::SUCURSALT.str() : GLO::SUCURSAL.str();
        l.CTA_BCOT = payable ? GLO::CTA_BCOT.str() : GLO::CTA_BCO.str();
        l.N_CHEQUE = GLO::N_CHEQUE.str();
        l.F_CHEQUE = GLO::F_CHEQUE;
        l.PLAZO = LOC.Plazo;
        l.AMORTIZACION = LOC.Amortizacion;
        if (const auto at = invoiceAt_.find(key); at != invoiceAt_.end()) {
            const QUFCT1Row& r = Facturas[at->second];
            l.SALDO_FCT = r.VR_PARCIAL + std::max(r.SALDO_RETEN, 0.0) + r.SALDO_NOTAS;
        }
        l.DB_CR = side;
        found = lineIndex_.emplace(key, QLCIGD.size()).first;
        QLCIGD.push_back(l);
    }
    CIGDRecord& l = QLCIGD[found->second];
    l.VALOR = redondea(l.VALOR + (side == QLatin1String("DB") ? value : -value));
}

void GeneradorOrden::AgregaLineaOrden(const CIGHRecord& values, double value, double withholding) {
    const auto key = std::make_pair(values.CNSFCT.clip(), values.N_CUOTA);
    auto found = detailIndex_.find(key);
    if (found == detailIndex_.end()) {
        DetailRow d{values, withholding};
        d.r.CNSCIG = LOC.Llave;
        d.r.VALOR = 0;
        found = detailIndex_.emplace(key, QLCIGH.size()).first;
        QLCIGH.push_back(d);
    }
    CIGHRecord& d = QLCIGH[found->second].r;
    d.VALOR = redondea(d.VALOR + value);
}

void GeneradorOrden::GrabaOrdenes() {
    if (QLCIG.empty() || QLCIGD.empty() || QLCIGH.empty()) return;
    // What the order pays, reckoned once; written in a few statements, or, where that is refused
    // or finds a row gone, undone and written again a row at a time, which logs the row refused.
    RowWrites writes;
    if (!PagosDeOrden(writes)) return;
    if (!writes.write(
            S("pagos_orden"), [this](const RowWrite& w) { falla(w.refused); }, reached)) {
        if (LOC.Error == 0) falla(databaseReason());
        return;
    }
    GrabaDetalles();
}

bool GeneradorOrden::PagosDeOrden(RowWrites& writes) {
    using ItemKey = std::pair<QString, std::int16_t>;
    using LineKey = std::tuple<QString, QString, std::int16_t>;
    // The notes' lines and heads, the advances' movements the details name and every item linked
    // to those movements, read at once.
    QStringList noteKeys, movements;
    {
        std::set<QString> notes, seen;
        for (const DetailRow& row : QLCIGH) {
            const CIGHRecord& d = row.r;
            if (!d.NDCCNS.isBlank()) {
                if (notes.insert(d.NDCCNS.clip()).second) noteKeys << literal(d.NDCCNS);
                continue;
            }
            const auto read = paidItems_.find({d.CNSFCT.clip(), d.N_CUOTA});
            if (read != paidItems_.end() && !read->second.CNSMBC.isBlank() &&
                seen.insert(read->second.CNSMBC.clip()).second)
                movements << literal(read->second.CNSMBC);
        }
    }
    std::vector<NDCHRecord> lineRows;
    std::vector<NDCRecord> noteRows;
    std::vector<MBCRecord> movementRows;
    std::vector<FCTIRecord> linkedItems;
    if (!readByKeys(NDCH.file(), NDCH(), S("SELECT * FROM NDCH"), S("NDCH.NDCCNS"), noteKeys, lineRows) ||
        !readByKeys(NDC.file(), NDC(), S("SELECT * FROM NDC"), S("NDC.NDCCNS"), noteKeys, noteRows) ||
        !readByKeys(MBC.file(), MBC(), S("SELECT * FROM MBC"), S("MBC.CNSMBC"), movements, movementRows) ||
        !readByKeys(FCTI.file(), FCTI(), S("SELECT * FROM FCTI"), S("FCTI.CNSMBC"), movements, linkedItems)) {
        falla(databaseReason());
        return false;
    }
    std::map<LineKey, NDCHRecord> lines;
    for (NDCHRecord& l : lineRows)
        lines.emplace(LineKey{l.NDCCNS.clip(), l.CNSFCT.clip(), l.N_CUOTA}, std::move(l));
    std::map<QString, NDCRecord> notes;
    for (NDCRecord& n : noteRows)
        notes.emplace(n.NDCCNS.clip(), std::move(n));
    std::map<QString, MBCRecord> advances;
    for (MBCRecord& m : movementRows)
        advances.emplace(m.CNSMBC.clip(), std::move(m));
    std::map<QString, std::vector<FCTIRecord>> linkedTo;
    for (FCTIRecord& l : linkedItems)
        linkedTo[l.CNSMBC.clip()].push_back(std::move(l));
    std::vector<QString> movementsPaid;

    // In the details' order, on copies of what was read: each row as it stands after the detail.
    std::map<ItemKey, FCTIRecord> items;
    std::map<QString, FCTRecord> heads;
    const QString itemWord = S(" ITEM ");
    for (const DetailRow& row : QLCIGH) {
        const CIGHRecord& d = row.r;
        if (d.NDCCNS.isBlank()) {
            const QString named = d.IMPUTACION.clip() + S(", CONSECUTIVO ") + d.CNSFCT.clip() + itemWord +
                                  QString::number(d.N_CUOTA);
            const ItemKey key{d.CNSFCT.clip(), d.N_CUOTA};
            auto at = items.find(key);
            if (at == items.end()) {
                const auto read = paidItems_.find(key);
                if (read == paidItems_.end()) {
                    falla(S("ERROR ITEM DE FACTURA PARA IMPUTACIÓN ") + named + S(" NO ENCONTRADO"));
                    return false;
                }
                at = items.emplace(key, read->second).first;
            }
            FCTIRecord& item = at->second;
            item.ACUM_PAG = redondea(item.ACUM_PAG + d.VALOR);
            if (!item.CNSCIG.isBlank()) item.CNSCIG = LOC.Llave;
            writes.add({&FCTI.file(),
                        {S("CNSFCT"), S("N_CUOTA")},
                        {literal(key.first), whole(key.second)},
                        {S("ACUM_PAG"), S("CNSCIG")},
                        {number(item.ACUM_PAG), literal(item.CNSCIG)},
                        S("ERROR AL ACTUALIZAR ITEM DE FACTURA PARA IMPUTACIÓN ") + named});
            if (!item.CNSMBC.isBlank()) {
                const QString movement = item.CNSMBC.clip();
                const auto m = advances.find(movement);
                if (m == advances.end()) {
                    falla(S("ERROR MOVIMIENTO BANCARIO PARA CONSECUTIVO ") + movement + S(" NO ENCONTRADO"));
                    return false;
                }
                if (std::find(movementsPaid.begin(), movementsPaid.end(), movement) == movementsPaid.end())
                    movementsPaid.push_back(movement);
            }
            if (d.CXP_CXC == "1") {
                auto head = heads.find(key.first);
                if (head == heads.end()) {
                    const auto read = paidCommitments_.find(key.first);
                    if (read == paidCommitments_.end()) {
                        falla(S("ERROR FACTURA PARA CONSECUTIVO ") + key.first +
                              S(" NO ENCONTRADA AL ACTUALIZAR"));
                        return false;
                    }
                    head = heads.emplace(key.first, read->second).first;
                }
                FCTRecord& fct = head->second;
                fct.ACUM_PAG = redondea(fct.ACUM_PAG + std::fabs(d.VALOR));
                writes.add(commitmentPaid(fct));
            }
        } else {
            const QString named = d.IMPUTACION.clip() + S(", CONSECUTIVO ") + d.NDCCNS.clip() + itemWord +
                                  QString::number(d.N_NDCH);
            const LineKey key{d.NDCCNS.clip(), d.CNSFCT.clip(), d.N_NDCH};
            const auto line = lines.find(key);
            if (line == lines.end()) {
                falla(S("ERROR ITEM DE NOTA PARA IMPUTACIÓN ") + named);
                return false;
            }
            line->second.ACUMPAG = toCents(line->second.ACUMPAG + d.VALOR);
            writes.add({&NDCH.file(),
                        {S("NDCCNS"), S("CNSFCT"), S("N_CUOTA")},
                        {literal(std::get<0>(key)), literal(std::get<1>(key)), whole(std::get<2>(key))},
                        {S("ACUMPAG"), S("CNSCIG"), S("IND_FCT")},
                        {number(line->second.ACUMPAG), literal(LOC.Llave), literal(S("1"))},
                        S("ERROR AL ACTUALIZAR ITEM DE NOTA PARA IMPUTACIÓN ") + named});
            line->second.CNSCIG = LOC.Llave;
            line->second.IND_FCT = "1";
            if (d.CXP_CXC == "1") {
                const auto note = notes.find(std::get<0>(key));
                if (note == notes.end()) {
                    falla(S("ERROR NOTA PARA CONSECUTIVO ") + d.NDCCNS.clip() +
                          S(" NO ENCONTRADA AL ACTUALIZAR"));
                    return false;
                }
                note->second.ACUMPAG = redondea(note->second.ACUMPAG + std::fabs(d.VALOR));
                writes.add({&NDC.file(),
                            {S("NDCCNS")},
                            {literal(note->first)},
                            {S("ACUMPAG")},
                            {number(note->second.ACUMPAG)},
                            S("ERROR AL ACTUALIZAR NOTA ") + note->second.N_NOTA.clip()});
            }
        }
    }
    // A movement the order touches holds what every item linked to it applies, once, whichever
    // item or commitment applied it: no one item's value replaces the others' parts.
    for (const QString& movement : movementsPaid) {
        MBCRecord& m = advances.at(movement);
        const std::optional<double> applied = plan::AplicadoAlMovimiento(linkedTo[movement]);
        if (!applied || *applied == toCents(m.PAGO_ANTICIPO)) continue;
        m.PAGO_ANTICIPO = *applied;
        writes.add({&MBC.file(),
                    {S("CNSMBC")},
                    {literal(movement)},
                    {S("PAGO_ANTICIPO")},
                    {number(m.PAGO_ANTICIPO)},
                    S("ERROR AL ACTUALIZAR MOVIMIENTO BANCARIO PARA CONSECUTIVO ") + movement});
    }
    // What is written: the run's reads are those rows from now on.
    for (const auto& [k, item] : items)
        paidItems_[k] = item;
    for (const auto& [k, fct] : heads)
        paidCommitments_[k] = fct;
    return true;
}

void GeneradorOrden::GrabaDetalles() {
    // The details and lines go in at once, after every paid amount moved. A detail below 0 (an
    // item paid past its value) lowered its item's paid amount and is stored like the others, so
    // that what pays the item says so; a detail of 0 moved nothing and is left out.
    // The list's values are already rounded when the run rounds.
    std::vector<const void*> records;
    records.reserve(QLCIGH.size());
    for (const DetailRow& row : QLCIGH)
        if (row.r.VALOR != 0) records.push_back(&row.r);
    if (!records.empty() && !CIGH.file().insertMany(records)) {
        falla(S("ERROR AL CREAR ORDEN (CIGH)"));
        return;
    }
    reached("CIGH");
    // Each line is worth what its stored details pay, reckoned as the orders register reckons
    // it after an edit; the order is the sum of its lines.
    std::vector<std::vector<const CIGHRecord*>> byLine(QLCIGD.size());
    for (const DetailRow& row : QLCIGH) {
        const auto line = lineIndex_.find(row.r.CNSFCT.clip());
        if (row.r.VALOR != 0 && line != lineIndex_.end()) byLine[line->second].push_back(&row.r);
    }
    double total = 0;
    for (size_t i = 0; i < QLCIGD.size(); ++i) {
        QLCIGD[i].VALOR = redondea(ValorLinea(byLine[i]));
        total += QLCIGD[i].VALOR;
    }
    for (CIGRecord& h : QLCIG)
        h.VALOR = redondea(total);
    records.clear();
    for (const CIGDRecord& l : QLCIGD)
        records.push_back(&l);
    if (!CIGD.file().insertMany(records)) {
        falla(S("ERROR AL CREAR ORDEN (CIGD)"));
        return;
    }
    reached("CIGD");
    for (CIGRecord& h : QLCIG) {
        GLO::PREFIJOCNS = LOC.Clase.toUpper() + S("NCIG");
        const QString prefix = GLO::PREFIJOCNS.clip();
        QString next = clip(accounting::OGENGCSS(prefix, S("1"), QString()));
        if (next.isEmpty()) {
            runtime::Message(S("Revise Consecutivos para Prefijo ") + prefix, S(" Revise GCSP"),
                             runtime::Icon::Information, runtime::Button::OK);
            next = QString::number(today()) + QString::number(clockNow());
        }
        h.ORIGEN = "CF";
        h.N_ORDEN = next;
        h.N_CBTE = GLO::N_CBTE.clip();
        CIG() = h;
        CIG().VALOR = redondea(h.VALOR);
        if (!CIG.file().tryInsert()) {
            falla(S("ERROR AL CREAR ORDEN (CIG)"));
            return;
        }
        reached("CIG");
        LOC.Grabada = h.CNSCIG.clip();
        GLO::DESDE = LOC.Grabada;
        GLO::HASTA = LOC.Grabada;
    }
}

// The notes and crossing paths, on the order the invoice path wrote.

bool GeneradorOrden::stopped() const {
    const data::Context& c = data::ctx();
    return c.inTransaction() && c.refusedInTransaction();
}

void GeneradorOrden::startPath() {
    QLCIGH.clear();
    detailIndex_.clear();
    QSNDC.clear();
    QCIGN.clear();
    sharedLines_.clear();
    LOC.Neto = 0;
    LOC.Sentido.clear();
    LOC.Factor = 0;
    LOC.Detalles = 0;
    LOC.VrOrden = QLCIG.empty() ? 0 : QLCIG.front().VALOR;
}

bool GeneradorOrden::summarised(const QString& key) const {
    return std::any_of(QSNDC.begin(), QSNDC.end(), [&](const SummaryRow& r) { return r.NDCCNS == key; });
}

double GeneradorOrden::summaryFactor(double value) const {
    return LOC.VrOrden > 0 ? value / LOC.VrOrden : 0;
}

bool GeneradorOrden::storeDetails() {
    std::vector<const void*> records;
    records.reserve(QLCIGH.size());
    for (const DetailRow& row : QLCIGH)
        records.push_back(&row.r);
    if (records.empty() || CIGH.file().insertMany(records)) return true;
    falla(S("ERROR AL CREAR ORDEN (CIGH)"));
    return false;
}

void GeneradorOrden::storeShares() {
    std::vector<const void*> records;
    records.reserve(QCIGN.size());
    for (const CIGNRecord& n : QCIGN)
        records.push_back(&n);
    if (!records.empty() && !stopped()) {
        if (CIGN.file().insertMany(records))
            reached("CIGN");
        else
            falla(S("ERROR AL CREAR TABLA CIGN ") + databaseReason());
    }
    QCIGN.clear();
    sharedLines_.clear();
}

bool GeneradorOrden::spreads() {
    LOC.Sentido = LOC.Neto < 0 ? S("CR") : S("DB");
    LOC.Neto = std::fabs(LOC.Neto);
    LOC.VrOrden = QLCIG.front().VALOR;
    if (!(LOC.VrOrden > 0 && LOC.Neto > 0)) return false;
    LOC.Factor = LOC.Neto / LOC.VrOrden;
    return true;
}

const QUFCT1Row* GeneradorOrden::crossing(const QString& key) const {
    const auto at = crossingAt_.find(clip(key));
    return at == crossingAt_.end() ? nullptr : &Cruces[at->second];
}

void GeneradorOrden::ProcesaNotas(const NoteList& notes) {
    if (notes.count() == 0 || stopped()) return;
    Notas.assign(notes.begin(), notes.end());
    startPath();
    {
        // Nothing is written while the notes are read: a note and an imputation are read once
        // however many lines name them.
        const data::KeptReads kept(data::ctx(), {S("NDC"), S("IPF")});
        for (const QUNDCRow& n : Notas)
            if (n.MARCA > 0 && !stopped()) ProcesaNota(n.NDCCNS.clip());
    }
    GrabaNotas();
    // The crossing's shares of the same lines take the positions after these.
    LOC.Posiciones = static_cast<int>(QSNDC.size());
    storeShares();
}

void GeneradorOrden::ProcesaNota(const QString& key) {
    if (!sendSql(NDCH.file(), S("SELECT * FROM NDCH WHERE NDCH.NDCCNS = ") + literal(key))) return;
    for (const NDCHRecord& line : readLines()) {
        if (!noteAndImputationOf(line)) return;
        ++LOC.Detalles;
        if (line.CXP_CXC == "1") {
            LOC.Neto += NDC().CLASENOTA == "C" ? -line.VALOR : line.VALOR;
            if (!summarised(key))
                QSNDC.push_back({key, NDC().N_NOTA.clip(), NDC().CLASENOTA.clip(),
                                 line.IMPUTACION.clip().left(29), line.N_CUOTA, line.DB_CR.clip(), line.VALOR,
                                 LOC.VrOrden, summaryFactor(line.VALOR)});
        }
        CIGHRecord d = noteLineDetail(line);
        d.CNSFCT = key;
        d.N_CUOTA = static_cast<std::int16_t>(LOC.Detalles);
        d.TP_APLICACION = line.TP_APLICACION.str();
        d.NDC_APL = "1";
        AgregaLineaOrden(d, line.VALOR, 0);
    }
}

void GeneradorOrden::GrabaNotas() {
    // Without an order nothing is stored and no note is settled.
    if (stopped() || QLCIG.empty() || !storeDetails() || !spreads()) return;
    DistribuyeNotas();
    for (const QUNDCRow& n : Notas)
        if (n.MARCA > 0 && !stopped()) LiquidaNota(n.NDCCNS.clip());
}

void GeneradorOrden::LiquidaNota(const QString& key) {
    if (!sendSql(NDCH.file(), S("SELECT * FROM NDCH WHERE NDCH.NDCCNS = ") + literal(key))) return;
    for (const NDCHRecord& line : readLines()) {
        NDCH() = line;
        NDCH().ESTADO = "1";
        NDCH().FECHAAPL = today();
        NDCH().ACUMPAG = redondea(line.VALOR);
        NDCH().CNSCIG = LOC.Llave;
        if (!writeLine(line)) {
            falla(S("ERROR AL ACTUALIZAR ITEM DE NOTA PARA IMPUTACIÓN ") + line.IMPUTACION.clip() +
                  S(", CONSECUTIVO ") + line.NDCCNS.clip() + S(" ITEM ") + QString::number(line.N_CUOTA));
            return;
        }
    }
    // A note that is not there has nothing to settle.
    if (payNote(key, LOC.Redondeo) || data::ctx().errorCode() == RecordNotFoundError) return;
    falla(S("ERROR AL ACTUALIZAR ITEM DE NOTA ") + NDC().N_NOTA.clip());
}

void GeneradorOrden::DistribuyeNotas() {
    if (!sendSql(CIGD.file(), S("SELECT * FROM CIGD WHERE CIGD.CNSCIG = ") + literal(LOC.Llave))) return;
    std::vector<CIGDRecord> lines = data::rowsOf(CIGD.file(), CIGD());
    // In key order whatever order the database returns, so that both sum alike.
    std::stable_sort(lines.begin(), lines.end(), [](const CIGDRecord& a, const CIGDRecord& b) {
        return a.CNSFCT.str() < b.CNSFCT.str();
    });
    // Each summary row's share, the same on every line but for the line's own fields.
    std::vector<CIGNRecord> shares(QSNDC.size());
    for (size_t k = 0; k < QSNDC.size(); ++k) {
        const SummaryRow& r = QSNDC[k];
        CIGNRecord& n = shares[k];
        n.CNSCIG = LOC.Llave;
        n.N_CUOTA = static_cast<std::int16_t>(LOC.Posiciones + int(k) + 1);
        n.IMPUTACION = r.IMPUTACION;
        n.VR_CIG = r.VR_CIG;
        n.VR_NDC = r.VALOR;
        n.FACTOR = r.FACTOR;
        n.DB_CR = r.DB_CR;
        n.NDCCNS = r.NDCCNS;
        n.N_NDCH = r.N_CUOTA;
        n.N_NOTA = r.N_NOTA;
        n.CLASENOTA = r.TIPO;
    }
    QCIGN.reserve(QCIGN.size() + lines.size() * shares.size());
    // Each note's value over the lines by their values in cents, the rest on the last line, so
    // that its shares add up to it.
    std::vector<double> weights;
    for (const CIGDRecord& line : lines)
        weights.push_back(line.VALOR);
    std::vector<std::vector<double>> spread;
    for (const CIGNRecord& share : shares)
        spread.push_back(share.FACTOR == 0 ? std::vector<double>(lines.size(), 0.0)
                                           : sharesInCents(share.VR_NDC, weights, share.VR_CIG));
    double total = 0;
    // Each line's new value by its key, written together below.
    std::vector<std::pair<QString, double>> values;
    values.reserve(lines.size());
    for (size_t at = 0; at < lines.size(); ++at) {
        const CIGDRecord& line = lines[at];
        // A line gets all its shares at once, so a line met again already has each of them.
        if (sharedLines_.insert(line.CNSFCT.str()).second) {
            for (size_t k = 0; k < shares.size(); ++k) {
                CIGNRecord& n = QCIGN.emplace_back(shares[k]);
                n.CNSFCT = line.CNSFCT;
                n.VALOR = redondea(spread[k][at]);
                n.VR_CIGD = line.VALOR;
            }
        }
        // The line moves by the shares spread on it, as the register reckons a line with shares.
        std::vector<const CIGNRecord*> own;
        for (size_t k = QCIGN.size() - shares.size(); k < QCIGN.size() && !shares.empty(); ++k)
            if (QCIGN[k].CNSFCT == line.CNSFCT) own.push_back(&QCIGN[k]);
        values.emplace_back(line.CNSFCT.clip(), redondea(line.VALOR + ValorLinea({}, own)));
        total += values.back().second;
    }
    // The lines were read in this transaction: one statement a chunk of them, not a fetch and an
    // update a line.
    std::vector<KeyedRow> rows;
    rows.reserve(values.size());
    for (const auto& [key, value] : values)
        rows.push_back({{literal(LOC.Llave), literal(key)}, {number(value)}});
    if (!updateByKey(CIGD.file(), {S("CNSCIG"), S("CNSFCT")}, {S("VALOR")}, rows)) {
        falla(S("ERROR AL CREAR ORDEN (CIGD)"));
        return;
    }
    if (!sendSql(CIG.file(), S("SELECT * FROM CIG WHERE CIG.CNSCIG = ") + literal(LOC.Llave))) return;
    for (const CIGRecord& header : data::rowsOf(CIG.file(), CIG())) {
        CIG() = header;
        const bool found = CIG.file().tryFetch(CIGLLAVE0);
        if (found) CIG().VALOR = redondea(total);
        if (!found || !CIG.file().tryUpdate()) {
            falla(S("ERROR AL CREAR ORDEN (CIG)"));
            return;
        }
    }
}

void GeneradorOrden::ProcesaFacturasCruce(const InvoiceList& crossings) {
    startPath();
    if (crossings.count() == 0 || stopped()) return;
    Cruces.assign(crossings.begin(), crossings.end());
    for (size_t i = 0; i < Cruces.size(); ++i)
        crossingAt_.emplace(Cruces[i].CNSFCT.clip(), i);
    // What the crossing pays, reckoned once; written in a few statements, or, where that is
    // refused, undone and written again a row at a time, which logs the row refused.
    RowWrites writes;
    if (CrucesDeOrden(writes) && !writes.write(S("cruce"), [this](const RowWrite& w) { falla(w.refused); }) &&
        LOC.Error == 0)
        falla(databaseReason());
    if (!stopped()) LiquidaNotasReservadas();
    GrabaCruce();
    storeShares();
}

bool GeneradorOrden::CrucesDeOrden(RowWrites& writes) {
    QStringList keys;
    {
        std::set<QString> seen;
        for (const QUFCT1Row& r : Cruces)
            if (r.MARCA > 0 && seen.insert(r.CNSFCT.clip()).second) keys << literal(r.CNSFCT);
    }
    if (keys.isEmpty()) return true;
    // The fields the reckoning and the details take.
    std::vector<FCTRecord> headRows;
    std::vector<FCTIRecord> itemRows;
    FCT().clear();
    FCTI().clear();
    if (!readByKeys(FCT.file(), FCT(),
                    S("SELECT FCT.CNSFCT,FCT.N_FACTURA,FCT.MONEDA,FCT.VR_TOTAL,FCT.ACUM_PAG FROM FCT"),
                    S("FCT.CNSFCT"), keys, headRows) ||
        !readByKeys(
            FCTI.file(), FCTI(),
            S("SELECT FCTI.CNSFCT,FCTI.N_CUOTA,FCTI.IMPUTACION,FCTI.DB_CR,FCTI.TP_APLICACION,FCTI.CXP_CXC,"
              "FCTI.BASE,FCTI.TASA,FCTI.CPTORETEN,FCTI.NTZ,FCTI.N_CHEQUE,FCTI.CNSMBC,FCTI.CCOSTO,"
              "FCTI.PROYECTO,FCTI.UBICACION,FCTI.AREA,FCTI.DPTO,FCTI.SUCURSAL,FCTI.SECCION,"
              "FCTI.PRODUCTO,FCTI.GRUPO,FCTI.SUBGRUPO,FCTI.IDTERCERO,FCTI.VR_TOTAL,FCTI.ACUM_PAG FROM FCTI"),
            S("FCTI.CNSFCT"), keys, itemRows)) {
        falla(databaseReason());
        return false;
    }
    std::map<QString, FCTRecord> heads;
    for (FCTRecord& f : headRows)
        heads.emplace(f.CNSFCT.clip(), std::move(f));
    // Each commitment's items in item order: what an item is paid depends on the items before it.
    std::map<QString, std::vector<FCTIRecord>> items;
    for (FCTIRecord& i : itemRows)
        items[i.CNSFCT.clip()].push_back(std::move(i));
    QStringList imputationKeys;
    for (auto& [key, its] : items) {
        std::stable_sort(its.begin(), its.end(),
                         [](const FCTIRecord& a, const FCTIRecord& b) { return a.N_CUOTA < b.N_CUOTA; });
        for (const FCTIRecord& i : its)
            imputationKeys << literal(i.IMPUTACION);
    }
    imputationKeys.removeDuplicates();
    std::set<QString> imputations;
    IPF().clear();
    std::vector<IPFRecord> found;
    if (!readByKeys(IPF.file(), IPF(), S("SELECT IPF.COMPANIA,IPF.IMPUTACION FROM IPF"), S("IPF.IMPUTACION"),
                    imputationKeys, found, S("IPF.COMPANIA = ") + literal(GLO::CIAUSR))) {
        falla(databaseReason());
        return false;
    }
    for (const IPFRecord& i : found)
        imputations.insert(i.IMPUTACION.clip());

    // Commitment after commitment in list order, on copies of what was read; what one cannot
    // settle is logged and ends that commitment, and the next goes on.
    const auto raiseItem = [&](FCTIRecord& item, double by, bool rounded) {
        const double paid = item.ACUM_PAG + by;
        item.ACUM_PAG = rounded ? redondea(paid) : toCents(paid);
        writes.add({&FCTI.file(),
                    {S("CNSFCT"), S("N_CUOTA")},
                    {literal(item.CNSFCT), whole(item.N_CUOTA)},
                    {S("ACUM_PAG")},
                    {number(item.ACUM_PAG)},
                    S("ERROR AL ACTUALIZAR IMPUTACION ") + item.IMPUTACION.clip() + S(" PARA CONSECUTIVO ") +
                        item.CNSFCT.clip() + S(", ITEM ") + QString::number(item.N_CUOTA)});
    };
    const auto raiseCommitment = [&](FCTRecord& fct, double by, bool rounded) {
        const double paid = fct.ACUM_PAG + by;
        fct.ACUM_PAG = rounded ? redondea(paid) : toCents(paid);
        writes.add(commitmentPaid(fct));
    };
    for (const QUFCT1Row& row : Cruces) {
        if (row.MARCA == 0 || stopped()) continue;
        const QString key = row.CNSFCT.clip();
        const auto head = heads.find(key);
        if (head == heads.end()) {
            falla(S("ERROR FACTURA PARA CONSECUTIVO ") + key + S(" NO ENCONTRADA"));
            continue;
        }
        FCTRecord& fct = head->second;
        std::vector<FCTIRecord>& its = items[key];
        // The notes bound to the commitment, over its items by their balances over the commitment's
        // balance before any of them: taken as it falls after the receivable line, the items after
        // it would be paid more than the notes hold.
        const double beforeNotes = fct.VR_TOTAL - fct.ACUM_PAG;
        for (FCTIRecord& item : its) {
            const QUFCT1Row* own = crossing(item.CNSFCT.clip());
            if (!own) continue;
            const double share = notesShare(item, *own, beforeNotes);
            if (!(share > 0)) continue;
            raiseItem(item, share, true);
            if (item.CXP_CXC == "1") raiseCommitment(fct, share, true);
        }
        // The crossing. The items other than the receivable line are paid the crossed value in
        // proportion to their balances over the commitment's balance after the notes, read with
        // the tables taken: more than it holds is not crossed at all.
        const double balance = fct.VR_TOTAL - fct.ACUM_PAG;
        if (!(row.VR_PARCIAL - balance < 0.005)) {
            falla(saldoMenorQueValor(fct.N_FACTURA.str(), balance, row.VR_PARCIAL));
            continue;
        }
        FCT() = fct;
        const std::vector<FCTIRecord> read = its;
        for (size_t n = 0; n < read.size(); ++n) {
            const FCTIRecord& item = read[n];
            if (!imputations.count(item.IMPUTACION.clip())) {
                falla(S("ERROR IMPUTACION ") + item.IMPUTACION.clip() + S(" NO ENCONTRADA"));
                break;
            }
            const QUFCT1Row* own = crossing(item.CNSFCT.clip());
            if (!own) continue;
            const double paid = cruzaItem(key, item, *own, balance);
            if (!(paid > 0)) continue;
            raiseItem(its[n], paid, false);
            if (item.CXP_CXC == "1") raiseCommitment(fct, paid, false);
        }
    }
    return true;
}

double GeneradorOrden::notesShare(const FCTIRecord& item, const QUFCT1Row& own, double balance) {
    // Paid in full: no share, rather than an infinite one.
    if (balance == 0) return 0;
    return (item.VR_TOTAL - item.ACUM_PAG) * ((own.VR_NOTAS - own.PAG_NOTAS) / balance);
}

double GeneradorOrden::cruzaItem(const QString& key, const FCTIRecord& item, const QUFCT1Row& own,
                                 double balance) {
    const bool receivable = item.CXP_CXC == "1";
    if (receivable) {
        LOC.Neto -= own.VR_PARCIAL;
        if (!summarised(key))
            QSNDC.push_back({key, FCT().N_FACTURA.clip(), S("C"), item.IMPUTACION.clip().left(29),
                             item.N_CUOTA, item.DB_CR.clip(), own.VR_PARCIAL, LOC.VrOrden,
                             summaryFactor(own.VR_PARCIAL)});
    }
    const double itemBalance = item.VR_TOTAL - item.ACUM_PAG;
    ++LOC.Detalles;
    CIGHRecord d = itemDetail(item);
    d.N_CUOTA = static_cast<std::int16_t>(LOC.Detalles);
    d.NDCCNS = key;
    d.N_NDCH = item.N_CUOTA;
    d.NDC_APL = "1";
    d.N_NOTA = FCT().N_FACTURA.str();
    d.CLASENOTA = "C";
    AgregaLineaOrden(d, itemBalance, 0);
    if (!(own.VR_PARCIAL > 0 && itemBalance > 0)) return 0;
    if (receivable) return own.VR_PARCIAL;
    return balance > 0 ? std::min(itemBalance, itemBalance * own.VR_PARCIAL / balance) : 0;
}

void GeneradorOrden::LiquidaNotasReservadas() {
    // The notes' own conditions as subqueries on their key: neither database takes the target
    // table named again in a FROM list, where it would join every row.
    const QString theirs =
        S("SELECT NDC.NDCCNS FROM NDC,PRO WHERE ") + S("NDC.IDTERCERO = PRO.IDTERCERO AND ") +
        S("PRO.NIT = ") + literal(LOC.Nit) + S(" AND ") + S("NDC.COMPANIA = ") + literal(GLO::CIAUSR) +
        S(" AND ") + S("NDC.CLASE = ") + literal(S("C")) + S(" AND ") + S("NDC.ESTADO <> ") + literal(S("A"));
    const QString reservedLines = S("NDCH.MCPCNS <> ") + literal(S(" ")) + S(" AND ") + S("NDCH.CNSCIG = ") +
                                  literal(S("XXX")) + S(" AND ") + S("NDCH.ESTADO = ") + literal(S("1"));
    // The lines are found by their "XXX", which the second statement replaces: notes first.
    if (!sendSql(NDC.file(), S(" UPDATE NDC SET ACUMPAG = VALORT  WHERE NDC.NDCCNS IN(") + theirs +
                                 S(" AND ") + S(" NDC.NDCCNS IN(SELECT NDCH.NDCCNS FROM NDCH WHERE ") +
                                 reservedLines + S("))")))
        return;
    sendSql(NDCH.file(), S(" UPDATE NDCH SET  ACUMPAG = VALOR ,  CNSCIG =  ") + literal(LOC.Llave) + S(", ") +
                             S(" IND_FCT =  ") + literal(S("1")) + S(" WHERE ") + reservedLines + S(" AND ") +
                             S(" NDCH.NDCCNS IN(") + theirs + S(")"));
}

void GeneradorOrden::GrabaCruce() {
    if (stopped() || QLCIG.empty() || !storeDetails() || !spreads()) return;
    DistribuyeNotas();
}
} // namespace zort1::authorisation
