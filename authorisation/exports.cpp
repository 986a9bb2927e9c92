// The authorisation's exported procedures.
#include "authorisation/exports.h"

#include "authorisation/crear_orden.h"
#include "frame/exports.h"

namespace zort1 {

using namespace authorisation;

void registerAuthorisationExports() {
    exportProcedure<CrearOrdenArgs>(
        QStringLiteral("CREAR_ORDEN"), std::function<void(CrearOrdenArgs&)>([](CrearOrdenArgs& a) {
            static const InvoiceList none;
            static const NoteList noNotes;
            a.result = CREAR_ORDEN(a.invoices ? *a.invoices : none, a.crossings ? *a.crossings : none,
                                   a.notes ? *a.notes : noNotes, a.thirdParty);
        }));
}

} // namespace zort1
