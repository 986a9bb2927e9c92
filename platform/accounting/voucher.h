// The accounting voucher writer shared by the posting services: a voucher is one MCP header and
// its MCH lines under one MCPCNS. The services build the lines of their document; the writer
// checks them (accounts, sides, balance to the cent) and writes header and lines.
#pragma once

#include "platform/core/dates.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/mcp.h"

#include <QString>
#include <vector>

namespace zort::accounting {

// A new voucher key: company, site, today (yyyymmdd) and the time of day in hundredths; when
// that key is taken in MCP, the next free hundredth.
QString newVoucherKey(const QString& company, const QString& site);

// Amount in cents, rounded half away from zero.
long long cents(double amount);

// The reason the lines cannot make a voucher of `company`, empty when they can: a line without
// an account, an account that the company's chart does not hold, a side other than "DB" and
// "CR", or debits and credits that differ by a cent or more. Lines of value 0 are not checked.
// `document` names the document in the reason.
QString voucherRefusal(const QString& company, const std::vector<tables::MCHRecord>& lines,
                       const QString& document);

// Writes `header` and `lines` (the lines numbered 1, 2, ... in NROASIENTO, with the header's
// company, key, voucher type and number, period and date, and their values rounded to cents; the
// header's debit and credit totals from them). Runs inside the caller's transaction and writes
// through the thread's MCP and MCH buffers; on a refused write answers false with the context's
// status holding the reason, and the caller rolls back.
bool writeVoucher(tables::MCPRecord header, std::vector<tables::MCHRecord>& lines);

} // namespace zort::accounting
