// The due-date review parameters WinRevCxCxP: the kind of review (GLO:TP_REV) and its reference
// date (GLO:F_D), reset to "Programadas" and today each time it opens; "Continuar" opens the
// review RevisarFCT and the window stays open for the next one. GlobalResponse: cancelled.
#pragma once

namespace zort1 {

void WinRevCxCxP();

} // namespace zort1
