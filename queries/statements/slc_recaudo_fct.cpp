// The collections query.
#include "queries/statements/slc_recaudo_fct.h"

#include "catalogues/commitment_items.h"
#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"

namespace zort1 {

using namespace zort::tables;
using zort::accounting::FNSQLFMT;
namespace Level = zort::framework::Level;

namespace {

const QString kDescription = S("?TRFI:APLICARA");

class SlcRecaudoFCTWindow final : public CommitmentItemsBrowse {
public:
    SlcRecaudoFCTWindow()
        : CommitmentItemsBrowse(S("zort1:SlcRecaudoFCT"), S("Consulta de Recaudos de Compromisos"),
                                {S("Consulta de Abonos a Compromisos Financieros"),
                                 S("Consulta de Abonos a Cuentas Por Pagar"),
                                 S("Consulta de Abonos a Por Cobrar")}) {
        declareTopLine();
        declareCommitments(commitmentColumnsWithStaff());
        tab(S("?TAB1"), S("Por Tercero"));
        entry(S("?FCT:IDTERCERO"), S("Tercero :"), S("@s20")).tip(S("Código del Proveedor"));
        outsideTabs();
        shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
        // The review's item columns without the amount paid, which the row carries unseen.
        declareItems(without(itemColumns(), "ACUM_PAG")).hiddenColumn(S("ACUM_PAG"));
        // Every line that paid the commitment, of any order, annulled ones included.
        orders_ = &addList(S("?LIST:2"), CIGD.def());
        orders_->column([this] { return QVariant(N_CBTE); }, S("Comprobante Número :"), S("@s16"))
            .column(S("VALOR"), S("Valor"), S("@n-15.2"))
            .hiddenColumn(S("CNSCIG"))
            .hiddenColumn(S("CNSFCT"))
            .sortOrder(CIGDLLAVE1, 1, {}, [] { return QVariantList{FCT().CNSFCT.str()}; })
            .locator(S("?LIST:2"), zort::framework::BrowseList::LocatorKind::Step);
        orders_->prepareRow = [this] {
            CIG().clear();
            CIG().COMPANIA = GLO::CIAUSR.str();
            CIG().CNSCIG = CIGD().CNSCIG.str();
            if (!CIG.file().tryFetch(CIGLLAVE0)) CIG().clear();
            N_CBTE = CIG().N_CBTE.clip();
        };
        commitments_->refreshes(*orders_);
        // Under the items: the highlighted item's imputation, which its row reads.
        shows(kDescription, S("@s60"));
        bindText(
            kDescription, [] { return IPF().DESCRIPCION.str(); }, [](const QString&) {});
        shows(S("?LOC:COB"), S("@s50"));
        shows(S("?LOC:ASE"), S("@s50"));
        declareStaffNames();
        button(S("?CLOSE"), S("Sa&lir"));
        button(S("?HELP"), S("A&yuda"));
        setCancelControl(S("?CLOSE"));
        secure({S("?FCT:IDTERCERO"), S("?Close"), S("?Help")});
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&FCT.def(), &FCTI.def(), &CIGD.def(), &PRO.def(), &FUN.def(), &IPF.def(), &CIG.def()};
    }

    int SetUp() override {
        CommitmentItemsBrowse::SetUp();
        LOC.PROGRA = withRange(reviewKind(S("Abonadas al ")));
        Display();
        return Level::Benign;
    }

    // Active, with payments, due by the date in the scheduled kind, within the range; the balance
    // is not tested.
    QString commitmentCondition() const override {
        QStringList c{S("A.ESTADO = ") + FNSQLFMT(QString()), S("A.ACUM_PAG > 0")};
        if (programadas()) c << dueBy(S("A.F_VENCE"));
        if (const QString range = rangeCondition(); !range.isEmpty()) c << range;
        return c.join(S(" AND "));
    }
    QString itemCondition() const override {
        QStringList c{S("A.ACUM_PAG > 0")};
        if (programadas()) c << dueBy(S("A.F_P_C"));
        return c.join(S(" AND "));
    }

private:
    zort::framework::BrowseList* orders_ = nullptr;
    QString N_CBTE;
};

} // namespace

void SlcRecaudoFCT() {
    SlcRecaudoFCTWindow window;
    window.Run();
}

} // namespace zort1
