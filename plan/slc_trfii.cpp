// The imputation selection of a transaction template: a list of the template's rows of one kind
// with a mark column that the user flips row by row.
#include "plan/slc_trfii.h"

#include "frame/queues.h"
#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/trfi.h"
#include "platform/framework/browse_manager.h"

#include <vector>

namespace zort::plan {

using namespace zort::framework;
using namespace zort::tables;
using runtime::Control;
using zort::accounting::FNSQLFMT;
using zort1::fetchOrBlank;
using zort1::S;

namespace {

// Runs a pick window over the template rows in TRFI and hands the chosen ones on through a queue.
// SlcTRFIi builds the window and runs it; SetUp turns the kind and transaction into the list's
// filter with filterFor. Marks live in the window object, not in the table: flip records them in
// marks_, the mark column reads them back through markOf, and Kill copies those still set into
// QIVA.
const QString kTitle = S("Seleccionar Imputación");

// A template row the user touched, with its mark.
struct QTRFIRow {
    zort::CString<21> COMPANIA;
    zort::CString<17> TRANSACCION;
    zort::CString<31> IMPUTACION;
    std::int16_t ITEM = 0;
    std::uint8_t MARCA = 0;

    // These four fields identify a row, and MARCA takes no part. Text is clipped on both sides so
    // that the two compare by content.
    bool isRow(const TRFIRecord& r) const {
        return COMPANIA.clip() == r.COMPANIA.clip() && TRANSACCION.clip() == r.TRANSACCION.clip() &&
               IMPUTACION.clip() == r.IMPUTACION.clip() && ITEM == r.ITEM;
    }
};

class SlcTRFIiWindow final : public BrowseManager {
public:
    SlcTRFIiWindow(const QString& kind, const QString& transaction)
        : BrowseManager(QStringLiteral("Zort1:SlcTRFIi"), kTitle), kind_(kind), transaction_(transaction) {
        list_ = &addList(names::Browse, TRFI.def());
        // The column is computed from the TRFI buffer, so that buffer must hold the row being
        // drawn.
        list_->column([this] { return QVariant(markOf(TRFI())); }, S("Marcar"), S("@n3"))
            .column(S("IMPUTACION"), S("Imputacion"), S("@s16"))
            .column([] { return QVariant(IPF().DESCRIPCION.str()); }, S("Descripcion"), S("@s60"))
            .column(S("PRIORIDAD"), S("Prioridad"), S("@n3"))
            .column(S("NTZ"), S("Naturaleza"), S("@s2"))
            .column(S("TRANSACCION"), S("Transacción"), S("@s16"))
            .column(S("TP_IMPT"), S("Tipo de Imputacion"), S("@s1"))
            .column(S("APLICARA"), S("Aplicar a"), S("@s20"))
            .column(S("IND_GEN"), S("Generacion Automatica ?"), S("@n1"))
            .column(S("TP_GENC"), S("Gererar Costos"), S("@s1"))
            .column(S("TP_FCT"), S("Tipo de Factor"), S("@s1"))
            .column(S("FACTOR"), S("Factor"), S("@n13.2"))
            .column([] { return QVariant(IPF().INDCPTORET.str()); }, S("Tipo de Retención"), S("@s1"))
            .column(S("ITEM"), S("Item"), S("@n3"))
            .column(S("COMPANIA"), S("Compania"), S("@s2"))
            .hiddenColumn(S("ORIGEN"))
            .sortOrder(TRFILLAVE);
        // The imputation of each row, as the view's join gives it.
        list_->prepareRow = [] {
            // Descripcion and Tipo de Retención read the IPF buffer, which this loads from the
            // company and imputation of the TRFI row.
            fetchOrBlank(IPFLLAVE, [&] {
                IPF().COMPANIA = TRFI().COMPANIA;
                IPF().IMPUTACION = TRFI().IMPUTACION;
            });
        };
        tab(S("?CURRENTTAB"), S("Por Imputacion"));
        button(names::Select, S("&Seleccionar"));
        entry(S("?TRFI:TRANSACCION"), {}, S("@s16"));
        outsideTabs();
        button(names::Close, S("Salir"));
        button(names::Help, S("Ayuda"));
        setCancelControl(names::Close);
        onPressed(names::Browse, [this] { flip(); });
        // Selecting only closes the window. The marks are delivered in Kill, which does not look
        // at the response.
        onAccepted(names::Select, [this](Control&) {
            close(Response::Completed);
            return Level::Notify;
        });
        secure({names::Select, names::Close, names::Help});
    }

    // The base class closes first and its level is returned unchanged, whatever was marked.
    int Kill() override {
        const int level = BrowseManager::Kill();
        for (const QTRFIRow& r : marks_) {
            // A row that was marked and then unmarked is still in marks_ with MARCA 0, so it has
            // to be passed over here.
            if (r.MARCA != 1) continue;
            zort1::QIVA().COMPANIA = r.COMPANIA;
            zort1::QIVA().TRANSACCION = r.TRANSACCION;
            zort1::QIVA().IMPUTACION = r.IMPUTACION;
            zort1::QIVA().ITEM = r.ITEM;
            zort1::QIVA.add();
        }
        return level;
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&FCT.def(), &TRF.def(), &TRFI.def(), &IPF.def()};
    }

    int SetUp() override {
        const SlcTRFIiFilter f = filterFor(kind_, transaction_);
        window().setCaption(f.title);
        // The conditions on the imputation (B) hold through its row, as the view's inner join.
        QString condition = f.filter;
        // Kind "A" tests B.INDCPTORET and is wrapped in the subquery, where A still means the
        // outer template row. Kind "N" tests A's columns alone and needs no wrapping.
        if (condition.contains(QLatin1String("B.")))
            condition = S("EXISTS (SELECT 1 FROM IPF B WHERE B.COMPANIA = A.COMPANIA AND "
                          "B.IMPUTACION = A.IMPUTACION AND ") +
                        condition + QLatin1Char(')');
        list_->setFilter(condition);
        return Level::Benign;
    }

private:
    // The first match is enough because flip keeps at most one entry a row. An untouched row and
    // one unmarked again both give 0.
    std::uint8_t markOf(const TRFIRecord& r) const {
        for (const QTRFIRow& m : marks_)
            if (m.isRow(r)) return m.MARCA;
        return 0;
    }

    // The current row's mark turns over and is kept; rows are kept in the order first marked.
    void flip() {
        if (!list_->selectRow(list_->selected())) return;
        // A copy, so that the comparisons below do not depend on the shared buffer.
        const TRFIRecord row = TRFI();
        // The first press gives 1 and adds an entry, the second sets that entry to 0, the third
        // sets it to 1 again in its old place.
        MARK = markOf(row) == 1 ? 0 : 1;
        bool kept = false;
        for (QTRFIRow& m : marks_)
            if (m.isRow(row)) {
                m.MARCA = MARK;
                kept = true;
            }
        if (!kept && MARK == 1) {
            QTRFIRow m;
            m.COMPANIA = row.COMPANIA;
            m.TRANSACCION = row.TRANSACCION;
            m.IMPUTACION = row.IMPUTACION;
            m.ITEM = row.ITEM;
            m.MARCA = 1;
            marks_.push_back(m);
        }
        // The list reads its rows again so that the mark column shows the new value.
        list_->resetFromFile();
    }

    QString kind_;
    QString transaction_;
    // Set once in the constructor to the list that addList returned; not deleted here.
    BrowseList* list_ = nullptr;
    std::vector<QTRFIRow> marks_; // QTRFI
    // Holds just the result of the last flip; the mark column goes through markOf instead.
    std::uint8_t MARK = 0;        // LOC:MARK, the current row's
};

} // namespace

SlcTRFIiFilter filterFor(const QString& kind, const QString& transaction) {
    struct Kind {
        const char* letter;
        const char* title;
        const char* tpImpt; // null: no condition on the row's type
        // null: no condition on the imputation
        const char* indCptoRet;
    };
    static const Kind kinds[] = {
        {"A", "Seleccionar Imputación Iva", "C", "A"},
        {"R", "Seleccionar Imputación ReteFuente", "C", "R"},
        {"N", "Seleccionar Imputación Normal", "N", nullptr},
        {"O", "Seleccionar Imputación Costo - Otro", "C", "O"},
        {"V", "Seleccionar Imputación ReteIva", "C", "V"},
        {"D", "Seleccionar Imputación ReteIva", nullptr, "D"},
    };
    const QString k = zort::clip(kind);
    for (const Kind& c : kinds) {
        // The match is exact after clipping, so "a" is an unknown kind.
        if (k != QLatin1String(c.letter)) continue;
        // The company comes from the global CIAUSR and not from the caller, so the same arguments
        // give another filter under another company. For kind "R" the conditions are the company,
        // the transaction, TP_IMPT "C" and INDCPTORET "R".
        QString filter = "A.COMPANIA = " + FNSQLFMT(GLO::CIAUSR.str()) + " AND " +
                         "A.TRANSACCION = " + FNSQLFMT(transaction);
        if (c.tpImpt) filter += QStringLiteral(" AND ") + "A.TP_IMPT = " + FNSQLFMT(c.tpImpt);
        if (c.indCptoRet) filter += QStringLiteral(" AND ") + "B.INDCPTORET = " + FNSQLFMT(c.indCptoRet);
        return {S(c.title), zort::clip(filter)};
    }
    return {kTitle, {}};
}

// The window is a temporary that lives until Run returns. Its marks go with it, so QIVA is what
// carries the choice out.
void SlcTRFIi(const QString& kind, const QString& transaction) {
    SlcTRFIiWindow(kind, transaction).Run();
}

} // namespace zort::plan
