// The two forms of the due-date review: FrmFCTrev changes only a commitment's due date
// (FCT:F_VENCE), refreshing its period columns from the document date; FrmFCTIrev changes only
// an item's payment or collection date (FCTI:F_P_C). Each works on the record the caller leaves
// in the buffer, read again by key, and writes it back whole.
//
// GlobalRequest: change, or view (everything shown, OK closes without writing). An insert is
// refused with the error manager's error 23, a delete with its error 14, and the form does not
// open. GlobalResponse: completed after a written change, cancelled otherwise (always in view).
#pragma once

namespace zort1 {

void FrmFCTrev();
void FrmFCTIrev();

} // namespace zort1
