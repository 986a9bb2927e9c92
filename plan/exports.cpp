// The plan's procedures in the module's table of exported procedures.
#include "plan/exports.h"

#include "frame/exports.h"
#include "plan/anticipo.h"
#include "plan/frm_fcti.h"
#include "plan/oplanpag.h"
#include "plan/slc_trfii.h"

namespace zort1 {

// Each name is bound to a procedure and, where it has one, to its group type. Groups pass by
// reference, which is how FN_ANTICIPO hands back call.result. Callers must use the name and the
// group type given here.
void registerPlanExports() {
    exportProcedure<zort::plan::GFCTIGroup>(
        zort::plan::kItemForm, [](zort::plan::GFCTIGroup& g) { zort::plan::FrmFCTIcProcedure(g); });
    exportProcedure<zort::plan::AnticipoCall>(
        QStringLiteral("FN_ANTICIPO"),
        [](zort::plan::AnticipoCall& call) { call.result = FN_ANTICIPO(call.PTC); });
    exportProcedure(QStringLiteral("OPLANPAG"), [] { zort::plan::OPLANPAGProcedure(); });
    exportProcedure<zort::plan::SlcTRFIiGroup>(zort::plan::kSlcTRFIi, [](zort::plan::SlcTRFIiGroup& g) {
        zort::plan::SlcTRFIi(g.kind, g.transaction);
    });
}

} // namespace zort1
