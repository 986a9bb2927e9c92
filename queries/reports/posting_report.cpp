/*
 * Carries what the three posting reports share: a page header built from a layout, the SQL text
 * that picks vouchers and their lines, and the look-ups that fill the table buffers. Band fields
 * are closures over those global buffers, so a row has to be in its buffer before PrintBand is
 * called. For a CPC row of the pass, TakeRecord prints the whole report and then, for "Archivo",
 * writes one export line. The voucher reports go through eachVoucher, which reads lines and
 * documents in batches, and printLines, which prints them.
 */
#include "queries/reports/posting_report.h"

#include "frame/globals.h"
#include "frame/look_ups.h"
#include "platform/accounting/sql.h"
#include "platform/core/picture.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"

#include <set>

namespace zort1 {

using namespace zort::tables;
using zort::accounting::FNSQLFMT;
using zort::reports::Align;
using zort::reports::Band;

namespace {
QString S(const char* text) {
    return QString::fromUtf8(text);
}
QString clipped(QString text) {
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}
const QString And = QStringLiteral(" AND ");
} // namespace

QString PostingReport::passFilter() {
    return S("CPC:COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) + And + S("CPC:ANO = ") +
           FNSQLFMT(GLO::ANO.str()) + And + S("CPC:MES = ") + FNSQLFMT(GLO::MES.str());
}

PostingReport::PostingReport(const QString& securityName, const QString& indexLine,
                             const PostingHeaderLayout& h, const QString& documents)
    : ReportManager(securityName, CPC.def(), indexLine) {
    // The report writes nothing, and its lines name the same few third parties and accounts again
    // and again: each is read once a run.
    QStringList kept{S("PRO"), S("CUE")};
    // The commitments report names no table here, since it prints from the FCT rows of its own
    // statement.
    if (!documents.isEmpty()) kept << documents;
    keepReadsOf(kept);
    setTitle(h.title);
    Band& head = Report.pageHeader;
    head.name = S("?RPT:PAGEHEADER");
    head.x = h.x;
    head.y = h.y;
    head.width = h.width;
    head.height = h.height;
    // The order of these calls matters, because the title's font is set further down by its
    // position among the controls. The date and hour values take only x from the layout and share
    // y with their labels.
    head.field(S("?GLO:EMPRESA"), shown([] { return GLO::EMPRESA.str(); }, "@s40"), h.empresa.x, h.empresa.y,
               h.empresa.width)
        .field(
            S("?PAGENO"),
            [this, text = h.pageText] {
                // "<<<#": the page number right-aligned in four positions.
                QString t = text;
                // For page 12 the mark becomes two spaces and 12. t is a copy, so the mark is
                // still in text for the next page.
                return t.replace(S("<<<#"), QStringLiteral("%1").arg(pageNumber(), 4));
            },
            h.page.x, h.page.y)
        .image(S("?LOGO"), h.logo.x, h.logo.y, h.logo.width, h.logo.height)
        .label(S("Sistema - Tarbelin"), h.sistema.x, h.sistema.y)
        .label(h.title, h.titleAt.x, h.titleAt.y, h.titleAt.width, Align::Centre)
        .label(S("Fecha :"), h.fecha.x, h.fecha.y)
        .field(S("?GLO:FECHA"), amount([] { return double(GLO::FECHA); }, "@d6."), h.fechaValue.x, h.fecha.y)
        .label(h.reference, h.ref.x, h.ref.y)
        .field(S("?GLO:USUARIO"), shown([] { return GLO::USUARIO.str(); }, "@s12"), h.usuario.x, h.usuario.y)
        .label(S("Hora :"), h.hora.x, h.hora.y)
        .field(S("?GLO:HORA"), amount([] { return double(GLO::HORA); }, "@t4."), h.horaValue.x, h.hora.y);
    // Runs before the headings are added, so it reaches only the common items; the headings bring
    // their own fonts.
    for (auto& c : head.controls)
        c.font = h.font;
    // Index 4 is the title: company, page number, logo and system label come before it. An item
    // added ahead of the title shifts this index.
    head.controls[4].font = h.titleFont;
    // The headings' frame, drawn as its top and bottom lines.
    head.line(h.frame.x, h.frame.y, h.frame.width).line(h.frame.x, h.frame.y + h.frame.height, h.frame.width);
    for (const auto& heading : h.headings) {
        head.label(S(heading.text), heading.x, heading.y);
        head.controls.back().font = heading.font;
    }
    Report.pageFooter.name = S("?RPT:PAGEFOOTER");
    Report.pageFooter.x = 344;
    Report.pageFooter.y = 9000;
    Report.pageFooter.width = 7833;
    Report.pageFooter.height = 188;
    setFilter(passFilter(), S("CPC:ANO,CPC:MES"));
    GLO::ORDEN = "CPC:ANO,CPC:MES";
}

// Prints before it exports because exportFields reads the buffers and totals that the printing
// leaves behind. A pass row gives one export line, however many posting lines were printed.
void PostingReport::TakeRecord() {
    print();
    if (WUQ::DESTINO.clip().compare(QLatin1String("Archivo"), Qt::CaseInsensitive) != 0) return;
    QString line;
    // A comma follows each field, the last one too: "A " and "B" give "A,B,".
    for (const QString& field : exportFields())
        line += clipped(field) + QLatin1Char(',');
    exportLine(line);
}

// False means that the database refused the statement and the person has been told. rows then
// answers an empty list, so the callers' loops do nothing.
bool PostingReport::run(zort::data::FileManager& file, const QString& statement) {
    if (file.trySql(clipped(statement))) return true;
    zort::framework::tell(zort::framework::Tell::Stop);
    return false;
}

void PostingReport::lookUpParty(const QString& party) {
    zort1::readThirdParty(party);
}

// Both key parts are set on a cleared buffer before the fetch. On a miss the buffer is cleared
// again, which also takes out the key just set, and the line prints a blank account name.
void PostingReport::lookUpAccount(const QString& account) {
    CUE().clear();
    CUE().COMPANIA = GLO::CIAUSR.str();
    CUE().CUENTA = account;
    if (!CUE.file().tryFetch(CUELLAVE)) CUE().clear();
}

QString PostingReport::exportAmount(double value) {
    return zort::format(value, S("@n015.2"));
}

QString PostingReport::exportDate(zort::Date day) {
    return zort::format(double(day), S("@d6."));
}

// The account name comes from CUE, so lookUpAccount must have run for the line now in MCH.
QStringList PostingReport::postingLineFields() {
    return {MCH().CUENTA.str(),    exportAmount(MCH().VALOR), MCH().TIPO.str(), MCH().DOCUMENTO.str(),
            CUE().NOMCUENTA.str(), MCH().ANO.str(),           MCH().MES.str(),  MCH().COMPROBANTE.str()};
}

// The picture is converted once, here, while value() runs at each call of the closure; a band
// therefore shows what the buffers hold when it prints.
std::function<QString()> PostingReport::shown(std::function<QString()> value, const char* picture) {
    return [value = std::move(value), p = S(picture)] { return zort::format(value(), p); };
}

std::function<QString()> PostingReport::amount(std::function<double()> value, const char* picture) {
    return [value = std::move(value), p = S(picture)] { return zort::format(value(), p); };
}

// With year 2020, month 05, no first number and 500 as the last, the text is "periodo 2020/05,
// documentos hasta el 500". A blank last number gives "documentos sin elegir" even when there is a
// first one.
QString PostingReport::rangeChosen() const {
    // Opened from the menu before the posting window chose anything, the parts are blank: said so.
    QStringList words{GLO::ANO.isBlank() || GLO::MES.isBlank()
                          ? S("periodo sin elegir")
                          : S("periodo ") + GLO::ANO.clip() + QLatin1Char('/') + GLO::MES.clip()};
    const QString first = GLO::NRODOCTO.clip(), last = GLO::HASTA.clip();
    // A blank first number is the start of the numbering.
    words << (last.isEmpty()    ? S("documentos sin elegir")
              : first.isEmpty() ? S("documentos hasta el ") + last
                                : S("documentos del ") + first + S(" al ") + last);
    if (GLO::PORDCTO != 0 && !GLO::COMPROBANTE.isBlank())
        words << S("comprobante ") + GLO::COMPROBANTE.clip();
    return words.join(S(", "));
}

// Empty when GLO:PORDCTO is 0 and otherwise led by " AND ", so callers can join it behind a
// condition without a test of their own.
QString PostingReport::voucherTypeCondition(bool clippedType) {
    if (GLO::PORDCTO == 0) return {};
    return And + S("MCH.COMPROBANTE = ") +
           FNSQLFMT(clippedType ? GLO::COMPROBANTE.clip() : GLO::COMPROBANTE.str());
}

// Only builds the text. The orders report shows it to the person while the lines themselves come
// from linesOf, so the conditions of the two must stay in step.
QString PostingReport::voucherLines(const QString& voucher, const char* table) {
    return S("SELECT * FROM MCH WHERE MCH.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) + And +
           S("MCH.ANO = ") + FNSQLFMT(GLO::ANO.str()) + And + S("MCH.MES = ") + FNSQLFMT(GLO::MES.str()) +
           And + S("MCH.MCPCNS = ") + FNSQLFMT(voucher) + voucherTypeCondition(true) + And +
           S("MCH.TABLA = ") + FNSQLFMT(table) + S(" ORDER BY MCH.REFERENCIA1");
}

// Vouchers read by reference come ordered by MCPCNS, REFERENCIA1, NROASIENTO; documents read
// without it by CNSTABLA, MCPCNS, NROASIENTO. The rows are appended in that order, so each key's
// vector keeps it.
PostingReport::LinesByKey PostingReport::linesOf(const char* table, const char* column,
                                                 const QStringList& keys, bool byReference) {
    LinesByKey out;
    // An empty IN list is not valid in standard SQL, so without keys no statement is sent.
    if (keys.isEmpty()) return out;
    QStringList literals;
    for (const QString& k : keys)
        literals << FNSQLFMT(k);
    const QString by = S("MCH.") + S(column);
    QString order = by;
    if (byReference) order += S(", MCH.REFERENCIA1");
    if (by != QLatin1String("MCH.MCPCNS")) order += S(", MCH.MCPCNS");
    const QString statement =
        S("SELECT * FROM MCH WHERE MCH.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) + And + S("MCH.ANO = ") +
        FNSQLFMT(GLO::ANO.str()) + And + S("MCH.MES = ") + FNSQLFMT(GLO::MES.str()) + And + by + S(" IN (") +
        literals.join(QLatin1Char(',')) + S(")") + voucherTypeCondition(true) + And + S("MCH.TABLA = ") +
        FNSQLFMT(table) + S(" ORDER BY ") + order + S(", MCH.NROASIENTO");
    const int field = MCH.def().fieldIndex(S(column));
    // Reading the rows can overwrite the MCH buffer, so its content is saved here and put back
    // after the loop.
    const MCHRecord before = MCH();
    for (MCHRecord& m : rows(MCH.file(), MCH(), statement)) {
        // The column is reached by its index in the table definition, so the same code groups by
        // CNSTABLA or MCPCNS. The cast requires that the column is a text field.
        const auto* key = static_cast<const zort::TextBase*>(MCH.def().fields()[field].locate(&m));
        out[key->str()].push_back(std::move(m));
    }
    MCH() = before;
    return out;
}

// With 1200 vouchers, lines are read at positions 0, 500 and 1000, the last batch holding 200. The
// next batch replaces the vectors, so `each` must not keep a reference to the one it gets. A
// voucher without lines still reaches `each`, with an empty vector.
void PostingReport::eachVoucher(const QString& statement, const Documents& documents,
                                const std::function<void(const std::vector<MCHRecord>&)>& each) {
    const std::vector<WDUMRecord> vouchers = rows(WDUM.file(), WDUM(), statement);
    zort::data::FileManager& file = zort::data::ctx().file(documents.key.table());
    LinesByKey lines;
    const std::vector<MCHRecord> none;
    for (std::size_t done = 0; done < vouchers.size(); ++done) {
        if (done % LinesBatch == 0) {
            QStringList keys;
            for (std::size_t i = done; i < std::min(vouchers.size(), done + LinesBatch); ++i)
                keys << vouchers[i].C1.str();
            lines = linesOf(documents.table, "MCPCNS", keys, true);
            // The batch's documents in one statement; the batch before is forgotten. Refused, they
            // are fetched one by one.
            file.forgetKeptReads();
            // A set, so that a document named by many lines goes into the IN list once.
            std::set<QString> named;
            for (const auto& [voucher, its] : lines)
                for (const MCHRecord& m : its)
                    named.insert(FNSQLFMT(m.CNSTABLA.str()));
            if (!named.empty()) {
                const QString t = S(documents.table);
                const QString in = QStringList(named.begin(), named.end()).join(QLatin1Char(','));
                if (!file.keepFetches(documents.key, S("SELECT * FROM ") + t + S(" WHERE ") + t +
                                                         QLatin1Char('.') + S(documents.column) + S(" IN (") +
                                                         in + S(")")))
                    file.forgetKeptReads();
            }
        }
        // Has to come before `each`, as ImprimeLineasCIG takes the voucher's key from WDUM.
        WDUM() = vouchers[done];
        eventPass();
        const auto of = lines.find(WDUM().C1.str());
        each(of == lines.end() ? none : of->second);
    }
    file.forgetKeptReads();
}

// The order is fixed: document() reads the line in MCH and answers the third party to look up, and
// the bands then read document, third party and account from their buffers.
void PostingReport::printLines(const std::vector<MCHRecord>& lines,
                               const std::function<QString()>& document) {
    for (const MCHRecord& m : lines) {
        MCH() = m;
        eventPass();
        lookUpParty(document());
        lookUpAccount(MCH().CUENTA.str());
        PrintBand(S("?RPT:LINEA"));
    }
}

// The range picks vouchers, not lines: a voucher with documents 0005 and 0090 is found for the
// range 0001 to 0010, and eachVoucher then reads its lines for both. MCH.TABLA is compared too,
// because MCH.CNSTABLA is matched with keys of more than one table. GROUP BY leaves one row where
// several lines of a voucher match.
QString PostingReport::vouchersOf(const char* table, const char* key, const char* number) {
    const QString t = S(table);
    return S("SELECT MCH.MCPCNS FROM ") + t + S(",MCH WHERE ") + t + QLatin1Char('.') + S(key) +
           S(" = MCH.CNSTABLA AND ") + t + S(".CLASE = ") + FNSQLFMT(GLO::CLASE.str()) + And + t +
           QLatin1Char('.') + S(number) + S(" >= ") + FNSQLFMT(GLO::NRODOCTO.clip()) + And + t +
           QLatin1Char('.') + S(number) + S(" <= ") + FNSQLFMT(GLO::HASTA.clip()) +
           voucherTypeCondition(false) + And + S("MCH.ANO = ") + FNSQLFMT(GLO::ANO.str()) + And +
           S("MCH.MES = ") + FNSQLFMT(GLO::MES.str()) + And + S("MCH.COMPANIA = ") +
           FNSQLFMT(GLO::CIAUSR.str()) + And + S("MCH.TABLA = ") + FNSQLFMT(t) + S(" GROUP BY MCH.MCPCNS");
}

} // namespace zort1
