// The commitment form: its window, set-up and defaults, the acceptance of its fields with their
// look-ups and checks, and the completion that numbers and writes the commitment.
#include "register/frm_fct.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "platform/accounting/accounting.h"
#include "platform/core/picture.h"
#include "platform/core/whole.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/lookup.h"
#include "platform/data/tables/cftp.h"
#include "platform/data/tables/cfts.h"
#include "platform/data/tables/ciu.h"
#include "platform/data/tables/cnv.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/cptv.h"
#include "platform/data/tables/emp.h"
#include "platform/data/tables/epr.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/mnd.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/prod.h"
#include "platform/data/tables/pror.h"
#include "platform/data/tables/tmtz.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/vgsd.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"
#include "platform/framework/window_conventions.h"
#include "platform/runtime/runtime.h"
#include "platform/security/windows/calendar_window.h"
#include "platform/selection/picker.h"

#include <cmath>

namespace zort1 {

using namespace zort;

namespace {

// The transaction template of the commitment into the TRF buffer; cleared when there is none.
void readTemplate() {
    // Company and transaction code together form the key, so both are loaded into the buffer
    // before the fetch. On a miss, clear also removes whatever an earlier transaction left there,
    // so Plazo_Def does not pick up a term or amortisation that belongs to another template.
    TRF().COMPANIA = GLO::CIAUSR;
    TRF().TRANSACCION = FCT().TRANSACCION;
    if (!TRF.file().tryFetch(TRFLLAVE)) TRF().clear();
}

// Controls the code names again after the layout declares them.
const QString kTabConceptos = S("?TabConceptos");
const QString kTabCuotas = S("?TabCuotas");
const QString kTabConvenio = S("?TabConvenio");
const QString kTpAplicacion = S("?FCT:TP_APLICACION");
const QString kAno = S("?FCT:ANO");
// Look-up and calendar buttons have names of their own here because the Hab_ methods show, hide or
// disable them together with their field; a field hidden without its button would leave the button
// usable on its own.
const QString kAnoLookup = S("?CallLookup:9");
const QString kMes = S("?FCT:MES");
const QString kIndConvenio = S("?FCT:IND_CONVENIO");
const QString kNFactura = S("?FCT:N_FACTURA");
const QString kDia = S("?FCT:DIA");
const QString kFFactura = S("?FCT:F_FACTURA");
const QString kFFacturaCalendar = S("?Button9");
const QString kFFacturaShown = S("?FCT:F_FACTURA:2");
const QString kIdTercero = S("?FCT:IDTERCERO");
const QString kCuota2 = S("?FCT:CUOTA:2");
const QString kVrFactura = S("?FCT:VR_FACTURA");
const QString kDocumentoEq = S("?FCT:DOCUMENTOEQ");
const QString kFCancelado = S("?FCT:F_CANCELADO");
const QString kFCanceladoCalendar = S("?Button21");
const QString kIndTasa = S("?FCT:IND_TASA");
const QString kTipoCal = S("?FCT:TIPO_CAL");
const QString kTipo = S("?FCT:TIPO");
const QString kSubtipo = S("?FCT:SUBTIPO");
const QString kSubtipoLookup = S("?CallLookup:8");
const QString kPlazo = S("?FCT:PLAZO");
const QString kFVence = S("?FCT:F_VENCE");
const QString kFVenceCalendar = S("?Button10");
const QString kTransaccion = S("?FCT:TRANSACCION");
const QString kMoneda = S("?FCT:MONEDA");
const QString kCobrador = S("?FCT:COBRADOR");
const QString kCobradorLookup = S("?CallLookup:6");
const QString kVendedor = S("?FCT:VENDEDOR");
const QString kVendedorLookup = S("?CallLookup:7");
const QString kCiudad = S("?FCT:CIUDAD");
const QString kCiudadLookup = S("?CallLookup:10");
const QString kDiferido = S("?FCT:DIFERIDO");
const QString kGroupDiferidos = S("?GROUP1");
const QString kTransDfr = S("?FCT:TRANS_DFR");
const QString kTransDfrLookup = S("?CallLookup:11");
const QString kFInicial = S("?FCT:F_INICIAL");
const QString kFInicialCalendar = S("?Button16");
const QString kAmortizacion = S("?FCT:AMORTIZACION");
const QString kFVigencia = S("?FCT:F_VIGENCIA");
const QString kFVigenciaCalendar = S("?Button14");
const QString kTpAmortiza = S("?FCT:TP_AMORTIZA");
const QString kPerGrK = S("?FCT:PER_GR_K");
const QString kPerI = S("?FCT:PER_I");
const QString kPerGrI = S("?FCT:PER_GR_I");
const QString kI = S("?FCT:I");
const QString kCuota = S("?FCT:CUOTA");
const QString kConvenio = S("?FCT:CONVENIO");
const QString kCptConvenio = S("?FCT:CPTCONVENIO");

// The update procedures the look-ups open, by number.
enum Procedure {
    // Counting on from 1, Officials comes to 7; 8 and 10 are not used, and the two agreement
    // entries follow 11 as 12 and 13. A name inserted in the middle renumbers the ones after it up
    // to the next explicit value.
    Periods = 1,
    Parties,
    Types,
    Subtypes,
    Transactions,
    Currencies,
    Officials,
    Cities = 9,
    AmortisationTypes = 11,
    Agreements,
    AgreementConcepts,
};

// The settings the form reads, in the order it reads them.
const framework::SystemVariable kConcepto{"Fct:Concepto", "Habilitar Tab de Concepto", accounting::Numerica,
                                          "1"};
const framework::SystemVariable kRoundFCT{"FCT:RoundFCT", "Redondear valor en Causación de CxP y CxC",
                                          accounting::Numerica, "0"};
// Three cases hang on this value. With 1 the date must lie inside the accounting period and the
// year, month and day columns follow it. With 2 the user of a receivable types year and month.
// With another value the day fills the date if it is still empty. Hab_Tipo replaces the value with
// 1 when the class is not a receivable.
const framework::SystemVariable kValFecha{"FCT:Val_Fecha", "Validar Fecha de Factura", accounting::Numerica,
                                          "1"};
const framework::SystemVariable kMnjConvenio{"MCH:MNJ_Convenio", "Manejo de Suministros por Convenio",
                                             accounting::Numerica, "0"};
const framework::SystemVariable kMnjFRecepcion{"Fct:MNJ_FRecepcion", "Manejo fecha de recepcion",
                                               accounting::Alfanumerica, "N"};
const framework::SystemVariable kSinCeros{"Fct:SinCeros", "Numero factura sin Ceros",
                                          accounting::Alfanumerica, "N"};

// A refused statement: its text on the clipboard, then an error stop with the table, our text
// and the database's.
void stopOn(const char* table, const QString& statement) {
    runtime::SetClipboard(statement);
    framework::tell(framework::Tell::Stop, {}, S(table) + S(" ") + data::ctx().status().message + S("  "));
}

} // namespace

// The base class takes the security name from the parameter because switches_ does not exist yet
// at that point. The body runs after the members are set, which declareWindow relies on: it reads
// switches_.receptionDate to decide which controls are declared.
FrmFCT::FrmFCT(const QString& year, const QString& month, std::uint8_t autoDate, FormSwitches switches)
    : FormManager(switches.securityName, S("Registro de Compromisos Financieros"), FCTLLAVE0), year_(year),
      month_(month), autoDate_(autoDate), switches_(switches) {
    declareWindow();
    declareHandlers();
    setActionTexts(S("Adiciona Registro"), S("Cambia Registro"), S("Record Will Be Deleted"));
}

// The form lives on the stack for the length of Run. The year and month passed in serve as the
// accounting period in Hab_Tipo, and, when autoDate is 1, as the starting period of a new
// receivable in Lee_Variables.
void FrmFCT::open(const QString& year, const QString& month, std::uint8_t autoDate, FormSwitches switches) {
    FrmFCT form(year, month, autoDate, switches);
    form.Run();
}

// There are three answers: true when at least one line refers to the commitment, false when none
// does, and no value when the statement could not run. Callers must keep the last apart from
// false, as TakeCompleted does by refusing the delete. One row settles the question, so the
// remaining reads are abandoned.
std::optional<bool> FrmFCT::hasLines(const QString& cns) {
    WDUM().clear();
    data::FileManager& file = WDUM.file();
    if (!file.trySql(S("SELECT CNSFCT FROM FCTI WHERE FCTI.CNSFCT = ") + FNSQLFMT(clip(cns))))
        return std::nullopt;
    const bool any = file.next();
    file.abandonReads();
    return any;
}

// The layout, tab by tab, with each code's look-up beside its field.
void FrmFCT::declareWindow() {
    // These numbers tie the two halves of the layout together: each lookUp below carries one of
    // them, and the procedure registered here under that number is the one it opens.
    setProcedure(Periods, [] { NUBA0::SLCCPCA(); });
    setProcedure(Parties, [] { NUBA0::BRWPRO(); });
    setProcedure(Types, [] { NUBAC::BRWCFTP(); });
    setProcedure(Subtypes, [] { NUBAC::BRWCFTS(); });
    setProcedure(Transactions, [] { NUBAC::SLCTRF(); });
    setProcedure(Currencies, [] { NUBA1::BRWMND(); });
    setProcedure(Officials, [] { NUBA1::SLCFUNCATG(); });
    setProcedure(Cities, [] { NUBA0::BRWCIU(); });
    // The amortisation types belong to a later part of the module: reached by their exported name.
    setProcedure(AmortisationTypes, [] {
        // When the exported name cannot be called, the response is set to Cancelled, as if the
        // user had left the list without choosing.
        if (!callWithinModule(S("ZORT1:BRWTMTZ"))) data::ctx().GlobalResponse = Response::Cancelled;
    });
    setProcedure(Agreements, [] { NUBA2::SLCCNV(); });
    setProcedure(AgreementConcepts, [] { NUBA2::SLCCPTVCNV(); });

    tab(S("?TabGeneral"), S("General"));
    choices(kTpAplicacion, S("Aplicación :"),
            {{S("1- Por Cuentas"), S("1")}, {S("2- Por Conceptos"), S("2")}});
    entry(kAno, S("Periodo :"));
    // The parts of a look-up come in this order: field, button, procedure number, key of the table
    // searched, a function that loads that key from the commitment, one that copies the chosen
    // code back and, where given, one that runs afterwards. The period key also holds the month,
    // so the last part brings the month back along with the year.
    lookUp({kAno, kAnoLookup, Periods, CPCLLAVE,
            [] {
                CPC().COMPANIA = GLO::CIAUSR.clip();
                CPC().MES = FCT().MES.clip();
                CPC().ANO = FCT().ANO;
            },
            [] { FCT().ANO = CPC().ANO; },
            [this] {
                FCT().MES = CPC().MES.clip();
                Display();
            }});
    entry(kMes, S("Mes :"));
    check(kIndConvenio, S(" Es de Convenio"), S("F"), S("N"));
    entry(kNFactura, S("Compromiso No. :"));
    entry(kDia, S("Dia :"), S("@N02"));
    entry(kFFactura, S("Fecha :"), S("@d6."));
    button(kFFacturaCalendar, S("..."));
    shows(kFFacturaShown, S("@d6.b"));
    entry(kIdTercero, S("Tercero :"));
    lookUp({kIdTercero, names::LookUp, Parties, PROLLAVE, [] { PRO().IDTERCERO = FCT().IDTERCERO; },
            [] { FCT().IDTERCERO = PRO().IDTERCERO; }, [this] { TerceroAceptado(); }});
    shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
    entry(kCuota2, S("Gasto/Ingreso :"), S("@N19.2"));
    entry(kVrFactura, S("Monto/Valor :"), S("@N19.2"));
    entry(kDocumentoEq, S("Docto Equivalente :"));
    // The reception controls exist only with this switch on. Whatever names them elsewhere tests
    // the same switch first: the secured fields below, the calendar handler and Hab_Recepcion. New
    // code that touches them needs the same test.
    if (switches_.receptionDate) {
        entry(kFCancelado, S("F de Recepción :"), S("@d6."));
        button(kFCanceladoCalendar, S("..."));
    }
    choices(kIndTasa, S("Generación :"),
            {{S("0 - Normal"), S("0")}, {S("1 - Porcentajes"), S("1")}, {S("2 - Valor Definido"), S("2")}});
    choices(kTipoCal, S("Calendario :"), {{S("Comercial"), S("C")}, {S("Juliano"), S("J")}});
    entry(kTipo, S("Tipo :"));
    // Types are keyed by class and code, so one code can stand for different types among
    // receivables and payables. Hab_Tipo has to follow an accepted type because the CFTP row
    // decides whether the commitment number is typed or drawn at save time.
    lookUp({kTipo, names::LookUp5, Types, CFTPLLAVE,
            [] {
                CFTP().CLASE = GLO::CLASE;
                CFTP().TIPO = FCT().TIPO;
            },
            [] { FCT().TIPO = CFTP().TIPO; }, [this] { Hab_Tipo(); }});
    entry(kSubtipo, S("Subtipo :"));
    lookUp({kSubtipo, kSubtipoLookup, Subtypes, CFTSLLAVE,
            [] {
                CFTS().CLASE = GLO::CLASE;
                CFTS().SUBTIPO = FCT().SUBTIPO;
            },
            [] { FCT().SUBTIPO = CFTS().SUBTIPO; }});
    entry(kPlazo, S("Plazo:"), S("@N5"));
    entry(kFVence, S("Vencimiento  :"), S("@d6."));
    button(kFVenceCalendar, S("..."));
    entry(kTransaccion, S("Transacción :"));
    lookUp({kTransaccion, names::LookUp2, Transactions, TRFLLAVE,
            [] {
                TRF().COMPANIA = GLO::CIAUSR;
                TRF().TRANSACCION = FCT().TRANSACCION;
            },
            [] { FCT().TRANSACCION = TRF().TRANSACCION; },
            [this] {
                // Plazo_Def reads the term and the amortisation from the TRF buffer, which the
                // look-up has just placed on the accepted transaction. It does nothing unless the
                // commitment is being inserted.
                Plazo_Def();
                Display();
            }});
    entry(kMoneda, S("Moneda :"));
    lookUp({kMoneda, names::LookUp3, Currencies, MNDLLAVE, [] { MND().MONEDA = FCT().MONEDA; },
            [] { FCT().MONEDA = MND().MONEDA; }});
    entry(kCobrador, S("Cobrador :"), S("@s12"));
    lookUp({kCobrador, kCobradorLookup, Officials, FUNLLAVE,
            [] {
                // Collector and seller share the FUN table and the same selection procedure.
                // GLO::STRING is set before the search to tell which of the two is being asked
                // for.
                GLO::STRING = "Cobrador";
                FUN().FUNCIONARIO = FCT().COBRADOR;
            },
            [] { FCT().COBRADOR = FUN().FUNCIONARIO; }});
    entry(kVendedor, S("Vendedor :"), S("@s12"));
    lookUp({kVendedor, kVendedorLookup, Officials, FUNLLAVE,
            [] {
                GLO::STRING = "Vendedor";
                FUN().FUNCIONARIO = FCT().VENDEDOR;
            },
            [] { FCT().VENDEDOR = FUN().FUNCIONARIO; }});
    entry(kCiudad, S("Ciudad :"));
    lookUp({kCiudad, kCiudadLookup, Cities, CIULLAVE, [] { CIU().CIUDAD = FCT().CIUDAD; },
            [] { FCT().CIUDAD = CIU().CIUDAD; }});
    check(kDiferido, S("Diferido ? "), S("1"), S("0"));
    shows(kGroupDiferidos).prompt = S("Diferidos");
    entry(kTransDfr, S("Transaccion :"));
    lookUp({kTransDfr, kTransDfrLookup, Transactions, TRFLLAVE,
            [] {
                TRF().COMPANIA = GLO::CIAUSR;
                TRF().TRANSACCION = FCT().TRANS_DFR;
            },
            [] { FCT().TRANS_DFR = TRF().TRANSACCION; }});
    entry(kFInicial, S("Fecha Inicial :"), S("@d6."));
    button(kFInicialCalendar, S("..."));
    entry(kAmortizacion, S("Amortizacion :"), S("@N5"));
    entry(kFVigencia, S("Fecha Final :"), S("@d6."));
    button(kFVigenciaCalendar, S("..."));

    tab(kTabConceptos, S("Conceptos"));
    area(S("?FCT:CONCEPTO"));
    tab(S("?TabObservaciones"), S("Observaciones"));
    area(S("?FCT:OBSERVACION"));

    tab(kTabCuotas, S("Cuotas Financieros"));
    entry(kTpAmortiza, S("Tipo de Amortización :"));
    lookUp({kTpAmortiza, names::LookUp4, AmortisationTypes, TMTZLLAVE,
            [] { TMTZ().TP_AMORTIZA = FCT().TP_AMORTIZA; }, [] { FCT().TP_AMORTIZA = TMTZ().TP_AMORTIZA; }});
    entry(kPerGrK, S("Días Gracia Capital :"), S("@N5"));
    choices(S("?FCT:PAG_INTERES"), S("Pago de Intereses :"),
            {{S("Anticipados"), S("A")}, {S("Vencidos"), S("V")}, {S("No"), S("N")}});
    entry(kPerI, S("Cada :"), S("@N5"));
    shows(S("?DiasPER_I")).value = S(" ... Días");
    entry(kPerGrI, S("Días Gracia Intereses :"), S("@N5"));
    entry(kI, S("% de Interes :"), S("@N6.2"));
    entry(kCuota, S("Valor de Cuota Financiera :"), S("@N15.2"));

    tab(kTabConvenio, S("Convenio"));
    entry(kConvenio, S("Convenio :"));
    lookUp({kConvenio, S("?CallLookup:12"), Agreements, CNVLLAVE, [] { CNV().CONVENIO = FCT().CONVENIO; },
            [] { FCT().CONVENIO = CNV().CONVENIO; }});
    shows(S("?CNV:DESCRIPCION"), S("@s30"));
    entry(kCptConvenio, S("Concepto :"));
    lookUp({kCptConvenio, S("?CallLookup:13"), AgreementConcepts, CPTVLLAVE,
            [] {
                // Concepts are keyed by agreement and concept, so the search stays within the
                // agreement already entered in the commitment.
                CPTV().CONVENIO = FCT().CONVENIO;
                CPTV().CONCEPTO = FCT().CPTCONVENIO;
            },
            [] { FCT().CPTCONVENIO = CPTV().CONCEPTO; }});
    shows(S("?CPTV:DESCRIPCION"), S("@s40"));

    outsideTabs();
    bind(shows(S("?LOC:DESCUENTOFIJO"), S("@s20")).name, LOC.DESCUENTOFIJO);
    bind(shows(S("?LOC:MENSAJE"), S("@s60")).name, LOC.MENSAJE);
    closingButtons({.okText = S("&Aceptar"), .cancelText = S("&Cancelar"), .helpText = S("A&yuda")});

    // The secured controls in the rules' order: each field followed by its look-up or calendar.
    secureRows();
    QStringList fields = {kAno,       kMes,    kNFactura,  kDia,        kFFactura,
                          kIdTercero, kCuota2, kVrFactura, kDocumentoEq};
    if (switches_.receptionDate) fields << kFCancelado;
    fields << QStringList{kTipo,     kSubtipo, kPlazo,    kFVence,   kTransaccion,  kMoneda,    kCobrador,
                          kVendedor, kCiudad,  kTransDfr, kFInicial, kAmortizacion, kFVigencia, kTpAmortiza,
                          kPerGrK,   kPerI,    kPerGrI,   kI,        kCuota,        kConvenio,  kCptConvenio};
    underFieldRules(fields);
}

// What follows the acceptance of each field and button that is not a look-up.
void FrmFCT::declareHandlers() {
    // Builds a button handler from a pointer to one of the record's dates and, optionally, a
    // method to run after the choice. The start of the deferral uses the second part, since moving
    // it also moves the end date that Calc_FinDfr works out.
    auto calendarOf = [this](Date FCTRecord::*date, void (FrmFCT::*then)() = nullptr) {
        return [this, date, then](Control&) {
            calendar(FCT().*date);
            if (then) (this->*then)();
            return Level::Benign;
        };
    };
    onAccepted(kFFacturaCalendar, calendarOf(&FCTRecord::F_FACTURA));
    if (switches_.receptionDate) onAccepted(kFCanceladoCalendar, calendarOf(&FCTRecord::F_CANCELADO));
    onAccepted(kFVenceCalendar, calendarOf(&FCTRecord::F_VENCE));
    onAccepted(kFInicialCalendar, calendarOf(&FCTRecord::F_INICIAL, &FrmFCT::Calc_FinDfr));
    onAccepted(kFVigenciaCalendar, calendarOf(&FCTRecord::F_VIGENCIA));

    onPressed(kIndConvenio, [this] { Hab_Convenio(); });
    onAccepted(kDia, [this](Control&) {
        const auto dayOfPeriod = [this] {
            return makeDate(accounting::toWholeNumber(LOC.AnoPer), accounting::toWholeNumber(LOC.MesPer),
                            accounting::toWholeNumber(FCT().DIA));
        };
        // The typed day is joined to the form's period and the result is held within the period's
        // limits. In a period that runs from 1 to 30 June, a typed 31 becomes 1 July, which is
        // past the end, so the date is set to 30 June and the focus returns to the day.
        if (LOC.Val_Fecha == 1) {
            FCT().F_FACTURA = dayOfPeriod();
            if (FCT().F_FACTURA > LOC.FechaFinPer) {
                inform(S("Fecha de la Factura no Puede ser Superior a la Fecha Final del Periodo Contable"),
                       S("Fecha"));
                FCT().F_FACTURA = LOC.FechaFinPer;
                window().setFocus(kDia);
            }
            if (FCT().F_FACTURA < LOC.FechaIniPer) {
                inform(S("Fecha de la Factura no Puede ser Inferior a la Fecha Inicial del Periodo Contable"),
                       S("Fecha"));
                FCT().F_FACTURA = LOC.FechaIniPer;
                window().setFocus(kDia);
            }
            // The day is rewritten from the date because a limit above may have moved it: in the
            // June case the field changes from 31 to 30. The due date is then worked out again
            // from the corrected date.
            FCT().DIA = twoDigits(dayOfMonth(FCT().F_FACTURA));
            VenceConPlazo();
        } else if (LOC.Val_Fecha != 2 && FCT().F_FACTURA <= 0) {
            FCT().F_FACTURA = dayOfPeriod();
        }
        Display();
        return Level::Benign;
    });
    onPressed(kCuota2, [this] {
        // The amount entered doubles as the commitment's value while that value is not positive:
        // 1500.00 entered over a value of 0 gives 1500.00, and the focus jumps past the value
        // field. A positive value already there is kept.
        if (!(FCT().VR_FACTURA > 0)) {
            FCT().VR_FACTURA = FCT().CUOTA;
            window().setFocus(kIndTasa);
        }
        Display();
    });
    onPressed(kVrFactura, [this] {
        // std::round sends halves away from zero, so 1234.50 is stored as 1235 when the setting
        // asks for whole amounts.
        if (LOC.RoundFCT == 1) FCT().VR_FACTURA = std::round(FCT().VR_FACTURA);
        Display();
    });
    onPressed(kPlazo, [this] {
        // Plain days whatever the calendar of the plan.
        if (switches_.termToGlobal) GLO::PLAZO = FCT().PLAZO;
        if (!VenceConPlazo()) window().setFocus(kPlazo);
        Display();
    });
    onPressed(kDiferido, [this] {
        Hab_Diferido();
        // Switching the deferral on proposes today as its start; the end date waits for
        // Calc_FinDfr, which runs when the amortisation is accepted or a start is picked from the
        // calendar. Switching it off empties the transaction and both dates but leaves the
        // amortisation count as it was.
        if (FCT().DIFERIDO == "1") {
            if (!(FCT().F_INICIAL > 0)) FCT().F_INICIAL = today();
        } else {
            FCT().TRANS_DFR = "";
            FCT().F_VIGENCIA = 0;
            FCT().F_INICIAL = 0;
        }
        Display();
    });
    onPressed(kAmortizacion, [this] { Calc_FinDfr(); });
}

std::vector<const data::TableDef*> FrmFCT::usedTables() const {
    return {&FCT.def(),  &FCTI.def(), &CFTP.def(), &CFTS.def(), &CIU.def(),  &CNV.def(),
            &CPTV.def(), &FUN.def(),  &MND.def(),  &PRO.def(),  &PROD.def(), &PROR.def(),
            &TMTZ.def(), &TRF.def(),  &VGSD.def(), &CPC.def(),  &EMP.def(),  &EPR.def()};
}

QString FrmFCT::className() const {
    return GLO::CLASE.clip().toUpper();
}

void FrmFCT::show(const QString& name, bool shown) {
    showControl(name, shown);
}

void FrmFCT::require(const QString& name, bool required) {
    window().setRequired(name, required);
}

// ---------------------------------------------------------------------------------------------
// Set-up

void FrmFCT::PrimeFields() {
    // The class is stored trimmed, and later comparisons and queries on FCT().CLASE work from this
    // copy. The switches TIPO_CAL, PAG_INTERES and IND_TASA start on values that their lists on
    // the window offer.
    FCT().CLASE = GLO::CLASE.clip();
    FCT().COMPANIA = GLO::CIAUSR;
    FCT().TIPO_CAL = "C";
    FCT().GEN_CUOTA = "0";
    FCT().TP_AMORTIZA = "";
    FCT().PAG_INTERES = "N";
    FCT().IND_TASA = "0";
    const Date now = today();
    // For installation type one the date starts empty: Hab_Tipo shows the day field and makes it
    // required, and accepting the day builds the date from the period unless Val_Fecha is 2.
    if (!installationOne()) FCT().F_FACTURA = now;
    // The key joins company, site, year, two-digit month and day, and then the clock. Company 01,
    // site 02, year 2030, month 3, day 5 and clock 4320001 give 0102203003054320001. The clock
    // part is not padded, so keys differ in length over the day.
    const QString stem = GLO::CIAUSR.clip() + GLO::IDSEDE.clip() + QString::number(year(now)) +
                         twoDigits(month(now)) + twoDigits(dayOfMonth(now));
    // Two forms primed within the same hundredth would share the key and the second could never
    // be saved: take the next free hundredth.
    for (Time t = clockNow();; ++t) {
        FCT().CNSFCT = stem + QString::number(t);
        const data::RowAnswer taken = data::firstValue(S("FCT"), S("SELECT CNSFCT FROM FCT WHERE CNSFCT = ?"),
                                                       {data::keyText(FCT().CNSFCT.str())});
        // A query that fails also ends the search and keeps the candidate; otherwise a database
        // that does not answer would hold the form in this loop for good.
        if (!taken.ok || !taken.found) break;
    }
    // Nothing is fetched here: the defaults are whatever the VCF buffer holds when the form is
    // primed, so it must be loaded beforehand. Trans_Categoria relies on the same buffer for its
    // fallback transaction.
    FCT().PLAZO = VCF().PLAZO;
    FCT().MONEDA = VCF().MONEDA;
    FCT().TIPO = VCF().TIPO;
    FCT().SUBTIPO = VCF().SUBTIPO;
    FCT().USUARIO = GLO::USUARIO;
    FCT().GRUPOUS = GLO::GRUPO;
}

// The order of the steps matters. Settings are read first because Hab_Tipo works from Val_Fecha,
// and the type and party buffers are filled before the methods that decide visibility and defaults
// from them. The result is Fatal only when a delete was refused at the top.
int FrmFCT::SetUp() {
    // A commitment with payments is not deleted: the set-up runs to its end, then the form closes.
    if (request() == Request::Delete && FCT().ACUM_PAG > 0) {
        runtime::Message(S("Compromisos no se Modifican"), S("Con Abonos Efectuados"),
                         runtime::Icon::Question, runtime::Button::OK);
        refuseOnOpen_ = true;
    }
    Lee_Variables();
    // The global class name is replaced while the form is open and put back by Kill. The flag
    // records that there is something to put back, so Kill leaves the global alone if set-up
    // stopped earlier or if it is called a second time.
    LOC.ClaseNomAnt = GLO::CLASE_NOM;
    GLO::CLASE_NOM = GLO::CLASE;
    classNameSaved_ = true;
    // Keeps the party as it was when the form opened. Act_TerceroFCTI needs it after a change to
    // find the lines that still carry the old party.
    LOC.TerceroAnt = FCT().IDTERCERO;
    if (FCT().ACUM_PAG > 0 && request() != Request::Insert)
        LOC.MENSAJE = "Compromisos no se Modifican, Con Pagos Efectuados";

    readTemplate();
    zort1::readThirdParty(FCT().IDTERCERO.str());

    // The lists show a position for whatever the record holds, and the record takes its value.
    FCT().PAG_INTERES = FCT().PAG_INTERES == "A" ? "A" : FCT().PAG_INTERES == "V" ? "V" : "N";
    // A calendar other than C becomes J here, blank included, whereas a new record starts with C
    // from PrimeFields.
    FCT().TIPO_CAL = FCT().TIPO_CAL == "C" ? "C" : "J";
    FCT().IND_TASA = FCT().IND_TASA == "1" ? "1" : FCT().IND_TASA == "2" ? "2" : "0";
    window().setCaption(isAnyCase(GLO::CLASE, "C") ? S("Registro de de Cuentas Por Cobrar")
                                                   : S("Registro de de Cuentas Por Pagar"));

    // Must come before Hab_Tipo, which asks numberedByType, and that reads the CFTP row loaded
    // here.
    Lee_Tipos();
    Hab_VendCob();
    Hab_Tipo();
    Hab_Cuotas();
    // A new commitment has no party yet; its variables are read when one is accepted. For an
    // existing one they are read now, which shows the discount and can also put the party's own
    // term and due date in the record.
    if (request() == Request::Change) Var_Tercero();

    // A payable without a city takes the company's. A receivable takes the party's instead, in
    // Var_Tercero. A city already present is kept in both cases.
    EPR().COMPANIA = GLO::CIAUSR;
    if (!EPR.file().tryFetch(EPRLLAVE)) EPR().clear();
    if (!isAnyCase(GLO::CLASE, "C") && FCT().CIUDAD.isBlank()) FCT().CIUDAD = EPR().CIUDAD;

    if (switches_.readsSinCeros) LOC.SinCeros = framework::readSystemVariable(kSinCeros).text;
    Display();
    return refuseOnOpen_ ? Level::Fatal : Level::Benign;
}

void FrmFCT::BeforeAsk() {
    Hab_Aplicacion();
    Hab_Diferido();
    Busca_NIT();
}

int FrmFCT::Kill() {
    const int level = FormManager::Kill();
    if (classNameSaved_) {
        GLO::CLASE_NOM = LOC.ClaseNomAnt;
        classNameSaved_ = false;
    }
    return level;
}

void FrmFCT::Lee_Variables() {
    // Both start hidden, and each comes back only if its setting allows it, and the agreement box
    // only for payables. The settings read below stay in LOC for the rest of the form's life.
    show(kTabConceptos, false);
    show(kIndConvenio, false);
    LOC.Concepto = framework::readSystemVariable(kConcepto).flag;
    LOC.RoundFCT = byteOf(kRoundFCT);
    LOC.Val_Fecha = byteOf(kValFecha);
    LOC.MNJ_Convenio = byteOf(kMnjConvenio);
    if (switches_.receptionDate) LOC.MNJ_FRecepcion = framework::readSystemVariable(kMnjFRecepcion).text;
    Hab_Recepcion();
    if (LOC.Concepto == 1) show(kTabConceptos);
    // The equivalent document is drawn when a payable is saved: shown to payables, never typed.
    show(kDocumentoEq, false);
    if (is(FCT().CLASE, "P")) {
        show(kDocumentoEq);
        enableControl(kDocumentoEq, false);
    }
    // Runs for a new receivable whose caller asked for automatic dating: year and month come from
    // the caller, the day from today. A form opened for a past period thus starts with today's day
    // inside that period.
    if (request() == Request::Insert && autoDate_ == 1 && is(GLO::CLASE_NOM, "C")) {
        FCT().ANO = clip(year_);
        FCT().MES = clip(month_);
        FCT().DIA = twoDigits(dayOfMonth(today()));
        // A day the period's month does not have runs on into the next month.
        FCT().F_FACTURA = makeDate(accounting::toWholeNumber(FCT().ANO), accounting::toWholeNumber(FCT().MES),
                                   accounting::toWholeNumber(FCT().DIA));
    }
    if (LOC.MNJ_Convenio == 1 && is(FCT().CLASE, "P")) show(kIndConvenio);
    Hab_Convenio();
    Display();
}

void FrmFCT::Hab_Recepcion() {
    if (!switches_.receptionDate) return;
    const bool shown = is(LOC.MNJ_FRecepcion, "S");
    show(kFCancelado, shown);
    show(kFCanceladoCalendar, shown);
    Display();
}

void FrmFCT::Hab_Convenio() {
    // Everything is first returned to the state without an agreement and is then rebuilt if the
    // setting, the class and the box all call for it. The required marks come off with the tab,
    // since fields on a hidden tab could not be filled in. Only a change re-reads the descriptions
    // here; for a new record the look-ups bring them.
    show(kTabConvenio, false);
    require(kConvenio, false);
    require(kCptConvenio, false);
    CNV().clear();
    CPTV().clear();
    if (LOC.MNJ_Convenio == 1 && FCT().CLASE == "P" && FCT().IND_CONVENIO == "F") {
        show(kTabConvenio);
        require(kConvenio, true);
        require(kCptConvenio, true);
        if (request() == Request::Change) {
            if (!FCT().CONVENIO.isBlank()) {
                CNV().CONVENIO = FCT().CONVENIO;
                if (!CNV.file().tryFetch(CNVLLAVE)) CNV().clear();
            }
            if (!FCT().CPTCONVENIO.isBlank()) {
                CPTV().CONCEPTO = FCT().CPTCONVENIO;
                CPTV().CONVENIO = FCT().CONVENIO;
                if (!CPTV.file().tryFetch(CPTVLLAVE)) CPTV().clear();
            }
        }
    }
    Display();
}

void FrmFCT::Hab_Aplicacion() {
    show(kTpAplicacion, GLO::TP_APLICACION == "3");
    // The list has two entries: any other value selects none and is kept.
    Display();
}

void FrmFCT::Hab_Cuotas() {
    require(kTpAmortiza, false);
    show(kTabCuotas, false);
    // The flag is compared as a number, not as text. PrimeFields sets it to 0, so a new commitment
    // opens without the instalments tab and without a required amortisation type.
    if (accounting::toNumber(FCT().GEN_CUOTA) == 1) {
        show(kTabCuotas);
        require(kTpAmortiza, true);
        window().setFocus(kTpAmortiza);
    }
    Display();
}

void FrmFCT::Hab_VendCob() {
    // Exactly one of the two officials is shown: the collector for receivables, the seller for the
    // rest. The hidden one is not emptied, so a value already stored in it survives.
    const bool collector = className() == QLatin1String("C");
    for (const QString& name : {kCobrador, kCobradorLookup})
        show(name, collector);
    for (const QString& name : {kVendedor, kVendedorLookup})
        show(name, !collector);
    Display();
}

void FrmFCT::Hab_Diferido() {
    const QStringList dates = {kTransDfr, kFInicial, kFVigencia, kAmortizacion};
    for (const QString& name : dates)
        require(name, false);
    // The start and end dates are shown but cannot be typed, even while the deferral is on. The
    // start comes from its calendar button or from today's default, and the end from Calc_FinDfr,
    // which is why the end's own calendar stays hidden.
    enableControl(kFInicial, false);
    enableControl(kFVigencia, false);
    show(kFVigenciaCalendar, false);
    const bool deferred = FCT().DIFERIDO == "1";
    for (const QString& name : dates + QStringList{kGroupDiferidos, kTransDfrLookup, kFInicialCalendar})
        show(name, deferred);
    if (deferred)
        for (const QString& name : dates)
            require(name, true);
    Display();
}

void FrmFCT::Hab_Tipo() {
    // A type that numbers its commitments locks the number field and drops its required mark,
    // because numberByPrefix fills it during the save. The answer comes from the CFTP buffer, so
    // that must already hold the current type.
    const bool numbered = numberedByType();
    enableControl(kNFactura, !numbered);
    require(kNFactura, !numbered);

    show(kCuota2, false);
    if (LOC.Val_Fecha == 1) {
        show(kFFactura);
        show(kFFacturaCalendar);
    }

    const QStringList period = {kAno, kMes, kAnoLookup};
    for (const QString& name : period)
        show(name, false);
    const bool receivable = is(GLO::CLASE_NOM, "C");
    // The replacement is stored in LOC and not kept to this method: the day handler and
    // periodColumns later see 1 as well, so a payable takes its year, month and day from its date.
    if (!receivable) LOC.Val_Fecha = 1;
    if (LOC.Val_Fecha == 2 && receivable)
        for (const QString& name : period)
            show(name);

    show(kDia, false);
    show(kFFacturaShown, false);
    require(kDia, false);

    const bool byAccounts = installationOne();
    if (byAccounts) {
        // The period given by the caller is fetched and its limits are copied to LOC. The copies
        // matter because Val_MesCerrado later reuses the CPC buffer for other months. A period
        // that is not found gives 0 for both limits. AnoPer and MesPer are filled nowhere else, so
        // they stay blank for other installation types.
        CPC().clear();
        CPC().COMPANIA = FCT().COMPANIA;
        CPC().ANO = year_;
        CPC().MES = month_;
        const bool found = CPC.file().tryFetch(CPCLLAVE);
        LOC.AnoPer = year_;
        LOC.MesPer = clip(month_);
        LOC.FechaIniPer = found ? CPC().FECHAINI : 0;
        LOC.FechaFinPer = found ? CPC().FECHAFIN : 0;
        show(kCuota2);
        if (LOC.Val_Fecha == 1) {
            show(kFFactura, false);
            show(kFFacturaCalendar, false);
        }
        show(kDia);
        show(kFFacturaShown);
        require(kDia, true);
        // A prompt that a field rule gave the control is the rule's, not the form's.
        const QString prompt = window().control(kCuota2).prompt.trimmed();
        // Hab_Tipo runs again after each accepted type, so the test accepts the declared prompt
        // and the two texts set below. It works on a trimmed copy because one of those begins with
        // blanks. Any other text is left alone.
        if (prompt == QLatin1String("Gasto/Ingreso :") || prompt == QLatin1String("Valor Gasto :") ||
            prompt == QLatin1String("Valor Ingreso :"))
            window().setPrompt(kCuota2,
                               is(GLO::CLASE_NOM, "P") ? S("  Valor Gasto :") : S("Valor Ingreso :"));
    }
    require(kCuota2, byAccounts);

    if (FCT().ACUM_PAG > 0) {
        // Paid: what the payments were made on stays as it is.
        for (const QString& name :
             {kFFactura,       kFFacturaCalendar, kIdTercero,      names::LookUp,  kVrFactura,
              kIndTasa,        kTransaccion,      names::LookUp2,  names::LookUp5, kSubtipoLookup,
              kPlazo,          kTipoCal,          kMoneda,         names::LookUp3, kCobrador,
              kCobradorLookup, kVendedor,         kVendedorLookup, kCiudad,        kCiudadLookup,
              kDiferido,       kGroupDiferidos,   kCuota2,         kFVence,        kFVenceCalendar})
            enableControl(name, false);
    }
    Display();
}

void FrmFCT::Lee_Tipos() {
    // Both tables are keyed by class and code. A code that is not found leaves an empty buffer, so
    // numberedByType answers no and the number has to be typed.
    CFTP().CLASE = FCT().CLASE;
    CFTP().TIPO = FCT().TIPO;
    if (!CFTP.file().tryFetch(CFTPLLAVE)) CFTP().clear();
    CFTS().CLASE = FCT().CLASE;
    CFTS().SUBTIPO = FCT().SUBTIPO;
    if (!CFTS.file().tryFetch(CFTSLLAVE)) CFTS().clear();
}

void FrmFCT::Busca_NIT() {
    // The identifier is compared with the NIT column here, while TerceroAceptado searches by the
    // PROLLAVE key. The first row found lands in the PRO buffer, from which the form shows the
    // party's name.
    const QString statement = S("SELECT * FROM PRO WHERE PRO.NIT = ") + FNSQLFMT(FCT().IDTERCERO.clip());
    data::FileManager& pro = PRO.file();
    if (!pro.trySql(statement)) {
        stopOn("PRO", statement);
        return;
    }
    pro.next();
    pro.abandonReads();
    Display();
}

void FrmFCT::Var_Tercero() {
    // Emptied first, so that a party without a discount does not go on showing the previous
    // party's.
    LOC.DESCUENTOFIJO = "";
    data::FileManager& vgsd = VGSD.file();
    const QString statement = S("SELECT * FROM VGSD WHERE VGSD.USO = ") + FNSQLFMT(S("Tercero")) +
                              S(" AND ") + S("VGSD.IDENTIFICADOR = ") + FNSQLFMT(FCT().IDTERCERO.str());
    if (!vgsd.trySql(statement)) {
        framework::tell(framework::Tell::Stop);
    } else {
        while (vgsd.next()) {
            const QString variable = VGSD().IDVARIABLE.clip().toUpper();
            const QString value = VGSD().DATO.str();
            const double number = accounting::toNumber(value);
            // Values that round to zero or less count as not set: 0.4 is skipped, while 0.5 rounds
            // to 1 and goes on. The test covers the discount and the term alike.
            if (std::round(number) <= 0) continue;
            if (variable == QLatin1String("PRO:DESCUENTOFIJO")) {
                LOC.DESCUENTOFIJO = S("Descuento ") + clip(value) + S(" %");
            } else if (const auto days = wholePart<std::int32_t>(number);
                       variable == QLatin1String("PRO:PLAZO") && days) {
                // A term no day count can hold, or that takes the due date past every day, is no
                // term.
                if (const auto due = checkedSum<Date>(FCT().F_FACTURA, *days)) {
                    FCT().PLAZO = *days;
                    FCT().F_VENCE = *due;
                }
            }
        }
    }
    if (isAnyCase(GLO::CLASE, "C") && FCT().CIUDAD.isBlank()) FCT().CIUDAD = PRO().CIUDAD;
    Display();
}

// ---------------------------------------------------------------------------------------------
// Field acceptance

void FrmFCT::calendar(Date& date) {
    date = security::O_CALENDAR(date);
    Display();
}

bool FrmFCT::TerceroAceptado() {
    // On a miss the buffer is emptied but keeps the typed identifier, so the messages and checks
    // that follow do not work from another party's data. The city is then not required, since its
    // flag is blank.
    PRO().IDTERCERO = FCT().IDTERCERO;
    if (!PRO.file().tryFetch(PROLLAVE)) {
        PRO().clear();
        PRO().IDTERCERO = FCT().IDTERCERO;
    }
    require(kCiudad, PRO().IND_CIUDAD == "1");
    if (switches_.inactiveCheck && Val_Inactivo()) {
        inform(S("El tercero ") + FCT().IDTERCERO.clip() + S(" se encuentra inactivo "), S("Verifique"));
        window().setFocus(kIdTercero);
        Display();
        return false;
    }
    // The order sets which default wins. The party's own term variable comes first;
    // Trans_Categoria then chooses the transaction and loads its template; Plazo_Def comes last
    // and fills in the term only if it is still not positive.
    Var_Tercero();
    Trans_Categoria();
    Val_EMP();
    if (switches_.partyTermDefault) Plazo_Def();
    return true;
}

bool FrmFCT::Val_Inactivo() {
    // The state is one of the party's variables, kept as a row under its identifier. A party
    // without that row, or with a value other than 1, counts as active.
    VGSD().clear();
    VGSD().USO = "Tercero";
    VGSD().IDENTIFICADOR = FCT().IDTERCERO.clip();
    VGSD().IDVARIABLE = "Pro:Estado";
    LOC.Inactivo = VGSD.file().tryFetch(VGSDLLAVE) && is(VGSD().DATO, "1") ? 1 : 0;
    return LOC.Inactivo == 1;
}

void FrmFCT::Trans_Categoria() {
    // A transaction already chosen is left alone. Otherwise the party's category, linked through
    // PROR, is matched with a PROD row for this class, and the first row supplies the transaction.
    // If the query fails or gives a blank one, the default in VCF is used.
    if (!FCT().TRANSACCION.isBlank()) return;
    const QString statement = S(" SELECT * FROM PROD,PROR WHERE  PROD.CATEGORIA = PROR.CATEGORIA AND "
                                "PROR.IDTERCERO = ") +
                              FNSQLFMT(FCT().IDTERCERO.clip()) + S(" AND ") + S(" PROD.APLICA = ") +
                              FNSQLFMT(FCT().CLASE.clip());
    data::FileManager& prod = PROD.file();
    if (!prod.trySql(statement)) {
        runtime::SetClipboard(statement);
        framework::tell(framework::Tell::Message, {}, clip(statement) + S(" "));
    } else {
        if (prod.next() && !PROD().TRANSACCION.isBlank()) FCT().TRANSACCION = PROD().TRANSACCION;
        prod.abandonReads();
    }
    if (FCT().TRANSACCION.isBlank()) FCT().TRANSACCION = VCF().TRANSACCION;
    // The term and amortisation defaults that follow come from the transaction just chosen.
    readTemplate();
    Display();
}

void FrmFCT::Val_EMP() {
    // This only informs and does not stop the commitment. The name in the message comes from the
    // PRO buffer, so the party must have been fetched first, as TerceroAceptado does.
    EMP().IDTERCERO = FCT().IDTERCERO;
    if (!EMP.file().tryFetch(EMPLLAVE)) return;
    const QString who = S("El proveedor ") + FCT().IDTERCERO.clip() + S(" ") + PRO().RAZONSOCIAL.clip();
    if (EMP().ESTADO == "R")
        inform(who + S(" es un Empleado retirado al ") + format(EMP().F_RETIRO, S("@d6.")), S("Advertencia"));
    else
        inform(who + S(" es un Empleado activo "), S("Advertencia"));
}

bool FrmFCT::VenceConPlazo() {
    // The term is added as plain days: 30 days from 10 April give 10 May. A sum that does not fit
    // a date yields no value; the user is told, F_VENCE keeps its earlier value and false goes
    // back, so that the caller can place the focus.
    const auto due = checkedSum<Date>(FCT().F_FACTURA, FCT().PLAZO);
    if (!due) {
        inform(S("El Plazo ") + QString::number(FCT().PLAZO) + S(" no da una Fecha de Vencimiento"),
               S("Verifique"));
        return false;
    }
    FCT().F_VENCE = *due;
    return true;
}

void FrmFCT::Plazo_Def() {
    if (request() != Request::Insert) return;
    // The switch changes both the sources and the meaning of an unset term. Off, only an exact 0
    // takes the template's term, so a typed -5 stays. On, any term that is not positive takes the
    // template's and then the party's: with 0 in the template and 45 for the party, the result is
    // 45.
    if (!switches_.partyTermDefault) {
        // A negative term typed is the user's.
        if (FCT().PLAZO == 0) FCT().PLAZO = TRF().PLAZO;
    } else {
        if (!(FCT().PLAZO > 0)) FCT().PLAZO = TRF().PLAZO;
        if (!(FCT().PLAZO > 0)) FCT().PLAZO = accounting::toWholeNumber(PRO().PLAZO);
    }
    if (!(FCT().AMORTIZACION > 0)) FCT().AMORTIZACION = TRF().AMORTIZACION;
    Display();
}

void FrmFCT::Calc_FinDfr() {
    // Without an active deferral or a positive amortisation the end date is left as it is.
    // Otherwise a single row carries calendar, start and length to DIAS_DFR, which writes the end
    // date back into that same row.
    if (FCT().DIFERIDO != "1" || !(FCT().AMORTIZACION > 0)) return;
    std::vector<accounting::QDIASRow> QDIAS(1);
    QDIAS[0].TIPO_CAL = FCT().TIPO_CAL;
    QDIAS[0].F_INICIAL = FCT().F_INICIAL;
    QDIAS[0].AMORTIZA = FCT().AMORTIZACION;
    accounting::DIAS_DFR(QDIAS);
    FCT().F_VIGENCIA = QDIAS[0].F_FINAL;
    Display();
}

void FrmFCT::Val_MesCerrado() {
    // Visits every month the deferral touches, both ends included and whatever the days: from 15
    // November to 10 February it tests months 11, 12, 1 and 2, moving to the next year after 12.
    // It stops at the first closed month. A month with no period row counts as open. Both dates
    // must be set before the call.
    LOC.MesCerrado = 0;
    int y = year(FCT().F_INICIAL), m = month(FCT().F_INICIAL);
    const int lastYear = year(FCT().F_VIGENCIA), lastMonth = month(FCT().F_VIGENCIA);
    while (y < lastYear || (y == lastYear && m <= lastMonth)) {
        CPC().COMPANIA = GLO::CIAUSR;
        CPC().ANO = format(y, S("@N4"));
        CPC().MES = twoDigits(m);
        if (!CPC.file().tryFetch(CPCLLAVE)) CPC().clear();
        if (CPC().CERRADO == 1) {
            LOC.MesCerrado = 1;
            return;
        }
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
}

bool FrmFCT::deferralAccepted() {
    if (FCT().DIFERIDO != "1") return true;
    // An end date that was not worked out is 0 and so falls before any real start, which makes
    // this test refuse it too. The walk through the months below runs only when both dates are
    // present.
    if (FCT().F_INICIAL > FCT().F_VIGENCIA) {
        inform(S("Fecha de Inicial del Diferido (") + format(FCT().F_INICIAL, S("@d6.")) + S(")") +
                   S(" Mayor a la Fecha Final (") + format(FCT().F_VIGENCIA, S("@d6.")) + S(")"),
               S("Revise"));
        window().setFocus(names::Ok);
        return false;
    }
    if (FCT().F_INICIAL > 0 && FCT().F_VIGENCIA > 0) {
        Val_MesCerrado();
        if (LOC.MesCerrado == 1) {
            inform(S("No Puede Generar Diferidos en Meses Cerrados"), S("Revise Fechas del Diferido"));
            window().setFocus(names::Ok);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Completion

int FrmFCT::TakeCompleted() {
    // Completion runs in layers. A delete is checked for lines, then view and delete go to the
    // base class. Insert and change share the party, due date and deferral checks. After that an
    // insert draws its numbers inside its transaction, while a change carries the new party to the
    // lines. Notify returned from a check means nothing was written.
    if (request() == Request::Delete) {
        // Its lines would be left without a header, whoever asks for the delete.
        const std::optional<bool> lines = hasLines(FCT().CNSFCT.str());
        if (!lines) {
            framework::tell(framework::Tell::Message, {}, S("DELETE FCT "));
            return Level::Notify;
        }
        if (*lines) {
            runtime::Message(S("Registro con items no se puede borrar"), S("Borrado"),
                             runtime::Icon::Information, runtime::Button::OK);
            close(Response::Cancelled);
            return Level::Notify;
        }
    }
    if (request() == Request::View || request() == Request::Delete) return FormManager::TakeCompleted();
    // A payable or receivable of nobody could never be paid, ordered or reviewed.
    if (FCT().IDTERCERO.isBlank()) {
        inform(S("Indique el Tercero del compromiso"), S("Verifique"));
        window().setFocus(kIdTercero);
        return Level::Notify;
    }
    // Saved without passing through the term, the due date follows the date and the term, so that
    // the reviews by due date find it.
    if ((FCT().F_VENCE <= 0 || request() == Request::Change) && !VenceConPlazo()) {
        window().setFocus(kPlazo);
        return Level::Notify;
    }
    if (!deferralAccepted()) return Level::Notify;
    // The check in advance applies to inserts and sees the number as typed, before any is drawn. A
    // drawn number, or one altered on a change, is caught by the table's unique key when it is
    // written.
    if (request() == Request::Insert)
        if (const int level = numberUnused(); level != Level::Benign) return level;
    FCT().TP_APLICACION = GLO::TP_APLICACION;
    periodColumns();
    if (request() == Request::Insert) {
        // The numbers are drawn inside the save's transaction, once every field is in: a refused
        // save uses none, a rollback gives them back, and two users saving at once each get their
        // own.
        const QString typed = FCT().N_FACTURA.str(), typedEquivalent = FCT().DOCUMENTOEQ.str();
        TransactionalSave save{{S("FCT"), S("GCSP")}};
        save.busy = [] { runtime::Message(data::ctx().errorText()); };
        save.before = [this] {
            if (numberByPrefix() != Level::Benign || equivalentDocument() != Level::Benign) return false;
            Display();
            return true;
        };
        // Given back by the rollback: the form shows what was typed, and the next OK draws again.
        save.undone = [this, typed, typedEquivalent](bool) {
            // A number drawn that another commitment holds already: said with that number.
            if (data::ctx().status().code == DuplicateKeyError && numberTaken()) {
                const QString number = FCT().N_FACTURA.str();
                tellAfterRollback([number] {
                    inform(S("Nro de factura Ya existe ") + clip(number), S(" Revise Nro FACTURA ") + number);
                });
            }
            FCT().N_FACTURA = typed;
            FCT().DOCUMENTOEQ = typedEquivalent;
            Display();
        };
        return saveInTransaction(save);
    }
    if (request() != Request::Change) return FormManager::TakeCompleted();

    // The header and its items' third party are written together or not at all.
    TransactionalSave save{{S("FCT"), S("FCTI")}};
    save.busy = [] { runtime::Message(data::ctx().errorText()); };
    // A false answer from this step undoes the header as well, so header and lines cannot end up
    // with different parties because of a failed update.
    save.after = [this] { return Act_TerceroFCTI(); };
    return saveInTransaction(save);
}

int FrmFCT::numberUnused() {
    // The search uses the commitment's own file, so a row it finds would overwrite the fields on
    // the form. The copy taken here is put back on both refusals, and the message then quotes the
    // number the user typed.
    FCTRecord saved = FCT();
    const QString statement = S("SELECT FCT.N_FACTURA FROM FCT   WHERE  FCT.COMPANIA = ") +
                              FNSQLFMT(FCT().COMPANIA.clip()) + S(" AND ") + S(" FCT.CLASE = ") +
                              FNSQLFMT(FCT().CLASE.clip()) + S(" AND ") + S(" FCT.N_FACTURA = ") +
                              FNSQLFMT(FCT().N_FACTURA.clip());
    data::FileManager& fct = FCT.file();
    if (!fct.trySql(statement)) {
        // A check that could not run proves nothing: the save waits until it can.
        stopOn("FCT", statement);
        FCT() = saved;
        return Level::Notify;
    }
    const bool found = fct.next();
    fct.abandonReads();
    if (found) {
        FCT() = saved;
        inform(S("Nro de factura Ya existe ") + FCT().N_FACTURA.clip(),
               S(" Revise Nro FACTURA ") + FCT().N_FACTURA);
        return Level::Notify;
    }
    return Level::Benign;
}

bool FrmFCT::numberedByType() const {
    // Both the form's switch and the type's flag are needed. The flag is read from the CFTP buffer
    // as it stands, so the answer follows the last type loaded or accepted.
    return switches_.prefixNumbering && accounting::toNumber(CFTP().IND_CONSECUTIVO) == 1;
}

int FrmFCT::numberByPrefix() {
    if (!numberedByType()) return Level::Benign;
    const QString clase = FCT().CLASE.clip().toUpper();
    // The type's own prefix wins. Without one it is built from the class, in an order the switch
    // decides: class P gives PFCT with classFirstPrefix on and FCTP with it off.
    if (!CFTP().PREFIJO.isBlank())
        GLO::PREFIJOCNS = CFTP().PREFIJO.str();
    else
        GLO::PREFIJOCNS = switches_.classFirstPrefix ? clase + S("FCT") : S("FCT") + clase;
    const QString answer = accounting::OGENGCSS(GLO::PREFIJOCNS.clip(), S("1"), QString());
    // When the setting is S the answer loses its leading zeros: 00000123 is stored as 123. The
    // setting is read during set-up only if the form's switch asks for it; otherwise the zeros
    // stay.
    if (!isAnyCase(LOC.SinCeros, "S"))
        FCT().N_FACTURA = answer;
    else
        FCT().N_FACTURA = format(accounting::toNumber(answer), S("@N_8")).trimmed();
    // A blank number means the sequence gave nothing. The message is left for after the rollback,
    // and the Notify level makes the save's first step answer false, so no commitment is written
    // without a number. The prefix is copied because the message is shown later.
    if (FCT().N_FACTURA.isBlank()) {
        const QString prefix = GLO::PREFIJOCNS.clip();
        tellAfterRollback(
            [prefix] { inform(S("Revise Consecutivos para Prefijo ") + prefix, S(" Revise GCSP")); });
        return Level::Notify;
    }
    return Level::Benign;
}

int FrmFCT::equivalentDocument() {
    if (!isAnyCase(FCT().CLASE, "P")) return Level::Benign;
    // The party is read again so that the flag tested below belongs to the party being saved and
    // not to whatever last passed through the PRO buffer. Receivables, and parties without the
    // flag, draw no number and keep the field as it is.
    zort1::readThirdParty(FCT().IDTERCERO.str());
    if (!isAnyCase(PRO().IND_DOCEQUIVALENTE, "S")) return Level::Benign;
    FCT().DOCUMENTOEQ = accounting::OGENGCSS(S("DEQ"), S("1"), QString());
    if (FCT().DOCUMENTOEQ.isBlank()) {
        tellAfterRollback([] {
            inform(S("Revise Consecutivos para Documentos Equivalentes Prefijo DEQ"), S(" Revise GCSP"));
        });
        return Level::Notify;
    }
    return Level::Benign;
}

void FrmFCT::periodColumns() {
    // With 1 the three columns come from the date, so year 2030, month 3, day 5 is stored as 2030,
    // 03 and 05. With 2 nothing is touched and what the user entered stays. With another value the
    // form's period supplies year and month while the day comes from the date.
    if (LOC.Val_Fecha == 1) {
        FCT().ANO = clip(format(year(FCT().F_FACTURA), S("@N4")));
        FCT().MES = twoDigits(month(FCT().F_FACTURA));
        FCT().DIA = twoDigits(dayOfMonth(FCT().F_FACTURA));
    } else if (LOC.Val_Fecha != 2) {
        // Without a period received (outside installation type "1") the date's own is taken.
        const bool period = !LOC.AnoPer.isBlank();
        FCT().ANO = period ? clip(format(accounting::toNumber(LOC.AnoPer), S("@N4")))
                           : clip(format(year(FCT().F_FACTURA), S("@N4")));
        FCT().MES =
            period ? twoDigits(accounting::toWholeNumber(LOC.MesPer)) : twoDigits(month(FCT().F_FACTURA));
        FCT().DIA = twoDigits(dayOfMonth(FCT().F_FACTURA));
    }
}

bool FrmFCT::Act_TerceroFCTI() {
    // Only lines that still carry the party the header had on opening are updated; lines assigned
    // to someone else keep theirs. A commitment without lines passes, since an update that touches
    // no rows still succeeds.
    const QString statement = S("UPDATE FCTI SET IDTERCERO = ") + FNSQLFMT(FCT().IDTERCERO.clip()) +
                              S(" WHERE ") + S("FCTI.CNSFCT = ") + FNSQLFMT(FCT().CNSFCT.clip()) +
                              S(" AND ") + S("FCTI.IDTERCERO = ") + FNSQLFMT(LOC.TerceroAnt.clip());
    if (FCTI.file().trySql(statement)) return true;
    tellAfterRollback([] { framework::tell(framework::Tell::Message); });
    return false;
}

bool FrmFCT::numberTaken() {
    // The commitment's own key is excluded, so a change that keeps its number does not collide
    // with itself. A query that fails answers false, and the callers then fall back on the general
    // handling of the refusal.
    const data::RowAnswer a = data::firstValue(
        S("FCT"),
        S("SELECT CNSFCT FROM FCT WHERE COMPANIA = ? AND CLASE = ? AND N_FACTURA = ? AND CNSFCT <> ?"),
        {data::keyText(FCT().COMPANIA.str()), data::keyText(FCT().CLASE.str()),
         data::keyText(FCT().N_FACTURA.str()), data::keyText(FCT().CNSFCT.str())});
    return a.ok && a.found;
}

void FrmFCT::reportRefusal() {
    // Told after the save's rollback (saveInTransaction), or of a write without a transaction.
    const ErrorStatus refused = data::ctx().status();
    // A number taken meanwhile by another user, or a change to a number in use: said in the
    // form's own words; any other refusal as the framework says it.
    if (refused.code == DuplicateKeyError && numberTaken()) {
        inform(S("Nro de factura Ya existe ") + FCT().N_FACTURA.clip(),
               S(" Revise Nro FACTURA ") + FCT().N_FACTURA);
        return;
    }
    data::ctx().status() = refused;
    FormManager::reportRefusal();
}

} // namespace zort1
