// The statement of account browse.
#include "queries/statements/slc_fct.h"

#include "catalogues/commitment_items.h"
#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"

namespace zort1 {

namespace {

const QString kFragment = S("?loc:factura");
const QString kSearch = S("?Button4");
const QString kClear = S("?Button5");

class SlcFCTWindow final : public CommitmentItemsBrowse {
public:
    SlcFCTWindow()
        : CommitmentItemsBrowse(S("zort1:SlcFCT"), S("Compromisos Financieros"),
                                {S("Estado de Compromisos Financieros"), S("Estado de Cuentas Por Pagar"),
                                 S("Estado de Cuentas Por Cobrar")}) {
        declareTopLine();
        // "Por Tercero" by third party across the key, "Por Factura" within company and class;
        // both keep to the company signed in (commitmentCondition).
        // A page reads what it shows; the commitment chosen is read whole.
        declareCommitments(commitmentColumnsWithStaff(), false)
            .sortOrder(FCTLLAVE1, 0, names::Tab1)
            .sortOrder(FCTLLAVE, 2, names::Tab2, companyAndClass)
            .readsOnly(commitmentRowReads());
        tab(names::Tab1, S("Por Tercero"));
        entry(S("?FCT:IDTERCERO"), S("Tercero :"), S("@s20")).tip(S("Código del Proveedor"));
        tab(names::Tab2, S("Por Factura"));
        entry(kFragment, S("Factura :"), S("@s16")).tip(S("Numero de factura"));
        button(kSearch, S("Bu&scar"));
        outsideTabs();
        shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
        declareItems(itemColumns());
        shows(S("?IPF:DESCRIPCION"), S("@s60"));
        button(kClear, S("&Refrescar Datos"));
        declareSelect(names::Select, S("&Seleccionar"));
        declareStaffNames();
        closeAndHelp(S("Sa&lir"), S("A&yuda"));
        bind(kFragment, FACTURA);
        onAccepted(kSearch, [this](Control&) { return search(S("%") + FACTURA + S("%")); });
        onAccepted(kClear, [this](Control&) { return search(S("%")); });
        secureRows();
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&FCT.def(), &FCTI.def(), &PRO.def(), &FUN.def(), &IPF.def()};
    }

    int SetUp() override {
        CommitmentItemsBrowse::SetUp();
        LOC.PROGRA = withRange(LOC.PROGRA);
        Display();
        return Level::Benign;
    }

    // The company and the class on either tab, the kind, the range and the search.
    QString commitmentCondition() const override {
        QStringList c{S("A.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()),
                      S("A.CLASE = ") + FNSQLFMT(GLO::CLASE.str()), openCommitments(true)};
        if (const QString range = rangeCondition(); !range.isEmpty()) c << range;
        if (!searching_.isEmpty()) c << searching_;
        return c.join(S(" AND "));
    }
    QString itemCondition() const override { return openItems(true); }

private:
    int search(const QString& pattern) {
        Update(kFragment);
        // The typed text as it stands, blanks included.
        searching_ = zort::data::ctx().dialect().like(S("A.N_FACTURA"), FNSQLFMT(pattern));
        applyConditions();
        return Level::Benign;
    }

    QString FACTURA;
    QString searching_;
};

} // namespace

void SlcFCT() {
    SlcFCTWindow window;
    window.Run();
}

} // namespace zort1
