// Every window of the module's exported table, and every entry of the host's menus, opened as
// ADMIN on the demo data as the host or another module opens it, drawn and closed by the user: no
// exception, no message the script does not expect, the window it should be. A window exported
// later with no case here fails the walk until it gets one.
#include "frame/scripted_user.h"
#include "host/demo_windows.h"

#include "authorisation/dto.h"
#include "authorisation/marcas.h"
#include "authorisation/win_glo_cxcxp.h"
#include "catalogues/withholding_lines.h"
#include "frame/chosen_commitment.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "host/main_window.h"
#include "host/menus.h"
#include "notes/frm_ndc.h"
#include "plan/slc_trfii.h"
#include "plan/totales.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/tmtz.h"
#include "platform/data/tables/vcf.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/qt/qt_driver.h"
#include "variants/frm_fct_variants.h"
#include "variants/frm_fcti_variants.h"

#include <QAction>
#include <QRegularExpression>
#include <functional>
#include <iterator>
#include <vector>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The demo's rows the forms show.
const char* const kPayable = "0101202611031";             // FP-1001, two items
const char* const kWithholdings = "0101202610151";        // FC-1950 with its withholding lines
const char* const kNote = "01NOTA202611101";              // NC-0001, two lines
const char* const kOrder = "01#001###2026#11#05#3600001"; // payment order 00000001, one line
// The commitment a register open beside the menu highlights, for the menu's entries that work on
// the commitment chosen; withdrawn after each window.
zort1::HighlightedCommitment inARegister;

// The orders register's initial filter, shown before it opens.
void initialFilter(zort::runtime::HeadlessDriver& d) {
    d.answer(QStringLiteral("CNSCIG = ''"), zort::runtime::Button::OK);
}

const char* const kOrderCondition = "(Upper(clip(cig:COMPANIA)) = Upper(clip(glo:ciausr)) AND "
                                    "Upper(clip(cig:CLASE)) = Upper(clip(glo:clase)))";

// The order modification's group over the demo's first payment order.
zort1::authorisation::DTOGroup demoOrderGroup() {
    zort1::authorisation::DTOGroup g;
    g.F_D = makeDate(2026, 11, 1);
    g.F_H = makeDate(2026, 11, 30);
    g.IDTERCERO = "900123456";
    g.CNSCIG = kOrder;
    return g;
}

using Call = std::function<bool(const QString& name)>;
using Steps = std::function<void(HeadlessDriver&)>;

// Called by name with nothing, or with an argument the caller keeps.
bool bare(const QString& name) {
    return zort1::callExported(name);
}
template <class T> Call with(T argument) {
    return [argument](const QString& name) mutable { return zort1::callExported(name, argument); };
}

// One exported window: what the caller leaves in its buffers, how it calls, the window that opens
// and anything the user must do before closing it.
struct Opening {
    const char* name;
    const char* window;
    int request;
    std::function<void()> prime;
    Call call;
    Steps before = {};
    Steps ahead = {}; // what the user answers before the window opens
};

void nothing() {}

void paymentRun() {
    fetchCommitment(kPayable);
    GLO::CLASE_NOM = "P";
}

std::vector<Opening> openings() {
    const int none = 0;
    const int view = Request::View;
    return {
        {"ZORT1:BRWTMTZ", "Zort1:BrwTMTZ", none, nothing, bare},
        {"ZORT1:FRMTMTZ", "Zort1:FrmTMTZ", view,
         [] { fetchRecord(TMTZ.def(), TMTZLLAVE, [] { TMTZ().TP_AMORTIZA = "MENSUAL"; }); }, bare},
        // The advances of the demo's supplier.
        {"ZORT1:SLCMBC", "Zort1:SlcMBC", none, nothing, with(Q("900123456"))},
        {"ZORT1:BRWVCF", "Zort1:BrwVCF", none, nothing, bare},
        {"ZORT1:FRMVCF", "Zort1:FrmVCF", view,
         [] { fetchRecord(VCF.def(), VCFLLAVE, [] { VCF().CLASE = "P"; }); }, bare},
        {"ZORT1:WINCLAFCT", "Zort1:winclaFCT", none, nothing, bare},
        {"ZORT1:FRMQCLFCT", "Zort1:FrmQCLFCT", none, [] { fetchCommitment(kPayable); }, bare},
        {"ZORT1:BRWFCTRET", "zort1:BrwFCTret", none, nothing, bare},
        // The withholding lines of the receivable, its rows handed over as a marking window does.
        {"ZORT1:BRWFCTIRET", "Zort1:BrwfctiRet", none, [] { fetchCommitment(kWithholdings); },
         with(zort1::GFCTQueue{
             true,
             {{Q(kWithholdings), Q("FC-1950"), makeDate(2026, 9, 15), makeDate(2026, 10, 15), 950000.0}}})},
        {"ZORT1:FRMFCTIRET", "zort1:FrmFCTIret", view, [] { fetchItem(kWithholdings, 2); },
         with(zort1::SaldoFCTIret{true, 950000.0})},
        {"ZORT1:FRMFCT", "zort1:FrmFCT", view, [] { fetchCommitment(kPayable); }, bare},
        {"ZORT1:BRWFCT", "Zort1:BrwFCT", none, nothing, with(Q("N"))},
        {"ZORT1:BRWFCTXX", "Zort1:BrwFCTXX", none, nothing, with(Q("N"))},
        {"ZORT1:BRWFCTTRASQUEVO", "Zort1:BrwFCTTrasquevo", none, nothing, with(Q("N"))},
        {"ZORT1:BRWFCTMOD", "Zort1:BrwFCTMod", none, nothing, with(Q("M"))},
        {"ZORT1:WINACTFCT", "Zort1:WinActFCT", none, [] { GLO::CNSFCTSEL = kPayable; }, bare},
        // The variant registers' commitment forms, with and without the period group.
        {"ZORT1:FRMFCTXX", "zort1:FrmFCTXX", view, [] { fetchCommitment(kPayable); },
         with(zort1::FrmFCTGroup{"2026", "11", 0})},
        {"ZORT1:FRMFCTTRASQU", "zort1:FrmFCTTrasqu", view, [] { fetchCommitment(kPayable); }, bare},
        // An item of the receivable: the supplier's open advance would be offered on any payable's.
        {"ZORT1:FRMFCTICXX", "Zort1:FrmFCTIcXX", view, [] { fetchItem(kWithholdings, 1); },
         with(zort::plan::GFCTIGroup{Q("N"), Q("0"), 0})},
        {"ZORT1:FRMFCTICTRASQU", "Zort1:FrmFCTIcTrasqu", view, [] { fetchItem(kWithholdings, 1); },
         with(zort::plan::GFCTIGroup{Q("N"), Q("0"), 0})},
        {"ZORT1:FRMFCTIC", "Zort1:FrmFCTIc", view, [] { fetchItem(kPayable, 1); },
         with(zort::plan::GFCTIGroup{Q("N"), Q("0"), 0})},
        {"ZORT1:SLCTRFII", "Zort1:SlcTRFIi", none, nothing,
         with(zort::plan::SlcTRFIiGroup{Q("N"), Q("COMPRAS")})},
        {"ZORT1:BRWNDC", "Zort1:BrwNDC", none, nothing, with(Q("N"))},
        {"ZORT1:WINACTNDC", "Zort1:WinActNDC", none, nothing, with(Q(kNote))},
        {"ZORT1:FRMNDCH", "Zort1:FrmNDCH", view, [] { fetchNoteLine(kNote, 1); }, bare},
        {"ZORT1:FRMNDCHC", "Zort1:FrmNDCHc", view, [] { fetchNoteLine(kNote, 2); }, bare},
        {"ZORT1:SLCFCTNDC", "zort1:SlcFCTNDC", none, nothing, bare},
        // The browse's period handed in, as the notes register does.
        {"ZORT1:FRMNDC", "Zort1:FrmNDC", view, [] { fetchNote(kNote); },
         with(zort1::FrmNDCGroup{"2026", "11", 0})},
        // A payables note of the supplier whose posted payable is still open.
        {"ZORT1:WINFCT_NDC", "Zort1:WinFCT_NDC", none,
         [] {
             NDC().clear();
             NDC().COMPANIA = "01";
             NDC().CLASE = "P";
             NDC().IDTERCERO = "830555111";
         },
         bare},
        {"ZORT1:SLCNDCAPL", "Zort1:SlcNDCapl", none, nothing, bare},
        {"ZORT1:SLCNDC", "Zort1:SlcNDC", none, nothing, bare},
        {"ZORT1:FRMNDCAPL", "Zort1:FrmNDCapl", view, [] { fetchNote(kNote); }, bare},
        // The payment terms of a generation run for the demo's payable, and the partial
        // value of one of its marking rows.
        {"ZORT1:ESPECIFACIONPAG", "Zort1:EspecifacionPag", none, paymentRun, bare},
        {"ZORT1:ESPECIFACIONPAG2", "Zort1:EspecifacionPag2", none, paymentRun, bare},
        {"ZORT1:FRMFCTPARCIAL", "Zort1:FrmFCTParcial", none, nothing, with(demoPartialRow())},
        {"ZORT1:FRMFCTCRUZAR", "Zort1:FrmFCTCruzar", none, nothing, with(demoPartialRow())},
        // The partial value of the demo's payable, asked by a generation run.
        {"ZORT1:BRWFCTGLO", "Zort1:Brwfctglo", none, [] { GLO::CNSFCTSEL = kPayable; }, bare},
        {"ZORT1:FRMQPCCF", "Zort1:FrmQPCCF", none, [] { fetchCommitment(kPayable); }, bare},
        // A report shows its output choice first; closing it ends the report.
        {"ZORT1:RPTFCTMCP", "O_GETDEV", none, nothing, bare},
        {"ZORT1:RPTCIGDMCP", "O_GETDEV", none, nothing, bare},
        {"ZORT1:RPTNDCMCP", "O_GETDEV", none, nothing, bare},
        // The register shows its initial filter before it opens.
        {"ZORT1:BRWCIG", "Zort1:BrwCIG", none, [] { GLO::CLASE_NOM = "P"; }, bare, {}, initialFilter},
        {"ZORT1:FRMCIG", "Zort1:FrmCIG", view, [] { fetchOrder(kOrder); }, bare},
        {"ZORT1:FRMCIGH", "zort1:FrmCIGH", view, [] { fetchOrderDetail(kOrder); }, bare},
        {"ZORT1:FRMCIGD", "Zort1:FrmCIGD", view, [] { fetchOrderDetail(kOrder); }, bare},
        // The partial values of the order's line, and the dialog on one instalment of it.
        {"ZORT1:BRWCIGDGLO", "Zort1:BrwCigdglo", none, [] { fetchOrderDetail(kOrder); }, bare},
        {"ZORT1:FRMQCIGH", "Zort1:FrmQCIGH", none, [] { fetchOrderDetail(kOrder); }, bare},
        // The voucher of the demo's first order; the output-choice window is closed unanswered.
        {"ZORT1:RPTCIG", "O_GETDEV", none,
         [] {
             GLO::FILTRADO = QStringLiteral("CIG:CNSCIG = '") + Q(kOrder) + QStringLiteral("'");
             GLO::ORDEN = "CIG:COMPANIA,CIG:CLASE,CIG:N_ORDEN";
         },
         bare},
        {"ZORT1:WINREVCXCXP", "Zort1:WinRevCxCxP", none, nothing, bare},
        {"ZORT1:REVISARFCT", "zort1:RevisarFCT", none, nothing, bare},
        {"ZORT1:FRMFCTREV", "zort1:FrmFCTrev", view, [] { fetchCommitment(kPayable); }, bare},
        {"ZORT1:FRMFCTIREV", "zort1:FrmFCTIrev", view, [] { fetchItem(kPayable, 1); }, bare},
        {"ZORT1:SLCFCT", "zort1:SlcFCT", none, nothing, bare},
        {"ZORT1:WINESTCXCXP", "Zort1:WinEstCxCxP", none, nothing, bare},
        {"ZORT1:SLCFCTANULA", "zort1:SlcFCTanula", none, nothing, bare},
        {"ZORT1:SLCRECAUDOFCT", "zort1:SlcRecaudoFCT", none, nothing, bare},
        {"ZORT1:WINRECCXCXP", "Zort1:WinRecCxCxP", none, nothing, bare},
        {"ZORT1:SLCCIG", "Zort1:SlcCIG", none, nothing, bare},
        {"ZORT1:WINGLOCXCXP", "Zort1:WinGloCxCxP", none, nothing, bare},
        {"ZORT1:SLCFCTPAG", "Zort1:SlcFCTPag", none, nothing, bare},
        // The marking window over the demo's supplier, as the launcher opens it, a row marked.
        {"ZORT1:WINTAGFCT2", "Zort1:WinTagFCT2", none, [] { GLO::CLASE_NOM = "P"; },
         with(zort1::WinTagFCT2Group{Q("900123456"), Q("CF")}),
         [](HeadlessDriver& d) { d.toggle(Q("?LIST1"), 1); }},
        // The crossing window over the demo's supplier, as the launcher opens it.
        {"ZORT1:WINTAGCRUZAR", "Zort1:WinTagCruzar", none, [] { GLO::CLASE_NOM = "P"; },
         with(zort1::WinTagFCT2Group{Q("900123456"), Q("CF")})},
        {"YEPW:WINTAGCIGR", "Yepw:WinTagCIGR", none, nothing, bare},
        {"ZORT1:WINCHGPAG", "Zort1:WinChgPag", none, nothing, bare},
        // The modification of an order: the launcher, and the selection and the window over the
        // demo's first payment order as the launcher hands them.
        {"ZORT1:WINCHGCXCXP", "Zort1:WinChgCxCxP", none, nothing, bare},
        {"ZORT1:SLCCIGP", "Zort1:SlcCIGp", none, [] { GLO::CLASE_NOM = "P"; }, with(demoOrderGroup())},
        {"ZORT1:WINCHGCIG", "Zort1:WinChgCIG", none, [] { GLO::CLASE_NOM = "P"; }, with(demoOrderGroup())},
        {"ZORT1:BRWCIGDBCO", "Zort1:BrwCIGDBCO", none, [] { GLO::CLASE = "P"; }, bare},
        {"ZORT1:SLCFCTCIGD", "zort1:SlcFCTCIGD", none,
         [] {
             fetchOrder(kOrder);
             GLO::CNSCIGSEL = kOrder;
             GLO::F_D = CIG().FECHA;
         },
         bare},
        // The order windows of a condition, as the order review leaves it.
        {"YEPW:WINTAGCIG", "Yepw:WinTagCIG", none, [] { GLO::FILTRADO = kOrderCondition; }, bare},
        {"YEPW:WINREVCIG", "Yepw:WinRevCIG", none, [] { GLO::FILTRADO = kOrderCondition; }, bare},
        {"YEPW:WINTAGCIGANULA", "Yepw:WinTagCIGAnula", none, [] { GLO::FILTRADO = ""; }, bare},
        {"ZORT1:WINSLCCONTFCT", "Zort1:WinSlcContFCT", none, nothing, with(Q("1"))},
        // The posting queries as the host opens them: no hand-over (an earlier entry left one).
        {"ZORT1:SLCFCTCONT", "zort1:SlcFCTcont", none, [] { GLO::FILTRADO = ""; }, bare},
        {"ZORT1:SLCCIGDCONT", "Zort1:SlcCIGDcont", none, [] { GLO::FILTRADO = ""; }, bare},
        {"ZORT1:SLCNDCCONT", "Zort1:SlcNDCcont", none, [] { GLO::FILTRADO = ""; }, bare},
    };
}

// The computations: they open no window of their own.
const QStringList kComputations{Q("OPLANPAG"),    Q("FN_ANTICIPO"), Q("FN_DISTNDC"),
                                Q("FN_SALDONDC"), Q("CREAR_ORDEN"), Q("ZORT1:CONTROLFCT")};

// Each menu entry and the window it opens.
struct Entry {
    const char* procedure;
    const char* window;
    Steps ahead = {};
};

const Entry kEntries[] = {
    {"ZORT1:BRWFCT:P", "Zort1:BrwFCT"},
    {"ZORT1:BRWFCT:C", "Zort1:BrwFCT"},
    {"ZORT1:BRWFCT:P:POSTED", "Zort1:BrwFCT"},
    {"ZORT1:BRWFCT:C:POSTED", "Zort1:BrwFCT"},
    {"ZORT1:BRWFCT:P:M", "Zort1:BrwFCT"},
    {"ZORT1:BRWFCT:C:M", "Zort1:BrwFCT"},
    {"ZORT1:BRWFCTXX:P", "Zort1:BrwFCTXX"},
    {"ZORT1:BRWFCTXX:C", "Zort1:BrwFCTXX"},
    // The update acts on the commitment last chosen in a register.
    {"ZORT1:WINACTFCT", "Zort1:WinActFCT", [](HeadlessDriver&) { inARegister.show(Q(kPayable)); }},
    {"ZORT1:BRWTMTZ", "Zort1:BrwTMTZ"},
    {"ZORT1:BRWVCF", "Zort1:BrwVCF"},
    {"ZORT1:WINCLAFCT", "Zort1:winclaFCT"},
    {"ZORT1:BRWFCTRET", "zort1:BrwFCTret"},
    {"ZORT1:BRWNDC:P", "Zort1:BrwNDC"},
    {"ZORT1:BRWNDC:C", "Zort1:BrwNDC"},
    {"ZORT1:SLCNDCAPL:P", "Zort1:SlcNDCapl"},
    {"ZORT1:SLCNDCAPL:C", "Zort1:SlcNDCapl"},
    {"ZORT1:SLCNDC", "Zort1:SlcNDC"},
    {"NUBA0:BRWPRO", "Nuba0:BrwPRO"},
    {"NUBA0:BRWCIU", "Nuba0:BrwCIU"},
    {"NUBA1:BRWMND", "Nuba1:BrwMND"},
    {"NUBA1:SLCFUNCATG", "Nuba1:SlcFUNCATG"},
    {"NUBAC:BRWCFTP", "NubaC:BrwCFTP"},
    {"NUBAC:BRWCFTS", "NubaC:BrwCFTS"},
    {"NUBAC:SLCTRF", "NubaC:SlcTRF"},
    {"NUBA2:SLCCNV", "Nuba2:SlcCNV"},
    {"NUBA2:SLCCPTVCNV", "Nuba2:SlcCPTVCNV"},
    {"NUBAC:SLCIPF", "NubaC:SlcIPF"},
    {"NUBA0:BRWRET", "Nuba0:BrwRET"},
    {"NUBA2:BRWPDR", "Nuba2:BrwPDR"},
    {"NUBA0:BRWDTS", "Nuba0:BrwDTS"},
    {"NUBA0:BRWDTX", "Nuba0:BrwDTX"},
    {"NUBA0:SLCCPCA", "Nuba0:SlcCPCA"},
    {"ZORT1:RPTFCTMCP", "O_GETDEV"},
    {"ZORT1:RPTCIGDMCP", "O_GETDEV"},
    {"ZORT1:RPTNDCMCP", "O_GETDEV"},
    {"ZORT1:BRWCIG:P", "Zort1:BrwCIG", initialFilter},
    {"ZORT1:BRWCIG:C", "Zort1:BrwCIG", initialFilter},
    {"ZORT1:WINGLOCXCXP", "Zort1:WinGloCxCxP"},
    {"ZORT1:SLCFCTPAG", "Zort1:SlcFCTPag"},
    {"ZORT1:SLCCIG", "Zort1:SlcCIG"},
    {"ZORT1:WINCHGPAG:P", "Zort1:WinChgPag"},
    {"ZORT1:WINCHGPAG:C", "Zort1:WinChgPag"},
    {"ZORT1:WINTAGCRUZAR:P", "Zort1:WinTagCruzar"},
    {"ZORT1:WINTAGCRUZAR:C", "Zort1:WinTagCruzar"},
    {"ZORT1:WINCHGCXCXP:P", "Zort1:WinChgCxCxP"},
    {"ZORT1:WINCHGCXCXP:C", "Zort1:WinChgCxCxP"},
};
// The third commitments register.
const Entry kThirdRegisterEntries[] = {
    {"ZORT1:BRWFCTTRASQUEVO:P", "Zort1:BrwFCTTrasquevo"},
    {"ZORT1:BRWFCTTRASQUEVO:C", "Zort1:BrwFCTTrasquevo"},
};
// The fourth commitments register.
const Entry kFourthRegisterEntries[] = {
    {"ZORT1:BRWFCTMOD:P", "Zort1:BrwFCTMod"},
    {"ZORT1:BRWFCTMOD:C", "Zort1:BrwFCTMod"},
};

// The variant registers' commitment forms, a new commitment of each class, and their item forms.
const Entry kVariantFormEntries[] = {
    {"ZORT1:FRMFCTXX:P", "zort1:FrmFCTXX"},
    {"ZORT1:FRMFCTXX:C", "zort1:FrmFCTXX"},
    {"ZORT1:FRMFCTTRASQU:P", "zort1:FrmFCTTrasqu"},
    {"ZORT1:FRMFCTTRASQU:C", "zort1:FrmFCTTrasqu"},
    // The item forms add to the commitment last chosen in a register.
    {"ZORT1:FRMFCTICXX", "Zort1:FrmFCTIcXX", [](HeadlessDriver&) { inARegister.show(Q(kWithholdings)); }},
    {"ZORT1:FRMFCTICTRASQU", "Zort1:FrmFCTIcTrasqu",
     [](HeadlessDriver&) { inARegister.show(Q(kWithholdings)); }},
};

// The queries.
const Entry kQueryEntries[] = {
    {"ZORT1:WINREVCXCXP:P", "Zort1:WinRevCxCxP"},     {"ZORT1:WINREVCXCXP:C", "Zort1:WinRevCxCxP"},
    {"ZORT1:WINESTCXCXP:P", "Zort1:WinEstCxCxP"},     {"ZORT1:WINESTCXCXP:C", "Zort1:WinEstCxCxP"},
    {"ZORT1:WINRECCXCXP:P", "Zort1:WinRecCxCxP"},     {"ZORT1:WINRECCXCXP:C", "Zort1:WinRecCxCxP"},
    {"ZORT1:SLCFCTANULA", "zort1:SlcFCTanula"},       {"ZORT1:WINSLCCONTFCT:Q", "Zort1:WinSlcContFCT"},
    {"ZORT1:WINSLCCONTFCT:1", "Zort1:WinSlcContFCT"},
};
// The posting queries, each for both classes.
const Entry kPostingQueryEntries[] = {
    {"ZORT1:SLCFCTCONT:P", "zort1:SlcFCTcont"},   {"ZORT1:SLCFCTCONT:C", "zort1:SlcFCTcont"},
    {"ZORT1:SLCCIGDCONT:P", "Zort1:SlcCIGDcont"}, {"ZORT1:SLCCIGDCONT:C", "Zort1:SlcCIGDcont"},
    {"ZORT1:SLCNDCCONT:P", "Zort1:SlcNDCcont"},   {"ZORT1:SLCNDCCONT:C", "Zort1:SlcNDCcont"},
};

// The entries of every table above.
std::vector<Entry> allEntries() {
    std::vector<Entry> all(std::begin(kEntries), std::end(kEntries));
    all.insert(all.end(), std::begin(kThirdRegisterEntries), std::end(kThirdRegisterEntries));
    all.insert(all.end(), std::begin(kFourthRegisterEntries), std::end(kFourthRegisterEntries));
    all.insert(all.end(), std::begin(kVariantFormEntries), std::end(kVariantFormEntries));
    all.insert(all.end(), std::begin(kQueryEntries), std::end(kQueryEntries));
    all.insert(all.end(), std::begin(kPostingQueryEntries), std::end(kPostingQueryEntries));
    return all;
}

class EveryWindow : public zort::testing::DemoWindowsTest {
protected:
    // The window opens, is drawn as `tag` and is closed by the user; `open` must not throw and the
    // script must end clean.
    // A window started beside the menu (`beside`, its exported name) follows the
    // script of that thread, what the user answers before it opens (`ahead`) included.
    void walk(const QString& tag, const char* window, const Steps& before, const std::function<void()>& open,
              const Steps& ahead = {}, const QString& beside = {}) {
        SCOPED_TRACE(tag.toStdString());
        HeadlessDriver& d = scripted.driver;
        d.reset();
        if (!beside.isEmpty()) d.beside(beside);
        if (ahead) ahead(d);
        d.opens(Q(window));
        if (before) before(d);
        const QString file = QStringLiteral(ZORT_ARTIFACT_DIR "/ventana-%1-%2.png")
                                 .arg(QString(tag).replace(QRegularExpression(Q("[^A-Za-z0-9_]+")), Q("-")),
                                      isPostgres() ? Q("pg") : Q("sqlite"));
        d.inspect([file](const Window& w) {
             EXPECT_TRUE(saveScreenshot(w, file)) << file.toStdString();
         }).closeWindow();
        d.mainThread();
        EXPECT_NO_THROW(open());
        d.joinThreads();
        inARegister.withdraw();
        EXPECT_TRUE(d.clean()) << d.report().toStdString();
    }
    zort::testing::ScriptedUser scripted;
};

TEST_P(EveryWindow, EachExportedWindowOpensAsADMINAndCloses) {
    const std::vector<Opening> cases = openings();
    QStringList covered;
    for (const Opening& c : cases)
        covered << Q(c.name);
    // Every exported name is a window walked here or a computation, never both.
    for (const QString& name : zort1::exportedProcedures()) {
        const bool window = covered.contains(name, Qt::CaseInsensitive);
        const bool computation = kComputations.contains(name, Qt::CaseInsensitive);
        EXPECT_TRUE(window != computation)
            << name.toStdString() << (window ? " is listed twice" : " has no case");
    }
    for (const Opening& c : cases) {
        const QString name = Q(c.name);
        ASSERT_TRUE(zort1::isExported(name)) << c.name;
        walk(
            name, c.window, c.before,
            [&] {
                c.prime();
                data::ctx().GlobalRequest = c.request;
                EXPECT_TRUE(c.call(name)) << c.name;
            },
            c.ahead);
        if (HasFatalFailure()) return;
    }
}

TEST_P(EveryWindow, EachMenuEntryOpensItsWindowAndCloses) {
    const std::vector<Entry> entries = allEntries();
    QStringList listed;
    for (const Entry& e : entries)
        listed << Q(e.procedure);
    for (const host::MenuEntry& m : host::menuEntries())
        EXPECT_TRUE(listed.contains(m.procedure, Qt::CaseInsensitive))
            << m.procedure.toStdString() << " has no case";
    for (const Entry& e : entries) {
        const auto m = std::find_if(host::menuEntries().begin(), host::menuEntries().end(),
                                    [&](const host::MenuEntry& m) { return m.procedure == Q(e.procedure); });
        ASSERT_NE(m, host::menuEntries().end()) << e.procedure;
        walk(
            Q("menu-") + Q(e.procedure), e.window, {},
            [&] {
                host::MainWindow main(Q("prueba"));
                QAction* action = main.actionFor(Q(e.procedure));
                ASSERT_NE(action, nullptr) << e.procedure;
                action->trigger();
            },
            e.ahead, m->beside);
    }
}

} // namespace

ZORT_ON_EVERY_DATABASE(EveryWindow);
