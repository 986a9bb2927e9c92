// The voucher printing hand-over.
#include "orders/imprime_comprobantes.h"

#include "frame/globals.h"
#include "orders/rpt_cig.h"
#include "platform/accounting/sql.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/tdr.h"
#include "platform/reports/output.h"
#include "platform/runtime/driver.h"
#include "platform/runtime/runtime.h"

#include <QScopeGuard>

namespace zort1 {

using namespace zort::tables;
using zort::accounting::FNSQLFMT;

void ImprimeComprobantes(const QString& desde, const QString& hasta) {
    // Copied before the two globals are overwritten, as these copies are the only record of the
    // caller's range.
    const zort::CString<41> desdeAntes = GLO::DESDE, hastaAntes = GLO::HASTA;
    GLO::DESDE = desde;
    GLO::HASTA = hasta;
    // The guard restores the range on both ways out, the early return for the report and the end
    // of the function.
    const auto putBack = qScopeGuard([&] {
        GLO::DESDE = desdeAntes;
        GLO::HASTA = hastaAntes;
    });
    // The type is looked up by the class and type of the order in CIG. If it is not found, the
    // cleared buffer gives a blank format and so the standard report.
    TDR().clear();
    TDR().CLASE = CIG().CLASE;
    TDR().TIPO = CIG().TIPO;
    if (!TDR.file().tryFetch(TDRLLAVE)) TDR().clear();
    const zort::CString<9> format = TDR().FORMATO;
    GLO::ORDEN = "CIG:COMPANIA,CIG:CLASE,CIG:N_CBTE";
    // Built only after GLO::DESDE and GLO::HASTA are set, since it reads them; both ends of the
    // range are included.
    GLO::FILTRADO = QStringLiteral("CIG:COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) +
                    QStringLiteral(" AND ") + QStringLiteral("CIG:CLASE = ") + FNSQLFMT(GLO::CLASE.str()) +
                    QStringLiteral(" AND ") + QStringLiteral("CIG:N_CBTE >= ") + FNSQLFMT(GLO::DESDE.str()) +
                    QStringLiteral(" AND ") + QStringLiteral("CIG:N_CBTE <= ") + FNSQLFMT(GLO::HASTA.str());
    if (format.isBlank()) {
        RptCIGProcedure();
        return;
    }
    // The handler registered for the format stands where the suite loads the format's library.
    const zort::String<255> file = GLO::PATHDLL.clip() + format.clip() + QStringLiteral(".dll");
    // A format named abc gives the file abc.dll in the PATHDLL folder and the procedure ABC@F.
    const QString procedure = (format.clip() + QStringLiteral("@F")).toUpper();
    const long answer = zort::reports::callLibraryProcedure(file.clip(), procedure);
    if (answer != 0) {
        zort::runtime::MessageBox box;
        box.text = QStringLiteral("Error de Ejecución del DLL : ") + QString::number(answer) + file.clip();
        box.icon = zort::runtime::Icon::Question;
        box.buttons = zort::runtime::Button::OK;
        zort::runtime::Message(box);
    }
}

} // namespace zort1
