// The procedures of payment plans and item generation, as the host and the other windows reach
// them by name.
#pragma once

namespace zort1 {

// Registers "ZORT1:FRMFCTIC" (the item form, with the group GFCTI by reference) and
// "ZORT1:SLCTRFII" (the imputation selection, with its kind and transaction as one group).
void registerPlanExports();

} // namespace zort1
