// The item form: its window, opening, settings and locks, the save and the acceptance of fields.
#include "plan/frm_fcti.h"

#include "platform/core/cents.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/queues.h"
#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/core/whole.h"
#include "platform/data/context.h"
#include "platform/data/tables/cnv.h"
#include "platform/data/tables/cptv.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/cugh.h"
#include "platform/data/tables/dfr.h"
#include "platform/data/tables/dtup.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ipfr.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/mnd.h"
#include "platform/data/tables/pdr.h"
#include "platform/data/tables/pdri.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/ret.h"
#include "platform/data/tables/trc.h"
#include "platform/data/tables/trcp.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/trfi.h"
#include "platform/data/tables/trfp.h"
#include "platform/data/tables/vgsd.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"
#include "platform/selection/item_pickers.h"
#include "platform/selection/picker.h"

#include <cmath>

namespace zort::plan {

using namespace zort::tables;
using zort::accounting::FNSQLFMT;
using zort1::fetchOrBlank;
using zort1::inform;
using zort1::installationOne;
using zort1::is;
using zort1::isAnyCase;
using zort1::S;
namespace Level = framework::Level;
namespace names = framework::names;
namespace Request = framework::Request;
namespace Response = framework::Response;
using framework::SystemVariable;
using framework::Tell;
using runtime::Control;

namespace {

// Every item number a commitment can hold is taken.
const QString kSinNumeros = QString::fromUtf8("El Compromiso no Admite Mas Items");

// These names are the keys by which the look-ups, the handlers and the secured list find a
// control, so the same text has to serve for all of them.
const QString kImputacion = S("?FCTI:IMPUTACION");
const QString kNCheque = S("?FCTI:N_CHEQUE");
const QString kVrTotal = S("?FCTI:VR_TOTAL");
const QString kDbCr = S("?FCTI:DB_CR");
const QString kCxpCxc = S("?FCTI:CXP_CXC");
const QString kCptoReten = S("?FCTI:CPTORETEN");
const QString kBase = S("?FCTI:BASE");
const QString kTasa = S("?FCTI:TASA");
const QString kMnjConvenio = S("?FCTI:MNJ_CONVENIO");
const QString kConvenio = S("?FCTI:CONVENIO");
const QString kCptConvenio = S("?FCTI:CPTCONVENIO");
const QString kCptConvenioLookup = S("?CallLookup:6");
const QString kDetalle = S("?FCTI:DETALLE");
const QString kReferencia1 = S("?FCTI:REFERENCIA1");
const QString kReferencia2 = S("?FCTI:REFERENCIA2");
const QString kProceso = S("?FCTI:PROCESO");
const QString kCantidad = S("?FCTI:CANTIDAD");
const QString kVrUnitario = S("?FCTI:VR_UNITARIO");
const QString kDocumentoEq = S("?FCTI:DOCUMENTOEQ");
const QString kNCuota = S("?FCTI:N_CUOTA");
const QString kTab3 = S("?TAB3");

// The look-up procedures, by number.
enum Procedure { Imputations = 1, Advances, Withholdings, Agreements, AgreementConcepts, Distributions };

const SystemVariable kSLCIPF{"SLCIPF", "Seleccion Retencion CxP", zort::accounting::Numerica, "1"};
const SystemVariable kDetalleReq{"FCTI:Detalle_Req", "Detalle requerido en items de facturas",
                                 zort::accounting::Numerica, "0"};
const SystemVariable kRoundFCT{"FCT:RoundFCT", "Redondear valor en Causación de CxP y CxC",
                               zort::accounting::Numerica, "0"};
const SystemVariable kRoundBase{"RoundBase", "Redondeo del Valor por la Base", zort::accounting::Numerica,
                                "0"};
const SystemVariable kMnjConvenioVar{"MCH:MNJ_Convenio", "Manejo de Suministros por Convenio",
                                     zort::accounting::Numerica, "0"};
const SystemVariable kNtzDef{"FCTI:NtzDef", "Manejo Naturaleza por defecto", zort::accounting::Alfanumerica,
                             "N"};
// This setting and kSlcTASA are read when the commitment's IND_TASA is neither "1" nor "2"; for
// those two LeeVariables fixes both values itself.
const SystemVariable kTasaFCTI{"FCTI:TasaFCTI", "Manejo de la tasa para imputación Normal",
                               zort::accounting::Numerica, "0"};
const SystemVariable kSlcTASA{"SlcTASA", "Digitar Manualmente el porcentaje para imputación Normal",
                              zort::accounting::Numerica, "0"};
const SystemVariable kCancelarFCTI{"FCTI:CancelarFCTI", "No Crear Item de Factura al Cancelar",
                                   zort::accounting::Numerica, "0"};

// An amount in a message: under its picture, without the blanks around it.
QString amount(double v, const char* picture) {
    return zort::format(v, S(picture)).trimmed();
}

// In binary 0.1 + 0.2 lies slightly above 0.3, but both give 0.30 here, so a sum that exactly
// meets its limit is not refused.
double hundredths(double v) {
    return std::round(v * 100.0) / 100.0;
}

// The imputation's class code marks the lines that follow the instalment's value.
bool classFollows() {
    // This reads whatever row the IPF buffer holds, as groupIs does, so the item's imputation must
    // have been fetched before either is asked.
    const QString c = clip(IPF().TIPOCPTO.str()).toUpper();
    return c == QLatin1String("GA") || c == QLatin1String("IN") || c == QLatin1String("CT") ||
           c == QLatin1String("CM");
}
bool groupIs(const char* g) {
    return is(IPF().CLASECTA.str(), g);
}

void fetchImputation() {
    fetchOrBlank(IPFLLAVE, [&] {
        IPF().COMPANIA = clip(GLO::CIAUSR.str());
        IPF().IMPUTACION = clip(FCTI().IMPUTACION.str());
    });
}

} // namespace

// The controls are declared first, then the look-ups and handlers that name them, and last the
// secured list. The lambdas read the record buffers when they run, so the wiring holds for
// whichever item is in hand.
FrmFCTIcWindow::FrmFCTIcWindow(const GFCTIGroup& group, ItemFormConfig config)
    : FormManager(config.securityName, S("Registro de Plan de Pagos"), FCTILLAVE), GFCTI(group),
      Referencias(*this, kTab3), config_(std::move(config)) {
    Referencias.lookUpByKeptFlag = config_.lookUpByKeptFlag;
    shows(S("?LOC:MENSAJE"), S("@s30"), LOC.MENSAJE);
    shows(S("?LOC:DESPORCENTAJE"), S("@s40"), LOC.DESPORCENTAJE);
    tab(names::Tab1, S("General"));
    entry(kImputacion, S("Cpto :"), S("@s16")).mandatory(false);
    button(names::LookUp, S("...")).beside = kImputacion;
    entry(kNCheque, S("Anticipo :"), S("@s16"));
    button(names::LookUp4, S("...")).beside = kNCheque;
    entry(kVrTotal, S("Valor :"), S("@n19.2"));
    choices(kDbCr, S("Db/Cr :"), {{S("DB"), S("DB")}, {S("CR"), S("CR")}});
    check(kCxpCxc, S("CxC"), S("1"), S("0"));
    shows(S("?IPF:DESCRIPCION"), S("@s60"));
    entry(kCptoReten, S("Cpto &Retención:"), S("@s4"));
    entry(kBase, S("Base :"), S("@n21.2"));
    entry(kTasa, S("Tasa :"), S("@n15.4"));
    shows(S("?RET:NOMCONCEPTO"), S("@s40"));
    shows(S("?RET:MINIMO"), S("@n12.2b"));
    // The ticked value "F" and the clear value "N" are what RefrescaConvenio and ChequeaConvenio
    // test in MNJ_CONVENIO; other codes would be taken for neither.
    check(kMnjConvenio, S("Aplica Convenio"), S("F"), S("N"));
    entry(kConvenio, S("Convenio :"), S("@s20"));
    entry(kCptConvenio, S("Concepto :"), S("@s30"));
    entry(kDetalle, S("Detalle :"), S("@s255"));
    entry(kReferencia1, S("&Referencia 1 :"), S("@s20"));
    entry(kReferencia2, S("&Referencia 2 :"), S("@s20"));
    entry(kProceso, S("Distribución :"), S("@s20"));
    entry(kCantidad, S("Cant :"), S("@n10.2"));
    entry(kVrUnitario, S("Vr Unit :"), S("@n19.2"));
    // The third party stands on the first tab. The loop for the second tab starts at index 1, so
    // the third party has to be the first entry of kDimensions or it would appear twice.
    const Dimension& tercero = kDimensions[kTercero];
    entry(S(tercero.entry), S(tercero.prompt), S("@s21"));
    button(S(tercero.button), S("...")).beside = S(tercero.entry);
    shows(S(tercero.description), S(tercero.descriptionPicture));
    entry(kDocumentoEq, S("Documento Equivalente :"), S("@s20"));
    entry(kNCuota, S(""), S("@n2"));
    tab(kTab3, S("Referencias"));
    for (size_t d = 1; d < kDimensions.size(); ++d) {
        const Dimension& dim = kDimensions[d];
        entry(S(dim.entry), S(dim.prompt), S("@s20"));
        button(S(dim.button), S("...")).beside = S(dim.entry);
        shows(S(dim.description), S(dim.descriptionPicture));
    }
    outsideTabs();
    closingButtons({});
    setActionTexts(S("Record Will Be Added"), S("Record Will Be Changed"), {});
    Referencias.bindDescriptions();

    setProcedure(Imputations, [] { NUBAC::SLCIPF(); });
    // The advance selector is a later window: reached by its exported name, with the beneficiary.
    setProcedure(Advances, [] {
        QString beneficiary = clip(FCTI().IDTERCERO.str());
        // A selector that cannot be called counts as cancelled. Run then does not return
        // Completed, and the callers leave the item's advance fields alone.
        if (!zort1::callWithinModule(S("ZORT1:SLCMBC"), beneficiary))
            data::ctx().GlobalResponse = Response::Cancelled;
    });
    setProcedure(Withholdings, [] { NUBA0::BRWRET(); });
    setProcedure(Agreements, [] { NUBA2::SLCCNV(); });
    setProcedure(AgreementConcepts, [] { NUBA2::SLCCPTVCNV(); });
    setProcedure(Distributions, [] { NUBA2::BRWPDR(); });

    // The imputation's button path differs from its entry path, so only the entry is a look-up.
    lookUp({kImputacion,
            {},
            Imputations,
            IPFLLAVE,
            [] {
                IPF().COMPANIA = GLO::CIAUSR.str();
                IPF().IMPUTACION = FCTI().IMPUTACION.str();
            },
            [] { FCTI().IMPUTACION = IPF().IMPUTACION.str(); },
            [this] { ImputacionEntrada(); }});
    lookUp({kCptoReten, names::LookUp2, Withholdings, RETLLAVE,
            [] { RET().CONCEPTO = FCTI().CPTORETEN.str(); }, [] { FCTI().CPTORETEN = RET().CONCEPTO.str(); },
            [this] {
                Display();
                // The concept's rate must be in the item before the value is worked out from it,
                // so TasaConcepto comes ahead of ValorRetencion.
                TasaConcepto();
                Display();
                ValorRetencion();
            }});
    lookUp({kConvenio, names::LookUp5, Agreements, CNVLLAVE, [] { CNV().CONVENIO = FCTI().CONVENIO.str(); },
            [] { FCTI().CONVENIO = CNV().CONVENIO.str(); }});
    lookUp({kCptConvenio, kCptConvenioLookup, AgreementConcepts, CPTVLLAVE,
            [] {
                CPTV().CONVENIO = FCTI().CONVENIO.str();
                // The entry takes 30 characters, but the concept key is read with the first four.
                // LeeVariables cuts it in the same way.
                CPTV().CONCEPTO = FCTI().CPTCONVENIO.str().left(4);
            },
            [] { FCTI().CPTCONVENIO = CPTV().CONCEPTO.str(); }});
    lookUp({kProceso, names::LookUp3, Distributions, PDRLLAVE, [] { PDR().PROCESO = FCTI().PROCESO.str(); },
            [] { FCTI().PROCESO = PDR().PROCESO.str(); }});

    onAccepted(names::LookUp, [this](Control&) { return ImputacionBoton(); });
    onAccepted(kNCheque, [this](Control&) { return EntradaAnticipo(); });
    onAccepted(names::LookUp4, [this](Control&) { return BotonAnticipo(); });
    onPressed(kBase, [this] { ValorRetencion(); });
    onPressed(kTasa, [this] { ValorRetencion(); });
    onPressed(kMnjConvenio, [this] { RefrescaConvenio(); });
    onPressed(kReferencia1, [this] { AdvertenciaReferencia(); });
    onPressed(kCantidad, [this] { CalculaValorUnitario(); });
    onPressed(kVrUnitario, [this] { CalculaValorUnitario(); });
    Referencias.handleControls();

    const QStringList base{kImputacion,
                           names::LookUp,
                           kNCheque,
                           names::LookUp4,
                           kVrTotal,
                           kCptoReten,
                           names::LookUp2,
                           kBase,
                           kTasa,
                           kConvenio,
                           names::LookUp5,
                           kCptConvenio,
                           kCptConvenioLookup,
                           kDetalle,
                           kReferencia1,
                           kReferencia2,
                           kProceso,
                           names::LookUp3,
                           kCantidad,
                           kVrUnitario,
                           S("?FCTI:IDTERCERO"),
                           S("?Button18"),
                           kDocumentoEq,
                           kNCuota,
                           S("?FCTI:CCOSTO"),
                           S("?Button13"),
                           S("?FCTI:PROYECTO"),
                           S("?Button7"),
                           S("?FCTI:DPTO"),
                           S("?Button8"),
                           S("?FCTI:AREA"),
                           S("?Button15"),
                           S("?FCTI:SECCION"),
                           S("?Button11"),
                           S("?FCTI:UBICACION"),
                           S("?Button4"),
                           S("?FCTI:GRUPO"),
                           S("?Button21"),
                           S("?Button22"),
                           S("?FCTI:SUBGRUPO"),
                           S("?FCTI:PRODUCTO"),
                           S("?Button20"),
                           S("?FCTI:SUCURSAL"),
                           S("?Button12"),
                           names::Ok,
                           names::Cancel,
                           names::Help};
    // A configured list replaces the base list outright and is not merged with it. A control added
    // to the form has to be added to the list in use as well.
    secure(config_.secured.isEmpty() ? base : config_.secured);
}

std::vector<const data::TableDef*> FrmFCTIcWindow::usedTables() const {
    return {&FCTI.def(), &CNV.def(),  &IPF.def(),  &MBC.def(),  &MND.def(),  &PDR.def(),
            &VGSD.def(), &RET.def(),  &TRFP.def(), &TRFI.def(), &PRO.def(),  &TRF.def(),
            &FCT.def(),  &CUE.def(),  &MCH.def(),  &DFR.def(),  &IPFR.def(), &PDRI.def(),
            &TRC.def(),  &TRCP.def(), &DTUP.def(), &CPTV.def(), &CUGH.def()};
}

int FrmFCTIcWindow::Init() {
    // Priming clears the buffer: the detail the caller left is put aside first.
    detalleAparte_ = FCTI().DETALLE.str();
    const int requested = data::ctx().GlobalRequest;
    bool refused = false;
    // A posted voucher and payments made are tested separately, so an item with both shows two
    // messages.
    if (requested == Request::Delete && is(GFCTI.TIPO, "N")) {
        if (!clip(FCTI().MCPCNS.str()).isEmpty()) {
            runtime::Message(S("Compromisos no se Borran "), S("Con Comprobante Contable"),
                             runtime::Icon::Question, runtime::Button::OK);
            // The refusal is only noted here. The base opens the form first, and then Kill closes
            // it and Fatal tells the caller that it did not run.
            refused = true;
        }
        if (FCTI().ACUM_PAG > 0) {
            runtime::Message(S("Compromisos no se Borran "), S("Con Abonos Efectuados"),
                             runtime::Icon::Question, runtime::Button::OK);
            refused = true;
        }
    }
    // The form's state is reset before the base Init, so that nothing set while the form opens is
    // wiped afterwards.
    LOC = Locals{};
    const int level = FormManager::Init();
    if (level != Level::Benign) return level;
    if (refused) {
        Kill();
        return Level::Fatal;
    }
    return Level::Benign;
}

int FrmFCTIcWindow::PrepareRecord() {
    // PrimeFields returns nothing, so it reports a failure through this flag. It is lowered before
    // each priming so that an earlier failure does not count again.
    numberingFailed_ = false;
    const int level = FormManager::PrepareRecord();
    if (level != Level::Benign) return level;
    return numberingFailed_ ? Level::Notify : Level::Benign;
}

void FrmFCTIcWindow::PrimeFields() {
    // The rows come in ascending order, so the last one read is the highest number. With 1, 2 and
    // 5 stored the new item is 6, since gaps are not filled; with none stored it is 1.
    const QString statement = S("SELECT FCTI.N_CUOTA FROM FCTI WHERE FCTI.CNSFCT = ") +
                              FNSQLFMT(clip(FCT().CNSFCT.str())) + S(" ORDER BY FCTI.N_CUOTA");
    double highest = 0;
    if (!WDUM.file().trySql(statement)) {
        // Without the commitment's numbers any number could be taken: the form does not open.
        tell(Tell::Message, statement);
        numberingFailed_ = true;
        return;
    }
    while (WDUM.file().next())
        highest = zort::accounting::toNumber(WDUM().C1.str());
    FCTI().clear();
    FCTI().CNSFCT = FCT().CNSFCT.str();
    // The next number must fit 16 bits. After 32767 there is none, wholePart gives no value and
    // the insert is refused.
    const auto next = wholePart<std::int16_t>(std::trunc(highest) + 1);
    if (!next) {
        tell(Tell::Message, kSinNumeros);
        numberingFailed_ = true;
        return;
    }
    FCTI().N_CUOTA = *next;
    FCTI().TP_IMPT = "N";
    FCTI().IDMANUAL = "1";
    FCTI().F_P_C = FCT().F_VENCE;
    // Blank means that nothing has been decided about distribution. TakeCompleted turns it into
    // "1" if a process is entered, whereas a "0" is left as it is.
    FCTI().IND_DISTRIBUIR = "";
    FCTI().MNJ_CONVENIO = FCT().IND_CONVENIO.str();
    FCTI().CONVENIO = FCT().CONVENIO.str();
    FCTI().CPTCONVENIO = FCT().CPTCONVENIO.str();
    // The first item of a commitment is offered its whole value; later items start without one.
    if (highest == 0) FCTI().VR_TOTAL = FCT().VR_FACTURA;
    FCTI().REFERENCIA1 = FCT().N_FACTURA.str();
    FCTI().REFERENCIA2 = FCT().REFERENCIA2.str();
    FCTI().DOCUMENTOEQ = FCT().DOCUMENTOEQ.str();
    FCTI().DETALLE = detalleAparte_;
}

int FrmFCTIcWindow::SetUp() {
    if (config_.setsDimensionCompany) GLO::CIA_TRC = GLO::CIAUSR.str();
    // The commitment fills just the fields that are blank, so references already stored with the
    // item are kept.
    if (clip(FCTI().REFERENCIA1.str()).isEmpty()) FCTI().REFERENCIA1 = FCT().N_FACTURA.str();
    if (clip(FCTI().REFERENCIA2.str()).isEmpty()) FCTI().REFERENCIA2 = FCT().REFERENCIA2.str();
    if (clip(FCTI().DOCUMENTOEQ.str()).isEmpty()) FCTI().DOCUMENTOEQ = FCT().DOCUMENTOEQ.str();
    // The settings have to be read first, because EstadoInicialRetencion opens or locks the rate
    // by LOC.SlcTASA.
    LeeVariables();
    EstadoInicialRetencion();
    window().control(kCxpCxc).prompt = is(FCT().CLASE.str(), "P") ? S("CxP") : S("CxC");
    DisenoUnitario();
    // The group describes the item as it was opened, and a delete gives back its advance from this
    // group. SALDO_ANT is the unpaid part: a value of 1000 with 300 paid gives 700.
    PTC = AnticipoGroup{};
    PTC.setCNSMBC(clip(FCTI().CNSMBC.str()));
    PTC.ACCION = static_cast<std::uint8_t>(request());
    PTC.SALDO_ANT = FCTI().VR_TOTAL - FCTI().ACUM_PAG;
    PTC.SALDO_ACT = 0;
    return Level::Benign;
}

int FrmFCTIcWindow::Kill() {
    const int level = FormManager::Kill();
    // If the base does not close cleanly, the dimension company set in SetUp and the reference
    // queue are left in place.
    if (level != Level::Benign) return level;
    if (config_.setsDimensionCompany) GLO::CIA_TRC = "";
    Referencias.QIPFR.clear();
    return Level::Benign;
}

void FrmFCTIcWindow::LeeVariables() {
    // The agreement's group is its controls.
    for (const QString& c : {kMnjConvenio, kConvenio, kCptConvenio, names::LookUp5, kCptConvenioLookup,
                             kReferencia2, kDocumentoEq})
        showControl(c, false);
    if (isAnyCase(FCT().CLASE.str(), "P")) {
        showControl(kReferencia2);
        showControl(kDocumentoEq);
        // A payable commitment shows its equivalent document for information; the entry is not
        // open to typing.
        enableControl(kDocumentoEq, false);
    }
    LOC.SLCIPF = zort1::byteOf(kSLCIPF);
    LOC.DetalleReq = framework::readSystemVariable(kDetalleReq).flag;
    LOC.RoundFCT = zort1::byteOf(kRoundFCT);
    LOC.RoundBase = zort1::byteOf(kRoundBase);
    LOC.MNJ_Convenio = zort1::byteOf(kMnjConvenioVar);
    if (config_.readsNtzDef) LOC.NtzDef = framework::readSystemVariable(kNtzDef).text.left(4);
    // The commitment's own way of splitting outranks the system variables: "1" counts rates and
    // lets the user type them, "2" counts values and keeps the rate closed.
    if (is(FCT().IND_TASA.str(), "1")) {
        LOC.TasaFCTI = 1;
        LOC.SlcTASA = 1;
    } else if (is(FCT().IND_TASA.str(), "2")) {
        LOC.TasaFCTI = 2;
        LOC.SlcTASA = 0;
    } else {
        LOC.TasaFCTI = zort1::byteOf(kTasaFCTI);
        LOC.SlcTASA = zort1::byteOf(kSlcTASA);
    }
    window().setRequired(kDetalle, LOC.DetalleReq == 1);
    // This replaces the agreement mark that PrimeFields copied from the commitment. A new item
    // starts at "N" and gets "F" below if agreements are in use.
    if (request() == Request::Insert) FCTI().MNJ_CONVENIO = "N";
    // Agreements apply when the setting is on or when the commitment's indicator is "F" or "1".
    // RefrescaConvenio repeats the test because it also runs on its own.
    LOC.Convenio =
        LOC.MNJ_Convenio == 1 || is(FCT().IND_CONVENIO.str(), "F") || is(FCT().IND_CONVENIO.str(), "1");
    if (LOC.Convenio == 1) {
        for (const QString& c : {kMnjConvenio, kConvenio, kCptConvenio})
            showControl(c);
        if (request() == Request::Insert) FCTI().MNJ_CONVENIO = "F";
        CNV().CONVENIO = FCTI().CONVENIO.str();
        if (!CNV.file().tryFetch(CNVLLAVE)) CNV().clear();
        CPTV().CONCEPTO = FCTI().CPTCONVENIO.str().left(4);
        CPTV().CONVENIO = FCTI().CONVENIO.str();
        if (!CPTV.file().tryFetch(CPTVLLAVE)) CPTV().clear();
    }
    // This comes last, because it shows, requires or blanks the agreement fields by the mark set
    // above.
    RefrescaConvenio();
    RefrescaNaturaleza();
}

void FrmFCTIcWindow::BeforeAsk() {
    fetchOrBlank(TRFLLAVE, [&] {
        TRF().COMPANIA = GLO::CIAUSR.str();
        TRF().TRANSACCION = FCT().TRANSACCION.str();
    });
    // Nothing waits to be applied when the form opens. An advance the item already carries is thus
    // not applied a second time unless one is chosen again.
    LOC.PendienteAnticipo = 0;
    // The imputation is loaded before EstadoRetencion and ControlModificacion, which both decide
    // by its type.
    IPF().COMPANIA = GLO::CIAUSR.str();
    IPF().IMPUTACION = FCTI().IMPUTACION.str();
    if (!IPF.file().tryFetch(IPFLLAVE)) IPF().clear();
    if (isAnyCase(GLO::CLASE.str(), "P"))
        window().setCaption(S("Registro de Imputaciones de Cuentas Por Pagar"));
    else if (isAnyCase(GLO::CLASE.str(), "C"))
        window().setCaption(S("Registro de Imputaciones de Cuentas Por Cobrar"));
    IPF().COMPANIA = GLO::CIAUSR.str();
    Referencias.CargaReferencias();
    EstadoRetencion();
    ControlModificacion();
    Display();
    // This narrows what EstadoRetencion has just opened, so it must follow it. For a withholding
    // imputation the concept is locked, and the base stays open when there is a concept to apply
    // to it.
    if (LOC.SLCIPF != 0) {
        IPF().COMPANIA = GLO::CIAUSR.str();
        IPF().IMPUTACION = FCTI().IMPUTACION.str();
        if (!IPF.file().tryFetch(IPFLLAVE)) {
            IPF().clear();
        } else if (is(IPF().TP_IMPT.str(), "C")) {
            enableControl(kBase, !clip(FCTI().CPTORETEN.str()).isEmpty());
            if (LOC.SlcTASA == 0) enableControl(kTasa, false);
            enableControl(kCptoReten, false);
        }
    }
    LOC.DESPORCENTAJE.clear();
    // Both requirements are lifted before they are decided again, as MuestraAcumulado may set the
    // one on the rate.
    window().setRequired(kTasa, false);
    window().setRequired(kVrTotal, false);
    if (installationOne()) {
        window().setRequired(kVrTotal, true);
        if (is(IPF().TP_IMPT.str(), "N")) {
            // An imputation can meet more than one of these tests. MuestraAcumulado assigns and
            // does not add, so a second call gives the same result.
            if (classFollows()) MuestraAcumulado();
            if (groupIs("5")) MuestraAcumulado();
            if (groupIs("6")) MuestraAcumulado();
        }
    } else if (is(IPF().TP_IMPT.str(), "N")) {
        MuestraAcumulado();
    }
    Display();
}

void FrmFCTIcWindow::ControlModificacion() {
    const QStringList advance{kNCheque, names::LookUp4};
    LOC.VerAnticipo = 0;
    for (const QString& c : advance)
        showControl(c, false);
    if (is(FCT().CLASE.str(), "P")) {
        for (const QString& c : advance)
            showControl(c);
        LOC.VerAnticipo = 1;
    }
    // Where the configuration does not offer advances on each item, they are offered on items
    // whose CXP_CXC is "1"; elsewhere the controls shown above are hidden again.
    if (!config_.advanceOnEveryItem && !is(FCTI().CXP_CXC.str(), "1")) {
        for (const QString& c : advance)
            showControl(c, false);
        LOC.VerAnticipo = 0;
    }
    if (installationOne()) {
        // Under this installation a paid item opened by maintenance can still be changed, but not
        // in its amounts, its advance or its distribution.
        if (request() == Request::Change && FCTI().ACUM_PAG > 0 && is(GFCTI.TIPO, "M")) {
            for (const QString& c : {kVrTotal, kCptoReten, names::LookUp2, kBase, kTasa, kNCheque,
                                     names::LookUp4, kProceso, names::LookUp3})
                enableControl(c, false);
            LOC.VerAnticipo = 0;
        }
    } else {
        LOC.Comprobante = 0;
        // Locking disables both tabs and hides the OK button, so the item can be looked at but not
        // saved, and the reason stays on the form.
        const auto lock = [this](const char* reason) {
            LOC.MENSAJE = S(reason);
            enableControl(names::Tab1, false);
            enableControl(kTab3, false);
            showControl(names::Ok, false);
            LOC.VerAnticipo = 0;
        };
        if (!clip(FCTI().MCPCNS.str()).isEmpty()) {
            lock("Compromisos no se Modifican, Com Comprobante Contable");
            LOC.Comprobante = 1;
        }
        // Tested only when the voucher has not already locked the form, so that the first reason
        // is not overwritten by this one.
        if (LOC.Comprobante == 0 && FCTI().ACUM_PAG > 0 && request() != Request::Insert)
            lock("Compromisos no se Modifican, Con Pagos Efectuados");
    }
    // The question about open advances is put for a normal imputation whose advance controls are
    // still available after all the tests above.
    if (LOC.VerAnticipo == 1 && isAnyCase(IPF().TP_IMPT.str(), "N")) {
        LOC.TerceroAnticipo = FCT().IDTERCERO.str();
        OfertaAnticipo();
    }
    Display();
}

void FrmFCTIcWindow::MuestraAcumulado() {
    if (zort1::ItemLinesAccumulated <= 0) return;
    // With rates, the instalment becomes the base and the user must give the item's percentage of
    // it. With values, the item is offered what is left: 1000 less 400 already entered gives 600.
    if (LOC.SlcTASA == 1) {
        const QString number = zort::format(zort1::ItemLinesAccumulated, S("@n10.2"));
        // The blanks the picture puts before the number are moved behind it, so the text keeps its
        // length while the number follows the label directly.
        const QString trimmed = number.trimmed();
        LOC.DESPORCENTAJE = S("Porcentaje Acumulado : ") + trimmed +
                            QString(number.size() - trimmed.size(), QLatin1Char(' ')) + S("%");
        window().setRequired(kTasa, true);
        FCTI().BASE = FCT().CUOTA;
    } else {
        LOC.DESPORCENTAJE =
            S("Valor Acumulado : ") + zort::format(zort1::ItemLinesAccumulated, S("@n21.2")).trimmed();
        FCTI().VR_TOTAL = FCT().CUOTA - zort1::ItemLinesAccumulated;
    }
}

// The answer is left in LOC.Rechazo, which the caller must test after the call; the early returns
// leave it at 0, meaning accepted.
void FrmFCTIcWindow::ChequeaAcumulado() {
    LOC.Rechazo = 0;
    IPF().COMPANIA = clip(GLO::CIAUSR.str());
    IPF().IMPUTACION = clip(FCTI().IMPUTACION.str());
    IPF.file().tryFetch(IPFLLAVE);
    if (LOC.TasaFCTI != 1 && LOC.TasaFCTI != 2) return;
    // Withholdings and items ticked as CXP_CXC do not use up the instalment, so the limit does not
    // concern them.
    if (!is(IPF().TP_IMPT.str(), "N") || is(FCTI().CXP_CXC.str(), "1")) return;
    if (installationOne() && !(groupIs("5") || groupIs("6") || classFollows())) return;
    const QString caption = S("Conceptos de Compromisos");
    // Compared in hundredths, as the amounts are shown: binary fractions never tip the limit.
    if (LOC.TasaFCTI == 1) {
        // With 60 accumulated, a rate of 45 gives 105 and is refused, and the item's rate and
        // value are set to zero. A rate of 40 gives exactly 100 and passes.
        const double accumulated = hundredths(zort1::ItemLinesAccumulated + FCTI().TASA);
        if (accumulated > 100) {
            inform(S("Porcentaje Acumulado de la Cuota ") + amount(accumulated, "@n18.2") + S("%") +
                       S(" Mayor al 100.00% "),
                   caption);
            window().setFocus(kTasa);
            FCTI().VR_TOTAL = 0;
            FCTI().TASA = 0;
            LOC.Rechazo = 1;
        } else if (FCTI().TASA == 0) {
            // A rate of zero is refused in this mode, since the item would then take no share of
            // the instalment.
            inform(S("Asigne Valor a la Tasa"), S("Valor de la Tasa en Cero"));
            window().setFocus(kTasa);
            LOC.Rechazo = 1;
        }
        return;
    }
    const double accumulated = hundredths(zort1::ItemLinesAccumulated + FCTI().VR_TOTAL);
    // Installation one measures values against the instalment, the others against the commitment's
    // whole value. With 400 accumulated and a limit of 1000, 600 passes and 700 does not.
    const double limit = hundredths(installationOne() ? FCT().CUOTA : FCT().VR_FACTURA);
    if (accumulated > limit) {
        inform(S("Valor Acumulado de la Cuota ") + amount(accumulated, "@n18.2") + S(" Mayor a ") +
                   amount(limit, "@n18.2"),
               caption);
        window().setFocus(kVrTotal);
        FCTI().TASA = 0;
        // The value typed stays in its field for correction; in this mode it is not set to zero.
        LOC.Rechazo = 1;
    }
}

// The total leads and the unit value follows from it: 1000 for 4 units gives 250. A quantity of
// zero or less becomes 1, which also keeps the division valid.
void FrmFCTIcWindow::NormalizaUnitario() {
    if (FCTI().CANTIDAD <= 0) FCTI().CANTIDAD = 1;
    FCTI().VR_UNITARIO = FCTI().VR_TOTAL / FCTI().CANTIDAD;
}

int FrmFCTIcWindow::TakeCompleted() {
    // A record opened for viewing passes none of the checks and writes nothing through Guarda.
    if (request() == Request::View) return FormManager::TakeCompleted();
    // The advance is settled first, because choosing one sets the movement and the amount that
    // ChequeaSaldoAnticipo tests further down.
    if (config_.advanceLookUpOnOk && request() != Request::Delete && AnticipoAlAceptar() != Level::Benign)
        return Level::Notify;
    // An item being deleted is not checked as a value: its checks would keep it from going.
    if (request() != Request::Delete) {
        ChequeaRetenedor();
        if (LOC.Rechazo != 0) return Level::Notify;
        ChequeaAcumulado();
        if (LOC.Rechazo != 0) {
            Display();
            return Level::Notify;
        }
        FCTI().TP_APLICACION = FCT().TP_APLICACION.str();
        // An item cannot fall below what has been paid on it: with 300 paid, a new value of 250 is
        // refused and one of 300 is accepted.
        if (installationOne() && is(GFCTI.TIPO, "M") && FCTI().VR_TOTAL < FCTI().ACUM_PAG) {
            runtime::Message(S("Valor de la Imputación (") + amount(FCTI().VR_TOTAL, "@n21.2") +
                                 S(") es Menor al Valor Pagado (") + amount(FCTI().ACUM_PAG, "@n21.2") +
                                 S(")"),
                             S("Registro de Imputaciones"), runtime::Icon::Logo, runtime::Button::OK);
            window().setFocus(names::Ok);
            return Level::Notify;
        }
        // A value of zero is stored only on an explicit Yes; No is the default button, and the
        // focus then returns to the value.
        if (FCTI().VR_TOTAL == 0 &&
            runtime::Message(S("Valor en Cero, Desea Guardarlo ?"), S("ATENCION"), runtime::Icon::Warning,
                             runtime::Button::Yes + runtime::Button::No, runtime::Button::No,
                             runtime::MessageStyle::SystemModal) != runtime::Button::Yes) {
            window().setFocus(kVrTotal);
            return Level::Notify;
        }
        if (!ChequeaSaldoAnticipo()) return Level::Notify;
        // This mark is what Distribucion::Dist_FCTI_N acts on. Pieces and split lines already
        // carry "0" and are not marked again.
        if (!clip(FCTI().PROCESO.str()).isEmpty() && clip(FCTI().IND_DISTRIBUIR.str()).isEmpty())
            FCTI().IND_DISTRIBUIR = "1";
        // The unit value is derived after the checks, as they can still change or refuse the total
        // it is divided from.
        NormalizaUnitario();
        ValidaAnticipo();
        if (LOC.Rechazo != 0) return Level::Notify;
        ValidaDocumentoEquivalente();
    }
    // The save comes before the dimension check because that check looks at the form's response.
    // Once the save has completed, it lets Guarda's own answer through.
    const int answer = Guarda();
    if (const int level = DimensionesRequeridas(); level != Level::Benign) return level;
    return answer;
}

// The pending amount is set when a movement is chosen in this form and dropped after the save, so
// changing an item that already has an advance does not apply it again.
bool FrmFCTIcWindow::aplicaAnticipo() const {
    return request() != Request::Delete && LOC.PendienteAnticipo > 0 && !clip(FCTI().CNSMBC.str()).isEmpty();
}

int FrmFCTIcWindow::Guarda() {
    // The item and everything an advance changes are written together or not at all.
    const bool advance = aplicaAnticipo() || (request() == Request::Delete && !clip(PTC.cnsmbc()).isEmpty());
    // A change or delete that touches no advance needs nothing beyond the item's own row, and the
    // base's save handles it.
    if (request() != Request::Insert && !advance) return FormManager::TakeCompleted();
    TransactionalSave save{{S("FCTI")}};
    // An advance also changes the bank movement and the commitment, so their tables join the
    // transaction.
    if (advance) save.tables << S("MBC") << S("FCT");
    // A movement held by another user: the form stays open, a later OK tries again.
    if (advance) save.busy = [] {};
    // The number is tested again inside the transaction, because another user may have stored an
    // item while this form was open.
    if (request() == Request::Insert) save.before = [this] { return NumeroLibre(); };
    save.after = [this, advance] {
        // The key as stored: an insert may have taken another number than the one shown.
        LOC.SavedN_CUOTA = FCTI().N_CUOTA;
        LOC.SavedCNSFCT = FCTI().CNSFCT.str();
        if (!advance) return true;
        // On a delete the advance is given back; on an insert or change it is applied. A false
        // result undoes the item's own write too.
        if (request() == Request::Delete ? ReversaAnticipo() : AgregaAnticipo()) return true;
        return false;
    };
    save.undone = [this, advance](bool written) {
        // If the item was never written, or no advance was involved, the buffer still holds what
        // the user typed and nothing has to be put back.
        if (!written || !advance) return;
        // The buffer gets the item as typed back, and the file its row as still stored.
        const FCTIRecord typed = request() == Request::Delete ? FCTI() : LOC.Guardado;
        // The first assignment supplies the key for the fetch, and the fetch overwrites the buffer
        // with the stored row, so the typed item is assigned a second time.
        FCTI() = typed;
        FCTI.file().tryFetch(FCTILLAVE);
        FCTI() = typed;
    };
    const int level = saveInTransaction(save);
    // After the commit nothing is pending any more; a further OK would otherwise apply the same
    // amount again. If the save fails, the amount stays pending for the next try.
    if (level == Level::Benign && advance) LOC.PendienteAnticipo = 0;
    Display();
    return level;
}

bool FrmFCTIcWindow::NumeroLibre() {
    const QString taken = S("SELECT FCTI.N_CUOTA FROM FCTI WHERE FCTI.CNSFCT = ") +
                          FNSQLFMT(clip(FCTI().CNSFCT.str())) + S(" ORDER BY FCTI.N_CUOTA");
    if (!WDUM.file().trySql(taken)) {
        // The message waits until the transaction is rolled back, so the tables are not held while
        // the user reads it.
        tellAfterRollback([taken] { tell(Tell::Message, taken); });
        return false;
    }
    double highest = 0;
    bool used = false;
    while (WDUM.file().next()) {
        const double n = zort::accounting::toNumber(WDUM().C1.str());
        // The loop does not stop at a match, since the highest number is needed as well. If the
        // form shows 4 and another user has stored 4 as the last one, the item becomes 5.
        used = used || n == FCTI().N_CUOTA;
        highest = n;
    }
    // Another user stored this number since the form opened: the next free one is taken.
    if (!used) return true;
    const auto next = wholePart<std::int16_t>(std::trunc(highest) + 1);
    if (!next) {
        tellAfterRollback([] { tell(Tell::Message, kSinNumeros); });
        return false;
    }
    FCTI().N_CUOTA = *next;
    return true;
}

int FrmFCTIcWindow::DimensionesRequeridas() {
    // The check matters when a cancelled item would not be kept and the caller asked for that
    // handling. A completed save passes straight through.
    if (framework::readSystemVariable(kCancelarFCTI).flag <= 0 || GFCTI.CANCELAR != 1 ||
        response() == Response::Completed)
        return Level::Benign;
    const QString statement = S("SELECT * FROM IPFR WHERE IPFR.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) +
                              S(" AND ") + S("IPFR.IMPUTACION = ") + FNSQLFMT(FCTI().IMPUTACION.str());
    // The required dimensions are collected before the fields are tested. If the statement is
    // refused, the list stays empty and the general reminder below is given.
    QStringList indexes;
    if (!IPFR.file().trySql(statement))
        tell(Tell::Message, statement);
    else
        while (IPFR.file().next())
            indexes << IPFR().INDICE.str();
    // The texts are picked by the dimension's index, so their order has to follow that of
    // kDimensions.
    static const char* const texts[] = {"Defina Tercero",         "Defina Ubicación",    "Defina Area",
                                        "Defina Centro de Costo", "Defina Departamento", "Defina Grupo",
                                        "Defina SubGrupo",        "Defina Proyecto",     "Defina Seccion",
                                        "Defina Sucursal",        "Defina Producto"};
    for (const QString& index : indexes) {
        const int d = dimensionOf(index);
        // A name that is no dimension of the item is passed over, as there is no field the user
        // could fill for it.
        if (d < 0) continue;
        const Dimension& dim = kDimensions[static_cast<size_t>(d)];
        if (!clip((FCTI().*dim.field).str()).isEmpty()) continue;
        const char* text = texts[d];
        runtime::Message(S(text), S("Diligencie los Campos"), runtime::Icon::Logo, runtime::Button::OK);
        window().setFocus(S(dim.entry));
        return Level::Notify;
    }
    // With all dimensions filled and the item still unsaved, the user is sent to the OK button.
    // Notify keeps the form open until the item is saved.
    inform(S("Debe de Dar Click Aceptar"), S("Cancelando el Registro"));
    window().setFocus(names::Ok);
    return Level::Notify;
}

void FrmFCTIcWindow::DefectosImputacion() {
    TRFI().clear();
    TRFI().COMPANIA = GLO::CIAUSR.str();
    TRFI().TRANSACCION = FCT().TRANSACCION.str();
    TRFI().IMPUTACION = FCTI().IMPUTACION.str();
    // The template line is found by its imputation, whatever its item number.
    if (!TRFI.file().setRange(TRFILLAVE, 3) || !TRFI.file().next()) TRFI().clear();
    TRFI.file().abandonReads();
    // A template of type "V" gives a fixed value. It is offered on insert alone, so changing an
    // item's imputation does not replace its amount.
    if (request() == Request::Insert && is(TRFI().TP_FCT.str(), "V")) FCTI().VR_TOTAL = TRFI().FACTOR;
    FCTI().TP_IMPT = IPF().TP_IMPT.str();
    // The imputation's side fills a blank one; a side already chosen is kept.
    if (clip(FCTI().DB_CR.str()).isEmpty()) FCTI().DB_CR = IPF().NTZ.str();
    // Commitments of this kind stop here and get neither withholding amounts nor agreement
    // defaults.
    if (is(GLO::TP_APLICACION.str(), "2")) return;
    // At this point the check serves as an early warning, for its result is not looked at;
    // TakeCompleted repeats it and then refuses the save.
    ChequeaRetenedor();
    if (!clip(FCTI().CPTORETEN.str()).isEmpty()) {
        // A withholding without a base is worked out on the whole instalment. The base must be set
        // before ValorRetencion, which multiplies it by the rate.
        if (installationOne() && FCTI().BASE <= 0) {
            window().setFocus(kBase);
            FCTI().BASE = FCT().CUOTA;
            ValorRetencion();
        }
    } else {
        if (is(FCT().IND_TASA.str(), "1")) window().setFocus(kTasa);
        if (is(FCT().IND_TASA.str(), "2")) window().setFocus(kVrTotal);
        if (classFollows()) ValorCuota();
        if (groupIs("5") || groupIs("6")) ValorCuota();
    }
    ChequeaConvenio();
    RefrescaConvenio();
    Display();
}

// With "0" an item without a value takes the whole instalment, while one above zero stands. With
// "1" the instalment is the base for a rate. With "2" nothing is set, and the user types the
// share.
void FrmFCTIcWindow::ValorCuota() {
    if (is(FCT().IND_TASA.str(), "0") && FCTI().VR_TOTAL <= 0) FCTI().VR_TOTAL = FCT().CUOTA;
    if (is(FCT().IND_TASA.str(), "1")) FCTI().BASE = FCT().CUOTA;
}

void FrmFCTIcWindow::ChequeaConvenio() {
    // With the setting off the item's agreement is going to be cleared; with it on it is kept
    // unless the item is ticked as CXP_CXC.
    LOC.LimpiaConvenio = LOC.MNJ_Convenio == 1 ? 0 : 1;
    if (!is(FCT().IND_CONVENIO.str(), "F")) return;
    if (is(FCTI().CXP_CXC.str(), "1")) LOC.LimpiaConvenio = 1;
    if (LOC.LimpiaConvenio == 1) {
        LimpiaConvenio();
        return;
    }
    const QString company = clip(GLO::CIAUSR.str()).toUpper();
    const QString grouping = S("AGC:Suministro").toUpper();
    const QString account = clip(FCTI().IMPUTACION.str()).toUpper();
    // The queue counts from 1, and get loads the row that QCUGH() then returns. An imputation
    // listed under this grouping for the company takes no agreement.
    for (int i = 1; i <= zort1::QCUGH.count(); ++i) {
        zort1::QCUGH.get(i);
        const zort1::QCUGHRow& r = zort1::QCUGH();
        if (clip(r.COMPANIA.str()).toUpper() == company && clip(r.AGRUPACION.str()).toUpper() == grouping &&
            clip(r.REFERENCIA.str()).toUpper() == account) {
            LimpiaConvenio();
            return;
        }
    }
    // The commitment's agreement is offered when the item is marked for one and has none yet, so a
    // different agreement already entered survives.
    if (clip(FCTI().CONVENIO.str()).isEmpty() && is(FCTI().MNJ_CONVENIO.str(), "F")) {
        FCTI().CONVENIO = FCT().CONVENIO.str();
        FCTI().CPTCONVENIO = FCT().CPTCONVENIO.str();
    }
    fetchOrBlank(CUELLAVE, [&] {
        CUE().COMPANIA = FCT().COMPANIA.str();
        CUE().CUENTA = FCTI().IMPUTACION.str();
    });
    // An account of type "R" takes no agreement, even one filled in just above, so this test comes
    // last.
    if (is(CUE().TIPO.str(), "R")) LimpiaConvenio();
}

void FrmFCTIcWindow::RefrescaConvenio() {
    // All four controls start hidden and optional, and are opened again below, so the result does
    // not depend on the state the form was in.
    for (const QString& c : {kConvenio, names::LookUp5, kCptConvenio, kCptConvenioLookup})
        showControl(c, false);
    window().setRequired(kConvenio, false);
    window().setRequired(kCptConvenio, false);
    LOC.Convenio =
        LOC.MNJ_Convenio == 1 || is(FCT().IND_CONVENIO.str(), "F") || is(FCT().IND_CONVENIO.str(), "1");
    if (LOC.Convenio == 1) {
        for (const QString& c : {kConvenio, names::LookUp5, kCptConvenio, kCptConvenioLookup})
            showControl(c);
        // The agreement and its concept become compulsory when the box is ticked; with the box
        // clear they are shown but may stay empty.
        if (is(FCTI().MNJ_CONVENIO.str(), "F")) {
            window().setRequired(kConvenio, true);
            window().setRequired(kCptConvenio, true);
        }
    }
    // Clearing the box drops the agreement and concept at once. Ticking it again does not bring
    // the old codes back.
    if (is(FCTI().MNJ_CONVENIO.str(), "N")) LimpiaConvenio();
    Display();
}

void FrmFCTIcWindow::LimpiaConvenio() {
    FCTI().MNJ_CONVENIO = "N";
    FCTI().CONVENIO = "";
    FCTI().CPTCONVENIO = "";
}

void FrmFCTIcWindow::RefrescaNaturaleza() {
    enableControl(kDbCr);
    // With "S" the side cannot be chosen by hand, so it stays as stored or as DefectosImputacion
    // took it from the imputation.
    if (is(LOC.NtzDef, "S")) enableControl(kDbCr, false);
    Display();
}

bool FrmFCTIcWindow::ValidaCuentaDetalle() {
    // The imputation's code is looked up as an account of the user's company; entries can be made
    // on detail accounts and not on others.
    fetchOrBlank(CUELLAVE, [&] {
        CUE().COMPANIA = GLO::CIAUSR.str();
        CUE().CUENTA = FCTI().IMPUTACION.str();
    });
    return isAnyCase(CUE().TIPOCUENTA.str(), "DETALLE");
}

void FrmFCTIcWindow::MarcaCxPCxC() {
    // Groups "2" and "3" set the mark; for another group it stays as it is. IPF must already hold
    // the item's imputation.
    if (groupIs("2") || groupIs("3")) FCTI().CXP_CXC = "1";
    Display();
}

int FrmFCTIcWindow::TakeAccepted(Control& control) {
    // The imputation before its look-up is the text as the user left it.
    if (control.name.compare(kImputacion, Qt::CaseInsensitive) == 0)
        Referencias.ImputacionPrevia = clip(control.value);
    return FormManager::TakeAccepted(control);
}

int FrmFCTIcWindow::ImputacionEntrada() {
    IPF().COMPANIA = GLO::CIAUSR.str();
    if (!ValidaCuentaDetalle()) {
        inform(S("Cuenta no es de Detalle"), S("Revise"));
        // The refused code is removed as well as reported, so it cannot be saved if the user
        // leaves the field.
        FCTI().IMPUTACION = "";
        Display();
        window().setFocus(kImputacion);
        return Level::Notify;
    }
    // The order carries the data: EstadoRetencion brings the concept and its RET row, TasaConcepto
    // takes the rate from that row, and DefectosImputacion works out the value with it.
    Referencias.CargaReferencias();
    EstadoRetencion();
    TasaConcepto();
    DefectosImputacion();
    DisenoUnitario();
    MarcaCxPCxC();
    return Level::Benign;
}

int FrmFCTIcWindow::ImputacionBoton() {
    // The button does not pass through the imputation entry's own acceptance, so the code held
    // before the selection is noted here.
    Referencias.ImputacionPrevia = clip(FCTI().IMPUTACION.str());
    IPF().COMPANIA = GLO::CIAUSR.str();
    IPF().IMPUTACION = FCTI().IMPUTACION.str();
    // A cancelled selection leaves the code unchanged. The steps below still run, since the
    // selector may have moved the buffers they read.
    if (Run(Imputations, Request::Select) == Response::Completed) FCTI().IMPUTACION = IPF().IMPUTACION.str();
    Display();
    Referencias.CargaReferencias();
    TasaConcepto();
    EstadoRetencion();
    DefectosImputacion();
    DisenoUnitario();
    DisenoUnitario();
    if (config_.buttonMarksPayableLine) MarcaCxPCxC();
    return Level::Benign;
}

// This is a notice and undoes nothing: the reference typed is kept. Differences in case alone do
// not raise it.
void FrmFCTIcWindow::AdvertenciaReferencia() {
    if (!isAnyCase(FCT().CLASE.str(), "P")) return;
    if (clip(FCTI().REFERENCIA1.str()).toUpper() == clip(FCT().N_FACTURA.str()).toUpper()) return;
    inform(S("Atencion esta cambiando Referencia ") + clip(FCTI().REFERENCIA1.str()) + S(" Original ") +
               clip(FCT().N_FACTURA.str()),
           S("Atencion"));
}

namespace {
// Quantity times unit value applies to receivable items of an imputation by quantity.
bool byQuantity(const GFCTIGroup& g) {
    // The two cheap tests spare a read of the imputation. When they pass, the read replaces
    // whatever IPF held with the item's own imputation.
    if (!is(g.IND_UNITARIO, "1") || !is(FCT().CLASE.str(), "C")) return false;
    fetchImputation();
    return is(IPF().TIPOCPTO.str(), "IN") || is(IPF().TP_IMPT.str(), "V");
}
} // namespace

void FrmFCTIcWindow::DisenoUnitario() {
    showControl(kCantidad, false);
    showControl(kVrUnitario, false);
    enableControl(kVrTotal);
    window().setRequired(kCantidad, false);
    window().setRequired(kVrUnitario, false);
    // Here the total is a result, so it is locked and the two factors become compulsory instead.
    if (byQuantity(GFCTI)) {
        window().setRequired(kCantidad, true);
        window().setRequired(kVrUnitario, true);
        showControl(kCantidad);
        showControl(kVrUnitario);
        enableControl(kVrTotal, false);
        if (request() == Request::Insert) {
            window().setFocus(kCantidad);
            // On insert the value proposed so far becomes the unit value and the total waits for
            // the quantity: 500 moves to the unit value, and a quantity of 3 then gives 1500.
            if (FCTI().VR_UNITARIO <= 0) FCTI().VR_UNITARIO = FCTI().VR_TOTAL;
            FCTI().VR_TOTAL = 0;
        }
    }
    Display();
}

void FrmFCTIcWindow::CalculaValorUnitario() {
    // Both entries call this on each change; for items not kept by quantity the total stays as
    // typed.
    if (!byQuantity(GFCTI)) return;
    FCTI().VR_TOTAL = FCTI().CANTIDAD * FCTI().VR_UNITARIO;
    Display();
}

void FrmFCTIcWindow::ValidaDocumentoEquivalente() {
    if (clip(FCTI().IDTERCERO.str()).isEmpty()) return;
    if (clip(FCTI().IDTERCERO.str()).toUpper() == clip(FCT().IDTERCERO.str()).toUpper()) return;
    if (!isAnyCase(FCT().CLASE.str(), "P")) return;
    zort1::readThirdParty(FCTI().IDTERCERO.str());
    // The equivalent document belongs to the commitment's third party. An item on another one
    // keeps it only if that third party is marked for such documents.
    if (!isAnyCase(PRO().IND_DOCEQUIVALENTE.str(), "S")) FCTI().DOCUMENTOEQ = " ";
}

// ---- Withholding

// A value rounded as the decimal arithmetic does: on its decimal digits, halves away from zero.
double roundTo(double v, int places) {
    const double scale = std::pow(10.0, places);
    // Fifteen digits drop the binary remainder: 1.005 times 100 is held as 100.49999999999999,
    // becomes 100.5 and rounds to 101, giving 1.01. Rounding the product directly would give 1.00.
    const double scaled = QString::number(v * scale, 'g', 15).toDouble();
    return std::round(scaled) / scale;
}

bool retainerRefuses(const QString& kind, QString& text) {
    // The kind "R" is refused when the mark is present, the other three when theirs is missing. A
    // kind outside these four is accepted. PRO must hold the third party beforehand.
    if (kind == QLatin1String("R") && is(PRO().AUTORETENEDOR.str(), "S")) {
        text = S("El Tercero es AutoRetenedor");
        return true;
    }
    if (kind == QLatin1String("V") && !is(PRO().RETENEDORIVA.str(), "1")) {
        text = S("Atención el Tercero no es Retenedor de Iva");
        return true;
    }
    if (kind == QLatin1String("I") && !is(PRO().RETENEDORICA.str(), "1")) {
        text = S("Atención el Tercero no es Retenedor de Ica");
        return true;
    }
    if (kind == QLatin1String("T") && !is(PRO().RETENEDORTIMBRE.str(), "1")) {
        text = S("Atención el Tercero no es Retenedor Impuesto de Timbre");
        return true;
    }
    return false;
}

namespace {

void fetchConcept() {
    // The row read here supplies the percentage to TasaConcepto and both the percentage and the
    // minimum base to ValorRetencion.
    fetchOrBlank(RETLLAVE, [&] { RET().CONCEPTO = clip(FCTI().CPTORETEN.str()); });
}

} // namespace

void FrmFCTIcWindow::EstadoInicialRetencion() {
    window().setRequired(kBase, false);
    for (const QString& c : {kBase, names::LookUp2, kTasa})
        enableControl(c, false);
    // Everything about withholding starts locked. The rate alone opens again, for a normal
    // imputation whose percentage is typed by hand.
    if (LOC.SlcTASA == 1 && is(IPF().TP_IMPT.str(), "N"))
        enableControl(kTasa);
    else
        window().setRequired(kTasa, false);
    window().setRequired(kCptoReten, false);
    enableControl(kCptoReten, false);
    // A new item of this kind must not inherit a withholding, so its base, rate and concept are
    // emptied.
    if (is(GLO::TP_APLICACION.str(), "2") && request() == Request::Insert) {
        RET().clear();
        FCTI().BASE = 0;
        FCTI().TASA = 0;
        FCTI().CPTORETEN = "";
    }
    Display();
}

void FrmFCTIcWindow::EstadoRetencion() {
    if (is(IPF().TP_IMPT.str(), "C")) {
        for (const QString& c : {kBase, names::LookUp2, kTasa, kCptoReten})
            enableControl(c);
        Display();
        // The imputation's concept and rate are defaults: they fill what is missing and leave
        // alone what the item already has.
        if (clip(FCTI().CPTORETEN.str()).isEmpty()) FCTI().CPTORETEN = IPF().CPTORETEN.str();
        if (FCTI().TASA <= 0) FCTI().TASA = IPF().TASA;
    } else {
        EstadoInicialRetencion();
    }
    // The concept may have been filled in just above, so its row is read after that and not
    // before.
    fetchConcept();
    // A concept fixes the rate.
    if (!clip(FCTI().CPTORETEN.str()).isEmpty()) enableControl(kTasa, false);
    Display();
}

void FrmFCTIcWindow::TasaConcepto() {
    enableControl(kTasa);
    if (!clip(FCTI().CPTORETEN.str()).isEmpty()) {
        // An item marked for distribution keeps the rate it has. With the mark at "0" the
        // concept's percentage replaces it.
        if (zort::accounting::toNumber(FCTI().IND_DISTRIBUIR.str()) == 0) FCTI().TASA = RET().PORCENTAJE;
        enableControl(kTasa, false);
    } else if (!is(FCT().IND_TASA.str(), "1")) {
        if (FCTI().BASE > 0) FCTI().BASE = 0;
        if (FCTI().TASA > 0) FCTI().TASA = 0;
    }
    Display();
}

void FrmFCTIcWindow::ValorRetencion() {
    fetchConcept();
    // Below the concept's minimum nothing is withheld. The base and value are emptied, and the
    // focus returns to the base for another amount.
    if (FCTI().BASE < RET().MINIMO) {
        inform(S("Base ") + amount(FCTI().BASE, "@n21.2") + S(" Menor que tope Minimo ") +
                   amount(RET().MINIMO, "@n21.2"),
               S("Revise"));
        FCTI().BASE = 0;
        FCTI().VR_TOTAL = 0;
        window().setFocus(kBase);
        Display();
        return;
    }
    if (FCTI().TASA <= 0 && RET().PORCENTAJE > 0) FCTI().TASA = RET().PORCENTAJE;
    // With no rate from the item or the concept, the value is left as entered.
    if (FCTI().TASA > 0) {
        // For a base of 1234.56 at 2.5 % the value is 30.86. RoundBase makes it 31. RoundFCT also
        // turns the base into 1235 and takes the value from that, again 31.
        FCTI().VR_TOTAL = roundTo(FCTI().BASE * FCTI().TASA / 100, 2);
        if (LOC.RoundBase != 0) FCTI().VR_TOTAL = roundTo(FCTI().BASE * (FCTI().TASA / 100), 0);
        if (LOC.RoundFCT == 1) {
            FCTI().BASE = roundTo(FCTI().BASE, 0);
            FCTI().VR_TOTAL = roundTo(FCTI().BASE * (FCTI().TASA / 100), 0);
        }
    }
    Display();
}

void FrmFCTIcWindow::ChequeaRetenedor() {
    LOC.Rechazo = 0;
    if (!installationOne()) return;
    PRO().clear();
    // The commitment's third party is checked, not the item's own. If it cannot be found, or the
    // imputation is not a withholding, the item is accepted.
    PRO().IDTERCERO = clip(FCT().IDTERCERO.str());
    if (!PRO.file().tryFetch(PROLLAVE) || !is(IPF().TP_IMPT.str(), "C")) return;
    QString text;
    if (!retainerRefuses(clip(IPF().INDCPTORET.str()), text)) return;
    inform(text, S("Atención"));
    window().setFocus(kImputacion);
    LOC.Rechazo = 1;
}

// ---- Advances

namespace {

// The one-row read of the third party's open advances; the row stays in the MBC buffer. A
// statement the database refuses goes to the clipboard and is shown with its error.
bool readAdvance(const QString& thirdParty, const QString& tablacns) {
    const QString And = S(" AND ");
    // The last condition leaves out advances that are used up: one of 1000 with 1000 applied is no
    // longer offered.
    const QString statement =
        S(" SELECT * FROM MBC WHERE  MBC.COMPANIA = ") + FNSQLFMT(clip(GLO::CIAUSR.str())) + And +
        S(" MBC.BENEFICIARIO = ") + FNSQLFMT(clip(thirdParty)) + And + S(" MBC.TABLACNS = ") +
        FNSQLFMT(tablacns) + And + S(" MBC.ESTADO = ") + FNSQLFMT(S("1")) + And + S(" MBC.MCPCNS <> ") +
        FNSQLFMT(S(" ")) + And + S(" MBC.IND_ANTICIPO = 1") + And + S(" MBC.PAGO_ANTICIPO < MBC.VALOR");
    if (!MBC.file().trySql(statement)) {
        runtime::SetClipboard(clip(statement));
        runtime::Stop(clip(data::ctx().errorText()) + S(" ") + statement);
        return false;
    }
    const bool found = MBC.file().next();
    // One row answers the question, so the rest of the result is dropped; the row stays in MBC.
    MBC.file().abandonReads();
    return found;
}

// The movement's open part, as the database holds it now.
bool fetchMovement(const QString& key) {
    // This replaces whatever movement was in the buffer. The callers take VALOR and PAGO_ANTICIPO
    // from it straight after the read.
    MBC().clear();
    MBC().CNSMBC = clip(key);
    return MBC.file().tryFetch(MBCLLAVE0);
}

void balanceRefusal(double value, double balance) {
    inform(S("Valor (") + amount(value, "@n21.2") + S(") es Mayor al Saldo del Anticipo (") +
               amount(balance, "@n21.2") + S(")"),
           S("Revise"));
}

// Compared in hundredths, as the amounts are shown.
bool exceeds(double value, double balance) {
    // An amount equal to the balance passes, and so does 100.004 against 100.00, because both are
    // shown as 100.00.
    return hundredths(value) > hundredths(balance);
}

} // namespace

void FrmFCTIcWindow::OfertaAnticipo() {
    window().setRequired(kNCheque, false);
    if (!readAdvance(LOC.TerceroAnticipo, S(" "))) return;
    if (runtime::Message(S("El tercero ") + clip(LOC.TerceroAnticipo) + S(" Tiene Anticipos ||") +
                             S("||Lo va ha realizar con este Pago?"),
                         S("Manejo de Anticipos"), runtime::Icon::Warning,
                         runtime::Button::OK + runtime::Button::No,
                         runtime::Button::OK) == runtime::Button::OK)
        window().setRequired(kNCheque, true);
}

int FrmFCTIcWindow::EntradaAnticipo() {
    const bool required = window().control(kNCheque).required;
    if (clip(FCTI().N_CHEQUE.str()).isEmpty() && !required) return Level::Benign;
    // A text that is itself a movement's key is accepted as it stands. Otherwise the selector
    // opens, and leaving it without a choice returns to the entry and, on OK, holds back the save.
    if (!fetchMovement(FCTI().N_CHEQUE.str())) {
        if (Run(Advances, Request::Select) != Response::Completed) {
            window().setFocus(kNCheque);
            return Level::Notify;
        }
        tomaAnticipo();
    }
    Display();
    return Level::Benign;
}

int FrmFCTIcWindow::BotonAnticipo() {
    MBC().CNSMBC = FCTI().CNSMBC.str();
    // Cancelling here is no error: the item keeps its advance, and the user can go on.
    if (Run(Advances, Request::Select) == Response::Completed) tomaAnticipo();
    Display();
    return Level::Benign;
}

void FrmFCTIcWindow::tomaAnticipo() {
    FCTI().N_CHEQUE = MBC().N_CHEQUE.str();
    FCTI().CNSMBC = MBC().CNSMBC.str();
    const double available = MBC().VALOR - MBC().PAGO_ANTICIPO;
    // The smaller of the two amounts is taken. A movement of 1000 with 700 used has 300 left, so
    // an item of 500 carries an advance of 300.
    FCTI().PAGO_ANTICIPO = available < FCTI().VR_TOTAL ? available : FCTI().VR_TOTAL;
    // This amount is what makes aplicaAnticipo true, and with it the save write the advance.
    LOC.PendienteAnticipo = FCTI().PAGO_ANTICIPO;
}

int FrmFCTIcWindow::AnticipoAlAceptar() {
    // Where the advance is not offered for this item, OK must not ask for one.
    if (!window().isShown(window().control(kNCheque))) return Level::Benign;
    // The number of the movement the item already carries names it: nothing to look up, and
    // nothing chosen again.
    if (!clip(FCTI().CNSMBC.str()).isEmpty() && fetchMovement(FCTI().CNSMBC.str()) &&
        clip(FCTI().N_CHEQUE.str()) == clip(MBC().N_CHEQUE.str()))
        return Level::Benign;
    return EntradaAnticipo();
}

bool FrmFCTIcWindow::ChequeaSaldoAnticipo() {
    const bool insertWithKey = request() == Request::Insert && !clip(FCTI().CNSMBC.str()).isEmpty();
    if (!insertWithKey && !aplicaAnticipo()) return true;
    // The movement read stays in the buffer.
    if (!fetchMovement(FCTI().CNSMBC.str())) return true;
    const double balance = MBC().VALOR - MBC().PAGO_ANTICIPO;
    // On insert the item's value must fit the balance; on any request the amount to apply must.
    double value = 0;
    // On insert the item's whole value is measured: 500 against a balance of 300 is refused. On a
    // change the amount to apply is measured, so the 300 taken by tomaAnticipo passes.
    if (insertWithKey && exceeds(FCTI().VR_TOTAL, balance))
        value = FCTI().VR_TOTAL;
    else if (aplicaAnticipo() && exceeds(FCTI().PAGO_ANTICIPO, balance))
        value = FCTI().PAGO_ANTICIPO;
    else
        return true;
    balanceRefusal(value, balance);
    return false;
}

void FrmFCTIcWindow::ValidaAnticipo() {
    // The movement is written with the item, inside the save's transaction; nothing to refuse yet.
    LOC.Rechazo = 0;
}

// The stored item is divided. For an item of 1000 and an advance of 300, a new line of 300 takes
// the movement's imputation, the item drops to 700 and, if so configured, the commitment's paid
// amount rises by 300.
bool FrmFCTIcWindow::AgregaAnticipo() {
    // The copy is made before anything else because the buffer is about to become the advance's
    // line. The undo in Guarda relies on it.
    LOC.Guardado = FCTI();
    const double applied = FCTI().PAGO_ANTICIPO;
    if (applied <= 0) return true;
    // The movement is read by its key under the transaction: its balance as it stands now, and
    // the concept and dimensions the line takes.
    if (!fetchMovement(FCTI().CNSMBC.str())) {
        const QString text =
            S("Movimiento Bancario de Anticipo no Encontrado FCTI:CNSMBC ") + clip(FCTI().CNSMBC.str());
        tellAfterRollback([text] { inform(text, S("Anticipo")); });
        return false;
    }
    // The balance was tested before the save, but another user may have used the advance since, so
    // the figure read under the transaction decides.
    const double balance = MBC().VALOR - MBC().PAGO_ANTICIPO;
    if (exceeds(applied, balance)) {
        tellAfterRollback([applied, balance] { balanceRefusal(applied, balance); });
        return false;
    }
    // The movement's imputation and dimensions are needed further down, and reads made in between
    // may replace the MBC buffer.
    const MBCRecord movement = MBC();

    // The movement takes exactly the amount the line carries.
    AnticipoGroup apply;
    apply.ACCION = 1;
    FCTIRecord& line = FCTI();
    // For the time of the call the buffer shows just the applied amount with nothing paid on it;
    // the typed item is put back afterwards.
    line.VR_TOTAL = applied;
    line.ACUM_PAG = 0;
    if (AplicaAnticipo(apply) != AnticipoResult::Done) {
        tellAfterRollback([] {}); // it has said why
        return false;
    }

    // The numbers are read after the item itself was written, so its own number counts and the
    // advance's line comes after it.
    const QString numbers = S("SELECT FCTI.N_CUOTA FROM FCTI WHERE FCTI.CNSFCT = ") +
                            FNSQLFMT(clip(LOC.Guardado.CNSFCT.str())) + S(" ORDER BY FCTI.N_CUOTA");
    if (!WDUM.file().trySql(numbers)) {
        tellAfterRollback([numbers] { tell(Tell::Message, numbers); });
        return false;
    }
    double highest = 0;
    while (WDUM.file().next())
        highest = zort::accounting::toNumber(WDUM().C1.str());

    // The new line starts as a full copy of the item and then takes its own number, amount,
    // imputation and dimensions.
    line = LOC.Guardado;
    const auto next = wholePart<std::int16_t>(std::trunc(highest) + 1);
    if (!next) {
        tellAfterRollback([] { tell(Tell::Message, kSinNumeros); });
        return false;
    }
    line.N_CUOTA = *next;
    // A side other than "DB" is stored as "CR", so the line is never left without one.
    line.DB_CR = clip(LOC.Guardado.DB_CR.str()).toUpper() == QLatin1String("DB") ? "DB" : "CR";
    line.IMPUTACION = movement.CPTBCO.str();
    line.VR_TOTAL = applied;
    line.CCOSTO = movement.CCOSTO.str();
    line.PROYECTO = movement.PROYECTO.str();
    line.UBICACION = movement.UBICACION.str();
    line.AREA = movement.AREA.str();
    line.DPTO = movement.DPTO.str();
    line.SUCURSAL = movement.SUCCIA.str();
    line.SECCION = movement.SECCION.str();
    line.PRODUCTO = movement.PRODUCTO.str();
    line.GRUPO = movement.GRUPO.str();
    line.SUBGRUPO = movement.SUBGRUPO.str();
    // ReversaAnticipo recognises an advance's line by this mark when it is deleted.
    line.IND_ANTICIPO = "S";
    line.CXP_CXC = "";
    if (!FCTI.file().tryInsert()) {
        tellAfterRollback([] { tell(Tell::Message); });
        return false;
    }
    const QString source = FNSQLFMT(clip(LOC.Guardado.CNSFCT.str()));
    // The subtraction is made on the stored row by its key, because the buffer now holds the
    // advance's line and not the item.
    const QString lowered = S("UPDATE FCTI SET VR_TOTAL = VR_TOTAL - ") + FNSQLFMT(applied) + S(" WHERE ") +
                            S("N_CUOTA = ") + FNSQLFMT(LOC.Guardado.N_CUOTA) + S(" AND CNSFCT = ") + source;
    const QString raised = S("UPDATE FCT SET ACUM_PAG = ACUM_PAG + ") + FNSQLFMT(applied) + S(" WHERE ") +
                           S("CNSFCT = ") + source;
    QStringList statements{lowered};
    // The commitment's paid amount is raised where the configuration says so; ReversaAnticipo
    // follows the same setting, so what is added can be taken off again.
    if (config_.raisesPaidAmount) statements << raised;
    for (const QString& statement : statements)
        if (!WDUM.file().trySql(statement)) {
            tellAfterRollback([statement] { tell(Tell::Message, statement); });
            return false;
        }
    LOC.PendienteAnticipo = applied;
    return true;
}

bool FrmFCTIcWindow::ReversaAnticipo() {
    // PTC still carries the movement, the balance and the request from the opening of the form,
    // which describe the advance being given back.
    if (AplicaAnticipo(PTC) != AnticipoResult::Done) {
        tellAfterRollback([] {}); // it has said why
        return false;
    }
    // An advance line deleted takes back what it raised the commitment's paid amount by, as the
    // commitments browse's undo does: the commitment is no longer paid by that advance.
    if (!config_.raisesPaidAmount || clip(FCTI().IND_ANTICIPO.str()) != QLatin1String("S")) return true;
    const QString lowered = S("UPDATE FCT SET ACUM_PAG = ACUM_PAG - ") +
                            FNSQLFMT(toCents(PagadoPorAnticipo(FCTI()))) + S(" WHERE CNSFCT = ") +
                            FNSQLFMT(clip(FCTI().CNSFCT.str()));
    // This runs inside the delete's transaction, so a refusal also brings back the item and the
    // movement's balance.
    if (WDUM.file().trySql(lowered)) return true;
    tellAfterRollback([lowered] { tell(Tell::Message, lowered); });
    return false;
}

// The request is not a parameter: the caller sets it in the context's GlobalRequest beforehand,
// and the window reads it when it opens.
void FrmFCTIcProcedure(GFCTIGroup& group) {
    FrmFCTIcWindow window(group);
    window.Run();
}

} // namespace zort::plan
