// The statement of account SlcFCT: the active commitments of the company and class with their
// balance and days overdue or to due against GLO:F_D, narrowed by the kind (GLO:TP_REV; the
// general kind keeps what is paid in full) and the range of GLO:SELEC, GLO:DESDE and GLO:HASTA,
// over the items of the highlighted one; two tabs (by third party, by document number) and a
// search by a fragment of the document number. Writes no table. GlobalResponse: completed when a
// commitment was chosen (it is then in the FCT buffer), cancelled otherwise.
#pragma once

namespace zort1 {

void SlcFCT();

} // namespace zort1
