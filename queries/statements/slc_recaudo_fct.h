// The collections query SlcRecaudoFCT: the active commitments of the company and class on which
// something was paid (ACUM_PAG above 0), narrowed by the kind and the range the parameter window
// leaves in GLO:TP_REV, GLO:F_D, GLO:SELEC, GLO:DESDE and GLO:HASTA, over the items that received
// payments, and beside them what settled the highlighted commitment, each with its order's voucher
// number: the order lines (CIGD) that paid it and the crossings' shares (CIGN) that settled it,
// those its own lines carried and those that crossed it, so that the list adds up to what a
// crossing wrote into its paid amount. Writes no table. GlobalResponse: cancelled.
#pragma once

namespace zort1 {

void SlcRecaudoFCT();

} // namespace zort1
