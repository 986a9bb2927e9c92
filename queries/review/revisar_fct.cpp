// The due-date review browse.
#include "queries/review/revisar_fct.h"

#include "catalogues/commitment_items.h"
#include "frame/window_prelude.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "queries/review/review_forms.h"

namespace zort1 {

namespace {
// Declares a browse of commitments with their items below, leaving the list behaviour to
// CommitmentItemsBrowse. Each list has one change button, linked by a procedure number to the form
// that edits its record.
const QString kFctIdtercero = S("?FCT:IDTERCERO");

const QString kChangeCommitment = S("?Change:3");
const QString kChangeItem = S("?Change");

class RevisarFCTWindow final : public CommitmentItemsBrowse {
public:
    RevisarFCTWindow()
        : CommitmentItemsBrowse(S("zort1:RevisarFCT"), S("Compromisos Financieros"),
                                {S("Revision de Compromisos Financieros"), S("Revision de Cuentas Por Pagar"),
                                 S("Revision de Cuentas Por Cobrar")}) {
        declareTopLine();
        tab(S("?TAB1"), S("Por Tercero"));
        entry(kFctIdtercero, S("Tercero :"), S("@s20")).tip(S("Código del Proveedor"));
        outsideTabs();
        // Only the change button is named and the other two names stay empty, so this list offers
        // change alone. The closing 1 is the procedure number registered further down.
        declareCommitments(commitmentColumns()).buttons({}, kChangeCommitment, {}, 1);
        shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
        button(kChangeCommitment, S("Ca&mbiar"));
        button(names::Close, S("Sa&lir"));
        button(names::Help, S("A&yuda"));
        declareItems(itemColumns()).buttons({}, kChangeItem, {}, 2);
        shows(S("?IPF:DESCRIPCION"), S("@s60"));
        button(kChangeItem, S("&Cambiar"));
        setCancelControl(names::Close);
        // These numbers must match the last argument of each buttons call: 1 for the commitments,
        // 2 for the items. Swapped, a button would open the form of the other table.
        setProcedure(1, [] { FrmFCTrev(); });
        setProcedure(2, [] { FrmFCTIrev(); });
        secure({kFctIdtercero, kChangeItem, kChangeCommitment, names::Close, names::Help});
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&FCT.def(), &FCTI.def(), &IPF.def(), &PRO.def()};
    }
};

} // namespace

void RevisarFCT() {
    RevisarFCTWindow window;
    window.Run();
}

} // namespace zort1
