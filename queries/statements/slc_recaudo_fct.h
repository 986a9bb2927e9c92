// The collections query SlcRecaudoFCT: the active commitments of the company and class on which
// something was paid (ACUM_PAG above 0), narrowed by the kind and the range the parameter window
// leaves in GLO:TP_REV, GLO:F_D, GLO:SELEC, GLO:DESDE and GLO:HASTA, over the items that received
// payments, and beside them the order lines (CIGD) that paid the highlighted commitment with
// their order's voucher number. Writes no table. GlobalResponse: cancelled.
#pragma once

namespace zort1 {

void SlcRecaudoFCT();

} // namespace zort1
