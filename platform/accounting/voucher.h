// The accounting voucher writer shared by the posting services: a voucher is one MCP header and
// its MCH lines under one MCPCNS. The services build the lines of their document; the writer
// checks them (accounts, sides, balance to the cent) and writes header and lines.
#pragma once

#include <optional>

#include "platform/core/dates.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/mcp.h"

#include <QSet>
#include <QString>
#include <mutex>
#include <vector>

namespace zort::accounting {

// The voucher keys one process draws: the stem (company, site, yyyymmdd), the time of day in
// hundredths and, where the key's 40 characters leave room, the process's mark (two letters) and a
// count of the keys drawn within that hundredth (two characters of 0-9A-Z). Draws never repeat
// within the process: one in the same hundredth as the last, or with the clock set back behind
// it, takes the next count of the last key's hundredth; past 1,296 the next hundredth. A stem too
// long for the mark moves the time part past the last key instead, and `marked` says which.
// Safe from several threads.
class VoucherKeyDraw {
public:
    explicit VoucherKeyDraw(const QString& mark);
    QString next(const QString& stem, Time now, bool* marked = nullptr);
    const QString& mark() const { return mark_; }

private:
    std::mutex lock_;
    const QString mark_;
    QString lastStem_;
    Time lastTime_ = 0;
    int count_ = 0;
};

// The draw of this process, its mark drawn at random when it is first used.
VoucherKeyDraw& processVoucherKeys();

// A new voucher key of `company` and `site` at this moment, from the process's draw, at the same
// cost however many vouchers the day already holds. A key with the process's mark is new unless
// another process drew the same mark (one chance in 676) in the same hundredth: MCP's unique key
// refuses it then, and the posting runs again under the next key. A key without the mark is looked
// up in MCP within the posting's transaction, and passed over while taken.
QString newVoucherKey(const QString& company, const QString& site);

// Amount in cents, rounded half away from zero; nothing for an amount that is not a number or
// holds more cents than 64 bits count.
std::optional<long long> cents(double amount);

// A month or a day as the two digits of a period or a key.
QString twoDigits(int n);

// The other side of a voucher line: "CR" for "DB", "DB" for "CR", any other text as it is.
QString contrary(const QString& side);

// The reason the lines cannot make a voucher of `company`, empty when they can: a line without
// an account, an account that the company's chart does not hold, a side other than "DB" and
// "CR", or debits and credits that differ by a cent or more. Lines of value 0 are not checked.
// `document` names the document in the reason. The chart is read once for all the lines.
QString voucherRefusal(const QString& company, const std::vector<tables::MCHRecord>& lines,
                       const QString& document);
// The same, with `chart` the lines' accounts that the company's chart holds, read by the caller.
QString voucherRefusal(const std::vector<tables::MCHRecord>& lines, const QString& document,
                       const QSet<QString>& chart);

// Writes `header` and `lines` (the lines numbered 1, 2, ... in NROASIENTO, with the header's
// company, key, voucher type and number, period and date, and their values rounded to cents; the
// header's debit and credit totals from them). Runs inside the caller's transaction and writes
// the header through the thread's MCP buffer, the lines in one go (MCH's buffer left as it was);
// on a refused write answers false with the context's status holding the reason, and the caller
// rolls back.
bool writeVoucher(tables::MCPRecord header, std::vector<tables::MCHRecord>& lines);

} // namespace zort::accounting
