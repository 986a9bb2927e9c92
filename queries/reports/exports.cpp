/*
 * Enters the three posting reports in the export table, each as a lambda that builds and runs its
 * report when called.
 */
#include "queries/reports/exports.h"

#include "frame/exports.h"
#include "queries/reports/posting_reports.h"

namespace zort1 {

void registerPostingReportsExports() {
    exportProcedure(QStringLiteral("ZORT1:RPTFCTMCP"), [] { RptFCTMCPProcedure(); });
    exportProcedure(QStringLiteral("ZORT1:RPTCIGDMCP"), [] { RptCIGDMCPProcedure(); });
    exportProcedure(QStringLiteral("ZORT1:RPTNDCMCP"), [] { RptNDCMCPProcedure(); });
}

} // namespace zort1
