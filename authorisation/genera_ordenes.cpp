// The generation run of the marking windows.
#include "authorisation/genera_ordenes.h"

#include "authorisation/crear_orden.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/run_frame.h"
#include "platform/accounting/settings.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/fct.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/runtime.h"

namespace zort1::authorisation {

using namespace zort;
using namespace zort::tables;
using zort::accounting::FNSQLFMT;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
void refuse(const char* text, const char* caption) {
    runtime::Message(S(text), S(caption));
}
} // namespace

QStringList ordenTablas() {
    return {S("FCT"),  S("FCTI"), S("CIG"),  S("CIGD"), S("CIGH"),
            S("CIGN"), S("NDC"),  S("NDCH"), S("MBC"),  S("GCSP")};
}

QString dialogoEspecificacion(const QString& menu, const QString& clase) {
    return menu.left(1) == S("0") && clase.trimmed().compare(S("P"), Qt::CaseInsensitive) == 0
               ? S("ZORT1:ESPECIFACIONPAG")
               : S("ZORT1:ESPECIFACIONPAG2");
}

GeneraOrdenes::GeneraOrdenes(InvoiceList& invoices, InvoiceList& crossings, NoteList& notes)
    : invoices_(invoices), crossings_(crossings), notes_(notes) {}

QString GeneraOrdenes::dialogo() const {
    const QString menu = accounting::LEERVSV(S("SYS:MENU"), 0, S("Menu"), S(accounting::Numerica), S("0"));
    return dialogoEspecificacion(menu, GLO::CLASE_NOM.clip());
}

bool GeneraOrdenes::especificacion() {
    const QString dialog = dialogo();
    data::ctx().GlobalResponse = framework::Response::Cancelled;
    if (!callWithinModule(dialog)) return false;
    return data::ctx().GlobalResponse == framework::Response::Completed;
}

QString GeneraOrdenes::captionOk() const {
    return S("Proceso OK ") + GLO::TP_APLICACION.clip();
}

std::uint8_t GeneraOrdenes::generador(const QString& thirdParty) {
    return CREAR_ORDEN(invoices_, crossings_, notes_, thirdParty);
}

GeneraOrdenes::Outcome GeneraOrdenes::run(double toPay, const QString& thirdParty) {
    closeAfter = false;
    if (toPay < 0) {
        refuse("No Puede Generar Ordenes con Valor Negativo", "Proceso no Continuado");
        return Outcome::Refused;
    }
    // The dialog works on the third party of the commitment in FCT.
    FCT().clear();
    FCT().IDTERCERO = thirdParty;
    if (!especificacion()) {
        refuse("Cancelado en Especificaciones ", "Proceso no Continuado");
        return Outcome::Refused;
    }
    if (invoices_.count() == 0) {
        refuse("No Existen Registros Para Procesar ", "Proceso no Continuado");
        return Outcome::Refused;
    }
    if (countMarks(invoices_) == 0) {
        refuse("Debe Hacer al Menos Una Seleccion ", "Proceso No Continuado");
        return Outcome::Refused;
    }
    GLO::DESDE = "";
    GLO::HASTA = "";
    RunFrame frame({.tables = ordenTablas(), .log = &log, .showLog = false});
    bool nada = false;
    const RunOutcome outcome = frame.run([&](RunFrame& f) {
        const std::uint8_t error =
            GLO::TP_APLICACION.clip() == S("2") ? GeneraOrdenesTP2() : generador(thirdParty);
        if (redisplay) redisplay();
        data::ctx().GlobalResponse = framework::Response::Completed;
        if (error != 0) return false;
        // A run that wrote no order (no marked commitment had anything to pay) keeps nothing.
        if (GLO::DESDE.isBlank()) {
            nada = !yaRechazado();
            f.fail();
        }
        return !f.failed();
    });
    Outcome result = Outcome::Generated;
    if (outcome == RunOutcome::Busy) {
        result = Outcome::Busy;
    } else if (outcome == RunOutcome::RolledBack) {
        if (nada)
            refuse(kNadaPorPagar, "Proceso no Continuado");
        else
            refuse("Proceso no Realizado", "Revise");
        result = Outcome::Failed;
    } else {
        imprime();
        if (origen.trimmed() == S("CF")) {
            CIG().clear();
            CIG().CNSCIG = GLO::DESDE.str();
            const QString first = CIG.file().tryFetch(CIGLLAVE0) ? CIG().N_ORDEN.clip() : QString();
            CIG().CNSCIG = GLO::HASTA.str();
            const QString last = CIG.file().tryFetch(CIGLLAVE0) ? CIG().N_ORDEN.clip() : QString();
            runtime::Message(S("Ordenes Generadas del ") + first + S(" Al ") + last, captionOk(),
                             runtime::Icon::Information);
        } else {
            closeAfter = true;
        }
    }
    log.MuestraLog();
    return result;
}

void GeneraOrdenes::imprime() {
    imprimeOrdenes();
}

void imprimeOrdenes() {
    const QString a = S(" AND ");
    GLO::ORDEN = S("CIG:COMPANIA,CIG:CLASE,CIG:N_ORDEN");
    GLO::FILTRADO = S("CIG:COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.clip()) + a + S("CIG:CLASE = ") +
                    FNSQLFMT(GLO::CLASE_NOM.clip()) + a + S("CIG:CNSCIG >= ") + FNSQLFMT(GLO::DESDE.clip()) +
                    a + S("CIG:CNSCIG <= ") + FNSQLFMT(GLO::HASTA.clip());
    callWithinModule(S("ZORT1:RPTCIG"));
}

} // namespace zort1::authorisation
