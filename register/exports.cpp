// The register's procedures, as the host and the other windows reach them by name.
#include "register/exports.h"

#include "frame/exports.h"
#include "register/frm_fct.h"

namespace zort1 {

void registerRegisterExports() {
    // Opened from outside the register there is no period and no automatic date.
    exportProcedure(QStringLiteral("ZORT1:FRMFCT"), [] { FrmFCT::open(); });
}

} // namespace zort1
