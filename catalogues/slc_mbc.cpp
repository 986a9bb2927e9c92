// The advance selector: a browse of bank movements (MBC) narrowed to one beneficiary's open
// advances, with the movement's lines (MBCD) following the highlighted row.
#include "catalogues/slc_mbc.h"

#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/data/tables/cpb.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/mbcd.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/browse_manager.h"
#include "platform/selection/picker.h"

namespace zort1 {

using namespace zort::framework;

namespace {

const QString kAdvances = QStringLiteral("?BROWSE:1");
const QString kDetails = QStringLiteral("?LIST");

// A catalogue row by its code, or a clear buffer when there is none.
template <class Table, class Key> void lookUpOrClear(Table& table, Key key) {
    // A miss wipes the whole buffer, including the code the caller has just put there, so the
    // columns read blanks instead of the previous row's description.
    if (!table.file().tryFetch(key)) table().clear();
}

// CPB is one shared buffer: the advance rows take FORMAPAGO from it and the detail rows
// DESCRIPCION. Clearing it before the key is set keeps the last row's values out of the fetch.
void fetchConcept(const QString& code) {
    CPB().clear();
    CPB().CONCEPTO = code;
    lookUpOrClear(CPB, CPBLLAVE);
}

// An empty code is looked up like any other. When no row has it, both payment columns of the list,
// code and description, come out blank.
void fetchPaymentForm(const QString& code) {
    FPF().clear();
    FPF().FORMAPAGO = code;
    lookUpOrClear(FPF, FPFLLAVE);
}

class SlcMBCWindow final : public BrowseManager {
public:
    explicit SlcMBCWindow(const QString& beneficiary)
        : BrowseManager(S("Zort1:SlcMBC"), S("Anticipos")), beneficiary_(beneficiary) {
        tab(QStringLiteral("?TAB1"), S("Movimiento"));
        advances_ = &addList(kAdvances, MBC.def());
        advances_->hiddenColumn(S("CPTBCO"))
            .column(S("N_CHEQUE"), S("Cheque"), S("@s10"))
            .column(S("N_CBTE"), S("Egreso"), S("@s16"))
            .column(S("FECHA"), S("Fecha"), S("@d6."))
            .column(S("BENEFICIARIO"), S("Beneficiario"), S("@s10"))
            .column(S("VALOR"), S("Valor"), S("@n-18.2"))
            .column(S("PAGO_ANTICIPO"), S("Pagado"), S("@n21.2"))
            .column([this] { return QVariant(SALDO_); }, S("Saldo"), S("@n18.2"))
            .column(S("DB_CR"), S("db/cr"), S("@s2"))
            .column([] { return QVariant(FPF().FORMAPAGO.str()); }, S("Pago"), S("@s16"))
            .column([] { return QVariant(FPF().DESCRIPCION.str()); }, S("Descripción"), S("@s30"))
            .column(S("ESTADO"), S("Estado"), S("@s1"))
            .column([] { return QVariant(PRO().RAZONSOCIAL.str()); }, S("Razón Social"), S("@s60"))
            .column(S("COMPROBANTE"), S("Cbte Contable"), S("@s20"))
            .column(S("DOCUMENTO"), S("Docto Contable"), S("@s20"));
        for (const char* field : {"IND_ANTICIPO", "MCPCNS", "TABLACNS", "CNSMBC", "COMPANIA", "ANO", "MES",
                                  "BANCO", "SUCURSAL", "CTA_BCO", "FORMAPAGO"})
            advances_->hiddenColumn(S(field));
        advances_->sortOrder(MBCLLAVE).locator(kAdvances, BrowseList::LocatorKind::Step);
        // The order matters: the concept is read first because its FORMAPAGO is the code for the
        // payment form, and a second fetch replaces that form on installation "1". The computed
        // columns read FPF, PRO and SALDO_ after this has run, so whatever they show must be
        // loaded here. A movement of 1000.00 with 250.00 applied gives a SALDO_ of 750.00.
        advances_->prepareRow = [this] {
            fetchConcept(MBC().CPTBCO.str());
            fetchPaymentForm(CPB().FORMAPAGO.str());
            SALDO_ = MBC().VALOR - MBC().PAGO_ANTICIPO;
            // Installation "1" pays by the movement's own form, others by its concept's.
            if (installationOne()) fetchPaymentForm(MBC().FORMAPAGO.str());
            PRO().clear();
            PRO().IDTERCERO = MBC().BENEFICIARIO.str();
            lookUpOrClear(PRO, PROLLAVE);
        };
        button(names::Select, S("&Seleccionar"));

        tab(QStringLiteral("?TAB2"), S("Detalles"));
        // The range value is a callback, so the lines are selected by the CNSMBC that MBC holds
        // when the list loads, not by the one it held at construction.
        details_ = &addList(kDetails, MBCD.def());
        details_->column(S("ITEM"), S("Item"), S("@s4"))
            .column(S("CONCEPTO"), S("Concepto"), S("@s16"))
            .column([] { return QVariant(CPB().DESCRIPCION.str()); }, S("Descripcion"), S("@s50"))
            .column(S("DOCUMENTO"), S("Documento"), S("@S8"))
            .column(S("VALOR"), S("Valor"), S("@n15.2"))
            .column(S("DB_CR"), S("Db/Cr"), S("@s2"))
            .column(S("CCOSTO"), S("CCosto"), S("@s20"))
            .column(S("DPTO"), S("Depto"), S("@s20"))
            .column(S("AREA"), S("Area"), S("@s20"))
            .column(S("SUCCIA"), S("Sucursal"), S("@s4"))
            .column(S("SECCION"), S("Seccion"), S("@s4"))
            .column(S("UBICACION"), S("Ubicación"), S("@s16"))
            .column(S("GRUPO"), S("Grupo"), S("@s12"))
            .column(S("SUBGRUPO"), S("SubGrupo"), S("@s12"))
            .column(S("PROYECTO"), S("Proyecto"), S("@s20"))
            .column(S("PRODUCTO"), S("Producto"), S("@s16"))
            .column(S("IDTERCERO"), S("Tercero"), S("@s21"))
            .hiddenColumn(S("MCPCNS"))
            .hiddenColumn(S("CNSMBC"))
            .sortOrder(MBCDLLAVE, 1, {}, [] { return QVariantList{MBC().CNSMBC.str()}; })
            .locator(kDetails, BrowseList::LocatorKind::Step);
        // This overwrites the CPB row that the advances loaded. Their columns read FPF and PRO but
        // not CPB, so the two lists do not disturb each other.
        details_->prepareRow = [] { fetchConcept(MBCD().CONCEPTO.str()); };
        // Ties the reload of the lines to the highlighted advance. Without it they would stay on
        // the movement that was current when they were last read.
        advances_->refreshes(*details_);

        outsideTabs();
        button(names::Close, S("Sa&lir"));
        button(QStringLiteral("?Help"), S("A&yuda"));
        setCancelControl(names::Close);
        // Shared by the button and the double click, so both end the same way: selectRow must
        // succeed before the window may close with a completed response.
        const auto choose = [this](Control&) {
            // An empty list has nothing to hand back: the window stays open.
            if (advances_->selectRow(advances_->selected())) close(Response::Completed);
            return Level::Notify;
        };
        onAccepted(names::Select, choose);
        onDoubleClick(kAdvances, choose);
        secureRows();
    }

protected:
    // Of the bank tables only these are read.
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&MBC.def(), &MBCD.def(), &CPB.def(), &FPF.def(), &PRO.def()};
    }

    // The company in the filter is GLO::CIAUSR as it stands when the window opens.
    int SetUp() override {
        // The lists load only once the filter is in place.
        advances_->setFilter(FiltroAnticipos(beneficiary_));
        return Level::Benign;
    }

private:
    QString beneficiary_;
    double SALDO_ = 0; // LOC:SALDO, the open part of the row being filled
    BrowseList* advances_ = nullptr;
    BrowseList* details_ = nullptr;
};

} // namespace

// All seven conditions must hold. The last one is strict: an advance of 500.00 with 500.00 applied
// drops out, while one with 499.99 applied stays with 0.01 open. SALDO_ is therefore positive for
// the rows listed. An empty beneficiary is still written as a condition and does not widen the
// list to everybody.
QString FiltroAnticipos(const QString& beneficiary) {
    const QString And = S(" AND ");
    return zort::clip(S("COMPANIA = ") + FNSQLFMT(zort::clip(GLO::CIAUSR.str())) + And +
                      S("BENEFICIARIO = ") + FNSQLFMT(zort::clip(beneficiary)) + And + S("TABLACNS = ") +
                      FNSQLFMT(S(" ")) + And + S("ESTADO = ") + FNSQLFMT(S("1")) + And + S("MCPCNS <> ") +
                      FNSQLFMT(S(" ")) + And + S("IND_ANTICIPO = 1") + And + S("PAGO_ANTICIPO < VALOR"));
}

// The window is built and run inside the callback, so its reads of MBC take place while the
// caller's buffer is being kept. Running it outside would lose the caller's movement on a cancel.
void SlcMBC(const QString& beneficiary) {
    zort::selection::keepingUnlessChosen(MBC.def(), [&] { return SlcMBCWindow(beneficiary).Run(); });
}

} // namespace zort1
