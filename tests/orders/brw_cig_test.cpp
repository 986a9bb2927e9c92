// The orders register and its header and detail forms on the real databases, through the scripted
// user: the orders a date range lists; a session of edits as a table of steps with the rows each
// leaves (the lines through the line form); the header's numbering; the
// vouchers printed through a recording handler; and the bound of a detail's value.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "fixtures/worker.h"
#include "frame/scripted_user.h"

#include "frame/globals.h"
#include "orders/brw_cig.h"
#include "orders/control_fct.h"
#include "orders/exports.h"
#include "orders/frm_cig.h"
#include "orders/frm_cigh.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/tdr.h"
#include "platform/reports/output.h"

#include "platform/runtime/runtime.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <functional>
#include <memory>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The same four strings grant the windows at sign-in and name the windows the driver is told will
// open. The detail form's name starts with a small z, unlike the other three, so keep each
// spelling as it stands.
const QString kRegister = Q("Zort1:BrwCIG");
const QString kHeader = Q("Zort1:FrmCIG");
const QString kDetail = Q("zort1:FrmCIGH");
const QString kLine = Q("Zort1:FrmCIGD");
const QString kCalendar = Q("Wuq55:O_CALENDAR");
// The filter the register shows on opening, before a date range is given. The orders these tests
// make have a non-blank key, so it matches none of them and the list starts empty.
const QString kInitial = Q("CNSCIG = ''");

// Shared ground for the suites below: SetUp signs in and writes the catalogue rows, the static
// helpers write orders, lines, details and commitments straight to the tables, and the driver
// helpers queue the user's steps. Queued steps run only when the window under test runs, so
// anything they capture by reference has to live until then.
class OrdersTest : public SignedInTest {
protected:
    // Starts from DatabaseTest::SetUp, not SignedInTest's, because the sign-in below has its own
    // company, class and windows. A fatal failure in a called SetUp ends that function alone,
    // hence the checks before going on.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.company = "01",
                .hostUser = true,
                .installation = "2",
                .clase = "C",
                .classShown = "C",
                .windows = {kRegister, kHeader, kDetail, kLine},
                .clearRequest = true});
        if (HasFatalFailure()) return;
        zort1::registerOrdersExports();
        // The site becomes the second part of a new order's key, after the company.
        GLO::IDSEDE = "002";
        GLO::DESDE = "";
        GLO::HASTA = "";
        GLO::PATHDLL = "/lib/zort/";
        printed.clear();
        // Stands in for the voucher print-out: each call adds the current GLO::FILTRADO to
        // printed. The path is GLO::PATHDLL followed by the REC that type() puts in FORMATO, so
        // the three have to change together. The handler captures this fixture, which is why
        // TearDown withdraws it.
        reports::registerPrintHandler(Q("/lib/zort/REC.dll"), Q("REC@F"),
                                      [this] { printed << GLO::FILTRADO.clip(); });
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Cliente Uno"}});
        row(PRO.def(), {{"IDTERCERO", "T2"}, {"RAZONSOCIAL", "Cliente Dos"}});
        row(FPF.def(), {{"FORMAPAGO", "EF"}, {"DESCRIPCION", "Efectivo"}, {"DB_CR", "DB"}});
        // IN numbers its orders (automatic "1") under prefix RC, while IM leaves the number to the
        // user. Tests choose between them according to whether they need to set the voucher number
        // themselves.
        type("C", "IN", "RC", "1");
        type("C", "IM", "", "0");
        type("P", "", "", "0"); // the payment orders, whose type the form never shows
        // The last number used, so the first order of type IN becomes 00000105.
        row(GCSP.def(), {{"PREFIJO", "RC"}, {"CONSECUTIVO", 104}});
    }
    // The print handler holds a pointer to this fixture and has to go before the fixture does. The
    // two range globals outlive the test, so they are blanked for the next one.
    void TearDown() override {
        reports::withdrawPrintHandler(Q("/lib/zort/REC.dll"), Q("REC@F"));
        GLO::DESDE = "";
        GLO::HASTA = "";
        SignedInTest::TearDown();
    }
    // An automatic of "1" makes the type number its orders, taking the next number of its prefix.
    // A blank prefix falls back to one made from the class letter, as the numbering cases of
    // OrderHeader show.
    static void type(const char* clase, const char* code, const char* prefix, const char* automatic) {
        row(TDR.def(), {{"CLASE", clase},
                        {"TIPO", code},
                        {"DESCRIPCION", "Tipo"},
                        {"PREFIJO", prefix},
                        {"AUTOMATICO", automatic},
                        {"FORMATO", "REC"}});
    }
    // Writes the paid amount as given, with no check against items or details. A seed has to make
    // them agree itself, or the recomputation in broken() would change the row.
    static void commitment(const char* cns, const char* number, double total, double paid) {
        row(FCT.def(), {{"CNSFCT", cns},
                        {"COMPANIA", "01"},
                        {"CLASE", "C"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", number},
                        {"MONEDA", "COP"},
                        {"VR_TOTAL", total},
                        {"ACUM_PAG", paid}});
    }
    // One instalment of a commitment. A dbcr of "CR" makes it subtract from the line that pays it,
    // and an estado of "A" marks it annulled, which keeps it out of the details made for a new
    // line.
    static void item(const char* cns, int n, const char* imp, double total, double paid,
                     const char* dbcr = "DB", const char* estado = "") {
        row(FCTI.def(), {{"CNSFCT", cns},
                         {"N_CUOTA", n},
                         {"IMPUTACION", imp},
                         {"VR_TOTAL", total},
                         {"ACUM_PAG", paid},
                         {"DB_CR", dbcr},
                         {"ESTADO", estado}});
    }
    // The date is stored twice, as FECHA and as the texts ANO, MES and DIA, because the register's
    // filter compares ANO || MES || DIA as text. The padding matters: 5 March 2025 gives 20250305,
    // while an unpadded 202535 would sort after 20250331. Fields in more replace the defaults of
    // the same name, so a test can spoil a single condition.
    static void order(const char* cns, const char* voucher, Date date, double value, Fields more = {}) {
        row(CIG.def(),
            {{"CNSCIG", cns},
             {"COMPANIA", "01"},
             {"CLASE", "C"},
             {"N_CBTE", voucher},
             {"IDTERCERO", "T1"},
             {"TIPO", "IN"},
             {"ORIGEN", "CF"},
             {"FECHA", date},
             {"ANO", QString::number(year(date))},
             {"MES", QString::number(month(date)).rightJustified(2, QLatin1Char('0'))},
             {"DIA", QString::number(dayOfMonth(date)).rightJustified(2, QLatin1Char('0'))},
             {"VALOR", value}},
            more);
    }
    // A non-blank posted value goes to MCPCNS and marks the line as posted, which takes its order
    // off the register when it has no other line. The value is written as given and has to match
    // the details the test adds.
    static void line(const char* cig, const char* fct, double value, const char* posted = "") {
        row(CIGD.def(), {{"CNSCIG", cig},
                         {"CNSFCT", fct},
                         {"N_FACTURA", Q("FAC-") + Q(fct).mid(1)}, // F3 pays FAC-3
                         {"FORMAPAGO", "EF"},
                         {"VALOR", value},
                         {"MCPCNS", posted}});
    }
    // Details written here are debits, so they add to the line and the order. The credit details
    // seen in the expected rows are made by the line form from a commitment's credit items.
    static void detail(const char* cig, const char* fct, int n, const char* imp, double value) {
        row(CIGH.def(), {{"CNSCIG", cig},
                         {"CNSFCT", fct},
                         {"N_CUOTA", n},
                         {"IMPUTACION", imp},
                         {"VALOR", value},
                         {"DB_CR", "DB"}});
    }

    // A new line in the line form: the invoice typed (found, so no look-up), the payment form,
    // OK.
    static void newLine(HeadlessDriver& d, const char* invoice) {
        // The caller queues the button and opens(kLine) first, and whatever follows OK, such as a
        // refusal message, afterwards.
        d.type(Q("?CIGD:N_FACTURA"), Q(invoice)).type(Q("?CIGD:FORMAPAGO"), Q("EF")).press(Q("?OK"));
    }
    // The register opened by the user: the initial filter answered, then both calendar buttons
    // with their dates and the filter that follows them.
    HeadlessDriver& openWith(const char* from, const char* to, const QString& filter = {}) {
        // Works on the fixture's own driver; tests that need a fresh user for each case call
        // openIn with that user's driver.
        return openIn(user.driver, from, to, filter);
    }
    static HeadlessDriver& openIn(HeadlessDriver& d, const char* from, const char* to,
                                  const QString& filter = {}) {
        // The opening box comes before the window itself, so its answer is queued ahead of
        // opens().
        d.answer(kInitial, Button::OK).opens(kRegister);
        // No box is answered after this first date: one bound alone does not bring up the filter
        // statement, so the single answer belongs after the second calendar.
        d.press(Q("?Button13")).opens(kCalendar).type(Q("?Fecha"), Q(from)).press(Q("?OK"));
        d.press(Q("?Button14")).opens(kCalendar).type(Q("?Fecha"), Q(to)).press(Q("?OK"));
        // Without a filter given, the box is answered whatever its text. A test that cares about
        // the statement passes it to have the text checked.
        return filter.isEmpty() ? d.answer(Button::OK) : d.answer(filter, Button::OK);
    }
    // The column is counted from 0; in the register's list 1 is the voucher number.
    static QStringList column(const Window& w, const char* list, int cell) {
        QStringList out;
        for (const ListRow& r : w.find(Q(list))->rows)
            out << r[static_cast<size_t>(cell)].text.trimmed();
        return out;
    }
    // Gives one string per row with the cells joined by colons, such as "O1:F3:60". A query that
    // fails is reported with its text and then yields no rows.
    QStringList rows(const QString& query) {
        QSqlQuery q(db().db());
        EXPECT_TRUE(q.exec(query)) << query.toStdString();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                // Numeric columns go through a double so that 60 and 60.00 read the same on the
                // different databases. Text columns are left as text even when they look like
                // numbers, or voucher 0050 would become 50.
                bool number = false;
                const double v = q.value(i).toString().toDouble(&number);
                cells << (number && q.value(i).metaType().id() != QMetaType::QString
                              ? QString::number(v)
                              : q.value(i).toString().trimmed());
            }
            out << cells.join(QLatin1Char(':'));
        }
        return out;
    }

    ScriptedUser user;
    // One entry per print call, in order. It keeps growing until cleared, so a test with several
    // runs clears it between them.
    QStringList printed;
};

// ---- What a date range lists ----

class OrdersListed : public OrdersTest {};

TEST_P(OrdersListed, BothCalendarButtonsListTheActiveUnpostedOrdersOfTheRangeAndClass) {
    const Date first = makeDate(2025, 3, 1), last = makeDate(2025, 3, 31);
    order("A", "0001", first, 0);
    order("B", "0002", last, 0);
    order("C", "0003", makeDate(2025, 2, 28), 0);
    order("D", "0004", makeDate(2025, 4, 1), 0);
    order("E", "0005", first, 0, {{"ORIGEN", "CJ"}});
    order("F", "0006", first, 0);
    order("G", "0007", first, 0, {{"ESTADO", "A"}});
    order("H", "0008", first, 0, {{"CNSCIGT", "X"}});
    order("I", "0009", first, 0, {{"CLASE", "P"}});
    order("J", "0010", first, 0, {{"COMPANIA", "02"}});
    order("K", "0011", first, 0); // no line at all
    // F and K are left out on purpose: F gets a posted line below and K gets none, and both must
    // stay off the list.
    for (const char* o : {"A", "B", "C", "D", "E", "G", "H", "I", "J"})
        line(o, "F1", 0);
    line("F", "F1", 0, "MCP-1"); // posted
    // Compared character by character with the box and the clipboard, so the double spaces after
    // ORIGEN and after MCPCNS = belong to the expected text. Only the class varies between the
    // cases.
    const QString filter =
        Q("COMPANIA = '01' AND CLASE = '%1' AND CNSCIGT = '' AND ESTADO = '' AND ORIGEN  = 'CF' AND "
          "ANO || MES || DIA <= '20250331' AND ANO || MES || DIA >= '20250301' AND "
          "CNSCIG IN(SELECT CIGD.CNSCIG FROM CIGD WHERE CIGD.MCPCNS =  '')");
    struct Case {
        const char* fixed; // the class the host fixed
        const char* clase; // the class listed
        const char* listed;
    };
    // With no class fixed the register works on "P", and lists it.
    for (const Case& c : {Case{"C", "C", "0001,0002"}, Case{"", "P", "0009"}}) {
        SCOPED_TRACE(c.fixed);
        GLO::CLASE_NOM = c.fixed;
        // Drops the script and messages of the previous case, so that the checks after Run()
        // concern this case alone.
        user.driver.reset();
        // Starts at -1, a count no list can have, so the check for 0 also fails when the
        // inspection was not reached.
        int atOpening = -1;
        QString clipboard, listed;
        zort1::BrwCIG w;
        // Looks at the list and the clipboard before any date is given. It has to come ahead of
        // the calendar steps, since the dated statement replaces the opening one on the clipboard.
        user.driver.answer(kInitial, Button::OK).opens(kRegister).inspect([&](const Window& win) {
            atOpening = win.find(Q("?BROWSE:1"))->rows.size();
            clipboard = runtime::Clipboard();
        });
        user.driver.press(Q("?Button13")).opens(kCalendar).type(Q("?Fecha"), Q("01/03/2025")).press(Q("?OK"));
        user.driver.press(Q("?Button14")).opens(kCalendar).type(Q("?Fecha"), Q("31/03/2025")).press(Q("?OK"));
        user.driver.answer(filter.arg(Q(c.clase)), Button::OK)
            .inspect([&](const Window& win) { listed = column(win, "?BROWSE:1", 1).join(QLatin1Char(',')); })
            .press(Q("?Close"));
        // The steps queued above happen here; the captured locals hold their results only after
        // this returns.
        w.Run();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(atOpening, 0);
        EXPECT_EQ(clipboard, kInitial);
        EXPECT_EQ(runtime::Clipboard(), filter.arg(Q(c.clase)));
        EXPECT_EQ(listed, Q(c.listed));
    }
}

// Dates typed into the range select as picked ones do, without the statement's box (only the
// calendar's road shows it); one date alone lists nothing.
TEST_P(OrdersListed, TypedDatesListTheOrdersOfTheirRange) {
    // A and B lie on the bounds of March and C on the day after, so a bound wrongly left out, or a
    // range one day too wide, changes the list.
    order("A", "0001", makeDate(2025, 3, 1), 0);
    order("B", "0002", makeDate(2025, 3, 31), 0);
    order("C", "0003", makeDate(2025, 4, 1), 0);
    for (const char* o : {"A", "B", "C"})
        line(o, "F1", 0);
    struct Case {
        const char* name;
        std::function<void(HeadlessDriver&)> steps;
        const char* listed;
    } const cases[] = {
        {"both typed",
         [](HeadlessDriver& d) {
             // Typed with dots, where the calendar steps use slashes.
             d.type(Q("?LOC:F_D"), Q("01.03.2025")).type(Q("?LOC:F_H"), Q("31.03.2025"));
         },
         "0001,0002"},
        {"the end typed first",
         [](HeadlessDriver& d) {
             // From 31 March to 1 April: B falls on the first day and C on the last, whichever
             // bound was typed first.
             d.type(Q("?LOC:F_H"), Q("01.04.2025")).type(Q("?LOC:F_D"), Q("31.03.2025"));
         },
         "0002,0003"},
        {"a range typed again",
         [](HeadlessDriver& d) {
             // After the third entry the range runs from 1 April back to 31 March and holds
             // nothing. The fourth makes it the whole of April, and C alone remains.
             d.type(Q("?LOC:F_D"), Q("01.03.2025"))
                 .type(Q("?LOC:F_H"), Q("31.03.2025"))
                 .type(Q("?LOC:F_D"), Q("01.04.2025"))
                 .type(Q("?LOC:F_H"), Q("30.04.2025"));
         },
         "0003"},
        {"only the start", [](HeadlessDriver& d) { d.type(Q("?LOC:F_D"), Q("01.03.2025")); }, ""},
    };
    GLO::CLASE_NOM = "C";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.driver.reset();
        QString listed;
        zort1::BrwCIG w;
        user.driver.answer(kInitial, Button::OK).opens(kRegister);
        c.steps(user.driver);
        user.driver
            .inspect([&](const Window& win) { listed = column(win, "?BROWSE:1", 1).join(QLatin1Char(',')); })
            .press(Q("?Close"));
        w.Run();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(listed, Q(c.listed));
        EXPECT_EQ(user.driver.messages().size(), 1u); // the opening's alone
        // The opening filter is still there: typed dates put no statement on the clipboard, as
        // they show no box.
        EXPECT_EQ(runtime::Clipboard(), kInitial);
    }
}

// An order left in the record buffer by an earlier window is not listed at opening: neither are
// its lines and details.
TEST_P(OrdersListed, AtOpeningNoLineOrDetailShowsOfAnOrderTheListDoesNotShow) {
    order("A", "0001", makeDate(2025, 3, 1), 50);
    line("A", "F1", 50);
    detail("A", "F1", 1, "1305", 50);
    // Loads A into the shared record buffer, as an earlier window would leave it. The fetch is
    // asserted because with an empty buffer the test would pass without trying anything.
    CIG().clear();
    CIG().CNSCIG = "A";
    ASSERT_TRUE(CIG.file().tryFetch(CIGLLAVE0));
    GLO::CLASE_NOM = "C";
    // Begin at 1 so that the checks for 0 fail if the inspection never ran.
    size_t orders = 1, lines = 1, details = 1;
    zort1::BrwCIG w;
    user.driver.answer(kInitial, Button::OK)
        .opens(kRegister)
        .inspect([&](const Window& win) {
            orders = win.find(Q("?BROWSE:1"))->rows.size();
            lines = win.find(Q("?LIST"))->rows.size();
            // The register has three lists: orders in ?BROWSE:1, the lines of the highlighted
            // order in ?LIST and the details of the highlighted line in ?LIST:2.
            details = win.find(Q("?LIST:2"))->rows.size();
        })
        .press(Q("?Close"));
    w.Run();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(orders, 0u);
    EXPECT_EQ(lines, 0u);
    EXPECT_EQ(details, 0u);
}

// A TEST_P body runs only once its suite is instantiated, so a new fixture class with such tests
// needs a line like this of its own.
ZORT_ON_EVERY_DATABASE(OrdersListed);

// ---- A session of edits ----

class OrdersSession : public OrdersTest {
protected:
    // The base SetUp returns here even when it skipped or failed, and seeding without a signed-in
    // database would only bury the first error.
    void SetUp() override {
        OrdersTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        seed();
    }
    // Kept apart from SetUp because the test with a second user empties these tables and seeds
    // them again after each case. The amounts agree with one another from the start, so broken()
    // gives an empty text before any edit.
    void seed() {
        // F1: two open debits, an annulled item and an open credit; F2, F3 and F4 paid by the
        // orders already there (F2's by a posted order, which the register does not list).
        commitment("F1", "FAC-1", 320, 0);
        // A new line for F1 is worth 200 + 100 - 20 = 280: the annulled 40 is passed over and the
        // credit subtracts. That 280 recurs in the expected rows below.
        item("F1", 1, "I1", 200, 0);
        item("F1", 2, "I2", 100, 0);
        item("F1", 3, "I3", 40, 0, "DB", "A");
        item("F1", 4, "I4", 20, 0, "CR");
        commitment("F2", "FAC-2", 80, 80);
        item("F2", 1, "I1", 80, 80);
        commitment("F3", "FAC-3", 60, 60);
        item("F3", 1, "I1", 60, 60);
        commitment("F4", "FAC-4", 25, 25);
        item("F4", 1, "I1", 25, 25);
        order("O1", "0050", makeDate(2025, 3, 5), 60);
        line("O1", "F3", 60);
        detail("O1", "F3", 1, "I1", 60);
        order("O2", "0060", makeDate(2025, 3, 6), 25);
        line("O2", "F4", 25);
        detail("O2", "F4", 1, "I1", 25);
        order("O3", "0070", makeDate(2025, 3, 7), 80);
        line("O3", "F2", 80, "MCP-1");
        detail("O3", "F2", 1, "I1", 80);
    }
    // The orders (voucher, value, third party), lines, details and paid amounts, in key order.
    QString state() {
        // Makes one text of five queries so a whole step compares with a single literal. The ORDER
        // BY clauses fix the order, which for vouchers is that of text: 00000105 comes before
        // 0050. An empty table adds nothing to the text.
        return (rows(Q("SELECT N_CBTE, VALOR, IDTERCERO FROM CIG ORDER BY N_CBTE")) +
                rows(Q("SELECT CNSCIG, CNSFCT, VALOR FROM CIGD ORDER BY CNSCIG, CNSFCT")) +
                rows(Q("SELECT CNSCIG, CNSFCT, N_CUOTA, VALOR, DB_CR FROM CIGH ORDER BY CNSCIG, CNSFCT, "
                       "N_CUOTA")) +
                rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")) +
                rows(Q("SELECT CNSFCT, N_CUOTA, ACUM_PAG FROM FCTI ORDER BY CNSFCT, N_CUOTA")))
            .join(QLatin1Char(' '));
    }
    // What breaks the invariants: a line off its active details, an order off its lines'
    // details, a commitment that the recomputation would change.
    QString broken() {
        // Returns an empty text when all holds. It is not a pure reading: the last check runs the
        // recomputation for real and would leave corrected amounts behind, so take state() before
        // calling this.
        QStringList out;
        // Credits subtract. COALESCE gives 0 when there are no details, so a line worth 0 without
        // details, like O1:F2, counts as sound.
        const QString signedSum =
            Q("COALESCE(SUM(CASE WHEN H.DB_CR = 'DB' THEN H.VALOR ELSE -H.VALOR END), 0)");
        // Compares within 0.001 instead of exactly, so rounding in the databases' number types
        // does not count as a difference.
        out << rows(
            Q("SELECT D.CNSCIG, D.CNSFCT FROM CIGD D WHERE ABS(D.VALOR - (SELECT ") + signedSum +
            Q(" FROM CIGH H WHERE H.CNSCIG = D.CNSCIG AND H.CNSFCT = D.CNSFCT AND H.ESTADO = '')) > 0.001"));
        // Counts a detail only if its line still exists, so details left behind by a deleted line
        // show up as a difference if the order's value still includes them.
        out << rows(Q("SELECT C.CNSCIG FROM CIG C WHERE ABS(C.VALOR - (SELECT ") + signedSum +
                    Q(" FROM CIGH H WHERE H.CNSCIG = C.CNSCIG AND H.ESTADO = '' AND H.CNSFCT IN "
                      "(SELECT D.CNSFCT FROM CIGD D WHERE D.CNSCIG = C.CNSCIG))) > 0.001"));
        // If the forms left the paid amounts right, recomputing the commitments changes nothing
        // and both texts are equal. A commitment added to seed() has to be added to this list too.
        const QString before = state();
        for (const char* f : {"F1", "F2", "F3", "F4"})
            zort1::CONTROLFCT(Q(f));
        if (state() != before) out << Q("recomputed: ") + state();
        return out.join(QLatin1Char(' '));
    }
};

// One register stays open through the whole list of steps, so each starts from the rows the one
// before it left. Inserting or reordering a step means working out the later literals again.
TEST_P(OrdersSession, EachStepLeavesItsRowsWithTheInvariantsHolding) {
    const Date now = today();
    // The new order's time cannot be foreseen, so a key is built with time 0 and its last
    // character, that 0, cut off. What remains is company, site and date, a prefix the real key
    // must start with.
    const QString todayKey = zort1::FrmCIG::orderKey(Q("01"), Q("002"), now, 0).chopped(1);
    zort1::BrwCIG w;
    // The rows are what state() must give right after the step.
    struct Step {
        const char* what;
        std::function<void(HeadlessDriver&)> user;
        const char* rows;
    };
    // A detail changed without a new value recomputes nothing: an amount put in meanwhile stays.
    QString untouched;
    const auto unchanged = [&](HeadlessDriver& d) {
        // 777 is an amount no recomputation could arrive at, so finding it again proves that none
        // took place when the detail was saved.
        d.inspect([&](const Window&) { exec(Q("UPDATE FCT SET ACUM_PAG = 777 WHERE CNSFCT = 'F1'")); })
            .select(Q("?LIST"), 1)
            .select(Q("?LIST:2"), 2)
            .press(Q("?Change:3"))
            .opens(kDetail)
            .press(Q("?OK"))
            .inspect([&](const Window&) {
                untouched = scalar(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'F1'"));
                // Puts back the 150 + 100 - 20 = 230 that was there before, or this step's rows
                // and the recomputation in broken() would fail.
                exec(Q("UPDATE FCT SET ACUM_PAG = 230 WHERE CNSFCT = 'F1'"));
            });
    };
    const std::vector<Step> steps{
        {"insert an order, numbered by its type's prefix",
         [](HeadlessDriver& d) {
             // RC stands at 104, so the order gets 105, written with eight digits. It has no lines
             // yet and is worth 0.
             d.press(Q("?Insert"))
                 .opens(kHeader)
                 .type(Q("?CIG:IDTERCERO"), Q("T1"))
                 .type(Q("?CIG:TIPO"), Q("IN"))
                 .press(Q("?OK"));
         },
         "00000105:0:T1 0050:60:T1 0060:25:T1 0070:80:T1 O1:F3:60 O2:F4:25 O3:F2:80 "
         "O1:F3:1:60:DB O2:F4:1:25:DB O3:F2:1:80:DB F1:0 F2:80 F3:60 F4:25 "
         "F1:1:0 F1:2:0 F1:3:0 F1:4:0 F2:1:80 F3:1:60 F4:1:25"},
        {"add a line: its details from the open items",
         [&](HeadlessDriver& d) {
             // Row 1 is 0050. The new 00000105 has no line and 0070 only a posted one, so neither
             // meets the register's filter. The line brings 200 + 100 - 20 = 280, the order goes
             // from 60 to 340, and F1 and its items show what was paid.
             d.select(Q("?BROWSE:1"), 1).press(Q("?Insert:2")).opens(kLine);
             newLine(d, "FAC-1");
         },
         "00000105:0:T1 0050:340:T1 0060:25:T1 0070:80:T1 O1:F1:280 O1:F3:60 O2:F4:25 O3:F2:80 "
         "O1:F1:1:200:DB O1:F1:2:100:DB O1:F1:4:20:CR O1:F3:1:60:DB O2:F4:1:25:DB O3:F2:1:80:DB "
         "F1:280 F2:80 F3:60 F4:25 F1:1:200 F1:2:100 F1:3:0 F1:4:20 F2:1:80 F3:1:60 F4:1:25"},
        {"add a line whose items are all paid: worth 0",
         [&](HeadlessDriver& d) {
             // No order is selected again: the line lands on O1, still highlighted from the step
             // before. F2's only item is paid in full, 80 of 80, so there is nothing to make a
             // detail of, and no total moves.
             d.press(Q("?Insert:2")).opens(kLine);
             newLine(d, "FAC-2");
         },
         "00000105:0:T1 0050:340:T1 0060:25:T1 0070:80:T1 O1:F1:280 O1:F2:0 O1:F3:60 O2:F4:25 O3:F2:80 "
         "O1:F1:1:200:DB O1:F1:2:100:DB O1:F1:4:20:CR O1:F3:1:60:DB O2:F4:1:25:DB O3:F2:1:80:DB "
         "F1:280 F2:80 F3:60 F4:25 F1:1:200 F1:2:100 F1:3:0 F1:4:20 F2:1:80 F3:1:60 F4:1:25"},
        {"change a detail's value",
         [](HeadlessDriver& d) {
             d.select(Q("?LIST"), 1)
                 .select(Q("?LIST:2"), 1)
                 .press(Q("?Change:3"))
                 .opens(kDetail)
                 .type(Q("?CIGH:VALOR"), Q("150"))
                 .press(Q("?OK"));
         },
         "00000105:0:T1 0050:290:T1 0060:25:T1 0070:80:T1 O1:F1:230 O1:F2:0 O1:F3:60 O2:F4:25 O3:F2:80 "
         "O1:F1:1:150:DB O1:F1:2:100:DB O1:F1:4:20:CR O1:F3:1:60:DB O2:F4:1:25:DB O3:F2:1:80:DB "
         "F1:230 F2:80 F3:60 F4:25 F1:1:150 F1:2:100 F1:3:0 F1:4:20 F2:1:80 F3:1:60 F4:1:25"},
        {"change a detail without changing its value: nothing recomputed", unchanged,
         "00000105:0:T1 0050:290:T1 0060:25:T1 0070:80:T1 O1:F1:230 O1:F2:0 O1:F3:60 O2:F4:25 O3:F2:80 "
         "O1:F1:1:150:DB O1:F1:2:100:DB O1:F1:4:20:CR O1:F3:1:60:DB O2:F4:1:25:DB O3:F2:1:80:DB "
         "F1:230 F2:80 F3:60 F4:25 F1:1:150 F1:2:100 F1:3:0 F1:4:20 F2:1:80 F3:1:60 F4:1:25"},
        {"delete a line: its details go with it",
         [](HeadlessDriver& d) {
             // Deleting also goes through the form, whose OK confirms it. The order falls from 290
             // to 60 and F1's paid amounts return to 0.
             d.select(Q("?LIST"), 1).press(Q("?Delete:2")).opens(kLine).press(Q("?OK"));
         },
         "00000105:0:T1 0050:60:T1 0060:25:T1 0070:80:T1 O1:F2:0 O1:F3:60 O2:F4:25 O3:F2:80 "
         "O1:F3:1:60:DB O2:F4:1:25:DB O3:F2:1:80:DB "
         "F1:0 F2:80 F3:60 F4:25 F1:1:0 F1:2:0 F1:3:0 F1:4:0 F2:1:80 F3:1:60 F4:1:25"},
        {"change the third party and say No: the old one comes back",
         [](HeadlessDriver& d) {
             // The answer is queued before OK because the question comes as soon as the third
             // party is typed. Its text runs the voucher number straight into the next word, and
             // the literal has to match that. After No the order is saved with T1 and nothing else
             // has moved.
             d.select(Q("?BROWSE:1"), 1)
                 .press(Q("?Change"))
                 .opens(kHeader)
                 .type(Q("?CIG:IDTERCERO"), Q("T2"))
                 .answer(Q("Cambio Tercero Para 0050Verificar Cambio Borra detalles ? "), Button::No)
                 .press(Q("?OK"));
         },
         "00000105:0:T1 0050:60:T1 0060:25:T1 0070:80:T1 O1:F2:0 O1:F3:60 O2:F4:25 O3:F2:80 "
         "O1:F3:1:60:DB O2:F4:1:25:DB O3:F2:1:80:DB "
         "F1:0 F2:80 F3:60 F4:25 F1:1:0 F1:2:0 F1:3:0 F1:4:0 F2:1:80 F3:1:60 F4:1:25"},
        {"change the third party and confirm: lines and details deleted, value 0",
         [](HeadlessDriver& d) {
             // Row 2 is 0060. The order itself stays, now under T2 and worth 0, while F4 is no
             // longer paid by anything and goes back to 0.
             d.select(Q("?BROWSE:1"), 2)
                 .press(Q("?Change"))
                 .opens(kHeader)
                 .type(Q("?CIG:IDTERCERO"), Q("T2"))
                 .answer(Q("Cambio Tercero Para 0060Verificar Cambio Borra detalles ? "), Button::Yes)
                 .press(Q("?OK"));
         },
         "00000105:0:T1 0050:60:T1 0060:0:T2 0070:80:T1 O1:F2:0 O1:F3:60 O3:F2:80 "
         "O1:F3:1:60:DB O3:F2:1:80:DB "
         "F1:0 F2:80 F3:60 F4:0 F1:1:0 F1:2:0 F1:3:0 F1:4:0 F2:1:80 F3:1:60 F4:1:0"},
        {"delete an order: its lines and their details after it",
         [](HeadlessDriver& d) {
             // Takes both remaining lines of O1, the one worth 0 included. F3 drops to 0, but F2
             // keeps its 80 because the posted order O3 pays it.
             d.select(Q("?BROWSE:1"), 1).press(Q("?Delete")).opens(kHeader).press(Q("?OK"));
         },
         "00000105:0:T1 0060:0:T2 0070:80:T1 O3:F2:80 O3:F2:1:80:DB "
         "F1:0 F2:80 F3:0 F4:0 F1:1:0 F1:2:0 F1:3:0 F1:4:0 F2:1:80 F3:1:0 F4:1:0"},
    };
    // Sized beforehand so each inspection can store its result by index; the checks wait until the
    // window has closed.
    std::vector<QString> left(steps.size()), problems(steps.size());
    // The new order is dated today, so the range runs far ahead to include that day.
    openWith("01/01/2025", "31/12/2099");
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].user(user.driver);
        // i is captured by value: the inspections run inside Run(), when this loop is long over.
        // The rows are read before broken(), whose recomputation could otherwise hide a wrong
        // amount.
        user.driver.inspect([&, i](const Window&) {
            left[i] = state();
            problems[i] = broken();
        });
    }
    user.driver.press(Q("?Close"));
    w.Run();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        EXPECT_EQ(left[i], Q(steps[i].rows));
        EXPECT_EQ(problems[i], QString());
    }
    // The rows of that step cannot show this, since the amount was put back before they were read.
    EXPECT_EQ(untouched.toDouble(), 777);
    // The new order's key, date texts and number.
    EXPECT_TRUE(scalar(Q("SELECT CNSCIG FROM CIG WHERE N_CBTE = '00000105'")).startsWith(todayKey));
    EXPECT_EQ(
        rows(Q("SELECT ANO, MES, DIA, CAJA, TURNO, ORIGEN, USUARIO FROM CIG WHERE N_CBTE = '00000105'")),
        QStringList{QStringLiteral("%1:%2:%3:0001:001:CF:ANA")
                        .arg(year(now))
                        .arg(month(now), 2, 10, QLatin1Char('0'))
                        .arg(dayOfMonth(now), 2, 10, QLatin1Char('0'))});
    // Closing printed the one voucher numbered.
    EXPECT_EQ(printed,
              QStringList{Q("CIG:COMPANIA = '01' AND CIG:CLASE = 'C' AND CIG:N_CBTE >= '00000105' AND "
                            "CIG:N_CBTE <= '00000105'")});
}

TEST_P(OrdersSession, ALineMovedToAnotherInvoiceAndConfirmedHasItsDetailsMadeAgain) {
    zort1::BrwCIG w;
    openWith("01/01/2025", "31/12/2099");
    // Here the question follows OK, unlike the header's question about the third party, so the
    // answer is queued after the press. The order's only line goes from 60 on F3 to 280 on F1, and
    // the order's value with it.
    user.driver.select(Q("?BROWSE:1"), 1)
        .select(Q("?LIST"), 1)
        .press(Q("?Change:2"))
        .opens(kLine)
        .type(Q("?CIGD:N_FACTURA"), Q("FAC-1"))
        .press(Q("?OK"))
        .answer(Q("Cambio Factura/Pago Para FAC-1Verificar Cambio Borra detalles ? "), Button::Yes)
        .press(Q("?Close"));
    w.Run();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    // F3's detail and paid amount are gone, F1's open items make the line's details.
    EXPECT_EQ(state(), Q("0050:280:T1 0060:25:T1 0070:80:T1 O1:F1:280 O2:F4:25 O3:F2:80 "
                         "O1:F1:1:200:DB O1:F1:2:100:DB O1:F1:4:20:CR O2:F4:1:25:DB O3:F2:1:80:DB "
                         "F1:280 F2:80 F3:0 F4:25 F1:1:200 F1:2:100 F1:3:0 F1:4:20 F2:1:80 F3:1:0 F4:1:25"));
    EXPECT_EQ(broken(), QString());
}

TEST_P(OrdersSession, ARefusedWriteRollsTheFormsWriteBackWithTheStepAndKeepsTheFormOpen) {
    zort1::BrwCIG w;
    // The third detail of the new line is refused: the line the form wrote goes back with the
    // first two details and the totals.
    exec(isPostgres() ? Q("CREATE FUNCTION no_credit() RETURNS trigger AS $$ BEGIN IF NEW.DB_CR = 'CR' THEN "
                          "RAISE EXCEPTION 'credito rechazado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                      : Q("SELECT 1"));
    // Refuses credits only. F1's two debit items come first and are accepted, so the failure
    // strikes midway, with a line and two details already written.
    exec(isPostgres()
             ? Q("CREATE TRIGGER no_credit BEFORE INSERT ON CIGH FOR EACH ROW EXECUTE FUNCTION no_credit()")
             : Q("CREATE TRIGGER no_credit BEFORE INSERT ON CIGH WHEN NEW.DB_CR = 'CR' BEGIN "
                 "SELECT RAISE(ABORT, 'credito rechazado'); END"));
    const QString before = state();
    QString shown, typed, whileOpen;
    openWith("01/01/2025", "31/12/2099");
    user.driver.select(Q("?BROWSE:1"), 1).press(Q("?Insert:2")).opens(kLine);
    newLine(user.driver, "FAC-1");
    // Answered whatever its text, as each database wraps the trigger's message in its own words;
    // the part they share is checked after the run.
    user.driver.answer(Button::OK)
        .inspect([&](const Window& form) {
            shown = user.driver.messages().back().box.text;
            // Not the line form when it has closed.
            const Control* invoice = form.find(Q("?CIGD:N_FACTURA"));
            typed = invoice ? invoice->value.trimmed() : QString();
            // Read while the form is still open, so the undoing is shown to belong to the refused
            // save and not to the Cancel that follows.
            whileOpen = state();
        })
        .press(Q("?Cancel"))
        .press(Q("?Close"));
    w.Run();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_TRUE(shown.contains(Q("credito rechazado"))) << shown.toStdString();
    EXPECT_EQ(typed, Q("FAC-1"));
    EXPECT_EQ(whileOpen, before);
    EXPECT_EQ(state(), before);
}

// Another user holds the paid amounts while a form is saved: the form's own write waits with
// what it changes elsewhere, the form stays open, and saved again once free it writes it all.
TEST_P(OrdersSession, AFormSavedWhileAnotherUserHoldsTheTablesOfItsEffectsWritesNothingUntilFree) {
    // The steps stop short of OK, which the loop presses twice: once against the held table and
    // once when it is free.
    struct Case {
        const char* what;
        std::function<void(HeadlessDriver&)> opens; // the form, its values typed
        const char* after;                          // the rows once saved
    };
    const std::vector<Case> cases{
        {"a new line",
         [](HeadlessDriver& d) {
             d.select(Q("?BROWSE:1"), 1)
                 .press(Q("?Insert:2"))
                 .opens(kLine)
                 .type(Q("?CIGD:N_FACTURA"), Q("FAC-1"))
                 .type(Q("?CIGD:FORMAPAGO"), Q("EF"));
         },
         "0050:340:T1 0060:25:T1 0070:80:T1 O1:F1:280 O1:F3:60 O2:F4:25 O3:F2:80 "
         "O1:F1:1:200:DB O1:F1:2:100:DB O1:F1:4:20:CR O1:F3:1:60:DB O2:F4:1:25:DB O3:F2:1:80:DB "
         "F1:280 F2:80 F3:60 F4:25 F1:1:200 F1:2:100 F1:3:0 F1:4:20 F2:1:80 F3:1:60 F4:1:25"},
        {"a detail's new value",
         [](HeadlessDriver& d) {
             // Lowers O1's only detail from 60 to 50, which must reach the line, the order, F3 and
             // its instalment together.
             d.select(Q("?BROWSE:1"), 1)
                 .select(Q("?LIST"), 1)
                 .select(Q("?LIST:2"), 1)
                 .press(Q("?Change:3"))
                 .opens(kDetail)
                 .type(Q("?CIGH:VALOR"), Q("50"));
         },
         "0050:50:T1 0060:25:T1 0070:80:T1 O1:F3:50 O2:F4:25 O3:F2:80 "
         "O1:F3:1:50:DB O2:F4:1:25:DB O3:F2:1:80:DB "
         "F1:0 F2:80 F3:50 F4:25 F1:1:0 F1:2:0 F1:3:0 F1:4:0 F2:1:80 F3:1:50 F4:1:25"},
        {"an order deleted",
         [](HeadlessDriver& d) { d.select(Q("?BROWSE:1"), 1).press(Q("?Delete")).opens(kHeader); },
         "0060:25:T1 0070:80:T1 O2:F4:25 O3:F2:80 O2:F4:1:25:DB O3:F2:1:80:DB "
         "F1:0 F2:80 F3:0 F4:25 F1:1:0 F1:2:0 F1:3:0 F1:4:0 F2:1:80 F3:1:0 F4:1:25"},
    };
    // Holds for all the cases, because each ends by restoring the seed.
    const QString before = state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUser person;
        // A second connection to the same database that takes hold of FCT. Waiting for its "held"
        // is essential: without it the form could save before the table was taken, and no refusal
        // would come.
        Worker other(config(), {Q("hold"), Q("FCT")});
        ASSERT_EQ(other.nextLine(), Q("held")) << other.errors().toStdString();
        QString shown, whileHeld;
        zort1::BrwCIG w;
        HeadlessDriver& d = openIn(person.driver, "01/01/2025", "31/12/2099");
        c.opens(d);
        // The first OK meets the held table and is refused. The inspection reads the rows and then
        // ends the other user, which frees the table for the second OK. Nothing is typed again
        // between the two, so what is saved is what the form kept.
        d.press(Q("?OK"))
            .answer(Button::OK)
            .inspect([&](const Window&) {
                shown = d.messages().back().box.text;
                whileHeld = state();
                other.kill();
            })
            .press(Q("?OK"))
            .press(Q("?Close"));
        w.Run();
        EXPECT_TRUE(d.clean()) << d.report().toStdString();
        // The database's words for the tables another user holds.
        EXPECT_TRUE(shown.contains(Q("locked")) || shown.contains(Q("lock timeout"))) << shown.toStdString();
        EXPECT_EQ(whileHeld, before);
        EXPECT_EQ(state(), Q(c.after));
        EXPECT_EQ(broken(), QString());
        // Empties the five tables that seed() fills, so the next case starts from the rows in
        // before. The catalogue rows from the base SetUp stay.
        for (const char* table : {"CIG", "CIGD", "CIGH", "FCT", "FCTI"})
            exec(Q("DELETE FROM ") + Q(table));
        seed();
    }
}

ZORT_ON_EVERY_DATABASE(OrdersSession);

// ---- The header form's numbering ----

class OrderHeader : public OrdersTest {};

TEST_P(OrderHeader, TheKeyIsCompanySiteDateAndTime) {
    // Month and day take two digits and three # signs follow the site. The last part is the time
    // of day in hundredths of a second.
    EXPECT_EQ(zort1::FrmCIG::orderKey(Q("01"), Q("002"), makeDate(2025, 3, 5), 4500001),
              Q("01#002###2025#03#05#4500001"));
}

TEST_P(OrderHeader, ANewOrderIsNumberedByItsTypeOnlyWhenTheTypeIsShown) {
    // The two counters that a type without a prefix falls back on, named by the class letter
    // followed by CIG. Their different positions, 7 and 3, show which was used: the next number is
    // 8 for one and 4 for the other.
    row(GCSP.def(), {{"PREFIJO", "CCIG"}, {"CONSECUTIVO", 7}});
    row(GCSP.def(), {{"PREFIJO", "PCIG"}, {"CONSECUTIVO", 3}});
    type("C", "IB", "", "1");
    type("P", "PB", "", "1");
    struct Case {
        // Whether the type is shown hangs on the fixed class, while the letter of a fallback
        // prefix comes from the listed one. The third case sets them apart, C fixed and P listed,
        // and gets 4 from PCIG. In the first case the typed 999 gives way to the type's 105.
        const char* what;
        const char* fixed; // GLO::CLASE_NOM
        const char* clase; // GLO::CLASE
        const char* type;  // typed, when the type is shown
        const char* typed; // the voucher number typed
        const char* saved; // the number kept; nullptr: refused and cancelled
    };
    const Case cases[] = {
        {"the type's own prefix", "C", "C", "IN", "999", "00000105"},
        {"a blank prefix numbers collections under CCIG", "C", "C", "IB", "", "00000008"},
        {"the class letter comes from the register's class", "C", "P", "PB", "", "00000004"},
        {"a type that does not number keeps the number typed", "C", "C", "IM", "0777", "0777"},
        {"with the type hidden the number typed stays, whatever type was read before", "P", "P", nullptr,
         "0888", "0888"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLO::CLASE_NOM = c.fixed;
        GLO::CLASE = c.clase;
        // Two orders made within one hundredth of a second would share a key.
        exec(Q("DELETE FROM CIG"));
        // A type that numbers, left in the buffer by another window.
        TDR().clear();
        // IN would give a number from RC. The last case hides the type and must still save the
        // 0888 typed, which shows that this leftover record is not consulted.
        TDR().CLASE = "C";
        TDR().TIPO = "IN";
        TDR.file().tryFetch(TDRLLAVE);
        user.driver.reset();
        user.driver.opens(kHeader).type(Q("?CIG:IDTERCERO"), Q("T1"));
        if (c.type) user.driver.type(Q("?CIG:TIPO"), Q(c.type));
        user.driver.type(Q("?CIG:N_CBTE"), Q(c.typed)).press(Q("?OK"));
        // The form learns from this global what it is opened for, so it is set before open() in
        // each case; the response comes back the same way.
        data::ctx().GlobalRequest = Request::Insert;
        zort1::FrmCIG::open();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(data::ctx().GlobalResponse, Response::Completed);
        // The table was emptied at the start of the case, so a count of 1 can only be the order
        // just saved, under the expected number.
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM CIG WHERE N_CBTE = '%1'").arg(Q(c.saved))), Q("1"));
    }
}

TEST_P(OrderHeader, AMissingNumberingKeepsTheFormOpenAndWritesNothing) {
    // The type asks for automatic numbers, but GCSP has no row for its prefix, so no number can be
    // given.
    type("C", "IX", "NOPE", "1");
    user.driver.opens(kHeader)
        .type(Q("?CIG:IDTERCERO"), Q("T1"))
        .type(Q("?CIG:TIPO"), Q("IX"))
        .press(Q("?OK"))
        .answer(Q("Revise Consecutivos para Prefijo NOPE"), Button::OK)
        .press(Q("?Cancel"));
    data::ctx().GlobalRequest = Request::Insert;
    zort1::FrmCIG::open();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    // The leading space is part of the caption.
    EXPECT_EQ(user.driver.messages().front().box.caption, Q(" Revise GCSP"));
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM CIG")), Q("0"));
}

ZORT_ON_EVERY_DATABASE(OrderHeader);

// ---- The vouchers printed ----

class VouchersPrinted : public OrdersTest {};

TEST_P(VouchersPrinted, TheRangeNumberedWhileOpenPrintsOnClosingAsText) {
    // The bounds are texts, as in the query they go into: '1000' is less than '900' because 1
    // sorts before 9. A range from 1000 to 900 therefore holds both orders.
    const QString range =
        Q("CIG:COMPANIA = '01' AND CIG:CLASE = '%1' AND CIG:N_CBTE >= '%2' AND CIG:N_CBTE <= '%3'");
    // Makes a step that inserts one order under the given number. Its type is IM, which does not
    // number, so the voucher typed is the one saved.
    const auto insert = [](const char* number) {
        return [number](HeadlessDriver& d) {
            // Keys are made of the time in hundredths: two orders a hundredth apart at least.
            d.inspect([](const Window&) { QThread::msleep(15); })
                .press(Q("?Insert"))
                .opens(kHeader)
                .type(Q("?CIG:IDTERCERO"), Q("T1"))
                .type(Q("?CIG:TIPO"), Q("IM"))
                .type(Q("?CIG:N_CBTE"), Q(number))
                .press(Q("?OK"));
        };
    };
    // The window closes after the steps, and the prints recorded are then compared as a whole:
    // three orders inserted in a row must give one range, not three.
    struct Case {
        const char* what;
        const char* fixed;
        const char* pendingFrom; // GLO::DESDE and GLO::HASTA as another window left them
        const char* pendingTo;
        std::vector<std::function<void(HeadlessDriver&)>> user;
        QStringList printed;
    };
    const std::vector<Case> cases{
        {"three orders in a row",
         "C",
         "",
         "",
         {insert("0105"), insert("0106"), insert("0107")},
         {range.arg(Q("C"), Q("0105"), Q("0107"))}},
        {"the bounds compare as text: 1000 sorts before 900",
         "C",
         "",
         "",
         {insert("900"), insert("1000")},
         {range.arg(Q("C"), Q("1000"), Q("900"))}},
        {"a generation's order keys left in the globals are not the register's to print",
         "C",
         "20260306360001",
         "20260306360001",
         {insert("0105")},
         {range.arg(Q("C"), Q("0105"), Q("0105"))}},
        {"nothing inserted, nothing printed", "C", "", "", {}, {}},
        {"a class switch prints the range under the class it was numbered in",
         "",
         "",
         "",
         {[](HeadlessDriver& d) {
             // With no class fixed the register starts on P and the form does not show the type,
             // so none is typed. Switching to C afterwards must not relabel what was numbered
             // under P.
             d.press(Q("?Insert"))
                 .opens(kHeader)
                 .type(Q("?CIG:IDTERCERO"), Q("T1"))
                 .type(Q("?CIG:N_CBTE"), Q("0300"))
                 .press(Q("?OK"))
                 .type(Q("?GLO:CLASE"), Q("C"));
         }},
         {range.arg(Q("P"), Q("0300"), Q("0300"))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The globals are set before the window is made, as another window would have left them.
        GLO::CLASE_NOM = c.fixed;
        GLO::DESDE = c.pendingFrom;
        GLO::HASTA = c.pendingTo;
        // The recorder and the orders outlast a run, so both are emptied: earlier prints would
        // spoil the comparison, and several cases use voucher 0105 again.
        printed.clear();
        exec(Q("DELETE FROM CIG"));
        user.driver.reset();
        zort1::BrwCIG w;
        // No dates are given: the list stays on its empty opening filter, and inserting works
        // without an order being listed.
        user.driver.answer(kInitial, Button::OK).opens(kRegister);
        for (const auto& step : c.user)
            step(user.driver);
        user.driver.press(Q("?Close"));
        w.Run();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(printed, c.printed);
        // The other window's range is as it left it.
        EXPECT_EQ(GLO::DESDE.clip(), Q(c.pendingFrom));
        EXPECT_EQ(GLO::HASTA.clip(), Q(c.pendingTo));
    }
}

ZORT_ON_EVERY_DATABASE(VouchersPrinted);

// ---- The bound of a detail ----

class DetailBound : public OrdersTest {
protected:
    // One order pays 200 of F1, all of it on the first instalment. That instalment has no balance
    // left of its own, while the second has its full 100 open.
    void SetUp() override {
        OrdersTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        commitment("F1", "FAC-1", 300, 200);
        item("F1", 1, "I1", 200, 200); // fully taken by the detail below
        item("F1", 2, "I2", 100, 0);
        order("O1", "0050", makeDate(2025, 3, 5), 200);
        line("O1", "F1", 200);
        detail("O1", "F1", 1, "I1", 200);
    }
    // The line of O1 for F1 in CIGD and the key of its first detail in CIGH, as the register
    // leaves them for the detail form.
    static void lineAndDetailKey() {
        // Loads the whole line but fills in just the key of the detail. The caller then either
        // fetches that detail to change it or primes a new record. An ASSERT ends only this
        // function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        CIGD().clear();
        CIGD().CNSCIG = "O1";
        CIGD().CNSFCT = "F1";
        ASSERT_TRUE(CIGD.file().tryFetch(CIGDLLAVE));
        CIGH().clear();
        CIGH().CNSCIG = "O1";
        CIGH().CNSFCT = "F1";
        CIGH().N_CUOTA = 1;
        CIGH().IMPUTACION = "I1";
    }
};

TEST_P(DetailBound, AValueIsAtMostTheItemsBalancePlusWhatThisDetailPaysOfIt) {
    // The bound is total less paid, plus what the detail already pays of the same item. For the
    // full detail that is 200 - 200 + 200 = 200, so 200 passes and 200.01 does not. Moved to
    // instalment 2 it is 100 - 0 = 100, as the 200 it pays belongs to another item.
    struct Case {
        const char* what;
        int request;
        const char* item; // typed first, when given
        const char* value;
        const char* refused; // the message; nullptr: saved
    };
    const Case cases[] = {
        {"insert, equal to the balance", Request::Insert, "2", "100", nullptr},
        {"insert, a hundredth more", Request::Insert, "2", "100.01", "Valor 100.01 mayor que el saldo 100"},
        {"a full detail lowered", Request::Change, nullptr, "150", nullptr},
        {"a full detail kept whole", Request::Change, nullptr, "200", nullptr},
        {"a full detail raised", Request::Change, nullptr, "200.01", "Valor 200.01 mayor que el saldo 200"},
        {"a changed instalment takes its own balance", Request::Change, "2", "100", nullptr},
        {"a changed instalment is bound by it", Request::Change, "2", "150",
         "Valor 150 mayor que el saldo 100"},
        {"a negative value", Request::Change, nullptr, "-5", "El valor del detalle no puede ser negativo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have saved another value or added a second detail, so each begins
        // again from the single detail of 200.
        exec(Q("DELETE FROM CIGH"));
        detail("O1", "F1", 1, "I1", 200);
        user.driver.reset();
        ASSERT_NO_FATAL_FAILURE(lineAndDetailKey());
        // An insert starts from a blank record holding the keys of its line, a change from the
        // stored detail.
        if (c.request == Request::Insert) {
            primeNewRecord(CIGH.def(), {{CIGH.def().fieldIndex(Q("CNSCIG")), Q("O1")},
                                        {CIGH.def().fieldIndex(Q("CNSFCT")), Q("F1")}});
        } else {
            ASSERT_TRUE(CIGH.file().tryFetch(CIGHLLAVE));
        }
        user.driver.opens(kDetail);
        if (c.request == Request::Insert) user.driver.type(Q("?CIGH:IMPUTACION"), Q("I2"));
        // Typed ahead of the value, because the value is checked against the item chosen at that
        // moment.
        if (c.item) user.driver.type(Q("?CIGH:N_CUOTA"), Q(c.item));
        user.driver.type(Q("?CIGH:VALOR"), Q(c.value));
        // A refused value brings its message as it is typed, with no OK in between, and the form
        // is then left with Cancel.
        if (c.refused)
            user.driver.answer(Q(c.refused), Button::OK).press(Q("?Cancel"));
        else
            user.driver.press(Q("?OK"));
        data::ctx().GlobalRequest = c.request;
        zort1::FrmCIGH::open();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        const bool saved = data::ctx().GlobalResponse == Response::Completed;
        EXPECT_EQ(saved, c.refused == nullptr);
        // A new detail and one moved to another instalment are looked for under instalment 2, the
        // rest under 1.
        const QString stored = c.request == Request::Insert
                                   ? scalar(Q("SELECT VALOR FROM CIGH WHERE N_CUOTA = 2"))
                               : c.item ? scalar(Q("SELECT VALOR FROM CIGH WHERE N_CUOTA = 2"))
                                        : scalar(Q("SELECT VALOR FROM CIGH WHERE N_CUOTA = 1"));
        // After a refusal the stored detail keeps its 200. Where instalment 2 was asked for, no
        // such row may exist, and the query gives an empty text.
        if (saved)
            EXPECT_EQ(stored.toDouble(), QString::fromLatin1(c.value).toDouble());
        else if (c.request == Request::Change && !c.item)
            EXPECT_EQ(stored.toDouble(), 200);
        else
            EXPECT_TRUE(stored.isEmpty());
        if (c.refused) {
            // The trailing space is part of the caption.
            EXPECT_EQ(user.driver.messages().back().box.caption, Q("Revise "));
        }
    }
}

// The item's balance is read again once the save holds the items: a payment another user commits
// while the person's OK waits for it counts.
TEST_P(DetailBound, APaymentCommittedWhileTheSaveWaitsCounts) {
    ASSERT_NO_FATAL_FAILURE(lineAndDetailKey());
    ASSERT_TRUE(CIGH.file().tryFetch(CIGHLLAVE));
    // Declared out here because the worker starts in the middle of the script but has to be
    // questioned after the window has closed.
    std::unique_ptr<Worker> other;
    user.driver.opens(kDetail)
        .type(Q("?CIGH:VALOR"), Q("150")) // within the 200 left when typed
        .inspect([&](const Window&) {
            // The other user pays 100 on the same instalment, started only after 150 was typed and
            // accepted. Once that is committed the bound falls from 200 to 200 - 300 + 200 = 100,
            // and the save has to refuse the 150.
            other = std::make_unique<Worker>(config(),
                                             QStringList{Q("pay"), Q("F1"), Q("1"), Q("100"), Q("300")});
            // Makes sure the worker has its hold before OK is pressed, so that the save really has
            // to wait for it.
            ASSERT_EQ(other->nextLine(), Q("held")) << other->errors().toStdString();
        })
        .press(Q("?OK"))
        .answer(Q("Valor 150 mayor que el saldo 100"), Button::OK)
        .press(Q("?Cancel"));
    data::ctx().GlobalRequest = Request::Change;
    zort1::FrmCIGH::open();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(data::ctx().GlobalResponse, Response::Cancelled);
    // Guards the calls below: the pointer is still empty if the script stopped before the
    // inspection.
    ASSERT_TRUE(other);
    EXPECT_EQ(other->nextLine(), Q("paid"));
    EXPECT_EQ(other->finish(), 0) << other->errors().toStdString();
    EXPECT_EQ(scalar(Q("SELECT VALOR FROM CIGH WHERE N_CUOTA = 1")).toDouble(), 200);
    // 200 + 100 = 300: the other user's payment stands, and the refused save did not write over
    // it.
    EXPECT_EQ(scalar(Q("SELECT ACUM_PAG FROM FCTI WHERE CNSFCT = 'F1' AND N_CUOTA = 1")).toDouble(), 300);
}

ZORT_ON_EVERY_DATABASE(DetailBound);

} // namespace
