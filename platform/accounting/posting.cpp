// CONT_FCT: the commitment's lines into a voucher, the voucher written and the commitment marked.
#include "platform/accounting/posting.h"

#include "platform/accounting/sql.h"
#include "platform/accounting/voucher.h"
#include "platform/data/buffer_snapshot.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/kept_statement.h"
#include "platform/data/lookup.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"

#include <QSet>

namespace zort::accounting {

using namespace zort::tables;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

void logLine(const QString& text) {
    data::ctx().textFile(S("RRU"), 1500).append(cutText(text, 1500));
}

// One text answer of a one-row look-up; empty when there is no row.
QString lookUp(const char* table, const char* statement, const QVariantList& values, bool& found) {
    const data::RowAnswer a = data::firstValue(S(table), S(statement), values);
    found = a.ok && a.found;
    return found ? clip(a.value.toString()) : QString();
}

// The voucher type of the commitment in the buffer, or the reason there is none.
QString voucherType(const DTOGroup& DTO, QString& refusal) {
    bool found = false;
    QString type = lookUp("VCF", "SELECT COMPROBANTE FROM VCF WHERE CLASE = ?",
                          {data::keyText(FCT().CLASE.clip())}, found);
    if (!found) {
        refusal = S("PARAMETROS DE COMPROMISOS NO ENCONTRADOS");
        return {};
    }
    if (DTO.CONT_TIPO == 1) {
        type = lookUp("CFTP", "SELECT COMPROBANTE FROM CFTP WHERE CLASE = ? AND TIPO = ?",
                      {data::keyText(FCT().CLASE.clip()), data::keyText(FCT().TIPO.clip())}, found);
        if (!found) {
            refusal = S("TIPO DE COMPROMISO ") + FCT().TIPO.clip() + S(", NO ENCONTRADO DE LA FACTURA ") +
                      FCT().N_FACTURA.clip() + S(", DEL TERCERO ") + FCT().IDTERCERO.clip();
            return {};
        }
    }
    if (type.isEmpty())
        refusal = S("COMPROBANTE NO DEFINIDO PARA TIPO DE COMPROMISO ") + FCT().TIPO.clip() +
                  S(", DE LA FACTURA ") + FCT().N_FACTURA.clip() + S(", DEL TERCERO ") +
                  FCT().IDTERCERO.clip();
    return type;
}

// A statement prepared once on the connection (a run posts commitment after commitment), run with
// `values`; null with the reason in the context's status, told to no one.
data::KeptStatement* run(const char* table, const char* statement, const QVariantList& values) {
    data::Context& c = data::ctx();
    const QString text = S(statement);
    bool ok = false;
    data::KeptStatement& q = c.prepared(text, ok);
    if (ok && q.exec(values)) {
        c.succeed();
        return &q;
    }
    c.failFromDatabase(q.errorCode(), q.errorText(), S(table), text, nullptr);
    if (ok) c.forgetPrepared(text);
    return nullptr;
}

bool write(const char* table, const char* statement, const QVariantList& values) {
    data::KeptStatement* q = run(table, statement, values);
    if (q) q->finish();
    return q;
}

// The voucher lines of the commitment's items, in item order, and which of their accounts the
// company's chart holds (read in the same statement); false when the statement is refused.
bool buildLines(MCHQueue& lines, QSet<QString>& chart) {
    const QString key = FCT().CNSFCT.clip();
    static constexpr const char* statement =
        "SELECT FCTI.N_CUOTA, FCTI.IMPUTACION, FCTI.VR_TOTAL, FCTI.DB_CR, FCTI.BASE, FCTI.TASA, "
        "FCTI.CCOSTO, FCTI.IDTERCERO, FCTI.DETALLE, CUE.CUENTA FROM FCTI LEFT JOIN CUE ON "
        "CUE.COMPANIA = ? AND CUE.CUENTA = FCTI.IMPUTACION WHERE FCTI.CNSFCT = ? "
        "ORDER BY FCTI.N_CUOTA, FCTI.IMPUTACION";
    data::KeptStatement* q =
        run("FCTI", statement, {data::keyText(FCT().COMPANIA.str()), data::keyText(key)});
    if (!q) return false;
    while (q->next()) {
        if (!q->isNull(9)) chart.insert(clip(q->text(9)));
        const double total = q->real(2);
        if (cents(total) == 0) continue;
        MCHRecord line;
        line.clear();
        QString side = clip(q->text(3)).toUpper();
        double value = total;
        // A negative amount on one side is a positive one on the other.
        if (value < 0) {
            value = -value;
            side = contrary(side);
        }
        const QString imputation = clip(q->text(1));
        const QString party = clip(q->text(7));
        const QString detail = clip(q->text(8));
        line.CUENTA = imputation;
        line.IMPUTACION = imputation;
        line.VALOR = value;
        line.TIPO = side;
        line.VALORBASE = q->real(4);
        line.PORCENTAJE = q->real(5);
        line.CCOSTO = clip(q->text(6));
        line.CONVENIO = FCT().CONVENIO.clip();
        line.CPTCONVENIO = FCT().CPTCONVENIO.clip();
        line.REFERENCIA1 = FCT().N_FACTURA.clip();
        line.REFERENCIA2 = FCT().REFERENCIA2.clip();
        line.IDTERCERO = party.isEmpty() ? FCT().IDTERCERO.clip() : party;
        line.DETALLE = detail.isEmpty() ? FCT().N_FACTURA.clip() : detail;
        line.TABLA = S("FCT");
        line.CNSTABLA = key;
        line.N_CUOTA = static_cast<std::int16_t>(q->integer(0));
        lines.push_back(line);
    }
    q->finish();
    if (q->failed()) {
        data::ctx().failFromDatabase(q->errorCode(), q->errorText(), S("FCTI"), S(statement), nullptr);
        return false;
    }
    return true;
}

} // namespace

namespace {

// One posting of the commitment in the buffer, as CONT_FCT; false, with everything rolled back,
// the buffers as the caller left them and nothing logged, when `mayRetry` and the voucher's key
// was taken meanwhile by another process.
bool postOnce(DTOGroup& DTO, MCHQueue& QMCH, bool mayRetry) {
    data::Context& c = data::ctx();
    QMCH.clear();
    DTO.answerNothing(Posted);
    const data::BufferSnapshot caller{&FCT.def(), &MCP.def(), &MCH.def()};
    const auto refuse = [&](PostingError error, const QString& why) {
        if (c.inTransaction()) c.rollback();
        caller.restore();
        QMCH.clear();
        DTO.answerNothing(error);
        logLine(why);
        return true;
    };
    const QString number = FCT().N_FACTURA.clip();
    // The state is read again inside the transaction, so that two postings cannot both pass.
    if (!c.beginTransaction({S("FCT"), S("FCTI"), S("MCP"), S("MCH")}, 1000))
        return refuse(TablesBusy,
                      S("LAS TABLAS PARA CONTABILIZAR ESTAN SIENDO USADAS, COMPROMISO ") + number);
    if (!FCT.file().tryFetch(FCTLLAVE0)) return refuse(Refused, S("COMPROMISO NO ENCONTRADO ") + number);
    const QString n = FCT().N_FACTURA.clip();
    if (FCT().EST_CONTAB.clip() == QLatin1String("C"))
        return refuse(Refused, S("EL COMPROMISO ") + n + S(" YA ESTA CONTABILIZADO"));
    if (!FCT().ESTADO.isBlank()) return refuse(Refused, S("EL COMPROMISO ") + n + S(" ESTA ANULADO"));
    QString why;
    const QString type = voucherType(DTO, why);
    if (!why.isEmpty()) return refuse(Refused, why);
    MCHQueue lines;
    QSet<QString> chart;
    if (!buildLines(lines, chart))
        return refuse(WriteFailed, S("ERROR EN SENTENCIA SQL ") + c.status().reason());
    if (lines.empty())
        return refuse(Refused, S("EL COMPROMISO ") + n + S(" NO TIENE LINEAS PARA CONTABILIZAR"));
    why = voucherRefusal(lines, n, chart);
    if (!why.isEmpty()) return refuse(Refused, why);
    QString ano = FCT().ANO.clip(), mes = FCT().MES.clip();
    if (ano.isEmpty() || mes.isEmpty()) {
        ano = QString::number(year(FCT().F_FACTURA));
        mes = twoDigits(month(FCT().F_FACTURA));
    }
    MCPRecord header;
    header.clear();
    header.COMPANIA = FCT().COMPANIA.clip();
    header.MCPCNS = newVoucherKey(FCT().COMPANIA.clip(), GLO::IDSEDE.clip());
    header.COMPROBANTE = type;
    header.DOCUMENTO = n;
    header.ANO = ano;
    header.MES = mes;
    header.FECHACTABLE = FCT().F_FACTURA;
    header.IDTERCERO = FCT().IDTERCERO.clip();
    header.DETALLE = n;
    header.TABLA = S("FCT");
    header.CNSTABLA = FCT().CNSFCT.clip();
    header.USUARIO = GLO::USUARIO.clip();
    const QString failed = S("ERROR AL CONTABILIZAR COMPROMISO ") + n + S(" ");
    if (!writeVoucher(header, lines)) {
        if (mayRetry && c.errorCode() == DuplicateKeyError) {
            c.rollback();
            caller.restore();
            return false;
        }
        return refuse(WriteFailed, failed + c.status().reason());
    }
    const QString cns = data::keyText(FCT().CNSFCT.str());
    if (!write("FCTI", "UPDATE FCTI SET MCPCNS = ? WHERE CNSFCT = ?",
               {data::keyText(header.MCPCNS.str()), cns})) {
        return refuse(WriteFailed, failed + c.status().reason());
    }
    FCT().EST_CONTAB = "C";
    FCT().ANOCNT = ano;
    FCT().MESCNT = mes;
    FCT().COMPROBANTEI = type;
    FCT().DOCUMENTOI = n;
    // The five fields alone: the row's other columns and their indexes are left as they are.
    if (!write("FCT",
               "UPDATE FCT SET EST_CONTAB = ?, ANOCNT = ?, MESCNT = ?, COMPROBANTEI = ?, DOCUMENTOI = ? "
               "WHERE CNSFCT = ?",
               {data::keyText(FCT().EST_CONTAB.str()), data::keyText(FCT().ANOCNT.str()),
                data::keyText(FCT().MESCNT.str()), data::keyText(FCT().COMPROBANTEI.str()),
                data::keyText(FCT().DOCUMENTOI.str()), cns}) ||
        !c.commit()) {
        return refuse(WriteFailed, failed + c.status().reason());
    }
    // The buffer keeps the posted commitment; the voucher's buffers go back as the caller left them.
    caller.restore(MCP.def());
    caller.restore(MCH.def());
    QMCH = std::move(lines);
    DTO.COMPROBANTE = type;
    DTO.DOCUMENTO = n;
    return true;
}

} // namespace

void CONT_FCT(DTOGroup& DTO, MCHQueue& QMCH) {
    // A key another process took meanwhile is refused by MCP's unique key: the posting runs again
    // under the next key of the draw.
    constexpr int kTries = 8;
    for (int tries = 1; !postOnce(DTO, QMCH, tries < kTries); ++tries) {
    }
}

} // namespace zort::accounting
