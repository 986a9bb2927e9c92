// The order header form: its window, priming, the third party and type look-ups, the change
// question, the numbering and the period texts of the date.
#include "orders/frm_cig.h"

#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "platform/accounting/numbering.h"
#include "platform/core/dates.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/tdr.h"
#include "platform/security/windows/calendar_window.h"
#include "platform/selection/parameter_pickers.h"

namespace zort1 {

using namespace zort;

namespace {

// Edits one order header in CIG's buffer. On an insert PrimeFields fills the defaults and the key,
// SetUp adapts the captions and loads the names of the third party and type, and TakeCompleted
// derives the date texts, takes an automatic number if the type asks for one, and saves.
// LOC.Tercero holds the last accepted third party, which CambioTercero compares with the entry.
// The type matters only while typeShown() holds, and that one test governs its display, its
// requirement and the numbering.
const QString kTercero = S("?CIG:IDTERCERO");
const QString kCalendario = S("?Button10");
const QString kTipo = S("?CIG:TIPO");

const framework::SystemVariable kCaja{"CFcaja:Caja", "Caja de la Sede Central", accounting::Alfanumerica,
                                      "0001"};
const framework::SystemVariable kTurno{"CFcaja:Turno", "Turno de la Caja Sede Central",
                                       accounting::Alfanumerica, "001"};

} // namespace

FrmCIG::FrmCIG() : FormManager(S("Zort1:FrmCIG"), S("Registro de Recaudos"), CIGLLAVE0) {
    // The numbers 1 and 2 are those the look-ups below pass to name the list they open.
    setProcedure(1, [] { NUBA1::SLCPRO(); });
    setProcedure(2, [] { NUBA2::BRWTDR(); });
    tab(S("?CURRENTTAB"), S("General"));
    entry(S("?CIG:CLASE"), S("Clase :"), S("@s1")).tip(S("Clase de Compromiso (Cobro ó Pago)"));
    entry(kTercero, S("Tercero :"), S("@s20")).tip(S("Código del Tercero"));
    // The entry's code becomes PRO's key, and the chosen row's code comes back to the order.
    // CambioTercero is attached here so that a replaced third party is questioned.
    lookUp({kTercero, names::LookUp4, 1, PROLLAVE, [] { PRO().IDTERCERO = CIG().IDTERCERO; },
            [] { CIG().IDTERCERO = PRO().IDTERCERO; }, [this] { CambioTercero(); }});
    shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
    entry(S("?CIG:FECHA"), S("De Fecha :"), S("@d6.")).tip(S("Fecha de la Orden"));
    button(kCalendario, S("..."));
    entry(kTipo, S("Tipo Recaudo :"), S("@s2"));
    // The type is looked up by class and type together, but only the type is copied back; the
    // order's class stays as it was.
    lookUp({kTipo, names::LookUp, 2, TDRLLAVE,
            [] {
                TDR().CLASE = CIG().CLASE;
                TDR().TIPO = CIG().TIPO;
            },
            [] { CIG().TIPO = TDR().TIPO; }});
    shows(S("?TDR:DESCRIPCION"), S("@s30"));
    entry(S("?CIG:N_ORDEN"), S("Nro de Orden :"), S("@s16"));
    entry(S("?CIG:N_CBTE"), S("Comprobante :"), S("@s16")).tip(S("Número del comprobante de Ingreso"));
    shows(S("?CIG:CAJA"), S("@s4"));
    shows(S("?CIG:TURNO"), S("@s2"));
    shows(S("?CIG:CNSCIG"), S("@s40"));
    outsideTabs();
    closingButtons({});
    setActionTexts(S("Record Will Be Added"), S("Record Will Be Changed"), {});
    // Entry, look-up button and requirement share one condition, so a type that is hidden is not
    // demanded.
    showWhen(kTipo, [this] { return typeShown(); });
    showWhen(names::LookUp, [this] { return typeShown(); });
    requireWhen(kTipo, [this] { return typeShown(); });
    onPressed(kCalendario, [this] {
        CIG().FECHA = security::O_CALENDAR(CIG().FECHA);
        Display();
    });
    secureRows();
}

void FrmCIG::open() {
    FrmCIG form;
    form.Run();
}

bool FrmCIG::typeShown() const {
    // Tests CLASE_NOM, not the GLO::CLASE that primes the order and picks the captions.
    return is(GLO::CLASE_NOM.str(), "C");
}

void FrmCIG::PrimeFields() {
    // The settings are read once per opening, before the new record is primed.
    LOC.Caja = framework::readSystemVariable(kCaja).text;
    LOC.Turno = framework::readSystemVariable(kTurno).text;
    // The day is read once, so the order's date and the date inside its key agree even around
    // midnight.
    const Date now = today();
    CIG().CAJA = LOC.Caja;
    CIG().TURNO = LOC.Turno;
    CIG().ORIGEN = "CF";
    CIG().COMPANIA = GLO::CIAUSR.str();
    CIG().CLASE = GLO::CLASE.str();
    CIG().FECHA = now;
    CIG().USUARIO = GLO::USUARIO.str();
    CIG().CNSCIG = orderKey(GLO::CIAUSR.clip(), GLO::IDSEDE.clip(), now, clockNow());
}

// Joins company, site, date and clock value. Company 01, site 02, 5 March 2024 and a clock value
// of 4321 give 01#02###2024#03#05#4321. The clock value is not padded, and it is what tells apart
// the orders of one site on one day.
QString FrmCIG::orderKey(const QString& company, const QString& site, Date day, Time time) {
    return clip(company) + S("#") + clip(site) + S("###") +
           QString::number(year(day)).rightJustified(4, QLatin1Char('0')) + S("#") + twoDigits(month(day)) +
           S("#") + twoDigits(dayOfMonth(day)) + S("#") + QString::number(time);
}

int FrmCIG::SetUp() {
    // An insert already has both settings from PrimeFields; the other requests read them here.
    if (request() != Request::Insert) {
        LOC.Caja = framework::readSystemVariable(kCaja).text;
        LOC.Turno = framework::readSystemVariable(kTurno).text;
    }
    TDR().CLASE = GLO::CLASE_NOM.str();
    Control& tipo = window().control(kTipo);
    window().setCaption(S("Registro de Recaudos"));
    // Classes other than P and C keep the general caption and the type's original prompt.
    const QString clase = GLO::CLASE.clip().toUpper();
    if (clase == QLatin1String("P")) {
        window().setCaption(S("Registro de Ordenes de Egreso"));
        tipo.prompt = S("Tipo de Egreso: ");
    } else if (clase == QLatin1String("C")) {
        window().setCaption(S("Registro de Ordenes de Ingreso"));
        tipo.prompt = S("Tipo de Ingreso: ");
    }
    // Taken before any editing, as the value CambioTercero compares with and restores. On a new
    // order without a third party it is blank, so the first choice raises no question.
    LOC.Tercero = CIG().IDTERCERO;
    readName();
    // The type's name as the order has it.
    TDR().clear();
    TDR().CLASE = CIG().CLASE;
    TDR().TIPO = CIG().TIPO;
    // A type that is not found leaves just the class in the buffer, so no stale description is
    // shown.
    if (!TDR.file().tryFetch(TDRLLAVE)) {
        TDR().clear();
        TDR().CLASE = GLO::CLASE_NOM.str();
    }
    Display();
    return Level::Benign;
}

void FrmCIG::readName() {
    zort1::readThirdParty(CIG().IDTERCERO.str());
}

void FrmCIG::CambioTercero() {
    if (CIG().IDTERCERO.clip() == LOC.Tercero.clip()) return;
    if (LOC.Tercero.isBlank()) {
        LOC.Tercero = CIG().IDTERCERO;
        return;
    }
    const int answer = runtime::Message(S("Cambio Tercero Para ") + CIG().N_CBTE.clip() +
                                            S("Verificar Cambio Borra detalles ? "),
                                        S("Indique Yes"), runtime::Icon::Information,
                                        runtime::Button::Yes + runtime::Button::No, runtime::Button::Yes);
    if (answer == runtime::Button::Yes) {
        LOC.Tercero = CIG().IDTERCERO;
        return;
    }
    // Refused: the earlier code returns, and the name is read again because PRO's buffer may still
    // hold the rejected third party.
    CIG().IDTERCERO = LOC.Tercero;
    readName();
    window().setFocus(kTercero);
    Display();
}

// Gives the prefix to number the order with, or an empty text when the number is to stay as typed:
// the type is not shown, its row is not found, or its AUTOMATICO does not read as 1.
QString FrmCIG::automaticPrefix() {
    // Only the type of this order counts, read now: never one another window left in the buffer.
    if (!typeShown()) return {};
    TDR().clear();
    TDR().CLASE = CIG().CLASE;
    TDR().TIPO = CIG().TIPO;
    if (!TDR.file().tryFetch(TDRLLAVE)) return {};
    if (deformatNumber(TDR().AUTOMATICO.clip(), S("@n10")) != 1) return {};
    // The type's own prefix wins; without one, class C gives CCIG.
    return !TDR().PREFIJO.isBlank() ? TDR().PREFIJO.clip().toUpper() : GLO::CLASE.clip().toUpper() + S("CIG");
}

int FrmCIG::TakeCompleted() {
    if (request() != Request::Insert && request() != Request::Change) return FormManager::TakeCompleted();
    // Derived again on every insert or change, since the date may have been edited: 5 March 2024
    // gives 2024, 03 and 05.
    CIG().ANO = QString::number(year(CIG().FECHA)).rightJustified(4, QLatin1Char('0'));
    CIG().MES = twoDigits(month(CIG().FECHA));
    CIG().DIA = twoDigits(dayOfMonth(CIG().FECHA));
    // Copied before numbering overwrites the field, so that a save that is undone can put the
    // typed number back.
    const CString<17> typed = CIG().N_CBTE;
    // GCSP joins CIG in the transaction so that the number taken and the order using it are kept
    // or rolled back together.
    TransactionalSave save{{S("CIG"), S("GCSP")}};
    // Only an insert takes a number; a change keeps the one the order has.
    if (request() == Request::Insert) {
        save.before = [this] {
            const QString prefix = automaticPrefix();
            if (prefix.isEmpty()) return true;
            GLO::PREFIJOCNS = prefix;
            // Cut to the 16 characters that the entry shows. A blank result stops the save below.
            CIG().N_CBTE = accounting::OGENGCSS(GLO::PREFIJOCNS.clip(), S("1"), QString()).left(16);
            if (!CIG().N_CBTE.isBlank()) return true;
            // The message waits until after the rollback, so the transaction is not held open
            // while the user reads it.
            tellAfterRollback([] {
                runtime::Message(S("Revise Consecutivos para Prefijo ") + GLO::PREFIJOCNS.clip(),
                                 S(" Revise GCSP"), runtime::Icon::Information, runtime::Button::OK);
            });
            return false;
        };
        save.undone = [typed](bool) { CIG().N_CBTE = typed; };
    }
    Display();
    // The register that opened the form widens its own print range with the number kept.
    return saveInTransaction(save);
}

} // namespace zort1
