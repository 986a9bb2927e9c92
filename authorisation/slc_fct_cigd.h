// The commitments an order pays or collects: the active commitments with a line in the order of
// GLO:CNSCIGSEL, in key order, and of the highlighted one the items the order in the CIG buffer
// takes; balances and days before or past due against GLO:F_D, the overdue cell coloured.
// Read-only. The callers set GLO:CNSCIGSEL, the CIG buffer and GLO:F_D (the order's date).
#pragma once

namespace zort1 {

void SlcFCTCIGD();

} // namespace zort1
