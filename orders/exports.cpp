// The orders' procedures, as the host and the other windows reach them by name.
#include "orders/exports.h"

#include "frame/exports.h"
#include "orders/rpt_cig.h"

namespace zort1 {

void registerOrdersExports() {
    exportProcedure(QStringLiteral("ZORT1:RPTCIG"), [] { RptCIGProcedure(); });
}

} // namespace zort1
