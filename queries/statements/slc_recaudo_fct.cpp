// The collections query.
#include "queries/statements/slc_recaudo_fct.h"

#include "catalogues/commitment_items.h"
#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "orders/pagado.h"
#include "platform/accounting/sql.h"
#include "platform/core/cents.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/cign.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/memory_list.h"

#include <optional>
#include <vector>

namespace zort1 {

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
        // Everything that settled the commitment, in every order, annulled ones included.
        orders_ = &addList(names::List2, settlements_);
        orders_->column(&Settlement::N_CBTE, S("Comprobante Número :"), S("@s16"))
            .column(&Settlement::VALOR, S("Valor"), S("@n-15.2"))
            .hiddenColumn(&Settlement::CNSCIG, S("CNSCIG"))
            .hiddenColumn(&Settlement::CNSFCT, S("CNSFCT"))
            .sortOrder(&Settlement::CNSCIG)
            .locator(names::List2, &Settlement::CNSCIG, zort::framework::ListDeclaration::LocatorKind::Step);
        // However the highlight moved (a selection, a locator, a change of class), the list
        // follows the highlighted commitment.
        orders_->refresh = [this] {
            const QString key =
                commitments_->selectRow(commitments_->selected()) ? FCT().CNSFCT.str() : QString();
            if (settledFor_ && *settledFor_ == key) return;
            settledFor_ = key;
            readSettlements(key);
            orders_->resetFromFile();
        };
        // Under the items: the highlighted item's imputation, which its row reads.
        shows(kDescription, S("@s60"));
        bindText(
            kDescription, [] { return IPF().DESCRIPCION.str(); }, [](const QString&) {});
        declareStaffNames();
        closeAndHelp(S("Sa&lir"), S("A&yuda"));
        secureRows();
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&FCT.def(), &FCTI.def(), &CIGD.def(), &CIGH.def(), &CIGN.def(),
                &PRO.def(), &FUN.def(),  &IPF.def(),  &CIG.def()};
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
    // What settled a commitment in one order: the commitment's own order line, a note the order
    // took for it, a note's or a crossing's share of an order line (CIGN), whether the crossing was
    // carried by the commitment's line or crossed the commitment itself, the notes an order spread
    // over its details. The order line's commitment is CNSFCT. Together they add up to what the
    // commitment was paid.
    struct Settlement {
        QString CNSCIG, CNSFCT, N_CBTE;
        double VALOR = 0;
    };

    // The settlements of the commitment `key` (none for an empty key), each with its order's
    // voucher number: its lines in the order of their orders, the notes they took, the shares in
    // their key order, then the notes spread, so that the list's sort by order puts each order's
    // line first. A statement the database refuses is told by the error manager; the list then holds
    // what was read before it.
    void readSettlements(const QString& key) {
        settlements_.clear();
        if (key.isEmpty()) return;
        CIGD().clear();
        CIGD().CNSFCT = key;
        if (CIGD.file().setRange(CIGDLLAVE1, 1))
            while (CIGD.file().next())
                settlements_.push_back({CIGD().CNSCIG.str(), CIGD().CNSFCT.str(), {}, CIGD().VALOR});
        // A note an order took for the commitment (its payable line a detail of the commitment's
        // line) settled the commitment by the note's value, which the line's value leaves out: a
        // credit note adds to what was paid, a debit note takes from it.
        if (CIGH.file().sql(S("SELECT * FROM CIGH WHERE CIGH.CNSFCT = ") + FNSQLFMT(key) +
                            S(" AND CIGH.CXP_CXC = ") + FNSQLFMT(S("1")) + S(" AND CIGH.ESTADO = ") +
                            FNSQLFMT(QString()) + S(" AND CIGH.NDCCNS IN (SELECT NDC.NDCCNS FROM NDC)") +
                            S(" ORDER BY CIGH.CNSCIG, CIGH.N_CUOTA")))
            for (const CIGHRecord& note : zort::data::rowsOf(CIGH.file(), CIGH()))
                settlements_.push_back({note.CNSCIG.str(),
                                        note.CNSFCT.str(),
                                        {},
                                        note.CLASENOTA.clip() == S("C") ? note.VALOR : -note.VALOR});
        // The shares of its lines (CIGN), a crossing's or a marked note's, lowered the line's value
        // and not what the commitment was paid: a credit note or a crossing adds, a debit note takes
        // from it. A commitment crossed by another's line was settled by the crossed share.
        const QString ofItsLines = S("CIGN.CNSFCT = ") + FNSQLFMT(key);
        const QString crossingIt =
            S("CIGN.NDCCNS = ") + FNSQLFMT(key) + S(" AND CIGN.CNSFCT <> ") + FNSQLFMT(key);
        for (const QString& condition : {ofItsLines, crossingIt}) {
            if (!CIGN.file().sql(S("SELECT * FROM CIGN WHERE ") + condition +
                                 S(" ORDER BY CIGN.CNSCIG, CIGN.CNSFCT, CIGN.N_CUOTA")))
                break;
            const bool itsLine = condition == ofItsLines;
            for (const CIGNRecord& share : zort::data::rowsOf(CIGN.file(), CIGN()))
                settlements_.push_back(
                    {share.CNSCIG.str(),
                     share.CNSFCT.str(),
                     {},
                     itsLine && share.CLASENOTA.clip() != S("C") ? -share.VALOR : share.VALOR});
        }
        // The notes an order spread over its details (installation "2", no share names them): its
        // line holds what is left after them; what they settled of the commitment is what the
        // reckoning of that order pays with them less without them.
        zort1::PagosCompromiso paying;
        if (zort1::LeePagos(key, paying))
            for (const auto& [order, net] : paying.spreadNotes) {
                zort1::PagosCompromiso one;
                one.cnsfct = paying.cnsfct;
                one.found = paying.found;
                one.head = paying.head;
                one.items = paying.items;
                for (FCTIRecord& item : one.items)
                    item.IND_ANTICIPO = ""; // the advances are no order's
                one.details[order] = paying.details[order];
                one.spreadNotes[order] = net;
                const double with = zort1::PagadoDe(one).FCT;
                one.spreadNotes.clear();
                const double spread = zort::toCents(with - zort1::PagadoDe(one).FCT);
                if (spread != 0) settlements_.push_back({order, paying.cnsfct, {}, spread});
            }
        for (Settlement& s : settlements_) {
            fetchOrBlank(CIGLLAVE0, [&] {
                CIG().COMPANIA = GLO::CIAUSR.str();
                CIG().CNSCIG = s.CNSCIG;
            });
            s.N_CBTE = CIG().N_CBTE.clip();
        }
    }

    zort::framework::MemoryList<Settlement>* orders_ = nullptr;
    std::vector<Settlement> settlements_;
    std::optional<QString> settledFor_; // the commitment the settlements are of, once read
};

} // namespace

void SlcRecaudoFCT() {
    SlcRecaudoFCTWindow window;
    window.Run();
}

} // namespace zort1
