// The commitments of an order on the real databases, driven by the scripted user: only the active
// commitments the order has a line for and, of each, only the items the order has a detail for;
// the day columns and the overdue colours against the order's date; the names looked up for the
// highlighted rows; the title by class.
#include "authorisation/exports.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/scripted_user.h"
#include "platform/core/dates.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/window_conventions.h"
#include "queries/list_columns.h"

using namespace zort;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;

namespace {

// Decodes the literal as UTF-8, so that accented headers and names, such as "Cuota Número :" and
// "Pérez", compare equal to what the window shows.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

const QString kWindow = Q("zort1:SlcFCTCIGD");
const QString kCommitments = Q("?BROWSE:1");
const QString kItems = Q("?LIST");
// Every due date below is set as an offset from this day, so the expected day counts don't depend
// on the day the tests run.
const Date kOrderDate = makeDate(2026, 5, 20);

// Seeds order O1, which the tests open, and O2, which holds what must not be listed. A test first
// queues the driver's script, then calls open(), which runs the window through that script. What
// the script saw is kept in locals and checked afterwards.
class OrderCommitments : public SignedInTest {
protected:
    void SetUp() override {
        // Starts from DatabaseTest and signs in below with this test's own company, class and
        // window, in place of SignedInTest's SetUp.
        DatabaseTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before any row is written.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(
            signIn({.company = "C1", .clase = "P", .windows = {kWindow}, .clearRequest = true}));
        zort1::registerAuthorisationExports();
        // The first name ends in a blank on purpose: the window must still show "Ana Pérez" with a
        // single one. No row is written for C9, the collector of K1.
        row(FUN.def(), {{"FUNCIONARIO", "V1"}, {"NOMBRE", "Ana "}, {"APELLIDO", "Pérez"}});
        row(PRO.def(), {{"IDTERCERO", "100"}, {"RAZONSOCIAL", "Proveedor Uno"}});
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "IMP1"}, {"DESCRIPCION", "Servicios"}});
        row(CIG.def(), {{"CNSCIG", "O1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_CBTE", "00000007"},
                        {"FECHA", kOrderDate}});
        row(CIG.def(), {{"CNSCIG", "O2"}, {"COMPANIA", "C1"}, {"CLASE", "P"}, {"FECHA", kOrderDate}});
        // Due on the order's date, a day earlier (overpaid) and a day later; annulled; not in it.
        commitment("K1", "F-1", kOrderDate, 0, {{"VENDEDOR", "V1"}, {"COBRADOR", "C9"}});
        // One day overdue and paid 1,200 of 1,000, which gives the balance of -200.00.
        commitment("K2", "F-2", kOrderDate - 1, 1200);
        // Not due until the next day and paid in full: one day ahead, balance 0.00.
        commitment("K5", "F-5", kOrderDate + 1, 1000);
        commitment("K3", "F-3", kOrderDate, 0, {{"ESTADO", "A"}});
        commitment("K4", "F-4", kOrderDate, 0);
        // K3 gets a line like the others, so only its annulled state can keep it out. K4 is left
        // out here, so only the missing line can exclude it.
        for (const char* k : {"K1", "K2", "K3", "K5"})
            row(CIGD.def(), {{"CNSCIG", "O1"}, {"CNSFCT", k}, {"N_FACTURA", k}});
        row(CIGD.def(), {{"CNSCIG", "O2"}, {"CNSFCT", "K4"}, {"N_FACTURA", "K4"}});
        // The due date goes back a day per item: item 1 on 20 May, item 2 on the 19th, item 3 on
        // the 18th. Item 3 is therefore two days past on the order's date.
        for (int n : {1, 2, 3})
            row(FCTI.def(), {{"CNSFCT", "K1"},
                             {"N_CUOTA", n},
                             {"IMPUTACION", "IMP1"},
                             {"DB_CR", "DB"},
                             {"VR_TOTAL", 300},
                             {"ACUM_PAG", 100},
                             {"F_P_C", kOrderDate - n + 1}});
        // Item 1 taken twice over (two imputations), item 2 by the other order only.
        detail("O1", "K1", 1, "IMP1");
        // A second detail for the same item: item 1 must still be listed once, not once per
        // detail.
        detail("O1", "K1", 1, "IMP2");
        detail("O2", "K1", 2, "IMP1");
        detail("O1", "K1", 3, "IMP1");
    }
    // These globals outlive the fixture, so they are blanked to keep one test's order and class
    // from reaching the next.
    void TearDown() override {
        GLO::CNSCIGSEL = "";
        GLO::CLASE = "";
        GLO::F_D = 0;
        SignedInTest::TearDown();
    }
    // The value is fixed at 1,000, so the balance expected in a test is 1,000 less `paid`. `more`
    // adds fields to the row.
    void commitment(const char* key, const char* number, Date due, double paid, const Fields& more = {}) {
        row(FCT.def(),
            {{"CNSFCT", key},
             {"COMPANIA", "C1"},
             {"CLASE", "P"},
             {"IDTERCERO", "100"},
             {"N_FACTURA", number},
             {"F_VENCE", due},
             {"VR_FACTURA", 1000},
             {"VR_TOTAL", 1000},
             {"ACUM_PAG", paid}},
            more);
    }
    void detail(const char* order, const char* key, int n, const char* imputation) {
        row(CIGH.def(), {{"CNSCIG", order}, {"CNSFCT", key}, {"N_CUOTA", n}, {"IMPUTACION", imputation}});
    }
    // As the callers leave it: the order in the buffer and its key, the order's date.
    void open() {
        // The key must be set after the buffer is cleared and before the fetch. The fetch then
        // brings in the order's date, which is copied to GLO::F_D below.
        CIG().clear();
        CIG().CNSCIG = "O1";
        ASSERT_TRUE(CIG.file().tryFetch(CIGLLAVE0));
        GLO::CNSCIGSEL = CIG().CNSCIG.clip();
        GLO::F_D = CIG().FECHA;
        EXPECT_TRUE(zort1::callExported(Q("ZORT1:SLCFCTCIGD")));
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    }
    ScriptedUser user;
};

// The cell of `header` in each row of a list.
std::vector<ListCell> cells(const Window& w, const QString& list, const char* header) {
    const Control& l = *w.find(list);
    std::vector<ListCell> out;
    // An unknown header gives an empty result, and the cells are copies, so they can be checked
    // once the window has closed.
    for (size_t c = 0; c < l.columns.size(); ++c)
        if (l.columns[c].header == Q(header))
            for (const ListRow& r : l.rows)
                out.push_back(r.at(c));
    return out;
}

TEST_P(OrderCommitments, ListsTheOrdersActiveCommitmentsWithTheirDaysColoursAndBalances) {
    QStringList numbers, past, ahead, balance, voucher;
    std::vector<ListCell> pastCells;
    user.driver.opens(kWindow)
        .inspect([&](const Window& w) {
            numbers = column(w, kCommitments, "Factura");
            past = column(w, kCommitments, "-");
            ahead = column(w, kCommitments, "+");
            balance = column(w, kCommitments, "Saldo");
            pastCells = cells(w, kCommitments, "-");
            voucher << w.find(Q("?CIG:N_CBTE"))->value.trimmed() << w.caption();
        })
        .press(Q("?Close"));
    open();
    EXPECT_EQ(numbers, (QStringList{Q("F-1"), Q("F-2"), Q("F-5")}));
    // Days past are the order's date less the due date and stop at zero: F-2 gives 20 - 19 = 1,
    // while F-5, due on the 21st, gives 0 here and 1 under "+".
    EXPECT_EQ(past, (QStringList{Q("0"), Q("1"), Q("0")}));
    EXPECT_EQ(ahead, (QStringList{Q("0"), Q("0"), Q("1")}));
    EXPECT_EQ(balance, (QStringList{Q("1,000.00"), Q("-200.00"), Q("0.00")}));
    // Fatal, because the lines below index three cells.
    ASSERT_EQ(pastCells.size(), 3u);
    EXPECT_EQ(pastCells[0].colours, CellColours{});
    // Only the overdue row is coloured, even though F-2 is overpaid: the date decides, not the
    // balance.
    EXPECT_EQ(pastCells[1].colours, (CellColours{Colour::Red, Colour::Yellow, Colour::Yellow, Colour::Red}));
    EXPECT_EQ(pastCells[2].colours, CellColours{});
    EXPECT_EQ(voucher, (QStringList{Q("00000007"), Q("Cuentas Por Pagar")}));
}

TEST_P(OrderCommitments, ListsOnlyTheItemsTheOrderTakesWithTheNamesOfTheHighlightedRows) {
    QStringList items, itemPast, itemAhead, names, second;
    user.driver.opens(kWindow)
        .inspect([&](const Window& w) {
            items = column(w, kItems, "Cuota Número :");
            itemPast = column(w, kItems, "Antes");
            itemAhead = column(w, kItems, "Despues");
            for (const char* c : {"?PRO:RAZONSOCIAL", "?LOC:ASE", "?LOC:COB", "?IPF:DESCRIPCION"})
                names << w.find(Q(c))->value;
        })
        .select(kCommitments, 2)
        .inspect([&](const Window& w) { second = column(w, kItems, "Cuota Número :"); })
        .press(Q("?Close"));
    open();
    // Item 2 exists in K1 but only O2 has a detail for it, so it is missing here.
    EXPECT_EQ(items, (QStringList{Q("1"), Q("3")}));
    EXPECT_EQ(itemPast, (QStringList{Q("0"), Q("2")}));
    EXPECT_EQ(itemAhead, (QStringList{Q("0"), Q("0")}));
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names[0].trimmed(), Q("Proveedor Uno"));
    EXPECT_EQ(names[1].trimmed(), Q("Ana Pérez"));
    EXPECT_TRUE(names[2].trimmed().isEmpty()) << "an unknown collector: no name";
    EXPECT_EQ(names[3].trimmed(), Q("Servicios"));
    // Moving to the second row, F-2, fills the item list again. That commitment has no items, so
    // nothing of F-1's may remain.
    EXPECT_TRUE(second.isEmpty());
}

TEST_P(OrderCommitments, TheTitleFollowsTheClass) {
    const struct {
        const char* clase;
        // The lower-case "c" must be read as the collections class, and a class that is neither
        // falls back to the general title.
        const char* title;
    } cases[] = {{"P", "Cuentas Por Pagar"}, {"c", "Cuentas Por Cobrar"}, {"X", "Compromisos Financieros"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clase);
        GLO::CLASE = c.clase;
        QString title;
        // Each case runs the window again, so the driver starts from an empty script.
        user.driver.reset();
        user.driver.opens(kWindow).inspect([&](const Window& w) { title = w.caption(); }).press(Q("?Close"));
        open();
        EXPECT_EQ(title, Q(c.title));
        // Reading "c" as "C" must not be written back to the global.
        EXPECT_EQ(GLO::CLASE.str(), Q(c.clase)) << "the class is the caller's";
    }
}

} // namespace

ZORT_ON_EVERY_DATABASE(OrderCommitments);
