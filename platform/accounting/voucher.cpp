// The voucher writer: checks of the lines and the writes of header and lines.
#include "platform/accounting/voucher.h"

#include "platform/accounting/sql.h"
#include "platform/core/text.h"
#include "platform/core/whole.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/lookup.h"

#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <cmath>

namespace zort::accounting {

using namespace zort::tables;

// Draws voucher keys, checks voucher lines and writes a header with its lines. Amounts are
// compared and added as whole cents, so the balance is exact. A caller runs voucherRefusal first
// and writeVoucher after it, inside its own transaction: writeVoucher does not check the balance
// or the accounts again, and on failure it only returns false, leaving the rollback to the caller.
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Expects capitals without blanks. Any other text comes back unchanged, so an undefined side is
// not hidden and voucherRefusal can refuse it.
QString contrary(const QString& side) {
    if (side == QLatin1String("DB")) return QStringLiteral("CR");
    if (side == QLatin1String("CR")) return QStringLiteral("DB");
    return side;
}

namespace {

QString money(long long c) {
    return QString::number(static_cast<double>(c) / 100.0, 'f', 2);
}

} // namespace

VoucherKeyDraw::VoucherKeyDraw(const QString& mark) : mark_(mark) {}

// A key is stem, time, process mark and a two-digit count in base 36: count 37 is written "11",
// and 1295, the last, "ZZ". When the buffer has no room for mark and count, the key is stem and
// time alone, and marked tells the caller so.
QString VoucherKeyDraw::next(const QString& stem, Time now, bool* marked) {
    constexpr int kCounts = 36 * 36;
    // The last stem, time and count are shared by all threads that draw from this object.
    const std::lock_guard<std::mutex> hold(lock_);
    // Also true when the clock was set back: the draw goes on from the last time used rather than
    // repeating earlier ones.
    const bool after = stem == lastStem_ && now <= lastTime_;
    Time t = after ? lastTime_ : now;
    int count = after ? count_ + 1 : 0;
    // After 1296 keys in one hundredth the time runs one ahead of the clock; later calls with this
    // stem stay on it until the clock passes it.
    if (count == kCounts) {
        ++t;
        count = 0;
    }
    const QString time = QString::number(t);
    const bool room = stem.size() + time.size() + mark_.size() + 2 <= decltype(MCPRecord::MCPCNS)::capacity;
    if (marked) *marked = room;
    lastStem_ = stem;
    if (!room) {
        // The hundredths alone keep the keys apart.
        lastTime_ = after ? lastTime_ + 1 : now;
        // Counts this hundredth as used up, so a marked key drawn next at the same time and stem
        // would move to the following one.
        count_ = kCounts - 1;
        return stem + QString::number(lastTime_);
    }
    lastTime_ = t;
    count_ = count;
    static const QString digits = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return stem + time + mark_ + digits[count / 36] + digits[count % 36];
}

VoucherKeyDraw& processVoucherKeys() {
    // Drawn once per process, so that processes posting at the same moment are likely to differ in
    // their marks. The mark runs from "AA" to "ZZ": n = 27 gives "BB".
    static VoucherKeyDraw draw([] {
        const quint32 n = QRandomGenerator::system()->bounded(26u * 26u);
        return QString(QChar(u'A' + n / 26)) + QChar(u'A' + n % 26);
    }());
    return draw;
}

QString newVoucherKey(const QString& company, const QString& site) {
    const Date now = today();
    // Company "01", site "02" and 5 March 2024 give the stem "010220240305".
    const QString stem = clip(company) + clip(site) + QString::number(year(now)) + twoDigits(month(now)) +
                         twoDigits(dayOfMonth(now));
    // Only an unmarked key is looked up. Each further pass draws a later time, so a taken key is
    // not tried again.
    for (;;) {
        bool marked = false;
        const QString key = processVoucherKeys().next(stem, clockNow(), &marked);
        if (marked) return key;
        // Through the unique key, so that the look-up costs the same however full MCP is.
        const data::RowAnswer taken = data::firstValue(
            QStringLiteral("MCP"), QStringLiteral("SELECT MCPCNS FROM MCP WHERE COMPANIA = ? AND MCPCNS = ?"),
            {data::keyText(company), data::keyText(key)});
        // A failed look-up also ends the loop, which could otherwise run on while the database
        // does not answer; the insert of the header then decides.
        if (!taken.ok || !taken.found) return key;
    }
}

// Rounding matters: 0.29 * 100 is 28.999999999999996 in a double and must count as 29. Empty when
// the amount does not fit, which callers must test before using the value.
std::optional<long long> cents(double amount) {
    return roundedWhole<long long>(amount * 100.0);
}

QString voucherRefusal(const QString& company, const std::vector<MCHRecord>& lines, const QString& document) {
    // Each account is gathered once, so the chart of accounts is read in one statement however
    // many lines share an account.
    QStringList accounts;
    for (const MCHRecord& line : lines)
        if (cents(line.VALOR) != 0 && !line.CUENTA.isBlank() && !accounts.contains(line.CUENTA.clip()))
            accounts.append(line.CUENTA.clip());
    QSet<QString> chart;
    if (!accounts.isEmpty()) {
        QVariantList values{data::keyText(company)};
        QStringList marks;
        for (const QString& account : accounts) {
            values.append(data::keyText(account));
            marks.append(QStringLiteral("?"));
        }
        // eachPair hands over two columns, so CUENTA is selected twice. An account that does not
        // come back stays out of the chart and is refused as missing.
        data::eachPair(QStringLiteral("CUE"),
                       QStringLiteral("SELECT CUENTA, CUENTA FROM CUE WHERE COMPANIA = ? AND CUENTA IN (") +
                           marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                       values, [&](const QVariant& account, const QVariant&) {
                           chart.insert(clip(account.toString()));
                       });
    }
    return voucherRefusal(lines, document, chart);
}

QString voucherRefusal(const std::vector<MCHRecord>& lines, const QString& document,
                       const QSet<QString>& chart) {
    // Sums of doubles could differ where the cents agree: 0.10 + 0.20 is not exactly 0.30, but 10
    // + 20 is 30.
    long long debit = 0, credit = 0;
    for (const MCHRecord& line : lines) {
        const std::optional<long long> counted = cents(line.VALOR);
        if (!counted)
            return QStringLiteral("VALOR FUERA DE RANGO PARA LA IMPUTACION ") + line.IMPUTACION.clip() +
                   QStringLiteral(" DEL DOCUMENTO ") + document;
        const long long value = *counted;
        if (value == 0) continue;
        const QString account = line.CUENTA.clip();
        if (account.isEmpty())
            return QStringLiteral("CUENTA NO DEFINIDA PARA LA IMPUTACION ") + line.IMPUTACION.clip() +
                   QStringLiteral(" DEL DOCUMENTO ") + document;
        if (!chart.contains(account))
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
    // Reached only when each line that counts has a known account and a side; a difference of one
    // cent is enough to refuse.
    if (debit != credit)
        return QStringLiteral("COMPROBANTE DESCUADRADO DEL DOCUMENTO ") + document +
               QStringLiteral(" DEBITOS ") + money(debit) + QStringLiteral(" CREDITOS ") + money(credit);
    return {};
}

// The header is a copy, but the lines are the caller's own and are changed even when the write
// fails.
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
        line.F_CONTABLE = header.FECHACTABLE;
        const std::optional<long long> value = cents(line.VALOR);
        if (!value) return false;
        // The line keeps the rounded amount that was added up, so the header's totals match the
        // lines as stored. Any side other than CR counts as debit, which is why voucherRefusal
        // must come first.
        line.VALOR = static_cast<double>(*value) / 100.0;
        (line.TIPO.clip().toUpper() == QLatin1String("CR") ? credit : debit) += *value;
    }
    header.TOTALDEBITO = static_cast<double>(debit) / 100.0;
    header.TOTALCREDITO = static_cast<double>(credit) / 100.0;
    MCP() = header;
    // The header goes first: a key already taken is refused here, before any line is written.
    if (!MCP.file().tryInsert()) return false;
    // One COPY on PostgreSQL rather than a round trip a line: a run posts thousands of vouchers.
    std::vector<const void*> rows;
    // The rows are pointers into lines, which must not grow or move until tryInsertMany returns.
    rows.reserve(lines.size());
    for (const MCHRecord& line : lines)
        rows.push_back(&line);
    return MCH.file().tryInsertMany(rows);
}

} // namespace zort::accounting
