// The amortisation types catalogue (TMTZ): the list of every type and the form of one type. The
// commitment forms open the list to pick a type; the host opens both from its menu.
#pragma once

namespace zort1 {

// The list of amortisation types. Opened with GlobalRequest select (4), "&Seleccionar" or a
// double click on a row closes it with GlobalResponse completed (1) and the chosen row in this
// thread's TMTZ buffer; any other ending leaves GlobalResponse cancelled (2) and the buffer as the
// caller left it. A user the rights refuse gets no window and a cancelled response.
void BrwTMTZ();

// The form of one amortisation type for GlobalRequest insert, change, delete or view, on this
// thread's TMTZ buffer (loaded by the caller except for insert). GlobalResponse is completed when
// the row was written, cancelled otherwise; a write the database refuses (a code already taken)
// is reported to the user and the form stays open with what was typed.
void FrmTMTZ();

} // namespace zort1
