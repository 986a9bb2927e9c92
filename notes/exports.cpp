// The notes' procedures, as the host and the other windows reach them by name.
#include "notes/exports.h"

#include "frame/exports.h"
#include "notes/brw_ndc.h"
#include "notes/frm_ndc.h"
#include "notes/frm_ndc_apl.h"
#include "notes/frm_ndch.h"
#include "notes/saldo_ndc.h"
#include "notes/slc_fct_ndc.h"
#include "notes/slc_ndc.h"
#include "notes/slc_ndc_apl.h"
#include "notes/win_act_ndc.h"
#include "notes/win_fct_ndc.h"

namespace zort1 {

void registerNotesExports() {
    // The mode travels by reference, as the host's menus hand it.
    exportProcedure<QString>(QStringLiteral("ZORT1:BRWNDC"), [](QString& mode) { BrwNDC::open(mode); });
    // The note of the key handed in; the host's menu hands none.
    exportProcedure<QString>(QStringLiteral("ZORT1:WINACTNDC"), [](QString& key) { WinActNDC::open(key); });
    exportProcedure(kFrmNDCH, [] { FrmNDCHProcedure(); });
    exportProcedure(kFrmNDCHc, [] { FrmNDCHcProcedure(); });
    exportProcedure(QStringLiteral("ZORT1:SLCFCTNDC"), [] { SlcFCTNDC(); });
    // The period group may be left out, as the host's menu does.
    exportAny(QStringLiteral("ZORT1:FRMNDC"), [](const std::any& argument) {
        if (!argument.has_value()) {
            FrmNDC::open();
            return true;
        }
        FrmNDCGroup* const* group = std::any_cast<FrmNDCGroup*>(&argument);
        if (!group) return false;
        FrmNDCProcedure(**group);
        return true;
    });
    exportProcedure(QStringLiteral("ZORT1:WINFCT_NDC"), [] { WinFCT_NDC::open(); });
    exportProcedure<SaldoNDCGroup>(QStringLiteral("FN_SALDONDC"), [](SaldoNDCGroup& g) {
        g.result = FN_SALDONDC(g.excludedNote, g.commitment);
    });
    exportProcedure(QStringLiteral("FN_DISTNDC"), [] { FN_DISTNDC(); });
    exportProcedure(QStringLiteral("ZORT1:SLCNDCAPL"), [] { SlcNDCapl::open(); });
    exportProcedure(QStringLiteral("ZORT1:SLCNDC"), [] { SlcNDC::open(); });
    exportProcedure(QStringLiteral("ZORT1:FRMNDCAPL"), [] { FrmNDCapl::open(); });
}

} // namespace zort1
