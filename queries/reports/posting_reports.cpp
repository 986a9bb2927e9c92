/*
 * Builds and prints the three posting reports: commitments from FCT, orders from CIG and notes
 * from NDC. Each constructor sets up a header layout, an area and bands whose fields read the
 * table buffers and totals at print time. The commitments report walks its documents by third
 * party, prints each with its posting lines and closes with subtotals and a grand total. The other
 * two walk vouchers through eachVoucher and printLines, with the document's fields in a group
 * header. The procedures at the end build a report and run it.
 */
#include "queries/reports/posting_reports.h"

#include "frame/globals.h"
#include "platform/accounting/sql.h"
#include "platform/core/picture.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/wdum.h"
#include "platform/runtime/runtime.h"

namespace zort1 {

using namespace zort::tables;
using zort::accounting::FNSQLFMT;
using zort::reports::Align;
using zort::reports::Band;
using zort::reports::Font;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}
const QString And = QStringLiteral(" AND ");
// PrintBand finds a band by name, so these texts must equal the names given to the bands.
// printLines in the base class spells "?RPT:LINEA" out again.
const QString kRptLinea = S("?RPT:LINEA");
const QString kRptTotal = S("?RPT:TOTAL");
const QString kRptCompromiso = S("?RPT:COMPROMISO");
const QString kProRazonsocial = S("?PRO:RAZONSOCIAL");

Font garamond(int size, bool bold = false) {
    return Font{S("Garamond"), size, 0, bold ? 700 : 400};
}
Font arial(int size, bool bold = false) {
    return Font{S("Arial"), size, 0, bold ? 700 : 400};
}

// Reaches only the controls already in the band, so it has to be called after the last field is
// added.
void setFont(Band& band, const Font& font) {
    for (auto& c : band.controls)
        c.font = font;
}

// An amount's field width: the picture's positions at about fifteen characters an inch.
constexpr int amountWidth(int positions) {
    // 18 positions give 1200, 19 give 1266 and 21 give 1400. Multiplying first keeps the
    // precision: 1000 / 15 alone is cut to 66, and 19 positions would get 1254.
    return positions * 1000 / 15;
}

// A value under its picture, for a band's field.
template <class Value> std::function<QString()> pictured(Value value, const char* picture) {
    // Does for text and numbers alike what shown and amount do; those are protected members of
    // PostingReport, out of reach of the free functions below.
    return [value = std::move(value), p = S(picture)] { return zort::format(value(), p); };
}

// The posting-line band: the fields of a voucher line at the given x positions.
Band postingLine(const char* name, int height, const int (&x)[8], const char* accountPicture,
                 int accountWidth, const char* valuePicture, int valuePositions) {
    // x follows the order of the field calls: x[0] is the year, x[6] the amount. The values come
    // from MCH and CUE, so both must hold the line's data before the band prints.
    Band b;
    b.name = S(name);
    b.height = height;
    b.field(S("?MCH:ANO"), pictured([] { return MCH().ANO.str(); }, "@s4"), x[0], 10)
        .field(S("?MCH:MES"), pictured([] { return MCH().MES.str(); }, "@s2"), x[1], 10)
        .field(S("?MCH:COMPROBANTE"), pictured([] { return MCH().COMPROBANTE.str(); }, "@s10"), x[2], 10)
        .field(S("?MCH:DOCUMENTO"), pictured([] { return MCH().DOCUMENTO.str(); }, "@s10"), x[3], 10)
        .field(S("?MCH:CUENTA"), pictured([] { return MCH().CUENTA.str(); }, "@s16"), x[4], 10)
        .field(S("?CUE:NOMCUENTA"), pictured([] { return CUE().NOMCUENTA.str(); }, accountPicture), x[5], 10,
               accountWidth)
        .field(S("?MCH:VALOR"), pictured([] { return MCH().VALOR; }, valuePicture), x[6], 10,
               amountWidth(valuePositions), Align::Right)
        .field(S("?MCH:TIPO"), pictured([] { return MCH().TIPO.str(); }, "@s2"), x[7], 10);
    return b;
}

// A total's band: its label at `at`, its amount under "@n-18.2" at 6375, all in bold.
Band totalBand(const char* name, int height, const char* label, const int (&at)[2], const char* field,
               int fieldY, std::function<double()> value) {
    // value runs when the band prints, not here, so the total has to be final before PrintBand is
    // called.
    Band b;
    b.name = S(name);
    b.height = height;
    b.label(S(label), at[0], at[1])
        .field(S(field), pictured(std::move(value), "@n-18.2"), 6375, fieldY, amountWidth(18), Align::Right);
    setFont(b, garamond(8, true));
    return b;
}

// A document's group: its break variable, and empty header and footer bands of those heights.
zort::reports::Group documentGroup(const char* name, std::function<QString()> value, int headerHeight,
                                   int footerHeight) {
    // The orders and notes reports add their document's fields to the header afterwards. In the
    // commitments report both bands stay empty and only take up their heights.
    zort::reports::Group g;
    g.name = S(name);
    g.value = std::move(value);
    g.header.name = S("?RPT:GROUPHEADER");
    g.header.height = headerHeight;
    g.footer.name = S("?RPT:GROUPFOOTER");
    g.footer.height = footerHeight;
    return g;
}

// The report area, written once for the structure and for the index line.
struct Area {
    int x, y, width, height;
};
QString indexLine(const Area& a, int detailHeight) {
    // OrdersArea with 188 gives
    // "#REPORT,AT(344,1615,7875,8948),PAPER(PAPER:LETTER)#DETAIL,AT(,,,188)". The callers pass the
    // height of their tallest detail band, which for commitments is the grand total's 260.
    return QStringLiteral("#REPORT,AT(%1,%2,%3,%4),PAPER(PAPER:LETTER)#DETAIL,AT(,,,%5)")
        .arg(a.x)
        .arg(a.y)
        .arg(a.width)
        .arg(a.height)
        .arg(detailHeight);
}
void setArea(zort::reports::ReportStructure& r, const Area& a) {
    r.areaX = a.x;
    r.areaY = a.y;
    r.areaWidth = a.width;
    r.areaHeight = a.height;
}

// y plus height comes to 10562 here and to 10563 in the next two. Moving y therefore needs the
// opposite change in height to keep the bottom edge in place.
constexpr Area CommitmentsArea{344, 1604, 7875, 8958};
constexpr Area OrdersArea{344, 1615, 7875, 8948};
constexpr Area NotesArea{344, 1469, 7875, 9094};

} // namespace

// ---- commitments ----

const QString RptFCTMCP::IndexLine = indexLine(CommitmentsArea, 260);

namespace {
// notesHeader starts from this layout, so a position changed here also moves on the notes report
// unless that function sets it again.
PostingHeaderLayout commitmentsHeader() {
    PostingHeaderLayout h;
    h.title = S("Informe de Contabilizacion de Compromisos");
    h.pageText = S("Pagina <<<#");
    h.reference = S("Ref - Zort1:RptFCTMCP");
    h.height = 1292;
    h.font = garamond(8);
    h.empresa = {21, 10, 2542};
    h.page = {6375, 21};
    h.logo = {5219, 73, 833, 313};
    h.sistema = {21, 188};
    h.titleAt = {1927, 448, 3865};
    h.titleFont = garamond(12, true);
    h.fecha = {6198, 198};
    // Only x is given: the value prints at the y of its label, 198.
    h.fechaValue = {6760};
    h.ref = {21, 354};
    h.hora = {6271, 385};
    h.horaValue = {6760};
    h.usuario = {21, 500};
    // The two lines fall at y 677 and 677 + 573 = 1250, inside the band's height of 1292.
    h.frame = {42, 677, 7667, 573};
    const Font b = garamond(8, true);
    // The upper row names the commitment's fields, the lower one those of its posting lines. These
    // x positions are separate from the ones given to postingLine, so moving a column means
    // changing both.
    h.headings = {{"Factura", 135, 781, b},        {"Fecha", 1292, 781, b},   {"Tercero", 2219, 760, b},
                  {"Valor Factura", 6635, 802, b}, {"Período", 135, 1052, b}, {"Comprobante", 646, 1052, b},
                  {"Documento", 1656, 1052, b},    {"Cuenta", 2729, 1052, b}, {"Valor", 6510, 1052, b}};
    return h;
}
} // namespace

RptFCTMCP::RptFCTMCP() : PostingReport(S("Zort1:RptFCTMCP"), IndexLine, commitmentsHeader()) {
    auto& r = Report;
    setArea(r, CommitmentsArea);

    r.groups.push_back(documentGroup(
        "FCT:N_FACTURA", [] { return FCT().N_FACTURA.str(); }, 63, 83));

    // The amount starts at 6219 and is 1200 wide, so it ends at 7419, before the last field at
    // 7531.
    Band line = postingLine("?RPT:LINEA", 188, {94, 365, 854, 1708, 2646, 3500, 6219, 7531}, "@s45", 2792,
                            "@n-18.2", 18);
    setFont(line, garamond(8));
    const Band subtotal =
        totalBand("?RPT:TOTAL", 198, "Total :", {5865, 31}, "?LOC:TOTAL", 42, [this] { return LOC.TOTAL; });
    // The commitment is a detail band rather than a group header, so ImprimeCompromisos decides
    // when it prints: after the subtotal of the third party before it and ahead of its own lines.
    Band head;
    head.name = kRptCompromiso;
    head.height = 198;
    head.field(S("?FCT:N_FACTURA"), shown([] { return FCT().N_FACTURA.str(); }, "@s16"), 104, 21)
        .field(S("?FCT:F_FACTURA"), amount([] { return double(FCT().F_FACTURA); }, "@d6."), 1167, 21)
        .field(S("?FCT:IDTERCERO"), shown([] { return FCT().IDTERCERO.str(); }, "@s11"), 2271, 21)
        .field(kProRazonsocial, shown([] { return PRO().RAZONSOCIAL.str(); }, "@s60"), 2979, 21, 3323)
        .field(S("?FCT:VR_TOTAL"), amount([] { return FCT().VR_TOTAL; }, "@n-19.2"), 6375, 21,
               amountWidth(19), Align::Right);
    setFont(head, garamond(8, true));
    const Band grand = totalBand("?RPT:TOTALGENERAL", 260, "Total General :", {5500, 83}, "?LOC:TOTALG", 83,
                                 [this] { return LOC.TOTALG; });
    // The order in this list is not the order on paper, since the bands are printed by name.
    r.details = {line, subtotal, head, grand};
}

std::vector<const zort::data::TableDef*> RptFCTMCP::usedTables() const {
    return {&CPC.def(), &CUE.def(), &MCH.def(), &PRO.def(), &FCT.def()};
}

// Whole percentages, rounded down: 1 of 3 shows 33, 3 of 3 shows 100. An empty list counts as 100,
// which also avoids a division by zero.
void RptFCTMCP::ProgressMgr(std::size_t done, std::size_t all) {
    auto& bar = window().control(S("?Progress:Thermometer"));
    bar.value = QString::number(all == 0 ? 100 : int(done * 100 / all));
    window().control(S("?Progress:PctText")).value = bar.value + S(" % completado");
}

// Posting lines play no part here, so a commitment in the range is read even if it has none.
// ImprimeCompromisos depends on the order by third party: it closes a subtotal at each change, and
// unsorted rows would split one third party into several subtotals.
QString commitmentsPostingStatement() {
    QString statement = S("SELECT * FROM FCT WHERE FCT.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) +
                        S(" AND FCT.CLASE = ") + FNSQLFMT(GLO::CLASE.str()) + And + S("FCT.N_FACTURA >= ") +
                        FNSQLFMT(GLO::NRODOCTO.clip()) + And + S("FCT.N_FACTURA <= ") +
                        FNSQLFMT(GLO::HASTA.clip());
    if (GLO::SLCTERCERO == 1)
        statement += And + S("FCT.IDTERCERO >= ") + FNSQLFMT(GLO::TERCEROD.str()) + And +
                     S("FCT.IDTERCERO <= ") + FNSQLFMT(GLO::TERCEROH.str());
    return statement + S(" ORDER BY FCT.IDTERCERO,FCT.N_FACTURA");
}

// Adds for instance ", terceros del 100 al 200", under the same test that puts the third parties
// into the statement.
QString RptFCTMCP::rangeChosen() const {
    QString range = PostingReport::rangeChosen();
    if (GLO::SLCTERCERO == 1)
        range += S(", terceros del ") + GLO::TERCEROD.clip() + S(" al ") + GLO::TERCEROH.clip();
    return range;
}

void RptFCTMCP::ImprimeCompromisos() {
    // Its own statement: what another report or a look-up left in GLO::FILTRADO is not one, and a
    // report opened from the menu finds nothing handed over there.
    const std::vector<FCTRecord> commitments = rows(FCT.file(), FCT(), commitmentsPostingStatement());
    // Totals and the third party remembered from an earlier printing must not carry over into this
    // one.
    LOC = Locals{};
    std::size_t done = 0;
    // The lines are read for a batch of commitments at a time, not one statement a commitment; a
    // commitment's in the order of REFERENCIA1 unless the voucher type is chosen.
    LinesByKey lines;
    const std::vector<MCHRecord> none;
    for (const FCTRecord& f : commitments) {
        // done is raised further down, so here it is still the index of f. The test holds for the
        // first commitment and again at 500, 1000 and so on.
        if (done % LinesBatch == 0) {
            QStringList keys;
            for (std::size_t i = done; i < std::min(commitments.size(), done + LinesBatch); ++i)
                keys << commitments[i].CNSFCT.str();
            lines = linesOf("FCT", "CNSTABLA", keys, GLO::PORDCTO == 0);
        }
        FCT() = f;
        eventPass();
        ProgressMgr(++done, commitments.size());
        // Without this the blank previous would differ from the first third party, and a subtotal
        // of 0 would print at the top of the report.
        if (!LOC.first) {
            LOC.previous = FCT().IDTERCERO.str();
            LOC.first = true;
        }
        // With 100 and 50 for one third party and 30 for the next, TOTAL stands at 180 on the
        // third commitment. The 30 is taken off, the subtotal 150 prints and TOTAL starts again at
        // 30; the close then prints 30 and the grand total 180.
        LOC.TOTAL += FCT().VR_TOTAL;
        LOC.TOTALG += FCT().VR_TOTAL;
        if (LOC.previous != FCT().IDTERCERO.str()) {
            LOC.TOTAL -= FCT().VR_TOTAL;
            PrintBand(kRptTotal);
            LOC.TOTAL = FCT().VR_TOTAL;
            LOC.previous = FCT().IDTERCERO.str();
        }
        // The commitment's band shows the name from PRO, so the look-up has to come first.
        lookUpParty(FCT().IDTERCERO.str());
        PrintBand(kRptCompromiso);
        // A commitment without posting lines is not in the map. It still prints its own band and
        // counts in the totals.
        const auto of = lines.find(FCT().CNSFCT.str());
        ImprimeLineasFCT(of == lines.end() ? none : of->second);
    }
    // Whenever a commitment printed, its third party's subtotal and the grand total close the
    // report, whatever their sign.
    if (LOC.first) {
        PrintBand(kRptTotal);
        PrintBand(S("?RPT:TOTALGENERAL"));
    }
}

// Unlike printLines, this reads no document or third party: FCT and PRO already hold those of the
// commitment the lines belong to.
void RptFCTMCP::ImprimeLineasFCT(const std::vector<MCHRecord>& lines) {
    for (const MCHRecord& m : lines) {
        MCH() = m;
        lookUpAccount(MCH().CUENTA.str());
        PrintBand(kRptLinea);
    }
}

// Nine fields follow the eight common ones. After the printing, FCT and PRO hold the last
// commitment and its third party, LOC.TOTAL that third party's subtotal and LOC.TOTALG the grand
// total. "35" and "44" go out as fixed text.
QStringList RptFCTMCP::exportFields() const {
    return postingLineFields() + QStringList{S("35"),
                                             exportAmount(LOC.TOTAL),
                                             FCT().N_FACTURA.str(),
                                             exportDate(FCT().F_FACTURA),
                                             FCT().IDTERCERO.str(),
                                             PRO().RAZONSOCIAL.str(),
                                             exportAmount(FCT().VR_TOTAL),
                                             S("44"),
                                             exportAmount(LOC.TOTALG)};
}

// ---- orders ----

const QString RptCIGDMCP::IndexLine = indexLine(OrdersArea, 188);

namespace {
// Built from an empty layout, so changes to commitmentsHeader do not reach the orders report. The
// frame's lower line falls at 646 + 594 = 1240, inside the height of 1281.
PostingHeaderLayout ordersHeader() {
    PostingHeaderLayout h;
    h.title = S("Informe de Contabilizacion de Comprobantes");
    h.pageText = S("Pagina : <<<#");
    h.reference = S("Ref - Zort1:RptCIGDMCP");
    h.height = 1281;
    h.font = garamond(10);
    h.empresa = {31, 0, 2646};
    h.page = {6375, 21};
    h.logo = {4281, 104, 833, 177};
    h.sistema = {21, 146};
    h.titleAt = {2250, 365, 3563};
    h.titleFont = garamond(12, true);
    h.fecha = {6010, 198};
    h.fechaValue = {6802};
    h.ref = {21, 292};
    h.hora = {6010, 385};
    h.horaValue = {6802};
    h.usuario = {21, 448};
    h.frame = {52, 646, 7594, 594};
    const Font big = garamond(11, true), b = garamond(10, true);
    h.headings = {{"Comprobante", 73, 771, big}, {"Tercero", 1302, 760, big}, {"Período", 333, 979, b},
                  {"Comprobante", 875, 979, b},  {"Documento", 1760, 979, b}, {"Cuenta", 2771, 958, b},
                  {"Valor", 6375, 979, b}};
    return h;
}
} // namespace

// CIG goes to the base class as the table to keep reads of, because each printed line looks its
// order up by key.
RptCIGDMCP::RptCIGDMCP() : PostingReport(S("Zort1:RptCIGDMCP"), IndexLine, ordersHeader(), S("CIG")) {
    auto& r = Report;
    setArea(r, OrdersArea);

    // Each order under its own header: two orders of one third party must not share the first's
    // number.
    zort::reports::Group order = documentGroup(
        "CIG:CNSCIG", [] { return CIG().CNSCIG.str(); }, 219, 63);
    // These fields read CIG and PRO, so both must be loaded before the line that opens the group
    // prints; printLines sees to that.
    order.header.field(S("?CIG:N_CBTE"), shown([] { return CIG().N_CBTE.str(); }, "@s16"), 73, 21)
        .field(S("?CIG:IDTERCERO"), shown([] { return CIG().IDTERCERO.str(); }, "@s20"), 1302, 21)
        .field(kProRazonsocial, shown([] { return PRO().RAZONSOCIAL.str(); }, "@s60"), 2552, 21, 3854);
    setFont(order.header, garamond(10, true));
    r.groups.push_back(std::move(order));

    // The 21 positions make the amount 1400 wide: it runs from 5990 to 7390, clear of the last
    // field at 7625.
    Band line = postingLine("?RPT:LINEA", 188, {333, 646, 875, 1760, 2771, 3604, 5990, 7625}, "@s60", 2281,
                            "@n21.2", 21);
    setFont(line, garamond(9));
    r.details = {line};
    // The printing does not read this back: ImprimeComprobantesCIG builds its own statement.
    GLO::FILTRADO = passFilter();
}

std::vector<const zort::data::TableDef*> RptCIGDMCP::usedTables() const {
    return {&CPC.def(), &CIG.def(), &CUE.def(), &MCH.def(), &PRO.def()};
}

namespace {
// The statement put on the clipboard and shown before it runs: the person may end the program.
void showStatement(const QString& statement) {
    QString text = statement;
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    // The clipboard is filled before the stop, so the text is already there if the person ends the
    // program.
    zort::runtime::SetClipboard(text);
    zort::runtime::Stop(text);
}
} // namespace

// The statement is shown once, before the first voucher is read, and the same text then goes to
// eachVoucher. The number range applies to N_CBTE, while CNSCIG joins the orders to their posting
// lines.
void RptCIGDMCP::ImprimeComprobantesCIG() {
    const QString statement = vouchersOf("CIG", "CNSCIG", "N_CBTE");
    showStatement(statement);
    eachVoucher(statement, {"CIG", "CNSCIG", CIGLLAVE0},
                [this](const std::vector<MCHRecord>& lines) { ImprimeLineasCIG(lines); });
}

// Relies on eachVoucher having put the voucher into WDUM. For a voucher with no lines the
// statement is still shown and nothing prints.
void RptCIGDMCP::ImprimeLineasCIG(const std::vector<MCHRecord>& lines) {
    // Each voucher's own statement is shown, as the person follows the report by it; its lines
    // came with those of its batch.
    showStatement(voucherLines(WDUM().C1.str(), "CIG"));
    printLines(lines, [] {
        // CNSTABLA of the posting line is the order's key. A failed fetch leaves CIG cleared, so
        // the answer is a blank third party and not that of the line before.
        CIG().clear();
        CIG().CNSCIG = MCH().CNSTABLA;
        if (!CIG.file().tryFetch(CIGLLAVE0)) CIG().clear();
        return CIG().IDTERCERO.str();
    });
}

// ---- notes ----

const QString RptNDCMCP::IndexLine = indexLine(NotesArea, 188);

namespace {
// The places of company, page number, logo, title, date, hour and user are kept; texts, height,
// fonts, frame and headings are replaced below.
PostingHeaderLayout notesHeader() {
    // The common items where the commitment report has them; the headings are this report's.
    PostingHeaderLayout h = commitmentsHeader();
    h.title = S("Informe de Contabilizacion de Notas");
    h.pageText = S("Pagina <<<#");
    h.reference = S("Ref - Zort1:RptNDCMCP");
    h.height = 1344;
    h.font = arial(8);
    h.titleFont = arial(8, true);
    h.frame = {94, 635, 7531, 563};
    // Two sizes under the layout's own: the faces the system has are wider than the layout's, and at
    // its size "Período" runs into "Comprobante".
    const Font b = garamond(9, true);
    h.headings = {{"Nota", 167, 729, b},    {"Fecha", 1385, 729, b},      {"Tercero", 2385, 729, b},
                  {"Período", 146, 979, b}, {"Comprobante", 740, 979, b}, {"Documento", 1750, 979, b},
                  {"Cuenta", 2698, 979, b}, {"Valor", 6521, 979, b}};
    return h;
}
} // namespace

RptNDCMCP::RptNDCMCP() : PostingReport(S("Zort1:RptNDCMCP"), IndexLine, notesHeader(), S("NDC")) {
    auto& r = Report;
    setArea(r, NotesArea);

    zort::reports::Group note = documentGroup(
        "NDC:N_NOTA", [] { return NDC().N_NOTA.str(); }, 219, 63);
    // Added to the header before the group is moved into the report; after that move `note` must
    // not be used to reach the band.
    note.header.field(S("?NDC:N_NOTA"), shown([] { return NDC().N_NOTA.str(); }, "@s16"), 52, 21)
        .field(S("?NDC:FECHA"), amount([] { return double(NDC().FECHA); }, "@d6."), 1208, 21)
        .field(S("?NDC:IDTERCERO"), shown([] { return NDC().IDTERCERO.str(); }, "@s21"), 2146, 21)
        .field(kProRazonsocial, shown([] { return PRO().RAZONSOCIAL.str(); }, "@s60"), 3469, 21, 3125);
    setFont(note.header, garamond(10, true));
    r.groups.push_back(std::move(note));

    // The month a space after the year: at the layout's place it prints over the year's last digit.
    Band line = postingLine("?RPT:LINEA", 188, {177, 520, 865, 1833, 2698, 3552, 5917, 7625}, "@s60", 2300,
                            "@n21.2", 21);
    setFont(line, garamond(9));
    r.details = {line};
    GLO::FILTRADO = passFilter();
}

std::vector<const zort::data::TableDef*> RptNDCMCP::usedTables() const {
    return {&CPC.def(), &WDUM.def(), &MCH.def(), &NDC.def(), &NDCH.def(), &PRO.def(), &CUE.def()};
}

// Goes straight to eachVoucher without showing the statement. NDCCNS joins the notes to their
// posting lines, and N_NOTA is what the chosen range is compared with.
void RptNDCMCP::ImprimeComprobantesNDC() {
    eachVoucher(vouchersOf("NDC", "NDCCNS", "N_NOTA"), {"NDC", "NDCCNS", NDCLLAVE0},
                [this](const std::vector<MCHRecord>& lines) { ImprimeLineasNDC(lines); });
}

void RptNDCMCP::ImprimeLineasNDC(const std::vector<MCHRecord>& lines) {
    // The callback has two duties: to leave the line's note in NDC for the group header, and to
    // answer its third party, which printLines then looks up. A note that is not found gives a
    // blank one.
    printLines(lines, [] {
        NDC().clear();
        NDC().NDCCNS = MCH().CNSTABLA;
        if (!NDC.file().tryFetch(NDCLLAVE0)) NDC().clear();
        return NDC().IDTERCERO.str();
    });
}

// The report is a temporary that lives for this one statement, so its totals and bands do not
// carry over to the next call.
void RptFCTMCPProcedure() {
    RptFCTMCP().Run();
}
void RptCIGDMCPProcedure() {
    RptCIGDMCP().Run();
}
void RptNDCMCPProcedure() {
    RptNDCMCP().Run();
}

} // namespace zort1
