// The parameter windows of the statement and of the collections query, one window in two sets
// of values: the kind (GLO:TP_REV), the reference date (GLO:F_D) and a range of third parties,
// sellers or collectors (GLO:SELEC, GLO:DESDE, GLO:HASTA), reset to "Programadas", today and no
// range each time one opens; "Continuar" opens its query and the window stays open for the next
// one. GlobalResponse: cancelled.
#pragma once

namespace zort1 {

// The statement's, opening SlcFCT.
void WinEstCxCxP();
// The collections query's, opening SlcRecaudoFCT.
void WinRecCxCxP();

} // namespace zort1
