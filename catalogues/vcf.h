// The commitment parameters (VCF), one row per class: the list of every class's parameters and the
// form of one. The host opens both from its menu; the commitment register reads the rows.
#pragma once

namespace zort1 {

// The list of the parameters by class, with a locator on the class; its buttons open FrmVCF for
// insert, change and delete. A user the rights refuse gets no window and a cancelled response.
void BrwVCF();

// The form of one class's parameters for GlobalRequest insert, change, delete or view, on this
// thread's VCF buffer (loaded by the caller except for insert). GlobalResponse is completed when
// the row was written, cancelled otherwise; a write the database refuses (a class already
// recorded) is reported to the user and the form stays open with what was typed.
void FrmVCF();

} // namespace zort1
