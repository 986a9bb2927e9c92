// SlcFCTNDC: the commitment and instalment picker of the note lines. It lists the open commitments
// that the caller's SQL condition in GLO:FILTRADO lets through (never a fully paid one), each with
// its balance, days before or after GLO:F_D (the overdue ones in colour), seller and collector, and
// the items of the highlighted commitment; the user narrows the list by part of the document
// number, refreshes it, and chooses one.
//
// The caller sets GLO:FILTRADO and GlobalRequest 4 (select). GlobalResponse afterwards: completed
// with the chosen commitment in the FCT buffer (FCT:COMPANIA the current company), or cancelled.
// GLO:CLASE is the caller's again when it returns, whatever class the window showed.
#pragma once

namespace zort1 {

void SlcFCTNDC();

} // namespace zort1
