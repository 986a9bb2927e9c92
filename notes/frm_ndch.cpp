// The note line forms: their window in both configurations, the priming of a new line, the set-up
// before the user starts, the look-ups, withholding, checks, and the completion.
#include "notes/frm_ndch.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "notes/globals.h"
#include "notes/slc_fct_ndc.h"
#include "plan/frm_fcti.h"
#include "platform/accounting/dimensions.h"
#include "platform/accounting/sql.h"
#include "platform/core/whole.h"
#include "platform/data/context.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/dtr.h"
#include "platform/data/tables/dts.h"
#include "platform/data/tables/dtup.h"
#include "platform/data/tables/dtx.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ipfr.h"
#include "platform/data/tables/mnd.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/ret.h"
#include "platform/data/tables/trc.h"
#include "platform/data/tables/trcp.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"
#include "platform/selection/item_pickers.h"
#include "platform/selection/picker.h"

#include <algorithm>
#include <cmath>

namespace zort1 {

using namespace zort;
using zort::framework::SystemVariable;
using zort::plan::Dimension;
using zort::plan::IPFRRow;
using zort::plan::kTercero;
using zort::plan::roundTo;

namespace {
const QString kLocClasenota = S("?LOC:CLASENOTA");
const QString kIpfDescripcion = S("?IPF:DESCRIPCION");
const QString kLocMensaje = S("?LOC:MENSAJE");

const QString kImputacion = S("?NDCH:IMPUTACION");
const QString kFactura = S("?NDCH:N_FACTURA");
const QString kValor = S("?NDCH:VALOR");
const QString kMoneda = S("?NDCH:MONEDA");
const QString kCptoReten = S("?NDCH:CPTORETEN");
const QString kTasa = S("?NDCH:TASA");
const QString kBase = S("?NDCH:BASE");
const QString kDbCr = S("?NDCH:DB_CR");
const QString kCxpCxc = S("?NDCH:CXP_CXC");
const QString kInvPol = S("?NDCH:INV_POLCONTABLE");
const QString kTerceroEntry = S("?NDCH:IDTERCERO");
const QString kTab1 = S("?TAB:1");
const QString kTab3 = S("?TAB3"); // FrmNDCHc's references, on their own sheet

// The numbers tie setProcedure to the look-ups and to Run. ThirdParties is registered on the free
// form only, so the bound one must not run it.
enum Picker { Imputations = 1, Commitments, Currencies, Withholdings, ThirdParties };

// The default "0" keeps the rate closed. SetUp reads it for the free form only, and only when the
// note's IND_TASA is not "1".
const SystemVariable kSlcTASA{"SlcTASA", "Digitar Manualmente el porcentaje para imputación Normal",
                              zort::accounting::Numerica, "0"};
// At 1, CalculaRetencion rounds the value to whole units and, on the bound form, recomputes the
// base from it.
const SystemVariable kRoundNDC{"NDC:RoundNDC", "Redondear valor en Notas Financieras",
                               zort::accounting::Numerica, "0"};
// At 1, only the withheld value is rounded to whole units; the base stays as typed.
const SystemVariable kRoundNDCHRet{"RoundNDCHRet", "Redondeo valor Retefuente", zort::accounting::Numerica,
                                   "0"};

// The controls of the eleven dimensions of a line, in the machinery's order; the machinery reads
// the values through NoteReferences.
const std::array<Dimension, 11> kNoteDimensions{{
    {"Tercero", nullptr, "?NDCH:IDTERCERO", "Tercero :", "Código del idtercero", "?CallLookup:5",
     "?LOC:DSCTERCERO", "@s35"},
    {"Ubicacion", nullptr, "?NDCH:UBICACION", "Ubicación :", "UBICACIóN GEOGRáFICA", "?Button4",
     "?LOC:DSCUBICACION", "@s35"},
    {"Area", nullptr, "?NDCH:AREA", "Area :", "AREA", "?Button15", "?LOC:DSCAREA", "@s35"},
    {"Ccosto", nullptr, "?NDCH:CCOSTO", "Centro Costo :", "CENTRO DE COSTO", "?Button13", "?LOC:DSCCCOSTO",
     "@s35"},
    {"DePTO", nullptr, "?NDCH:DPTO", "Departamento :", "DEPARTAMENTO", "?Button8", "?LOC:DSCDPTO", "@s35"},
    {"Grupo", nullptr, "?NDCH:GRUPO", "Grupo :", "GRUPO", "?Button21", "?LOC:DSCGRUPO", "@s35"},
    {"SubGrupo", nullptr, "?NDCH:SUBGRUPO", "SubGrupo :", "SUBGRUPO", "?Button22", "?LOC:DSCSUBGRUPO",
     "@s35"},
    {"Proyecto", nullptr, "?NDCH:PROYECTO", "Proyecto:", "PROYECTO AL QUE ENTRA EL ARTICULO", "?Button7",
     "?LOC:DSCPROYECTO", "@s35"},
    {"Seccion", nullptr, "?NDCH:SECCION", "Seccion :", "SECCION", "?Button11", "?LOC:DSCSECCION", "@s35"},
    {"Sucursal", nullptr, "?NDCH:SUCURSAL", "Sucursal :", "SUCURSAL", "?Button12", "?LOC:DSCSUCURSAL",
     "@s35"},
    {"Producto", nullptr, "?NDCH:PRODUCTO", "&Producto:", "PRODUCTO DEL MOVIMIENTO", "?Button20",
     "?LOC:DSCPRODUCTO", "@s35"},
}};
// Runs parallel to kNoteDimensions: one index picks the control there and the line's field here,
// so both arrays must change together. Index 0 is the third party, which is why the loops over the
// references start at 1.
const std::array<zort::CString<21> NDCHRecord::*, 11> kNoteFields{
    &NDCHRecord::IDTERCERO, &NDCHRecord::UBICACION, &NDCHRecord::AREA,     &NDCHRecord::CCOSTO,
    &NDCHRecord::DPTO,      &NDCHRecord::GRUPO,     &NDCHRecord::SUBGRUPO, &NDCHRecord::PROYECTO,
    &NDCHRecord::SECCION,   &NDCHRecord::SUCURSAL,  &NDCHRecord::PRODUCTO};

// The ten dimensions as each form lays them out: the machinery's number, the picture and, for
// FrmNDCHc, its own prompt.
struct Placed {
    // Index into kNoteDimensions and kNoteFields.
    int d;
    const char* picture;
    // Null takes the dimension's own prompt. The bound form ignores this field.
    const char* freePrompt;
};
// Both orders name the dimensions 1 to 10 once each. The third party, 0, is left out because
// buildWindow adds it apart, on the free form only.
const Placed kBoundOrder[] = {{3, "@s20", nullptr},  {7, "@s4", nullptr},  {2, "@s20", nullptr},
                              {10, "@s16", nullptr}, {6, "@s12", nullptr}, {9, "@s4", nullptr},
                              {8, "@s4", nullptr},   {5, "@s12", nullptr}, {1, "@s16", nullptr},
                              {4, "@s20", nullptr}};
const Placed kFreeOrder[] = {{3, "@s20", "CCosto :"}, {7, "@s4", nullptr},   {1, "@s16", nullptr},
                             {2, "@s20", nullptr},    {10, "@s16", nullptr}, {4, "@s20", "Depto :"},
                             {5, "@s12", nullptr},    {6, "@s12", nullptr},  {9, "@s4", nullptr},
                             {8, "@s4", nullptr}};

// Tells TakeCompleted which blank required entries stop the pass without opening a picker. The
// third party's entry counts as one of them.
bool isDimensionEntry(const QString& name) {
    return std::any_of(kNoteDimensions.begin(), kNoteDimensions.end(), [&](const Dimension& d) {
        return name.compare(S(d.entry), Qt::CaseInsensitive) == 0;
    });
}

bool anyOf(const QString& text, std::initializer_list<const char*> values) {
    for (const char* v : values)
        if (is(text, v)) return true;
    return false;
}

// The imputation's kind or account class marks a line that follows the instalment's value.
bool followsInstalment() {
    // Reads whatever imputation is in the IPF buffer, so leeImputacion or a fetch must come first.
    // Either test is enough: kind "ga" passes after the upper-casing, and so does an account of
    // class "5" whatever its kind.
    return anyOf(clip(IPF().TIPOCPTO.str()).toUpper(), {"GA", "IN", "CT", "CM"}) ||
           anyOf(IPF().CLASECTA.str(), {"5", "6"});
}

void readConcept() {
    fetchOrBlank(RETLLAVE, [&] { RET().CONCEPTO = clip(NDCH().CPTORETEN.str()); });
}

QString amount(double v, const char* picture) {
    return zort::format(v, S(picture)).trimmed();
}

void warn(const QString& text, const QString& caption) {
    runtime::Message(text, caption, runtime::Icon::Warning, runtime::Button::OK);
}

// The dimension machinery on the note line: the line's fields, the form's own loading of what
// the imputation requires, and the third party taken from the note.
class NoteReferences final : public zort::plan::DimensionReferences {
public:
    // The form is kept a second time under its own type because free() is needed here, while the
    // base class holds it as form_.
    NoteReferences(FrmNDCHWindow& form, QString sheet)
        : DimensionReferences(form, std::move(sheet), kNoteDimensions), note_(form) {}

    // Rebuilds the references for the line's imputation: reads its requirement rows, resets what
    // the previous imputation left, then enables one dimension per valid row. The bound form hides
    // the whole sheet unless something beyond the third party is required; the free form keeps the
    // sheet and also empties the values no longer wanted.
    void CargaReferencias() override {
        if (!note_.free()) form_.showControl(sheet_, false);
        const QString statement = ipfrStatement(GLO::CIAUSR.str(), NDCH().IMPUTACION.str());
        std::vector<IPFRRow> rows;
        if (!readIPFR(statement, rows)) {
            // On a failed read the statement is shown and nothing more is touched; on the bound
            // form the sheet stays hidden from the step above.
            tell(Tell::Stop, statement);
            return;
        }
        if (!note_.free()) {
            // Only a requirement other than the third party shows the references.
            bool any = false;
            // A single row "Tercero" leaves this false and the sheet hidden; rows "Tercero" and
            // "Area" make it true.
            for (const IPFRRow& r : rows)
                any = any || !isAnyCase(r.INDICE, "Tercero");
            if (!any) return;
            form_.showControl(sheet_, true);
            // Wipes the index, the description and the enabled state the previous imputation left,
            // so that only the rows read now open a dimension. The values on the line are not
            // cleared by this loop.
            for (size_t d = 1; d < layout_.size(); ++d) {
                Indice[d].clear();
                Descripcion[d].clear();
                enable(static_cast<int>(d), false);
            }
        } else if (rows.empty()) {
            // An imputation that requires nothing empties the ten references of the line but
            // leaves its third party alone.
            for (size_t d = 1; d < layout_.size(); ++d)
                setValue(static_cast<int>(d), {});
            DeshabilitaReferencias();
            form_.Display();
            return;
        } else {
            CargaReferenciasPrevias();
            DeshabilitaReferencias();
        }
        // The queue describes the current imputation only, so it is emptied before the rows are
        // added again.
        QIPFR.clear();
        for (const IPFRRow& r : rows) {
            // HabilitaReferencia takes no argument: it learns the dimension from GLO::INDICE,
            // which must therefore be set before each call. A row for which VERDTR gives nothing
            // is neither queued nor enabled.
            GLO::INDICE = r.INDICE;
            if (zort::accounting::VERDTR(clip(GLO::INDICE.str())).isEmpty()) continue;
            QIPFR.push_back(r);
            HabilitaReferencia();
        }
        if (note_.free()) BorraReferenciasSobrantes();
        form_.Display();
    }

    // After the base has closed the dimensions, the sheet itself is enabled. On the free form this
    // is what opens the sheet BeforeAsk disabled, once an imputation has been loaded.
    void DeshabilitaReferencias() override {
        DimensionReferences::DeshabilitaReferencias();
        Descripcion[kTercero].clear();
        form_.enableControl(sheet_, true);
    }

    // The other dimensions go to the base machinery. The third party is handled here because its
    // default comes from the note the line belongs to.
    void HabilitaReferencia() override {
        if (zort::plan::dimensionOf(GLO::INDICE.str()) != kTercero) {
            DimensionReferences::HabilitaReferencia();
            return;
        }
        // The bound window has no third party entry, so there is nothing to enable.
        if (!note_.free()) return;
        enable(kTercero, true);
        Indice[kTercero] = clip(GLO::INDICE.str());
        zort1::readThirdParty(NDCH().IDTERCERO.str());
        Descripcion[kTercero] = clip(PRO().RAZONSOCIAL.str());
        // A third party already on the line wins; the note's is taken only when the line has none.
        if (!clip(NDCH().IDTERCERO.str()).isEmpty()) return;
        // The note is read again by the line's own key instead of relying on the buffer. If the
        // read fails the buffer is cleared, so no third party of some other note gets onto the
        // line.
        NDC().NDCCNS = NDCH().NDCCNS.str();
        if (!NDC.file().tryFetch(NDCLLAVE0)) NDC().clear();
        zort1::readThirdParty(NDC().IDTERCERO.str());
        NDCH().IDTERCERO = PRO().IDTERCERO.str();
        Descripcion[kTercero] = clip(PRO().RAZONSOCIAL.str());
    }

    // A note line spreads no template processes.
    void DistribucionPlantilla() override {}

protected:
    QString value(int d) const override { return (NDCH().*kNoteFields[static_cast<size_t>(d)]).str(); }
    void setValue(int d, const QString& v) override { NDCH().*kNoteFields[static_cast<size_t>(d)] = v; }
    QString imputation() const override { return NDCH().IMPUTACION.str(); }
    QString previousCompany() const override { return clip(NDC().COMPANIA.str()); }

private:
    FrmNDCHWindow& note_;
};

} // namespace

// The order of the steps matters: free() needs kind_, buildWindow calls referencias_, and
// declareLookUps attaches buttons to entries that buildWindow created. The security step comes
// last, when those buttons exist too.
FrmNDCHWindow::FrmNDCHWindow(Kind kind)
    : FormManager(kind == Kind::Free ? S("Zort1:FrmNDCHc") : S("Zort1:FrmNDCH"),
                  S("Registro de Notas Financieras"), NDCHLLAVE),
      kind_(kind) {
    referencias_ = std::make_unique<NoteReferences>(*this, free() ? kTab3 : names::Tab2);
    buildWindow();
    declareLookUps();
    secureControls();
}

FrmNDCHWindow::~FrmNDCHWindow() = default;

// Builds either layout from one sequence, with free() choosing the differences. The references
// differ only in order, pictures and a few prompts, so they go through the one lambda.
void FrmNDCHWindow::buildWindow() {
    const auto dimensions = [this](const Placed* order) {
        for (int i = 0; i < 10; ++i) {
            const Placed& p = order[i];
            const Dimension& dim = kNoteDimensions[static_cast<size_t>(p.d)];
            // Dimension 3 reads "CCosto :" on the free form and "Centro Costo :" on the bound one,
            // which ignores the special prompt.
            const char* prompt = free() && p.freePrompt ? p.freePrompt : dim.prompt;
            entry(S(dim.entry), S(prompt), S(p.picture));
            button(S(dim.button), S("...")).beside = S(dim.entry);
            shows(S(dim.description), S(dim.descriptionPicture));
        }
    };
    tab(kTab1, S("General"));
    if (!free()) {
        shows(S("?NDC:IDTERCERO"), S("@s15"));
        shows(S("?PRO:RAZONSOCIAL"), S("@s50"));
        shows(S("?NDC:N_NOTA"), S("@s16"));
        shows(S("?NDC:FECHA"), S("@d6."));
        shows(kLocClasenota, S("@s10"));
    }
    entry(kImputacion, S("Imputacion :"), S("@s16"));
    if (!free()) {
        shows(kIpfDescripcion, S("@s60"));
        shows(S("?IPF:NTZ"), S("@s2"));
        entry(kFactura, S("Factura :"), S("@s16"));
        entry(kValor, S("Valor :"), S("@n-15.2"));
    } else {
        entry(kValor, S("Valor :"), S("@n-20.2"));
        choices(kDbCr, S("Db/Cr :"), {{S("DB"), S("DB")}, {S("CR"), S("CR")}});
        // The prompt here is only a start: SetUp changes it to "CxP" or "CxC" by the class of the
        // note.
        check(kCxpCxc, S("CxP"), S("1"), S("0"));
        entry(kFactura, S("Factura :"), S("@s16"));
    }
    entry(kMoneda, S("Moneda :"), S("@s3"));
    if (free()) shows(kIpfDescripcion, S("@s30"));
    check(kInvPol,
          free() ? S("Contabiliza con Naturaleza Contraria") : S("Contabiliza con Naturaleza Contraria ?"),
          S("1"), S("0"));
    shows(S("?LOC:DESPORCENTAJE"), S("@s255"), LOC.DESPORCENTAJE);
    entry(kCptoReten, S("Cpto &Retención:"), S("@s4"));
    entry(kTasa, S("Tasa :"), S("@n15.4"));
    shows(S("?RET:MINIMO"), S("@n21.2b"));
    entry(kBase, S("Base :"), free() ? S("@n15.2") : S("@n20.2"));
    if (!free()) {
        shows(S("?RET:NOMCONCEPTO"), S("@s40"));
        tab(names::Tab2, S("Referencias"));
        dimensions(kBoundOrder);
    } else {
        shows(kLocMensaje, S("@s43"));
        tab(kTab3, S("Referencias"));
        dimensions(kFreeOrder);
        const Dimension& t = kNoteDimensions[kTercero];
        // The third party closes the free form's sheet without a button of its own; declareLookUps
        // adds that later because its press does more than pick a value.
        entry(kTerceroEntry, S(t.prompt), S("@s21"));
        shows(S(t.description), S(t.descriptionPicture));
    }
    outsideTabs();
    closingButtons({.okText = S("&Aceptar"), .cancelText = S("&Cancelar")});
    setActionTexts(S("Adding a CUE Record"), S("Changing a CUE Record"), {});
    // Each text is bound only on the form that declares its control: the note class on the bound
    // one, the payments message on the free one.
    if (!free()) bind(kLocClasenota, LOC.CLASENOTA);
    if (free()) bind(kLocMensaje, LOC.MENSAJE);
    referencias_->bindDescriptions(free());
    referencias_->handleControls(false);
}

void FrmNDCHWindow::secureControls() {
    secureRows();
}

// Most fields use the framework's look-up. The free form's imputation and the concept on both
// forms have handlers of their own, since they can refuse the entry or recompute amounts.
void FrmNDCHWindow::declareLookUps() {
    setProcedure(Imputations, [] { NUBAC::SLCIPF(); });
    setProcedure(Commitments, [] { SlcFCTNDC(); });
    setProcedure(Currencies, [] { NUBA1::BRWMND(); });
    setProcedure(Withholdings, [] { NUBA0::BRWRET(); });
    if (free()) setProcedure(ThirdParties, [] { NUBA0::BRWPRO(); });

    const auto primeImputation = [] {
        IPF().COMPANIA = GLO::CIAUSR.str();
        IPF().IMPUTACION = NDCH().IMPUTACION.str();
    };
    if (!free()) {
        lookUp({kImputacion, names::LookUp2, Imputations, IPFLLAVE, primeImputation,
                [] { NDCH().IMPUTACION = IPF().IMPUTACION.str(); },
                [this] {
                    // CargaReferencias and ConceptoImputacion both work from the imputation now on
                    // the line, so they follow its assignment.
                    referencias_->CargaReferencias();
                    ConceptoImputacion();
                    Display();
                }});
    } else {
        besideButton(names::LookUp2, kImputacion);
        onAccepted(kImputacion, [this](Control&) { return ImputacionEntrada(); });
        onAccepted(names::LookUp2, [this](Control&) { return ImputacionBoton(); });
    }
    lookUp({kFactura, names::LookUp, Commitments, FCTLLAVE,
            [this] {
                // The filter has to be in GLO::FILTRADO before the picker opens. The four fields
                // after it form the key that finds a typed invoice number without opening the
                // picker.
                FiltroFacturas();
                FCT().COMPANIA = GLO::CIAUSR.str();
                FCT().CLASE = GLO::CLASE.str();
                FCT().IDTERCERO = NDC().IDTERCERO.str();
                FCT().N_FACTURA = NDCH().N_FACTURA.str();
            },
            [] { NDCH().N_FACTURA = FCT().N_FACTURA.str(); }});
    lookUp({kMoneda, names::LookUp3, Currencies, MNDLLAVE, [] { MND().MONEDA = NDCH().MONEDA.str(); },
            [] { NDCH().MONEDA = MND().MONEDA.str(); }});
    besideButton(names::LookUp4, kCptoReten);
    // The flag tells the two ways in apart: typing looks the concept up and may refuse it, the
    // button always opens the picker.
    onAccepted(kCptoReten, [this](Control&) { return ConceptoAceptado(false); });
    onAccepted(names::LookUp4, [this](Control&) { return ConceptoAceptado(true); });
    // Changing the rate or the base recomputes the value of the line at once, provided the base is
    // above 0.
    for (const QString& c : {kTasa, kBase})
        onPressed(c, [this] { CalculaRetencion(); });
    if (free()) {
        lookUp({kTerceroEntry,
                {},
                ThirdParties,
                PROLLAVE,
                [] { PRO().IDTERCERO = NDCH().IDTERCERO.str(); },
                [] { NDCH().IDTERCERO = PRO().IDTERCERO.str(); }});
        // The button refreshes the third party's dimension; the entry does not.
        besideButton(names::LookUp5, kTerceroEntry);
        onPressed(names::LookUp5, [this] {
            // Brings the entry's text into the line first, so the picker starts from what is on
            // the screen.
            Update(kTerceroEntry);
            PRO().IDTERCERO = NDCH().IDTERCERO.str();
            if (Run(ThirdParties, Request::Select) == Response::Completed)
                NDCH().IDTERCERO = PRO().IDTERCERO.str();
            Display();
            // HabilitaReferencia reads GLO::INDICE, which may by now name another dimension; the
            // third party's index, kept when it was enabled, is put back so that its description
            // is read again.
            GLO::INDICE = referencias_->Indice[kTercero];
            referencias_->HabilitaReferencia();
            Display();
        });
    }
}

void FrmNDCHWindow::besideButton(const QString& name, const QString& field) {
    Control& b = button(name, S("..."));
    b.beside = field;
    // buildWindow ends outside the tabs, so a button made afterwards must take its field's tab to
    // appear on the same sheet. The field must already exist.
    b.tab = window().control(field).tab;
}

// CUE is listed only for the free form, whose imputation entry checks the account there. DTR is
// used by both, in a different place of the list.
std::vector<const data::TableDef*> FrmNDCHWindow::usedTables() const {
    std::vector<const data::TableDef*> t{&NDCH.def(), free() ? &CUE.def() : &DTR.def(),
                                         &IPF.def(),  &MND.def(),
                                         &RET.def(),  &VCF.def(),
                                         &WDUM.def(), &PRO.def(),
                                         &NDC.def(),  &FCT.def(),
                                         &IPFR.def(), &DTS.def(),
                                         &DTX.def(),  &TRC.def(),
                                         &TRCP.def(), &DTUP.def()};
    if (free()) t.push_back(&DTR.def());
    return t;
}

int FrmNDCHWindow::PrepareRecord() {
    // FrmNDCH numbers the line the caller put in the buffer: the framework's clearing is undone.
    const NDCHRecord caller = NDCH();
    // The copy above must be taken first, because this call overwrites the line buffer.
    const int level = FormManager::PrepareRecord();
    if (!free() && request() == Request::Insert) {
        // The number and the currency are what the priming worked out, so they are set aside
        // before the caller's line replaces the buffer, then put back on it.
        const std::int16_t number = NDCH().N_CUOTA;
        const QString moneda = NDCH().MONEDA.str();
        NDCH() = caller;
        NDCH().ITEM = 0;
        NDCH().N_CUOTA = number;
        NDCH().IND_FCT = "0";
        NDCH().INV_POLCONTABLE = "1";
        NDCH().MONEDA = moneda;
    }
    return level;
}

void FrmNDCHWindow::PrimeFields() {
    NDCH().ITEM = 0;
    const QString statement =
        S("SELECT NDCH.N_CUOTA FROM NDCH WHERE NDCH.NDCCNS = ") + FNSQLFMT(NDC().NDCCNS.str());
    double highest = 0;
    if (!WDUM.file().trySql(statement)) {
        tell(Tell::Stop, statement);
    } else {
        while (WDUM.file().next())
            highest = std::max(highest, zort::accounting::toNumber(WDUM().C1.str()));
    }
    // The free line starts from an empty record, so it must be tied to its note again. The bound
    // one is not cleared here because PrepareRecord restores the caller's line.
    if (free()) {
        NDCH().clear();
        NDCH().NDCCNS = NDC().NDCCNS.str();
    }
    if (const auto next = wholePart<std::int16_t>(std::trunc(highest) + 1))
        NDCH().N_CUOTA = *next;
    else
        tell(Tell::Stop, S("La Nota no Admite Mas Lineas"));
    NDCH().IND_FCT = "0";
    NDCH().INV_POLCONTABLE = "1";
    // The currency offered is the one set up for the class in GLO::CLASE_NOM.
    fetchOrBlank(VCFLLAVE, [&] { VCF().CLASE = clip(GLO::CLASE_NOM.str()); });
    NDCH().MONEDA = VCF().MONEDA.str();
}

int FrmNDCHWindow::SetUp() {
    // Drops what an earlier run left, refusal flags and messages included.
    LOC = Locals{};
    if (free()) {
        // A percentage note opens the rate by itself; for the others the system variable decides.
        // DeshabilitaRetencion uses the result.
        LOC.TasaManual = is(NDC().IND_TASA.str(), "1") ? 1 : byteOf(kSlcTASA);
        window().control(kCxpCxc).prompt =
            clip(NDC().CLASE.str()) == QLatin1String("P") ? S("CxP") : S("CxC");
    }
    return Level::Benign;
}

// Loads IPF for the line's imputation under the company given. The checks and followsInstalment
// read that buffer, so this must run again whenever the imputation changes.
void FrmNDCHWindow::leeImputacion(const QString& company) {
    fetchOrBlank(IPFLLAVE, [&] {
        IPF().COMPANIA = clip(company);
        IPF().IMPUTACION = clip(NDCH().IMPUTACION.str());
    });
}

// Brings the window into line with the record before the person starts: caption, references,
// withholding, accumulated text and locks. The bound form ends at the return in the middle; the
// steps after it belong to the free form.
void FrmNDCHWindow::BeforeAsk() {
    const QString clase = clip(GLO::CLASE.str()).toUpper();
    window().setCaption(S("Registro Facturas de Notas Financieras"));
    if (clase == QLatin1String("P"))
        window().setCaption(S("Registro Facuras de Notas para Compromiso por Pagar"));
    else if (clase == QLatin1String("C"))
        window().setCaption(S("Registro Facturas de Notas para Compromiso por Cobrar"));
    zort1::readThirdParty(NDC().IDTERCERO.str());
    if (!free()) LOC.CLASENOTA = is(clip(NDC().CLASENOTA.str()).toUpper(), "D") ? S("Debito") : S("Credito");
    Display();
    // The references start out of reach on both forms: hidden on the bound one, disabled on the
    // free one. CargaReferencias opens them when the imputation calls for it.
    if (!free())
        showControl(names::Tab2, false);
    else
        enableControl(kTab3, false);
    // A new line starts with its ten references blank; the loop begins at 1 to keep the third
    // party.
    if (request() == Request::Insert)
        for (size_t d = 1; d < kNoteFields.size(); ++d)
            NDCH().*kNoteFields[d] = "";
    if (request() == Request::Change) {
        referencias_->CargaReferencias();
        // A line with MCPCNS filled is locked on the bound form under every installation type, on
        // the free form only when the type is not "1".
        if (!clip(NDCH().MCPCNS.str()).isEmpty() && (!free() || !installationOne())) BloqueaLinea();
    }
    ConceptoImputacion();
    if (free()) {
        MuestraNaturalezaContraria();
        LOC.RoundNDC = byteOf(kRoundNDC);
        LOC.RoundNDCHRet = byteOf(kRoundNDCHRet);
        // ConceptoImputacion left IPF read under the user's company; the free form goes on with
        // the imputation as the note's company has it.
        leeImputacion(NDC().COMPANIA.str());
    }
    LOC.DESPORCENTAJE.clear();
    window().setRequired(kTasa, false);
    if (!free()) {
        if (is(IPF().TP_IMPT.str(), "N") && is(IPF().NTZ.str(), "DB")) {
            if (is(NDC().IND_TASA.str(), "1") && NoteLinesAccumulated > 0) {
                const QString number = zort::format(NoteLinesAccumulated, S("@n10.2"));
                const QString trimmed = number.trimmed();
                // The blanks the picture put before the number are moved behind it, so the text
                // keeps its width: for 45.00 in ten positions, five blanks stand between the
                // number and the percent sign.
                LOC.DESPORCENTAJE = S("Porcentaje Acumulado : ") + trimmed +
                                    QString(number.size() - trimmed.size(), QLatin1Char(' ')) + S("%");
                // A percentage note with something accumulated cannot be completed with a blank
                // rate.
                window().setRequired(kTasa, true);
            } else if (is(NDC().IND_TASA.str(), "2") && NoteLinesAccumulated > 0) {
                LOC.DESPORCENTAJE = S("Valor Acumulado : ") + amount(NoteLinesAccumulated, "@n21.2");
            }
        }
        Display();
        return;
    }
    // Under installation type "1" the total is shown only for imputations that follow the
    // instalment, the same ones ValidaAcumulado checks there.
    if (is(IPF().TP_IMPT.str(), "N") && (!installationOne() || followsInstalment())) MuestraAcumulado();
    Display();
    // Comes last because it settles the state of both sheets, whatever the earlier steps enabled.
    BloqueaNotaConPagos();
}

int FrmNDCHWindow::Kill() {
    const int level = FormManager::Kill();
    // The requirements belong to the line just closed, so they do not outlive the window.
    referencias_->QIPFR.clear();
    return level;
}

// ---- Withholding

void FrmNDCHWindow::ConceptoImputacion() {
    leeImputacion(GLO::CIAUSR.str());
    if (!free()) {
        // On the bound form the imputation decides: its concept and rate replace those on the line
        // each time, and an imputation that does not withhold closes the fields.
        if (is(IPF().TP_IMPT.str(), "C") && anyOf(IPF().INDCPTORET.str(), {"R", "T", "V"})) {
            HabilitaRetencion();
            NDCH().CPTORETEN = IPF().CPTORETEN.str();
            NDCH().TASA = IPF().TASA;
        } else {
            DeshabilitaRetencion();
        }
    } else {
        // On the free form the imputation only fills a blank concept, so one already on the line
        // survives together with its rate.
        if (!clip(IPF().CPTORETEN.str()).isEmpty() && clip(NDCH().CPTORETEN.str()).isEmpty()) {
            NDCH().CPTORETEN = IPF().CPTORETEN.str();
            NDCH().TASA = IPF().TASA;
        }
        if (!clip(NDCH().CPTORETEN.str()).isEmpty())
            HabilitaRetencion();
        else
            DeshabilitaRetencion();
    }
    // Read last, since the branches above may have set or cleared the concept.
    readConcept();
    Display();
}

void FrmNDCHWindow::HabilitaRetencion() {
    for (const QString& c : {kBase, names::LookUp4, kTasa, kCptoReten})
        enableControl(c);
    Display();
}

void FrmNDCHWindow::DeshabilitaRetencion() {
    // A percentage note's lines carry their rate whatever the imputation: it stays open and kept.
    const bool rateKept = !free() && is(NDC().IND_TASA.str(), "1");
    // The required marks are lifted along with the access: a field that cannot be reached must not
    // be demanded at completion.
    window().setRequired(kBase, false);
    window().setRequired(kCptoReten, false);
    if (!rateKept) window().setRequired(kTasa, false);
    for (const QString& c : {kBase, names::LookUp4, kCptoReten})
        enableControl(c, false);
    enableControl(kTasa, rateKept);
    if (!free()) {
        RET().clear();
        NDCH().CPTORETEN = "";
        NDCH().BASE = 0;
        // With IND_TASA "1" the rate is the line's share of the note, not a withholding rate, so
        // it is kept while the concept and the base are emptied.
        if (!rateKept) NDCH().TASA = 0;
    } else {
        // Opens the rate again for an "N" imputation when it may be typed by hand.
        if (LOC.TasaManual == 1 && is(IPF().TP_IMPT.str(), "N")) enableControl(kTasa);
        // Only a new line is emptied; a stored one keeps its withholding when it is opened for a
        // change.
        if (is(GLO::TP_APLICACION.str(), "2") && request() == Request::Insert) {
            RET().clear();
            NDCH().CPTORETEN = "";
            NDCH().TASA = 0;
            NDCH().BASE = 0;
        }
    }
    Display();
}

// Works out the value from base and rate. Base 1000.50 at 2.5 gives 25.0125, so 25.01; with either
// rounding variable on, 25. With RoundNDC on, the bound form also turns the base into 25 / 0.025 =
// 1000, so that base and value agree again.
void FrmNDCHWindow::CalculaRetencion() {
    // Without a base there is nothing to compute, and a value typed by hand stays as it is.
    if (NDCH().BASE <= 0) return;
    readConcept();
    // The concept's percentage only fills a missing rate; a rate already on the line is respected.
    if (NDCH().TASA <= 0) NDCH().TASA = RET().PORCENTAJE;
    const double exact = NDCH().BASE * NDCH().TASA / 100;
    NDCH().VALOR = roundTo(exact, 2);
    // The free form uses the settings BeforeAsk read when it opened; the bound one, which never
    // fills those fields, reads them at each calculation.
    const int roundRet = free() ? LOC.RoundNDCHRet : byteOf(kRoundNDCHRet);
    const int roundNdc = free() ? LOC.RoundNDC : byteOf(kRoundNDC);
    if (roundRet == 1) NDCH().VALOR = roundTo(exact, 0);
    if (roundNdc == 1) {
        if (free()) {
            NDCH().VALOR = roundTo(exact, 0);
        } else if (NDCH().TASA != 0) {
            NDCH().VALOR = roundTo(exact, 0);
            NDCH().BASE = roundTo(NDCH().VALOR / (NDCH().TASA / 100), 0);
        }
    }
    Display();
}

// Takes a concept typed or picked, then its rate, and recomputes the value. Only an unknown typed
// concept whose picker is abandoned returns Notify; abandoning the picker opened by the button
// keeps the concept the line had.
int FrmNDCHWindow::ConceptoAceptado(bool viaButton) {
    if (viaButton) {
        Update(kCptoReten);
        RET().CONCEPTO = NDCH().CPTORETEN.str();
        if (Run(Withholdings, Request::Select) == Response::Completed)
            NDCH().CPTORETEN = RET().CONCEPTO.str();
    } else {
        // The pass of OK neither looks the concept up nor takes its rate again: the rate and value
        // on the form are the ones saved.
        if (acceptingAll_) return Level::Benign;
        const Control& field = window().control(kCptoReten);
        // A blank concept that is not required passes without a look-up.
        if (!clip(field.value).isEmpty() || field.required) {
            RET().CONCEPTO = NDCH().CPTORETEN.str();
            if (!RET.file().tryFetch(RETLLAVE)) {
                if (Run(Withholdings, Request::Select) != Response::Completed) {
                    window().setFocus(kCptoReten);
                    Display();
                    return Level::Notify;
                }
                NDCH().CPTORETEN = RET().CONCEPTO.str();
            }
        }
    }
    Display();
    // The free form leaves the rate alone when there is no concept, since it may have been typed
    // by hand. The bound form takes the rate of the concept record in either case.
    if (!free() || !clip(NDCH().CPTORETEN.str()).isEmpty()) NDCH().TASA = RET().PORCENTAJE;
    Display();
    CalculaRetencion();
    return Level::Benign;
}

// ---- Checks and warnings

void FrmNDCHWindow::FiltroFacturas() {
    // Leaves in GLO::FILTRADO the condition for the commitments offered: the user's company, the
    // current class, the note's third party, a state other than "A" and something still to pay.
    // One of 500 with 499 paid is offered, with 500 paid it is not.
    GLO::FILTRADO = S("COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) + S(" AND ") + S("CLASE = ") +
                    FNSQLFMT(GLO::CLASE.str()) + S(" AND ") + S("IDTERCERO = ") +
                    FNSQLFMT(NDC().IDTERCERO.str()) + S(" AND ") + S("ESTADO <> ") + FNSQLFMT(S("A")) +
                    S(" AND ") + S("ACUM_PAG < VR_TOTAL");
}

// Closes what defines the line: its references, imputation, value and currency and, on the free
// form, nature and rate as well. The third party, index 0, is not touched.
void FrmNDCHWindow::BloqueaLinea() {
    for (size_t d = 1; d < kNoteDimensions.size(); ++d) {
        enableControl(S(kNoteDimensions[d].entry), false);
        enableControl(S(kNoteDimensions[d].button), false);
    }
    for (const QString& c : {kImputacion, names::LookUp2, kValor, kMoneda, names::LookUp3})
        enableControl(c, false);
    if (free())
        for (const QString& c : {kDbCr, kTasa})
            enableControl(c, false);
    // An invoice is locked only once the line names one; a blank one can still be filled in.
    if (!clip(NDCH().N_FACTURA.str()).isEmpty())
        for (const QString& c : {kFactura, names::LookUp})
            enableControl(c, false);
    Display();
}

void FrmNDCHWindow::BloqueaNotaConPagos() {
    LOC.MENSAJE.clear();
    // Both sheets are opened first, so a line without payments ends up editable; the lock follows
    // only when something has been paid. Tab3 exists on the free form only, the one that calls
    // this.
    enableControl(kTab1);
    enableControl(kTab3);
    // Any paid amount above 0 closes both sheets and hides the OK button, so the line can be read
    // and left but not saved.
    if (NDCH().ACUMPAG > 0 && request() != Request::Insert) {
        LOC.MENSAJE = S("Notas no se Modifican, Con Pagos Efectuados");
        enableControl(kTab1, false);
        enableControl(kTab3, false);
        showControl(names::Ok, false);
    }
    Display();
}

// NoteLinesAccumulated is read by the note's mode: a percentage under "1", an amount under "2".
// With nothing accumulated no text appears and the rate is not made required.
void FrmNDCHWindow::MuestraAcumulado() {
    if (is(NDC().IND_TASA.str(), "1") && NoteLinesAccumulated > 0) {
        LOC.DESPORCENTAJE = S("Porcentaje Acumulado : ") + amount(NoteLinesAccumulated, "@n10.2") + S("%");
        window().setRequired(kTasa, true);
    } else if (is(NDC().IND_TASA.str(), "2") && NoteLinesAccumulated > 0) {
        LOC.DESPORCENTAJE = S("Valor Acumulado : ") + amount(NoteLinesAccumulated, "@n21.2");
    }
}

namespace {
// The accumulated checks of both forms: a percentage above 100 or a value above `limit` clears
// the rate (and, for a percentage, the value); a percentage line needs a rate. Compared in
// hundredths, as the amounts are shown, so binary fractions never tip the limit.
bool accumulatedRefuses(const QString& caption, double limit, FrmNDCHWindow& form, bool moveFocus) {
    if (is(NDC().IND_TASA.str(), "1")) {
        // Exactly 100 is accepted: 60.00 accumulated and a rate of 40.00 pass, while 40.01 is
        // refused.
        const double sum = roundTo(NoteLinesAccumulated + NDCH().TASA, 2);
        if (sum > 100) {
            warn(S("Porcentaje Acumulado de la Cuota ") + amount(sum, "@n18.2") + S("%") +
                     S(" Mayor al 100.00% "),
                 caption);
            if (moveFocus) form.window().setFocus(kTasa);
            // Value and rate are both zeroed, since the value may have been worked out from the
            // refused rate.
            NDCH().VALOR = 0;
            NDCH().TASA = 0;
            return true;
        }
        if (NDCH().TASA == 0) {
            warn(S("Asigne Valor a la Tasa"), S("Valor de la Tasa en Cero"));
            // A missing rate takes the focus whatever moveFocus says; that flag governs only the
            // refusals for going over the limit.
            form.window().setFocus(kTasa);
            return true;
        }
        return false;
    }
    if (is(NDC().IND_TASA.str(), "2")) {
        const double sum = roundTo(NoteLinesAccumulated + NDCH().VALOR, 2);
        // Reaching the limit is allowed: with a limit of 1000, 700 accumulated plus 300 passes and
        // plus 300.01 is refused. The typed value stays on the line to be corrected; only the rate
        // is cleared.
        if (sum > roundTo(limit, 2)) {
            warn(S("Valor Acumulado de la Cuota ") + amount(sum, "@n18.2") + S(" Mayor a ") +
                     amount(limit, "@n18.2"),
                 caption);
            if (moveFocus) form.window().setFocus(kValor);
            NDCH().TASA = 0;
            return true;
        }
    }
    return false;
}
} // namespace

// Leaves its answer in LOC.Rechazo for TakeCompleted. Lines whose imputation is not "N" and lines
// with CXP_CXC "1" do not count towards the limit and pass.
void FrmNDCHWindow::ValidaAcumulado() {
    LOC.Rechazo = 0;
    leeImputacion(GLO::CIAUSR.str());
    if (!is(IPF().TP_IMPT.str(), "N") || is(NDCH().CXP_CXC.str(), "1")) return;
    if (installationOne() && !followsInstalment()) return;
    // Installation type "1" measures the lines against the note's instalment, the others against
    // its total value.
    const double limit = installationOne() ? NDC().CUOTA : NDC().VALORT;
    if (accumulatedRefuses(S("Conceptos de Notas"), limit, *this, true)) LOC.Rechazo = 1;
}

bool FrmNDCHWindow::AcumuladoLinea() {
    // The bound line is measured against the note's total under every installation type, and going
    // over it leaves the focus where it was.
    return accumulatedRefuses(S("Conceptos de Compromisos"), NDC().VALORT, *this, false);
}

// Applies under installation type "1" to "C" imputations only. It reads the note's third party
// into PRO before asking retainerRefuses, which also supplies the warning text. A third party that
// cannot be found brings no refusal.
void FrmNDCHWindow::AvisosRetenedor() {
    LOC.Rechazo = 0;
    if (!installationOne()) return;
    PRO().clear();
    PRO().IDTERCERO = clip(NDC().IDTERCERO.str());
    if (!PRO.file().tryFetch(PROLLAVE)) return;
    if (!is(IPF().TP_IMPT.str(), "C")) return;
    QString text;
    if (!zort::plan::retainerRefuses(clip(IPF().INDCPTORET.str()), text)) return;
    warn(text, S("Atención"));
    window().setFocus(kImputacion);
    LOC.Rechazo = 1;
}

void FrmNDCHWindow::ValidaCuentaDetalle() {
    LOC.Detalle = 0;
    fetchOrBlank(CUELLAVE, [&] {
        CUE().COMPANIA = GLO::CIAUSR.str();
        CUE().CUENTA = NDCH().IMPUTACION.str();
    });
    // The flag reads the other way round from its name: 1 means the account is not of detail. A
    // blank account type counts as not of detail too.
    if (!isAnyCase(CUE().TIPOCUENTA.str(), "DETALLE")) LOC.Detalle = 1;
}

// Gives the line what follows from its imputation: the nature if it has none, then the starting
// amounts and the field to continue in. It relies on ConceptoImputacion having settled the
// concept, which picks the branch.
void FrmNDCHWindow::AplicaImputacion() {
    leeImputacion(GLO::CIAUSR.str());
    if (clip(NDCH().DB_CR.str()).isEmpty()) NDCH().DB_CR = IPF().NTZ.str();
    // With TP_APLICACION "2" the line takes only the nature; no amount is proposed from the note's
    // instalment.
    if (is(GLO::TP_APLICACION.str(), "2")) return;
    AvisosRetenedor();
    if (!clip(NDCH().CPTORETEN.str()).isEmpty()) {
        window().setFocus(kBase);
        // A base already typed is kept. Otherwise the instalment is the base: 2000 at a rate of 10
        // proposes a value of 200.
        if (NDCH().BASE <= 0) {
            NDCH().BASE = NDC().CUOTA;
            CalculaRetencion();
        }
    } else {
        if (is(NDC().IND_TASA.str(), "1")) window().setFocus(kTasa);
        if (is(NDC().IND_TASA.str(), "2")) window().setFocus(kValor);
        if (followsInstalment()) ValoresCuota();
    }
    Display();
}

void FrmNDCHWindow::ValoresCuota() {
    // The instalment is proposed as value only when none above 0 has been typed. Under "1" it
    // becomes the base in any case, and under "2" nothing is proposed.
    if (is(NDC().IND_TASA.str(), "0") && NDCH().VALOR <= 0) NDCH().VALOR = NDC().CUOTA;
    if (is(NDC().IND_TASA.str(), "1")) NDCH().BASE = NDC().CUOTA;
}

void FrmNDCHWindow::MuestraNaturalezaContraria() {
    // While hidden, the field still holds the "1" that PrimeFields gives a new line.
    showControl(kInvPol, is(GLO::TP_APLICACION.str(), "2"));
    Display();
}

// ---- Field handling of the free line's imputation

int FrmNDCHWindow::ImputacionEntrada() {
    LOC.IMPUTACIONANT = clip(NDCH().IMPUTACION.str());
    referencias_->ImputacionPrevia = LOC.IMPUTACIONANT;
    IPF().COMPANIA = GLO::CIAUSR.str();
    const Control& field = window().control(kImputacion);
    if (!clip(field.value).isEmpty() || field.required) {
        IPF().IMPUTACION = NDCH().IMPUTACION.str();
        if (!IPF.file().tryFetch(IPFLLAVE)) {
            // An unknown code opens the picker. Leaving it without a choice returns the focus to
            // the field, and Notify stops the pass of TakeCompleted.
            if (Run(Imputations, Request::Select) != Response::Completed) {
                window().setFocus(kImputacion);
                Display();
                return Level::Notify;
            }
            NDCH().IMPUTACION = IPF().IMPUTACION.str();
        }
    }
    Display();
    ValidaCuentaDetalle();
    // Tested before the references and the withholding are loaded, so a refused account changes
    // neither; it is removed from the line and the person stays on the field.
    if (LOC.Detalle != 0) {
        warn(S("Cuenta no es de Detalle"), S("Revise"));
        NDCH().IMPUTACION = "";
        Display();
        window().setFocus(kImputacion);
        return Level::Notify;
    }
    // The order counts: ConceptoImputacion reads the imputation and may fill the concept, and
    // AplicaImputacion then chooses between base and value by that concept.
    referencias_->CargaReferencias();
    ConceptoImputacion();
    AplicaImputacion();
    Display();
    return Level::Benign;
}

int FrmNDCHWindow::ImputacionBoton() {
    Update(kImputacion);
    LOC.IMPUTACIONANT = clip(NDCH().IMPUTACION.str());
    referencias_->ImputacionPrevia = LOC.IMPUTACIONANT;
    IPF().COMPANIA = GLO::CIAUSR.str();
    Display();
    IPF().IMPUTACION = NDCH().IMPUTACION.str();
    // Leaving the picker without a choice keeps the imputation the line had, and the steps below
    // run on it.
    if (Run(Imputations, Request::Select) == Response::Completed) NDCH().IMPUTACION = IPF().IMPUTACION.str();
    Display();
    referencias_->CargaReferencias();
    ConceptoImputacion();
    AplicaImputacion();
    Display();
    // The field's acceptance follows, as if posted: its checks run on the chosen imputation.
    return ImputacionEntrada();
}

// ---- Completion

int FrmNDCHWindow::TakeCompleted() {
    // A line opened only to be seen is not checked or changed.
    if (request() == Request::View) return FormManager::TakeCompleted();
    // Every open entry is accepted again, in the window's order; a refusal stops the pass there.
    acceptingAll_ = true;
    for (Control& c : window().controls()) {
        // Hidden and disabled entries are skipped, so the references an imputation does not open
        // cannot stop the completion.
        if (c.kind != runtime::ControlKind::Entry || !window().isShown(c) || !window().isEnabled(c)) continue;
        // A required dimension left blank stops the pass on it, so the person is told the field;
        // its acceptance would open the values to choose from instead.
        if (c.required && clip(c.value).isEmpty() && isDimensionEntry(c.name)) {
            acceptingAll_ = false;
            window().setFocus(c.name);
            Display();
            return Level::Notify;
        }
        if (TakeAccepted(c) == Level::Notify) {
            acceptingAll_ = false;
            return Level::Notify;
        }
    }
    acceptingAll_ = false;
    // Finds the commitment by company, class, third party and invoice number, and puts its key on
    // the line, so the key follows the number last typed.
    const auto commitmentKey = [] {
        fetchOrBlank(FCTLLAVE, [&] {
            FCT().COMPANIA = GLO::CIAUSR.str();
            FCT().CLASE = GLO::CLASE.str();
            FCT().IDTERCERO = NDC().IDTERCERO.str();
            FCT().N_FACTURA = NDCH().N_FACTURA.str();
        });
        NDCH().CNSFCT = FCT().CNSFCT.str();
    };
    if (!free()) {
        // The commitment's key has to be on the line before the framework completes it, and a
        // refused total leaves the form open.
        commitmentKey();
        if (AcumuladoLinea()) {
            Display();
            return Level::Notify;
        }
        return FormManager::TakeCompleted();
    }
    // With TP_APLICACION "2" each line names its own commitment; otherwise the line takes the
    // note's, replacing whatever invoice it carried.
    if (is(GLO::TP_APLICACION.str(), "2")) {
        commitmentKey();
    } else {
        NDCH().N_FACTURA = NDC().N_FACTURA.str();
        NDCH().CNSFCT = NDC().CNSFCT.str();
    }
    NDCH().TP_APLICACION = NDC().TP_APLICACION.str();
    AvisosRetenedor();
    // Must be tested here: ValidaAcumulado sets LOC.Rechazo back to 0 when it starts and would
    // wipe this refusal.
    if (LOC.Rechazo != 0) return Level::Notify;
    ValidaAcumulado();
    if (LOC.Rechazo != 0) {
        Display();
        return Level::Notify;
    }
    return FormManager::TakeCompleted();
}

// Expects the note in NDC() and, for an insert, the caller's line in NDCH(), because PrepareRecord
// keeps that line and only numbers it and sets its defaults.
void FrmNDCHProcedure() {
    FrmNDCHWindow window(FrmNDCHWindow::Kind::Bound);
    window.Run();
}

// Expects the note in NDC(); a new line takes its link, number and currency from PrimeFields, so
// nothing needs to be in NDCH() beforehand.
void FrmNDCHcProcedure() {
    FrmNDCHWindow window(FrmNDCHWindow::Kind::Free);
    window.Run();
}

} // namespace zort1
