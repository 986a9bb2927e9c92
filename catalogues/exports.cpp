// Puts the catalogue windows in the module's exported procedure table, where the host's menus
// and the commitment forms find them by name.
#include "catalogues/exports.h"

#include "catalogues/amortisation_types.h"
#include "frame/exports.h"

namespace zort1 {

void registerCatalogueExports() {
    exportProcedure(QStringLiteral("ZORT1:BRWTMTZ"), [] { BrwTMTZ(); });
    exportProcedure(QStringLiteral("ZORT1:FRMTMTZ"), [] { FrmTMTZ(); });
}

} // namespace zort1
