// The commitment update window: its rows, the reading of the commitment and the update in one
// transaction.
#include "register/win_act_fct.h"

#include "frame/look_ups.h"
#include "frame/run_frame.h"

#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/accounting/accounting.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cftp.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vcf.h"

#include <vector>

namespace zort1 {

using namespace zort;
using zort::framework::SystemVariable;

namespace {

const QString kTipo = S("?LOC:TIPO");
const QString kButton = S("?Button1");
// The default "0" leaves the voucher type of the class in force; only the value 1 makes
// TraeComprobante look at the commitment type's own voucher.
const SystemVariable kContTipo{"Fct:Cont_Tipo", "Contabilizar con Cbte del Tipo de Compromiso",
                               accounting::Numerica, "0"};

// Call it straight after the refused statement or commit: it reads the status of the current data
// context, not a reason saved with the error.
QString reason() {
    return data::ctx().status().reason().trimmed();
}

} // namespace

WinActFCT::WinActFCT() : SecuredWindow(S("Zort1:WinActFCT"), S("Actualizar Facturas")) {
    const auto shown = [this](const char* name, const char* prompt, const QString& picture = {}) {
        shows(S(name), picture);
        setPrompt(S(name), S(prompt));
    };
    shows(S("?PRO:RAZONSOCIAL"));
    shown("?FCT:N_FACTURA", "Factura Nro :");
    shown("?FCT:IDTERCERO", "Tercero :");
    shown("?FCT:F_FACTURA", "Fecha :", S("@d6."));
    shown("?FCT:VR_TOTAL", "Valor :", S("@n-15.2"));
    // The second text of each pair is what reaches LOC.TIPO, and the steps of the update compare
    // against these letters.
    window().add(Control::option(kTipo, S("Tipo :"), {{S("Autorizar"), S("A")}, {S("Pagar"), S("P")}}));
    bind(kTipo, LOC.TIPO);
    button(kButton, S("Realizar Actualizacion"));
    button(names::Close, S("Salir"));
    setCancelControl(names::Close);
    onAccepted(kButton, [this](Control&) {
        ProcesoActualizacion();
        return Level::Notify;
    });
    secureRows();
}

void WinActFCT::open() {
    WinActFCT w;
    w.Run();
}

std::vector<const data::TableDef*> WinActFCT::usedTables() const {
    return {&CFTP.def(), &FCT.def(), &VCF.def()};
}

// Asked twice: SetUp hides the button by it, and ProcesoActualizacion tests it again before any
// write.
bool WinActFCT::mayUpdate() const {
    return holds(SEC.A_MOD);
}

int WinActFCT::SetUp() {
    if (!mayUpdate()) window().hide(kButton);
    return Level::Benign;
}

// The record is looked up by CNSFCT alone. When it is missing the buffer is cleared again, so the
// rows show blanks, and LOC.Falla = 1 later keeps the button from starting a transaction.
void WinActFCT::Ask() {
    LOC.Falla = 0;
    FCT().clear();
    FCT().CNSFCT = GLO::CNSFCTSEL.str();
    if (!FCT.file().tryFetch(FCTLLAVE0)) {
        LOC.Falla = 1;
        FCT().clear();
    }
    zort1::readThirdParty(FCT().IDTERCERO.str());
    SecuredWindow::Ask();
}

// Every path but the missing type ends by closing the window, so LOC.Falla from a failed run is
// not carried into a second try.
void WinActFCT::ProcesoActualizacion() {
    if (LOC.Falla == 0 && mayUpdate()) {
        // Without a type the commitment would be marked paid while its lines stay unpaid.
        if (LOC.TIPO.isBlank()) {
            inform(S("Seleccione el Tipo de Actualizacion"), S("Actualizacion"));
            window().setFocus(kTipo);
            return;
        }
        // The body's result decides the transaction: false, once a step has set LOC.Falla, rolls
        // it back. A refused commit comes after the body returned true, so its handler sets
        // LOC.Falla through RegistraError; otherwise the message below would report success.
        const zort1::RunOutcome outcome =
            zort1::RunFrame({.tables = {S("FCT"), S("FCTI"), S("CIGD")},
                             .log = &log_,
                             .showLog = false,
                             .commitRefused =
                                 [this] {
                                     LOC.Mensaje = S("ERROR AL ACTUALIZAR COMPROMISO ") +
                                                   FCT().N_FACTURA.clip() + S(" ") + reason();
                                     RegistraError();
                                 }})
                .run([this](zort1::RunFrame&) {
                    ActualizaFCT();
                    return LOC.Falla == 0;
                });
        if (outcome != zort1::RunOutcome::Busy) {
            if (LOC.Falla != 0)
                runtime::Message(S("Proceso No Realizado"), S("Actualizacion"), runtime::Icon::Question,
                                 runtime::Button::OK);
            else
                runtime::Message(S("Proceso Realizado"), S("Actualizacion"), runtime::Icon::Information,
                                 runtime::Button::OK);
            log_.MuestraLog();
        }
    }
    close(Response::Cancelled);
}

// Reads the commitment again inside the transaction instead of relying on what Ask loaded. The
// lines, the order lines and the voucher type come first and the header is written last, so it is
// marked only when all of them went through.
void WinActFCT::ActualizaFCT() {
    LOC.ContTipo = byteOf(kContTipo);
    LOC.SQL = S("SELECT * FROM FCT WHERE FCT.CNSFCT = ") + FNSQLFMT(GLO::CNSFCTSEL.clip());
    if (!FCT.file().trySql(LOC.SQL.str())) {
        LOC.Mensaje = S("ERROR EN SENETENCIA SQL ") + LOC.SQL.clip() + S(" ") + reason();
        RegistraError();
        return;
    }
    // One row at most: the key is unique. The writes below wait until it is read.
    const bool found = FCT.file().next();
    FCT.file().abandonReads();
    if (!found) return;
    LOC.EstadoCIGD = QString();
    LOC.Comprobante = QString();
    if (is(LOC.TIPO.str(), "A")) {
        LOC.EstadoCIGD = S("1");
    } else {
        LOC.EstadoCIGD = S("2");
        // Changes only the buffer for now; the value travels in the copy below and is stored with
        // the header's update. A total of 1234.50 with 200 paid becomes 1234.50 paid.
        FCT().ACUM_PAG = FCT().VR_TOTAL;
    }
    // After a refused write the rest would only fail after it (PostgreSQL refuses every statement
    // of an aborted transaction) and bury the first reason in the log: stop there.
    ActualizaFCTI();
    if (LOC.Falla == 0) ActualizaCIGD();
    if (LOC.Falla == 0) TraeComprobante();
    if (LOC.Falla != 0) return;
    // The finished record is set aside because the fetch that follows overwrites the buffer with
    // the stored row, which would lose the paid amount and these marks.
    const FCTRecord marked = [this] {
        FCTRecord r = FCT();
        r.EST_CONTAB = "C";
        r.COMPROBANTEI = LOC.Comprobante.clip();
        r.DOCUMENTOI = r.N_FACTURA.clip();
        return r;
    }();
    // Rewritten from its key, so that the row last read is this one.
    if (!FCT.file().tryFetch(FCTLLAVE0)) {
        LOC.Mensaje = S("ERROR AL ACTUALIZAR COMPROMISO ") + marked.N_FACTURA.clip() + S(" ") + reason();
        RegistraError();
        // The failed fetch may have disturbed the buffer, so it gets the marked record back before
        // leaving.
        FCT() = marked;
        return;
    }
    FCT() = marked;
    if (!FCT.file().tryUpdate()) {
        LOC.Mensaje = S("ERROR AL ACTUALIZAR COMPROMISO ") + FCT().N_FACTURA.clip() + S(" ") + reason();
        RegistraError();
    }
}

// Each line is fetched by its key before it is changed and updated. The first line that fails ends
// the loop, and LOC.Falla stops the caller's remaining steps.
void WinActFCT::ActualizaFCTI() {
    LOC.SQL = S("SELECT * FROM FCTI WHERE FCTI.CNSFCT = ") + FNSQLFMT(GLO::CNSFCTSEL.clip());
    if (!FCTI.file().trySql(LOC.SQL.str())) {
        LOC.Mensaje = S("ERROR EN SENETENCIA SQL ") + LOC.SQL.clip() + S(" ") + reason();
        RegistraError();
        return;
    }
    // All lines are taken into memory first, since the loop below fetches and updates through the
    // same file and buffer that this result is read from.
    const std::vector<FCTIRecord> lines = data::rowsOf(FCTI.file(), FCTI());
    FCTI.file().abandonReads();
    const Date now = today();
    // Company "C1", site "01" and 5 March 2026 give the stem "C10120260305"; each line then
    // appends the clock as read at its turn.
    const QString stem = GLO::CIAUSR.clip() + GLO::IDSEDE.clip() + QString::number(year(now)) +
                         twoDigits(month(now)) + twoDigits(dayOfMonth(now));
    for (const FCTIRecord& line : lines) {
        FCTI() = line;
        const bool read = FCTI.file().tryFetch(FCTILLAVE);
        FCTI().MCPCNS = stem + QString::number(clockNow());
        // With "A" the paid amount stays as fetched and only the voucher key changes.
        if (is(LOC.TIPO.str(), "P")) FCTI().ACUM_PAG = FCTI().VR_TOTAL;
        // A line that could not be fetched is not updated. The message names it from the copy in
        // the list, as the buffer may no longer hold it.
        if (!read || !FCTI.file().tryUpdate()) {
            LOC.Mensaje = S("ERROR AL ACTUALIZAR IMPUTACION ") + line.IMPUTACION.clip() +
                          S(" PARA COMPROMISO ") + FCT().N_FACTURA.clip() + S(" ") + reason();
            RegistraError();
            return;
        }
    }
}

// One statement covers every order line of the commitment; a commitment without order lines
// matches no row, which is no error.
void WinActFCT::ActualizaCIGD() {
    // The column is set unqualified: neither database takes "SET CIGD.ESTADO".
    LOC.SQL = S("UPDATE CIGD  SET ESTADO = ") + FNSQLFMT(LOC.EstadoCIGD.str()) + S(" WHERE ") +
              S(" CIGD.CNSFCT = ") + FNSQLFMT(FCT().CNSFCT.str());
    if (!CIGD.file().trySql(LOC.SQL.str())) {
        LOC.Mensaje = S("ERROR AL ACTUALIZAR ") + reason();
        RegistraError();
    }
    CIGD.file().abandonReads();
}

// Starts from the voucher type of the class and replaces it with that of the commitment type when
// the setting asks for it. With "CP" for the class and "CX" for the type, setting 0 gives "CP" and
// 1 gives "CX".
void WinActFCT::TraeComprobante() {
    VCF().CLASE = FCT().CLASE.clip();
    if (!VCF.file().tryFetch(VCFLLAVE)) {
        log_.write(S("PARAMETROS DE COMPROMISOS NO ENCONTRADOS"));
        LOC.Falla = 1;
        return;
    }
    LOC.Comprobante = VCF().COMPROBANTE.clip();
    if (LOC.ContTipo != 1) return;
    CFTP().CLASE = FCT().CLASE.clip();
    CFTP().TIPO = FCT().TIPO.clip();
    if (!CFTP.file().tryFetch(CFTPLLAVE)) {
        LOC.Mensaje = S("TIPO DE COMPROMISO ") + FCT().TIPO.clip() + S(", NO ENCONTRADO DE LA FACTURA ") +
                      FCT().N_FACTURA.clip() + S(", DEL TERCERO ") + FCT().IDTERCERO.clip();
        RegistraError();
        return;
    }
    // A type with a blank voucher fails the update; it does not fall back to the class's voucher
    // already in LOC.Comprobante.
    if (!CFTP().COMPROBANTE.isBlank()) {
        LOC.Comprobante = CFTP().COMPROBANTE.clip();
    } else {
        LOC.Mensaje = S("COMPROBANTE NO DEFINIDO PARA TIPO DE COMPROMISO ") + FCT().TIPO.clip() +
                      S(", DE LA FACTURA ") + FCT().N_FACTURA.clip() + S(", DEL TERCERO ") +
                      FCT().IDTERCERO.clip();
        RegistraError();
    }
}

// Logs what LOC.Mensaje holds, so the caller fills it first. It does not interrupt anything: the
// caller must return, or test LOC.Falla, to stop.
void WinActFCT::RegistraError() {
    LOC.Falla = 1;
    log_.write(LOC.Mensaje.clip());
}

} // namespace zort1
