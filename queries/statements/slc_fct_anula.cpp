// The cancelled-commitments query.
#include "queries/statements/slc_fct_anula.h"

#include "catalogues/commitment_items.h"
#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"

namespace zort1 {

namespace {

class SlcFCTanulaWindow final : public CommitmentItemsBrowse {
public:
    SlcFCTanulaWindow()
        : CommitmentItemsBrowse(S("zort1:SlcFCTanula"), S("Consultar Compromisos Anulados"),
                                {S("Consultar Compromisos Financieros Anulados"),
                                 S("Consultar de Cuentas Por Pagar Anuladas"),
                                 S("Consultar de Cuentas Por Cobrar Anuladas")}) {
        declareTopLine(false);
        // A state column in place of the day columns, nothing coloured; the item's posting voucher
        // in place of its day columns.
        declareCommitments(
            daysReplacedBy(commitmentColumnsWithStaff(), {"", "Estado", "@s20", "", Shown::State}));
        tab(S("?TAB1"), S("Por Tercero"));
        entry(S("?FCT:IDTERCERO"), S("Tercero :"), S("@s20")).tip(S("Código del Proveedor"));
        outsideTabs();
        shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
        declareItems(daysReplacedBy(itemColumns(), {"MCPCNS", "NroContable", "@s40"}));
        shows(S("?IPF:DESCRIPCION"), S("@s60"));
        declareSelect(names::Select, S("&Seleccionar"));
        declareStaffNames();
        closeAndHelp(S("Sa&lir"), S("A&yuda"));
        secureRows();
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&FCT.def(), &FCTI.def(), &PRO.def(), &FUN.def(), &IPF.def()};
    }
    // Whatever the hand-over globals hold: the annulled commitments, the items with a balance.
    QString commitmentCondition() const override { return S("A.ESTADO <> ") + FNSQLFMT(QString()); }
    QString itemCondition() const override { return S("A.VR_TOTAL > A.ACUM_PAG"); }
};

} // namespace

void SlcFCTanula() {
    SlcFCTanulaWindow window;
    window.Run();
}

} // namespace zort1
