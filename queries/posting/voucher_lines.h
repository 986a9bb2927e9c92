// The voucher lines that the posting queries show under the document that posted them: the lines
// of one voucher (MCH over MCHLLAVE, within the company signed in), each read with its account's
// name, the voucher's header (MCP) and the voucher type (CBT), so that the header above the lists
// shows the voucher of the lines listed.
#pragma once

#include "platform/framework/browse_manager.h"

#include <QString>
#include <functional>

namespace zort1 {

// The columns of a voucher line: period, account (with its name as a column when `nameColumn`,
// else only carried for "?CUE:NOMCUENTA"), value, type, voucher type headed `typeHeader`,
// document and voucher key; the list's range is the company and the voucher key `voucher`
// answers when it is loaded, and each row reads its account, voucher and type
// (LeeLineaContable).
void declareVoucherLines(zort::framework::BrowseList& list, bool nameColumn, const QString& typeHeader,
                         std::function<QString()> voucher);

// The three keyed reads of a voucher line, in CUE, MCP and CBT: each buffer cleared before its
// read and again when the row is not on file, so that a missing one shows blank.
void LeeLineaContable();

} // namespace zort1
