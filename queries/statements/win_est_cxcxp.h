// The statement parameters WinEstCxCxP: the kind (GLO:TP_REV), the reference date (GLO:F_D) and
// a range of third parties, sellers or collectors (GLO:SELEC, GLO:DESDE, GLO:HASTA), reset to
// "Programadas", today and no range each time it opens; "Continuar" opens the statement SlcFCT
// and the window stays open for the next one. GlobalResponse: cancelled.
#pragma once

namespace zort1 {

void WinEstCxCxP();

} // namespace zort1
