// The commitment form: its window, set-up and defaults, the acceptance of its fields with their
// look-ups and checks, and the completion that numbers and writes the commitment.
#include "register/frm_fct.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "platform/accounting/accounting.h"
#include "platform/core/picture.h"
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
#include "platform/framework/window_conventions.h"
#include "platform/runtime/runtime.h"
#include "platform/security/windows/calendar_window.h"
#include "platform/selection/picker.h"

#include <cmath>

namespace zort1 {

using namespace zort;
using namespace zort::tables;
using zort::accounting::FNSQLFMT;
namespace Level = zort::framework::Level;
namespace Request = zort::framework::Request;
namespace Response = zort::framework::Response;
using zort::runtime::Choice;
using zort::runtime::Control;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Controls by name.
const QString kOk = S("?OK");
const QString kCancel = S("?Cancel");
const QString kHelp = S("?Help");
const QString kTabGeneral = S("?TabGeneral");
const QString kTabConceptos = S("?TabConceptos");
const QString kTabObservaciones = S("?TabObservaciones");
const QString kTabCuotas = S("?TabCuotas");
const QString kTabConvenio = S("?TabConvenio");
const QString kGroupDiferidos = S("?GROUP1");

// The settings the form reads, in the order it reads them.
const framework::SystemVariable kConcepto{"Fct:Concepto", "Habilitar Tab de Concepto", accounting::Numerica,
                                          "1"};
const framework::SystemVariable kRoundFCT{"FCT:RoundFCT", "Redondear valor en Causación de CxP y CxC",
                                          accounting::Numerica, "0"};
const framework::SystemVariable kValFecha{"FCT:Val_Fecha", "Validar Fecha de Factura", accounting::Numerica,
                                          "1"};
const framework::SystemVariable kMnjConvenio{"MCH:MNJ_Convenio", "Manejo de Suministros por Convenio",
                                             accounting::Numerica, "0"};
const framework::SystemVariable kMnjFRecepcion{"Fct:MNJ_FRecepcion", "Manejo fecha de recepcion",
                                               accounting::Alfanumerica, "N"};
const framework::SystemVariable kSinCeros{"Fct:SinCeros", "Numero factura sin Ceros",
                                          accounting::Alfanumerica, "N"};

// Every FCT control of the window; each takes part in the field history.
const QStringList kFieldControls = {
    S("?FCT:TP_APLICACION"),
    S("?FCT:ANO"),
    S("?FCT:MES"),
    S("?FCT:IND_CONVENIO"),
    S("?FCT:N_FACTURA"),
    S("?FCT:DIA"),
    S("?FCT:F_FACTURA"),
    S("?FCT:F_FACTURA:2"),
    S("?FCT:IDTERCERO"),
    S("?FCT:CUOTA:2"),
    S("?FCT:VR_FACTURA"),
    S("?FCT:DOCUMENTOEQ"),
    S("?FCT:F_CANCELADO"),
    S("?FCT:IND_TASA"),
    S("?FCT:TIPO_CAL"),
    S("?FCT:TIPO"),
    S("?FCT:SUBTIPO"),
    S("?FCT:PLAZO"),
    S("?FCT:F_VENCE"),
    S("?FCT:TRANSACCION"),
    S("?FCT:MONEDA"),
    S("?FCT:COBRADOR"),
    S("?FCT:VENDEDOR"),
    S("?FCT:CIUDAD"),
    S("?FCT:DIFERIDO"),
    S("?FCT:TRANS_DFR"),
    S("?FCT:F_INICIAL"),
    S("?FCT:AMORTIZACION"),
    S("?FCT:F_VIGENCIA"),
    S("?FCT:CONCEPTO"),
    S("?FCT:OBSERVACION"),
    S("?FCT:TP_AMORTIZA"),
    S("?FCT:PER_GR_K"),
    S("?FCT:PAG_INTERES"),
    S("?FCT:PER_I"),
    S("?FCT:PER_GR_I"),
    S("?FCT:I"),
    S("?FCT:CUOTA"),
    S("?FCT:CONVENIO"),
    S("?FCT:CPTCONVENIO"),
};

// The message text of the last failed data call: the database's own, or ours when it gave none.
QString fileError() {
    return data::ctx().status().reason();
}

void inform(const QString& text, const QString& caption) {
    runtime::Message(text, caption, runtime::Icon::Information, runtime::Button::OK);
}

QString twoDigits(int n) {
    return format(n, S("@N02"));
}

bool isClassC(const QString& text) {
    return clip(text).toUpper() == QLatin1String("C");
}

} // namespace

FrmFCT::FrmFCT(const QString& year, const QString& month, std::uint8_t autoDate)
    : FormManager(S("zort1:FrmFCT"), S("Registro de Compromisos Financieros"), FCTLLAVE0), year_(year),
      month_(month), autoDate_(autoDate) {
    buildWindow();
    declareLookUps();
    setActionTexts(S("Adiciona Registro"), S("Cambia Registro"), S("Record Will Be Deleted"));
}

void FrmFCT::open(const QString& year, const QString& month, std::uint8_t autoDate) {
    FrmFCT form(year, month, autoDate);
    form.Run();
}

void FrmFCT::openByName() {
    data::ctx().GlobalRequest = framework::requestByOwnRights(S("zort1:FrmFCT"), data::ctx().GlobalRequest);
    open();
}

std::optional<bool> FrmFCT::hasLines(const QString& cns) {
    WDUM().clear();
    data::FileManager& file = WDUM.file();
    if (!file.trySql(S("SELECT CNSFCT FROM FCTI WHERE FCTI.CNSFCT = ") + FNSQLFMT(clip(cns))))
        return std::nullopt;
    const bool any = file.next();
    file.abandonReads();
    return any;
}

void FrmFCT::buildWindow() {
    runtime::Window& w = window();
    auto entry = [&w](const QString& tab, const char* name, const char* prompt,
                      const char* picture) -> Control& {
        return w.add(Control::entry(S(name), S(prompt), S(picture))).on(tab);
    };
    auto button = [&w](const QString& tab, const char* name, const char* text) -> Control& {
        return w.add(Control::button(S(name), S(text))).on(tab);
    };
    auto list = [&w](const QString& tab, const char* name, const char* prompt,
                     std::vector<Choice> choices) -> Control& {
        return w.add(Control::dropList(S(name), S(prompt), std::move(choices))).on(tab);
    };
    w.add(Control::tabOf(kTabGeneral, S("General")));
    w.add(Control::tabOf(kTabConceptos, S("Conceptos")));
    w.add(Control::tabOf(kTabObservaciones, S("Observaciones")));
    w.add(Control::tabOf(kTabCuotas, S("Cuotas Financieros")));
    w.add(Control::tabOf(kTabConvenio, S("Convenio")));

    const QString& g = kTabGeneral;
    list(g, "?FCT:TP_APLICACION",
         "Aplicación :", {{S("1- Por Cuentas"), S("1")}, {S("2- Por Conceptos"), S("2")}});
    entry(g, "?FCT:ANO", "Periodo :", "@s4");
    entry(g, "?FCT:MES", "Mes :", "@s2");
    button(g, "?CallLookup:9", "...");
    w.add(Control::check(S("?FCT:IND_CONVENIO"), S(" Es de Convenio"), S("F"), S("N"))).on(g);
    entry(g, "?FCT:N_FACTURA", "Compromiso No. :", "@s16");
    entry(g, "?FCT:DIA", "Dia :", "@N02");
    entry(g, "?FCT:F_FACTURA", "Fecha :", "@d6.");
    button(g, "?Button9", "...");
    w.add(Control::text(S("?FCT:F_FACTURA:2"), S("@d6.b"))).on(g);
    entry(g, "?FCT:IDTERCERO", "Tercero :", "@s20");
    button(g, "?CallLookup", "...");
    w.add(Control::text(S("?PRO:RAZONSOCIAL"), S("@s60"))).on(g);
    entry(g, "?FCT:CUOTA:2", "Gasto/Ingreso :", "@N19.2");
    entry(g, "?FCT:VR_FACTURA", "Monto/Valor :", "@N19.2");
    entry(g, "?FCT:DOCUMENTOEQ", "Docto Equivalente :", "@s20");
    entry(g, "?FCT:F_CANCELADO", "F de Recepción :", "@d6.");
    button(g, "?Button21", "...");
    list(g, "?FCT:IND_TASA", "Generación :",
         {{S("0 - Normal"), S("0")}, {S("1 - Porcentajes"), S("1")}, {S("2 - Valor Definido"), S("2")}});
    list(g, "?FCT:TIPO_CAL", "Calendario :", {{S("Comercial"), S("C")}, {S("Juliano"), S("J")}});
    entry(g, "?FCT:TIPO", "Tipo :", "@s20");
    button(g, "?CallLookup:5", "...");
    entry(g, "?FCT:SUBTIPO", "Subtipo :", "@s20");
    button(g, "?CallLookup:8", "...");
    entry(g, "?FCT:PLAZO", "Plazo:", "@N5");
    entry(g, "?FCT:F_VENCE", "Vencimiento  :", "@d6.");
    button(g, "?Button10", "...");
    entry(g, "?FCT:TRANSACCION", "Transacción :", "@s16");
    button(g, "?CallLookup:2", "...");
    entry(g, "?FCT:MONEDA", "Moneda :", "@s3");
    button(g, "?CallLookup:3", "...");
    entry(g, "?FCT:COBRADOR", "Cobrador :", "@s12");
    button(g, "?CallLookup:6", "...");
    entry(g, "?FCT:VENDEDOR", "Vendedor :", "@s12");
    button(g, "?CallLookup:7", "...");
    entry(g, "?FCT:CIUDAD", "Ciudad :", "@s5");
    button(g, "?CallLookup:10", "...");
    w.add(Control::check(S("?FCT:DIFERIDO"), S("Diferido ? "), S("1"), S("0"))).on(g);
    w.add(Control::text(kGroupDiferidos, {})).on(g).prompt = S("Diferidos");
    entry(g, "?FCT:TRANS_DFR", "Transaccion :", "@s16");
    button(g, "?CallLookup:11", "...");
    entry(g, "?FCT:F_INICIAL", "Fecha Inicial :", "@d6.");
    button(g, "?Button16", "...");
    entry(g, "?FCT:AMORTIZACION", "Amortizacion :", "@N5");
    entry(g, "?FCT:F_VIGENCIA", "Fecha Final :", "@d6.");
    button(g, "?Button14", "...");

    w.add(Control::textArea(S("?FCT:CONCEPTO"), {})).on(kTabConceptos);
    w.add(Control::textArea(S("?FCT:OBSERVACION"), {})).on(kTabObservaciones);

    const QString& c = kTabCuotas;
    entry(c, "?FCT:TP_AMORTIZA", "Tipo de Amortización :", "@s12");
    button(c, "?CallLookup:4", "...");
    entry(c, "?FCT:PER_GR_K", "Días Gracia Capital :", "@N5");
    list(c, "?FCT:PAG_INTERES",
         "Pago de Intereses :", {{S("Anticipados"), S("A")}, {S("Vencidos"), S("V")}, {S("No"), S("N")}});
    entry(c, "?FCT:PER_I", "Cada :", "@N5");
    w.add(Control::text(S("?DiasPER_I"), {})).on(c).value = S(" ... Días");
    entry(c, "?FCT:PER_GR_I", "Días Gracia Intereses :", "@N5");
    entry(c, "?FCT:I", "% de Interes :", "@N6.2");
    entry(c, "?FCT:CUOTA", "Valor de Cuota Financiera :", "@N15.2");

    const QString& v = kTabConvenio;
    entry(v, "?FCT:CONVENIO", "Convenio :", "@s20");
    button(v, "?CallLookup:12", "...");
    w.add(Control::text(S("?CNV:DESCRIPCION"), S("@s30"))).on(v);
    entry(v, "?FCT:CPTCONVENIO", "Concepto :", "@s30");
    button(v, "?CallLookup:13", "...");
    w.add(Control::text(S("?CPTV:DESCRIPCION"), S("@s40"))).on(v);

    w.add(Control::text(S("?LOC:DESCUENTOFIJO"), S("@s20")));
    w.add(Control::text(S("?LOC:MENSAJE"), S("@s60")));
    w.add(Control::button(kOk, S("&Aceptar")));
    w.add(Control::button(kCancel, S("&Cancelar")));
    w.add(Control::button(kHelp, S("A&yuda")));
    setOkControl(kOk);
    setCancelControl(kCancel);

    bindFields(kFieldControls);
    bindText(
        S("?PRO:RAZONSOCIAL"), [] { return PRO().RAZONSOCIAL.str(); }, [](const QString&) {});
    bindText(
        S("?CNV:DESCRIPCION"), [] { return CNV().DESCRIPCION.str(); }, [](const QString&) {});
    bindText(
        S("?CPTV:DESCRIPCION"), [] { return CPTV().DESCRIPCION.str(); }, [](const QString&) {});
    bind(S("?LOC:DESCUENTOFIJO"), LOC.DESCUENTOFIJO);
    bind(S("?LOC:MENSAJE"), LOC.MENSAJE);
}

void FrmFCT::declareLookUps() {
    setProcedure(1, [] { NUBA0::SLCCPCA(); });
    setProcedure(2, [] { NUBA0::BRWPRO(); });
    setProcedure(3, [] { NUBAC::BRWCFTP(); });
    setProcedure(4, [] { NUBAC::BRWCFTS(); });
    setProcedure(5, [] { NUBAC::SLCTRF(); });
    setProcedure(6, [] { NUBA1::BRWMND(); });
    setProcedure(7, [] { NUBA1::SLCFUNCATG(); });
    setProcedure(9, [] { NUBA0::BRWCIU(); });
    // The amortisation types belong to a later part of the module: reached by their exported name.
    setProcedure(11, [] {
        if (!callExported(S("ZORT1:BRWTMTZ"))) data::ctx().GlobalResponse = Response::Cancelled;
    });
    setProcedure(12, [] { NUBA2::SLCCNV(); });
    setProcedure(13, [] { NUBA2::SLCCPTVCNV(); });

    auto none = [] {};
    lookUps_ = {
        {S("?FCT:ANO"), S("?CallLookup:9"), 1, CPCLLAVE,
         [] {
             CPC().COMPANIA = GLO::CIAUSR.clip();
             CPC().MES = FCT().MES.clip();
             CPC().ANO = FCT().ANO;
         },
         [] { FCT().ANO = CPC().ANO; },
         [this] {
             FCT().MES = CPC().MES.clip();
             Display();
         }},
        {S("?FCT:IDTERCERO"), S("?CallLookup"), 2, PROLLAVE, [] { PRO().IDTERCERO = FCT().IDTERCERO; },
         [] { FCT().IDTERCERO = PRO().IDTERCERO; }, [this] { TerceroAceptado(); }},
        {S("?FCT:TIPO"), S("?CallLookup:5"), 3, CFTPLLAVE,
         [] {
             CFTP().CLASE = GLO::CLASE;
             CFTP().TIPO = FCT().TIPO;
         },
         [] { FCT().TIPO = CFTP().TIPO; }, [this] { Hab_Tipo(); }},
        {S("?FCT:SUBTIPO"), S("?CallLookup:8"), 4, CFTSLLAVE,
         [] {
             CFTS().CLASE = GLO::CLASE;
             CFTS().SUBTIPO = FCT().SUBTIPO;
         },
         [] { FCT().SUBTIPO = CFTS().SUBTIPO; }, none},
        {S("?FCT:TRANSACCION"), S("?CallLookup:2"), 5, TRFLLAVE,
         [] {
             TRF().COMPANIA = GLO::CIAUSR;
             TRF().TRANSACCION = FCT().TRANSACCION;
         },
         [] { FCT().TRANSACCION = TRF().TRANSACCION; },
         [this] {
             Plazo_Def();
             Display();
         }},
        {S("?FCT:MONEDA"), S("?CallLookup:3"), 6, MNDLLAVE, [] { MND().MONEDA = FCT().MONEDA; },
         [] { FCT().MONEDA = MND().MONEDA; }, none},
        {S("?FCT:COBRADOR"), S("?CallLookup:6"), 7, FUNLLAVE,
         [] {
             GLO::STRING = "Cobrador";
             FUN().FUNCIONARIO = FCT().COBRADOR;
         },
         [] { FCT().COBRADOR = FUN().FUNCIONARIO; }, none},
        {S("?FCT:VENDEDOR"), S("?CallLookup:7"), 7, FUNLLAVE,
         [] {
             GLO::STRING = "Vendedor";
             FUN().FUNCIONARIO = FCT().VENDEDOR;
         },
         [] { FCT().VENDEDOR = FUN().FUNCIONARIO; }, none},
        {S("?FCT:CIUDAD"), S("?CallLookup:10"), 9, CIULLAVE, [] { CIU().CIUDAD = FCT().CIUDAD; },
         [] { FCT().CIUDAD = CIU().CIUDAD; }, none},
        {S("?FCT:TRANS_DFR"), S("?CallLookup:11"), 5, TRFLLAVE,
         [] {
             TRF().COMPANIA = GLO::CIAUSR;
             TRF().TRANSACCION = FCT().TRANS_DFR;
         },
         [] { FCT().TRANS_DFR = TRF().TRANSACCION; }, none},
        {S("?FCT:TP_AMORTIZA"), S("?CallLookup:4"), 11, TMTZLLAVE,
         [] { TMTZ().TP_AMORTIZA = FCT().TP_AMORTIZA; }, [] { FCT().TP_AMORTIZA = TMTZ().TP_AMORTIZA; },
         none},
        {S("?FCT:CONVENIO"), S("?CallLookup:12"), 12, CNVLLAVE, [] { CNV().CONVENIO = FCT().CONVENIO; },
         [] { FCT().CONVENIO = CNV().CONVENIO; }, none},
        {S("?FCT:CPTCONVENIO"), S("?CallLookup:13"), 13, CPTVLLAVE,
         [] {
             CPTV().CONVENIO = FCT().CONVENIO;
             CPTV().CONCEPTO = FCT().CPTCONVENIO;
         },
         [] { FCT().CPTCONVENIO = CPTV().CONCEPTO; }, none},
    };
}

QStringList FrmFCT::securedControls() const {
    return {S("?FCT:ANO"),
            S("?CallLookup:9"),
            S("?FCT:MES"),
            S("?FCT:N_FACTURA"),
            S("?FCT:DIA"),
            S("?FCT:F_FACTURA"),
            S("?Button9"),
            S("?FCT:IDTERCERO"),
            S("?CallLookup"),
            S("?FCT:CUOTA:2"),
            S("?FCT:VR_FACTURA"),
            S("?FCT:DOCUMENTOEQ"),
            S("?FCT:F_CANCELADO"),
            S("?Button21"),
            S("?FCT:TIPO"),
            S("?CallLookup:5"),
            S("?FCT:SUBTIPO"),
            S("?CallLookup:8"),
            S("?FCT:PLAZO"),
            S("?FCT:F_VENCE"),
            S("?Button10"),
            S("?FCT:TRANSACCION"),
            S("?CallLookup:2"),
            S("?FCT:MONEDA"),
            S("?CallLookup:3"),
            S("?FCT:COBRADOR"),
            S("?CallLookup:6"),
            S("?FCT:VENDEDOR"),
            S("?CallLookup:7"),
            S("?FCT:CIUDAD"),
            S("?CallLookup:10"),
            S("?FCT:TRANS_DFR"),
            S("?CallLookup:11"),
            S("?FCT:F_INICIAL"),
            S("?Button16"),
            S("?FCT:AMORTIZACION"),
            S("?FCT:F_VIGENCIA"),
            S("?Button14"),
            S("?FCT:TP_AMORTIZA"),
            S("?CallLookup:4"),
            S("?FCT:PER_GR_K"),
            S("?FCT:PER_I"),
            S("?FCT:PER_GR_I"),
            S("?FCT:I"),
            S("?FCT:CUOTA"),
            S("?FCT:CONVENIO"),
            S("?CallLookup:12"),
            S("?FCT:CPTCONVENIO"),
            S("?CallLookup:13"),
            kOk,
            kCancel,
            kHelp};
}

QStringList FrmFCT::fieldRuleControls() const {
    return {S("?FCT:ANO"),         S("?FCT:MES"),          S("?FCT:N_FACTURA"),   S("?FCT:DIA"),
            S("?FCT:F_FACTURA"),   S("?FCT:IDTERCERO"),    S("?FCT:CUOTA:2"),     S("?FCT:VR_FACTURA"),
            S("?FCT:DOCUMENTOEQ"), S("?FCT:F_CANCELADO"),  S("?FCT:TIPO"),        S("?FCT:SUBTIPO"),
            S("?FCT:PLAZO"),       S("?FCT:F_VENCE"),      S("?FCT:TRANSACCION"), S("?FCT:MONEDA"),
            S("?FCT:COBRADOR"),    S("?FCT:VENDEDOR"),     S("?FCT:CIUDAD"),      S("?FCT:TRANS_DFR"),
            S("?FCT:F_INICIAL"),   S("?FCT:AMORTIZACION"), S("?FCT:F_VIGENCIA"),  S("?FCT:TP_AMORTIZA"),
            S("?FCT:PER_GR_K"),    S("?FCT:PER_I"),        S("?FCT:PER_GR_I"),    S("?FCT:I"),
            S("?FCT:CUOTA"),       S("?FCT:CONVENIO"),     S("?FCT:CPTCONVENIO")};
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
    FCT().CLASE = GLO::CLASE.clip();
    FCT().COMPANIA = GLO::CIAUSR;
    FCT().TIPO_CAL = "C";
    FCT().GEN_CUOTA = "0";
    FCT().TP_AMORTIZA = "";
    FCT().PAG_INTERES = "N";
    FCT().IND_TASA = "0";
    const Date now = today();
    if (GLO::TP_APLICACION.clip() != QLatin1String("1")) FCT().F_FACTURA = now;
    const QString stem = GLO::CIAUSR.clip() + GLO::IDSEDE.clip() + QString::number(year(now)) +
                         twoDigits(month(now)) + twoDigits(dayOfMonth(now));
    // Two forms primed within the same hundredth would share the key and the second could never
    // be saved: take the next free hundredth.
    for (Time t = clockNow();; ++t) {
        FCT().CNSFCT = stem + QString::number(t);
        const data::RowAnswer taken = data::firstValue(S("FCT"), S("SELECT CNSFCT FROM FCT WHERE CNSFCT = ?"),
                                                       {data::keyText(FCT().CNSFCT.str())});
        if (!taken.ok || !taken.found) break;
    }
    FCT().PLAZO = VCF().PLAZO;
    FCT().MONEDA = VCF().MONEDA;
    FCT().TIPO = VCF().TIPO;
    FCT().SUBTIPO = VCF().SUBTIPO;
    FCT().USUARIO = GLO::USUARIO;
    FCT().GRUPOUS = GLO::GRUPO;
}

int FrmFCT::SetUp() {
    // A commitment with payments is not deleted: the set-up runs to its end, then the form closes.
    if (request() == Request::Delete && FCT().ACUM_PAG > 0) {
        runtime::Message(S("Compromisos no se Modifican"), S("Con Abonos Efectuados"),
                         runtime::Icon::Question, runtime::Button::OK);
        refuseOnOpen_ = true;
    }
    Lee_Variables();
    LOC.ClaseNomAnt = GLO::CLASE_NOM;
    GLO::CLASE_NOM = GLO::CLASE;
    classNameSaved_ = true;
    LOC.TerceroAnt = FCT().IDTERCERO;
    if (FCT().ACUM_PAG > 0 && request() != Request::Insert)
        LOC.MENSAJE = "Compromisos no se Modifican, Con Pagos Efectuados";

    TRF().COMPANIA = GLO::CIAUSR;
    TRF().TRANSACCION = FCT().TRANSACCION;
    if (!TRF.file().tryFetch(TRFLLAVE)) TRF().clear();
    PRO().IDTERCERO = FCT().IDTERCERO;
    if (!PRO.file().tryFetch(PROLLAVE)) PRO().clear();

    // The lists show a position for whatever the record holds, and the record takes its value.
    FCT().PAG_INTERES = FCT().PAG_INTERES == "A" ? "A" : FCT().PAG_INTERES == "V" ? "V" : "N";
    FCT().TIPO_CAL = FCT().TIPO_CAL == "C" ? "C" : "J";
    FCT().IND_TASA = FCT().IND_TASA == "1" ? "1" : FCT().IND_TASA == "2" ? "2" : "0";
    window().setCaption(isClassC(GLO::CLASE) ? S("Registro de de Cuentas Por Cobrar")
                                             : S("Registro de de Cuentas Por Pagar"));

    Lee_Tipos();
    Hab_VendCob();
    Hab_Tipo();
    Hab_Cuotas();
    if (request() == Request::Change) Var_Tercero();

    EPR().COMPANIA = GLO::CIAUSR;
    if (!EPR.file().tryFetch(EPRLLAVE)) EPR().clear();
    if (!isClassC(GLO::CLASE) && FCT().CIUDAD.isBlank()) FCT().CIUDAD = EPR().CIUDAD;

    LOC.SinCeros = framework::readSystemVariable(kSinCeros).text;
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
    show(kTabConceptos, false);
    show(S("?FCT:IND_CONVENIO"), false);
    LOC.Concepto = framework::readSystemVariable(kConcepto).flag;
    LOC.RoundFCT = static_cast<std::uint8_t>(framework::readSystemVariable(kRoundFCT).flag);
    LOC.Val_Fecha = static_cast<std::uint8_t>(framework::readSystemVariable(kValFecha).flag);
    LOC.MNJ_Convenio = static_cast<std::uint8_t>(framework::readSystemVariable(kMnjConvenio).flag);
    LOC.MNJ_FRecepcion = framework::readSystemVariable(kMnjFRecepcion).text;
    Hab_Recepcion();
    if (LOC.Concepto == 1) show(kTabConceptos);
    // The equivalent document is drawn when a payable is saved: shown to payables, never typed.
    show(S("?FCT:DOCUMENTOEQ"), false);
    if (FCT().CLASE.clip() == QLatin1String("P")) {
        show(S("?FCT:DOCUMENTOEQ"));
        enableControl(S("?FCT:DOCUMENTOEQ"), false);
    }
    if (request() == Request::Insert && autoDate_ == 1 && GLO::CLASE_NOM.clip() == QLatin1String("C")) {
        FCT().ANO = clip(year_);
        FCT().MES = clip(month_);
        FCT().DIA = twoDigits(dayOfMonth(today()));
        // A day the period's month does not have runs on into the next month.
        FCT().F_FACTURA = makeDate(static_cast<int>(accounting::toNumber(FCT().ANO)),
                                   static_cast<int>(accounting::toNumber(FCT().MES)),
                                   static_cast<int>(accounting::toNumber(FCT().DIA)));
    }
    if (LOC.MNJ_Convenio == 1 && FCT().CLASE.clip() == QLatin1String("P")) show(S("?FCT:IND_CONVENIO"));
    Hab_Convenio();
    Display();
}

void FrmFCT::Hab_Recepcion() {
    const bool shown = LOC.MNJ_FRecepcion.clip() == QLatin1String("S");
    show(S("?FCT:F_CANCELADO"), shown);
    show(S("?Button21"), shown);
    Display();
}

void FrmFCT::Hab_Convenio() {
    show(kTabConvenio, false);
    require(S("?FCT:CONVENIO"), false);
    require(S("?FCT:CPTCONVENIO"), false);
    CNV().clear();
    CPTV().clear();
    if (LOC.MNJ_Convenio == 1 && FCT().CLASE == "P" && FCT().IND_CONVENIO == "F") {
        show(kTabConvenio);
        require(S("?FCT:CONVENIO"), true);
        require(S("?FCT:CPTCONVENIO"), true);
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
    show(S("?FCT:TP_APLICACION"), GLO::TP_APLICACION == "3");
    // The list has two entries: any other value selects none and is kept.
    Display();
}

void FrmFCT::Hab_Cuotas() {
    require(S("?FCT:TP_AMORTIZA"), false);
    show(kTabCuotas, false);
    if (accounting::toNumber(FCT().GEN_CUOTA) == 1) {
        show(kTabCuotas);
        require(S("?FCT:TP_AMORTIZA"), true);
        window().setFocus(S("?FCT:TP_AMORTIZA"));
    }
    Display();
}

void FrmFCT::Hab_VendCob() {
    const bool collector = className() == QLatin1String("C");
    for (const char* name : {"?FCT:COBRADOR", "?CallLookup:6"})
        show(S(name), collector);
    for (const char* name : {"?FCT:VENDEDOR", "?CallLookup:7"})
        show(S(name), !collector);
    Display();
}

void FrmFCT::Hab_Diferido() {
    for (const char* name : {"?FCT:TRANS_DFR", "?FCT:F_INICIAL", "?FCT:F_VIGENCIA", "?FCT:AMORTIZACION"})
        require(S(name), false);
    enableControl(S("?FCT:F_INICIAL"), false);
    enableControl(S("?FCT:F_VIGENCIA"), false);
    show(S("?Button14"), false);
    const bool deferred = FCT().DIFERIDO == "1";
    for (const char* name : {"?GROUP1", "?FCT:TRANS_DFR", "?FCT:F_INICIAL", "?FCT:F_VIGENCIA",
                             "?FCT:AMORTIZACION", "?CallLookup:11", "?Button16"})
        show(S(name), deferred);
    if (deferred)
        for (const char* name : {"?FCT:TRANS_DFR", "?FCT:F_INICIAL", "?FCT:F_VIGENCIA", "?FCT:AMORTIZACION"})
            require(S(name), true);
    Display();
}

void FrmFCT::Hab_Tipo() {
    const bool numbered = accounting::toNumber(CFTP().IND_CONSECUTIVO) == 1;
    enableControl(S("?FCT:N_FACTURA"), !numbered);
    require(S("?FCT:N_FACTURA"), !numbered);

    show(S("?FCT:CUOTA:2"), false);
    if (LOC.Val_Fecha == 1) {
        show(S("?FCT:F_FACTURA"));
        show(S("?Button9"));
    }

    for (const char* name : {"?FCT:ANO", "?FCT:MES", "?CallLookup:9"})
        show(S(name), false);
    const bool receivable = GLO::CLASE_NOM.clip() == QLatin1String("C");
    if (!receivable) LOC.Val_Fecha = 1;
    if (LOC.Val_Fecha == 2 && receivable)
        for (const char* name : {"?FCT:ANO", "?FCT:MES", "?CallLookup:9"})
            show(S(name));

    show(S("?FCT:DIA"), false);
    show(S("?FCT:F_FACTURA:2"), false);
    require(S("?FCT:DIA"), false);

    const bool byAccounts = GLO::TP_APLICACION.clip() == QLatin1String("1");
    if (byAccounts) {
        CPC().clear();
        CPC().COMPANIA = FCT().COMPANIA;
        CPC().ANO = year_;
        CPC().MES = month_;
        const bool found = CPC.file().tryFetch(CPCLLAVE);
        LOC.AnoPer = year_;
        LOC.MesPer = clip(month_);
        LOC.FechaIniPer = found ? CPC().FECHAINI : 0;
        LOC.FechaFinPer = found ? CPC().FECHAFIN : 0;
        show(S("?FCT:CUOTA:2"));
        if (LOC.Val_Fecha == 1) {
            show(S("?FCT:F_FACTURA"), false);
            show(S("?Button9"), false);
        }
        show(S("?FCT:DIA"));
        show(S("?FCT:F_FACTURA:2"));
        require(S("?FCT:DIA"), true);
        // A prompt that a field rule gave the control is the rule's, not the form's.
        const QString prompt = window().control(S("?FCT:CUOTA:2")).prompt.trimmed();
        if (prompt == QLatin1String("Gasto/Ingreso :") || prompt == QLatin1String("Valor Gasto :") ||
            prompt == QLatin1String("Valor Ingreso :"))
            window().setPrompt(S("?FCT:CUOTA:2"), GLO::CLASE_NOM.clip() == QLatin1String("P")
                                                      ? S("  Valor Gasto :")
                                                      : S("Valor Ingreso :"));
    }
    require(S("?FCT:CUOTA:2"), byAccounts);

    if (FCT().ACUM_PAG > 0) {
        for (const char* name :
             {"?FCT:F_FACTURA", "?Button9",         "?FCT:IDTERCERO", "?CallLookup",   "?FCT:VR_FACTURA",
              "?FCT:IND_TASA",  "?FCT:TRANSACCION", "?CallLookup:2",  "?CallLookup:5", "?CallLookup:8",
              "?FCT:PLAZO",     "?FCT:TIPO_CAL",    "?FCT:MONEDA",    "?CallLookup:3", "?FCT:COBRADOR",
              "?CallLookup:6",  "?FCT:VENDEDOR",    "?CallLookup:7",  "?FCT:CIUDAD",   "?CallLookup:10",
              "?FCT:DIFERIDO",  "?GROUP1",          "?FCT:CUOTA:2",   "?FCT:F_VENCE",  "?Button10"})
            enableControl(S(name), false);
    }
    Display();
}

void FrmFCT::Lee_Tipos() {
    CFTP().CLASE = FCT().CLASE;
    CFTP().TIPO = FCT().TIPO;
    if (!CFTP.file().tryFetch(CFTPLLAVE)) CFTP().clear();
    CFTS().CLASE = FCT().CLASE;
    CFTS().SUBTIPO = FCT().SUBTIPO;
    if (!CFTS.file().tryFetch(CFTSLLAVE)) CFTS().clear();
}

void FrmFCT::Busca_NIT() {
    const QString statement = S("SELECT * FROM PRO WHERE PRO.NIT = ") + FNSQLFMT(FCT().IDTERCERO.clip());
    data::FileManager& pro = PRO.file();
    if (!pro.trySql(statement)) {
        runtime::SetClipboard(statement);
        runtime::Stop(S("PRO ") + data::ctx().status().message + S("  ") + fileError());
        return;
    }
    pro.next();
    pro.abandonReads();
    Display();
}

void FrmFCT::Var_Tercero() {
    LOC.DESCUENTOFIJO = "";
    data::FileManager& vgsd = VGSD.file();
    const QString statement = S("SELECT * FROM VGSD WHERE VGSD.USO = ") + FNSQLFMT(S("Tercero")) +
                              S(" AND ") + S("VGSD.IDENTIFICADOR = ") + FNSQLFMT(FCT().IDTERCERO.str());
    if (!vgsd.trySql(statement)) {
        runtime::Stop(fileError());
    } else {
        while (vgsd.next()) {
            const QString variable = VGSD().IDVARIABLE.clip().toUpper();
            const QString value = VGSD().DATO.str();
            const double number = accounting::toNumber(value);
            if (std::round(number) <= 0) continue;
            if (variable == QLatin1String("PRO:DESCUENTOFIJO")) {
                LOC.DESCUENTOFIJO = S("Descuento ") + clip(value) + S(" %");
            } else if (variable == QLatin1String("PRO:PLAZO")) {
                FCT().PLAZO = static_cast<std::int32_t>(number);
                FCT().F_VENCE = FCT().F_FACTURA + FCT().PLAZO;
            }
        }
    }
    if (isClassC(GLO::CLASE) && FCT().CIUDAD.isBlank()) FCT().CIUDAD = PRO().CIUDAD;
    Display();
}

// ---------------------------------------------------------------------------------------------
// Field acceptance

int FrmFCT::TakeAccepted(Control& control) {
    const int level = FormManager::TakeAccepted(control);
    if (control.name.compare(kOk, Qt::CaseInsensitive) == 0) return level;
    if (level != Level::Benign) return level;
    for (const LookUp& l : lookUps_) {
        if (control.name.compare(l.field, Qt::CaseInsensitive) == 0) return acceptField(l);
        if (control.name.compare(l.button, Qt::CaseInsensitive) == 0) return pressButton(l);
    }
    const QString name = control.name.toUpper();
    if (name == QLatin1String("?FCT:IND_CONVENIO")) {
        Hab_Convenio();
    } else if (name == QLatin1String("?FCT:DIA")) {
        if (LOC.Val_Fecha == 1) {
            FCT().F_FACTURA = makeDate(static_cast<int>(accounting::toNumber(LOC.AnoPer)),
                                       static_cast<int>(accounting::toNumber(LOC.MesPer)),
                                       static_cast<int>(accounting::toNumber(FCT().DIA)));
            if (FCT().F_FACTURA > LOC.FechaFinPer) {
                inform(S("Fecha de la Factura no Puede ser Superior a la Fecha Final del Periodo Contable"),
                       S("Fecha"));
                FCT().F_FACTURA = LOC.FechaFinPer;
                window().setFocus(S("?FCT:DIA"));
            }
            if (FCT().F_FACTURA < LOC.FechaIniPer) {
                inform(S("Fecha de la Factura no Puede ser Inferior a la Fecha Inicial del Periodo Contable"),
                       S("Fecha"));
                FCT().F_FACTURA = LOC.FechaIniPer;
                window().setFocus(S("?FCT:DIA"));
            }
            FCT().DIA = twoDigits(dayOfMonth(FCT().F_FACTURA));
            FCT().F_VENCE = FCT().F_FACTURA + FCT().PLAZO;
        } else if (LOC.Val_Fecha != 2 && FCT().F_FACTURA <= 0) {
            FCT().F_FACTURA = makeDate(static_cast<int>(accounting::toNumber(LOC.AnoPer)),
                                       static_cast<int>(accounting::toNumber(LOC.MesPer)),
                                       static_cast<int>(accounting::toNumber(FCT().DIA)));
        }
        Display();
    } else if (name == QLatin1String("?BUTTON9")) {
        calendar(FCT().F_FACTURA);
    } else if (name == QLatin1String("?FCT:CUOTA:2")) {
        if (!(FCT().VR_FACTURA > 0)) {
            FCT().VR_FACTURA = FCT().CUOTA;
            window().setFocus(S("?FCT:IND_TASA"));
        }
        Display();
    } else if (name == QLatin1String("?FCT:VR_FACTURA")) {
        if (LOC.RoundFCT == 1) FCT().VR_FACTURA = std::round(FCT().VR_FACTURA);
        Display();
    } else if (name == QLatin1String("?BUTTON21")) {
        calendar(FCT().F_CANCELADO);
    } else if (name == QLatin1String("?FCT:PLAZO")) {
        // Plain days whatever the calendar of the plan.
        FCT().F_VENCE = FCT().F_FACTURA + FCT().PLAZO;
        Display();
    } else if (name == QLatin1String("?BUTTON10")) {
        calendar(FCT().F_VENCE);
    } else if (name == QLatin1String("?FCT:DIFERIDO")) {
        Hab_Diferido();
        if (FCT().DIFERIDO == "1") {
            if (!(FCT().F_INICIAL > 0)) FCT().F_INICIAL = today();
        } else {
            FCT().TRANS_DFR = "";
            FCT().F_VIGENCIA = 0;
            FCT().F_INICIAL = 0;
        }
        Display();
    } else if (name == QLatin1String("?BUTTON16")) {
        calendar(FCT().F_INICIAL);
        Calc_FinDfr();
    } else if (name == QLatin1String("?FCT:AMORTIZACION")) {
        Calc_FinDfr();
    } else if (name == QLatin1String("?BUTTON14")) {
        calendar(FCT().F_VIGENCIA);
    }
    return Level::Benign;
}

int FrmFCT::acceptField(const LookUp& l) {
    const Control* field = window().find(l.field);
    const int f = FCT.def().fieldIndex(clip(l.field).mid(1));
    const bool filled = !clip(FCT.def().value(FCT.file().record(), f).toString()).isEmpty();
    if (filled || (field && field->required)) {
        l.prime();
        if (!data::ctx().file(l.key.table()).tryFetch(l.key)) {
            if (Run(l.procedure, Request::Select) == Response::Completed) {
                l.copy();
            } else {
                window().setFocus(l.field);
                Display();
                return Level::Notify;
            }
        }
    }
    Display();
    l.after();
    return Level::Benign;
}

int FrmFCT::pressButton(const LookUp& l) {
    l.prime();
    if (Run(l.procedure, Request::Select) == Response::Completed) l.copy();
    Display();
    l.after();
    return Level::Benign;
}

void FrmFCT::calendar(Date& date) {
    date = security::O_CALENDAR(date);
    Display();
}

bool FrmFCT::TerceroAceptado() {
    PRO().IDTERCERO = FCT().IDTERCERO;
    if (!PRO.file().tryFetch(PROLLAVE)) {
        PRO().clear();
        PRO().IDTERCERO = FCT().IDTERCERO;
    }
    require(S("?FCT:CIUDAD"), PRO().IND_CIUDAD == "1");
    if (Val_Inactivo()) {
        inform(S("El tercero ") + FCT().IDTERCERO.clip() + S(" se encuentra inactivo "), S("Verifique"));
        window().setFocus(S("?FCT:IDTERCERO"));
        Display();
        return false;
    }
    Var_Tercero();
    Trans_Categoria();
    Val_EMP();
    Plazo_Def();
    return true;
}

bool FrmFCT::Val_Inactivo() {
    VGSD().clear();
    VGSD().USO = "Tercero";
    VGSD().IDENTIFICADOR = FCT().IDTERCERO.clip();
    VGSD().IDVARIABLE = "Pro:Estado";
    LOC.Inactivo = VGSD.file().tryFetch(VGSDLLAVE) && VGSD().DATO.clip() == QLatin1String("1") ? 1 : 0;
    return LOC.Inactivo == 1;
}

void FrmFCT::Trans_Categoria() {
    if (!FCT().TRANSACCION.isBlank()) return;
    const QString statement = S(" SELECT * FROM PROD,PROR WHERE  PROD.CATEGORIA = PROR.CATEGORIA AND "
                                "PROR.IDTERCERO = ") +
                              FNSQLFMT(FCT().IDTERCERO.clip()) + S(" AND ") + S(" PROD.APLICA = ") +
                              FNSQLFMT(FCT().CLASE.clip());
    data::FileManager& prod = PROD.file();
    if (!prod.trySql(statement)) {
        runtime::SetClipboard(statement);
        runtime::Message(clip(statement) + S(" ") + fileError());
    } else {
        if (prod.next() && !PROD().TRANSACCION.isBlank()) FCT().TRANSACCION = PROD().TRANSACCION;
        prod.abandonReads();
    }
    if (FCT().TRANSACCION.isBlank()) FCT().TRANSACCION = VCF().TRANSACCION;
    Display();
}

void FrmFCT::Val_EMP() {
    EMP().IDTERCERO = FCT().IDTERCERO;
    if (!EMP.file().tryFetch(EMPLLAVE)) return;
    const QString who = S("El proveedor ") + FCT().IDTERCERO.clip() + S(" ") + PRO().RAZONSOCIAL.clip();
    if (EMP().ESTADO == "R")
        inform(who + S(" es un Empleado retirado al ") + format(EMP().F_RETIRO, S("@d6.")), S("Advertencia"));
    else
        inform(who + S(" es un Empleado activo "), S("Advertencia"));
}

void FrmFCT::Plazo_Def() {
    if (request() != Request::Insert) return;
    if (!(FCT().PLAZO > 0)) FCT().PLAZO = TRF().PLAZO;
    if (!(FCT().PLAZO > 0)) FCT().PLAZO = static_cast<std::int32_t>(accounting::toNumber(PRO().PLAZO));
    if (!(FCT().AMORTIZACION > 0)) FCT().AMORTIZACION = TRF().AMORTIZACION;
    Display();
}

void FrmFCT::Calc_FinDfr() {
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
    if (FCT().F_INICIAL > FCT().F_VIGENCIA) {
        inform(S("Fecha de Inicial del Diferido (") + format(FCT().F_INICIAL, S("@d6.")) + S(")") +
                   S(" Mayor a la Fecha Final (") + format(FCT().F_VIGENCIA, S("@d6.")) + S(")"),
               S("Revise"));
        window().setFocus(kOk);
        return false;
    }
    if (FCT().F_INICIAL > 0 && FCT().F_VIGENCIA > 0) {
        Val_MesCerrado();
        if (LOC.MesCerrado == 1) {
            inform(S("No Puede Generar Diferidos en Meses Cerrados"), S("Revise Fechas del Diferido"));
            window().setFocus(kOk);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Completion

int FrmFCT::TakeCompleted() {
    if (request() == Request::Delete) {
        // Its lines would be left without a header, whoever asks for the delete.
        const std::optional<bool> lines = hasLines(FCT().CNSFCT.str());
        if (!lines) {
            runtime::Message(S("DELETE FCT ") + clip(data::ctx().status().reason()));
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
    if (!deferralAccepted()) return Level::Notify;
    if (request() == Request::Insert) {
        if (const int level = completeInsert(); level != Level::Benign) return level;
    }
    if (request() == Request::Change) FCT().F_VENCE = FCT().F_FACTURA + FCT().PLAZO;
    FCT().TP_APLICACION = GLO::TP_APLICACION;
    periodColumns();
    if (request() != Request::Change) return FormManager::TakeCompleted();

    // The header and its items' third party are written together or not at all.
    data::Context& c = data::ctx();
    if (!c.beginTransaction({S("FCT"), S("FCTI")})) {
        runtime::Message(c.errorText());
        return Level::Notify;
    }
    const int level = FormManager::TakeCompleted();
    if (level != Level::Benign || response() != Response::Completed) {
        if (c.inTransaction()) c.rollback();
        return level == Level::Benign ? Level::Notify : level;
    }
    if (!Act_TerceroFCTI()) {
        c.rollback();
        window().clearClose();
        setResponse(Response::Cancelled);
        return Level::Notify;
    }
    if (!c.commit()) {
        runtime::Message(c.errorText());
        c.rollback();
        window().clearClose();
        setResponse(Response::Cancelled);
        return Level::Notify;
    }
    return Level::Benign;
}

int FrmFCT::completeInsert() {
    FCTRecord saved = FCT();
    const QString statement = S("SELECT FCT.N_FACTURA FROM FCT   WHERE  FCT.COMPANIA = ") +
                              FNSQLFMT(FCT().COMPANIA.clip()) + S(" AND ") + S(" FCT.CLASE = ") +
                              FNSQLFMT(FCT().CLASE.clip()) + S(" AND ") + S(" FCT.N_FACTURA = ") +
                              FNSQLFMT(FCT().N_FACTURA.clip());
    data::FileManager& fct = FCT.file();
    if (!fct.trySql(statement)) {
        // A check that could not run proves nothing: the save waits until it can.
        runtime::SetClipboard(statement);
        runtime::Stop(S("FCT ") + data::ctx().status().message + S("  ") + fileError());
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

    if (accounting::toNumber(CFTP().IND_CONSECUTIVO) == 1) {
        GLO::PREFIJOCNS =
            CFTP().PREFIJO.isBlank() ? FCT().CLASE.clip().toUpper() + S("FCT") : CFTP().PREFIJO.str();
        const QString answer = accounting::OGENGCSS(GLO::PREFIJOCNS.clip(), S("1"), QString());
        if (LOC.SinCeros.clip().toUpper() != QLatin1String("S"))
            FCT().N_FACTURA = answer;
        else
            FCT().N_FACTURA = format(accounting::toNumber(answer), S("@N_8")).trimmed();
        if (FCT().N_FACTURA.isBlank()) {
            inform(S("Revise Consecutivos para Prefijo ") + GLO::PREFIJOCNS.clip(), S(" Revise GCSP"));
            return Level::Notify;
        }
    }

    if (FCT().CLASE.clip().toUpper() == QLatin1String("P")) {
        PRO().IDTERCERO = FCT().IDTERCERO;
        if (!PRO.file().tryFetch(PROLLAVE)) PRO().clear();
        if (PRO().IND_DOCEQUIVALENTE.clip().toUpper() == QLatin1String("S")) {
            FCT().DOCUMENTOEQ = accounting::OGENGCSS(S("DEQ"), S("1"), QString());
            if (FCT().DOCUMENTOEQ.isBlank()) {
                inform(S("Revise Consecutivos para Documentos Equivalentes Prefijo DEQ"), S(" Revise GCSP"));
                return Level::Notify;
            }
        }
    }
    Display();
    return Level::Benign;
}

void FrmFCT::periodColumns() {
    if (LOC.Val_Fecha == 1) {
        FCT().ANO = clip(format(year(FCT().F_FACTURA), S("@N4")));
        FCT().MES = twoDigits(month(FCT().F_FACTURA));
        FCT().DIA = twoDigits(dayOfMonth(FCT().F_FACTURA));
    } else if (LOC.Val_Fecha != 2) {
        // Without a period received (outside installation type "1") the date's own is taken.
        const bool period = !LOC.AnoPer.isBlank();
        FCT().ANO = period ? clip(format(accounting::toNumber(LOC.AnoPer), S("@N4")))
                           : clip(format(year(FCT().F_FACTURA), S("@N4")));
        FCT().MES = period ? twoDigits(static_cast<int>(accounting::toNumber(LOC.MesPer)))
                           : twoDigits(month(FCT().F_FACTURA));
        FCT().DIA = twoDigits(dayOfMonth(FCT().F_FACTURA));
    }
}

bool FrmFCT::Act_TerceroFCTI() {
    const QString statement = S("UPDATE FCTI SET IDTERCERO = ") + FNSQLFMT(FCT().IDTERCERO.clip()) +
                              S(" WHERE ") + S("FCTI.CNSFCT = ") + FNSQLFMT(FCT().CNSFCT.clip()) +
                              S(" AND ") + S("FCTI.IDTERCERO = ") + FNSQLFMT(LOC.TerceroAnt.clip());
    if (FCTI.file().trySql(statement)) return true;
    runtime::Message(fileError());
    return false;
}

bool FrmFCT::numberTaken() {
    const data::RowAnswer a = data::firstValue(
        S("FCT"),
        S("SELECT CNSFCT FROM FCT WHERE COMPANIA = ? AND CLASE = ? AND N_FACTURA = ? AND CNSFCT <> ?"),
        {data::keyText(FCT().COMPANIA.str()), data::keyText(FCT().CLASE.str()),
         data::keyText(FCT().N_FACTURA.str()), data::keyText(FCT().CNSFCT.str())});
    return a.ok && a.found;
}

void FrmFCT::reportRefusal() {
    // The header's transaction ends first: a refused statement leaves it unable to run another.
    const ErrorStatus refused = data::ctx().status();
    if (data::ctx().inTransaction()) data::ctx().rollback();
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
