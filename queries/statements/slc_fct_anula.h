// The cancelled-commitments query SlcFCTanula: the commitments of the company and class whose
// state is not blank, each "Anulado", with their balance as stored, over the items of the
// highlighted one that still have a balance; no hand-over global counts here. Writes no table.
// GlobalResponse: completed when a commitment was chosen (it is then in the FCT buffer),
// cancelled otherwise.
#pragma once

namespace zort1 {

void SlcFCTanula();

} // namespace zort1
