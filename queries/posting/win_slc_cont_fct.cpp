// The posting window and its hand-over to the posting queries and reports.
#include "queries/posting/win_slc_cont_fct.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cbt.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/wdum.h"
#include "platform/selection/parameter_pickers.h"
#include "platform/selection/picker.h"
#include "queries/parameter_window.h"
#include "queries/reports/posting_reports.h"

namespace zort1 {

namespace {

// Collects the class, kind of document, period and number range, checks that posted documents
// exist in that range, and runs the matching query or report. Mode "1" leads to the reports,
// another value to the queries. Choices live in GLO globals and a few window fields: ArmaVentana
// rearranges the window after a change, accept validates, and DespachaConsulta writes GLO:FILTRADO
// and calls the exported procedure. The existence check uses GLO:FILTRADO for its own statement,
// so it has to run before the condition is built.
const QString kKind = S("?LOC:TIPO");
const QString kVoucher = S("?glo:comprobante");
const QString kVoucherName = S("?CBT:DESCRIPCION");
const QString kByVoucher = S("?GLO:PORDCTO");
const QString kByParty = S("?LOC:SLCTERCERO");
const QString kFromParty = S("?loc:terceroD");
const QString kToParty = S("?loc:terceroH");
const QString kFirst = S("?glo:nrodocto");
const QString kFirstButton = S("?Button4");
const QString kLast = S("?glo:hasta");
const QString kLastButton = S("?Button6");
const QString kYear = S("?GLO:ANO");
const QString kMonth = S("?GLO:MES");
const QString kOk = S("?OkButton");

enum class Kind { Commitments, Orders, Notes };

// Case and trailing blanks are ignored. What matches neither name counts as notes, so "Notas
// Financieras" is recognised by falling through, and so would a misspelt kind.
Kind kindOf(const QString& tipo) {
    const QString t = zort::clip(tipo).toUpper();
    if (t == S("COMPROMISOS")) return Kind::Commitments;
    if (t == S("COMPROBANTES")) return Kind::Orders;
    return Kind::Notes;
}

QString clipped(const zort::TextBase& t) {
    return t.clip();
}

// The statement looks at lines and not at documents, because the voucher key MCPCNS is held by the
// line; the join brings in company, class and number from the header. Numbers are compared as
// text: a range from 10 to 20 also takes in 100.
QString countStatement(Kind kind) {
    const QString first = FNSQLFMT(clipped(GLO::NRODOCTO));
    const QString last = FNSQLFMT(clipped(GLO::HASTA));
    switch (kind) {
    case Kind::Commitments:
        return S(" SELECT COUNT(*) FROM FCTI INNER JOIN FCT ON FCTI.CNSFCT = FCT.CNSFCT  AND  "
                 "FCT.COMPANIA = ") +
               FNSQLFMT(GLO::CIAUSR.str()) + S(" AND ") + S(" FCT.CLASE = ") + FNSQLFMT(GLO::CLASE.str()) +
               S(" AND ") + S(" FCT.ESTADO = ") + FNSQLFMT(QString()) + S(" AND ") + S(" FCTI.MCPCNS > ") +
               FNSQLFMT(QString()) + S(" AND ") + S(" FCT.N_FACTURA >= ") + first + S(" AND ") +
               S(" FCT.N_FACTURA <= ") + last;
    case Kind::Orders:
        // With the company: other companies' lines would let an empty request through.
        return S("SELECT COUNT(*) FROM CIGD INNER JOIN CIG on CIGD.CNSCIG = CIG.CNSCIG  AND CIG.COMPANIA "
                 "= ") +
               FNSQLFMT(GLO::CIAUSR.str()) + S(" AND CIG.CLASE = ") + FNSQLFMT(GLO::CLASE.str()) +
               S(" AND ") + S("CIGD.ESTADO = ") + FNSQLFMT(S("2")) + S(" AND ") + S("CIGD.MCPCNS > ") +
               FNSQLFMT(QString()) + S(" AND ") + S("CIG.N_CBTE >= ") + first + S(" AND ") +
               S("CIG.N_CBTE <= ") + last;
    case Kind::Notes:
        return S("SELECT COUNT(*) FROM NDCH INNER JOIN NDC ON NDCH.NDCCNS = NDC.NDCCNS  AND NDC.COMPANIA "
                 "= ") +
               FNSQLFMT(GLO::CIAUSR.str()) + S(" AND ") + S("NDC.CLASE = ") + FNSQLFMT(GLO::CLASE.str()) +
               S(" AND ") + S("NDCH.MCPCNS > ") + FNSQLFMT(QString()) + S(" AND ") + S("NDC.N_NOTA >= ") +
               first + S(" AND ") + S("NDC.N_NOTA <= ") + last;
    }
    return {};
}

} // namespace

// Puts the row query in a subselect limited to one row, so the outer count is 0 or 1. The
// replacement looks for the exact text "SELECT COUNT(*) FROM", which countStatement must keep for
// each kind: an inner count would return one row even for an empty range, and the answer would be
// true every time. The range, company and class come from the globals, and GLO:FILTRADO is left
// holding this statement.
bool postedInRange(const QString& kind) {
    long long count = 0;
    // Whether one row exists decides: the count stops at the first one.
    GLO::FILTRADO = S("SELECT COUNT(*) FROM (") +
                    countStatement(kindOf(kind)).replace(S("SELECT COUNT(*) FROM"), S("SELECT 1 FROM")) +
                    S(" LIMIT 1) EXISTE");
    WDUM().clear();
    // A statement the database refuses is told with its code and text; count then stays 0 and the
    // answer is false, the same as for a range without postings.
    if (!WDUM.file().trySql(GLO::FILTRADO.clip())) {
        const zort::data::Context& c = zort::data::ctx();
        zort::runtime::Stop(QString::number(c.errorCode()) + S(" ") + c.errorText());
    } else {
        while (WDUM.file().next())
            count = WDUM().C1.clip().toLongLong();
    }
    return count > 0;
}

namespace {

class WinSlcContFCTWindow final : public ParameterWindow {
public:
    explicit WinSlcContFCTWindow(const QString& mode)
        : ParameterWindow(S("Zort1:WinSlcContFCT"), S("Consultar Contabilizacion de Compromisos "),
                          {S("Consultar Contabilizacion de Compromisos "), S("Consultar Contabilizacion "),
                           S("Consultar Contabilizacion ")}),
          reports_(mode == S("1")) {
        // These numbers are the ones the look-ups below refer to: 1 opens the voucher types, 2 the
        // third parties and 4 the accounting periods. A changed number must be changed in both
        // places.
        setProcedure(1, [] { NUBAC::SLCCBT(); });
        setProcedure(2, [] { NUBA1::SLCPRO(); });
        setProcedure(4, [] { NUBA0::SLCCPCG(); });
        shows(S("?LOC:CLASE"), S("@s10"), clase_);
        globalChoices(names::Class, S("Compromisos por :"), {{S("Pagar"), S("P")}, {S("Cobrar"), S("C")}},
                      GLO::CLASE);
        choices(kKind, S("De :"),
                {{S("Compromisos"), S("Compromisos")},
                 {S("Comprobantes"), S("Comprobantes")},
                 {S("Notas Financieras"), S("Notas Financieras")}},
                tipo_);
        check(kByVoucher, S("Por Comprobante ?"), S("1"), S("0")).tip(S("Por Documento Contable ?"));
        bind(kByVoucher, GLO::PORDCTO);
        check(kByParty, S("Seleccionar Tercero ?"), S("1"), S("0"), slcTercero_);
        entry(kFromParty, S("Tercero :"), S("@s16"), terceroD_);
        partyLookUp(kFromParty, names::LookUp, terceroD_, true);
        entry(kToParty, {}, S("@s16"), terceroH_);
        partyLookUp(kToParty, names::LookUp4, terceroH_, false);
        entry(kYear, S("Periodo Contable :"), S("@s4"), GLO::ANO);
        entry(kMonth, {}, S("@s2"), GLO::MES);
        lookUp({kMonth, names::LookUp2, 4, CPCLLAVE,
                [] {
                    CPC().COMPANIA = GLO::CIAUSR.str();
                    CPC().MES = GLO::MES.str();
                },
                [] { GLO::MES = CPC().MES.str(); },
                [this] {
                    // Cancelled or not, the period is the one the buffer holds.
                    GLO::ANO = CPC().ANO.str();
                    // accept refuses to go on while GLO:F_I is not above zero, so the period's end
                    // date has to be taken over here along with the year and the month.
                    GLO::F_I = CPC().FECHAFIN;
                    GLO::ANOCNT = CPC().ANO.str();
                    ArmaVentana();
                }});
        entry(kVoucher, S("Comprobante :"), S("@s20")).tip(S("Comprobante"));
        bind(kVoucher, GLO::COMPROBANTE);
        lookUp({kVoucher, names::LookUp3, 1, CBTLLAVE,
                [] {
                    CBT().COMPANIA = GLO::CIAUSR.str();
                    CBT().COMPROBANTE = GLO::COMPROBANTE.str();
                },
                [] { GLO::COMPROBANTE = CBT().COMPROBANTE.str(); }});
        shows(kVoucherName, S("@s45"));
        entry(kFirst, S("Documento :"), S("@s20")).tip(S("Nro. Documento"));
        bind(kFirst, GLO::NRODOCTO);
        button(kFirstButton, S("...")).beside = window().control(kFirst).name;
        entry(kLast, S("Hasta :"), S("@s20")).tip(S("Hasta"));
        bind(kLast, GLO::HASTA);
        button(kLastButton, S("...")).beside = window().control(kLast).name;
        button(kOk, S("Aceptar")).iconNamed(S("dialog-ok"));
        closeButton(names::Close, S("Salir")).iconNamed(S("application-exit"));
        // takeEntries goes through this list. A new parameter control belongs here too, or accept
        // and numberLookUp could work with its earlier value.
        entries_ = {names::Class, kKind,  kByVoucher, kByParty, kFromParty, kToParty,
                    kYear,        kMonth, kVoucher,   kFirst,   kLast};

        onAccepted(names::Class, [this](Control&) { return ArmaVentana(); });
        // Invoice, order and note numbers come from different tables, so a range picked for one
        // kind is dropped when the kind changes.
        onAccepted(kKind, [this](Control&) {
            GLO::HASTA = "";
            GLO::NRODOCTO = "";
            return ArmaVentana();
        });
        onAccepted(kByVoucher, [this](Control&) { return ArmaVentana(); });
        onPressed(kByParty, [this] { MuestraTerceros(); });
        onAccepted(kFirstButton, [this](Control&) { return numberLookUp(true); });
        onAccepted(kLastButton, [this](Control&) { return numberLookUp(false); });
        onAccepted(kOk, [this](Control&) { return accept(); });

        secure({names::LookUp2, kVoucher, names::LookUp3, names::LookUp, kToParty, names::LookUp4, kFromParty,
                kFirst, kFirstButton, kLast, kLastButton, kYear, kMonth, kOk, names::Close});
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&CBT.def(), &CIG.def(), &VCF.def(), &WDUM.def(), &CPC.def(), &PRO.def()};
    }

    // Globals outlive the window, so the period, range and parties of an earlier run are emptied
    // before the user sees the controls.
    void Defaults() override {
        slcTercero_ = 0;
        terceroD_ = "";
        terceroH_ = "";
        GLO::SLCTERCERO = 0;
        GLO::TERCEROD = "";
        GLO::TERCEROH = "";
        GLO::ANO = "";
        GLO::MES = "";
        GLO::ANOCNT = "";
        GLO::NRODOCTO = "";
        GLO::HASTA = "";
        GLO::PORDCTO = 0;
        enableControl(names::Class, true);
        // A class handed in GLO:CLASE_NOM is imposed and its control locked; without one the
        // window starts on P and the user may change it.
        if (!GLO::CLASE_NOM.isBlank()) {
            enableControl(names::Class, false);
            GLO::CLASE = GLO::CLASE_NOM.str();
        } else {
            GLO::CLASE = "P";
        }
        tipo_ = S("Compromisos");
    }

    int SetUp() override {
        ParameterWindow::SetUp();
        MuestraTerceros();
        return ArmaVentana();
    }

private:
    Kind kind() const { return kindOf(tipo_); }

    // The lambdas keep a reference to value, so it must be a member that lives as long as the
    // window, not a local of the caller. The chosen code is cut to the 16 characters of the entry.
    // After the lower bound's look-up an empty upper bound takes the same code: choosing 800 gives
    // the range 800 to 800.
    void partyLookUp(const QString& field, const QString& button, QString& value, bool first) {
        lookUp({field, button, 2, PROLLAVE, [&value] { PRO().IDTERCERO = value; },
                [&value] { value = PRO().IDTERCERO.clip().left(16); },
                [this, first] {
                    if (first && zort::clip(terceroH_).isEmpty()) terceroH_ = terceroD_;
                }});
    }

    // Text can still sit in a control when a button is pressed; copying the controls into their
    // variables first makes the following code use what is on the screen.
    void takeEntries() {
        for (const QString& name : entries_)
            Update(name);
    }

    // Starts from the plain arrangement and lets MuestraComprobante add to it, which makes it fit
    // to call again after a change. Class "p" gives the text "Pagar" and GLO:TIPOFCT "P"; a class
    // that is neither P nor C leaves both as they were.
    int ArmaVentana() {
        QString title = S("Consultar Contabilizacion de Compromisos ");
        const QString clase = GLO::CLASE.clip().toUpper();
        if (clase == S("P")) {
            clase_ = S("Pagar");
            GLO::TIPOFCT = "P";
            title = S("Consultar Contabilizacion ");
        } else if (clase == S("C")) {
            clase_ = S("Cobrar");
            GLO::TIPOFCT = "C";
            title = S("Consultar Contabilizacion ");
        }
        if (reports_) title = S("Informes de Contabilizacion");
        window().setCaption(title);
        // An earlier pass may have put the label of another kind here through RotulaDocumento, so
        // the general one is restored first.
        window().control(kFirst).prompt = S("Documento :");
        for (const QString& c :
             {names::LookUp2, kYear, kMonth, kFirstButton, kVoucherName, kFirst, kLast, kLastButton})
            showControl(c, true);
        for (const QString& c : {kVoucher, names::LookUp3})
            showControl(c, false);
        CBT().DESCRIPCION = "";
        // The window has already been closed in this case, so it is not displayed again.
        if (!MuestraComprobante()) return Level::Notify;
        Display();
        return Level::Benign;
    }

    // False when no voucher type is configured: the window has been closed.
    bool MuestraComprobante() {
        if (GLO::PORDCTO != 1) return true;
        if (!TraeComprobante()) return false;
        for (const QString& c : {kVoucher, names::LookUp3})
            showControl(c, true);
        if (reports_) RotulaDocumento();
        return true;
    }

    // VCF keeps one row per class with a separate voucher type column for commitments, orders and
    // notes; the kind chosen decides which is read. A missing row is treated as a blank type, and
    // a blank type ends in the message and the closing of the window.
    bool TraeComprobante() {
        VCF().clear();
        VCF().CLASE = GLO::CLASE.str();
        if (!VCF.file().tryFetch(VCFLLAVE)) {
            VCF().clear();
            VCF().CLASE = GLO::CLASE.str();
        }
        const Kind k = kind();
        const QString type = k == Kind::Commitments ? VCF().COMPROBANTE.str()
                             : k == Kind::Orders    ? VCF().COMROBANTEEI.str()
                                                    : VCF().COMROBANTENT.str();
        fetchOrBlank(CBTLLAVE, [&] {
            CBT().COMPANIA = GLO::CIAUSR.str();
            CBT().COMPROBANTE = type;
        });
        // The configured type replaces whatever GLO:COMPROBANTE held, so a redraw with the voucher
        // option on returns to it.
        GLO::COMPROBANTE = type;
        if (!GLO::COMPROBANTE.isBlank()) return true;
        zort::runtime::Message(S("Indique Comprobante en Parametros"), S("Revise"),
                               zort::runtime::Icon::Question);
        close(Response::Cancelled);
        return false;
    }

    void RotulaDocumento() {
        const Kind k = kind();
        window().control(kFirst).prompt = k == Kind::Commitments ? S("  Factura :")
                                          : k == Kind::Orders    ? S("Comprobante:")
                                                                 : S("     Nota :");
    }

    // Unticking the box hides the party fields but keeps their contents; parties then leaves them
    // out of the condition.
    void MuestraTerceros() {
        for (const QString& c : {kFromParty, names::LookUp, kToParty, names::LookUp4})
            showControl(c, slcTercero_ == 1);
        Display();
    }

    // The text begins with AND and can therefore only follow another condition. With prefix "A."
    // and parties 100 to 200 it adds A.IDTERCERO >= 100 AND A.IDTERCERO <= 200, each bound
    // formatted by FNSQLFMT.
    QString parties(const char* prefix) const {
        if (slcTercero_ != 1) return {};
        return S(" AND ") + S(prefix) + S("IDTERCERO >= ") + FNSQLFMT(terceroD_) + S(" AND ") + S(prefix) +
               S("IDTERCERO <= ") + FNSQLFMT(terceroH_);
    }

    // The number range of the browses' filters: the first bound only when given, the last always.
    static QString browseRange(const char* field) {
        // For CIG:N_CBTE with no first number and a last one of 50, the result holds just the test
        // CIG:N_CBTE <= 50. Like parties, it starts with AND and needs a condition before it.
        QString text;
        if (!GLO::NRODOCTO.isBlank())
            text += S(" AND ") + S(field) + S(" >= ") + FNSQLFMT(GLO::NRODOCTO.str());
        return text + S(" AND ") + S(" ") + S(field) + S(" <= ") + FNSQLFMT(GLO::HASTA.str());
    }

    // The fields carry the table prefix and a colon because the order query reads this text as an
    // expression over its view, not as SQL. It has no number range, which lets numberLookUp use it
    // as it is while DespachaConsulta's path adds the range.
    static QString ordersFilter() {
        return S(" cig:compania = ") + FNSQLFMT(GLO::CIAUSR.str()) + S(" AND ") + S(" cig:CLASE = ") +
               FNSQLFMT(GLO::CLASE.str()) + S(" AND ") + S(" CIGD:MCPCNS > ") + FNSQLFMT(QString());
    }
    static QString notesFilter() {
        return S(" NDC:compania = ") + FNSQLFMT(GLO::CIAUSR.str()) + S(" AND ") + S(" NDC:CLASE = ") +
               FNSQLFMT(GLO::CLASE.str()) + S(" AND ") + S(" NDCH:MCPCNS > ") + FNSQLFMT(QString());
    }

    // GLO:FILTRADO takes a different form for each receiver: a whole statement for the commitment
    // report, a condition on alias A for the commitment query, and an expression in prefixed field
    // names for orders and notes, in both modes. A change to one form must go with the procedure
    // that reads it.
    void ArmaFiltrado() {
        switch (kind()) {
        case Kind::Commitments:
            if (reports_) {
                // The report builds the same statement itself from these.
                GLO::SLCTERCERO = slcTercero_;
                GLO::TERCEROD = terceroD_;
                GLO::TERCEROH = terceroH_;
                GLO::FILTRADO = commitmentsPostingStatement();
            } else {
                // The query's view takes a condition on its commitments (A), not a statement: the
                // same restrictions as the report's.
                GLO::FILTRADO = S("A.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) + S(" AND ") +
                                S("A.CLASE = ") + FNSQLFMT(GLO::CLASE.str()) + S(" AND ") +
                                S("A.N_FACTURA >= ") + FNSQLFMT(clipped(GLO::NRODOCTO)) + S(" AND ") +
                                S("A.N_FACTURA <= ") + FNSQLFMT(clipped(GLO::HASTA)) + parties("A.");
            }
            return;
        case Kind::Orders:
            GLO::FILTRADO = ordersFilter() + browseRange("CIG:N_CBTE");
            return;
        case Kind::Notes:
            GLO::FILTRADO = notesFilter() + browseRange("NDC:N_NOTA");
            return;
        }
    }

    // True when something in the range was posted; else says so.
    bool VerificaExistencia() {
        if (postedInRange(tipo_)) return true;
        zort::runtime::Message(S("No existen ") + zort::clip(tipo_) + S(" de ") + GLO::CLASE.str(),
                               S(" Contabilizados "), zort::runtime::Icon::Information);
        return false;
    }

    QString procedure() const {
        switch (kind()) {
        case Kind::Commitments:
            return reports_ ? S("ZORT1:RPTFCTMCP") : S("ZORT1:SLCFCTCONT");
        case Kind::Orders:
            return reports_ ? S("ZORT1:RPTCIGDMCP") : S("ZORT1:SLCCIGDCONT");
        case Kind::Notes:
            return reports_ ? S("ZORT1:RPTNDCMCP") : S("ZORT1:SLCNDCCONT");
        }
        return {};
    }

    // The condition is valid for this one call. It is emptied afterwards so that a procedure
    // opened later does not inherit the restriction.
    void DespachaConsulta() {
        GLO::FILTRADO = "";
        GLO::ORDEN = "";
        ArmaFiltrado();
        callExported(procedure());
        GLO::FILTRADO = "";
        GLO::ORDEN = "";
        Display();
    }

    // The number range is left out because the user is just about to choose one of its bounds.
    // Posted commitments are picked by EST_CONTAB in the header, while countStatement tests the
    // voucher key of the items.
    void ArmaFiltroSeleccion() {
        GLO::FILTRADO = S("A.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) + S(" AND ") + S("A.CLASE = ") +
                        FNSQLFMT(GLO::CLASE.str()) + S(" AND ") + S("A.ESTADO = ") + FNSQLFMT(QString()) +
                        S(" AND ") + S("A.EST_CONTAB = ") + FNSQLFMT(S("C")) + parties("A.");
    }

    // Runs the query of the current kind as a picker and takes the number from the buffer the
    // query leaves filled: FCT, CIG or NDC. The entries are taken first, since class, kind and
    // parties shape the condition handed over.
    int numberLookUp(bool first) {
        takeEntries();
        zort::data::Context& c = zort::data::ctx();
        // The note query shows its select button just for this request; without it the user could
        // look at notes but not pick one.
        c.GlobalRequest = Request::Select;
        const Kind k = kind();
        if (k == Kind::Commitments)
            ArmaFiltroSeleccion();
        else
            GLO::FILTRADO = k == Kind::Orders ? ordersFilter() : notesFilter();
        // Set before the call so that a response left by an earlier window is not taken for a
        // choice made in this one.
        c.GlobalResponse = Response::Cancelled;
        const QString name = k == Kind::Commitments ? S("ZORT1:SLCFCTCONT")
                             : k == Kind::Orders    ? S("ZORT1:SLCCIGDCONT")
                                                    : S("ZORT1:SLCNDCCONT");
        callExported(name);
        setResponse(c.GlobalResponse);
        if (c.GlobalResponse == Response::Completed) {
            const QString number = k == Kind::Commitments ? FCT().N_FACTURA.str()
                                   : k == Kind::Orders    ? CIG().N_CBTE.str()
                                                          : NDC().N_NOTA.str();
            if (first)
                GLO::NRODOCTO = number;
            else
                GLO::HASTA = number;
        }
        // This also runs after a cancelled look-up. With 120 typed as the first document and the
        // last one empty, the range becomes 120 to 120.
        if (first && GLO::HASTA.isBlank()) GLO::HASTA = GLO::NRODOCTO.str();
        Display();
        return Level::Benign;
    }

    // The first document is not among the required fields: left blank, browseRange writes no lower
    // bound. The last document, the year, the month and the period's end date must be there before
    // the database is asked.
    int accept() {
        takeEntries();
        const bool missing =
            GLO::HASTA.isBlank() || GLO::F_I <= 0 || GLO::ANO.isBlank() || GLO::MES.isBlank();
        if (missing) {
            zort::runtime::Message(S("Diligencie Campos solicitados "), S(" Verifique"),
                                   zort::runtime::Icon::Information);
            // The focus on the first parameter left out, in the window's order: the period (its
            // end date comes with it), then the last document.
            window().setFocus(GLO::ANO.isBlank() || GLO::F_I <= 0 ? kYear
                              : GLO::MES.isBlank()                ? kMonth
                                                                  : kLast);
            return Level::Notify;
        }
        if (!VerificaExistencia()) {
            // The message names the kind and class that gave no result, so the user is taken back
            // to the class, the first of the parameters.
            window().setFocus(names::Class);
            return Level::Notify;
        }
        DespachaConsulta();
        return Level::Benign;
    }

    const bool reports_;
    QString clase_;
    // Holds the text of the chosen kind, which kindOf interprets and the message of
    // VerificaExistencia shows to the user; new wording in the choices must still be understood by
    // kindOf.
    QString tipo_;
    // The party range counts only while this is 1, the value of the ticked box.
    std::uint8_t slcTercero_ = 0;
    QString terceroD_, terceroH_;
    QStringList entries_;
};

} // namespace

// The mode is compared once, when the window is built, and the caller's string is not changed.
void WinSlcContFCT(QString& mode) {
    WinSlcContFCTWindow window(mode);
    window.Run();
}

} // namespace zort1
