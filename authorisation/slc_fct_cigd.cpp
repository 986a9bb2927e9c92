// The commitments of an order: both lists narrowed in the database to the order's lines and
// details, so that an order of a few lines opens at once among millions of commitments.
#include "authorisation/slc_fct_cigd.h"

#include "catalogues/commitment_items.h"
#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"

namespace zort1 {

namespace {

std::vector<ItemsColumn> columns() {
    std::vector<ItemsColumn> c = commitmentColumnsWithStaff();
    c.push_back({"CONCEPTO", "Concepto", "@s255"});
    c.push_back({"CNSFCT", "Consecutivo", "@s40"});
    return c;
}

class SlcFCTCIGDWindow final : public CommitmentItemsBrowse {
public:
    SlcFCTCIGDWindow()
        : CommitmentItemsBrowse(
              S("zort1:SlcFCTCIGD"), S("Compromisos Financieros"),
              {S("Compromisos Financieros"), S("Cuentas Por Pagar"), S("Cuentas Por Cobrar")}) {
        shows(S("?CIG:N_CBTE"), S("@s16"));
        declareCommitments(columns(), false);
        commitments_->sortOrder(FCTLLAVE0);
        tab(S("?TAB1"), S("Por Tercero"));
        entry(S("?FCT:IDTERCERO"), S("Tercero :"), S("@s20"));
        outsideTabs();
        shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
        declareStaffNames();
        declareItems(itemColumns());
        shows(S("?IPF:DESCRIPCION"), S("@s60"));
        declareSelect(names::Select, S("&Seleccionar"));
        closeAndHelp(S("Sa&lir"), S("A&yuda"));
        secure({names::Select, names::Close, names::Help});
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&FCT.def(), &FCTI.def(), &PRO.def(), &FUN.def(), &IPF.def()};
    }
    // The commitments the order has a line for, never an annulled one.
    QString commitmentCondition() const override {
        return S("A.ESTADO = ") + FNSQLFMT(QString()) +
               S(" AND A.CNSFCT IN (SELECT CIGD.CNSFCT FROM CIGD WHERE CIGD.CNSCIG = ") +
               FNSQLFMT(GLO::CNSCIGSEL.clip()) + S(")");
    }
    // The items the order has a detail for, whatever its imputation.
    QString itemCondition() const override {
        return S("EXISTS (SELECT 1 FROM CIGH WHERE CIGH.CNSCIG = ") + FNSQLFMT(CIG().CNSCIG.clip()) +
               S(" AND CIGH.CNSFCT = A.CNSFCT AND CIGH.N_CUOTA = A.N_CUOTA)");
    }
    // The class is the caller's: it only names the window.
    int SetUp() override {
        MuestraClase();
        applyConditions();
        return Level::Benign;
    }
};

} // namespace

void SlcFCTCIGD() {
    SlcFCTCIGDWindow window;
    window.Run();
}

} // namespace zort1
