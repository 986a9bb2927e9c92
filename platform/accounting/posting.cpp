// CONT_FCT: the commitment's lines into a voucher, the voucher written and the commitment marked.
#include "platform/accounting/posting.h"

#include "platform/accounting/sql.h"
#include "platform/accounting/voucher.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/lookup.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"

#include <QSqlError>
#include <QSqlQuery>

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

// The voucher lines of the commitment's items, in item order; false when the statement is refused.
bool buildLines(MCHQueue& lines) {
    const QString key = FCT().CNSFCT.clip();
    // Only the columns a voucher line takes: the other fields of the buffer are restored after.
    if (!FCTI.file().trySql(S("SELECT FCTI.N_CUOTA, FCTI.IMPUTACION, FCTI.VR_TOTAL, FCTI.DB_CR, FCTI.BASE, "
                              "FCTI.TASA, FCTI.CCOSTO, FCTI.IDTERCERO, FCTI.DETALLE FROM FCTI WHERE "
                              "FCTI.CNSFCT = ") +
                            FNSQLFMT(key) + S(" ORDER BY FCTI.N_CUOTA, FCTI.IMPUTACION")))
        return false;
    while (FCTI.file().next()) {
        if (cents(FCTI().VR_TOTAL) == 0) continue;
        MCHRecord line;
        line.clear();
        QString side = FCTI().DB_CR.clip().toUpper();
        double value = FCTI().VR_TOTAL;
        // A negative amount on one side is a positive one on the other.
        if (value < 0) {
            value = -value;
            if (side == QLatin1String("DB"))
                side = S("CR");
            else if (side == QLatin1String("CR"))
                side = S("DB");
        }
        line.CUENTA = FCTI().IMPUTACION.clip();
        line.IMPUTACION = FCTI().IMPUTACION.clip();
        line.VALOR = value;
        line.TIPO = side;
        line.VALORBASE = FCTI().BASE;
        line.PORCENTAJE = FCTI().TASA;
        line.CCOSTO = FCTI().CCOSTO.clip();
        line.CONVENIO = FCT().CONVENIO.clip();
        line.CPTCONVENIO = FCT().CPTCONVENIO.clip();
        line.REFERENCIA1 = FCT().N_FACTURA.clip();
        line.REFERENCIA2 = FCT().REFERENCIA2.clip();
        line.IDTERCERO = FCTI().IDTERCERO.isBlank() ? FCT().IDTERCERO.clip() : FCTI().IDTERCERO.clip();
        line.DETALLE = FCTI().DETALLE.isBlank() ? FCT().N_FACTURA.clip() : FCTI().DETALLE.clip();
        line.TABLA = S("FCT");
        line.CNSTABLA = key;
        line.N_CUOTA = FCTI().N_CUOTA;
        lines.push_back(line);
    }
    return true;
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A write prepared once on the connection, run with `values`; false with the reason in the
// context's status, told to no one.
bool write(const char* table, const char* statement, const QVariantList& values) {
    data::Context& c = data::ctx();
    const QString text = S(statement);
    bool ok = false;
    QSqlQuery& q = c.prepared(text, ok);
    for (int i = 0; ok && i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (ok && q.exec()) {
        q.finish();
        c.succeed();
        return true;
    }
    const QSqlError e = q.lastError();
    c.failFromDatabase(e.nativeErrorCode(), e.databaseText().isEmpty() ? e.text() : e.databaseText(),
                       S(table), text, nullptr);
    if (ok) c.forgetPrepared(text);
    return false;
}

} // namespace

void CONT_FCT(DTOGroup& DTO, MCHQueue& QMCH) {
    data::Context& c = data::ctx();
    QMCH.clear();
    DTO.COMPROBANTE = QString();
    DTO.DOCUMENTO = QString();
    DTO.ERROR = Posted;
    const FCTRecord callerFCT = FCT();
    const FCTIRecord callerFCTI = FCTI();
    const MCPRecord callerMCP = MCP();
    const MCHRecord callerMCH = MCH();
    const auto restore = [&] {
        FCT() = callerFCT;
        FCTI() = callerFCTI;
        MCP() = callerMCP;
        MCH() = callerMCH;
    };
    const auto refuse = [&](PostingError error, const QString& why) {
        if (c.inTransaction()) c.rollback();
        restore();
        QMCH.clear();
        DTO.COMPROBANTE = QString();
        DTO.DOCUMENTO = QString();
        DTO.ERROR = error;
        logLine(why);
    };
    const QString number = FCT().N_FACTURA.clip();
    // The state is read again inside the transaction, so that two postings cannot both pass.
    if (!c.beginTransaction({S("FCT"), S("FCTI"), S("MCP"), S("MCH")}, 1000)) {
        refuse(TablesBusy, S("LAS TABLAS PARA CONTABILIZAR ESTAN SIENDO USADAS, COMPROMISO ") + number);
        return;
    }
    if (!FCT.file().tryFetch(FCTLLAVE0)) {
        refuse(Refused, S("COMPROMISO NO ENCONTRADO ") + number);
        return;
    }
    const QString n = FCT().N_FACTURA.clip();
    if (FCT().EST_CONTAB.clip() == QLatin1String("C")) {
        refuse(Refused, S("EL COMPROMISO ") + n + S(" YA ESTA CONTABILIZADO"));
        return;
    }
    if (!FCT().ESTADO.isBlank()) {
        refuse(Refused, S("EL COMPROMISO ") + n + S(" ESTA ANULADO"));
        return;
    }
    QString why;
    const QString type = voucherType(DTO, why);
    if (!why.isEmpty()) {
        refuse(Refused, why);
        return;
    }
    MCHQueue lines;
    if (!buildLines(lines)) {
        refuse(WriteFailed, S("ERROR EN SENTENCIA SQL ") + c.status().reason());
        return;
    }
    if (lines.empty()) {
        refuse(Refused, S("EL COMPROMISO ") + n + S(" NO TIENE LINEAS PARA CONTABILIZAR"));
        return;
    }
    why = voucherRefusal(FCT().COMPANIA.clip(), lines, n);
    if (!why.isEmpty()) {
        refuse(Refused, why);
        return;
    }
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
    header.F_COMPROBANTE = FCT().F_FACTURA;
    header.IDTERCERO = FCT().IDTERCERO.clip();
    header.DETALLE = n;
    header.TABLA = S("FCT");
    header.CNSTABLA = FCT().CNSFCT.clip();
    header.USUARIO = GLO::USUARIO.clip();
    const QString failed = S("ERROR AL CONTABILIZAR COMPROMISO ") + n + S(" ");
    if (!writeVoucher(header, lines)) {
        refuse(WriteFailed, failed + c.status().reason());
        return;
    }
    const QString cns = data::keyText(FCT().CNSFCT.str());
    if (!write("FCTI", "UPDATE FCTI SET MCPCNS = ? WHERE CNSFCT = ?",
               {data::keyText(header.MCPCNS.str()), cns})) {
        refuse(WriteFailed, failed + c.status().reason());
        return;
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
        refuse(WriteFailed, failed + c.status().reason());
        return;
    }
    const FCTRecord posted = FCT();
    restore();
    FCT() = posted;
    QMCH = lines;
    DTO.COMPROBANTE = type;
    DTO.DOCUMENTO = n;
}

} // namespace zort::accounting
