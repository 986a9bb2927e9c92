// The notes' procedures, as the host and the other windows reach them by name.
#include "notes/exports.h"

#include "frame/exports.h"
#include "notes/brw_ndc.h"

namespace zort1 {

void registerNotesExports() {
    // The mode travels by reference, as the host's menus hand it.
    exportProcedure<QString>(QStringLiteral("ZORT1:BRWNDC"), [](QString& mode) { BrwNDC::open(mode); });
}

} // namespace zort1
