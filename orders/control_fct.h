// CONTROLFCT: the paid amounts of one commitment (FCT:ACUM_PAG and each item's FCTI:ACUM_PAG)
// rebuilt from the orders that pay it. Every amount is first set to zero, then each order line
// of the commitment adds its stored value to the header and each of its details adds its value to
// the item it pays (number and imputation). Amounts paid outside orders are so lost. Writes FCT
// and FCTI rows of that commitment and nothing else; a missing commitment writes nothing.
//
// With "Zort1:ControlFCT" not 0 every write is preceded by a stop with its trace.
#pragma once

#include <QString>

namespace zort1 {

// Inside the caller's transaction: false at the first write the database refuses, the status
// holding why; the caller gives up.
bool ControlFCT(const QString& cnsfct);

// The exported entry: both passes in one transaction over FCT and FCTI, so that nobody sees the
// zeroed amounts; a refused write rolls back and shows the stop with the database's message.
void CONTROLFCT(const QString& cnsfct);

} // namespace zort1
