// The commitments browse: its window and two lists, the settings read when it opens, the default
// period, the filter of the commitments list and the search, the enabling of its controls, and the
// update dispatch with the commitment form driver.
#include "register/brw_fct.h"

#include "frame/commitment_columns.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/queues.h"
#include "frame/window_prelude.h"
#include "plan/anticipo.h"
#include "plan/generacion.h"
#include "platform/accounting/accounting.h"
#include "platform/core/dates.h"
#include "platform/core/whole.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/cugh.h"
#include "platform/data/tables/dfr.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/list_choice.h"
#include "platform/framework/refusal.h"
#include "platform/selection/picker.h"
#include "register/frm_fct.h"

#include <QScopeGuard>

namespace zort1 {

using namespace zort;
using zort::framework::readSystemVariable;
using zort::framework::SystemVariable;

namespace {
const QString kGloTreg = S("?GLO:TREG");

const QString kYear = S("?LOC:ANO1");
const QString kMonth = S("?LOC:MES1");
const QString kPending = S("?Button11");
const QString kPlan = S("?Button7");
const QString kAttachments = S("?Button10");
const QString kRefresh = S("?Refrescar");
const QString kItemDelete = S("?Borrar");
const QString kPost = S("?Button14");
const QString kDefer = S("?Diferir");
const QString kThirdParty = S("?FCT:IDTERCERO");
const QString kSearchText = S("?loc:n_factura");
const QString kCredits = S("?FCT:TOTALCREDITO");
const QString kDebits = S("?FCT:TOTALDEBITO");

// The refusals that come before the lists' own buttons, in the order they are asked.
struct Guard {
    const QString& control;
    bool (BrwFCT::*refuses)();
};
const Guard kGuards[] = {
    {names::Change3, &BrwFCT::PostedGuard}, {names::Delete3, &BrwFCT::PostedGuard},
    {names::Insert, &BrwFCT::PostedGuard},  {names::Change, &BrwFCT::AdvanceGuard},
    {names::Change, &BrwFCT::PostedGuard},
};

// Read in opening step 4.
const SystemVariable kGenDebug{"Zort1:BrwFctGenDebug", "Visualizacion de Generacion De Facturas",
                               accounting::Numerica, "0"};
const SystemVariable kContCero{"FCT:ContCero", "Contabiliza en Cero", accounting::Alfanumerica, "N"};
// Read by LeeParametros, in this order.
const SystemVariable kACTFCT{"ACTFCT", "ACTUALIZACION FCT", accounting::Numerica, "1"};
const SystemVariable kRoundFCT{"FCT:RoundFCT", "Redondear valor en Causación de CxP y CxC",
                               accounting::Numerica, "0"};
const SystemVariable kContTipo{"Fct:Cont_Tipo", "Contabilizar con Cbte del Tipo de Compromiso",
                               accounting::Numerica, "0"};
const SystemVariable kPolContable{"Fct:Pol_Contable", "Contabilizar Facturas con Politica",
                                  accounting::Numerica, "0"};
const SystemVariable kVrUnitario{"FCTI:Vr_Unitario", "Valor unitario en facturas", accounting::Numerica, "0"};
const SystemVariable kMnjConvenio{"MCH:MNJ_Convenio", "Manejo de Suministros por Convenio",
                                  accounting::Numerica, "0"};
const SystemVariable kAgcSuministro{"AGC:Suministro", "Agrupacion de suministros sin Convenios",
                                    accounting::Alfanumerica, "AGC:Suministro"};

// A column of a list: a field of the list's table, its header and picture, and whether it stands
// under the group header its list is given.
struct Column {
    const char* field;
    const char* header;
    const char* picture;
    bool grouped = false;
};
void addColumns(framework::BrowseList& list, std::initializer_list<Column> columns,
                const QString& group = {}) {
    for (const Column& c : columns)
        list.column(S(c.field), S(c.header), S(c.picture), c.grouped ? group : QString());
}

} // namespace

BrwFCT::BrwFCT(const QString& tipo) : BrwFCT(tipo, RegisterSwitches{}) {}

BrwFCT::BrwFCT(const QString& tipo, RegisterSwitches switches)
    : BrowseManager(switches.security, switches.storedTitle), switches_(std::move(switches)), tipo_(tipo) {
    LOC.InTipo = tipo;
    buildWindow();
    declareActions();
    secureRows();
    setProcedure(1, [] { NUBA0::SLCCPCA(); });
    setProcedure(2, [this] { FrmFCT_(); });
    setProcedure(3, [this] {
        // A line with a note mark (a withholding line, for one) is never opened from here.
        data::ctx().GlobalResponse = Response::Cancelled;
        if (FCTI().N_NOTA.isBlank()) Gen_FCTI_();
    });
}

void BrwFCT::open(const QString& tipo) {
    BrwFCT window(tipo);
    window.Run();
}

void BrwFCT::buildWindow() {
    const QString itemsTab = S("?TabItems");
    button(kPending, S("Facturas Pendientes"));
    choices(names::Class, S("Compromiso por :"), {{S("Pagar"), S("P")}, {S("Cobrar"), S("C")}}, GLO::CLASE);
    shows(S("?LOC:CLASE"), S("@s6"), LOC.CLASE);
    entry(kYear, S("Periodo :"), S("@s4"), LOC.ANO1);
    entry(kMonth, {}, S("@s2"), LOC.MES1);
    button(names::LookUp, S("..."));

    commitments = &addList(names::Browse, FCT.def());
    commitmentColumns(*commitments)
        .column(S("COMPROBANTEI"), S("Cbte Contable"), S("@s20"))
        .column(S("DOCUMENTOI"), S("Docto Contable"), S("@s20"))
        .column(S("TOTALDEBITO"), S("Total Debito"), S("@n21.2"))
        .column(S("TOTALCREDITO"), S("Total Credito"), S("@n21.2"))
        .column(S("RMR"), S("Rmr"), S("@s16"))
        .column(S("OCOMPRA"), S("Orden de Compra"), S("@s16"))
        .column(S("DOCUMENTOEQ"), S("Documento Equivalente"), S("@s20"))
        .column(S("REFERENCIA1"), S("Referencia 1"), S("@s20"))
        // The detail the item buffer holds when the row is loaded: not a column of the commitment.
        .column([] { return QVariant(FCTI().DETALLE.str()); }, S("Detalle"), S("@s255"));
    if (switches_.postingColumns)
        addColumns(*commitments,
                   {{"ANOCNT", "Año de Contalización", "@s4"}, {"MESCNT", "Mes de Contabilización", "@s2"}});
    for (const char* field : {"USUARIO", "TP_APLICACION", "TIPO", "ANO", "MES", "DIA", "DIFERIDO", "CNSDFR",
                              "IND_CONVENIO", "CONVENIO", "CPTCONVENIO", "CNSFCT", "COMPANIA", "CLASE"})
        commitments->hiddenColumn(S(field));
    // The filter holds company and class in any case; the range follows the window's class.
    commitments->sortOrder(FCTLLAVE, 2, {},
                           [] {
                               return QVariantList{GLO::CIAUSR.clip(), GLO::CLASE.str()};
                           })
        .buttons(names::Insert3, names::Change3, names::Delete3, 2)
        .locator(kThirdParty);
    // The rows come in third-party order: a redraw looks each run of one third party's rows up
    // once, not once a row (a round trip each on a server).
    commitments->beforeRows = [this] { partyOfRows_.reset(); };
    commitments->prepareRow = [this] {
        if (partyOfRows_ && partyOfRows_->first == FCT().IDTERCERO.str()) {
            PRO() = partyOfRows_->second;
            return;
        }
        zort1::readThirdParty(FCT().IDTERCERO.str());
        partyOfRows_.emplace(FCT().IDTERCERO.str(), PRO());
    };
    // Only the first column takes the posted colours; the others keep the list's own.
    commitments->colours = [](runtime::ListRow& row) {
        const bool posted = FCT().EST_CONTAB.clip() == QLatin1String("C");
        row[0].colours = framework::postedColours(posted);
        // The yellow says posted; the tip says so in words, with the voucher.
        if (!posted) return;
        const QString voucher = (FCT().COMPROBANTE.clip() + S(" ") + FCT().DOCUMENTO.clip()).trimmed();
        row[0].tip = voucher.isEmpty() ? S("Compromiso contabilizado")
                                       : S("Compromiso contabilizado: comprobante ") + voucher;
    };

    button(names::Insert3, S("&Insertar"));
    button(names::Change3, S("Ca&mbiar"));
    button(names::Delete3, S("&Borrar"));
    button(kPlan, S("Calcular &Plan de Pago"));
    button(kAttachments, S("Anexos"));
    button(names::Close, S("Sa&lir"));
    button(kRefresh, S("&Refrescar"));
    button(names::Help, S("A&yuda"));

    items = &addList(names::List, FCTI.def());
    items->column(S("N_CUOTA"), S("Item"), S("@n6"))
        .column(S("IMPUTACION"), S("Imputacion"), {})
        .column([] { return QVariant(IPF().DESCRIPCION.str()); }, S("Descripcion"), S("@s60"))
        .column(S("VR_TOTAL"), S("Valor Total"), S("@n17.2"))
        .column(S("ACUM_PAG"), S("Pagado"), S("@n17.2"))
        .column([this] { return QVariant(LOC.SALDOPPC); }, S("Saldo"), S("@n-17.2"))
        .column(S("DB_CR"), S("Tipo"), S("@s2"))
        // Retitled by class when the window opens.
        .column(S("CXP_CXC"), S("CxP ó CxC"), S("@s1"));
    const Column party{"IDTERCERO", "Tercero", "@s21"};
    const std::initializer_list<Column> agreement{{"CONVENIO", "Convenio", "@s20", true},
                                                  {"CPTCONVENIO", "Concepto", "@s30", true}};
    if (switches_.partyBeforeAgreement) addColumns(*items, {party});
    addColumns(*items, agreement, switches_.agreementGroup);
    if (!switches_.partyBeforeAgreement) addColumns(*items, {party});
    items->column(S("CCOSTO"), S("CCosto"), S("@s20"))
        .column(S("UBICACION"), S("Ubicación"), S("@s16"))
        .column(S("SUCURSAL"), S("Sucursal"), S("@s4"))
        .column(S("AREA"), S("Area"), S("@s20"))
        .column(S("DPTO"), S("Departamento"), S("@s20"))
        .column(S("GRUPO"), S("Grupo"), S("@s12"))
        .column(S("SUBGRUPO"), S("SubGrupo"), S("@s12"))
        .column(S("PRODUCTO"), S("Producto"), S("@s16"))
        .column(S("SECCION"), S("Seccion"), S("@s4"))
        .column(S("PROYECTO"), S("Proyecto"), S("@s20"))
        .column(S("MCPCNS"), S("NroContable"), S("@s40"))
        .column(S("MNJ_CONVENIO"), S("Aplica Convenio"), S("@s1"))
        .column(S("CONVENIO"), S("Convenio"), S("@s20"))
        .column(S("CPTCONVENIO"), S("Concepto"), S("@s30"))
        .column(S("DOCUMENTOEQ"), S("Documento Equivalente"), S("@s20"))
        .column(S("CNSFCT"), S("CNSFCT"), S("@s40"))
        .column(S("CNSMBC"), S("CNSMBC"), S("@s40"))
        .column(S("IND_ANTICIPO"), S("Con Anticipo ?"), S("@s2"))
        .hiddenColumn(S("CNSCIG"))
        .hiddenColumn(S("IND_DISTRIBUIR"))
        .hiddenColumn(S("PROCESO"))
        .hiddenColumn(S("N_CHEQUE"))
        .sortOrder(FCTILLAVE, 1, {}, [] { return QVariantList{FCT().CNSFCT.str()}; })
        .locator(names::List, framework::BrowseList::LocatorKind::Step)
        .buttons(names::Insert, names::Change, {}, 3);
    items->validate = [] {
        // Lines of an order (installation "1") or posted lines (other types) are not the
        // register's to touch.
        return installationOne() ? FCTI().CNSCIG.isBlank() : FCTI().MCPCNS.isBlank();
    };
    items->prepareRow = [this] {
        fetchOrBlank(IPFLLAVE, [&] {
            IPF().COMPANIA = GLO::CIAUSR;
            IPF().IMPUTACION = FCTI().IMPUTACION;
        });
        LOC.SALDOPPC = FCTI().VR_TOTAL - FCTI().ACUM_PAG;
    };
    commitments->refreshes(*items);

    tab(itemsTab, S("Items"));
    shows(S("?LOC:MSG"), S("@s70"), LOC.MSG);
    button(kItemDelete, S("Borrar"));
    button(names::Insert, S("I&nsertar"));
    button(names::Change, S("&Cambiar"));
    window().add(Control::progress(kGloTreg)).on(itemsTab);
    button(kPost, S("Contabilizar"));
    button(kDefer, S("Diferir"));
    tab(S("?TabTercero"), S("Por Tercero"));
    entry(kThirdParty, S("Tercero :"), S("@s20"));
    tab(S("?TabBuscar"), S("Buscar por"));
    choices(S("?LOC:BUSCAR_POR"), S("Buscar Por :"),
            {{S("Nro Factura"), S("1")}, {S("Razon Social"), S("2")}}, LOC.BUSCAR_POR);
    entry(kSearchText, {}, S("@s80"), LOC.N_FACTURA);
    outsideTabs();
    shows(kCredits, S("@n13.2")).prompt = S("Creditos :");
    shows(kDebits, S("@n13.2")).prompt = S("Debitos :");
    setCancelControl(names::Close);

    bind(kGloTreg, GLO::TREG);
}

void BrwFCT::declareActions() {
    const auto done = [](auto step) {
        return [step](Control&) {
            step();
            return Level::Benign;
        };
    };
    onAccepted(names::Class, done([this] { CambiaClase(); }));
    onAccepted(kSearchText, done([this] { BuscaCompromiso(); }));
    onAccepted(kRefresh, done([this] { ArmaFiltro(); }));
    // A year the company's periods lack (with the month the period buffer holds) opens the selector.
    lookUp({kYear,
            {},
            1,
            CPCLLAVE,
            [this] { CPC().ANO = LOC.ANO1.str(); },
            [this] { LOC.ANO1 = CPC().ANO.str(); },
            [this] {
                // Said only: the filter is not rebuilt from a typed year.
                if (switches_.typedYearClosedCheck && CPC().CERRADO == 1)
                    runtime::Message(S("Periodo Cerrado "), S("Revise"), runtime::Icon::None,
                                     runtime::Button::OK);
            }});
    // Not the year's look-up: it asks on the whole period, takes the month back even when the
    // selector is cancelled, and checks the period closed.
    onAccepted(names::LookUp, done([this] { periodLookup(); }));
    onAccepted(kPending, done([] { NUBA2::WINSLCFCTPEND(FCT().IDTERCERO.str()); }));
    onAccepted(kAttachments, done([this] {
                   // The files are the commitment's: adding or removing one is a change of it.
                   NUBA2::BRWFCTA(holds(SEC.A_MOD));
                   Display();
               }));
    onAccepted(kPlan, done([this] {
                   if (!holds(SEC.A_MOD)) return;
                   // No plan of a blank commitment: the person is told at once to choose one.
                   if (!framework::tellWhenNoneChosen(*commitments, window().caption(), S("calcular")))
                       return;
                   callWithinModule(S("OPLANPAG"));
                   commitments->resetFromFile();
                   items->resetFromFile();
                   Display();
               }));
    onAccepted(kPost, done([this] { ContabilizaFCT(); }));
    onAccepted(kDefer, done([this] { CreaDiferido(); }));
    onAccepted(kItemDelete, [this](Control&) {
        if (!mayDeleteItems()) return Level::Notify;
        if (!switches_.postingControl || !PostedGuard()) BorraItem();
        return Level::Benign;
    });
}

std::vector<const data::TableDef*> BrwFCT::usedTables() const {
    return {&FCT.def(), &FCTI.def(), &PRO.def(), &IPF.def(), &VCF.def(), &CPC.def(), &CUGH.def()};
}

int BrwFCT::SetUp() {
    FCT().COMPANIA = GLO::CIAUSR.clip();
    window().alert(runtime::Key::AltF10);
    takeHostClass(*this);
    readSettings();
    if (switches_.logAtOpening) {
        log_.ReiniciaLog();
        log_.writeHeader(S("Para el Proceso Zort1:BrwFCT - Creacion de Diferidos "));
    }
    OcultaPorAplicacion();
    LeeParametros();
    showControl(kPending, is(GLO::CLASE.str(), "C"));
    GLO::TREG = 0;
    ItemLinesAccumulated = 0;
    LOC.BUSCAR_POR = "1";
    window().control(names::List).columns[7].header =
        GLO::CLASE_NOM.clip().toUpper() == QLatin1String("P") ? S("CxP") : S("CxC");
    LOC.CLASE_FILTRO = installationOne() ? QString() : GLO::CLASE.str();
    TituloClase();
    return Level::Benign;
}

void BrwFCT::readSettings() {
    if (switches_.readsSupplyGrouping) LOC.AgcSuministro = readSystemVariable(kAgcSuministro).text;
    LOC.GenDebug = byteOf(kGenDebug);
    if (!switches_.postingControl) return;
    const PostingControl posting = readPostingControl();
    LOC.CtrolFCTCont = posting.CtrolFCTCont;
    LOC.ContCero = readSystemVariable(kContCero).text;
    LOC.ValidaCont = posting.ValidaCont;
}

void BrwFCT::BeforeAsk() {
    OcultaTotales();
    // The window's opening is an event of its own: the buttons are set before the user acts.
    HabilitaBotones();
    showHighlighted();
    Display();
}

int BrwFCT::Kill() {
    highlighted_.withdraw();
    const int level = BrowseManager::Kill();
    GLO::TREG = 0;
    ItemLinesAccumulated = 0;
    return level;
}

bool BrwFCT::mayDeleteItems() const {
    // Not an update procedure that a missing right could turn into a view: it needs the right.
    return holds(SEC.A_BOR);
}

void BrwFCT::ButtonsByRights() {
    BrowseManager::ButtonsByRights();
    if (!mayDeleteItems()) window().hide(kItemDelete);
    // The plan, the posting and the deferral write the commitment: not offered without the
    // right to change it (whatever the installation shows later).
    if (!holds(SEC.A_MOD))
        for (const QString& c : {kPlan, kPost, kDefer})
            ruleHide(c);
}

void BrwFCT::OcultaPorAplicacion() {
    const bool one = installationOne();
    for (const QString& c : {kPost, kDefer, kYear, kMonth, names::LookUp})
        showControl(c, one);
    if (one) window().alert(runtime::Key::F5);
}

void BrwFCT::OcultaTotales() {
    const bool shown = !is(GLO::TP_APLICACION.str(), "2");
    showControl(kCredits, shown);
    showControl(kDebits, shown);
}

void BrwFCT::LeeParametros() {
    LOC.ACTFCT = byteOf(kACTFCT);
    LOC.RoundFCT = byteOf(kRoundFCT);
    LOC.Cont_Tipo = byteOf(kContTipo);
    LOC.Pol_Contable = byteOf(kPolContable);
    LOC.Vr_Unitario = byteOf(kVrUnitario);
    LOC.Rpt_RRU = byteOf(RptRRU);
    LOC.Auto_Fecha = byteOf(AutoFecha);
    LOC.MNJ_Convenio = byteOf(kMnjConvenio);

    LOC.GFCTI = {};
    LOC.GFCTI.TIPO = tipo_.left(1);
    LOC.GFCTI.IND_UNITARIO = QString::number(LOC.Vr_Unitario % 10);

    automaticPeriod(LOC.Auto_Fecha, LOC.ANO1, LOC.MES1);

    CPC().clear();
    CPC().COMPANIA = GLO::CIAUSR.clip();
    CPC().ANO = LOC.ANO1.str();
    CPC().MES = LOC.MES1.str();
    if (switches_.closedPeriodChecks && CPC.file().tryFetch(CPCLLAVE) && CPC().CERRADO == 1) {
        runtime::Message(S("Periodo Cerrado"), S("Revise"), runtime::Icon::None, runtime::Button::OK);
        return;
    }
    CargaCUGH();
}

void BrwFCT::CargaCUGH() {
    QCUGH.free();
    if (LOC.MNJ_Convenio != 1) return;
    const QString statement = S("SELECT * FROM CUGH WHERE  CUGH.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.clip()) +
                              S(" AND ") + S(" CUGH.AGRUPACION = ") + FNSQLFMT("AGC:Suministro");
    data::FileManager& file = CUGH.file();
    if (!file.trySql(statement)) {
        framework::tell(Tell::Message, statement);
        return;
    }
    while (file.next()) {
        QCUGH.clear();
        QCUGH().COMPANIA = CUGH().COMPANIA.clip().toUpper();
        QCUGH().AGRUPACION = CUGH().AGRUPACION.clip().toUpper();
        QCUGH().REFERENCIA = CUGH().REFERENCIA.clip().toUpper();
        QCUGH().SIGNO = CUGH().SIGNO.clip().toUpper();
        QCUGH().FACTOR = CUGH().FACTOR;
        QCUGH.add();
    }
}

void BrwFCT::TituloClase() {
    const char* word =
        showClass(*this, GLO::CLASE.clip().toUpper(),
                  {S("Compromisos de Cuentas Por Pagar"), S("Compromisos de Cuentas Por Cobrar"),
                   S("Compromisos Financieros"), "Pagar", "Cobrar"});
    LOC.CLASE = word ? word : "Pagar";
    ArmaFiltro();
}

void BrwFCT::CambiaClase() {
    TituloClase();
    resetLists();
}

void BrwFCT::ArmaFiltro() {
    const bool one = installationOne();
    const bool modeN = is(tipo_, "N");
    if (!one || LOC.Auto_Fecha == 1) LOC.CLASE_FILTRO = GLO::CLASE.str();

    // The class parameters; the form opened from here reads them from this buffer too.
    fetchOrBlank(VCFLLAVE, [&] { VCF().CLASE = LOC.CLASE_FILTRO.clip().toUpper(); });
    const QString d = VCF().DESFCT.clip().toUpper();

    const QString c = FNSQLFMT(GLO::CIAUSR.str());
    const QString k = FNSQLFMT(LOC.CLASE_FILTRO.str());
    QString filtro;
    if (!one || modeN) {
        if (d == QLatin1String("C"))
            filtro = S("A.COMPANIA = ") + c + S(" AND ") + S("A.CLASE = ") + k + S(" AND ") +
                     S("A.ESTADO = ") + FNSQLFMT(QString()) + S(" AND ") + S("A.EST_CONTAB <> ") +
                     FNSQLFMT("C");
        else if (d == QLatin1String("P"))
            filtro = S("A.COMPANIA = ") + c + S(" AND ") + S("A.CLASE    = ") + k + S(" AND ") +
                     S("A.ESTADO   = ") + FNSQLFMT(QString()) + S(" AND ") + S("A.ACUM_PAG  <= 0 ") +
                     S(" AND ") + S("A.EST_CONTAB <> ") + FNSQLFMT("C");
        else if (d == QLatin1String("A"))
            filtro = S("A.COMPANIA = ") + c + S(" AND ") + S("A.CLASE = ") + k + S(" AND ") +
                     S("A.ESTADO = ") + FNSQLFMT(QString());
        else
            filtro = S("A.COMPANIA = ") + c + S(" AND ") + S("A.CLASE    = ") + k + S(" AND ") +
                     S("A.ESTADO   = ") + FNSQLFMT(QString()) + S(" AND ") + S("A.EST_CONTAB <> ") +
                     FNSQLFMT("C");
    }
    if (one) {
        const QString year = FNSQLFMT(LOC.ANO1.clip());
        const QString month = FNSQLFMT(LOC.MES1.clip());
        const QString period = S(" AND ") + S("A.ANO = ") + year + S(" AND ") + S("A.MES = ") + month;
        if (!modeN)
            // Only the posted commitments of the period, whatever the class parameters say.
            filtro = S("A.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.clip()) + S(" AND ") + S("A.CLASE = ") +
                     FNSQLFMT(LOC.CLASE_FILTRO.clip()) + S(" AND ") + S("A.ESTADO = ") + FNSQLFMT(" ") +
                     S(" AND ") + S("A.ANO = ") + year + S(" AND ") + S("A.MES = ") + month + S(" AND ") +
                     S("A.EST_CONTAB = ") + FNSQLFMT("C");
        filtro = clip(filtro) + period;
    }

    LOC.FILTRO_USR = QString();
    if (accounting::OEXISTUSR(GLO::USUARIO.str()) != 0)
        LOC.FILTRO_USR = S(" AND A.USUARIO = ") + FNSQLFMT(GLO::USUARIO.str());
    LOC.FILTRO = clip(filtro) + LOC.FILTRO_USR.clip();

    trace(S(" FILTRO ") + LOC.FILTRO.clip());
    installFilter(LOC.FILTRO.clip());
    LOC.CLASE_FILTRO = GLO::CLASE.str();
}

void BrwFCT::BuscaCompromiso() {
    LOC.FILTRO_BUSCA = LOC.FILTRO.clip();
    const QString kind = LOC.BUSCAR_POR.clip();
    if (kind == QLatin1String("1"))
        LOC.FILTRO_BUSCA =
            LOC.FILTRO_BUSCA.str() + S(" AND ") +
            data::ctx().dialect().searchCondition(S("FCT"), S("A.N_FACTURA"), LOC.N_FACTURA.clip());
    else if (kind == QLatin1String("2"))
        LOC.FILTRO_BUSCA =
            LOC.FILTRO_BUSCA.str() + S(" AND ") + S("A.IDTERCERO IN(SELECT PRO.IDTERCERO FROM PRO WHERE ") +
            data::ctx().dialect().searchCondition(S("PRO"), S("PRO.RAZONSOCIAL"), LOC.N_FACTURA.clip()) +
            S(")");
    else
        return;
    trace(S(" Apl_Filtro ") + LOC.FILTRO_BUSCA.clip());
    installFilter(LOC.FILTRO_BUSCA.clip());
}

void BrwFCT::installFilter(const QString& condition) {
    // A refused filter leaves the list without rows (the framework never widens it): the user
    // is told why, and no other filter is put in its place.
    if (!commitments->setFilter(condition)) framework::tell(Tell::Message, condition);
    Display();
}

void BrwFCT::trace(const QString& text) {
    if (LOC.GenDebug != 0) log_.write(text);
}

void BrwFCT::HabilitaBotones() {
    if (!installationOne()) return;
    const bool itemRows = items->rowCount() > 0;
    enableControl(kPost, itemRows);
    enableControl(kDefer, itemRows);
    const bool period = !LOC.ANO1.isBlank() && !LOC.MES1.isBlank();
    enableControl(names::Insert3, period);
    enableControl(names::Insert, period && commitments->rowCount() > 0);
    LOC.MSG = QString();
    if (FCT().DIFERIDO.clip() == QLatin1String("1") && FCT().CNSDFR.isBlank())
        LOC.MSG = S("COMPROMISO PENDIENTE POR DIFERIR");
    Display();
}

bool BrwFCT::PostedGuard() {
    if (LOC.ValidaCont.clip().toUpper() != QLatin1String("S")) return false;
    if (FCT().EST_CONTAB.clip() != QLatin1String("C") || FCT().ANOCNT.isBlank()) return false;
    inform(S("Imposible modificar la factura seleccionado porque ya esta contabilizada."),
           S("Acción no valida"));
    return true;
}

bool BrwFCT::AdvanceGuard() {
    const auto refuse = [](const char* why) {
        inform(S("Imposible modificar el registro seleccionado") + QChar(0x0D) + S(why),
               S("Acción no valida"));
        return true;
    };
    if (FCTI().IND_ANTICIPO.clip() == QLatin1String("S")) return refuse("Es un anticipo.");
    // The line after this one, when it is an advance, was applied to it.
    // A statement that fails only lets the change go on.
    const bool read =
        send(S("SELECT IND_ANTICIPO FROM FCTI  WHERE FCTI.N_CUOTA = ") + QString::number(FCTI().N_CUOTA + 1) +
             S(" AND FCTI.CNSFCT = ") + FNSQLFMT(FCTI().CNSFCT.clip())) &&
        WDUM.file().next();
    if (read && WDUM().C1.clip() == QLatin1String("S"))
        return refuse("Debe eliminar el anticipo primeramente.");
    return false;
}

int BrwFCT::TakeEvent() {
    const int level = BrowseManager::TakeEvent();
    HabilitaBotones();
    showHighlighted();
    return level;
}

void BrwFCT::showHighlighted() {
    // After the framework's handling: the clicked row is the one in the buffer by then, and a
    // reload (a refresh, another period) highlights another without a click.
    const int row = commitments->selected();
    const bool shown = row >= 1 && row <= commitments->rowCount();
    if (shown) GLO::CNSFCTSEL = FCT().CNSFCT.str();
    highlighted_.stillShows(shown ? FCT().CNSFCT.clip() : QString());
}

int BrwFCT::TakeFieldEvent() {
    const int level = BrowseManager::TakeFieldEvent();
    // The person's own choice, for the menu's entries on the commitment chosen.
    const int row = commitments->selected();
    if (QString::compare(event().control, names::Browse, Qt::CaseInsensitive) == 0 && row >= 1 &&
        row <= commitments->rowCount())
        highlighted_.show(FCT().CNSFCT.clip());
    return level;
}

int BrwFCT::TakeAccepted(Control& control) {
    if (switches_.postingControl)
        for (const Guard& g : kGuards)
            if (window().find(g.control) == &control && (this->*g.refuses)()) return Level::Notify;
    return BrowseManager::TakeAccepted(control);
}

void BrwFCT::periodLookup() {
    CPC().COMPANIA = GLO::CIAUSR.clip();
    CPC().MES = LOC.MES1.clip();
    CPC().ANO = LOC.ANO1.str();
    if (Run(1, Request::Select) == Response::Completed) LOC.ANO1 = CPC().ANO.str();
    LOC.MES1 = CPC().MES.str();
    Display();
    if (switches_.closedPeriodChecks && CPC().CERRADO == 1) {
        runtime::Message(S("Periodo Cerrado "), S("Revise"), runtime::Icon::None, runtime::Button::OK);
        return;
    }
    ArmaFiltro();
}

int BrwFCT::TakeWindowEvent() {
    const int level = BrowseManager::TakeWindowEvent();
    if (level != Level::Benign || event().kind != runtime::EventKind::AlertKey) return level;
    if (event().key == runtime::Key::AltF10 && LOC.ACTFCT != 0) {
        callWithinModule(S("ZORT1:WINACTFCT"));
        return Level::Notify;
    }
    if (event().key == runtime::Key::F5 && installationOne()) {
        ContabilizaFCT();
        return Level::Notify;
    }
    return level;
}

void BrwFCT::reread(const QString& cns) {
    fetchOrBlank(FCTLLAVE0, [&] { FCT().CNSFCT = cns; });
}

void BrwFCT::tellNewValue(double typed) {
    // The totals follow the lines, hand-entered ones included: a person who typed another value
    // is told what the commitment is worth now.
    const QString key = FCT().CNSFCT.str();
    reread(key);
    if (FCT().CNSFCT.isBlank() || std::round(FCT().VR_FACTURA * 100) == std::round(typed * 100)) return;
    runtime::Message(S("El valor del compromiso ") + FCT().N_FACTURA.clip() + S(" pasa de ") +
                         format(typed, S("@n-19.2")).trimmed() + S(" a ") +
                         format(FCT().VR_FACTURA, S("@n-19.2")).trimmed() + S(", la suma de sus items"),
                     S("Valor del Compromiso"), runtime::Icon::Information, runtime::Button::OK);
}

void BrwFCT::deferralDates() {
    if (FCT().F_INICIAL > FCT().F_VIGENCIA) {
        runtime::Message(S("Fecha de Inicial del Diferido (") + format(FCT().F_INICIAL, S("@d6.")) + S(")") +
                             S(" Mayor a la Fecha Final (") + format(FCT().F_VIGENCIA, S("@d6.")) + S(")"),
                         S("Revise"), runtime::Icon::Question, runtime::Button::OK);
        return;
    }
    fetchOrBlank(DFRLLAVE0, [&] { DFR().CNSDFR = LOC.CNSFCT_NUEVO.str(); });
}

int BrwFCT::Run(int number, int request) {
    // Choosing a period changes nothing: a user without rights on the register still picks.
    if (SEC.Derechos == 0 && request != Request::Select) request = Request::View;
    // The item forms the commitment's insert opens run through here too: only the commitment's
    // own call starts afresh.
    if (number == 2) inserted_.clear();
    LOC.CNSFCT_ANT = FCT().CNSFCT.str();
    LOC.VR_FACTURA_ANT = FCT().VR_FACTURA;
    LOC.TRANSACCION_ANT = FCT().TRANSACCION.str();
    LOC.PLAZO_ANT = FCT().PLAZO;
    LOC.IND_TASA_ANT = FCT().IND_TASA.str();
    LOC.VR_GASTO = FCT().CUOTA;
    LOC.N_FACTURA_ANT = FCT().N_FACTURA.str();
    LOC.Number = number;
    LOC.Request = request;
    FCTI.def().clearRecord(&LOC.RecordFCTI);
    LOC.N_CUOTA = 0;
    GLO::ANO = LOC.ANO1.str();
    GLO::MES = LOC.MES1.str();
    PTC = {};
    PTC.setCNSMBC(FCTI().CNSMBC.clip());
    PTC.ACCION = static_cast<std::uint8_t>(request);
    PTC.SALDO_ANT = FCTI().VR_TOTAL - FCTI().ACUM_PAG;
    log_.ReiniciaLog();
    log_.writeHeader(S("Para el Proceso Zort1:BrwFCT - Creacion de Facturas "));

    const int answered = BrowseManager::Run(number, request);
    const bool cancelled =
        this->request() == Request::View || number < 1 || number > 3 || answered == Response::Cancelled;
    if (!cancelled && number == 2) {
        LOC.Request = request;
        LOC.CNSFCT_NUEVO = FCT().CNSFCT.str();
        if (request != Request::Delete) {
            // The lines were written with the header; what needs the person follows now.
            if (followedInSave_) {
                ItemLinesAccumulated = 0;
                saveRebuild_->afterSave();
            }
            if (rebuiltInSave_) {
                tellNewValue(typedInSave_);
                ItemLinesAccumulated = 0;
                GLO::TREG = 0;
            }
            if (FCT().VR_FACTURA == LOC.VR_FACTURA_ANT &&
                FCT().TRANSACCION.clip() == LOC.TRANSACCION_ANT.clip() &&
                FCT().IND_TASA.clip() == LOC.IND_TASA_ANT.clip() && FCT().PLAZO != LOC.PLAZO_ANT) {
                // The form refused a term no due date holds; the sum is checked all the same.
                if (const auto due = checkedSum<Date>(FCT().F_FACTURA, FCT().PLAZO)) FCT().F_VENCE = *due;
                // Written by its own key: whatever the form read last is not the row to change.
                const FCTRecord changed = FCT();
                if (FCT.file().fetch(FCTLLAVE0)) {
                    FCT() = changed;
                    FCT.file().update();
                }
            }
        }
        data::ctx().GlobalResponse = Response::Completed;
        reread(LOC.CNSFCT_NUEVO.str());
        if (FCT().DIFERIDO.clip() == QLatin1String("1")) deferralDates();
    }
    if (number == 2) {
        saveRebuild_.reset();
        followedInSave_ = rebuiltInSave_ = asked_ = false;
        items->resetFromFile();
    }
    if (!cancelled && number == 3) {
        LOC.Request = request;
        LOC.CNSFCT_NUEVO = FCT().CNSFCT.str();
        Dist_Manual();
        reread(LOC.CNSFCT_NUEVO.str());
        if (FCT().DIFERIDO.clip() == QLatin1String("1")) {
            if (FCT().F_INICIAL > FCT().F_VIGENCIA)
                deferralDates();
            else
                LOC.Request = Request::Change;
        }
    }
    // A commitment's change had its lines follow it in its save.
    if (!cancelled && number != 2) Act_Ga_In();
    if (number == 3) {
        reread(LOC.CNSFCT_ANT.str());
        commitments->resetFromFile();
    }
    if (number == 2 && !inserted_.isEmpty()) {
        // A person who has just added a commitment finds it selected, its items beside it.
        reread(inserted_);
        if (!FCT().CNSFCT.isBlank()) commitments->resetFromBuffer();
    }
    return cancelled ? Response::Cancelled : data::ctx().GlobalResponse;
}

void BrwFCT::FrmFCT_() {
    auto& g = data::ctx();
    // A sparse trace keeps the driver's start line alone.
    const auto fullTrace = [this](const QString& line) {
        if (switches_.traceLines == plan::TraceLines::Full) trace(line);
    };
    fullTrace(S(" FrmFCT_ Loc:Request ") + QString::number(LOC.Request) + S(" GLO:CLASE ") +
              GLO::CLASE.str());
    if (LOC.Request == Request::Delete) {
        // Without a delete that completes, the list keeps the commitment.
        g.GlobalResponse = Response::Cancelled;
        if (!is(GLO::CLASE.str(), "C")) BorraFCT();
        return;
    }
    const QString started = S(" Loc:Request ") + QString::number(LOC.Request) + S(" GLO:TP_APLICACION ") +
                            GLO::TP_APLICACION.str() + S(" In:Tipo ") + tipo_;
    if (switches_.traceLines == plan::TraceLines::Full)
        trace(S(" INICIA FRMFCT_ USUARIO ") + GLO::USUARIO.str() + started + S(" GlobalResponse ") +
              QString::number(g.GlobalResponse));
    else
        trace(S("INICIA FrmFCT_ USUARIO ") + GLO::USUARIO.str() + started);
    if (installationOne() && is(tipo_, "M")) {
        g.GlobalResponse = Response::Cancelled;
        if (LOC.Request == Request::Change) {
            commitmentFormWithItsLines();
            Chg_Factura();
        }
    } else {
        commitmentFormWithItsLines();
    }
    fullTrace(S(" IR FRMFCTI_ Loc:Request ") + QString::number(LOC.Request) + S(" GLO:TP_APLICACION ") +
              GLO::TP_APLICACION.str() + S(" In:Tipo ") + tipo_ + S(" GlobalResponse ") +
              QString::number(g.GlobalResponse) + S(" RequestCompleted ") +
              QString::number(Response::Completed));
    if (g.GlobalResponse != Response::Completed) return;
    const auto firstItems = [&](const char* tag) {
        LOC.Request = Request::Insert;
        const double typed = FCT().VR_FACTURA;
        FrmFCTi_();
        crea_PPc();
        tellNewValue(typed);
        fullTrace(S(tag) + QString::number(LOC.Number));
        // The insert's after-steps are done here: Run skips its own.
        g.GlobalResponse = Response::Cancelled;
    };
    if (LOC.Request == Request::Insert) {
        inserted_ = FCT().CNSFCT.str();
        firstItems(" 1 Loc:Number ");
    } else if (LOC.Request == Request::Change) {
        if (items->rowCount() == 0) {
            firstItems(" 2 Loc:Number ");
        } else {
            // A changed instalment value rebuilt the lines in the save, with a changed value once.
            fullTrace(S(" LOC:VR_GASTO ") + QString::number(LOC.VR_GASTO) + S(" FCT:CUOTA ") +
                      QString::number(FCT().CUOTA));
        }
    }
}

void BrwFCT::CommitmentForm() {
    FrmFCT::open(LOC.ANO1.str(), LOC.MES1.str(), LOC.Auto_Fecha);
}

bool BrwFCT::changeRebuildsLines() const {
    // Without lines a change takes the road of a new commitment, its item forms first.
    if (items->rowCount() == 0) return false;
    return FCT().VR_FACTURA != LOC.VR_FACTURA_ANT || FCT().TRANSACCION.clip() != LOC.TRANSACCION_ANT.clip() ||
           FCT().IND_TASA.clip() != LOC.IND_TASA_ANT.clip() || FCT().CUOTA != LOC.VR_GASTO;
}

bool BrwFCT::rebuildsWithSave() {
    return !asked_ || saveRebuild_->rebuildInSave();
}

bool BrwFCT::followsInstalmentWithSave() {
    return saveRebuild_->Act_Ga_InInSave(LOC.VR_GASTO);
}

bool BrwFCT::completeCommitmentSave(int request) {
    followedInSave_ = rebuiltInSave_ = false;
    // A change of a commitment without lines goes on to its first items: nothing follows here.
    if (request != Request::Change || items->rowCount() == 0) return true;
    if (!saveRebuild_) saveRebuild_.emplace(cuotas());
    typedInSave_ = FCT().VR_FACTURA;
    const bool rebuilds = changeRebuildsLines();
    if (rebuilds && !rebuildsWithSave()) return false;
    if (!followsInstalmentWithSave()) return false;
    followedInSave_ = true;
    rebuiltInSave_ = rebuilds;
    return true;
}

void BrwFCT::commitmentFormWithItsLines() {
    saveRebuild_.reset();
    followedInSave_ = rebuiltInSave_ = asked_ = false;
    // A header saved with its old lines, or lines rebuilt for a header that was never saved, would
    // disagree: the change's header and its lines are written in one transaction.
    completeSavesOf(2, {{S("FCT"), S("FCTI")},
                        [this](int request) { return completeCommitmentSave(request); },
                        [this](int request) {
                            // The template's optional rows are asked before the tables are taken.
                            saveRebuild_.emplace(cuotas());
                            asked_ = request == Request::Change && changeRebuildsLines() &&
                                     saveRebuild_->askForRebuild();
                            return true;
                        }});
    // Only the commitment form's save: the item forms this procedure opens afterwards save alone.
    const auto undeclared = qScopeGuard([this] { completeSavesOf(2, {}); });
    CommitmentForm();
}

bool BrwFCT::send(const QString& statement) {
    WDUM().clear();
    return WDUM.file().trySql(statement); // the callers report the refusal in their own words
}

void BrwFCT::BorraFCT() {
    auto& g = data::ctx();
    g.GlobalResponse = Response::Cancelled;
    if (is(tipo_, "M")) return;
    const QString key = FNSQLFMT(FCT().CNSFCT.clip());
    // Any line counts, also those the items list leaves out.
    const std::optional<bool> lines = FrmFCT::hasLines(FCT().CNSFCT.str());
    if (!lines) {
        // Without knowing whether it has lines the commitment is kept.
        framework::tell(Tell::Message, {}, S("DELETE FCT "));
        return;
    }
    if (*lines) {
        inform(S("Registro con items no se puede borrar"), S("Borrado"));
        return;
    }
    if (runtime::Message(S("Desea borrar el registro ?"), S("Confirma Borrado"), runtime::Icon::Warning,
                         runtime::Button::Yes + runtime::Button::No, runtime::Button::Yes,
                         runtime::MessageStyle::SystemModal) != runtime::Button::Yes)
        return;
    LOC.SQLUPD = S("DELETE FROM FCT WHERE FCT.CNSFCT = ") + key;
    trace(S(" DELETE FCT ") + LOC.SQLUPD.clip());
    if (!send(LOC.SQLUPD.clip())) {
        framework::tell(Tell::Message, {}, S("DELETE FCT "));
        return;
    }
    // Only a delete that was done lets the list drop the row.
    g.GlobalResponse = Response::Completed;
}

void BrwFCT::Chg_Factura() {
    auto& g = data::ctx();
    if (!is(tipo_, "M") || LOC.N_FACTURA_ANT.clip() == FCT().N_FACTURA.clip() ||
        g.GlobalResponse != Response::Completed)
        return;
    const QString N = FNSQLFMT(FCT().N_FACTURA.clip());
    const QString K = FNSQLFMT(FCT().CNSFCT.clip());
    const QString O = FNSQLFMT(LOC.N_FACTURA_ANT.clip());
    const QString T = FNSQLFMT(FCT().IDTERCERO.clip());
    const std::pair<const char*, QString> steps[] = {
        {" Chg_Factura ", S("UPDATE CIGD SET N_FACTURA = ") + N + S(" WHERE CIGD.CNSFCT = ") + K},
        {" Chg_Factura 2 ", S("UPDATE CIGH SET N_FACTURA = ") + N + S(" WHERE CIGH.CNSFCT = ") + K},
        {" Chg_Factura 3 ", S("UPDATE MCH SET REFERENCIA1 = ") + N + S(" WHERE MCH.CNSTABLA = ") + K},
        // The joins as subqueries: both databases refuse the target table named again in FROM.
        {" Chg_Factura 4 ", S("UPDATE MCH SET REFERENCIA2 = ") + N + S(" WHERE MCH.REFERENCIA2 = ") + O +
                                S(" AND MCH.CNSTABLA IN (SELECT CIGD.CNSCIG FROM CIG,CIGD WHERE ") +
                                S("CIG.CNSCIG = CIGD.CNSCIG AND ") + S("CIGD.CNSFCT = ") + K + S(" AND ") +
                                S("CIG.IDTERCERO = ") + T + S(")")},
        {" Chg_Factura 5 ", S("UPDATE MBCD SET DOCUMENTO = ") + N +
                                S(" WHERE MBCD.CNSMBC IN (SELECT CIGD.TABLACNS FROM CIGD WHERE ") +
                                S("CIGD.CNSFCT = ") + K + S(")")},
    };
    // A number half carried over would leave orders and vouchers naming two documents.
    if (!g.beginTransaction({S("CIGD"), S("CIGH"), S("MCH"), S("MBCD"), S("CIG")})) {
        framework::tell(Tell::Message);
        return;
    }
    for (const auto& [tag, statement] : steps) {
        LOC.SQLUPD = statement;
        trace(S(tag) + LOC.SQLUPD.clip());
        if (!send(LOC.SQLUPD.clip())) return framework::giveUp(Tell::Message);
    }
    if (!g.commit()) framework::giveUp(Tell::Message);
}

void BrwFCT::BorraItem() {
    if (runtime::Message(S("Desea realmente eliminar el registro actual?"), S("Atención"),
                         runtime::Icon::Warning, runtime::Button::Yes + runtime::Button::No,
                         runtime::Button::No, runtime::MessageStyle::SystemModal) != runtime::Button::Yes)
        return;
    const FCTIRecord row = FCTI();
    const QString cns = row.CNSFCT.clip();
    const QString K = FNSQLFMT(cns);
    const double amount = row.PAGO_ANTICIPO;
    auto& g = data::ctx();
    // The source line, the movement, the line and the commitment move together or not at all.
    if (!g.beginTransaction({S("FCTI"), S("MBC"), S("FCT")})) {
        framework::tell(Tell::Message);
        return;
    }
    // The advance's own undo has told its refusal already.
    const auto fail = [](bool shown) { framework::giveUp(shown ? Tell::Quiet : Tell::Message); };
    // Unqualified columns in SET: neither database takes a table name there. The line before loses
    // its link to an advance only when this line is that advance's application: after a line that
    // is not, the advance still stands (its movement and the paid amount still count it).
    const QString unlinked = row.CNSMBC.isBlank() ? QString()
                                                  : S(",N_CHEQUE=") + FNSQLFMT(QString()) + S(",CNSMBC=") +
                                                        FNSQLFMT(QString()) + S(",PAGO_ANTICIPO=0");
    if (!send(S("UPDATE FCTI SET VR_TOTAL = VR_TOTAL + ") + plan::decimalText(row.VR_TOTAL) + unlinked +
              S(" WHERE FCTI.N_CUOTA = ") + QString::number(row.N_CUOTA - 1) + S(" AND FCTI.CNSFCT = ") + K))
        return fail(false);
    if (!row.CNSMBC.isBlank()) {
        // The movement's applied part goes down by what this line applied.
        plan::AnticipoGroup group;
        group.setCNSMBC(row.CNSMBC.clip());
        group.ACCION = 3;
        FCTI().VR_TOTAL = amount;
        FCTI().ACUM_PAG = 0;
        const std::uint8_t undone = plan::AplicaAnticipo(group);
        FCTI() = row;
        if (undone != plan::AnticipoResult::Done) return fail(true);
    }
    if (!send(S("DELETE FROM FCTI WHERE FCTI.CNSFCT =") + K + S(" AND FCTI.N_CUOTA=") +
              QString::number(row.N_CUOTA)))
        return fail(false);
    if (!send(S("UPDATE FCT SET ACUM_PAG = ACUM_PAG - ") + plan::decimalText(amount) +
              S(" WHERE FCT.CNSFCT = ") + K))
        return fail(false);
    if (!g.commit()) return fail(false);
    // The header follows its lines; a delete never adds a balancing line.
    LOC.Request = Request::Delete;
    Actu_FCT();
    reread(cns);
    items->resetFromFile();
    if (switches_.itemDeleteReadsCommitments) commitments->resetFromFile();
}

plan::Totales BrwFCT::totales() {
    plan::TotalesSettings settings;
    settings.RoundFCT = LOC.RoundFCT;
    settings.ContCero = LOC.ContCero.clip();
    settings.GeneraTrasCancelar = switches_.generatesAfterCancelledForm;
    settings.sumModel = switches_.sumModel;
    settings.zeroNet = switches_.zeroNet;
    settings.kindDRows = switches_.kindDRows;
    settings.basedLines = switches_.basedLines;
    settings.traceLines = switches_.traceLines;
    settings.MNJ_Convenio = LOC.MNJ_Convenio;
    settings.Vr_Unitario = LOC.Vr_Unitario;
    settings.Debug = LOC.GenDebug;
    return plan::Totales(LOC, settings, itemHooks());
}

plan::TotalesHooks BrwFCT::itemHooks() {
    plan::TotalesHooks hooks;
    hooks.refresh = [this] { Display(); };
    hooks.openItemForm = [](plan::GFCTIGroup& group) { plan::FrmFCTIc(group); };
    hooks.log = &log_;
    return hooks;
}

void BrwFCT::Actu_FCT() {
    totales().Actu_FCT();
}

plan::Cuotas BrwFCT::cuotas() {
    return plan::Cuotas(LOC, totales().settings(), itemHooks());
}

void BrwFCT::crea_PPc() {
    cuotas().crea_PPc();
}

void BrwFCT::Act_Ga_In() {
    cuotas().Act_Ga_In(data::ctx().GlobalResponse, LOC.Request, LOC.VR_GASTO);
}

void BrwFCT::Gen_FCTI_() {
    cuotas().Gen_FCTI_(items->rowCount(), LOC.Number, [this] { FrmFCTi_(); });
}

bool BrwFCT::paidInModification() const {
    return is(tipo_, "M") && FCT().ACUM_PAG > 0;
}

void BrwFCT::traceCancelled() {
    trace(S(" GlobalResponse ") + QString::number(data::ctx().GlobalResponse) + S(" RequestCancelled ") +
          QString::number(Response::Cancelled));
}

// The delete of an item from the item driver: in mode "M" nothing once the commitment has
// payments; confirmed, the advance's undo and the delete go together or not at all.
void BrwFCT::deleteItem() {
    auto& g = data::ctx();
    if (switches_.paidGuardsItems && paidInModification()) {
        g.GlobalResponse = Response::Cancelled;
        return;
    }
    if (runtime::Message(S("Desea borrar el registro ?"), S("Confirma Borrado"), runtime::Icon::Warning,
                         "&Si|&No", 1) != 1) {
        g.GlobalResponse = Response::Cancelled;
        return;
    }
    g.GlobalResponse = Response::Completed;
    const FCTIRecord row = FCTI();
    if (!g.beginTransaction({S("FCTI"), S("MBC")})) {
        framework::tell(Tell::Message);
        return;
    }
    if (!row.CNSMBC.isBlank()) {
        plan::AnticipoGroup group = PTC;
        group.setCNSMBC(row.CNSMBC.clip());
        group.ACCION = 3;
        const std::uint8_t undone = plan::AplicaAnticipo(group);
        FCTI() = row;
        // The advance's own undo has told its refusal already.
        if (undone != plan::AnticipoResult::Done) return framework::giveUp(Tell::Quiet);
    }
    const QString statement = S("DELETE FROM FCTI WHERE FCTI.CNSFCT = ") + FNSQLFMT(row.CNSFCT.clip()) +
                              S(" AND ") + S("FCTI.N_CUOTA= ") + QString::number(row.N_CUOTA);
    trace(S(" DELETE FCTI 1 ") + statement);
    if (!send(statement)) return framework::giveUp(Tell::Message, {}, S("DELETE FCTI "));
    if (!g.commit()) return framework::giveUp(Tell::Message, {}, S("DELETE FCTI "));
    LOC.Request = Request::Delete;
    Actu_FCT();
}

void BrwFCT::FrmFCTi_() {
    auto& g = data::ctx();
    const QString request = QString::number(LOC.Request);
    // A sparse trace keeps the start line and the lines around each insert form.
    const bool full = switches_.traceLines == plan::TraceLines::Full;
    const auto fullTrace = [this, full](const QString& line) {
        if (full) trace(line);
    };
    fullTrace(S(" INICIA FrmFCTi_ Loc:Request ") + request);
    if (LOC.Request == Request::Delete) return deleteItem();
    const QString started = S(" INICIA FrmFCTi_ USUARIO ") + GLO::USUARIO.str() + S(" Loc:Request ") +
                            request + S(" GLO:TP_APLICACION ") + GLO::TP_APLICACION.str() + S(" In:Tipo ") +
                            tipo_;
    trace(!full ? started
                : started + S(" FCT:ACUM_PAG ") + QString::number(FCT().ACUM_PAG) + S(" GlobalResponse ") +
                      QString::number(g.GlobalResponse) + S(" RequestCancelled ") +
                      QString::number(Response::Cancelled));
    ItemLinesAccumulated = 0;
    const auto carry = [this] {
        FCTI().DETALLE = LOC.RecordFCTI.DETALLE;
        FCTI().REFERENCIA1 = LOC.RecordFCTI.REFERENCIA1;
        FCTI().DOCUMENTOEQ = LOC.RecordFCTI.DOCUMENTOEQ;
    };
    if (!installationOne()) {
        fullTrace(S(" Loc:Request ") + request);
        if (LOC.Request == Request::Insert) carry();
        g.GlobalRequest = LOC.Request;
        plan::FrmFCTIc(LOC.GFCTI);
        LOC.RecordFCTI = FCTI();
        ItemLinesAccumulated = 0;
        return;
    }
    // In modification a paid commitment takes no item, and under the register's switches no change.
    const bool paid = paidInModification();
    const bool refusedInsert = paid && switches_.paidGuardsItems;
    const auto recorded = [this] {
        return S(" USUARIO ") + GLO::USUARIO.str() + S(" Loc:Request ") + QString::number(LOC.Request) +
               S(" RecordFCTI:DETALLE ") + LOC.RecordFCTI.DETALLE.clip() + S(" RecordFCTI:REFERENCIA1 ") +
               LOC.RecordFCTI.REFERENCIA1.clip();
    };
    if (LOC.Request == Request::Insert) {
        // Items follow one another until the user leaves the form without saving.
        for (;;) {
            if (refusedInsert) {
                g.GlobalResponse = Response::Cancelled;
                if (switches_.tracesRefusedInsert) traceCancelled();
                return;
            }
            g.GlobalRequest = Request::Insert;
            carry();
            trace(S(" ANTES DE Zort1:FrmFCTIc") + recorded());
            plan::FrmFCTIc(LOC.GFCTI);
            if (g.GlobalResponse != Response::Completed) {
                // One form an insert: only a saved item is distributed.
                if (!switches_.itemInsertLoop) return;
                break;
            }
            LOC.N_CUOTA = FCTI().N_CUOTA;
            const QString tasa = FCT().IND_TASA.clip();
            if (tasa == QLatin1String("1")) LOC.ACUM_CUOTA = ItemLinesAccumulated = FCTI().TASA;
            if (tasa == QLatin1String("2")) LOC.ACUM_CUOTA = ItemLinesAccumulated = FCTI().VR_TOTAL;
            distribucion().RevisaSplit();
            LOC.RecordFCTI = FCTI();
            trace(S(" DESPUES DE Zort1:FrmFCTIc") + recorded() + S(" FCTI:DETALLE ") + FCTI().DETALLE.clip() +
                  S(" FCTI:REFERENCIA1 ") + FCTI().REFERENCIA1.clip());
            if (!switches_.itemInsertLoop) break;
        }
    } else {
        fullTrace(S(" Loc:Request <> 1 ") + request + S(" Loc:Request ") + request +
                  S(" GLO:TP_APLICACION ") + GLO::TP_APLICACION.str() + S(" In:Tipo ") + tipo_ +
                  S(" FCT:ACUM_PAG ") + QString::number(FCT().ACUM_PAG));
        if (paid && switches_.paidItemChange != RegisterSwitches::PaidChange::Opened) {
            g.GlobalResponse = Response::Cancelled;
            traceCancelled();
            // Noted only: the form's own response replaces the cancel.
            if (switches_.paidItemChange == RegisterSwitches::PaidChange::Refused) return;
        }
        g.GlobalRequest = Request::Change;
        if (is(tipo_, "M")) {
            fullTrace(S(" Loc:Request ") + request + S(" FCTI:ACUM_PAG ") + QString::number(FCTI().ACUM_PAG) +
                      S(" GlobalResponse ") + QString::number(g.GlobalResponse) + S(" FCTI:VR_TOTAL ") +
                      QString::number(FCTI().VR_TOTAL));
            plan::FrmFCTIc(LOC.GFCTI);
            fullTrace(S(" SALIO FRMFCTIC GlobalResponse ") + QString::number(g.GlobalResponse) +
                      S(" FCTI:VR_TOTAL ") + QString::number(FCTI().VR_TOTAL));
            // The order details already made for the item follow its change.
            if (g.GlobalResponse == Response::Completed) distribucion().Act_CIGH();
        } else {
            plan::FrmFCTIc(LOC.GFCTI);
        }
        LOC.RecordFCTI = FCTI();
    }
    distribucion().Dist_FCTI_N();
    ItemLinesAccumulated = 0;
}

void BrwFCT::Dist_Manual() {
    plan::Generacion(LOC, totales().settings(), itemHooks()).Dist_Manual();
}

plan::Distribucion BrwFCT::distribucion() {
    return plan::Distribucion(LOC, totales().settings(), itemHooks());
}

// Posting and deferral: the button's reach and the rights to change, also for F5, which no
// control rule on the button would otherwise stop.
bool BrwFCT::mayChangeThrough(const QString& control) {
    const Control* c = window().find(control);
    return c && window().isShown(*c) && window().isEnabled(*c) && holds(SEC.A_MOD);
}

void BrwFCT::ContabilizaFCT() {
    if (!mayChangeThrough(kPost)) return;
    log_.ReiniciaLog();
    // Without it the log is compared with the size the last update or deferral noted.
    if (switches_.postingBaseline) log_.markSize();
    DTO = {};
    DTO.TIPO = tipo_.left(1);
    DTO.CONT_TIPO = LOC.Cont_Tipo;
    DTO.POL_CONTABLE = LOC.Pol_Contable;
    DTO.IND_GLOBAL = 0;
    QMCH.clear();
    accounting::CONT_FCT(DTO, QMCH);
    ReporteContable();
    QMCH.clear();
    commitments->resetFromFile();
    log_.MuestraLog();
}

void BrwFCT::ReporteContable() {
    if (LOC.Rpt_RRU != 1 || DTO.ERROR != 0) return;
    log_.writeReportHeading();
    log_.write(S("PERIODO:     ") + FCT().ANO.clip() + S(" ") + FCT().MES.clip());
    log_.write(S("FACTURA:     ") + FCT().N_FACTURA.clip());
    log_.write(S("TERCERO:     ") + FCT().IDTERCERO.clip());
    log_.write(S("COMPROBANTE: ") + DTO.COMPROBANTE.clip());
    log_.write(S("DOCUMENTO:   ") + DTO.DOCUMENTO.clip());
    qsizetype width = 0;
    for (const MCHRecord& row : QMCH)
        width = std::max(width, row.CUENTA.clip().size());
    const QString account = S("@S") + QString::number(width);
    for (const MCHRecord& row : QMCH) {
        QString line = S("CUENTA:      ") + format(row.CUENTA.str(), account) + S("  ") +
                       format(row.VALOR, S("@N16.2")) + S(" ") + row.TIPO.str().left(2) + S("  CP: ") +
                       row.CCOSTO.clip();
        line = clip(line) + S(" BASE: ") + format(row.VALORBASE, S("@N16.2"));
        line += row.PORCENTAJE > 0 ? S(" %: ") : S("    ");
        line +=
            format(row.PORCENTAJE, S("@N6.2")) + S(" ") + row.CONVENIO.str() + S(" ") + row.CPTCONVENIO.str();
        log_.write(line);
    }
}

void BrwFCT::CreaDiferido() {
    if (!mayChangeThrough(kDefer) ||
        !framework::tellWhenNoneChosen(*commitments, window().caption(), S("diferir")))
        return;
    if (FCT().DIFERIDO.clip() != QLatin1String("1")) {
        // The log is left as it was; the person learns what the button needs.
        inform(S("El compromiso ") + FCT().N_FACTURA.clip() +
                   S(" no es diferido: marque Diferido en el compromiso y guárdelo antes de diferirlo"),
               S("Diferir"));
        return;
    }
    // Headed at opening otherwise: the deferral is compared with the last header written.
    if (!switches_.logAtOpening) {
        log_.ReiniciaLog();
        log_.writeHeader(S("Para el Proceso Zort1:BrwFCT - Creacion de Diferidos "));
    }
    GDFR.clear();
    GDFR.VALOR = FCT().CUOTA;
    GDFR.REQUEST = static_cast<std::uint8_t>(LOC.Request & 0xFF);
    GDFR.TRANSACCION = FCT().TRANS_DFR.clip();
    GDFR.CNSDFR = FCT().CNSFCT.clip();
    GDFR.IND_FCT = 1;
    GDFR.F_INICIAL = FCT().F_INICIAL;
    GDFR.F_FINAL = FCT().F_VIGENCIA;
    GDFR.AMORTIZACION = FCT().AMORTIZACION;
    GDFR.IND_CONVENIO = FCT().IND_CONVENIO.str();
    YEPW::FN_CREARDFR(GDFR);
    log_.MuestraLog();
    ArmaFiltro();
}

} // namespace zort1
