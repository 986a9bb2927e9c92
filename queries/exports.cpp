// Puts the query windows in the module's exported procedure table, where the host's menus and
// the parameter windows find them by name.
#include "queries/exports.h"

#include "frame/exports.h"
#include "queries/posting/slc_cigd_cont.h"
#include "queries/posting/slc_fct_cont.h"
#include "queries/posting/slc_ndc_cont.h"
#include "queries/posting/win_slc_cont_fct.h"
#include "queries/review/review_forms.h"
#include "queries/review/revisar_fct.h"
#include "queries/review/win_rev_cxcxp.h"
#include "queries/statements/slc_fct.h"
#include "queries/statements/slc_fct_anula.h"
#include "queries/statements/slc_recaudo_fct.h"
#include "queries/statements/statement_parameters.h"

namespace zort1 {

void registerQueriesExports() {
    exportProcedure(QStringLiteral("ZORT1:WINREVCXCXP"), [] { WinRevCxCxP(); });
    exportProcedure(QStringLiteral("ZORT1:REVISARFCT"), [] { RevisarFCT(); });
    exportProcedure(QStringLiteral("ZORT1:FRMFCTREV"), [] { FrmFCTrev(); });
    exportProcedure(QStringLiteral("ZORT1:FRMFCTIREV"), [] { FrmFCTIrev(); });
    exportProcedure(QStringLiteral("ZORT1:SLCFCT"), [] { SlcFCT(); });
    exportProcedure(QStringLiteral("ZORT1:WINESTCXCXP"), [] { WinEstCxCxP(); });
    exportProcedure(QStringLiteral("ZORT1:SLCFCTANULA"), [] { SlcFCTanula(); });
    exportProcedure(QStringLiteral("ZORT1:SLCRECAUDOFCT"), [] { SlcRecaudoFCT(); });
    exportProcedure(QStringLiteral("ZORT1:WINRECCXCXP"), [] { WinRecCxCxP(); });
    // The posting window: its mode travels by reference, as the host's menus hand it.
    exportProcedure<QString>(QStringLiteral("ZORT1:WINSLCCONTFCT"),
                             [](QString& mode) { WinSlcContFCT(mode); });
    exportProcedure(QStringLiteral("ZORT1:SLCFCTCONT"), [] { SlcFCTcont(); });
    exportProcedure(QStringLiteral("ZORT1:SLCCIGDCONT"), [] { SlcCIGDcont(); });
    exportProcedure(QStringLiteral("ZORT1:SLCNDCCONT"), [] { SlcNDCcont(); });
}

} // namespace zort1
