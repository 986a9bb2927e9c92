// The commitment posting query.
#include "queries/posting/slc_fct_cont.h"

#include "catalogues/commitment_items.h"
#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/tables/cbt.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/mcp.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/refusal.h"
#include "queries/posting/voucher_lines.h"

#include <QRegularExpression>

namespace zort1 {

using zort::clip;

// The period's posted commitments are read once (MCHLLAVE3) and each commitment met in key order
// is looked up among them, instead of one probe of its voucher lines per commitment: one in a
// hundred may be of the period, so the first page meets thousands. "IS TRUE" keeps either
// database from turning the test into a join, which would drive the page from the period and sort
// it. SQLite builds its lookup from the IN's set (the DISTINCT keeps it one entry a commitment).
// PostgreSQL is given the EXISTS: it hashes the period's set while that fits its hash memory and
// otherwise probes MCHLLAVE3 for each commitment, where an IN beyond that memory would scan the
// whole set for each one.
QString VerificaContabilizacion() {
    const QString period = S("MCH.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) + S(" AND MCH.TABLA = ") +
                           FNSQLFMT("FCT") + S(" AND MCH.ANO = ") + FNSQLFMT(GLO::ANO.str()) +
                           S(" AND MCH.MES = ") + FNSQLFMT(GLO::MES.str());
    if (zort::data::ctx().dialect().kind() == zort::data::DatabaseConfig::Kind::PostgreSQL)
        return S("(EXISTS (SELECT 1 FROM MCH WHERE ") + period + S(" AND MCH.CNSTABLA = A.CNSFCT)) IS TRUE");
    return S("(A.CNSFCT IN (SELECT DISTINCT MCH.CNSTABLA FROM MCH WHERE ") + period + S(")) IS TRUE");
}

namespace {

const QString kFragment = S("?loc:factura");
const QString kRefresh = S("?BUTTON5");
const QString kSearch = S("?BUTTON4");

// The commitment row: the shared columns without the day columns, then the class, the posting
// state and the key.
std::vector<ItemsColumn> columns() {
    std::vector<ItemsColumn> c = commitmentColumnsWithStaff();
    std::erase_if(
        c, [](const ItemsColumn& x) { return x.shown == Shown::DaysPast || x.shown == Shown::DaysAhead; });
    c.push_back({"CLASE", "Clase :", "@s1"});
    c.push_back({"EST_CONTAB", "Contabilización", "@s1"});
    c.push_back({"CNSFCT", "Consecutivo", "@s40"});
    return c;
}

// The active posted commitments of the company and class.
QString postedCommitments() {
    return S("A.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) + S(" AND A.CLASE = ") +
           FNSQLFMT(GLO::CLASE.str()) + S(" AND A.ESTADO = ") + FNSQLFMT(QString()) +
           S(" AND A.EST_CONTAB = ") + FNSQLFMT("C");
}

// The parameter window hands a whole "SELECT * FROM FCT WHERE ... ORDER BY ..." in query mode:
// its WHERE part then narrows the list's commitments by key.
QString handedCondition() {
    const QString text = GLO::FILTRADO.clip().trimmed();
    static const QRegularExpression select(
        S("^SELECT\\s+\\*\\s+FROM\\s+FCT\\s+WHERE\\s+(.*?)(\\s+ORDER\\s+BY\\s+[A-Z0-9_.,\\s]*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = select.match(text);
    if (m.hasMatch()) return S("A.CNSFCT IN (SELECT FCT.CNSFCT FROM FCT WHERE ") + m.captured(1) + S(")");
    return text;
}

class SlcFCTcontWindow final : public CommitmentItemsBrowse {
public:
    SlcFCTcontWindow()
        : CommitmentItemsBrowse(S("zort1:SlcFCTcont"), S("Compromisos Financieros"),
                                {S("Consulta Contabilizacion de Compromisos Financieros"),
                                 S("Consulta Contabilizacion de Cuentas Por Pagar"),
                                 S("Consulta Contabilizacion de Cuentas Por Cobrar")}) {
        declareTopLine();
        shows(S("?MCP:ANO"), S("@s4"));
        shows(S("?MCP:MES"), S("@s2"));
        shows(S("?CBT:COMPROBANTE"), S("@s20"));
        shows(S("?CBT:DESCRIPCION"), S("@s45"));
        button(kRefresh, S("&Refrescar Datos"));
        // The second tab keeps its key order: the list sorts by keys or by one expression, and the
        // number order within the third party serves the search by number as well.
        declareCommitments(columns(), false)
            .sortOrder(FCTLLAVE1, 0, names::Tab1)
            .sortOrder(FCTLLAVE, 0, names::Tab2);
        tab(names::Tab1, S("Por Tercero"));
        entry(S("?FCT:IDTERCERO"), S("Tercero :"), S("@s20")).tip(S("Código del Proveedor"));
        tab(names::Tab2, S("Por Factura"));
        entry(kFragment, S("Factura :"), S("@s16"), LOC_FACTURA);
        button(kSearch, S("&Buscar"));
        outsideTabs();
        shows(S("?MCP:FECHACTABLE"), S("@d6."));
        shows(S("?MCP:DOCUMENTO"), S("@s20"));
        declareItems(daysReplacedBy(itemColumns(), {"MCPCNS", "nrocontable", "@s40"}));
        shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
        lines_ = &addList(names::List2, MCH.def());
        declareVoucherLines(*lines_, false, S("Comprobante"), [] { return FCTI().MCPCNS.str(); });
        items_->refreshes(*lines_);
        shows(S("?IPF:DESCRIPCION"), S("@s60"));
        shows(S("?CUE:NOMCUENTA"), S("@s60"));
        declareSelect(names::Select, S("&Seleccionar"));
        closeAndHelp(S("Sa&lir"), S("A&yuda"));
        onPressed(kRefresh, [this] {
            Update(kFragment);
            condition_ = periodCondition();
            install();
        });
        onPressed(kSearch, [this] {
            Update(kFragment);
            condition_ =
                zort::data::ctx().dialect().like(S("A.N_FACTURA"), FNSQLFMT(clip(LOC_FACTURA) + S("%"))) +
                S(" AND ") + periodCondition();
            install();
        });
        secureRows();
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&FCT.def(), &FCTI.def(), &MCH.def(), &PRO.def(),
                &IPF.def(), &CUE.def(),  &MCP.def(), &CBT.def()};
    }

    int SetUp() override {
        FCT().COMPANIA = GLO::CIAUSR.str();
        MCH().COMPANIA = GLO::CIAUSR.str();
        MCP().clear();
        CBT().clear();
        enableControl(S("?GLO:CLASE"), false);
        MuestraClase();
        LOC.PROGRA = S("General");
        condition_ = handedCondition();
        install();
        return Level::Benign;
    }

    QString commitmentCondition() const override {
        const QString posted = VerificaContabilizacion();
        return condition_.isEmpty() ? posted : S("(") + condition_ + S(") AND ") + posted;
    }
    QString itemCondition() const override { return {}; }

    int TakeEvent() override {
        const int level = CommitmentItemsBrowse::TakeEvent();
        highlightedLine();
        return level;
    }

private:
    // The highlighted line's account name and voucher back in the buffers, which the last row
    // drawn had taken; an empty list leaves the header as last read.
    void highlightedLine() {
        if (lines_->selectRow(lines_->selected())) LeeLineaContable();
    }

    // The active posted commitments of the company and class dated in the period; the month as a
    // number, so that " 3" is March.
    QString periodCondition() const {
        const zort::data::Dialect& d = zort::data::ctx().dialect();
        return postedCommitments() + S(" AND ") + d.year(S("A.F_FACTURA")) + S(" = ") +
               FNSQLFMT(GLO::ANO.clip().trimmed().toInt()) + S(" AND ") + d.month(S("A.F_FACTURA")) +
               S(" = ") + FNSQLFMT(GLO::MES.clip().trimmed().toInt());
    }

    // The condition in force and a refill; one the database refuses is told with its text, and
    // the active posted commitments stand in for it.
    void install() {
        if (!commitments_->setFilter(commitmentCondition())) {
            zort::framework::tell(Tell::Stop, condition_);
            condition_ = postedCommitments();
            if (!commitments_->setFilter(commitmentCondition())) zort::framework::tell(Tell::Message);
        }
        highlightedLine();
        Display();
    }

    QString condition_;
    QString LOC_FACTURA;
    zort::framework::BrowseList* lines_ = nullptr;
};

} // namespace

void SlcFCTcont() {
    SlcFCTcontWindow window;
    window.Run();
}

} // namespace zort1
