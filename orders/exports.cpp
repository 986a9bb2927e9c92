// The orders' procedures, as the host and the other windows reach them by name.
#include "orders/exports.h"

#include "frame/exports.h"
#include "orders/brw_cig.h"
#include "orders/brw_cigdglo.h"
#include "orders/control_fct.h"
#include "orders/frm_cig.h"
#include "orders/frm_cigd.h"
#include "orders/frm_cigh.h"
#include "orders/rpt_cig.h"
#include "orders/slc_cig.h"

namespace zort1 {

// Ties each procedure name to a small function that opens a window or runs a process only when the
// name is called, not on registration. The windows take no arguments and find their context in the
// shared buffers and globals.
void registerOrdersExports() {
    exportProcedure(QStringLiteral("ZORT1:RPTCIG"), [] { RptCIGProcedure(); });
    exportProcedure(QStringLiteral("ZORT1:BRWCIG"), [] { BrwCIG::open(); });
    exportProcedure(QStringLiteral("ZORT1:FRMCIG"), [] { FrmCIG::open(); });
    exportProcedure(QStringLiteral("ZORT1:FRMCIGH"), [] { FrmCIGH::open(); });
    exportProcedure(QStringLiteral("ZORT1:FRMCIGD"), [] { FrmCIGD::open(); });
    exportProcedure(QStringLiteral("ZORT1:BRWCIGDGLO"), [] { BrwCigdglo(); });
    exportProcedure(QStringLiteral("ZORT1:FRMQCIGH"), [] { FrmQCIGH(); });
    // The one entry with a parameter: the commitment's key, handed on to CONTROLFCT, which opens
    // its own transaction.
    exportProcedure<QString>(QStringLiteral("ZORT1:CONTROLFCT"), [](QString& key) { CONTROLFCT(key); });

    // The orders query.
    exportProcedure(QStringLiteral("ZORT1:SLCCIG"), [] { SlcCIG::open(); });
}

} // namespace zort1
