// The queries' share of the module's exported procedure table.
#pragma once

namespace zort1 {

// Registers the review windows ("ZORT1:WINREVCXCXP", "ZORT1:REVISARFCT", "ZORT1:FRMFCTREV",
// "ZORT1:FRMFCTIREV") and the statement with its parameters ("ZORT1:SLCFCT", "ZORT1:WINESTCXCXP") and the
// cancelled commitments
// ("ZORT1:SLCFCTANULA"); calling it
// again replaces them. Cannot fail.
void registerQueriesExports();

} // namespace zort1
