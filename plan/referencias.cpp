// The dimension machinery of the item form.
#include "plan/referencias.h"

#include "frame/look_ups.h"
#include "platform/accounting/dimensions.h"
#include "platform/accounting/settings.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/dtr.h"
#include "platform/data/tables/dts.h"
#include "platform/data/tables/dtup.h"
#include "platform/data/tables/dtx.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ipfr.h"
#include "platform/data/tables/pdr.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trc.h"
#include "platform/data/tables/trfi.h"
#include "platform/data/tables/trfp.h"
#include "platform/framework/refusal.h"
#include "platform/selection/item_pickers.h"
#include "platform/selection/picker.h"

namespace zort::plan {

using namespace zort::tables;
using zort::accounting::FNSQLFMT;
using zort::accounting::VERDTR;
namespace Request = framework::Request;
namespace Level = framework::Level;
namespace Response = framework::Response;
using framework::Tell;

// A row's position is the dimension's number throughout: it indexes Indice, Descripcion and
// XCompania as well as this table, and kTercero relies on the third party being row 0. Another
// layout must keep the same order, since dimensionOf searches this table and the number it returns
// is then used on layout_.
const std::array<Dimension, 11> kDimensions{{
    {"Tercero", &FCTIRecord::IDTERCERO, "?FCTI:IDTERCERO", "Tercero :", "Código del idtercero", "?Button18",
     "?LOC:DSCTERCERO", "@s40"},
    {"Ubicacion", &FCTIRecord::UBICACION, "?FCTI:UBICACION", "&Ubicación :", "Ubicación Geográfica",
     "?Button4", "?LOC:DSCUBICACION", "@s20"},
    {"Area", &FCTIRecord::AREA, "?FCTI:AREA", "Area :", "Area", "?Button15", "?LOC:DSCAREA", "@s20"},
    {"Ccosto", &FCTIRecord::CCOSTO, "?FCTI:CCOSTO", "&Ccosto :", "Centro de Costo", "?Button13",
     "?LOC:DSCCCOSTO", "@s20"},
    {"DePTO", &FCTIRecord::DPTO, "?FCTI:DPTO", "Depto :", "Departamento", "?Button8", "?LOC:DSCDPTO", "@s20"},
    {"Grupo", &FCTIRecord::GRUPO, "?FCTI:GRUPO", "Grupo :", "tipo", "?Button21", "?LOC:DSCGRUPO", "@s20"},
    {"SubGrupo", &FCTIRecord::SUBGRUPO, "?FCTI:SUBGRUPO", "Subgrupo :", "subtipo", "?Button22",
     "?LOC:DSCSUBGRUPO", "@s20"},
    {"Proyecto", &FCTIRecord::PROYECTO, "?FCTI:PROYECTO", "&Proyecto :", "Producto del Movimiento",
     "?Button7", "?LOC:DSCPROYECTO", "@s20"},
    {"Seccion", &FCTIRecord::SECCION, "?FCTI:SECCION", "Seccion :", "Seccion", "?Button11", "?LOC:DSCSECCION",
     "@s20"},
    {"Sucursal", &FCTIRecord::SUCURSAL, "?FCTI:SUCURSAL", "Sucursal :", "Sucursal", "?Button12",
     "?LOC:DSCSUCURSAL", "@s20"},
    {"Producto", &FCTIRecord::PRODUCTO, "?FCTI:PRODUCTO", "&Producto :", "Producto del Movimiento",
     "?Button20", "?LOC:DSCPRODUCTO", "@s20"},
}};

// Compares without regard to case, because the rows here are in mixed case ("Ccosto", "DePTO")
// while the database may spell an index otherwise. "CCOSTO" matches the fourth row and gives 3; an
// index that matches no row gives -1, which callers must test before using it as a subscript.
int dimensionOf(const QString& index) {
    const QString name = clip(index);
    for (size_t d = 0; d < kDimensions.size(); ++d)
        if (name.compare(QLatin1String(kDimensions[d].index), Qt::CaseInsensitive) == 0)
            return static_cast<int>(d);
    return -1;
}

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}
bool sameText(const QString& a, const QString& b) {
    return clip(a).compare(clip(b), Qt::CaseInsensitive) == 0;
}
} // namespace

// The form and the layout are held by reference, so both must outlive this object; a layout passed
// as a temporary would dangle.
DimensionReferences::DimensionReferences(framework::SecuredWindow& form, QString sheet,
                                         const std::array<Dimension, 11>& layout)
    : form_(form), sheet_(std::move(sheet)), layout_(layout) {}

void DimensionReferences::bindDescriptions(bool thirdParty) {
    // The third party is row 0, so starting at 1 is what leaves it out.
    for (size_t d = thirdParty ? 0 : 1; d < layout_.size(); ++d)
        form_.bind(L(layout_[d].description), Descripcion[d]);
}

// The handlers capture this object's address, so it must stay where it is for as long as the form
// can call them. The dimension number is captured by copy, which gives each handler its own.
void DimensionReferences::handleControls(bool thirdParty) {
    for (size_t d = thirdParty ? 0 : 1; d < layout_.size(); ++d) {
        const int i = static_cast<int>(d);
        form_.onAccepted(L(layout_[d].entry), [this, i](runtime::Control&) { return acceptEntry(i); });
        form_.onAccepted(L(layout_[d].button), [this, i](runtime::Control&) { return pressButton(i); });
    }
}

// Reaches the item's field through the member pointer of the layout row. A layout whose fields are
// null must come with overrides of both value and setValue, as dereferencing a null member pointer
// is undefined.
QString DimensionReferences::value(int d) const {
    return (FCTI().*dimension(d).field).str();
}

void DimensionReferences::setValue(int d, const QString& v) {
    FCTI().*dimension(d).field = v;
}

QString DimensionReferences::imputation() const {
    return FCTI().IMPUTACION.str();
}

// Enabled and required go together here. DimensionDistribuida later lifts the requirement alone,
// so it has to run after this.
void DimensionReferences::enable(int d, bool on) {
    const Dimension& dim = dimension(d);
    form_.enableControl(L(dim.entry), on);
    form_.enableControl(L(dim.button), on);
    form_.window().setRequired(L(dim.entry), on);
}

DimensionReferences::Catalogue DimensionReferences::thirdPartyCatalogue() const {
    return NUBA0::BRWPRO;
}

QString DimensionReferences::previousCompany() const {
    return clip(FCT().COMPANIA.str());
}

QString DimensionReferences::ipfrStatement(const QString& company, const QString& imputation) const {
    return L("SELECT * FROM IPFR WHERE IPFR.COMPANIA = ") + FNSQLFMT(company) + L(" AND ") +
           L("IPFR.IMPUTACION = ") + FNSQLFMT(imputation);
}

// Copies the rows out, so that callers can run other statements while they work through them. True
// with no rows added means the imputation requires nothing, and CargaReferencias clears the item
// on that; false means the answer is unknown, and must not be treated as empty. Rows are appended,
// so the caller passes an empty vector.
bool DimensionReferences::readIPFR(const QString& statement, std::vector<IPFRRow>& rows) {
    if (!IPFR.file().trySql(statement)) return false;
    while (IPFR.file().next())
        rows.push_back({clip(IPFR().COMPANIA.str()), clip(IPFR().IMPUTACION.str()), clip(IPFR().INDICE.str()),
                        clip(IPFR().ORIGEN.str())});
    return true;
}

// Rebuilds the state of all eleven dimensions for the item's current imputation. The tab is
// disabled while the rows are read; it is enabled again when there are rows, put back as it was
// when the read is refused, and left disabled when the imputation has none.
void DimensionReferences::CargaReferencias() {
    runtime::Control* sheet = form_.window().find(sheet_);
    const bool wasEnabled = sheet && !sheet->disabled;
    form_.enableControl(sheet_, false);
    const QString statement = ipfrStatement(GLO::CIAUSR.str(), imputation());
    std::vector<IPFRRow> rows;
    if (!readIPFR(statement, rows)) {
        // A refused statement says nothing about what the imputation requires: the item keeps
        // its values and the window stays as it was, so a change never stores blanks.
        tell(Tell::Message, statement);
        form_.enableControl(sheet_, wasEnabled);
        return;
    }
    if (rows.empty()) {
        LimpiaReferencias();
        return;
    }
    form_.enableControl(sheet_, true);
    // The order from here on matters. The previous rows are needed by BorraReferenciasSobrantes;
    // disabling wipes Indice, so it must precede the loop that fills it; the surplus can be told
    // only once QIPFR is complete; and the template's distribution comes last because enabling
    // would make its optional entries required again.
    CargaReferenciasPrevias();
    DeshabilitaReferencias();
    QIPFR.clear();
    for (const IPFRRow& r : rows) {
        GLO::INDICE = r.INDICE;
        // VERDTR also leaves the dimension's definition in the DTR buffer, where
        // HabilitaReferencia reads XCOMPANIA, so no other read of DTR may come between the two. A
        // row whose dimension yields an empty result is left out of QIPFR and stays disabled.
        if (VERDTR(clip(GLO::INDICE.str())).isEmpty()) continue;
        QIPFR.push_back(r);
        HabilitaReferencia();
    }
    BorraReferenciasSobrantes();
    form_.Display();
    DistribucionPlantilla();
}

// Touches controls, indexes and descriptions but not the item's values, so a dimension that the
// new imputation also requires keeps its code. The blank Indice is what acceptEntry and
// pressButton test to see that a dimension is not in use.
void DimensionReferences::DeshabilitaReferencias() {
    for (size_t d = 0; d < layout_.size(); ++d) {
        Indice[d].clear();
        if (d != kTercero) Descripcion[d].clear();
        enable(static_cast<int>(d), false);
    }
}

void DimensionReferences::LimpiaReferencias() {
    for (size_t d = 0; d < layout_.size(); ++d)
        setValue(static_cast<int>(d), {});
    DeshabilitaReferencias();
    form_.Display();
}

// Leaves QIPFR1 empty both when the imputation has not changed and when the read is refused.
// BorraReferenciasSobrantes then has nothing to go through, so no value is cleared on either path.
void DimensionReferences::CargaReferenciasPrevias() {
    QIPFR1.clear();
    if (clip(ImputacionPrevia) == clip(imputation())) return;
    const QString statement = ipfrStatement(previousCompany(), clip(ImputacionPrevia));
    std::vector<IPFRRow> rows;
    if (!readIPFR(statement, rows)) {
        tell(Tell::Message);
        return;
    }
    QIPFR1 = std::move(rows);
}

// Works on the dimension named by GLO::INDICE, whose definition must already be in the DTR buffer
// unless keepFlag_ is set. An index that is not among the eleven is passed over without a message.
void DimensionReferences::HabilitaReferencia() {
    const int d = dimensionOf(GLO::INDICE.str());
    if (d < 0) return;
    const size_t i = static_cast<size_t>(d);
    enable(d, true);
    Indice[i] = clip(GLO::INDICE.str());
    if (d == kTercero) {
        zort1::readThirdParty(FCTI().IDTERCERO.str());
        Descripcion[i] = clip(PRO().RAZONSOCIAL.str());
        // A blank third party is defaulted from the commitment, which is read again by the item's
        // CNSFCT and therefore replaces what the FCT buffer held. The item takes the code from the
        // PRO buffer after the second read, not from the commitment's field. A code already
        // present is kept.
        if (clip(FCTI().IDTERCERO.str()).isEmpty()) {
            FCT().CNSFCT = FCTI().CNSFCT.str();
            if (!FCT.file().tryFetch(FCTLLAVE0)) FCT().clear();
            zort1::readThirdParty(FCT().IDTERCERO.str());
            FCTI().IDTERCERO = PRO().IDTERCERO.str();
            Descripcion[i] = clip(PRO().RAZONSOCIAL.str());
        }
        return;
    }
    if (!keepFlag_) XCompania[i] = static_cast<std::uint8_t>(DTR().XCOMPANIA != 0 ? 1 : 0);
    // TraeValorDTX and TraeValorDTS take their code from CodigoActual and their index from
    // GLO::INDICE, so it must be set before either call.
    CodigoActual = value(d);
    if (XCompania[i] != 0) {
        TraeValorDTX();
        Descripcion[i] = clip(DTX().DESCRIPCION.str());
    } else {
        TraeValorDTS();
        Descripcion[i] = clip(DTS().DESCRIPCION.str());
    }
}

// Overwrites whatever code the child dimension had. The value is set before the enabling, which
// looks up the description from it. GLO::INDICE is left on the child, and since codeTaken is not
// called the filling stops at this level.
void DimensionReferences::AsignaDependiente(const QString& childIndex, const QString& childCode) {
    const int d = dimensionOf(childIndex);
    if (d < 0) return;
    setValue(d, clip(childCode));
    GLO::INDICE = clip(childIndex);
    HabilitaReferencia();
}

// Expects the parent's index in GLO::INDICE and its code in CodigoPadre. If the parent is CCOSTO
// with code 10 and DTUP gives AREA 5 and PROYECTO 7, but QIPFR lists only AREA, then AREA becomes
// 5 and PROYECTO is left alone.
void DimensionReferences::CascadaDependientes() {
    TRC().clear();
    TRC().COMPANIA = clip(GLO::CIAUSR.str());
    TRC().INDICE = clip(GLO::INDICE.str());
    if (!TRC.file().tryFetch(TRCLLAVE)) TRC().clear();
    if (clip(TRC().DEPENDIENTES.str()) != QLatin1String("1")) return;
    const QString statement = L("SELECT * FROM DTUP WHERE DTUP.COMPANIA = ") +
                              FNSQLFMT(clip(GLO::CIAUSR.str())) + L(" AND ") + L("DTUP.INDICEPAPA = ") +
                              FNSQLFMT(clip(GLO::INDICE.str())) + L(" AND ") + L("DTUP.CODIGOPAPA = ") +
                              FNSQLFMT(clip(CodigoPadre));
    if (!DTUP.file().trySql(statement)) {
        tell(Tell::MessageWithStatement, statement);
        return;
    }
    struct Child {
        QString company, index, code;
    };
    // The children are gathered first because the loop below changes GLO::INDICE and reads other
    // tables. If two rows name the same child dimension, the later one's code stands; the
    // statement sets no order.
    std::vector<Child> children;
    while (DTUP.file().next())
        children.push_back({clip(DTUP().COMPANIA.str()), clip(DTUP().INDICE.str()), DTUP().CODIGO.str()});
    const QString current = clip(imputation());
    for (const Child& c : children) {
        GLO::INDICE = c.index;
        // Checks that the child's dimension is in use and also loads its definition, from which
        // HabilitaReferencia decides between DTX and DTS.
        if (VERDTR(c.index).isEmpty()) continue;
        bool required = false;
        for (const IPFRRow& r : QIPFR)
            required = required || (sameText(r.COMPANIA, c.company) && sameText(r.IMPUTACION, current) &&
                                    sameText(r.INDICE, c.index));
        // One level only: the child's own dependants are not filled.
        if (required) AsignaDependiente(c.index, c.code);
    }
}

// Clears the values that the previous imputation required and the current one does not. Going from
// AREA and CCOSTO to CCOSTO and GRUPO blanks AREA and keeps CCOSTO's code. The company is not
// compared, because the two sets of rows may have been read for different companies.
void DimensionReferences::BorraReferenciasSobrantes() {
    const QString current = clip(imputation());
    for (const IPFRRow& old : QIPFR1) {
        bool kept = false;
        for (const IPFRRow& r : QIPFR)
            kept = kept || (sameText(r.IMPUTACION, current) && sameText(r.INDICE, old.INDICE));
        const int d = dimensionOf(old.INDICE);
        if (!kept && d >= 0) setValue(d, {});
    }
}

// Does nothing when the item already names a process or its IND_DISTRIBUIR is zero. Otherwise it
// takes the transaction from the FCT buffer, which must hold the item's commitment, and handles
// each template line with the item's imputation, as there may be several.
void DimensionReferences::DistribucionPlantilla() {
    if (!clip(FCTI().PROCESO.str()).isEmpty()) return;
    if (accounting::toNumber(FCTI().IND_DISTRIBUIR.str()) == 0) return;
    const QString statement = L("SELECT * FROM TRFI WHERE TRFI.COMPANIA = ") +
                              FNSQLFMT(FCT().COMPANIA.str()) + L(" AND ") + L("TRFI.TRANSACCION = ") +
                              FNSQLFMT(FCT().TRANSACCION.str()) + L(" AND ") + L("TRFI.IMPUTACION = ") +
                              FNSQLFMT(FCTI().IMPUTACION.str());
    if (!TRFI.file().trySql(statement)) {
        tell(Tell::Stop, statement);
        return;
    }
    struct Line {
        QString company, transaction, imputation;
        int item;
    };
    std::vector<Line> lines;
    while (TRFI.file().next())
        lines.push_back(
            {TRFI().COMPANIA.str(), TRFI().TRANSACCION.str(), TRFI().IMPUTACION.str(), TRFI().ITEM});
    for (const Line& l : lines)
        ProcesosPlantilla(l.company, l.transaction, l.imputation, l.item);
}

void DimensionReferences::ProcesosPlantilla(const QString& company, const QString& transaction,
                                            const QString& imputation, int item) {
    const QString statement = L("SELECT * FROM TRFP WHERE TRFP.COMPANIA = ") + FNSQLFMT(company) +
                              L(" AND ") + L("TRFP.TRANSACCION = ") + FNSQLFMT(transaction) + L(" AND ") +
                              L("TRFP.IMPUTACION = ") + FNSQLFMT(imputation) + L(" AND ") +
                              L("TRFP.ITEM = ") + FNSQLFMT(item);
    if (!TRFP.file().trySql(statement)) {
        tell(Tell::Stop, statement);
        return;
    }
    QStringList processes;
    while (TRFP.file().next())
        processes << TRFP().PROCESO.str();
    for (const QString& p : processes)
        DimensionDistribuida(p);
}

void DimensionReferences::DimensionDistribuida(const QString& process) {
    PDR().clear();
    PDR().PROCESO = process;
    if (!PDR.file().tryFetch(PDRLLAVE)) return;
    // An index that names no dimension gives -1, and the test below turns it away together with
    // the third party's 0.
    const int d = dimensionOf(PDR().INDICE.str());
    // The third party is never distributed; the entry stays enabled, only optional.
    if (d > kTercero) form_.window().setRequired(L(dimension(d).entry), false);
}

// DTS values are shared by the companies, so the key has no company, unlike that of TraeValorDTX.
// A code that is not found clears the buffer, so the caller shows a blank description rather than
// that of an earlier row.
void DimensionReferences::TraeValorDTS() {
    DTS().clear();
    DTS().INDICE = GLO::INDICE.str();
    DTS().CODIGO = CodigoActual;
    if (!DTS.file().tryFetch(DTSLLAVE)) DTS().clear();
}

void DimensionReferences::TraeValorDTX() {
    DTX().clear();
    DTX().COMPANIA = GLO::CIAUSR.str();
    DTX().INDICE = GLO::INDICE.str();
    DTX().CODIGO = CodigoActual;
    if (!DTX.file().tryFetch(DTXLLAVE)) DTX().clear();
}

namespace {
// Opens a value catalogue to select, with the dimension's index in GLO:INDICE.
int select(void (*catalogue)()) {
    // The request and the answer travel through the thread's context, and the chosen row is picked
    // up by the caller from the table's record buffer. The form's own request is therefore noted
    // before a catalogue is opened.
    data::ctx().GlobalRequest = Request::Select;
    catalogue();
    return data::ctx().GlobalResponse;
}
} // namespace

// With lookUpByKeptFlag off, this reads the definition again and so replaces the DTR buffer.
bool DimensionReferences::perCompany(size_t i) {
    if (lookUpByKeptFlag) return XCompania[i] != 0;
    VERDTR(Indice[i]);
    return DTR().XCOMPANIA != 0;
}

void DimensionReferences::enableAfterLookUp(size_t i) {
    if (i == static_cast<size_t>(kTercero)) {
        HabilitaReferencia();
        return;
    }
    if (!lookUpByKeptFlag) {
        VERDTR(Indice[i]);
        HabilitaReferencia();
        return;
    }
    // The definition is not read again: the flag the enabling kept stands.
    keepFlag_ = true;
    HabilitaReferencia();
    // Dropped before codeTaken goes on to the cascade: the children must take their flag from the
    // definition read for each of them, not from an earlier enabling.
    keepFlag_ = false;
}

// Checks a typed code against its catalogue. A dimension not in use, or a blank in an entry that
// is optional, passes without a look-up; a blank in a required entry is looked up like a code and
// opens the catalogue when no row matches.
int DimensionReferences::acceptEntry(int d) {
    const size_t i = static_cast<size_t>(d);
    const Dimension& dim = dimension(d);
    const int opened = form_.request();
    const runtime::Control& entry = form_.window().control(L(dim.entry));
    if (Indice[i].isEmpty()) {
        if (d == kTercero) return Level::Benign;
    } else if (!clip(value(d)).isEmpty() || entry.required) {
        GLO::INDICE = Indice[i];
        bool found = false;
        void (*catalogue)() = nullptr;
        if (d == kTercero) {
            PRO().clear();
            PRO().IDTERCERO = value(d);
            found = PRO.file().tryFetch(PROLLAVE);
            catalogue = thirdPartyCatalogue();
        } else {
            if (perCompany(i)) {
                DTX().clear();
                DTX().COMPANIA = GLO::CIAUSR.str();
                DTX().INDICE = GLO::INDICE.str();
                DTX().CODIGO = value(d);
                found = DTX.file().tryFetch(DTXLLAVE);
                catalogue = NUBA0::BRWDTX;
            } else {
                DTS().clear();
                DTS().INDICE = GLO::INDICE.str();
                DTS().CODIGO = value(d);
                found = DTS.file().tryFetch(DTSLLAVE);
                catalogue = NUBA0::BRWDTS;
            }
        }
        if (!found) {
            Response = select(catalogue);
            // Leaving the catalogue without a choice keeps the typed code in the field and returns
            // the focus to it. codeTaken is not reached, so the description and the dependants
            // stay as they were.
            if (Response != Response::Completed) {
                form_.window().setFocus(entry.name);
                return Level::Notify;
            }
            // The catalogue that was opened tells which buffer holds the chosen row, so the code
            // is read from the same table that was searched.
            setValue(d, d == kTercero                ? PRO().IDTERCERO.str()
                        : catalogue == NUBA0::BRWDTX ? DTX().CODIGO.str()
                                                     : DTS().CODIGO.str());
        }
        codeTaken(i, d);
    }
    form_.setRequest(opened);
    form_.Display();
    return Level::Benign;
}

void DimensionReferences::codeTaken(size_t i, int d) {
    // The look-up or the catalogue may have moved GLO::INDICE, and the enabling and the cascade
    // both start from it.
    GLO::INDICE = Indice[i];
    enableAfterLookUp(i);
    // Read after the enabling, because HabilitaReferencia may just have filled a blank third party
    // from the commitment. The cascade comes last, as it leaves GLO::INDICE on a child.
    CodigoPadre = value(d);
    CascadaDependientes();
}

// Opens the catalogue whether or not the current code is valid, with that code placed in the
// table's buffer beforehand.
int DimensionReferences::pressButton(int d) {
    const size_t i = static_cast<size_t>(d);
    if (Indice[i].isEmpty()) return Level::Benign;
    const int opened = form_.request();
    GLO::INDICE = Indice[i];
    if (d == kTercero) {
        PRO().IDTERCERO = value(d);
        Response = select(thirdPartyCatalogue());
        if (Response == Response::Completed) setValue(d, PRO().IDTERCERO.str());
    } else {
        // Decided once, so that the key, the catalogue and the field read back belong to the same
        // table.
        const bool inCompany = perCompany(i);
        if (inCompany) {
            DTX().COMPANIA = GLO::CIAUSR.str();
            DTX().INDICE = GLO::INDICE.str();
            DTX().CODIGO = value(d);
        } else {
            DTS().INDICE = GLO::INDICE.str();
            DTS().CODIGO = value(d);
        }
        Response = select(inCompany ? NUBA0::BRWDTX : NUBA0::BRWDTS);
        if (Response == Response::Completed) setValue(d, inCompany ? DTX().CODIGO.str() : DTS().CODIGO.str());
    }
    // Runs even when nothing was chosen: the description is read again and the dependants are
    // filled from the code that stands, replacing codes typed over them.
    codeTaken(i, d);
    form_.setRequest(opened);
    form_.Display();
    return Level::Benign;
}

} // namespace zort::plan
