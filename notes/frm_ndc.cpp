// The note header form: its window under its configuration, the opening steps, the accepted
// fields with their look-ups and the completion that checks, numbers and saves the note.
#include "notes/frm_ndc.h"

#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "notes/globals.h"
#include "notes/saldo_ndc.h"
#include "notes/win_fct_ndc.h"
#include "platform/accounting/accounting.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"
#include "platform/security/windows/calendar_window.h"
#include "platform/selection/parameter_pickers.h"
#include "platform/selection/picker.h"

namespace zort1 {

using namespace zort;

namespace {

// These names are the keys by which handlers and visibility steps reach a control. The generation,
// transaction and description controls exist only when config_.transactionFields is on, so code
// touching them first tests that switch or asks window().find.
const QString kSheet = S("?CURRENTTAB");
const QString kNumero = S("?NDC:N_NOTA");
const QString kDia = S("?NDC:DIA");
const QString kTercero = S("?NDC:IDTERCERO");
const QString kFactura = S("?NDC:N_FACTURA");
const QString kFacturaButton = S("?BUTTON8");
const QString kCuota = S("?NDC:CUOTA");
const QString kValor = S("?NDC:VALORT");
const QString kGeneracion = S("?NDC:IND_TASA");
const QString kFecha = S("?NDC:FECHA");
const QString kCalendario = S("?BUTTON4");
const QString kTransaccion = S("?NDC:TRANSACCION");
const QString kTrfDescripcion = S("?TRF:DESCRIPCION");

// Numbers that tie a look-up to its selection window: declareWindow registers each with
// setProcedure and names it again in lookUp, so both places must use the same value.
enum Procedure { Parties = 1, Templates = 2 };

const framework::SystemVariable kIndTransaccion{
    "NDC:Ind_Transaccion", "Manejo de Transacciones en Notas Financieras", accounting::Numerica, "0"};

} // namespace

// The base class is initialised before config_, so config.securityName is read while config is
// still whole. From the move on, only config_ may be used.
FrmNDC::FrmNDC(NoteFormConfig config)
    : FormManager(config.securityName, S("Registro de Notas Financieras"), NDCLLAVE0),
      config_(std::move(config)) {
    ANO = config_.year;
    MES = config_.month;
    declareWindow();
    declareHandlers();
    setActionTexts(S("Adding a CUE Record"), S("Changing a CUE Record"), S("Record Will Be Deleted"));
}

void FrmNDC::open(const QString& year, const QString& month, std::uint8_t autoDate) {
    NoteFormConfig config;
    config.year = year;
    config.month = month;
    config.autoDate = autoDate;
    FrmNDC form(std::move(config));
    form.Run();
}

void FrmNDCProcedure(FrmNDCGroup& group) {
    FrmNDC::open(group.ANO.str(), group.MES.str(), group.FECHAAUTO);
}

// Lays out the window from config_: pictures, the transaction block and the security all depend on
// it. A control left out here must not be addressed later, which is why the other methods test the
// same switches.
void FrmNDC::declareWindow() {
    setProcedure(Parties, [] { NUBA1::SLCPRO(); });
    setProcedure(Templates, [] { NUBAC::SLCTRF(); });

    tab(kSheet, S("General"));
    entry(kNumero, S("Nota No. :"), S("@s16"));
    entry(kDia, S("Dia :"), S("@N02"));
    shows(S("?NDC:FECHA:2"), S("@d6.b"));
    entry(kTercero, S("Tercero :"), S("@s21"));
    // The first function puts the note's party into the PRO key before the search, and the second
    // brings the found or chosen key back into the note. The template look-up below works the same
    // way, with the company as an extra key part.
    lookUp({kTercero, names::LookUp, Parties, PROLLAVE, [] { PRO().IDTERCERO = NDC().IDTERCERO; },
            [] { NDC().IDTERCERO = PRO().IDTERCERO; }});
    shows(S("?PRO:RAZONSOCIAL"), S("@s30"));
    choices(S("?NDC:CLASENOTA"), S("Clase de Nota :"), {{S("Debito"), S("D")}, {S("Credito"), S("C")}});
    entry(kFactura, S("Factura :"), S("@s16"));
    button(kFacturaButton, S("..."));
    entry(kCuota, S("Valor Gasto :"), config_.expensePicture);
    entry(kValor, S("Valor Total :"), config_.valuePicture);
    if (config_.transactionFields)
        choices(
            kGeneracion, S("Generación :"),
            {{S("0 - Normal"), S("0")}, {S("1 - Porcentajes"), S("1")}, {S("2 - Valor Definido"), S("2")}});
    shows(S("?NDC:CNSFCT"), S("@s40"));
    entry(kFecha, S("Fecha :"), S("@d6."));
    button(kCalendario, S("..."));
    if (config_.transactionFields) {
        entry(kTransaccion, S("Transacción :"), S("@s16"));
        lookUp({kTransaccion, names::LookUp2, Templates, TRFLLAVE,
                [] {
                    TRF().COMPANIA = GLO::CIAUSR;
                    TRF().TRANSACCION = NDC().TRANSACCION;
                },
                [] { NDC().TRANSACCION = TRF().TRANSACCION; }});
        shows(kTrfDescripcion, S("@s30"));
        area(S("?NDC:OBSERVACIONES"), S("Observaciones :"));
        bind(shows(S("?IN:ANO"), S("@s4")).name, ANO);
        bind(shows(S("?IN:MES"), S("@s2")).name, MES);
    }
    // The closing buttons belong to the window and not to the sheet, so they stay usable when
    // CamposPorAplicacion disables the sheet.
    outsideTabs();
    closingButtons(
        {.okText = S("&Aceptar"), .cancelText = S("&Cancelar"), .cancel = S("?CANCEL"), .help = S("?HELP")});

    if (!config_.secured.isEmpty())
        secure(config_.secured);
    else
        secureRows();
}

void FrmNDC::declareHandlers() {
    onPressed(kDia, [this] { diaAceptado(); });
    onPressed(kFactura, [this] { facturaAceptada(); });
    onPressed(kFacturaButton, [this] { botonFactura(); });
    // The expense is copied only while the total is not positive: an expense of 500 with a total
    // of 0 gives a total of 500, while a total of 800 already entered stays 800.
    onPressed(kCuota, [this] {
        if (config_.expenseFillsValue && !(NDC().VALORT > 0)) {
            NDC().VALORT = NDC().CUOTA;
            // The generation list is missing when the transaction fields are off, so the focus
            // moves only if the control is found.
            if (window().find(kGeneracion)) window().setFocus(kGeneracion);
        }
        Display();
    });
    onPressed(kCalendario, [this] {
        NDC().FECHA = security::O_CALENDAR(NDC().FECHA);
        Display();
    });
    if (config_.transactionFields) onPressed(kGeneracion, [this] { SeleccionaGeneracion(); });
}

std::vector<const data::TableDef*> FrmNDC::usedTables() const {
    return {&NDC.def(), &PRO.def(), &FCT.def(), &CPC.def(), &TRF.def()};
}

// Starting values of a new note. Installation one gets no date here, because there it is built
// from the period and the day. The note's key is taken now, since ChequeaSaldo needs it before the
// note is saved.
void FrmNDC::PrimeFields() {
    NDC().COMPANIA = GLO::CIAUSR.clip();
    NDC().CLASE = GLO::CLASE.clip();
    NDC().CLASENOTA = "C";
    if (!installationOne()) NDC().FECHA = today();
    NDC().NDCCNS = ClaveNuevaNota();
    NDC().USUARIO = GLO::USUARIO;
    NDC().GRUPOUS = GLO::GRUPO;
    NDC().IND_TASA = "0";
}

// Runs after the record is ready and before the user sees the form. The shared selection and, if
// configured, the split flag are emptied so that nothing from an earlier note carries over. The F4
// alert set here is what TakeWindowEvent answers.
int FrmNDC::SetUp() {
    VisibilidadTransaccion();
    SeleccionaGeneracion();
    CamposPorAplicacion();
    FechaAutomatica();
    GLO::CNSFCTSEL = "";
    if (config_.clearsSplitFlag) NoteSplitPending = 0;
    LOC.ValidaNotas = 1;
    window().alert(runtime::Key::F4);
    Display();
    return Level::Benign;
}

// Hides all the optional fields first, then shows what applies. Application type "2" with the
// setting at 0 shows none of them; with 1 it shows them all; any other type shows only the total
// and the generation list.
void FrmNDC::VisibilidadTransaccion() {
    if (!config_.transactionFields) return;
    for (const QString& c : {kTransaccion, names::LookUp2, kTrfDescripcion, kValor, kGeneracion})
        showControl(c, false);
    LOC.IndTransaccion = byteOf(kIndTransaccion);
    const bool two = is(GLO::TP_APLICACION.str(), "2");
    const bool shown = !two || LOC.IndTransaccion == 1;
    showControl(kValor, shown);
    showControl(kGeneracion, shown);
    if (two && LOC.IndTransaccion == 1)
        for (const QString& c : {kTransaccion, names::LookUp2, kTrfDescripcion})
            showControl(c);
}

// Must follow every assignment to IND_TASA from a commitment, as both invoice handlers do. A blank
// or a "3" becomes "0", while "1" and "2" are kept.
void FrmNDC::SeleccionaGeneracion() {
    if (!config_.transactionFields) return;
    // The list shows the first entry for any other mode: the note takes the mode it shows, so
    // that what is saved is what the user saw.
    if (!is(NDC().IND_TASA.str(), "1") && !is(NDC().IND_TASA.str(), "2")) NDC().IND_TASA = "0";
    Display();
}

// Starts from the layout with a full date, then swaps it for day and expense in installation one.
// Both states are set explicitly, including the required marks, so a hidden field is never left
// required.
void FrmNDC::CamposPorAplicacion() {
    enableControl(kSheet);
    // A note with an amount already applied is shown but its fields cannot be edited.
    if (NDC().ACUMPAG > 0) enableControl(kSheet, false);
    for (const QString& c : {kCuota, kDia})
        showControl(c, false);
    for (const QString& c : {kFecha, kCalendario})
        showControl(c);
    window().setRequired(kCuota, false);
    window().setRequired(kDia, false);
    if (!installationOne()) return;
    // Reads the accounting period whose first and last dates limit the day in diaAceptado. If
    // there is no such period the limits are blank, any day ends as no date, and TakeCompleted
    // then refuses the note.
    fetchOrBlank(CPCLLAVE, [&] {
        CPC().COMPANIA = NDC().COMPANIA;
        CPC().ANO = clip(config_.year);
        CPC().MES = clip(config_.month);
    });
    LOC.FechaIni = CPC().FECHAINI;
    LOC.FechaFin = CPC().FECHAFIN;
    for (const QString& c : {kCuota, kDia})
        showControl(c);
    for (const QString& c : {kFecha, kCalendario})
        showControl(c, false);
    window().setRequired(kCuota, true);
    window().setRequired(kDia, true);
    setPrompt(kCuota, is(GLO::CLASE_NOM.str(), "P") ? S("  Valor Gasto :") : S("Valor Ingreso :"));
}

// Combines today's day with the year and month the form was opened for, not today's: opened for
// 2024 and 03 on the 17th of any month, it proposes 17 March 2024. It acts only on a new note.
void FrmNDC::FechaAutomatica() {
    if (!config_.automaticDate || request() != Request::Insert) return;
    if (config_.autoDate != 1 || !is(GLO::CLASE_NOM.str(), "C")) return;
    NDC().ANO = clip(config_.year);
    NDC().MES = clip(config_.month);
    NDC().DIA = twoDigits(dayOfMonth(today()));
    NDC().FECHA =
        makeDate(accounting::toWholeNumber(NDC().ANO.str()), accounting::toWholeNumber(NDC().MES.str()),
                 accounting::toWholeNumber(NDC().DIA.str()));
}

void FrmNDC::BeforeAsk() {
    const QString clase = GLO::CLASE.clip().toUpper();
    QString title = S("Registro de Notas Financieras");
    if (clase == QLatin1String("P")) title = S("Registro de Notas para Compromiso por Pagar");
    if (clase == QLatin1String("C")) title = S("Registro de Notas para Compromiso por Cobrar");
    window().setCaption(title);
    zort1::readThirdParty(NDC().IDTERCERO.str());
    window().setFocus(kNumero);
    // With numbering on, only class P types its number. For the others the field is closed and not
    // required, because it is still empty until NumeraNota fills it on completion; left required,
    // it could block the form.
    if (config_.numbering) {
        const bool typed = is(GLO::CLASE.str(), "P");
        enableControl(kNumero, typed);
        window().setRequired(kNumero, typed);
    }
    TRF().COMPANIA = GLO::CIAUSR;
    if (config_.transactionFields) {
        TRF().TRANSACCION = NDC().TRANSACCION;
        // A blank or unknown transaction clears the template record, so that the description of a
        // previously read template is not shown. The clear also empties the company, which is
        // therefore put back.
        if (NDC().TRANSACCION.isBlank() || !TRF.file().tryFetch(TRFLLAVE)) {
            TRF().clear();
            TRF().COMPANIA = GLO::CIAUSR;
        }
    }
    Display();
}

// Rebuilds the date from the form's period and the typed day, then forces it into the period. If
// the period ends on the 25th and 28 is typed, the message appears, the date becomes the 25th and
// the day field reads 25.
void FrmNDC::diaAceptado() {
    NDC().FECHA =
        makeDate(accounting::toWholeNumber(clip(config_.year)),
                 accounting::toWholeNumber(clip(config_.month)), accounting::toWholeNumber(NDC().DIA.str()));
    if (NDC().FECHA > LOC.FechaFin) {
        runtime::Message(S("Fecha de la Nota no Puede ser Superior a la Fecha Final del Periodo Contable"),
                         S("Fecha"), config_.dateIcon, runtime::Button::OK);
        NDC().FECHA = LOC.FechaFin;
        window().setFocus(kDia);
    }
    if (NDC().FECHA < LOC.FechaIni) {
        runtime::Message(S("Fecha de la Nota no Puede ser Inferior a la Fecha Inicial del Periodo Contable"),
                         S("Fecha"), config_.dateIcon, runtime::Button::OK);
        NDC().FECHA = LOC.FechaIni;
        window().setFocus(kDia);
    }
    // The day is rewritten from the final date so that both agree after a correction; without a
    // date it is emptied.
    NDC().DIA = NDC().FECHA > 0 ? twoDigits(dayOfMonth(NDC().FECHA)) : QString();
    Display();
}

void FrmNDC::facturaAceptada() {
    FCT().COMPANIA = GLO::CIAUSR;
    FCT().CLASE = GLO::CLASE;
    FCT().IDTERCERO = NDC().IDTERCERO;
    FCT().CNSFCT = NDC().CNSFCT;
    if (config_.invoiceFilter) {
        // Each condition carries its own trailing AND, so the one on EST_CONTAB can be left out
        // and the balance condition always closes the text. Only commitments not yet fully paid
        // pass it.
        const QString a = S(" AND ");
        QString f = S("COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) + a + S("CLASE = ") +
                    FNSQLFMT(GLO::CLASE.str()) + a + S("IDTERCERO = ") + FNSQLFMT(NDC().IDTERCERO.str()) + a +
                    S("ESTADO <> ") + FNSQLFMT("A") + a;
        if (installationOne()) f += S("EST_CONTAB = ") + FNSQLFMT("C") + a;
        GLO::FILTRADO = f + S("ACUM_PAG < VR_TOTAL");
    }
    if (!NDC().CNSFCT.isBlank()) NDC().IND_TASA = FCT().IND_TASA;
    SeleccionaGeneracion();
    Display();
}

// GLO::CNSFCTSEL carries the commitment both ways: the note's present one goes in, and the chosen
// one is read back only when the window answers Completed.
void FrmNDC::botonFactura() {
    data::ctx().GlobalRequest = Request::Select;
    GLO::CNSFCTSEL = NDC().CNSFCT.clip();
    WinFCT_NDC::open();
    if (data::ctx().GlobalResponse == Response::Completed) {
        FCT().clear();
        FCT().CNSFCT = GLO::CNSFCTSEL.clip();
        // The invoice number and key are copied together, and only after the commitment was read.
        // If the read fails, the note keeps its earlier pair and the focus goes to the invoice
        // field.
        if (!FCT.file().tryFetch(FCTLLAVE0)) {
            window().setFocus(kFactura);
        } else {
            NDC().N_FACTURA = FCT().N_FACTURA;
            NDC().CNSFCT = FCT().CNSFCT.clip();
        }
    }
    // The generation list follows the commitment's mode at once.
    if (!NDC().CNSFCT.isBlank()) NDC().IND_TASA = FCT().IND_TASA;
    SeleccionaGeneracion();
    Display();
}

// F4 switches the duplicate check of ChequeaDuplicado off for this opening of the form. Any answer
// but Yes switches it on again, so pressing F4 a second time and cancelling restores it.
int FrmNDC::TakeWindowEvent() {
    const int level = FormManager::TakeWindowEvent();
    if (level != Level::Benign || event().kind != runtime::EventKind::AlertKey ||
        event().key != runtime::Key::F4)
        return level;
    if (runtime::Message(S("Desea Deshabilitar Validación de Notas ?"), S("Validación de Notas"),
                         config_.f4Icon,
                         runtime::Button::Yes + runtime::Button::Cancel) == runtime::Button::Yes) {
        LOC.ValidaNotas = 0;
        return Level::Benign;
    }
    LOC.ValidaNotas = 1;
    return Level::Notify;
}

// The selection is emptied after the base class has closed the form, so the next window that reads
// it does not start from this note's commitment.
int FrmNDC::Kill() {
    const int level = FormManager::Kill();
    GLO::CNSFCTSEL = "";
    return level;
}

QString FrmNDC::amount(double v) {
    return format(v, S("@n21.2")).trimmed();
}

// For a note of 1000 against a balance of 700, the text offers to apply 700 and to create a
// further note for the excess of 300.
QString FrmNDC::TextoOferta(double value, double balance, double excess) const {
    return S("El Valor de la Nota (") + amount(value) + S(") es Mayor al Saldo de la Factura (") +
           amount(balance) + S("), Desea Aplicar la Nota por (") + amount(balance) +
           S("), se Creara la Nota ") + NDC().N_NOTA.clip() + S(" por (") + amount(excess) + S(")");
}

// Returns Benign to let the completion go on and Notify to keep the form open. The offer to split
// is made only for a credit note with a commitment and a value above the balance; equal amounts
// pass, and a debit note is not limited.
int FrmNDC::ChequeaSaldo() {
    const double value = NDC().VALORT;
    // A balance that could not be summed proves nothing: the note waits until it can be.
    const std::optional<double> saldo = SaldoFacturaNotas(NDC().NDCCNS.str(), NDC().CNSFCT.str());
    if (!saldo) {
        framework::tell(framework::Tell::Message);
        return Level::Notify;
    }
    const double balance = *saldo;
    // Both the invoice number and the commitment key are needed: a number that was only typed,
    // with no commitment behind it, is refused.
    if (config_.invoiceRequired && (NDC().N_FACTURA.isBlank() || NDC().CNSFCT.isBlank())) {
        inform(S("Debe Asignar Factura"), S("Revise"));
        return Level::Notify;
    }
    const bool above = !NDC().CNSFCT.isBlank() && is(NDC().CLASENOTA.str(), "C") && value > balance;
    if (!above) return Level::Benign;
    const int answer = runtime::Message(TextoOferta(value, balance, value - balance),
                                        S("Aplicación de Notas"), config_.offerIcon, S("&Si|&No"), 1);
    // Yes only marks the split; nothing is divided here. The flag is shared, and the split itself
    // is done after the note has been saved.
    if (answer == 1) NoteSplitPending = 1;
    if (answer == 2) return Level::Notify;
    // Covers an offer that ended with neither button: without an accepted split the value may not
    // exceed the balance.
    if (config_.balanceRefusal && NoteSplitPending == 0) {
        runtime::Message(S("El Valor de la Nota (") + amount(value) +
                             S(") es Mayor al Saldo de la Factura (") + amount(balance) + S(")"),
                         S("Revise"), runtime::Icon::Warning, runtime::Button::OK);
        return Level::Notify;
    }
    return Level::Benign;
}

// Looks for another note with the same company, class, number, note class and party whose state is
// not "A". It is limited to new notes, since a changed note would find itself.
int FrmNDC::ChequeaDuplicado() {
    if (!config_.duplicateCheck || LOC.ValidaNotas != 1 || request() != Request::Insert) return Level::Benign;
    const QString a = S(" AND ");
    const QString statement =
        S("SELECT * FROM NDC WHERE NDC.ESTADO <> ") + FNSQLFMT("A") + a + S("NDC.COMPANIA = ") +
        FNSQLFMT(NDC().COMPANIA.clip()) + a + S("NDC.CLASE = ") + FNSQLFMT(NDC().CLASE.clip()) + a +
        S("NDC.N_NOTA = ") + FNSQLFMT(NDC().N_NOTA.clip()) + a + S("NDC.CLASENOTA = ") +
        FNSQLFMT(NDC().CLASENOTA.clip()) + a + S("NDC.IDTERCERO = ") + FNSQLFMT(NDC().IDTERCERO.clip());
    // WDUM serves as a scratch table for the statement's result. Only the existence of a first row
    // matters, and the answer is kept before the reading is abandoned.
    WDUM().clear();
    data::FileManager& scratch = WDUM.file();
    // The check is advisory: a statement that fails is told and the note goes on.
    if (!scratch.trySql(statement)) {
        framework::tell(framework::Tell::Message);
        return Level::Benign;
    }
    const bool found = scratch.next();
    scratch.abandonReads();
    if (!found) return Level::Benign;
    runtime::Message(S("Registro ya Existe "), S(" Error al Insertar"), runtime::Icon::Warning,
                     runtime::Button::OK);
    return Level::Notify;
}

// Numbers only new notes of class C; a changed note keeps the number it has. A blank answer means
// no number could be obtained for the prefix, and the note is not saved without one.
int FrmNDC::NumeraNota() {
    if (!config_.numbering || !is(GLO::CLASE.str(), "C") || request() != Request::Insert)
        return Level::Benign;
    GLO::PREFIJOCNS = "NDC";
    NDC().N_NOTA = accounting::OGENGCSS(GLO::PREFIJOCNS.clip(), S("1"), QString());
    if (NDC().N_NOTA.isBlank()) {
        runtime::Message(S("Revise Consecutivos para Prefijo ") + GLO::PREFIJOCNS.clip(), S(" Revise GCSP"),
                         runtime::Icon::Warning, runtime::Button::OK);
        return Level::Notify;
    }
    return Level::Benign;
}

// Checks and completes the note before the base class saves it. Requests other than insert and
// change go straight to the base class, so none of these checks apply to them.
int FrmNDC::TakeCompleted() {
    if (request() != Request::Insert && request() != Request::Change) return FormManager::TakeCompleted();
    // Without its period the note would be saved without a date, and its period columns empty.
    if (installationOne() && !(NDC().FECHA > 0)) {
        runtime::Message(S("La Nota no Tiene Fecha: Revise el Periodo Contable"), S("Fecha"),
                         runtime::Icon::Warning, runtime::Button::OK);
        window().setFocus(kDia);
        return Level::Notify;
    }
    // Clears the answer of an earlier attempt. If the user accepted a split, was then stopped by
    // the duplicate check and lowered the value, the old flag would otherwise still split the
    // note.
    if (config_.clearsSplitFlag) NoteSplitPending = 0;
    // The first step that is not Benign ends the attempt with nothing saved. NumeraNota comes last
    // so that a note refused by the other checks does not use up a number.
    for (int (FrmNDC::*step)() : {&FrmNDC::ChequeaSaldo, &FrmNDC::ChequeaDuplicado, &FrmNDC::NumeraNota})
        if (const int level = (this->*step)(); level != Level::Benign) return level;
    // The period columns are derived from the final date, whichever way it was entered, so they
    // cannot disagree with it: 5 March 2024 gives "2024", "03" and "05".
    NDC().ANO = clip(format(year(NDC().FECHA), S("@N4")));
    NDC().MES = twoDigits(month(NDC().FECHA));
    NDC().DIA = twoDigits(dayOfMonth(NDC().FECHA));
    NDC().TP_APLICACION = GLO::TP_APLICACION;
    Display();
    return FormManager::TakeCompleted();
}

} // namespace zort1
