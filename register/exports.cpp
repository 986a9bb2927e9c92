// The register's procedures, as the host and the other windows reach them by name.
#include "register/exports.h"

#include "frame/exports.h"
#include "register/brw_fct.h"
#include "register/frm_fct.h"
#include "register/win_act_fct.h"

namespace zort1 {

void registerRegisterExports() {
    // Opened by name there is no period and no automatic date.
    exportProcedure(QStringLiteral("ZORT1:FRMFCT"), [] { FrmFCT::open(); });
    // The register's mode travels by reference ("N", "M" or any other); a caller that hands
    // none opens it in the mode of a blank text.
    exportAny(QStringLiteral("ZORT1:BRWFCT"), [](const std::any& argument) {
        if (!argument.has_value()) {
            BrwFCT::open();
            return true;
        }
        QString* const* mode = std::any_cast<QString*>(&argument);
        if (!mode) return false;
        BrwFCT::open(**mode);
        return true;
    });
    // The commitment of GLO:CNSFCTSEL, as the register's Alt+F10 or the host's menu leave it.
    exportProcedure(QStringLiteral("ZORT1:WINACTFCT"), [] { WinActFCT::open(); });
}

} // namespace zort1
