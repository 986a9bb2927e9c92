// The catalogues' share of the module's exported procedure table.
#pragma once

namespace zort1 {

// Registers "ZORT1:BRWTMTZ" and "ZORT1:FRMTMTZ"; calling it again replaces them. Cannot fail.
void registerCatalogueExports();

} // namespace zort1
