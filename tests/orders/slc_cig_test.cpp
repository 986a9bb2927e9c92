// The orders query under the scripted user: the class it starts on and whether the user may
// change it, the title, the orders of the class listed whatever their state, "Orden :" positioning
// on the voucher number, and the lines and details that follow the selection (none for an order
// without lines or a line without details). The host's class is back when it closes.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/globals.h"
#include "frame/scripted_user.h"
#include "orders/slc_cig.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/pro.h"

using namespace zort;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Signs a user in and stores four orders chosen so that a wrong filter or sort order gives a
// different list: O1 and O2 are payments of company C1, O3 is a collection and O4 belongs to
// company C2. The tests write the user's script first and then open the window, which plays it.
class OrdersQuery : public SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it has to be
        // checked here before the session and the rows are set up.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(signIn(
            {.company = "C1", .classShown = "", .windows = {Q("Zort1:SlcCIG")}, .clearRequest = true}));
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Proveedor Uno"}});
        // CH is the only payment form stored, so the order line with form ZZ finds no description.
        row(FPF.def(), {{"FORMAPAGO", "CH"}, {"DESCRIPCION", "Cheque"}});
        // Voucher numbers run against the order numbers: "Orden :" positions on the first.
        order("O1", "P", "0002", "9001", {{"ESTADO", "A"}});
        // By voucher O1 (0002) comes before O2 (0005); by order number O2 (0001) would come before
        // O1 (9001). Sorting on the wrong column therefore reverses the list.
        order("O2", "P", "0005", "0001");
        order("O3", "C", "0001", "0500");
        // With class P and voucher 0001 this order would head the payments if the query did not
        // keep to the company signed in.
        order("O4", "P", "0001", "0300", {{"COMPANIA", "C2"}});
        // O1 gets two lines and O2 none, and of the two lines only F1 gets a detail. The empty
        // cases of the last test come from these gaps.
        row(CIGD.def(), {{"CNSCIG", "O1"},
                         {"CNSFCT", "F1"},
                         {"N_FACTURA", "FAC-1"},
                         {"FORMAPAGO", "CH"},
                         {"VALOR", 100.0}});
        row(CIGD.def(), {{"CNSCIG", "O1"},
                         {"CNSFCT", "F2"},
                         {"N_FACTURA", "FAC-2"},
                         {"FORMAPAGO", "ZZ"},
                         {"VALOR", 50.0}});
        row(CIGH.def(), {{"CNSCIG", "O1"},
                         {"CNSFCT", "F1"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "2205"},
                         {"VALOR", 100.0},
                         {"DB_CR", "DB"}});
    }
    void order(const char* cns, const char* clase, const char* voucher, const char* number,
               const Fields& more = {}) {
        // Values in `more` add columns or replace the ones given here, as COMPANIA does for O4.
        row(CIG.def(),
            {{"CNSCIG", cns},
             {"COMPANIA", "C1"},
             {"CLASE", clase},
             {"N_CBTE", voucher},
             {"N_ORDEN", number},
             {"IDTERCERO", "T1"},
             {"FECHA", makeDate(2026, 12, 1)},
             {"VALOR", 150.0}},
            more);
    }
    // Column `column` of every row of `list`.
    static QStringList cells(const Window& w, const char* list, int column) {
        // Columns count from 0. `list` must name a control of the window, because the result of
        // find is dereferenced without a check.
        QStringList out;
        for (const ListRow& r : w.find(Q(list))->rows)
            out << r[static_cast<size_t>(column)].text.trimmed();
        return out;
    }
    ScriptedUser user;
};

TEST_P(OrdersQuery, TheClassComesFromTheHostOrStartsOnPayments) {
    const struct {
        const char* host;
        const char* title;
        const char* word;
        bool enabled;
        const char* orders; // by internal key, in voucher-number order
    } cases[] = {
        // A class left by another window does not count: only the host's.
        {"", "Ordenes de Egreso", "Egreso", true, "O1,O2"},
        {"C", "Ordenes de Ingreso", "Ingreso", false, "O3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        // CLASE_NOM carries the host's class, while CLASE stands for what another window left
        // behind. CLASE is C in both cases, yet the first must still open on payments.
        GLO::CLASE_NOM = c.host;
        GLO::CLASE = "C";
        // One user serves both cases, so the previous script is dropped before the next one is
        // written.
        user.driver.reset();
        // These steps are only recorded here and run during open(). The lambda may hold `c` by
        // reference because the case outlives that call.
        user.driver.opens(Q("Zort1:SlcCIG"))
            .inspect([&](const Window& w) {
                EXPECT_EQ(w.caption(), Q(c.title));
                EXPECT_EQ(w.find(Q("?LOC:CLASE"))->value.trimmed(), Q(c.word));
                EXPECT_EQ(w.isEnabled(*w.find(Q("?GLO:CLASE"))), c.enabled);
                // O3 is left out of the first case by its class and O4 by its company, while O1 is
                // listed although its ESTADO is A.
                EXPECT_EQ(cells(w, "?BROWSE:1", 8).join(QLatin1Char(',')), Q(c.orders));
                // For an empty list value(0) gives an empty string, so the comparison fails
                // instead of reading past the end.
                EXPECT_EQ(cells(w, "?BROWSE:1", 3).value(0), Q("Proveedor Uno"));
            })
            .press(Q("?Close"));
        zort1::SlcCIG::open();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(GLO::CLASE_NOM.clip(), Q(c.host));
    }
}

TEST_P(OrdersQuery, TheUserSwitchesTheClassAndAllThreeListsFollow) {
    QStringList collections, lines;
    // Row 1 is O1, whose lines are read before the class changes. The order list then holds O3
    // alone, which has no lines, so a row still in ?LIST would belong to the earlier selection.
    user.driver.opens(Q("Zort1:SlcCIG"))
        .select(Q("?BROWSE:1"), 1)
        .inspect([&](const Window& w) { lines = cells(w, "?LIST", 0); })
        .type(Q("?GLO:CLASE"), Q("Cobrar"))
        .inspect([&](const Window& w) {
            EXPECT_EQ(w.caption(), Q("Ordenes de Ingreso"));
            collections = cells(w, "?BROWSE:1", 8);
            EXPECT_TRUE(cells(w, "?LIST", 0).isEmpty());
        })
        .press(Q("?Close"));
    zort1::SlcCIG::open();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(lines, (QStringList{Q("FAC-1"), Q("FAC-2")}));
    EXPECT_EQ(collections, QStringList{Q("O3")});
    // The class typed as the word Cobrar is kept in the global as the code C.
    EXPECT_EQ(GLO::CLASE.clip(), Q("C"));
}

TEST_P(OrdersQuery, OrdenPositionsOnTheVoucherNumber) {
    QString selected;
    // The field is named after the order number but searches vouchers. Among the order numbers the
    // first at or after 0003 would be 9001, so the two columns lead to different rows.
    user.driver.opens(Q("Zort1:SlcCIG"))
        .type(Q("?CIG:N_ORDEN"), Q("0003"))
        .inspect([&](const Window& w) {
            const Control& list = *w.find(Q("?BROWSE:1"));
            // `selected` counts from 1 and rows from 0, hence the subtraction below. A failed
            // ASSERT leaves only this lambda; the outer string then stays empty and the last
            // comparison fails as well.
            ASSERT_GE(list.selected, 1);
            selected = list.rows[static_cast<size_t>(list.selected - 1)][0].text.trimmed();
        })
        .press(Q("?Close"));
    zort1::SlcCIG::open();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    // Voucher 0005 is the first at or after 0003; its order number is 0001.
    EXPECT_EQ(selected, Q("0001"));
}

TEST_P(OrdersQuery, LinesAndDetailsFollowTheSelectionEmptyWhereThereAreNone) {
    struct Seen {
        QStringList lines, forms, details;
    } annulled, lineWithout, withoutLines;
    // The returned lambda keeps a reference to `s`, so the Seen objects must live until open()
    // returns.
    const auto look = [](Seen& s) {
        return [&s](const Window& w) {
            s.lines = cells(w, "?LIST", 0);
            s.forms = cells(w, "?LIST", 2);
            s.details = cells(w, "?LIST:2", 1);
        };
    };
    // The path is O1 with line F1, which has a detail, then F2, which has none, then O2, which has
    // no lines. Going from full to empty shows that the lower lists are cleared and not just left
    // alone.
    user.driver.opens(Q("Zort1:SlcCIG"))
        .select(Q("?BROWSE:1"), 1)
        .select(Q("?LIST"), 1)
        .inspect(look(annulled))
        .select(Q("?LIST"), 2)
        .inspect(look(lineWithout))
        .select(Q("?BROWSE:1"), 2)
        .inspect(look(withoutLines))
        .press(Q("?Close"));
    zort1::SlcCIG::open();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(annulled.lines, (QStringList{Q("FAC-1"), Q("FAC-2")}));
    // A payment form that is not there shows blank.
    EXPECT_EQ(annulled.forms, (QStringList{Q("Cheque"), QString()}));
    EXPECT_EQ(annulled.details, QStringList{Q("2205")});
    EXPECT_TRUE(lineWithout.details.isEmpty());
    EXPECT_TRUE(withoutLines.lines.isEmpty());
    EXPECT_TRUE(withoutLines.details.isEmpty());
}

} // namespace

// Value-parameterized tests run only once they are instantiated; without this line none of the
// tests above would.
ZORT_ON_EVERY_DATABASE(OrdersQuery);
