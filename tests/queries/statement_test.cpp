// The statement of account and the cancelled-commitments query on the real databases, driven by
// the scripted user: the rows each kind and range keeps, on both tabs and for the company signed
// in only, the search by document number, the top line, the staff names under the list, the
// choice of a commitment, the statement's parameter window, the collections query with its
// parameter window, and the annulled commitments.
#include "list_columns.h"
#include "query_fixture.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/cign.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/rights.h"
#include "queries/exports.h"
#include "queries/statements/slc_fct.h"
#include "queries/statements/slc_fct_anula.h"
#include "queries/statements/slc_recaudo_fct.h"

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::column;
using zort::testing::row;

namespace {

// Reads the literal as UTF-8, which the accented names and headings need: "Pérez" and "Cuota
// Número :" would not match the window's text if their bytes were taken as Latin-1.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

const QString kStatement = Q("zort1:SlcFCT");
const QString kCommitments = Q("?BROWSE:1");
// The due dates are set around this day, which is also the statement's date. Commitments at kRef -
// 3 and kRef - 1 are due by then; K4 at kRef + 5 is not, so the scheduled kind leaves it out.
const Date kRef = makeDate(2026, 3, 31);

// The document numbers in the order the list shows them, so a comparison with an expected list
// checks the sorting as well as the rows kept.
QStringList numbers(const Window& w) {
    return column(w, kCommitments, "Factura");
}

// The base of every fixture in this file. It fills the globals the statement reads, signs in and
// stores commitments that mostly differ in one respect, so that a wrong row in a list points to
// the rule that let it in. Derived fixtures add their own rows and rights after this SetUp.
class Statement : public zort::testing::QueryTest {
protected:
    void SetUp() override {
        // The qualified call goes straight to the database set-up, because the sign-in follows
        // below with this fixture's own class, window and request settings. TearDown still ends
        // through SignedInTest, which undoes the sign-in.
        DatabaseTest::SetUp();
        // A skip or a fatal failure inside a called function only leaves that function. Without
        // this check the set-up would go on writing rows to a database that is not there; each
        // derived SetUp repeats it for the same reason.
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::TP_REV = "General";
        GLO::F_D = kRef;
        GLO::SELEC = "No";
        signIn({.classShown = "", .windows = {kStatement}, .clearRequest = true});
        if (HasFatalFailure()) return;
        // The first name is stored with a trailing blank on purpose: the names under the list must
        // still read "Ana Pérez", with a single space between them.
        row(FUN.def(),
            {{"FUNCIONARIO", "V1"}, {"NOMBRE", "Ana "}, {"APELLIDO", "Pérez"}, {"CATEGORIA", "Vendedor"}});
        dueCommitment("K1", "100", "F-100", kRef, {{"ACUM_PAG", 1000}}); // paid in full
        // The one commitment with both a seller and a collector, so that the two staff ranges each
        // find just F-120. C9 has no staff row in this fixture, which the test of the staff names
        // relies on.
        dueCommitment("K2", "100", "F-120", kRef - 1, {{"VENDEDOR", "V1"}, {"COBRADOR", "C9"}});
        dueCommitment("K3", "100", "F-300", kRef - 1, {{"ACUM_PAG", 1200}}); // overpaid
        dueCommitment("K4", "20", "F-412", kRef + 5, {{"VENDEDOR", "V2"}});
        // The blank third party sorts before every code, so F-500 is row 1 of the general list,
        // and it is the row that a range with two blank bounds keeps.
        dueCommitment("K5", "", "F-500", kRef - 3);
        // K6 and K7 would be listed but for their class and their company: K6 is a receivable and
        // K7 belongs to C2. Either number in a payables list means that one of these filters is
        // lost.
        dueCommitment("K6", "100", "F-600", kRef, {{"CLASE", "C"}});
        dueCommitment("K7", "100", "F-700", kRef, {{"COMPANIA", "C2"}});
        // The quote tests how the number gets into a statement, and the "12" after it lets the
        // fragment search find this row next to F-120 and F-412.
        dueCommitment("K8", "30", "O'12", kRef - 3);
        // Three items of 500: one paid exactly, one overpaid with 600 and one unpaid. The
        // statement lists 1 and 3, the collections query 1 and 2.
        item("K1", 1, 500, 500);
        item("K1", 2, 500, 600);
        item("K1", 3, 500, 0);
    }
    // The globals outlive a test, so a range or kind left here would narrow the lists of the next
    // one. GLO::CLASE is not among them: a test that sets it blanks it again itself.
    void TearDown() override {
        GLO::TP_REV = "";
        GLO::SELEC = "";
        GLO::DESDE = "";
        GLO::HASTA = "";
        GLO::F_D = 0;
        SignedInTest::TearDown();
    }
    void item(const char* key, int n, double total, double paid) {
        row(FCTI.def(), {{"CNSFCT", key},
                         {"N_CUOTA", n},
                         {"DB_CR", "DB"},
                         {"VR_TOTAL", total},
                         {"ACUM_PAG", paid},
                         {"F_P_C", kRef}});
    }
    // Runs the statement against the steps queued so far and returns its response. Request 0 is
    // plain browsing; Request::Select opens it to hand a commitment back.
    int open(int request = 0) { return run(zort1::SlcFCT, request); }
};

// Each case sets the four hand-over globals, opens the statement once and reads the list on both
// tabs. The second reading follows an empty search text, which brings up the other tab without
// filtering, so both readings must equal the same expected list.
TEST_P(Statement, TheKindAndTheRangeKeepTheirRowsOnBothTabs) {
    struct Case {
        const char* name;
        const char* kind;
        // "No" means no range, and then the bounds are not used. The kind of range is matched
        // whatever its case: one row passes "tercero" in small letters and expects the same
        // filtering.
        const char* selec;
        // Both bounds are inclusive and compared as text. "100" sorts before "20", so 100 to 20
        // keeps both codes and drops 30, while 20 to 100 is an inverted range and keeps nothing.
        const char* from;
        const char* to;
        // In list order: by third party as text, then by number. The general case thus runs blank
        // (F-500), 100 (F-100, F-120), 20 (F-412) and 30 (O'12).
        QStringList listed;
    } const cases[] = {
        {"general, paid in full too",
         "General",
         "No",
         "",
         "",
         {Q("F-500"), Q("F-100"), Q("F-120"), Q("F-412"), Q("O'12")}},
        {"programadas", "Programadas", "No", "", "", {Q("F-500"), Q("F-120"), Q("O'12")}},
        {"one third party", "General", "Tercero", "100", "100", {Q("F-100"), Q("F-120")}},
        {"codes as text: 20 after 100",
         "General",
         "tercero",
         "100",
         "20",
         {Q("F-100"), Q("F-120"), Q("F-412")}},
        {"inverted bounds", "General", "Tercero", "20", "100", {}},
        {"blank bounds: blank codes", "General", "Tercero", "", "", {Q("F-500")}},
        {"the seller's code", "General", "Vendedor", "V1", "V1", {Q("F-120")}},
        {"the collector's code", "General", "Cobrador", "C9", "C9", {Q("F-120")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::TP_REV = c.kind;
        GLO::SELEC = c.selec;
        GLO::DESDE = c.from;
        GLO::HASTA = c.to;
        QStringList first, second;
        // Each case opens the window anew, so the driver has to start without steps or results of
        // the case before.
        d().reset();
        // These calls only queue the steps; they run inside open(). The lambdas write into locals
        // by reference, so those locals must live until open() has returned, and the comparisons
        // have to come after it.
        d().opens(kStatement)
            .inspect([&](const Window& w) { first = numbers(w); })
            .type(Q("?LOC:FACTURA"), QString()) // the second tab: its own order
            .inspect([&](const Window& w) { second = numbers(w); })
            .press(Q("?CLOSE"));
        open();
        EXPECT_EQ(first, c.listed);
        EXPECT_EQ(second, c.listed);
    }
}

// Row 2 of the general list is F-100, the commitment with the three items. Item 2, paid 600 of
// 500, drops out, while item 1 with nothing left to pay stays: the limit is paid more than the
// total, not paid in full.
TEST_P(Statement, TheGeneralKindListsPaidItemsButNeverOverpaidOnes) {
    QStringList general, scheduled;
    d().opens(kStatement)
        .select(kCommitments, 2)
        .inspect([&](const Window& w) { general = column(w, Q("?LIST"), "Cuota Número :"); })
        .press(Q("?CLOSE"));
    open();
    EXPECT_EQ(general, (QStringList{Q("1"), Q("3")}));
}

// The typed text takes effect through ?BUTTON4, and ?BUTTON5 lifts the filter. Going to "Cobrar"
// and back to "Pagar" makes the list load again, so an equal result shows that the filter belongs
// to the window and not to one loading of the list.
TEST_P(Statement, TheSearchFindsAFragmentAnywhereAndTheClearListsAllAgain) {
    QStringList found, quoted, cleared, afterClass;
    QString kept;
    d().opens(kStatement)
        .type(Q("?LOC:FACTURA"), Q("12"))
        .press(Q("?BUTTON4"))
        .inspect([&](const Window& w) { found = numbers(w); })
        // The search stays through a class change.
        .type(Q("?GLO:CLASE"), Q("Cobrar"))
        .type(Q("?GLO:CLASE"), Q("Pagar"))
        .inspect([&](const Window& w) { afterClass = numbers(w); })
        .type(Q("?LOC:FACTURA"), Q("O'"))
        .press(Q("?BUTTON4"))
        .inspect([&](const Window& w) { quoted = numbers(w); })
        .press(Q("?BUTTON5"))
        .inspect([&](const Window& w) {
            cleared = numbers(w);
            kept = w.find(Q("?LOC:FACTURA"))->value.trimmed();
        })
        .press(Q("?CLOSE"));
    open();
    EXPECT_EQ(found, (QStringList{Q("F-120"), Q("F-412"), Q("O'12")}));
    EXPECT_EQ(afterClass, found);
    // An undoubled quote would end the SQL literal early and break the statement. Finding exactly
    // O'12 shows that the text is searched for as typed.
    EXPECT_EQ(quoted, QStringList{Q("O'12")});
    EXPECT_EQ(cleared, (QStringList{Q("F-500"), Q("F-100"), Q("F-120"), Q("F-412"), Q("O'12")}));
    // The clear button lifts the filter but leaves the typed text in its field, so the next press
    // of the search button can use it again.
    EXPECT_EQ(kept, Q("O'"));
}

// The line is put together from up to three parts: the kind, "al" with the date, and "Por" with
// the range. The general kind leaves the date out even though F_D is set, and "No" leaves the
// range out.
TEST_P(Statement, TheTopLineTellsTheKindAndTheRange) {
    struct Case {
        const char* kind;
        const char* selec;
        Date date;
        QString top;
    } const cases[] = {
        {"General", "Vendedor", kRef, Q("General Por Vendedor")},
        {"Programadas", "Cobrador", makeDate(2024, 12, 31), Q("Programadas al 31.12.2024 Por Cobrador")},
        {"Programadas", "No", kRef, Q("Programadas al 31.03.2026")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top.toStdString());
        GLO::TP_REV = c.kind;
        GLO::SELEC = c.selec;
        GLO::F_D = c.date;
        d().reset();
        d().opens(kStatement)
            .inspect([&](const Window& w) {
                EXPECT_EQ(w.find(Q("?LOC:PROGRA"))->value.trimmed(), c.top);
                EXPECT_EQ(w.caption(), Q("Estado de Cuentas Por Pagar"));
            })
            .press(Q("?CLOSE"));
        open();
    }
}

// The values are copied while the window is open, since its controls are gone by the time of the
// checks. Row 3 is visited before row 1 so that a seller's name left standing from F-120 would
// show up under F-500.
TEST_P(Statement, TheStaffNamesJoinBothFieldsAndAMissingOneIsABlank) {
    QString seller, collector, none;
    d().opens(kStatement)
        .select(kCommitments, 3) // F-120: seller V1, collector not on file
        .inspect([&](const Window& w) {
            seller = w.find(Q("?LOC:ASE"))->value;
            collector = w.find(Q("?LOC:COB"))->value;
        })
        .select(kCommitments, 1) // F-500: no seller
        .inspect([&](const Window& w) { none = w.find(Q("?LOC:ASE"))->value; })
        .press(Q("?CLOSE"));
    open();
    EXPECT_EQ(seller.trimmed(), Q("Ana Pérez"));
    EXPECT_EQ(collector.trimmed(), QString());
    EXPECT_EQ(none.trimmed(), QString());
}

// The page reads only what it shows; the commitment handed back is whole, fields it never shows
// included.
TEST_P(Statement, SelectingReturnsTheHighlightedCommitment) {
    // Values set behind the window's back, in columns the list does not show. They can only reach
    // the FCT buffer if selecting reads the whole row again.
    exec(Q("UPDATE FCT SET PLAZO = 45, CUOTA = 77 WHERE CNSFCT = 'K2'"));
    d().opens(kStatement).select(kCommitments, 3).press(Q("?SELECT"));
    EXPECT_EQ(open(Request::Select), Response::Completed);
    // The choice comes back through the shared FCT record buffer; the return value says only that
    // one was made.
    EXPECT_EQ(FCT().N_FACTURA.str(), Q("F-120"));
    EXPECT_EQ(FCT().PLAZO, 45);
    EXPECT_EQ(FCT().CUOTA, 77);
}

// Adds what the parameter window needs: the procedures registered by name, the right to open it,
// and the third parties and staff its pickers offer. C9 is on file here, unlike in the base
// fixture.
class StatementParameters : public Statement {
protected:
    void SetUp() override {
        Statement::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The parameter window is called by its exported name, so the exports must be registered
        // before any test calls parameters().
        zort1::registerQueriesExports();
        ASSERT_TRUE(security::setRights(Q("ANA"), Q("ZORT1"), kParameters, {}));
        row(PRO.def(), {{"IDTERCERO", "100"}, {"RAZONSOCIAL", "Cien"}});
        row(PRO.def(), {{"IDTERCERO", "20"}, {"RAZONSOCIAL", "Veinte"}});
        row(FUN.def(),
            {{"FUNCIONARIO", "C9"}, {"NOMBRE", "Luis"}, {"APELLIDO", "Gómez"}, {"CATEGORIA", "Cobrador"}});
        row(FUN.def(),
            {{"FUNCIONARIO", "V3"}, {"NOMBRE", "Eva"}, {"APELLIDO", "Sanz"}, {"CATEGORIA", "Vendedor"}});
    }
    // Opens the parameter window through the export table, under an upper-case name, while the
    // driver knows the window by its mixed-case one. The request is zeroed first so that none left
    // by an earlier call decides how it opens.
    void parameters() {
        data::ctx().GlobalRequest = 0;
        zort1::callExported(Q("ZORT1:WINESTCXCXP"));
        EXPECT_TRUE(d().clean()) << d().report().toStdString();
    }
    // The two codes and their lookup buttons appear and disappear together. The checks are not
    // fatal, and the control's name is added to each, so one run tells every control that is out
    // of step.
    static void rangeShown(const Window& w, bool shown) {
        for (const char* c : {"?GLO:DESDE", "?BUTTON4", "?GLO:HASTA", "?BUTTON5"})
            EXPECT_EQ(!w.find(Q(c))->hidden, shown) << c;
    }
    const QString kParameters = Q("Zort1:WinEstCxCxP");
};

// Fills the globals with values that differ from the defaults, so that seeing "Programadas", today
// and "No" proves a reset. The class is the exception: the small "c" is kept and gives the
// receivables' title.
TEST_P(StatementParameters, EachOpeningResetsTheKindTheDateAndTheRange) {
    GLO::TP_REV = "General";
    GLO::F_D = kRef;
    GLO::SELEC = "Tercero";
    GLO::CLASE = "c";
    d().opens(kParameters)
        .inspect([](const Window& w) {
            EXPECT_EQ(w.caption(), Q("Estado de Cuentas Por Cobrar"));
            EXPECT_EQ(w.find(Q("?GLO:TP_REV"))->value, Q("Programadas"));
            EXPECT_EQ(w.find(Q("?GLO:F_D"))->value.trimmed(), format(today(), Q("@d6.")));
            EXPECT_EQ(w.find(Q("?GLO:SELEC"))->value, Q("No"));
            EXPECT_FALSE(w.find(Q("?GLO:F_D"))->hidden);
            rangeShown(w, false);
        })
        .type(Q("?GLO:TP_REV"), Q("General"))
        .inspect([](const Window& w) {
            // The general kind takes no date, so the field and ?BUTTON3 are hidden together. F_D
            // itself keeps today's date, as the check after closing shows.
            EXPECT_TRUE(w.find(Q("?GLO:F_D"))->hidden);
            EXPECT_TRUE(w.find(Q("?BUTTON3"))->hidden);
        })
        .press(Q("?CLOSE"));
    parameters();
    EXPECT_EQ(GLO::F_D, today());
    GLO::CLASE = "";
}

TEST_P(StatementParameters, TheRangeCodesAreLookedUpAndTheFirstFillsAnEmptyLast) {
    // Codes left by an earlier use. They must be gone as soon as a range kind is picked, or "OLD"
    // would stay in the last code and keep the first from filling it.
    GLO::DESDE = "OLD";
    GLO::HASTA = "OLD";
    QStringList listed;
    d().opens(kParameters)
        .type(Q("?GLO:SELEC"), Q("Tercero"))
        .inspect([](const Window& w) {
            rangeShown(w, true);
            EXPECT_EQ(w.find(Q("?GLO:DESDE"))->value.trimmed(), QString());
            EXPECT_EQ(w.find(Q("?GLO:HASTA"))->value.trimmed(), QString());
        })
        // On file: kept, and copied into the empty last code.
        .type(Q("?GLO:DESDE"), Q("100"))
        .inspect([](const Window& w) { EXPECT_EQ(w.find(Q("?GLO:HASTA"))->value.trimmed(), Q("100")); })
        // Not on file: the picker; the chosen code lands in the last code only.
        .type(Q("?GLO:HASTA"), Q("NADIE"))
        .opens(Q("Nuba1:SlcPRO"))
        .select(Q("?Browse:1"), 2)
        .press(Q("?Select"))
        .inspect([](const Window& w) {
            // The picker lists 100 and then 20, so row 2 brings "20". It replaces the unknown code
            // only; the first code stays at 100 because it was not the field being looked up.
            EXPECT_EQ(w.find(Q("?GLO:DESDE"))->value.trimmed(), Q("100"));
            EXPECT_EQ(w.find(Q("?GLO:HASTA"))->value.trimmed(), Q("20"));
        })
        .press(Q("?BUTTON2"))
        .opens(kStatement)
        .inspect([&](const Window& w) { listed = numbers(w); })
        .press(Q("?CLOSE"))
        // An emptied first code is looked up too; a cancelled picker keeps it empty, with the focus.
        .type(Q("?GLO:DESDE"), QString())
        .opens(Q("Nuba1:SlcPRO"))
        .press(Q("?Close"))
        .inspect([](const Window& w) {
            EXPECT_EQ(w.find(Q("?GLO:DESDE"))->value.trimmed(), QString());
            EXPECT_EQ(w.focus().compare(Q("?GLO:DESDE"), Qt::CaseInsensitive), 0);
        })
        // Another kind empties both codes; the collectors' picker gets its category.
        .type(Q("?GLO:SELEC"), Q("Cobrador"))
        .inspect([](const Window& w) { EXPECT_EQ(w.find(Q("?GLO:HASTA"))->value.trimmed(), QString()); })
        .press(Q("?BUTTON5"))
        .opens(Q("Nuba1:SlcFUNCATG"))
        .inspect([](const Window&) { EXPECT_EQ(GLO::STRING.str(), Q("Cobrador")); })
        .select(Q("?Browse:1"), 1)
        .press(Q("?Select"))
        .press(Q("?CLOSE"));
    parameters();
    // Scheduled on today: the open ones of third parties 100 to 20.
    EXPECT_EQ(listed, (QStringList{Q("F-120"), Q("F-412")}));
    // The globals keep what the window held when it closed. The first code is still empty: a first
    // code fills an empty last one, but a last code does not fill the first.
    EXPECT_EQ(GLO::SELEC.str(), Q("Cobrador"));
    EXPECT_EQ(GLO::DESDE.str(), QString());
    EXPECT_EQ(GLO::HASTA.str(), Q("C9"));
}

// One script serves both paths: the picker's steps are queued only when the case expects it. A
// known code goes straight on; an unknown one opens the picker, which must offer the members of
// that category alone, V1 and V3 for sellers and C9 for collectors.
TEST_P(StatementParameters, TheStaffRangesLookUpTheMembersOfTheirCategory) {
    struct Case {
        const char* kind;
        const char* typed;
        QStringList listed; // empty: no picker opens
        // Counted from 1 in the picker's list; 0 stands in the case where no picker opens and is
        // not used.
        int row;
        const char* chosen;
    };
    const Case cases[] = {
        {"Vendedor", "V1", {}, 0, "V1"}, // on file: kept
        {"Vendedor", "NADIE", {Q("V1"), Q("V3")}, 2, "V3"},
        {"Cobrador", "NADIE", {Q("C9")}, 1, "C9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.typed);
        d().reset();
        QStringList listed;
        d().opens(kParameters).type(Q("?GLO:SELEC"), Q(c.kind)).type(Q("?GLO:DESDE"), Q(c.typed));
        if (!c.listed.isEmpty())
            d().opens(Q("Nuba1:SlcFUNCATG"))
                .inspect([&](const Window& w) {
                    EXPECT_EQ(GLO::STRING.str(), Q(c.kind));
                    for (const ListRow& r : w.find(Q("?Browse:1"))->rows)
                        listed << r[0].text.trimmed();
                })
                .select(Q("?Browse:1"), c.row)
                .press(Q("?Select"));
        // The first code, typed or chosen, fills the empty last one.
        d().inspect([&](const Window& w) {
               EXPECT_EQ(w.find(Q("?GLO:DESDE"))->value.trimmed(), Q(c.chosen));
               EXPECT_EQ(w.find(Q("?GLO:HASTA"))->value.trimmed(), Q(c.chosen));
           })
            .press(Q("?CLOSE"));
        parameters();
        EXPECT_EQ(listed, c.listed);
    }
}

// Adds two annulled commitments, one with state "A" and one with "X", both of which the query
// shows as "Anulado". K9's items leave balances of 400, 0 and -200, and K10's single item is paid
// in full.
class Cancelled : public Statement {
protected:
    void SetUp() override {
        Statement::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(security::setRights(Q("ANA"), Q("ZORT1"), kCancelled, {}));
        dueCommitment("K9", "100", "F-900", kRef, {{"ESTADO", "A"}, {"ACUM_PAG", 1200}});
        dueCommitment("K10", "20", "F-910", kRef, {{"ESTADO", "X"}});
        item("K9", 1, 500, 100);
        item("K9", 2, 500, 500);
        item("K9", 3, 500, 700);
        item("K10", 1, 500, 500);
    }
    const QString kCancelled = Q("zort1:SlcFCTanula");
};

// The leftover range "ZZ" matches no third party, so a window that still read these globals would
// list nothing. Only K9's first item is expected, since a balance of 0 or below drops the others,
// and for the same reason K10 shows no items.
TEST_P(Cancelled, OnlyAnnulledCommitmentsWithTheirItemsThatKeepABalance) {
    // Whatever another window left in the hand-over globals.
    GLO::TP_REV = "Programadas";
    GLO::F_D = 1;
    GLO::SELEC = "Tercero";
    GLO::DESDE = GLO::HASTA = "ZZ";
    d().opens(kCancelled)
        .inspect([](const Window& w) {
            EXPECT_EQ(w.caption(), Q("Consultar de Cuentas Por Pagar Anuladas"));
            EXPECT_FALSE(w.find(Q("?GLO:CLASE"))->disabled);
            EXPECT_EQ(numbers(w), (QStringList{Q("F-900"), Q("F-910")}));
            EXPECT_EQ(column(w, kCommitments, "Estado"), (QStringList{Q("Anulado"), Q("Anulado")}));
            // Balances of the commitments themselves: 1,000 less 1,200 paid and 1,000 less
            // nothing. A negative balance does not drop a commitment, though it does drop an item.
            EXPECT_EQ(column(w, kCommitments, "Saldo"), (QStringList{Q("-200.00"), Q("1,000.00")}));
            EXPECT_EQ(column(w, Q("?LIST"), "Cuota Número :"), QStringList{Q("1")});
            EXPECT_EQ(column(w, Q("?LIST"), "Saldo"), QStringList{Q("400.00")});
        })
        .select(kCommitments, 2)
        .inspect([](const Window& w) { EXPECT_TRUE(w.find(Q("?LIST"))->rows.empty()); })
        .press(Q("?CLOSE"));
    data::ctx().GlobalRequest = 0;
    zort1::SlcFCTanula();
    EXPECT_TRUE(d().clean()) << d().report().toStdString();

    // A class fixed from outside locks the class field and decides the title. The list is empty
    // because the only receivable on file, F-600, is not annulled.
    GLO::CLASE_NOM = "C";
    d().reset();
    d().opens(kCancelled)
        .inspect([](const Window& w) {
            EXPECT_EQ(w.caption(), Q("Consultar de Cuentas Por Cobrar Anuladas"));
            EXPECT_TRUE(w.find(Q("?GLO:CLASE"))->disabled);
            EXPECT_TRUE(numbers(w).isEmpty());
        })
        .press(Q("?CLOSE"));
    zort1::SlcFCTanula();
    EXPECT_TRUE(d().clean()) << d().report().toStdString();
}

// Adds three order lines on K1. O1 is annulled, O2 is in force and O3 has no order row at all, so
// the list under a commitment can be checked for each of the three.
class Collections : public StatementParameters {
protected:
    void SetUp() override {
        StatementParameters::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const QString& w : {kCollections, kCollectionsParameters})
            ASSERT_TRUE(security::setRights(Q("ANA"), Q("ZORT1"), w, {}));
        row(CIG.def(),
            {{"CNSCIG", "O1"}, {"COMPANIA", "C1"}, {"CLASE", "P"}, {"N_CBTE", "CE-1"}, {"ESTADO", "A"}});
        row(CIG.def(), {{"CNSCIG", "O2"}, {"COMPANIA", "C1"}, {"CLASE", "P"}, {"N_CBTE", "CE-2"}});
        for (const auto& [order, value] : {std::pair{"O1", 400}, std::pair{"O2", 600}, std::pair{"O3", 50}})
            row(CIGD.def(), {{"CNSCIG", order}, {"CNSFCT", "K1"}, {"VALOR", value}});
    }
    void collections() {
        data::ctx().GlobalRequest = 0;
        zort1::SlcRecaudoFCT();
        EXPECT_TRUE(d().clean()) << d().report().toStdString();
    }
    const QString kCollections = Q("zort1:SlcRecaudoFCT");
    const QString kCollectionsParameters = Q("Zort1:WinRecCxCxP");
};

// Both items show the same lines, because an order line belongs to the commitment and not to one
// item. Items 1 and 2 are listed for having something paid; item 3, with 0 paid, is not.
TEST_P(Collections, OnlyPaymentsAreListedWithTheOrderLinesThatMadeThem) {
    QStringList withItem1, withItem2;
    d().opens(kCollections)
        .inspect([](const Window& w) {
            EXPECT_EQ(w.caption(), Q("Consulta de Abonos a Cuentas Por Pagar"));
            // Paid in full shows 0, overpaid a negative balance; nothing paid is never listed.
            EXPECT_EQ(numbers(w), (QStringList{Q("F-100"), Q("F-300")}));
            EXPECT_EQ(column(w, kCommitments, "Saldo"), (QStringList{Q("0.00"), Q("-200.00")}));
            EXPECT_EQ(column(w, Q("?LIST"), "Cuota Número :"), (QStringList{Q("1"), Q("2")}));
        })
        .select(Q("?LIST"), 1)
        .inspect([&](const Window& w) { withItem1 = column(w, Q("?LIST:2"), "Comprobante Número :"); })
        .select(Q("?LIST"), 2)
        .inspect([&](const Window& w) {
            withItem2 = column(w, Q("?LIST:2"), "Comprobante Número :");
            EXPECT_EQ(column(w, Q("?LIST:2"), "Valor"), (QStringList{Q("400.00"), Q("600.00"), Q("50.00")}));
        })
        // The overpaid commitment has no lines and no paid items.
        .select(kCommitments, 2)
        .inspect([](const Window& w) {
            EXPECT_TRUE(w.find(Q("?LIST:2"))->rows.empty());
            EXPECT_TRUE(w.find(Q("?LIST"))->rows.empty());
        })
        .press(Q("?CLOSE"));
    collections();
    // An annulled order's line too; an order not on file, a blank number.
    EXPECT_EQ(withItem1, (QStringList{Q("CE-1"), Q("CE-2"), QString()}));
    EXPECT_EQ(withItem2, withItem1);
}

// A crossing pays an order line less than it settles: the crossed part is a share of the line
// (CIGN) whose note key is the crossed receivable's; a marked note's share lowers (a credit note)
// or raises (a debit note) the line the same way. Under a commitment the query lists its lines and
// the shares, those its lines carried and those that crossed it, each order's line first: a credit
// note's share adds to what settled it, a debit note's takes from it.
TEST_P(Collections, WhatACrossingSettledIsListedWithTheOrderLines) {
    row(CIG.def(), {{"CNSCIG", "O4"}, {"COMPANIA", "C1"}, {"CLASE", "P"}, {"N_CBTE", "CE-4"}});
    row(CIGD.def(), {{"CNSCIG", "O4"}, {"CNSFCT", "K3"}, {"VALOR", 900}});
    // Equal to the two shares that cross K6, 300 and 150. It is also what gets F-600 listed, as a
    // commitment with nothing paid is left out.
    exec(Q("UPDATE FCT SET ACUM_PAG = 450 WHERE CNSFCT = 'K6'"));
    // The order and the commitment name the line the share hangs on, and the position names the
    // item. The fourth argument is either the crossed commitment's key or a note's; only the kind
    // tells a credit note's share from a debit note's.
    const auto share = [](const char* order, const char* line, int position, const char* crossed,
                          double value, const char* kind = "C") {
        row(CIGN.def(), {{"CNSCIG", order},
                         {"CNSFCT", line},
                         {"N_CUOTA", position},
                         {"NDCCNS", crossed},
                         {"VALOR", value},
                         {"CLASENOTA", kind}});
    };
    share("O4", "K3", 1, "K6", 300);
    share("O2", "K1", 2, "K6", 150);
    share("O2", "K1", 1, "N-1", 80);      // a credit note's share: N-1 is no commitment
    share("O2", "K1", 3, "N-2", 30, "D"); // a debit note's
    struct Seen {
        QStringList vouchers, values;
    };
    std::vector<Seen> seen;
    // Takes a snapshot of the lower list at each stop, so the index in seen is the stop's place in
    // the script: 0 on opening, 1 for F-300, 2 after the class change.
    const auto look = [&seen](const Window& w) {
        seen.push_back({column(w, Q("?LIST:2"), "Comprobante Número :"), column(w, Q("?LIST:2"), "Valor")});
    };
    d().opens(kCollections)
        .inspect(look)
        .select(kCommitments, 2)
        .inspect(look)
        // Another class highlights another commitment: its list follows.
        .type(Q("?GLO:CLASE"), Q("Cobrar"))
        .inspect([&](const Window& w) {
            EXPECT_EQ(numbers(w), QStringList{Q("F-600")});
            look(w);
        })
        .press(Q("?CLOSE"));
    collections();
    // Fatal, because the checks below index all three snapshots and a script that broke off would
    // leave fewer.
    ASSERT_EQ(seen.size(), 3u);
    // F-100: its lines in the order of their orders, O2's shares after O2's line.
    EXPECT_EQ(seen[0].vouchers,
              (QStringList{Q("CE-1"), Q("CE-2"), Q("CE-2"), Q("CE-2"), Q("CE-2"), QString()}));
    // O2's shares come by item, 80 for item 1, 150 for item 2 and 30 for item 3, although the 150
    // was stored first. The debit note's 30 is shown as negative.
    EXPECT_EQ(seen[0].values,
              (QStringList{Q("400.00"), Q("600.00"), Q("80.00"), Q("150.00"), Q("-30.00"), Q("50.00")}));
    // F-300: its line and the crossing it carried, 1,200 in all as it is paid.
    EXPECT_EQ(seen[1].vouchers, (QStringList{Q("CE-4"), Q("CE-4")}));
    EXPECT_EQ(seen[1].values, (QStringList{Q("900.00"), Q("300.00")}));
    // The receivable F-600, crossed by both lines: 450, as it is paid.
    EXPECT_EQ(seen[2].vouchers, (QStringList{Q("CE-2"), Q("CE-4")}));
    EXPECT_EQ(seen[2].values, (QStringList{Q("150.00"), Q("300.00")}));
}

// Under installation "2" an order spreads the notes it takes over its details: the line holds what
// is left after them, and the notes' part is listed after it, so that F-300 shows the 1,000 the
// order paid it: 900 in the line and a credit note's 100.
TEST_P(Collections, WhatTheNotesAnOrderSpreadSettledIsListedAfterItsLine) {
    row(CIG.def(), {{"CNSCIG", "O5"}, {"COMPANIA", "C1"}, {"CLASE", "P"}, {"N_CBTE", "CE-5"}});
    row(CIGD.def(), {{"CNSCIG", "O5"}, {"CNSFCT", "K3"}, {"VALOR", 900}});
    // The details add up to the line: 540 and 360 make its 900. The note's 100 is in neither of
    // them.
    for (const auto& [n, value] : {std::pair{1, 540}, std::pair{2, 360}})
        row(CIGH.def(),
            {{"CNSCIG", "O5"}, {"CNSFCT", "K3"}, {"N_CUOTA", n}, {"VALOR", value}, {"DB_CR", "DB"}});
    row(NDC.def(), {{"NDCCNS", "N-5"},
                    {"COMPANIA", "C1"},
                    {"CLASE", "P"},
                    {"CLASENOTA", "C"},
                    {"VALORT", 100.0},
                    {"ACUMPAG", 100.0}});
    // The note's part names both the commitment and the order O5, which is what ties its 100 to
    // that order's line and gives it the voucher CE-5.
    row(NDCH.def(), {{"NDCCNS", "N-5"},
                     {"N_CUOTA", 1},
                     {"CNSFCT", "K3"},
                     {"VALOR", 100.0},
                     {"ACUMPAG", 100.0},
                     {"ESTADO", "1"},
                     {"CNSCIG", "O5"},
                     {"IND_FCT", "0"}});
    QStringList vouchers, values;
    d().opens(kCollections)
        .select(kCommitments, 2)
        .inspect([&](const Window& w) {
            // value() counts from 0 while select() counts from 1, so both mean F-300. On a shorter
            // list value() gives an empty string, and the check fails instead of crashing.
            EXPECT_EQ(numbers(w).value(1), Q("F-300"));
            vouchers = column(w, Q("?LIST:2"), "Comprobante Número :");
            values = column(w, Q("?LIST:2"), "Valor");
        })
        .press(Q("?CLOSE"));
    collections();
    EXPECT_EQ(vouchers, (QStringList{Q("CE-5"), Q("CE-5")}));
    EXPECT_EQ(values, (QStringList{Q("900.00"), Q("100.00")}));
}

// The query's own title is checked first, with the class fixed by CLASE_NOM. The loop then takes
// the parameter window through each class; its title follows GLO::CLASE although CLASE_NOM is
// still "C", and a blank class has a title of its own.
TEST_P(Collections, TheTitlesAndTheTopLineOfTheQueryAndItsParameters) {
    GLO::TP_REV = "Programadas";
    GLO::SELEC = "Vendedor";
    GLO::F_D = makeDate(2024, 12, 31);
    GLO::CLASE_NOM = "C";
    d().opens(kCollections)
        .inspect([](const Window& w) {
            EXPECT_EQ(w.caption(), Q("Consulta de Abonos a Por Cobrar"));
            EXPECT_EQ(w.find(Q("?LOC:PROGRA"))->value.trimmed(), Q("Abonadas al 31.12.2024 Por Vendedor"));
        })
        .press(Q("?CLOSE"));
    collections();
    struct Case {
        const char* clase;
        QString title;
    } const cases[] = {{"P", Q("Consulta de Abonos a Cuentas Por Pagar")},
                       {"C", Q("Consulta de Abonos a Por Cobrar")},
                       {"", Q("Consulta de Recaudo de Compromisos Financieros")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clase);
        GLO::CLASE = c.clase;
        d().reset();
        d().opens(kCollectionsParameters)
            .inspect([&](const Window& w) { EXPECT_EQ(w.caption(), c.title); })
            .press(Q("?BUTTON2"))
            .opens(kCollections)
            .press(Q("?CLOSE"))
            .press(Q("?CLOSE"));
        data::ctx().GlobalRequest = 0;
        zort1::callExported(Q("ZORT1:WINRECCXCXP"));
        EXPECT_TRUE(d().clean()) << d().report().toStdString();
    }
    GLO::CLASE = "";
}

} // namespace

// TEST_P only defines tests; they run once their fixture is instantiated. A derived fixture is a
// suite of its own and does not come along with Statement, so a new one needs its own line here.
ZORT_ON_EVERY_DATABASE(Statement);
ZORT_ON_EVERY_DATABASE(Collections);
ZORT_ON_EVERY_DATABASE(Cancelled);
ZORT_ON_EVERY_DATABASE(StatementParameters);
