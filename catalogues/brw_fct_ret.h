// The commitments browse for withholdings BrwFCTret: the open commitments of the company and
// class, narrowed by the selection a caller leaves in the suite globals (GLO:TP_REV, GLO:SELEC,
// GLO:DESDE, GLO:HASTA, GLO:F_D), with the open lines of the highlighted one; for receivables
// its withholding lines are added, changed and deleted through FrmFCTIret, after which the
// commitment's totals are recomputed. GlobalResponse: completed when a commitment was chosen
// (it is then in the FCT buffer), cancelled otherwise.
#pragma once

namespace zort1 {

void BrwFCTret();

} // namespace zort1
