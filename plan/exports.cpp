// The plan's procedures in the module's table of exported procedures.
#include "plan/exports.h"

#include "frame/exports.h"
#include "plan/frm_fcti.h"
#include "plan/oplanpag.h"

namespace zort1 {

void registerPlanExports() {
    exportProcedure<zort::plan::GFCTIGroup>(
        zort::plan::kItemForm, [](zort::plan::GFCTIGroup& g) { zort::plan::FrmFCTIcProcedure(g); });
    exportProcedure(QStringLiteral("OPLANPAG"), [] { zort::plan::OPLANPAGProcedure(); });
}

} // namespace zort1
