// The notes' procedures, as the host and the other windows reach them by name.
#include "notes/exports.h"

#include "frame/exports.h"
#include "notes/brw_ndc.h"
#include "notes/win_act_ndc.h"

namespace zort1 {

void registerNotesExports() {
    // The mode travels by reference, as the host's menus hand it.
    exportProcedure<QString>(QStringLiteral("ZORT1:BRWNDC"), [](QString& mode) { BrwNDC::open(mode); });
    // The note of the key handed in; the host's menu hands none.
    exportProcedure<QString>(QStringLiteral("ZORT1:WINACTNDC"), [](QString& key) { WinActNDC::open(key); });
}

} // namespace zort1
