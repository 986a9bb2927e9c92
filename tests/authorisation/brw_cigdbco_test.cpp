// The payment conditions browse on the real databases, driven by the scripted user: the two modes;
// the lines each condition lists (the opening's pending lines, the refresh and the searches over
// every state of the company and class, never a posted line); the change of a line's conditions
// through the line form; the commitments of the selected order; the reversal of an authorisation
// with the bank movement the line names.
#include "authorisation/brw_cigdbco.h"
#include "authorisation/exports.h"
#include "fixtures/refusals.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/scripted_user.h"
#include "orders/exports.h"
#include "orders/globals.h"
#include "platform/core/dates.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/tables/bco.h"
#include "platform/data/tables/bct.h"
#include "platform/data/tables/bcu.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/mbcd.h"
#include "platform/data/tables/pro.h"
#include "queries/list_columns.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace zort;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

const QString kBrowse = Q("Zort1:BrwCIGDBCO");
const QString kList = Q("?BROWSE:1");
// order() stamps this date on each order, and the commitments test expects it back in GLO::F_D.
const Date kDate = makeDate(2026, 4, 10);

class ConditionsBrowse : public SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that call, so it is
        // checked here before anything touches the database.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(signIn({.company = "C1",
                                        .clase = "P",
                                        .classShown = "P",
                                        .windows = {kBrowse, Q("Zort1:FrmCIGD"), Q("zort1:SlcFCTCIGD")},
                                        .clearRequest = true}));
        // callExported finds a window by its text name, so the exports are registered before any
        // test calls open().
        zort1::registerAuthorisationExports();
        zort1::registerOrdersExports();
        // The mode flags are globals that outlive a test, so each test starts from 0 here and
        // TearDown puts them back.
        zort1::ChangeConditionsMode = 0;
        GLO::TPCHG = 0;
        row(PRO.def(), {{"IDTERCERO", "100"}, {"RAZONSOCIAL", "Tercero Cien"}});
        row(FPF.def(),
            {{"FORMAPAGO", "CHEQUE"}, {"DESCRIPCION", "Cheque"}, {"DB_CR", "CR"}, {"TP_DOCTO", "CH"}});
        row(BCO.def(), {{"BANCO", "01"}, {"NOMBRE", "Banco Uno"}});
        row(BCU.def(), {{"BANCO", "01"}, {"SUCURSAL", "19"}});
        row(BCT.def(), {{"BANCO", "01"}, {"SUCURSAL", "19"}, {"CTA_BCO", "ACC-01"}});
        // O1 and O4 belong to the signed-in company C1 and class P. O2 differs only in company and
        // O3 only in class, so a list showing F-4 or F-5 has dropped one of those two conditions.
        // O4 has third party 200, which a search for prefix 10 must leave out.
        order("O1", "C1", "P", "100", "0001");
        order("O4", "C1", "P", "200", "0004");
        order("O2", "C2", "P", "100", "0002");
        order("O3", "C1", "C", "100", "0003");
        lines();
        // The lower-case x lets the invoice search prove that it ignores case: typing X must find
        // x-6.
        line("O4", "K6", "x-6", {});
        line("O2", "K4", "F-4", {});
        line("O3", "K5", "F-5", {});
    }
    void TearDown() override {
        GLO::TPCHG = 0;
        GLO::FILTRADO = "";
        GLO::CNSCIGSEL = "";
        GLO::F_D = 0;
        zort1::ChangeConditionsMode = 0;
        SignedInTest::TearDown();
    }
    static void order(const char* cns, const char* company, const char* clase, const char* third,
                      const char* number) {
        row(CIG.def(), {{"CNSCIG", cns},
                        {"COMPANIA", company},
                        {"CLASE", clase},
                        {"IDTERCERO", third},
                        {"N_CBTE", number},
                        {"FECHA", kDate},
                        {"VALOR", 100}});
    }
    // The payables order's pending, authorised (by movement M2) and posted lines.
    static void lines() {
        line("O1", "K1", "F-1", {});
        // Only the line's reference to M2 is written. The movement row itself comes from
        // movement(), in the tests that reverse.
        line("O1", "K2", "F-2", {{"ESTADO", "1"}, {"TABLA", "MBC"}, {"TABLACNS", "M2"}});
        // K3 has the same state 1 as K2. What marks it as posted is the filled MCPCNS, so the
        // state alone cannot tell the two apart.
        line("O1", "K3", "F-3", {{"ESTADO", "1"}, {"MCPCNS", "MCP9"}});
    }
    // Writes one line keyed by order and commitment. A call with empty extra fields leaves the
    // state unset, which makes the line pending. CHEQUE matches the payment form row created in
    // SetUp.
    static void line(const char* order, const char* fct, const char* number, const Fields& more) {
        row(CIGD.def(),
            {{"CNSCIG", order},
             {"CNSFCT", fct},
             {"N_FACTURA", number},
             {"FORMAPAGO", "CHEQUE"},
             {"VALOR", 100}},
            more);
    }
    // Writes a movement header that names the order it belongs to, and details numbered from 1.
    // The owning order matters because the reversal must leave another order's movement alone.
    static void movement(const char* cns, const char* order, int details) {
        row(MBC.def(), {{"CNSMBC", cns}, {"COMPANIA", "C1"}, {"TABLA", "CIGD"}, {"TABLACNS", order}});
        for (int i = 1; i <= details; ++i)
            row(MBCD.def(), {{"CNSMBC", cns}, {"ITEM", QString::number(i)}});
    }
    // The cells of a query's rows, ':' between fields, ',' between rows.
    QString rows(const QString& query) {
        QSqlQuery q(db().db());
        // This is an EXPECT because an ASSERT cannot be used in a function that returns a value.
        // If the query fails, no row is read and the result is an empty string.
        EXPECT_TRUE(q.exec(query)) << query.toStdString();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString().trimmed();
            // A cleared line K2 with three blank fields reads "K2:::", and K2 still authorised
            // reads "K2:1:MBC:M2". Null and blank look the same, and padding is trimmed.
            out << cells.join(QLatin1Char(':'));
        }
        return out.join(QLatin1Char(','));
    }
    // Plays the script already queued on the driver, so every step must be added before this call.
    // The values that inspect steps capture can be checked once it returns. The driver's report is
    // printed if the run did not go as scripted.
    void open() {
        EXPECT_TRUE(zort1::callExported(Q("ZORT1:BRWCIGDBCO")));
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    }
    ScriptedUser user;
};

TEST_P(ConditionsBrowse, TheModeNamesTheWindowAndShowsItsOneButton) {
    const struct {
        int mode;
        // The trailing space in both captions is part of the comparison, since the window's
        // caption is not trimmed.
        const char* title;
        bool change, reverse;
    } cases[] = {{0, "Cambiar/Consultar Condiciones ", true, false},
                 {1, "Reversar Autorizaciones ", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        GLO::TPCHG = static_cast<std::uint8_t>(c.mode);
        QString title;
        bool change = false, reverse = false;
        // The same driver serves each case, so the previous case's script is dropped before a new
        // one is queued.
        user.driver.reset();
        user.driver.opens(kBrowse)
            .inspect([&](const Window& w) {
                title = w.caption();
                change = !w.find(Q("?Button8"))->hidden;
                reverse = !w.find(Q("?Button5"))->hidden;
            })
            .press(Q("?Close"));
        open();
        EXPECT_EQ(title, Q(c.title));
        EXPECT_EQ(change, c.change);
        EXPECT_EQ(reverse, c.reverse);
    }
}

TEST_P(ConditionsBrowse, EachConditionKeepsTheCompanyTheClassAndTheUnpostedLines) {
    struct Case {
        const char* name;
        // Steps queued between the opening of the browse and the reading of its list. The opening
        // case adds none, so it sees the list as first loaded.
        std::function<void(HeadlessDriver&)> steps;
        // Invoice numbers in list order. F-3, F-4 and F-5 appear in no case. A button search for
        // 10 gives F-1 and F-2, while accepting the same entry without a button gives only F-1,
        // because the list is still limited to pending lines.
        QStringList listed;
    } const cases[] = {
        {"opening: the pending lines", [](HeadlessDriver&) {}, {Q("F-1"), Q("x-6")}},
        {"refresh: every unposted state",
         [](HeadlessDriver& d) { d.press(Q("?Button10")); },
         {Q("F-1"), Q("F-2"), Q("x-6")}},
        {"a third party's prefix",
         [](HeadlessDriver& d) { d.typeOnly(Q("?LOC:IDTERCERO"), Q("10")).press(Q("?Button6")); },
         {Q("F-1"), Q("F-2")}},
        {"an empty invoice text",
         [](HeadlessDriver& d) { d.typeOnly(Q("?LOC:FACTURA"), Q("")).press(Q("?Button9")); },
         {Q("F-1"), Q("F-2"), Q("x-6")}},
        {"an invoice prefix in either case",
         [](HeadlessDriver& d) { d.typeOnly(Q("?LOC:FACTURA"), Q("X")).press(Q("?Button9")); },
         {Q("x-6")}},
        {"an accepted entry keeps its prefix over the pending lines",
         [](HeadlessDriver& d) { d.type(Q("?LOC:IDTERCERO"), Q("10")); },
         {Q("F-1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList listed;
        user.driver.reset();
        user.driver.opens(kBrowse);
        // Calls on the driver play in the order they are made, so the case's steps must be added
        // before the inspect that reads the list.
        c.steps(user.driver);
        user.driver.inspect([&](const Window& w) { listed = column(w, kList, "Factura"); })
            .press(Q("?Close"));
        open();
        EXPECT_EQ(listed, c.listed);
    }
}

TEST_P(ConditionsBrowse, TheLineFormChangesTheSelectedLinesBankAndTheListShowsIt) {
    QString caption, bank;
    // Row 1 of the opening list is F-1, which is line K1 of O1. The bank, branch and account typed
    // below are the rows SetUp created, entered from the widest to the narrowest.
    user.driver.opens(kBrowse)
        .select(kList, 1)
        .press(Q("?Button8"))
        .opens(Q("Zort1:FrmCIGD"))
        .inspect([&](const Window& w) { caption = w.caption(); })
        .type(Q("?CIGD:FORMAPAGO"), Q("CHEQUE"))
        .type(Q("?CIGD:BANCO"), Q("01"))
        .type(Q("?CIGD:SUCURSAL"), Q("19"))
        .type(Q("?CIGD:CTA_BCO"), Q("ACC-01"))
        .press(Q("?OK"))
        .inspect([&](const Window& w) { bank = column(w, kList, "Banco").value(0); })
        .press(Q("?Close"));
    open();
    EXPECT_EQ(caption, Q("Cambiar Condiciones del Item de Comprobantes"));
    EXPECT_EQ(bank, Q("01"));
    // SetUp left this at 0, so 1 shows that the change button set the mode.
    EXPECT_EQ(zort1::ChangeConditionsMode, 1);
    // The line is read again by its key, so the check sees what was stored and not what the form
    // left in the buffer.
    CIGD().clear();
    CIGD().CNSCIG = "O1";
    CIGD().CNSFCT = "K1";
    ASSERT_TRUE(CIGD.file().tryFetch(CIGDLLAVE));
    EXPECT_EQ(CIGD().CTA_BCO.clip(), Q("ACC-01"));
}

// With no line listed, the buffers still hold the line read last (here another company's): neither
// button opens anything on it; the person is told why.
TEST_P(ConditionsBrowse, WithNoLineListedTheButtonsSaySoAndOpenNothing) {
    // Loads O2's line into the shared buffer before the browse opens, so a button that relied on
    // the buffer would have a real but wrong line to act on.
    CIGD().clear();
    CIGD().CNSCIG = "O2";
    CIGD().CNSFCT = "K4";
    ASSERT_TRUE(CIGD.file().tryFetch(CIGDLLAVE));
    // Starts at -1 so that an inspect that never ran cannot pass for an empty list.
    int rowsShown = -1;
    user.driver.opens(kBrowse)
        .type(Q("?LOC:IDTERCERO"), Q("999"))
        .inspect([&](const Window& w) { rowsShown = static_cast<int>(w.find(kList)->rows.size()); })
        .press(Q("?Button8"))
        .answer(Q("La lista no tiene registros que cambiar."), Button::OK)
        .press(Q("?Button7"))
        .answer(Q("La lista no tiene registros que consultar."), Button::OK)
        .press(Q("?Close"));
    open();
    EXPECT_EQ(rowsShown, 0);
    // Still 0, so the change button stopped before it set the mode.
    EXPECT_EQ(zort1::ChangeConditionsMode, 0);
}

TEST_P(ConditionsBrowse, TheCommitmentsOfTheSelectedOrderOpenOnItsDate) {
    QString voucher;
    // Row 2 of the pending list is x-6, of order O4. Its voucher 0004 differs from the first row's
    // 0001, so the test shows that the selection is followed. The two closes end the commitments
    // window and then the browse.
    user.driver.opens(kBrowse)
        .select(kList, 2)
        .press(Q("?Button7"))
        .opens(Q("zort1:SlcFCTCIGD"))
        .inspect([&](const Window& w) { voucher = w.find(Q("?CIG:N_CBTE"))->value.trimmed(); })
        .press(Q("?Close"))
        .press(Q("?Close"));
    open();
    EXPECT_EQ(voucher, Q("0004"));
    EXPECT_EQ(GLO::CNSCIGSEL.clip(), Q("O4"));
    EXPECT_EQ(GLO::F_D, kDate);
}

TEST_P(ConditionsBrowse, TheReversalTakesTheMovementTheLineNamesAndClearsTheLinesNamingIt) {
    struct Case {
        const char* name;
        std::function<void(ConditionsBrowse&)> prime;
        const char* movements; // MBC keys left
        const char* details;   // MBCD keys left
        const char* lines;     // O1's and O5's lines: commitment, state, table, key
    } const cases[] = {
        {"a movement per line: its own goes, the others keep theirs",
         [](ConditionsBrowse&) {
             // Both movements belong to O1, so a deletion by order would take M7 as well. Only M2,
             // named by the selected line K2, may go.
             movement("M2", "O1", 2);
             movement("M7", "O1", 1);
             line("O1", "K7", "F-7", {{"ESTADO", "1"}, {"TABLA", "MBC"}, {"TABLACNS", "M7"}});
         },
         "M7", "M7", "K1:::,K2:::,K3:1::,K7:1:MBC:M7"},
        {"one for a two-line order: gone, both lines cleared",
         [](ConditionsBrowse&) {
             movement("M2", "O1", 2);
             // K7 names M2 too, so reversing from K2 must also clear K7, or it would point at a
             // deleted movement.
             line("O1", "K7", "F-7", {{"ESTADO", "1"}, {"TABLA", "MBC"}, {"TABLACNS", "M2"}});
         },
         "", "", "K1:::,K2:::,K3:1::,K7:::"},
        {"another order's movement stays", [](ConditionsBrowse&) { movement("M2", "O9", 1); }, "M2", "M2",
         "K1:::,K2:::,K3:1::"},
        {"a line not of a movement: nothing deleted, the line cleared",
         [](ConditionsBrowse&) {
             movement("M2", "O1", 1);
             // The line still holds key M2 but under another table name, so M2 must not be taken
             // for its movement. A failed ASSERT here leaves only the lambda, which is why the
             // loop checks for fatal failures after priming.
             ASSERT_TRUE(CIGD.file().trySql(Q("UPDATE CIGD SET TABLA = 'CHQ' WHERE CNSFCT = 'K2'")));
         },
         "M2", "M2", "K1:::,K2:::,K3:1::"},
        {"a refused detail statement: no change",
         [](ConditionsBrowse&) {
             movement("M2", "O1", 2);
             // With the detail deletion refused, the header, both details and the line's state
             // must all remain: the reversal happens whole or not at all.
             refuse("DELETE", "MBCD", "detalle bloqueado");
         },
         "M2", "M2,M2", "K1:::,K2:1:MBC:M2,K3:1::"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* sql :
             {"DELETE FROM MBCD", "DELETE FROM MBC", "DELETE FROM CIGD WHERE CNSCIG = 'O1'"})
            ASSERT_TRUE(CIGD.file().trySql(Q(sql)));
        // The standard lines are rebuilt after the clean-up and before priming, because one case
        // alters K2 and others add K7 beside them.
        lines();
        c.prime(*this);
        if (HasFatalFailure()) return;
        GLO::TPCHG = 1;
        // A marker value, checked after the run, to show that the browse leaves the caller's
        // filter as it found it.
        GLO::FILTRADO = "antes";
        user.driver.reset();
        // The opening lists only pending lines, so the refresh is needed to bring the authorised
        // F-2 into row 2.
        user.driver.opens(kBrowse).press(Q("?Button10"));
        // The row of the line, by the order the refresh lists: F-1, F-2, then O1's others.
        user.driver.select(kList, 2).press(Q("?Button5"));
        // Only the refused case shows a message to answer. It is recognised by the start of its
        // name, so renaming that case means changing this test too.
        if (QLatin1String(c.name).startsWith(QLatin1String("a refused"))) user.driver.answer(Button::OK);
        user.driver.press(Q("?Close"));
        open();
        EXPECT_EQ(rows(Q("SELECT CNSMBC FROM MBC ORDER BY CNSMBC")), Q(c.movements));
        EXPECT_EQ(rows(Q("SELECT CNSMBC FROM MBCD ORDER BY CNSMBC")), Q(c.details));
        EXPECT_EQ(
            rows(Q("SELECT CNSFCT, ESTADO, TABLA, TABLACNS FROM CIGD WHERE CNSCIG = 'O1' ORDER BY CNSFCT")),
            Q(c.lines));
        EXPECT_EQ(GLO::FILTRADO.str(), Q("antes"));
    }
}

TEST_P(ConditionsBrowse, AVanishedLineIsNotReversed) {
    // One header and one detail, so each query at the end must return exactly M2.
    movement("M2", "O1", 1);
    GLO::TPCHG = 1;
    // K2 is deleted from the database after it is selected and before the button is pressed, so
    // the list shows a line that no longer exists. Its movement must stay untouched.
    user.driver.opens(kBrowse)
        .press(Q("?Button10"))
        .select(kList, 2)
        .inspect(
            [](const Window&) { ASSERT_TRUE(CIGD.file().trySql(Q("DELETE FROM CIGD WHERE CNSFCT = 'K2'"))); })
        .press(Q("?Button5"))
        .press(Q("?Close"));
    open();
    EXPECT_EQ(rows(Q("SELECT CNSMBC FROM MBC")), Q("M2"));
    EXPECT_EQ(rows(Q("SELECT CNSMBC FROM MBCD")), Q("M2"));
}

} // namespace

// Parameterised tests run only once they are instantiated. This runs the whole suite against each
// database.
ZORT_ON_EVERY_DATABASE(ConditionsBrowse);
