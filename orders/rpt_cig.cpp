// The order voucher report.
#include "orders/rpt_cig.h"

#include "frame/globals.h"
#include "frame/look_ups.h"
#include "platform/accounting/sql.h"
#include "platform/core/picture.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/cign.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/pro.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace zort1 {

namespace {
// Prints the order voucher report: a group for the order's own data, with bands beneath it for
// commitments, their items, notes, note lines and the shares of distributed notes. The rows' keys
// arrive in rowsRead, which has to come before TakeRecord, since TakeRecord reads details ahead
// for batches of those keys. For each order, CargaDetalles sorts the details into the lists of Q,
// and ImprimeDetalles copies each row into LAST and prints its band. The bands' fields are
// functions reading LAST, LOC and the record buffers when called, so those have to be filled
// before the band prints. When the destination is "Archivo", a text line built from LAST is
// exported as well.
const QString kRptFooter = QStringLiteral("?RPT:FOOTER");
const QString kRptDetail = QStringLiteral("?RPT:DETAIL");
const QString kRptItem = QStringLiteral("?RPT:ITEM");
const QString kRptNote = QStringLiteral("?RPT:NOTE");
const QString kRptNoteline = QStringLiteral("?RPT:NOTELINE");
const QString kRptDetail1 = QStringLiteral("?RPT:DETAIL1");
const QString kRptShare = QStringLiteral("?RPT:SHARE");
} // namespace

using namespace zort::tables;
using zort::accounting::FNSQLFMT;
using zort::reports::Align;
using zort::reports::Band;
using zort::reports::Font;

// The four AT numbers are the ones the constructor sets as the report's area.
const QString RptCIG::IndexLine =
    QStringLiteral("#REPORT,AT(250,1156,7948,9427),PAPER(PAPER:LETTER)#DETAIL,AT(,,,229)");

namespace {
QString S(const char* text) {
    return QString::fromUtf8(text);
}
// A text under its picture.
std::function<QString()> shown(std::function<QString()> value, const char* picture) {
    // The value is fetched again at each call, so one field definition serves all the rows; the
    // picture's text is converted once.
    return [value = std::move(value), p = S(picture)] { return zort::format(value(), p); };
}
std::function<QString()> amount(std::function<double()> value, const char* picture) {
    return [value = std::move(value), p = S(picture)] { return zort::format(value(), p); };
}
// The width of an amount's field: its picture's positions at seventeen characters an inch.
constexpr int AmountWidth = 18 * 1000 / 17;

// The orders whose details are read together.
constexpr std::size_t kBatch = 200;
// Details in instalment order; the key after it, so that "the first" of an instalment is the
// same on every database.
const char* const kDetailsOrder = " CIGH.N_CUOTA, CIGH.CNSFCT, CIGH.IMPUTACION, CIGH.NDCCNS, CIGH.N_NDCH ";
// Used both to keep a batch's rows under each order's statement and to read them in CargaDetalles.
// The two texts have to be identical for the kept rows to be found, so both are built here.
QString detailsStatement(const QString& order) {
    return S("SELECT * FROM CIGH  WHERE CIGH.CNSCIG = ") + FNSQLFMT(order) + S(" ORDER BY") +
           S(kDetailsOrder);
}
} // namespace

RptCIG::RptCIG() : ReportManager(S("Zort1:RptCIG"), CIG.def(), IndexLine) {
    // The catalogues every order looks up (third parties, imputations, payment forms) are read
    // once for the whole run, and the orders' details and lines a batch of orders at a time: the
    // report writes nothing.
    keepReadsOf({S("PRO"), S("IPF"), S("FPF"), S("CIGH"), S("CIGD")});
    auto& r = Report;
    r.areaX = 250;
    r.areaY = 1156;
    r.areaWidth = 7948;
    r.areaHeight = 9427;

    Band& head = r.pageHeader;
    head.name = S("?RPT:PAGEHEADER");
    head.x = 281;
    head.y = 125;
    head.width = 7896;
    head.height = 1021;
    head.field(S("?GLO:EMPRESA"), shown([] { return GLO::EMPRESA.str(); }, "@s40"), 2604, 125, 2698)
        .label(S("Sistema - Tarbelin"), 31, 625)
        .image(S("?LOGO"), 63, 31, 1021, 573)
        .label(S("Comprobantes"), 3260, 375, 1385, Align::Centre)
        .label(S("Pagina xxxxx de xxxxx"), 6208, 188, 1402)
        .label(S("Fecha :"), 6229, 438)
        .field(S("?GLO:FECHA"), amount([] { return double(GLO::FECHA); }, "@d6."), 6760, 438)
        .label(S("Ref - Zort1:RptCIG"), 31, 802)
        .field(S("?GLO:USUARIO"), shown([] { return GLO::USUARIO.str(); }, "@s12"), 6406, 802)
        .field(S("?LOC:CLASE"), shown([this] { return LOC.CLASE.str(); }, "@s50"), 2750, 635)
        .label(S("Hora :"), 6323, 604)
        .field(S("?GLO:HORA"), amount([] { return double(GLO::HORA); }, "@t4."), 6760, 604);

    zort::reports::Group order;
    order.name = S("CIG:N_ORDEN");
    // N_ORDEN, the number printed in the group's header, is the group's value, not the internal
    // key CNSCIG.
    order.value = [] { return CIG().N_ORDEN.str(); };
    order.header.name = S("?RPT:HEADER");
    order.header.height = 771;
    order.header.label(S("Nro de Orden :"), 73, 52)
        .field(S("?CIG:N_ORDEN"), shown([] { return CIG().N_ORDEN.str(); }, "@s16"), 1083, 52)
        .label(S("Fecha :"), 2802, 52)
        .field(S("?CIG:FECHA"), amount([] { return double(CIG().FECHA); }, "@d6."), 3271, 52)
        .label(S("Valor Orden :"), 5583, 42)
        .field(S("?CIG:VALOR"), amount([] { return CIG().VALOR; }, "@n-18.2"), 6594, 42, AmountWidth,
               Align::Right)
        .label(S("Tercero :"), 73, 250)
        .field(S("?LOC:TERCERO"), shown([this] { return LOC.TERCERO.str(); }, "@s100"), 646, 250, 6375)
        .label(S("Documento"), 73, 490)
        .label(S("Imputacion"), 854, 490)
        .label(S("Forma de Pago :"), 2021, 490)
        .field(S("?LOC:DSC_PAGO"), shown([this] { return LOC.DSC_PAGO.str(); }, "@s60"), 2969, 490, 3875)
        .line(94, 688, 7438);
    order.footer.name = kRptFooter;
    order.footer.height = 104;
    order.footer.line(156, 31, 7531);
    // Moved into the report, so `order` is not to be used after this.
    r.groups.push_back(std::move(order));

    // The detail bands capture `this` and read LAST, so they show the row last copied there.
    Band fct;
    fct.name = kRptDetail;
    fct.height = 198;
    fct.label(S("Factura :"), 42, 21)
        .field(S("?QLFCT:N_FACTURA"), shown([this] { return LAST.fct.N_FACTURA; }, "@s16"), 563, 21)
        .label(S("Valor Pagado :"), 5573, 21)
        .field(S("?QLFCT:VR_TOTAL"), amount([this] { return LAST.fct.VR_TOTAL; }, "@n-18.2"), 6594, 21,
               AmountWidth, Align::Right);
    Band item;
    item.name = kRptItem;
    item.height = 229;
    item.field(S("?QLFCTI:IMPUTACION"), shown([this] { return LAST.fcti.IMPUTACION; }, "@s12"), 563, 31)
        .field(S("?QLFCTI:DSC_IPF"), shown([this] { return LAST.fcti.DSC_IPF; }, "@s50"), 1333, 31, 3219)
        .field(S("?QLFCTI:VR_TOTAL"), amount([this] { return LAST.fcti.VR_TOTAL; }, "@n18.2"), 4875, 10,
               AmountWidth, Align::Right)
        .field(S("?QLFCTI:DB_CR"), shown([this] { return LAST.fcti.DB_CR; }, "@s2"), 6156, 10);
    Band note;
    note.name = kRptNote;
    note.height = 229;
    note.label(S("Valor Pagado :"), 5573, 21)
        .field(S("?QLNDC:ACUMPAG"), amount([this] { return LAST.ndc.ACUMPAG; }, "@n-18.2"), 6594, 21,
               AmountWidth, Align::Right)
        .label(S("Nota :"), 198, 42)
        .field(S("?QLNDC:TIPO"), shown([this] { return LAST.ndc.TIPO; }, "@s20"), 1260, 42)
        .field(S("?QLNDC:MENSAJE"), shown([this] { return LAST.ndc.MENSAJE; }, "@s40"), 2656, 42)
        .field(S("?QLNDC:N_NOTA"), shown([this] { return LAST.ndc.N_NOTA; }, "@s10"), 563, 42);
    Band noteLine;
    noteLine.name = kRptNoteline;
    noteLine.height = 229;
    noteLine.field(S("?QLNDCH:IMPUTACION"), shown([this] { return LAST.ndch.IMPUTACION; }, "@s12"), 563, 21)
        .field(S("?QLNDCH:DSC_IPF"), shown([this] { return LAST.ndch.DSC_IPF; }, "@s50"), 1333, 21, 3375)
        .field(S("?QLNDCH:ACUMPAG"), amount([this] { return LAST.ndch.ACUMPAG; }, "@n18.2"), 4875, 31,
               AmountWidth, Align::Right)
        .field(S("?QLNDCH:DB_CR"), shown([this] { return LAST.ndch.DB_CR; }, "@s2"), 6156, 31);
    Band title;
    title.name = kRptDetail1;
    title.x = 10;
    title.width = 7917;
    title.height = 229;
    title.label(S("Distribución"), 552, 31);
    Band share;
    share.name = kRptShare;
    share.height = 188;
    share.label(S("Factura :"), 563, 10)
        .field(S("?QLCIGN:N_FACTURA"), shown([this] { return LAST.cign.N_FACTURA; }, "@s20"), 1260, 10)
        .field(S("?QLCIGN:VALOR"), amount([this] { return LAST.cign.VALOR; }, "@n18.2"), 4875, 21,
               AmountWidth, Align::Right);
    // Bands are printed by name from ImprimeDetalles, so their place in this list does not set the
    // printing order.
    r.details = {fct, item, note, noteLine, title, share};

    r.pageFooter.name = S("?RPT:PAGEFOOTER");
    r.pageFooter.x = 250;
    r.pageFooter.y = 10594;
    r.pageFooter.width = 7927;
    r.pageFooter.height = 250;

    // Bound before the filter and order are set, so that those texts can refer to the names.
    bindName(S("glo:desde"), [] { return GLO::DESDE.str(); });
    bindName(S("glo:hasta"), [] { return GLO::HASTA.str(); });
    bindName(S("glo:ciausr"), [] { return GLO::CIAUSR.str(); });
    setFilter(GLO::FILTRADO.str(), GLO::ORDEN.str());
    // Kept apart from the filter for rangeChosen, which puts it into words.
    asked_ = GLO::FILTRADO.clip().trimmed();
    // A class other than P or C leaves the caption empty, and the title is then "Comprobantes"
    // alone.
    LOC.CLASE = GLO::CLASE.clip() == QLatin1String("P")   ? S("de Ordenes de Pago")
                : GLO::CLASE.clip() == QLatin1String("C") ? S("de Ordenes de Cobro")
                                                          : QString();
    // As its page heading reads: "Comprobantes" over the class.
    setTitle(S("Comprobantes ") + LOC.CLASE.clip());
}

std::vector<const zort::data::TableDef*> RptCIG::usedTables() const {
    // FCT is among them for the invoice numbers of shares whose commitment the order does not pay.
    return {&CIG.def(), &CIGH.def(), &CIGD.def(), &CIGN.def(), &NDC.def(),
            &PRO.def(), &IPF.def(),  &FPF.def(),  &FCT.def()};
}

// In words, not as the condition's text: the callers hand a range of order keys (the generation)
// or of voucher numbers (the vouchers' printing).
QString RptCIG::rangeChosen() const {
    if (asked_.isEmpty()) return S("todas las órdenes");
    // The back reference asks for the same field at both ends, and a doubled quote counts as part
    // of the value. "CIG:CNSCIG >= '0010' AND CIG:CNSCIG <= '0025'" reads "órdenes 0010 a 0025";
    // with N_CBTE it starts with "comprobantes". A condition of another form gets the general
    // wording.
    static const QRegularExpression range(
        S("CIG:(CNSCIG|N_CBTE) >= '((?:[^']|'')*)' AND CIG:\\1 <= '((?:[^']|'')*)'"));
    const QRegularExpressionMatch m = range.match(asked_);
    if (!m.hasMatch()) return S("las órdenes pedidas");
    // Doubled quotes go back to single ones and padding is dropped.
    const auto value = [&](int n) { return m.captured(n).replace(S("''"), S("'")).trimmed(); };
    return (m.captured(1) == QLatin1String("CNSCIG") ? S("órdenes ") : S("comprobantes ")) + value(2) +
           S(" a ") + value(3);
}

void RptCIG::OpenReport() {
    ReportManager::OpenReport();
    // With the setting on, the page breaks after each order's footer. The band is looked up by the
    // name the constructor gave it, and the result is used without a null check, so the two names
    // have to agree.
    if (GLO::SALTORPMTO != 0) Report.band(kRptFooter)->pageBreakAfter = true;
    WUQ::TYPEFACE = "Sans Serif 17cpi";
    setFonts(Font{WUQ::TYPEFACE.clip(), WUQ::FONTSIZE, WUQ::FONTCOLOR, WUQ::FONTSTYLE});
}

void RptCIG::TakeRecord() {
    // True at records 0, 200, 400 and so on. The count has to follow the rows as rowsRead received
    // them, because it serves as the index into orders_.
    if (taken_ % kBatch == 0) keepDetails(taken_);
    ++taken_;
    ProcesaOrden();
}

// Starts the batches afresh for a new set of rows. The cast relies on the rows being CIG records,
// as the report's main table is CIG.
void RptCIG::rowsRead(const std::vector<std::shared_ptr<void>>& rows) {
    orders_.clear();
    taken_ = 0;
    for (const auto& r : rows)
        orders_.push_back(static_cast<const CIGRecord*>(r.get())->CNSCIG.str());
}

void RptCIG::keepDetails(std::size_t from) {
    // What the batch before kept goes: a long run holds one batch at a time.
    CIGH.file().forgetKeptReads();
    CIGD.file().forgetKeptReads();
    // For 450 orders the batches are 0 to 199, 200 to 399 and 400 to 449.
    const std::size_t to = std::min(orders_.size(), from + kBatch);
    // With no orders left the kept reads are already dropped, and each order's own statement does
    // the reading.
    if (from >= to) return;
    QStringList keys;
    std::map<QString, QString> details;
    for (std::size_t i = from; i < to; ++i) {
        keys << FNSQLFMT(orders_[i]);
        // Each order is paired with the exact statement CargaDetalles will run for it.
        details.emplace(orders_[i], detailsStatement(orders_[i]));
    }
    const QString in = S(" IN (") + keys.join(QLatin1Char(',')) + S(")");
    // Read as the orders' own statements read them; a batch refused is read order by order.
    if (!CIGH.file().keepStatements(S("SELECT * FROM CIGH WHERE CIGH.CNSCIG") + in +
                                        S(" ORDER BY CIGH.CNSCIG,") + S(kDetailsOrder),
                                    S("CNSCIG"), details) ||
        !CIGD.file().keepFetches(CIGDLLAVE, S("SELECT * FROM CIGD WHERE CIGD.CNSCIG") + in)) {
        // If either read is refused, both are dropped, so that details and lines do not come from
        // different sources.
        CIGH.file().forgetKeptReads();
        CIGD.file().forgetKeptReads();
    }
}

void RptCIG::clearLists() {
    Q = Lists{};
    // Has to be blank for each order: CargaDetalles fills it from the first line it finds and then
    // leaves it alone.
    LOC.DSC_PAGO = "";
}

void RptCIG::ProcesaOrden() {
    clearLists();
    // Emptied before the order, not after it, because the export line below reads it once the
    // bands are printed. Without this, an order with no notes would export the note of the order
    // before.
    LAST = Printed{};
    CargaDetalles();
    ImprimeDetalles();
    clearLists();
    // The lists are gone by now; the line is built from LAST, which still holds the last row
    // printed of each kind.
    if (WUQ::DESTINO.clip().compare(QLatin1String("Archivo"), Qt::CaseInsensitive) == 0)
        exportLine(archivoLine());
}

void RptCIG::counted() {
    // The progress window gets a turn every hundred rows, on a timer kept short from then on.
    if (++LOC.rows < 100) return;
    setProgressTimer(1);
    eventPass();
    LOC.rows = 0;
}

void RptCIG::CargaDetalles() {
    // Leaves the third party in PRO's buffer, from which the next line takes the name.
    zort1::readThirdParty(CIG().IDTERCERO.str());
    LOC.TERCERO = CIG().IDTERCERO.clip() + QLatin1Char(' ') + PRO().RAZONSOCIAL.clip();
    // A refused read leaves the lists empty, and no detail band prints for the order.
    if (!CIGH.file().sql(detailsStatement(CIG().CNSCIG.str()))) return;
    // Read whole: the look-ups of each detail run on the same connection.
    for (const CIGHRecord& d : zort::data::rowsOf(CIGH.file(), CIGH())) {
        // The detail goes back into the buffer because the code below, and CargaDistribucion, read
        // CIGH() and not `d`.
        CIGH() = d;
        counted();
        IPF().clear();
        IPF().COMPANIA = CIG().COMPANIA;
        IPF().IMPUTACION = CIGH().IMPUTACION;
        // Cleared when the imputation is not found, so that the row gets a blank description and
        // not remains of the look-up.
        if (!IPF.file().tryFetch(IPFLLAVE)) IPF().clear();
        const QString cnsfct = CIGH().CNSFCT.str(), ndccns = CIGH().NDCCNS.str();
        // A detail with a note key is handled as a note line further down, even when it also names
        // a commitment.
        if (!CIGH().CNSFCT.isBlank() && CIGH().NDCCNS.isBlank()) {
            const auto fct = std::find_if(Q.QLFCT.begin(), Q.QLFCT.end(),
                                          [&](const QLFCTRow& r) { return r.CNSFCT == cnsfct; });
            // The commitment's line is looked up until one is found, then its row serves the
            // details that follow. Without a line there is no row, and its items do not print,
            // since ImprimeDetalles reaches them through it.
            if (fct == Q.QLFCT.end()) {
                CIGD().clear();
                CIGD().CNSCIG = CIGH().CNSCIG;
                CIGD().CNSFCT = CIGH().CNSFCT;
                if (CIGD.file().tryFetch(CIGDLLAVE)) {
                    // The payment form printed in the order's heading is that of the first
                    // commitment line found.
                    if (LOC.DSC_PAGO.isBlank()) {
                        zort1::readPaymentForm(CIGD().FORMAPAGO.str());
                        LOC.DSC_PAGO = CIGD().FORMAPAGO.clip() + QLatin1Char(' ') + FPF().DESCRIPCION.clip();
                    }
                    Q.QLFCT.push_back({cnsfct, CIGD().N_FACTURA.str(), CIGD().SALDO_FCT, {}, {}});
                }
            }
            const int cuota = CIGH().N_CUOTA;
            // One item per commitment and instalment, the first in the statement's order. If
            // instalment 3 has details with imputations 1105 and 2408, the one with 1105 is kept.
            if (std::none_of(Q.QLFCTI.begin(), Q.QLFCTI.end(),
                             [&](const QLFCTIRow& r) { return r.CNSFCT == cnsfct && r.N_CUOTA == cuota; }))
                Q.QLFCTI.push_back({cnsfct, cuota, CIGH().IMPUTACION.str(), CIGH().VALOR, CIGH().DB_CR.str(),
                                    IPF().DESCRIPCION.str()});
        }
        if (!CIGH().NDCCNS.isBlank()) {
            // The note is read at its first detail; later details of it add just their own lines.
            if (std::none_of(Q.QLNDC.begin(), Q.QLNDC.end(),
                             [&](const QLNDCRow& r) { return r.NDCCNS == ndccns; })) {
                NDC().clear();
                NDC().NDCCNS = CIGH().NDCCNS;
                if (NDC.file().tryFetch(NDCLLAVE0)) {
                    QLNDCRow n;
                    n.NDCCNS = NDC().NDCCNS.str();
                    n.VALORT = NDC().VALORT;
                    n.ACUMPAG = NDC().ACUMPAG;
                    n.N_NOTA = NDC().N_NOTA.str();
                    n.CLASENOTA = NDC().CLASENOTA.str();
                    n.CNSFCT = NDC().CNSFCT.str();
                    n.N_FACTURA = NDC().N_FACTURA.str();
                    // The first character of NDC_APL, taken from that first detail, decides for
                    // the whole note whether it prints under its commitment or at the end with its
                    // shares.
                    n.IND_DIST = CIGH().NDC_APL.str().left(1);
                    n.CNSCIG = CIGH().CNSCIG.str();
                    if (n.IND_DIST == QLatin1String("1")) {
                        n.MENSAJE = S("Distribuida");
                        // Runs inside the first-detail test, so a note's shares are loaded once.
                        // It takes the order and note from CIGH's buffer, which still holds this
                        // detail.
                        CargaDistribucion();
                    } else {
                        n.MENSAJE = S("Aplicada a Factura ") + NDC().N_FACTURA.clip();
                    }
                    // A class other than C prints as a debit note.
                    n.TIPO =
                        NDC().CLASENOTA.clip() == QLatin1String("C") ? S("Nota Credito") : S("Nota Debito");
                    Q.QLNDC.push_back(n);
                }
            }
            // Within a note the lines are told apart by N_NDCH, not by the instalment.
            const int line = CIGH().N_NDCH;
            if (std::none_of(Q.QLNDCH.begin(), Q.QLNDCH.end(),
                             [&](const QLNDCHRow& r) { return r.NDCCNS == ndccns && r.N_CUOTA == line; }))
                Q.QLNDCH.push_back({ndccns, line, CIGH().IMPUTACION.str(), IPF().DESCRIPCION.str(),
                                    CIGH().VALOR, CIGH().VALOR, CIGH().DB_CR.str()});
        }
    }
}

void RptCIG::CargaDistribucion() {
    // A refused read leaves the note without shares; the note and its "Distribución" title still
    // print.
    if (!CIGN.file().sql(S("SELECT * FROM CIGN  WHERE CIGN.CNSCIG = ") + FNSQLFMT(CIGH().CNSCIG.str()) +
                         S(" AND ") + S("CIGN.NDCCNS = ") + FNSQLFMT(CIGH().NDCCNS.str()) +
                         S(" ORDER BY CIGN.CNSCIG, CIGN.CNSFCT, CIGN.N_CUOTA")))
        return;
    for (const CIGNRecord& d : zort::data::rowsOf(CIGN.file(), CIGN())) {
        CIGN() = d;
        counted();
        const QString cnscig = CIGN().CNSCIG.str(), cnsfct = CIGN().CNSFCT.str(),
                      ndccns = CIGN().NDCCNS.str();
        // One row per commitment and note: where a commitment has shares for several instalments,
        // the lowest N_CUOTA comes first and gives the value.
        if (std::any_of(Q.QLCIGN.begin(), Q.QLCIGN.end(), [&](const QLCIGNRow& r) {
                return r.CNSCIG == cnscig && r.CNSFCT == cnsfct && r.NDCCNS == ndccns;
            }))
            continue;
        QLCIGNRow s{cnscig, cnsfct, ndccns, CIGN().VALOR, {}};
        // Finds the number just for commitments loaded so far. Those whose details come later are
        // resolved in ImprimeDetalles, once the lists are complete.
        const auto fct = std::find_if(Q.QLFCT.begin(), Q.QLFCT.end(),
                                      [&](const QLFCTRow& r) { return r.CNSFCT == cnsfct; });
        if (fct != Q.QLFCT.end()) s.N_FACTURA = fct->N_FACTURA;
        Q.QLCIGN.push_back(s);
    }
}

void RptCIG::ImprimeDetalles() {
    // Prints a note and then its lines. LAST is set before each PrintBand because the band's
    // fields read it while printing.
    const auto printNote = [this](const QLNDCRow& n) {
        LAST.ndc = n;
        PrintBand(kRptNote);
        for (const QLNDCHRow& l : Q.QLNDCH)
            if (l.NDCCNS == n.NDCCNS) {
                LAST.ndch = l;
                PrintBand(kRptNoteline);
            }
    };
    // Under each commitment come its items and then the undistributed notes that name it, all
    // picked from the full lists by key.
    for (const QLFCTRow& f : Q.QLFCT) {
        LAST.fct = f;
        counted();
        PrintBand(kRptDetail);
        for (const QLFCTIRow& i : Q.QLFCTI)
            if (i.CNSFCT == f.CNSFCT) {
                LAST.fcti = i;
                PrintBand(kRptItem);
            }
        // A distributed note prints once, after the commitments, with its shares.
        for (const QLNDCRow& n : Q.QLNDC)
            if (n.CNSFCT == f.CNSFCT && n.IND_DIST != QLatin1String("1")) printNote(n);
    }
    for (const QLNDCRow& n : Q.QLNDC) {
        if (n.IND_DIST != QLatin1String("1")) continue;
        printNote(n);
        PrintBand(kRptDetail1);
        // Taken by reference, as the invoice number is filled in on the row itself before it is
        // copied to LAST.
        for (QLCIGNRow& s : Q.QLCIGN) {
            if (s.CNSCIG != n.CNSCIG || s.NDCCNS != n.NDCCNS) continue;
            // Looked up again against the complete list, where commitments loaded after the note
            // are now present.
            const auto fct = std::find_if(Q.QLFCT.begin(), Q.QLFCT.end(),
                                          [&](const QLFCTRow& r) { return r.CNSFCT == s.CNSFCT; });
            if (fct != Q.QLFCT.end()) {
                s.N_FACTURA = fct->N_FACTURA;
            } else {
                // A share of a commitment this order does not pay shows that commitment's own number.
                FCT().clear();
                FCT().CNSFCT = s.CNSFCT;
                // A commitment that cannot be read prints a blank number.
                s.N_FACTURA = FCT.file().tryFetch(FCTLLAVE0) ? FCT().N_FACTURA.str() : QString();
            }
            LAST.cign = s;
            PrintBand(kRptShare);
        }
    }
}

// Builds one line per order, not one per printed row: of several commitments, items, notes or
// shares, the last printed of each kind is the one that appears. Kinds the order lacks give empty
// texts and zero amounts.
QString RptCIG::archivoLine() const {
    auto money = [](double v) { return zort::format(v, S("@n015.2")); };
    const QStringList items = {S("30"),
                               LAST.fct.N_FACTURA,
                               money(LAST.fct.VR_TOTAL),
                               S("33"),
                               S("35"),
                               money(LAST.fcti.VR_TOTAL),
                               LAST.fcti.IMPUTACION,
                               LAST.fcti.DSC_IPF,
                               LAST.fcti.DB_CR,
                               S("42"),
                               money(LAST.ndc.ACUMPAG),
                               S("44"),
                               LAST.ndc.TIPO,
                               LAST.ndc.MENSAJE,
                               LAST.ndc.N_NOTA,
                               S("49"),
                               LAST.cign.N_FACTURA,
                               money(LAST.cign.VALOR),
                               LAST.ndch.IMPUTACION,
                               LAST.ndch.DSC_IPF,
                               money(LAST.ndch.ACUMPAG),
                               LAST.ndch.DB_CR};
    QString line;
    for (const QString& i : items) {
        QString t = i;
        // Trailing padding goes and leading blanks stay: "AB  " becomes "AB,". The comma follows
        // the last item too, so the line ends with one.
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        line += t + QLatin1Char(',');
    }
    return line;
}

void RptCIGProcedure() {
    // The report object is a temporary that lives until Run returns, which keeps the `this` held
    // by the field functions valid throughout.
    RptCIG().Run();
}

} // namespace zort1
