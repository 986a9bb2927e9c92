// FrmFCTIcXX and FrmFCTIcTrasqu: the item form of the two variant registers, opened only by the
// host. Each is the item form under its own configuration: the advance offered on every item of
// a payable and looked up again on OK, the nature never locked by a setting, each dimension
// looked up in the catalogue its kept flag says, GLO:CIA_TRC left alone and an applied advance
// leaving the commitment's paid amount as it was; FrmFCTIcXX's imputation button also marks the
// payable line.
#pragma once

#include "plan/frm_fcti.h"

namespace zort1 {

zort::plan::ItemFormConfig itemFormXX();
zort::plan::ItemFormConfig itemFormTrasqu();

// Registers "ZORT1:FRMFCTICXX" and "ZORT1:FRMFCTICTRASQU", each with the group GFCTI by
// reference, as the register's item form is exported.
void registerVariantItemFormExports();

} // namespace zort1
