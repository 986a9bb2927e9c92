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
#include "platform/framework/refusal.h"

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
                             const PostingHeaderLayout& h)
    : ReportManager(securityName, CPC.def(), indexLine) {
    // The report writes nothing, and its lines name the same few third parties and accounts again
    // and again: each is read once a run.
    keepReadsOf({S("PRO"), S("CUE")});
    setTitle(h.title);
    Band& head = Report.pageHeader;
    head.name = S("?RPT:PAGEHEADER");
    head.x = h.x;
    head.y = h.y;
    head.width = h.width;
    head.height = h.height;
    head.field(S("?GLO:EMPRESA"), shown([] { return GLO::EMPRESA.str(); }, "@s40"), h.empresa.x, h.empresa.y,
               h.empresa.width)
        .field(
            S("?PAGENO"),
            [this, text = h.pageText] {
                // "<<<#": the page number right-aligned in four positions.
                QString t = text;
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
    for (auto& c : head.controls)
        c.font = h.font;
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

void PostingReport::TakeRecord() {
    print();
    if (WUQ::DESTINO.clip().compare(QLatin1String("Archivo"), Qt::CaseInsensitive) != 0) return;
    QString line;
    for (const QString& field : exportFields())
        line += clipped(field) + QLatin1Char(',');
    exportLine(line);
}

bool PostingReport::run(zort::data::FileManager& file, const QString& statement) {
    if (file.trySql(clipped(statement))) return true;
    zort::framework::tell(zort::framework::Tell::Stop);
    return false;
}

void PostingReport::lookUpParty(const QString& party) {
    zort1::readThirdParty(party);
}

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

QStringList PostingReport::postingLineFields() {
    return {MCH().CUENTA.str(),    exportAmount(MCH().VALOR), MCH().TIPO.str(), MCH().DOCUMENTO.str(),
            CUE().NOMCUENTA.str(), MCH().ANO.str(),           MCH().MES.str(),  MCH().COMPROBANTE.str()};
}

std::function<QString()> PostingReport::shown(std::function<QString()> value, const char* picture) {
    return [value = std::move(value), p = S(picture)] { return zort::format(value(), p); };
}

std::function<QString()> PostingReport::amount(std::function<double()> value, const char* picture) {
    return [value = std::move(value), p = S(picture)] { return zort::format(value(), p); };
}

QString PostingReport::voucherTypeCondition(bool clippedType) {
    if (GLO::PORDCTO == 0) return {};
    return And + S("MCH.COMPROBANTE = ") +
           FNSQLFMT(clippedType ? GLO::COMPROBANTE.clip() : GLO::COMPROBANTE.str());
}

QString PostingReport::voucherLines(const QString& voucher, const char* table) {
    return S("SELECT * FROM MCH WHERE MCH.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) + And +
           S("MCH.ANO = ") + FNSQLFMT(GLO::ANO.str()) + And + S("MCH.MES = ") + FNSQLFMT(GLO::MES.str()) +
           And + S("MCH.MCPCNS = ") + FNSQLFMT(voucher) + voucherTypeCondition(true) + And +
           S("MCH.TABLA = ") + FNSQLFMT(table) + S(" ORDER BY MCH.REFERENCIA1");
}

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
