// The notes browse: its window and two lists, the settings read when it opens, the filter of the
// notes list, the period, the enabling of its controls and the posted-note refusal.
#include "notes/brw_ndc.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "notes/frm_ndc.h"
#include "notes/globals.h"
#include "notes/saldo_ndc.h"
#include "platform/accounting/accounting.h"
#include "platform/accounting/posting_ndc.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"
#include "platform/selection/picker.h"

namespace zort1 {

using namespace zort;
using zort::framework::readSystemVariable;
using zort::framework::SystemVariable;

namespace {
// The tab names also tie each sort order to its tab, so the same constant must be given to
// sortOrder and to tab.
const QString kTab25 = S("?Tab:25");
const QString kTab28 = S("?Tab:28");

const QString kYear = S("?LOC:ANO1");
const QString kMonth = S("?LOC:MES1");
const QString kPost = S("?Button10");
const QString kNumber = S("?NDC:N_NOTA");
const QString kThirdParty = S("?NDC:IDTERCERO");
const QString kDebits = S("?NDC:TOTALDEBITO");
const QString kCredits = S("?NDC:TOTALCREDITO");

const SystemVariable kRoundNDC{"NDC:RoundNDC", "Redondear valor en Notas Financieras", accounting::Numerica,
                               "0"};
const SystemVariable kIndTransaccion{"NDC:Ind_Transaccion", "Manejo de Transacciones en Notas Financieras",
                                     accounting::Numerica, "0"};

} // namespace

// The procedure numbers are a contract with the rest of the class: 1 picks a period, 2 edits or
// deletes a note, 3 edits its lines. The buttons of the two lists, the year's look-up and Run all
// use these numbers.
BrwNDC::BrwNDC(const QString& mode) : BrowseManager(S("Zort1:BrwNDC"), S("Notas Financieras")), mode_(mode) {
    buildWindow();
    declareActions();
    secureRows();
    setProcedure(1, [] { NUBA0::SLCCPCA(); });
    setProcedure(2, [this] { ActualizaNota(); });
    setProcedure(3, [this] { EditaLineas(); });
}

void BrwNDC::open(const QString& mode) {
    BrwNDC window(mode);
    window.Run();
}

// Creates the controls and both lists, and sets `notes` and `lines`, which nearly all other
// methods use. It therefore has to come first in the constructor.
void BrwNDC::buildWindow() {
    button(names::LookUp, S("..."));
    entry(kYear, S("Periodo :"), S("@s4"), LOC.ANO1);
    entry(kMonth, {}, S("@s2"), LOC.MES1);
    shows(kDebits, S("@n13.2")).prompt = S("Debitos :");
    shows(S("?LOC:CLASE"), S("@s6"), LOC.CLASE);
    shows(kCredits, S("@n13.2")).prompt = S("Creditos :");
    choices(names::Class, S("Compromiso por :"), {{S("Pagar"), S("P")}, {S("Cobrar"), S("C")}}, GLO::CLASE);

    const QString values = S("Valores");
    notes = &addList(names::Browse, NDC.def());
    notes->column(S("N_NOTA"), S("Nota No."), S("@s16"))
        .column(S("CLASENOTA"), S("Clase de Nota"), S("@s1"))
        .column(S("IDTERCERO"), S("Tercero"), S("@s21"))
        .column([] { return QVariant(PRO().RAZONSOCIAL.str()); }, S("Razón Social"), S("@s60"))
        .column(S("VALORT"), S("Total"), S("@n-15.2"), values)
        .column(S("ACUMPAG"), S("Pagado"), S("@n-14.2"), values)
        .column([this] { return QVariant(LOC.SALDO); }, S("Saldo"), S("@n-14.2"), values)
        .column(S("FECHA"), S("Fecha de  Nota :"), S("@d6."))
        .column(S("COMPROBANTE"), S("Cbte Contable"), S("@s20"))
        .column(S("DOCUMENTO"), S("Docto Contable"), S("@s20"))
        .column(S("TOTALDEBITO"), S("Total Debito"), S("@n21.2"))
        .column(S("TOTALCREDITO"), S("Total Credito"), S("@n21.2"))
        .column(S("EST_CONTAB"), S("Estado Contabilizado"), S("@s1"))
        .column(S("IND_TASA"), S("Generar"), S("@s1"))
        .column(S("OBSERVACIONES"), S("Observaciones"), S("@s255"))
        .hiddenColumn(S("NDCCNS"));
    // Fields the window's code needs but does not show: PostedGuard reads ANOCNT and MESCNT, and
    // Run keeps CUOTA and CNSFCT.
    for (const char* field : {"ESTADO", "N_FACTURA", "CNSFCT", "TP_APLICACION", "ANO", "MES", "DIA", "CUOTA",
                              "COMPANIA", "CLASE", "ANOCNT", "MESCNT"})
        notes->hiddenColumn(S(field));
    // The company and class range holds whatever the filter's OR branches say.
    notes
        ->sortOrder(NDCLLAVE, 2, kTab25,
                    [this] {
                        // Asked through a function, so the range follows the company and class of
                        // the moment. This order takes the class from LOC.ClaseFiltro, which
                        // ArmaFiltroNotas maintains, while the order by third party takes it from
                        // GLO::CLASE.
                        return QVariantList{GLO::CIAUSR.clip(), LOC.ClaseFiltro.str()};
                    })
        .locator(kNumber);
    notes->sortOrder(NDCLLAVE2, 2, kTab28,
                     [] {
                         return QVariantList{GLO::CIAUSR.clip(), GLO::CLASE.str()};
                     })
        .locator(kThirdParty);
    // The 2 sends the three buttons to procedure 2, which is ActualizaNota.
    notes->buttons(names::Insert3, names::Change3, names::Delete3, 2);
    // Fills what the row's computed columns read: the third party's name from the PRO buffer, and
    // the balance. A VALORT of 500 with an ACUMPAG of 120 shows 380.
    notes->prepareRow = [this] {
        zort1::readThirdParty(NDC().IDTERCERO.str());
        LOC.SALDO = NDC().VALORT - NDC().ACUMPAG;
    };
    // The indexes are column positions: 0 is the note number, coloured once something has been
    // paid, and 2 is the third party, coloured once the note is posted. Moving a column above
    // means changing them.
    notes->colours = [](runtime::ListRow& row) {
        row[0].colours = framework::postedColours(NDC().ACUMPAG > 0);
        row[2].colours = framework::postedColours(NDC().EST_CONTAB.clip() == QLatin1String("C"));
    };

    button(names::SelectRow, S("&Seleccionar"));
    button(names::Insert3, S("&Insertar"));
    button(names::Change3, S("Ca&mbiar"));
    button(names::Delete3, S("&Borrar"));
    button(kPost, S("Contabilizar"));

    tab(S("?TAB3"), S("Compromisos"));
    // The second list shows the lines of the note in the NDC buffer, since its range is that
    // note's key.
    lines = &addList(names::List, NDCH.def());
    lines->column(S("N_FACTURA"), S("Factura"), S("@s16"))
        .column(S("VALOR"), S("Valor de la Nota"), S("@n15.2"), values)
        .column(S("ACUMPAG"), S("Pagado"), S("@n-14.2"), values)
        .column([this] { return QVariant(LOC.SALDONDCH); }, S("Saldo"), S("@n-14.2"), values)
        .column(S("IMPUTACION"), S("Imputacion"), S("@s16"))
        .column([] { return QVariant(IPF().DESCRIPCION.str()); }, S("Descripcion"), S("@s60"))
        .column(S("DB_CR"), S("Db/Cr"), S("@s2"))
        .column(S("MONEDA"), S("Moneda"), S("@s3"))
        .column(S("N_CUOTA"), S("Cuota"), S("@n2"))
        .column(S("MCPCNS"), S("Nro Contable"), S("@s40"))
        .hiddenColumn(S("NDCCNS"))
        .hiddenColumn(S("CNSFCT"))
        .sortOrder(NDCHLLAVE, 1, {}, [] { return QVariantList{NDC().NDCCNS.str()}; })
        .buttons(names::Insert, names::Change, names::Delete, 3);
    // A line holds just the code of its imputation. The description column reads the IPF buffer,
    // so the record has to be looked up for each row before it is drawn.
    lines->prepareRow = [this] {
        fetchOrBlank(IPFLLAVE, [&] {
            IPF().COMPANIA = GLO::CIAUSR;
            IPF().IMPUTACION = NDCH().IMPUTACION;
        });
        LOC.SALDONDCH = NDCH().VALOR - NDCH().ACUMPAG;
    };
    // Ties the two lists together: when the highlighted note changes, the lines are read for the
    // new one.
    notes->refreshes(*lines);
    button(names::Insert, S("I&nsertar"));
    button(names::Change, S("&Cambiar"));
    button(names::Delete, S("B&orrar"));

    tab(kTab25, S("Por Nota No."));
    entry(kNumber, S("Nota No. :"), S("@s16"));
    tab(kTab28, S("Por Tercero"));
    entry(kThirdParty, S("Tercero :"), S("@s21"));
    outsideTabs();
    closeAndHelp(S("&Salir"), S("Ayuda"));
}

void BrwNDC::declareActions() {
    onPressed(names::Class, [this] {
        // The class is the filter's too: a changed class lists its own notes at once.
        TituloNotas();
        // Set here because ArmaFiltroNotas replaces ClaseFiltro before building the filter only
        // when the installation is not "1".
        LOC.ClaseFiltro = GLO::CLASE.str();
        ArmaFiltroNotas();
    });
    // The year's look-up searches CPC by CPCLLAVE and goes through procedure 1. The first function
    // puts the typed year into the buffer, the second takes the chosen one back.
    lookUp({kYear,
            {},
            1,
            CPCLLAVE,
            [this] { CPC().ANO = LOC.ANO1.str(); },
            [this] { LOC.ANO1 = CPC().ANO.str(); }});
    onPressed(names::LookUp, [this] { periodLookup(); });
    onPressed(kPost, [this] { ContabilizaNota(); });
}

std::vector<const data::TableDef*> BrwNDC::usedTables() const {
    return {&NDC.def(), &NDCH.def(), &PRO.def(), &IPF.def(), &CPC.def()};
}

// Must run before automaticPeriod, which takes LOC.Auto_Fecha, and before PostedGuard, which takes
// LOC.ValidaCont.
void BrwNDC::readSettings() {
    LOC.RoundNDC = byteOf(kRoundNDC);
    LOC.Ind_Transaccion = byteOf(kIndTransaccion);
    LOC.Rpt_RRU = byteOf(RptRRU);
    LOC.Auto_Fecha = byteOf(AutoFecha);
    const PostingControl posting = readPostingControl();
    LOC.CtrolFCTCont = posting.CtrolFCTCont;
    LOC.ValidaCont = posting.ValidaCont;
}

// The order matters: the settings give the automatic period, and the period must be known before
// ArmaFiltroNotas writes year and month into the filter.
int BrwNDC::SetUp() {
    NDC().COMPANIA = GLO::CIAUSR.clip();
    // The select button belongs to a browse opened to choose a note.
    showControl(names::SelectRow, request() == Request::Select);
    readSettings();
    automaticPeriod(LOC.Auto_Fecha, LOC.ANO1, LOC.MES1);
    MuestraPeriodo();
    // FN_DISTNDC splits a note only when this is 1, so a value left by an earlier window cannot
    // start a split here.
    NoteSplitPending = 0;
    window().alert(runtime::Key::AltF10);
    takeHostClass(*this);
    LOC.ClaseFiltro = installationOne() ? QString() : GLO::CLASE.str();
    ArmaFiltroNotas();
    // Installation "1" only: the posting and the period decide these buttons.
    if (installationOne() && !rulesDeclared_) {
        // Keeps the rules from being declared twice if SetUp runs again on the same window.
        rulesDeclared_ = true;
        // The third rule captures this function by copy, because the local variable is gone once
        // SetUp returns while the rules are still in use.
        const auto period = [this] { return !LOC.ANO1.isBlank() && !LOC.MES1.isBlank(); };
        enableWhen(kPost, [this] { return lines->rowCount() > 0; });
        enableWhen(names::Insert3, period);
        enableWhen(names::Insert, [this, period] { return period() && notes->rowCount() > 0; });
    }
    return Level::Benign;
}

// The totals and the titles depend on global settings, so they are renewed before the window waits
// for the person.
void BrwNDC::BeforeAsk() {
    MuestraTotales();
    TituloNotas();
    Display();
}

// The period entries, their look-up and the posting button belong to installation "1". The F5 key,
// the shortcut for posting, is registered only there too.
void BrwNDC::MuestraPeriodo() {
    const bool one = installationOne();
    for (const QString& c : {names::LookUp, kYear, kMonth, kPost})
        showControl(c, one);
    if (one) window().alert(runtime::Key::F5);
}

// The debit and credit totals are shown only when TP_APLICACION is "2".
void BrwNDC::MuestraTotales() {
    const bool two = is(GLO::TP_APLICACION.str(), "2");
    showControl(kDebits, two);
    showControl(kCredits, two);
}

void BrwNDC::TituloNotas() {
    // The word follows the class letter for letter, the list and the caption in any case.
    LOC.CLASE = GLO::CLASE.clip() == QLatin1String("C") ? S("Cobrar") : S("Pagar");
    showClass(*this, GLO::CLASE.clip().toUpper(),
              {S("Notas de Compromisos de Cuentas Por Pagar"),
               S("Notas de Compromisos de Cuentas Por Cobrar"), S("Notas de Compromisos Financieros"),
               "Pagar", "Cobrar"});
}

// Builds and applies one of three conditions. Installation "1" in mode "N" lists the period's
// notes that are not posted, and in other modes the period's posted ones. Any other installation
// ignores the period and lists notes with a line that has no voucher, or with no lines at all.
void BrwNDC::ArmaFiltroNotas() {
    const bool one = installationOne();
    if (!one) LOC.ClaseFiltro = GLO::CLASE.str();
    const QString company = FNSQLFMT(GLO::CIAUSR.str());
    const QString year = FNSQLFMT(LOC.ANO1.clip());
    const QString month = FNSQLFMT(LOC.MES1.clip());
    const QString a = S(" AND ");
    // "No line of its own" as a correlated NOT EXISTS: it keeps its meaning when a line's key is
    // NULL (where NOT IN would list nothing) and lets PostgreSQL plan it as an anti-join.
    const QString noLines = S("NOT EXISTS(SELECT 1 FROM NDCH WHERE NDCH.NDCCNS = A.NDCCNS)");
    QString f;
    // AND binds tighter than OR in SQL, so the text after OR is a branch of its own. It repeats
    // the posting state, year and month, but neither company nor class, which are left to the
    // list's range.
    if (one && is(mode_, "N"))
        f = S("A.COMPANIA = ") + company + a + S("A.CLASE = ") + FNSQLFMT(LOC.ClaseFiltro.str()) + a +
            S("A.ESTADO <> ") + FNSQLFMT("A") + a + S("A.CLASE = ") + FNSQLFMT(GLO::CLASE.str()) + a +
            S("A.EST_CONTAB <> ") + FNSQLFMT("C") + a + S("A.ANO = ") + year + a + S("A.MES = ") + month +
            S(" OR  ") + noLines + a + S("A.EST_CONTAB <> ") + FNSQLFMT("C") + a + S("A.ANO = ") + year + a +
            S("A.MES = ") + month;
    else if (one)
        f = S("A.COMPANIA = ") + company + a + S("A.CLASE = ") + FNSQLFMT(LOC.ClaseFiltro.str()) + a +
            S("A.ESTADO <> ") + FNSQLFMT("A") + a + S("A.ANO = ") + year + a + S("A.MES = ") + month + a +
            S("A.EST_CONTAB = ") + FNSQLFMT("C");
    else
        f = S("A.CLASE = ") + FNSQLFMT(GLO::CLASE.str()) + a + S("A.COMPANIA = ") + company + a +
            S("A.CLASE = ") + FNSQLFMT(LOC.ClaseFiltro.str()) + a + S("A.ESTADO <> ") + FNSQLFMT("A") + a +
            S("A.NDCCNS IN(SELECT NDCH.NDCCNS ") + S("FROM NDCH WHERE MCPCNS = ") + FNSQLFMT(" ") +
            S(") OR ") + S("A.CLASE = ") + FNSQLFMT(GLO::CLASE.str()) + a + noLines;
    // The text is kept in LOC.FILTRO, so that the message about a refused filter can show exactly
    // what was sent.
    LOC.FILTRO = f;
    // A refused filter leaves the list without rows; the user is told why.
    if (!notes->setFilter(LOC.FILTRO.clip())) framework::tell(Tell::Message, LOC.FILTRO.clip());
    Display();
    // Leaves ClaseFiltro equal to the current class even when SetUp built the first filter with a
    // blank one; the range of the order by number reads it.
    LOC.ClaseFiltro = GLO::CLASE.str();
}

// The current period goes into the CPC buffer before the selection, and the choice is copied back
// only when it was completed. The filter is rebuilt in either case.
void BrwNDC::periodLookup() {
    CPC().COMPANIA = GLO::CIAUSR.clip();
    CPC().MES = LOC.MES1.str();
    CPC().ANO = LOC.ANO1.str();
    if (Run(1, Request::Select) == Response::Completed) {
        LOC.ANO1 = CPC().ANO.str();
        LOC.MES1 = CPC().MES.str();
    }
    Display();
    ArmaFiltroNotas();
}

// True means that the change is refused and the person has been told. It takes the setting "S" and
// a note marked "C" with both its posting year and month filled. A note marked "C" whose MESCNT is
// blank can still be changed.
bool BrwNDC::PostedGuard() {
    if (LOC.ValidaCont.clip().toUpper() != QLatin1String("S")) return false;
    if (NDC().EST_CONTAB.clip() != QLatin1String("C") || NDC().ANOCNT.isBlank() || NDC().MESCNT.isBlank())
        return false;
    runtime::Message(S("Imposible modificar la Nota seleccionado porque ya esta contabilizada."),
                     S("Acción no valida"), runtime::Icon::Warning, runtime::Button::OK);
    return true;
}

// The guard covers changing or deleting the note and every change to its lines. Insert3 is missing
// from the list because a new note does not touch the highlighted one.
int BrwNDC::TakeAccepted(Control& control) {
    for (const QString* guarded :
         {&names::Change3, &names::Delete3, &names::Insert, &names::Change, &names::Delete})
        if (window().find(*guarded) == &control && PostedGuard()) return Level::Notify;
    return BrowseManager::TakeAccepted(control);
}

// The base class sees the event first. The two shortcut keys are handled only when it answers
// Benign and the event is an alert key.
int BrwNDC::TakeWindowEvent() {
    const int level = BrowseManager::TakeWindowEvent();
    if (level != Level::Benign || event().kind != runtime::EventKind::AlertKey) return level;
    if (event().key == runtime::Key::AltF10) {
        // A copy of the key is passed to the called window, and the notes are read again only if
        // that window was completed.
        QString key = NDC().NDCCNS.str();
        if (callWithinModule(S("ZORT1:WINACTNDC"), key) && data::ctx().GlobalResponse == Response::Completed)
            notes->resetFromFile();
        return Level::Notify;
    }
    // The key posts only through a button the user could press: shown and enabled.
    if (event().key == runtime::Key::F5 && installationOne()) {
        // The look-up can give no control, so the pointer is tested before its state.
        const Control* post = window().find(kPost);
        if (post && !post->hidden && !post->disabled) ContabilizaNota();
        return Level::Notify;
    }
    return level;
}

// Every procedure of the window passes through here. The note's values are saved before the call,
// the base class runs the procedure, and the follow-up steps then bring lines, template and split
// into agreement with the result.
int BrwNDC::Run(int number, int request) {
    // Without rights the request becomes a view, whatever button was pressed.
    if (SEC.Derechos == 0) request = Request::View;
    // Taken before the form opens, because the form works on the same NDC buffer and the old
    // values would be lost.
    LOC.VALORTANT = NDC().VALORT;
    LOC.TRANSACCIONANT = NDC().TRANSACCION.str();
    LOC.IND_TASAANT = NDC().IND_TASA.str();
    LOC.REQUEST = request;
    LOC.CUOTAANT = NDC().CUOTA;
    LOC.CNSFCTANT = NDC().CNSFCT.str();
    LOC.PROCEDIMIENTO = number;
    LOC.NDCCNSANT = NDC().NDCCNS.str();
    // The chosen period is made global before the procedure starts.
    GLO::ANO = LOC.ANO1.str();
    GLO::MES = LOC.MES1.str();
    int result = BrowseManager::Run(number, request);
    // The window's own request is read through `this`, as the parameter of the same name hides it.
    // In a view, or after a cancel, none of the steps below may run, since several of them write.
    if (this->request() == Request::View || number < 1 || number > 3 || result == Response::Cancelled)
        return Response::Cancelled;
    if (number == 2) {
        // The lines are regenerated only if the setting is 1 and the amount, the transaction or
        // IND_TASA changed. A VALORT that went from 100 to 120 does it; saving the form with all
        // three unchanged does not.
        if (request != Request::Delete && byteOf(kIndTransaccion) == 1 &&
            (NDC().VALORT != LOC.VALORTANT || NDC().TRANSACCION.clip() != LOC.TRANSACCIONANT.clip() ||
             NDC().IND_TASA.clip() != LOC.IND_TASAANT.clip())) {
            // Set to zero before and after, so the regeneration starts its count afresh and leaves
            // none for later steps.
            NoteLinesAccumulated = 0;
            ReiniciaLogNota();
            RegeneraLineasPlantilla();
            MuestraLogNota();
            NoteLinesAccumulated = 0;
        }
        // A note procedure that got this far is reported as completed, whatever the steps above
        // left in GlobalResponse.
        data::ctx().GlobalResponse = Response::Completed;
        result = Response::Completed;
        lines->resetFromFile();
    }
    // The notes list is read again after a change to the lines.
    if (number == 3) notes->resetFromFile();
    // These steps follow all three procedures, the period look-up included. Orphan lines go first,
    // before new ones are generated and amounts adjusted, and the split comes last.
    LOC.LINEASPLAN = 0;
    PurgaLineasHuerfanas();
    GeneraLineasPlan();
    ActualizaLineasNota();
    AjustaLineasValor();
    DistribuyeNota();
    return result;
}

// Procedure 2 serves insert, change and delete, told apart by LOC.REQUEST, which Run has just set.
// Notes of class "C" are not deleted here: the request ends as cancelled.
void BrwNDC::ActualizaNota() {
    auto& g = data::ctx();
    if (LOC.REQUEST == Request::Delete) {
        if (is(GLO::CLASE.str(), "C")) {
            g.GlobalResponse = Response::Cancelled;
            return;
        }
        BorraNota();
        return;
    }
    // A note without an amount that nevertheless has payments is not opened for editing.
    if (NDC().VALORT == 0 && NDC().ACUMPAG != 0) {
        g.GlobalResponse = Response::Cancelled;
        return;
    }
    FrmNDC();
}

void BrwNDC::FrmNDC() {
    // Set before the form opens, so a form that ends without giving an answer counts as cancelled.
    data::ctx().GlobalResponse = Response::Cancelled;
    FrmNDCGroup period{LOC.ANO1, LOC.MES1, LOC.Auto_Fecha};
    FrmNDCProcedure(period);
}

void BrwNDC::FN_DISTNDC() {
    // The split is made only when it was asked for by setting NoteSplitPending to 1; otherwise the
    // list is not read again either.
    if (NoteSplitPending != 1) return;
    zort1::FN_DISTNDC();
    // The free note shows beside the bound one at once.
    notes->resetFromFile();
}

bool BrwNDC::send(const QString& statement) {
    WDUM().clear();
    return WDUM.file().trySql(statement); // the callers report the refusal in their own words
}

void BrwNDC::BorraNota() {
    auto& g = data::ctx();
    // The answer starts as cancelled, so every early return below already reports that nothing was
    // deleted. Only a delete that went through changes it to completed.
    g.GlobalResponse = Response::Cancelled;
    if (is(mode_, "M")) return;
    // The lines list follows the highlighted note, so its row count tells whether the note still
    // has items.
    if (lines->rowCount() > 0) {
        runtime::Message(S("Registro con items no se puede borrar"), S("Borrado"), runtime::Icon::Warning,
                         runtime::Button::OK);
        return;
    }
    if (runtime::Message(S("Desea borrar el registro ?"), S("Confirma Borrado"), runtime::Icon::Question,
                         runtime::Button::Yes + runtime::Button::No,
                         runtime::Button::Yes) != runtime::Button::Yes)
        return;
    if (!send(S("DELETE FROM NDC WHERE NDC.NDCCNS = ") + FNSQLFMT(NDC().NDCCNS.clip()))) {
        framework::tell(Tell::Message, {}, S("DELETE NDC "));
        return;
    }
    notes->resetFromFile();
    g.GlobalResponse = Response::Completed;
}

// Works on the whole table and not on the current note alone: a line of any note that no longer
// exists is removed. A refusal is told, and the steps after it still run.
void BrwNDC::PurgaLineasHuerfanas() {
    // Asked as NOT EXISTS: the same lines, planned as an anti-join instead of a re-scan of the
    // notes for every line, which never ends at a million notes on PostgreSQL.
    if (!send(S(" DELETE FROM NDCH WHERE NOT EXISTS(SELECT 1 FROM NDC WHERE NDC.NDCCNS = NDCH.NDCCNS)")))
        framework::tell(Tell::Message);
}

void BrwNDC::DistribuyeNota() {
    // Run has stored the procedure number, so a period look-up or a change to the lines never
    // starts a split.
    if (LOC.PROCEDIMIENTO == 2) FN_DISTNDC();
}

// Posting needs the right SEC.A_MOD as well as a button that is shown and enabled. Both the button
// and F5 end in ContabilizaNota, which asks here.
bool BrwNDC::mayPost() {
    const Control* post = window().find(kPost);
    return holds(SEC.A_MOD) && post && !post->hidden && !post->disabled;
}

// The log is emptied first and shown last, also when the posting was refused, since the reason may
// be written there.
void BrwNDC::ContabilizaNota() {
    if (!mayPost()) return;
    ReiniciaLogNota();
    if (LlamaCONT_NDC()) ReporteContabilizacion();
    // Emptied after the report, which prints the voucher's lines from it.
    QMCH.clear();
    notes->resetFromFile();
    MuestraLogNota();
}

// True means that CONT_NDC was called, not that it succeeded: its outcome is in DTO.ERROR, which
// the report checks. False means that the lines could not be read or that none has CXP_CXC "1".
bool BrwNDC::LlamaCONT_NDC() {
    const QString statement = S("SELECT * FROM NDCH WHERE NDCH.NDCCNS = ") + FNSQLFMT(NDC().NDCCNS.clip());
    if (!NDCH.file().trySql(statement)) {
        log_.write(S("ERROR EN SENTENCIA SQL ") + clip(statement) + S(" ") +
                   clip(data::ctx().status().reason()));
        return false;
    }
    // One payable line is enough. The loop stops at the first, and the remaining rows are then
    // given up with abandonReads.
    bool payable = false;
    while (!payable && NDCH.file().next())
        payable = NDCH().CXP_CXC.clip() == QLatin1String("1");
    NDCH.file().abandonReads();
    if (!payable) {
        runtime::Message(S("Error No Indico en Detalles ninguna CxP"), S("No se Contabilizo !!!Revise"),
                         runtime::Icon::Warning, runtime::Button::OK);
        log_.write(S(" Error No Indico en Detalles ninguna CxP No se Contabilizo !!!Revise"));
        return false;
    }
    // Both are emptied so that nothing of an earlier posting is mixed into this one. The type is
    // the first letter of the window's mode.
    DTO = {};
    DTO.TIPO = mode_.left(1);
    QMCH.clear();
    accounting::CONT_NDC(DTO, QMCH);
    return true;
}

// Writes the voucher to the log only when the setting Rpt_RRU is 1 and the posting left no error.
void BrwNDC::ReporteContabilizacion() {
    if (LOC.Rpt_RRU != 1 || DTO.ERROR != 0) return;
    log_.writeReportHeading();
    log_.write(S("PERIODO:     ") + NDC().ANO.clip() + S(" ") + NDC().MES.clip());
    log_.write(NDC().CLASENOTA.clip() == QLatin1String("C") ? S("NOTA CREDITO: ") + NDC().N_NOTA.clip()
                                                            : S("NOTA DEBITO:  ") + NDC().N_NOTA.clip());
    log_.write(S("TERCERO:      ") + NDC().IDTERCERO.clip());
    log_.write(S("COMPROBANTE:  ") + DTO.COMPROBANTE.clip());
    log_.write(S("DOCUMENTO:    ") + DTO.DOCUMENTO.clip());
    // A first pass finds the longest account, so that the amounts line up. With accounts of 4 and
    // 6 characters the width is 6, and the shorter one is padded with two spaces.
    qsizetype width = 0;
    for (const tables::MCHRecord& row : QMCH)
        width = std::max(width, row.CUENTA.clip().size());
    for (const tables::MCHRecord& row : QMCH) {
        QString line = S("CUENTA:       ") + row.CUENTA.clip().leftJustified(width) + S("  ") +
                       format(row.VALOR, S("@N16.2")) + S(" ") + row.TIPO.str().left(2).leftJustified(2) +
                       S("  CCOSTO: ") + row.CCOSTO.clip();
        // Base and percentage are added only to lines that have a percentage. The line is clipped
        // first, so an empty cost centre leaves no gap before them.
        if (row.PORCENTAJE > 0)
            line = clip(line) + S(" BASE: ") + format(row.VALORBASE, S("@N16.2")) + S(" %: ") +
                   format(row.PORCENTAJE, S("@N6.2"));
        log_.write(line);
    }
}

// Has to be called before the steps that write to the log, because it discards what the log held.
void BrwNDC::ReiniciaLogNota() {
    log_.ReiniciaLog();
    log_.markSize();
}

void BrwNDC::MuestraLogNota() {
    log_.MuestraLog();
}

} // namespace zort1
