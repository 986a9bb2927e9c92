// The voucher writer: checks of the lines and the writes of header and lines.
#include "platform/accounting/voucher.h"

#include "platform/accounting/sql.h"
#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/lookup.h"

#include <cmath>

namespace zort::accounting {

using namespace zort::tables;

namespace {

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString money(long long c) {
    return QString::number(static_cast<double>(c) / 100.0, 'f', 2);
}

} // namespace

QString newVoucherKey(const QString& company, const QString& site) {
    const Date now = today();
    const QString stem = clip(company) + clip(site) + QString::number(year(now)) + twoDigits(month(now)) +
                         twoDigits(dayOfMonth(now));
    for (Time t = clockNow();; ++t) {
        const QString key = stem + QString::number(t);
        const data::RowAnswer taken =
            data::firstValue(QStringLiteral("MCP"), QStringLiteral("SELECT MCPCNS FROM MCP WHERE MCPCNS = ?"),
                             {data::keyText(key)});
        if (!taken.ok || !taken.found) return key;
    }
}

long long cents(double amount) {
    return std::llround(amount * 100.0);
}

QString voucherRefusal(const QString& company, const std::vector<MCHRecord>& lines, const QString& document) {
    long long debit = 0, credit = 0;
    for (const MCHRecord& line : lines) {
        const long long value = cents(line.VALOR);
        if (value == 0) continue;
        const QString account = line.CUENTA.clip();
        if (account.isEmpty())
            return QStringLiteral("CUENTA NO DEFINIDA PARA LA IMPUTACION ") + line.IMPUTACION.clip() +
                   QStringLiteral(" DEL DOCUMENTO ") + document;
        const data::RowAnswer found = data::firstValue(
            QStringLiteral("CUE"), QStringLiteral("SELECT CUENTA FROM CUE WHERE COMPANIA = ? AND CUENTA = ?"),
            {data::keyText(company), data::keyText(account)});
        if (!found.ok || !found.found)
            return QStringLiteral("CUENTA ") + account +
                   QStringLiteral(" NO EXISTE EN EL PLAN DE CUENTAS, DOCUMENTO ") + document;
        const QString side = line.TIPO.clip().toUpper();
        if (side == QLatin1String("DB"))
            debit += value;
        else if (side == QLatin1String("CR"))
            credit += value;
        else
            return QStringLiteral("NATURALEZA NO DEFINIDA PARA LA CUENTA ") + account +
                   QStringLiteral(" DEL DOCUMENTO ") + document;
    }
    if (debit != credit)
        return QStringLiteral("COMPROBANTE DESCUADRADO DEL DOCUMENTO ") + document +
               QStringLiteral(" DEBITOS ") + money(debit) + QStringLiteral(" CREDITOS ") + money(credit);
    return {};
}

bool writeVoucher(MCPRecord header, std::vector<MCHRecord>& lines) {
    long long debit = 0, credit = 0;
    std::int32_t n = 0;
    for (MCHRecord& line : lines) {
        line.COMPANIA = header.COMPANIA;
        line.MCPCNS = header.MCPCNS;
        line.NROASIENTO = ++n;
        line.COMPROBANTE = header.COMPROBANTE;
        line.DOCUMENTO = header.DOCUMENTO;
        line.ANO = header.ANO;
        line.MES = header.MES;
        line.F_CONTABLE = header.F_COMPROBANTE;
        line.VALOR = static_cast<double>(cents(line.VALOR)) / 100.0;
        (line.TIPO.clip().toUpper() == QLatin1String("CR") ? credit : debit) += cents(line.VALOR);
    }
    header.TOTALDEBITO = static_cast<double>(debit) / 100.0;
    header.TOTALCREDITO = static_cast<double>(credit) / 100.0;
    MCP() = header;
    if (!MCP.file().tryInsert()) return false;
    for (const MCHRecord& line : lines) {
        MCH() = line;
        if (!MCH.file().tryInsert()) return false;
    }
    return true;
}

} // namespace zort::accounting
