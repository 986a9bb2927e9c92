// The posting queries of commitments, orders and notes on the real databases, driven by the
// scripted user with the hand-over globals set as the posting window sets them: which documents
// each lists, the voucher lines that follow the highlighted row with their header, the two
// buttons of the commitments, the titles, the invoices of an order and the choice of a document.
#include "list_columns.h"
#include "query_fixture.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cbt.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/mcp.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/rights.h"
#include "queries/exports.h"
#include "queries/posting/slc_cigd_cont.h"
#include "queries/posting/slc_fct_cont.h"
#include "queries/posting/slc_ndc_cont.h"

#include <QSqlQuery>
#include <gmock/gmock.h>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::column;
using zort::testing::row;

namespace {

// Each test writes its rows, sets the globals the query reads, queues a user script and only then
// calls run, which plays the script against the opened window. Inspect steps copy what the window
// shows into locals, and those are compared after run returns. PostingQueries supplies the
// sign-in, the period, one account, one voucher type and voucher V1, and Commitments, Orders and
// Notes add their own documents on top. The globals outlive a test, so they are blanked at
// tear-down.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The same strings name the windows at sign-in and in the scripts, so a window opened by a script
// is one the user was signed in with.
const QString kFct = Q("zort1:SlcFCTcont");
const QString kCigd = Q("Zort1:SlcCIGDcont");
const QString kNdc = Q("Zort1:SlcNDCcont");
const QString kBrowse = Q("?BROWSE:1");
const Date kMarch = makeDate(2024, 3, 10);
// A document date outside the period 2024/03 set for the tests. It tells a condition on the
// document's own date from one on the month of its voucher line.
const Date kFebruary = makeDate(2024, 2, 20);

// The control must exist, as the result of find is dereferenced unchecked. A control that a window
// may lack has to be looked up first, as the titles test does with the class word.
QString value(const Window& w, const char* control) {
    return w.find(Q(control))->value.trimmed();
}

// Derived fixtures call this SetUp first, because their voucher lines refer to the company,
// account and voucher header written here.
class PostingQueries : public zort::testing::QueryTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or fatal failure ends only the function it happens in, so each level of SetUp
        // asks again before it goes on to write rows.
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.clase = "P", .windows = {kFct, kCigd, kNdc}, .clearRequest = true});
        if (HasFatalFailure()) return;
        GLO::ANO = "2024";
        GLO::MES = "03";
        GLO::FILTRADO = "";
        // Account 1105 is the only one on file and CE the only voucher type. A line with another
        // account or type therefore has no name or description to show, which the commitment tests
        // use.
        row(CUE.def(), {{"COMPANIA", "C1"}, {"CUENTA", "1105"}, {"NOMCUENTA", "Caja"}});
        row(CBT.def(), {{"COMPANIA", "C1"}, {"COMPROBANTE", "CE"}, {"DESCRIPCION", "Egreso"}});
        voucher("V1", "D-1");
    }
    void TearDown() override {
        // A filter or period left here would change what the next test lists, so these are blanked
        // before the sign-in is taken down.
        GLO::ANO = "";
        GLO::MES = "";
        GLO::FILTRADO = "";
        GLO::CNSCIGSEL = "";
        GLO::F_D = 0;
        GLO::CLASE = "";
        SignedInTest::TearDown();
    }
    // Writes a voucher header only; its lines come from line(). Some tests give lines to a voucher
    // without calling this, to see the window with no header to show.
    void voucher(const char* key, const char* document) {
        row(MCP.def(), {{"COMPANIA", "C1"},
                        {"MCPCNS", key},
                        {"COMPROBANTE", "CE"},
                        {"DOCUMENTO", document},
                        {"ANO", "2024"},
                        {"MES", "03"},
                        {"FECHACTABLE", kMarch}});
    }
    // A voucher line posting a row of `table`.
    void line(const char* voucher, int n, const char* table, const char* key, const char* month = "03",
              const zort::testing::Fields& more = {}) {
        // The key pair TABLA and CNSTABLA ties the line to its document, so the same key under
        // another table is another document. Fields in `more` replace the defaults, as when a line
        // is given company C2. DOCUMENTO is D-1 even on lines of V2, so a D-2 seen on a window
        // comes from the voucher header.
        row(MCH.def(),
            {{"COMPANIA", "C1"},
             {"MCPCNS", voucher},
             {"NROASIENTO", n},
             {"CUENTA", "1105"},
             {"VALOR", 100 * n},
             {"TIPO", "D"},
             {"COMPROBANTE", "CE"},
             {"DOCUMENTO", "D-1"},
             {"ANO", "2024"},
             {"MES", month},
             {"TABLA", table},
             {"CNSTABLA", key}},
            more);
    }
    // By default the commitment is of class P, posted, and without an ESTADO, so it meets the
    // picker's condition. Tests pass in `more` just the field that should take it out. It has no
    // voucher line until line() adds one.
    void commitment(const char* key, const char* number, Date date, const zort::testing::Fields& more = {}) {
        row(FCT.def(),
            {{"CNSFCT", key},
             {"COMPANIA", "C1"},
             {"CLASE", "P"},
             {"IDTERCERO", "100"},
             {"N_FACTURA", number},
             {"F_FACTURA", date},
             {"EST_CONTAB", "C"},
             {"VR_FACTURA", 1000},
             {"VR_TOTAL", 1000}},
            more);
    }
};

// The commitments, each posted by voucher V1 in March unless said otherwise.
class Commitments : public PostingQueries {
protected:
    // Each commitment differs from the plain case in one respect, so a wrong list points to the
    // condition that failed. Seven have a V1 line for FCT and company C1, and six of those lines
    // are in March.
    void SetUp() override {
        PostingQueries::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        int n = 0;
        // Writes a commitment together with its March line. The counter is shared with the lines
        // written by hand below, so V1 gets line numbers 1 to 9 without a repeat.
        const auto posted = [&](const char* key, const char* number, Date date,
                                const zort::testing::Fields& more = {}) {
            commitment(key, number, date, more);
            line("V1", ++n, "FCT", key);
        };
        posted("K1", "F-1", kMarch);
        posted("K3", "F-10", kMarch);
        posted("K9", "F-20", kFebruary); // dated February, posted in March
        posted("K6", "O'5", kMarch);
        // K7 has a status and K8 is not marked as posted, yet both have a March line. They are
        // listed with no condition and dropped by the picker's.
        posted("K7", "F-11", kMarch, {{"ESTADO", "A"}});
        posted("K8", "F-12", kMarch, {{"EST_CONTAB", ""}});
        commitment("K2", "F-2", kMarch);
        line("V1", ++n, "FCT", "K2", "02"); // only in February
        // The line agrees in table, key and period but belongs to company C2, so F-3 must not be
        // listed.
        commitment("K4", "F-3", kMarch);
        line("V1", ++n, "FCT", "K4", "03", {{"COMPANIA", "C2"}});
        commitment("K5", "F-4", kMarch);
        line("V1", ++n, "NDC", "K5"); // a note with the same key
    }
    // Sets all three globals on each call, so a case does not depend on the one before it. The
    // script closes the window after reading the list, which lets run return and the numbers be
    // handed back.
    QStringList listed(const QString& filter, const char* year, const char* month) {
        GLO::FILTRADO = filter;
        GLO::ANO = year;
        GLO::MES = month;
        QStringList numbers;
        d().reset();
        d().opens(kFct)
            .inspect([&](const Window& w) { numbers = column(w, kBrowse, "Factura"); })
            .press(Q("?CLOSE"));
        run(zort1::SlcFCTcont);
        return numbers;
    }
};

// The condition says nothing of the date, so F-20, dated in February but posted in March, passes
// it. The blank ESTADO drops F-11 and the posted mark drops F-12.
const char* const kPicker = "A.COMPANIA = 'C1' AND A.CLASE = 'P' AND A.ESTADO = '' AND A.EST_CONTAB = 'C'";

TEST_P(Commitments, OnlyThoseWithAVoucherLineOfTheCompanyInThePeriod) {
    struct Case {
        const char* name;
        const char* filter;
        const char* year;
        const char* month;
        QStringList listed;
    } const cases[] = {
        {"no condition, March",
         "",
         "2024",
         "03",
         {Q("F-1"), Q("F-10"), Q("F-11"), Q("F-12"), Q("F-20"), Q("O'5")}},
        {"the picker's condition", kPicker, "2024", "03", {Q("F-1"), Q("F-10"), Q("F-20"), Q("O'5")}},
        {"February", "", "2024", "02", {Q("F-2")}},
        {"a blank period", kPicker, "", "", {}},
        {"the query's whole statement",
         "SELECT * FROM FCT WHERE FCT.CLASE = 'P' AND FCT.N_FACTURA >= 'F-1' AND FCT.N_FACTURA <= 'F-12' "
         "ORDER BY FCT.IDTERCERO,FCT.N_FACTURA",
         "2024",
         "03",
         {Q("F-1"), Q("F-10"), Q("F-11"), Q("F-12")}},
    };
    // The voucher-line test is added to whatever condition is handed over, even a whole SELECT.
    // That statement's bounds compare as text: F-1, F-10, F-11 and F-12 lie within them, while
    // F-20 and O'5 lie above. A blank period matches no line, so nothing is listed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(Q(c.filter), c.year, c.month), c.listed);
    }
}

// A period with more posted commitments than the server's hash memory holds: the page is still
// the first commitments in order, and PostgreSQL tests each by a keyed probe of the period's lines,
// not by a scan of the whole set for each commitment (which at a few hundred thousand never ends).
TEST_P(PostingQueries, APeriodBeyondTheHashMemoryIsStillProbedByKey) {
    // The listed commitments, every other one posted in March; the period's set is made large by
    // the March lines of many commitments of the company that are not among them.
    constexpr int kListed = 400;
    // With the 200 even-numbered commitments, these make 8200 March lines for the company.
    constexpr int kPeriod = 8000;
    // Both vectors get their full size at once because the insert takes pointers to their
    // elements; growing them later could move the records and leave those pointers dangling.
    std::vector<FCTRecord> heads(kListed);
    std::vector<MCHRecord> lines(kListed + kPeriod);
    std::vector<const void*> headRows, lineRows;
    // Hides the fixture's line(): it fills a record in memory for one bulk insert instead of
    // writing a row at a time. The record's index also gives its line number, so numbers within V1
    // do not repeat.
    const auto line = [&](int n, const QString& key, const char* month) {
        MCHRecord& m = lines[size_t(n)];
        m.clear();
        m.COMPANIA = "C1";
        m.MCPCNS = "V1";
        m.NROASIENTO = n + 1;
        m.TABLA = "FCT";
        m.CNSTABLA = key;
        m.ANO = "2024";
        m.MES = month;
        lineRows.push_back(&m);
    };
    for (int i = 0; i < kListed; ++i) {
        FCTRecord& h = heads[size_t(i)];
        h.clear();
        // Padding to five digits makes text order equal number order, as in K00007 before K00010.
        h.CNSFCT = QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0'));
        h.COMPANIA = "C1";
        h.CLASE = "P";
        h.IDTERCERO = "100";
        // Numbers run against the keys: K00399 is F-00001 and K00000 is F-00400. A page in key
        // order would therefore not pass for one in number order.
        h.N_FACTURA = QStringLiteral("F-%1").arg(kListed - i, 5, 10, QLatin1Char('0'));
        h.F_FACTURA = kMarch;
        h.EST_CONTAB = "C";
        headRows.push_back(&h);
        line(i, h.CNSFCT.str(), i % 2 == 0 ? "03" : "02");
    }
    // The X keys match no listed commitment. They swell the period's set without adding a row to
    // the list.
    for (int i = 0; i < kPeriod; ++i)
        line(kListed + i, QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0')), "03");
    // The lines are inserted only if the commitments were, and the test stops on a failure since
    // all later checks need both.
    ASSERT_TRUE(FCT.file().insertMany(headRows) && MCH.file().insertMany(lineRows));
    // These two only: a bare ANALYZE on the server would read every schema of the database.
    exec(Q("ANALYZE FCT"));
    exec(Q("ANALYZE MCH"));
    // This is the smallest value PostgreSQL accepts, so the period's keys do not fit in a hash
    // table. It holds for the session, hence the reset at the end.
    if (isPostgres()) exec(Q("SET work_mem = '64kB'"));
    QStringList numbers;
    d().opens(kFct)
        .inspect([&](const Window& w) { numbers = column(w, kBrowse, "Factura"); })
        .press(Q("?CLOSE"));
    run(zort1::SlcFCTcont);
    // Without this, an empty list would pass the loop below with nothing compared.
    ASSERT_FALSE(numbers.isEmpty());
    // By number within the one third party: the highest keys, posted when even.
    for (qsizetype k = 0; k < numbers.size(); ++k) {
        // Row 0 expects key 398, whose number is F-00002, and row 1 key 396 with F-00004. Key 399
        // would come first by number, but its line is in February.
        const int key = kListed - 2 - 2 * int(k);
        EXPECT_EQ(numbers[k], QStringLiteral("F-%1").arg(kListed - key, 5, 10, QLatin1Char('0'))) << k;
    }
    if (isPostgres()) {
        QSqlQuery plan(db().db());
        // EXPLAIN returns the plan as text, a row per line, without running the query. The
        // condition from VerificaContabilizacion refers to the outer table by the alias A, so the
        // statement must use that alias.
        ASSERT_TRUE(plan.exec(Q("EXPLAIN SELECT A.CNSFCT FROM FCT A WHERE A.COMPANIA = 'C1' AND ") +
                              zort1::VerificaContabilizacion()));
        QString text;
        while (plan.next())
            text += plan.value(0).toString() + QLatin1Char('\n');
        // This comparison with the outer row's key appears when the lines are probed for each
        // commitment; a plan that gathers the whole set first has no such condition. The names are
        // in lower case because PostgreSQL folds unquoted names.
        EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("(cnstabla = a.cnsfct)"));
        exec(Q("RESET work_mem"));
    }
}

// The picker's list is F-1, F-10, F-20, O'5, so row 2 is F-10. The chosen commitment is read from
// the current FCT record after the window has closed, and closing without a choice must answer
// Cancelled.
TEST_P(Commitments, ThePickerReturnsTheChosenCommitment) {
    GLO::FILTRADO = kPicker;
    d().opens(kFct).select(kBrowse, 2).press(Q("?SELECT"));
    EXPECT_EQ(run(zort1::SlcFCTcont, Request::Select), Response::Completed);
    EXPECT_EQ(FCT().N_FACTURA.clip(), Q("F-10"));

    d().reset();
    d().opens(kFct).press(Q("?CLOSE"));
    EXPECT_EQ(run(zort1::SlcFCTcont, Request::Select), Response::Cancelled);

    // Enter on the highlighted row chooses it as the button does.
    d().reset();
    // Row 1 is taken this time so that the F-10 left in the record by the first choice cannot pass
    // for the new one.
    d().opens(kFct).select(kBrowse, 1).key(Key::Enter);
    EXPECT_EQ(run(zort1::SlcFCTcont, Request::Select), Response::Completed);
    EXPECT_TRUE(d().clean()) << d().report().toStdString();
    EXPECT_EQ(FCT().N_FACTURA.clip(), Q("F-1"));
}

// With a blank filter the list opens on all six commitments posted in March, so a shorter list
// after the button shows that it was refilled under the button's own condition.
TEST_P(Commitments, TheButtonsReplaceTheConditionAndRefillAtOnce) {
    struct Case {
        const char* name;
        const char* typed; // nullptr: "&Refrescar Datos"
        QStringList listed;
    } const cases[] = {
        {"refresh: active, posted, dated in March", nullptr, {Q("F-1"), Q("F-10"), Q("O'5")}},
        {"search by a prefix", "F-1", {Q("F-1"), Q("F-10")}},
        {"an empty search", "", {Q("F-1"), Q("F-10"), Q("O'5")}},
        {"a quote", "O'", {Q("O'5")}},
    };
    // Refreshing drops F-11 by its status, F-12 as not posted and F-20 by its February date, which
    // the picker's condition would have kept. The prefix F-1 keeps F-1 and F-10 but not F-11 or
    // F-12, so a search holds to the same limits. The quote in O' must reach the condition as
    // text, not end it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::FILTRADO = "";
        GLO::MES = " 3"; // the month as the parameter window may leave it
        QStringList before, after;
        d().reset();
        d().opens(kFct).inspect([&](const Window& w) { before = column(w, kBrowse, "Factura"); });
        if (c.typed)
            d().type(Q("?LOC:FACTURA"), Q(c.typed)).press(Q("?BUTTON4"));
        else
            d().press(Q("?BUTTON5"));
        d().inspect([&](const Window& w) { after = column(w, kBrowse, "Factura"); }).press(Q("?CLOSE"));
        GLO::MES = "03";
        run(zort1::SlcFCTcont);
        EXPECT_EQ(before.size(), 6); // the posting test reads the month as it is stored
        EXPECT_EQ(after, c.listed);
    }
}

TEST_P(Commitments, ARefusedConditionIsToldAndTheActivePostedOnesAreListed) {
    GLO::FILTRADO = "A.NO_SUCH_FIELD = 1";
    QStringList numbers;
    d().goOn()
        .opens(kFct)
        .inspect([&](const Window& w) { numbers = column(w, kBrowse, "Factura"); })
        .press(Q("?CLOSE"));
    run(zort1::SlcFCTcont);
    // Fatal, because the next line reads the first message.
    ASSERT_EQ(d().stops().size(), 1);
    EXPECT_TRUE(d().stops()[0].contains(Q("A.NO_SUCH_FIELD = 1"))) << d().stops()[0].toStdString();
    // F-20 is among them, so the fallback looks at status and posting but not at the document
    // date, unlike the refresh button.
    EXPECT_EQ(numbers, (QStringList{Q("F-1"), Q("F-10"), Q("F-20"), Q("O'5")}));
}

// Three lists hang together: the commitments, the instalments of the highlighted one in ?LIST, and
// in ?LIST:2 the lines of that instalment's voucher. Moving in an upper list must refill those
// below it and the header fields with them.
TEST_P(Commitments, VoucherLinesFollowTheItemAndTheHeaderShowsTheirVoucher) {
    // K1 has one instalment on voucher V1 and one with a blank voucher, while K3 has one on V2,
    // for which no header is written.
    row(FCTI.def(), {{"CNSFCT", "K1"}, {"N_CUOTA", 1}, {"MCPCNS", "V1"}, {"VR_TOTAL", 500}});
    row(FCTI.def(), {{"CNSFCT", "K1"}, {"N_CUOTA", 2}, {"MCPCNS", ""}, {"VR_TOTAL", 500}});
    row(FCTI.def(), {{"CNSFCT", "K3"}, {"N_CUOTA", 1}, {"MCPCNS", "V2"}, {"VR_TOTAL", 500}});
    line("", 1, "FCT", "K1", "03", {{"CUENTA", "2205"}});      // a line of no voucher
    line("V2", 1, "FCT", "K3", "03", {{"COMPROBANTE", "XX"}}); // no header, no type on file
    // Number 99 puts this line last on V1, so it can be selected as row 9.
    line("V1", 99, "XXX", "Z", "03", {{"CUENTA", "9999"}});    // an account not on file
    GLO::FILTRADO = kPicker;
    QStringList first, unposted, other;
    QString name, missingName, document, type, otherDocument, otherType;
    d().opens(kFct)
        .inspect([&](const Window& w) {
            first = column(w, Q("?LIST:2"), "Cuenta");
            name = value(w, "?CUE:NOMCUENTA");
            document = value(w, "?MCP:DOCUMENTO");
            type = value(w, "?CBT:DESCRIPCION");
            EXPECT_EQ(value(w, "?MCP:ANO"), Q("2024"));
        })
        .select(Q("?LIST:2"), 9)
        .inspect([&](const Window& w) { missingName = value(w, "?CUE:NOMCUENTA"); })
        .select(Q("?LIST"), 2)
        .inspect([&](const Window& w) { unposted = column(w, Q("?LIST:2"), "Cuenta"); })
        .select(kBrowse, 2)
        .inspect([&](const Window& w) {
            other = column(w, Q("?LIST:2"), "Consecutivo");
            otherDocument = value(w, "?MCP:DOCUMENTO");
            otherType = value(w, "?CBT:DESCRIPCION");
        })
        .press(Q("?CLOSE"));
    run(zort1::SlcFCTcont);
    EXPECT_EQ(first.size(), 9); // not the line of another company
    EXPECT_EQ(first.last(), Q("9999"));
    EXPECT_EQ(name, Q("Caja"));
    // The name must go blank on an unknown account rather than keep Caja from the row highlighted
    // before.
    EXPECT_EQ(missingName, QString());
    EXPECT_EQ(document, Q("D-1"));
    EXPECT_EQ(type, Q("Egreso"));
    // A blank voucher is matched like any other key: the instalment shows the one line whose
    // voucher is blank too.
    EXPECT_EQ(unposted, QStringList{Q("2205")});
    EXPECT_EQ(other, QStringList{Q("V2")});
    // V2 has no header and XX no description, so both fields are blank. Neither the D-1 and Egreso
    // of the earlier voucher nor the line's own D-1 may show here.
    EXPECT_EQ(otherDocument, QString());
    EXPECT_EQ(otherType, QString());
}

// Uses the base fixture, which has no documents, so the captions are checked on empty lists.
TEST_P(PostingQueries, TitlesByClass) {
    struct Case {
        const char* clase;
        const char* commitments;
        const char* orders;
        const char* notes;
    } const cases[] = {
        {"P", "Consulta Contabilizacion de Cuentas Por Pagar",
         "Consulta Contabilizacion de Ordenes de Egreso",
         "Consulta Contabilizacion Notas Financieras de Cuentas Por Pagar"},
        {"C", "Consulta Contabilizacion de Cuentas Por Cobrar",
         "Consulta Contabilizacion de Ordenes de Ingreso",
         "Consulta Contabilizacion Notas Financieras de Cuentas Por Cobrar"},
        {"X", "Consulta Contabilizacion de Compromisos Financieros",
         "Consulta Contabilizacion de Ordenes Financieros", "Consulta Contabilizacion de Notas Financieras"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clase);
        GLO::CLASE = c.clase;
        // The word knows two values only: class X reads Pagar although its titles speak of neither
        // side.
        const QString word = Q(c.clase) == Q("C") ? Q("Cobrar") : Q("Pagar");
        QStringList titles;
        const std::pair<QString, void (*)()> windows[] = {
            {kFct, zort1::SlcFCTcont}, {kCigd, zort1::SlcCIGDcont}, {kNdc, zort1::SlcNDCcont}};
        // The captions are gathered in the order of this array, which has to match the order in
        // the comparison below.
        for (const auto& [name, query] : windows) {
            d().reset();
            d().opens(name)
                .inspect([&](const Window& w) {
                    titles << w.caption();
                    // The orders show no class.
                    if (w.find(Q("?LOC:CLASE"))) {
                        EXPECT_TRUE(w.find(Q("?GLO:CLASE"))->disabled);
                        EXPECT_EQ(value(w, "?LOC:CLASE"), word);
                    }
                })
                .press(name == kNdc ? Q("?Close") : Q("?CLOSE"));
            run(query);
        }
        EXPECT_EQ(titles, (QStringList{Q(c.commitments), Q(c.orders), Q(c.notes)}));
        EXPECT_EQ(GLO::CLASE.clip(), Q(c.clase));
    }
}

// Orders: O1 of 2024-02-01 with three posted lines, O2 of 2024-03-15 with one, a collection order
// and an order of another company.
class Orders : public PostingQueries {
protected:
    // V3 gets a line but no voucher header, and V2 carries a line for each of O1 and O2. The tests
    // use this to tell the lines of a voucher from the lines of an order.
    void SetUp() override {
        PostingQueries::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        order("O1", "P", "E-1", makeDate(2024, 2, 1));
        order("O2", "P", "E-2", makeDate(2024, 3, 15));
        order("O3", "C", "I-1", kMarch);
        order("O4", "P", "E-9", kMarch, "C2");
        voucher("V2", "D-2");
        orderLine("O1", "K1", "V1");
        orderLine("O1", "K2", "V2");
        orderLine("O1", "K3", "V3");
        orderLine("O2", "K4", "V2");
        orderLine("O3", "K5", "V1");
        orderLine("O4", "K6", "V1");
        line("V1", 1, "CIG", "O1");
        line("V2", 1, "CIG", "O1");
        line("V2", 2, "CIG", "O2");
        line("V3", 1, "CIG", "O1");
        // Stands in for the invoices window: it records the order key, the date and the current
        // order's number at the moment of the call, such as O2 with E-2. The date is recorded as
        // its plain number.
        zort1::exportProcedure(Q("ZORT1:SLCFCTCIGD"), [this] {
            invoices << GLO::CNSCIGSEL.clip() + Q(" ") + QString::number(GLO::F_D) + Q(" ") +
                            CIG().N_CBTE.clip();
        });
    }
    void order(const char* key, const char* clase, const char* number, Date date,
               const char* company = "C1") {
        row(CIG.def(), {{"CNSCIG", key},
                        {"COMPANIA", company},
                        {"CLASE", clase},
                        {"N_CBTE", number},
                        {"IDTERCERO", "100"},
                        {"FECHA", date}});
    }
    // The commitment key doubles as the invoice number, so the lists show K1 and the like, and no
    // commitment rows are needed.
    void orderLine(const char* order, const char* commitment, const char* voucher) {
        row(CIGD.def(),
            {{"CNSCIG", order}, {"CNSFCT", commitment}, {"N_FACTURA", commitment}, {"MCPCNS", voucher}});
    }
    // Joins number and invoice of each row, as in E-1/K2, so that one comparison checks both the
    // rows and their order.
    QStringList listed(const QString& filter) {
        GLO::FILTRADO = filter;
        QStringList rows;
        d().reset();
        d().opens(kCigd)
            .inspect([&](const Window& w) {
                const QStringList numbers = column(w, kBrowse, "Comprobante");
                const QStringList invoices = column(w, kBrowse, "Factura");
                for (int i = 0; i < numbers.size(); ++i)
                    rows << numbers[i] + Q("/") + invoices[i];
            })
            .press(Q("?CLOSE"));
        run(zort1::SlcCIGDcont);
        return rows;
    }
    QStringList invoices;
};

TEST_P(Orders, OneRowPerLineUnderTheHandedExpressionForTheCompanyOnly) {
    struct Case {
        const char* name;
        const char* filter;
        QStringList listed;
    } const cases[] = {
        {"the posting window's expression, any case",
         " cig:compania = 'C1' AND  cig:CLASE = 'P' AND  CIGD:MCPCNS > ''",
         {Q("E-1/K1"), Q("E-1/K2"), Q("E-1/K3"), Q("E-2/K4")}},
        {"the class by its bound name", "CIG:CLASE = glo:clase AND CIG:N_CBTE >= 'E-2'", {Q("E-2/K4")}},
        {"no expression: every line of the company",
         "",
         {Q("I-1/K5"), Q("E-1/K1"), Q("E-1/K2"), Q("E-1/K3"), Q("E-2/K4")}},
    };
    // O4 belongs to company C2 and stays out even with no expression, so the company limit does
    // not depend on the text handed over. In the second case glo:clase stands for the P of the
    // sign-in. Without an expression the class C order I-1 comes ahead of E-1, so the rows are not
    // sorted by number alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(Q(c.filter)), c.listed);
    }
}

TEST_P(Orders, EachLineShowsItsOwnVoucherAndTheInvoicesAreOfTheHighlightedOrder) {
    GLO::FILTRADO = " cig:compania = 'C1' AND  cig:CLASE = 'P' AND  CIGD:MCPCNS > ''";
    QStringList vouchers;
    QString document;
    d().opens(kCigd);
    // The steps are only queued here and play inside run, so r is captured by value; a reference
    // would outlive the loop variable.
    for (int r = 1; r <= 3; ++r)
        d().select(kBrowse, r).inspect([&, r](const Window& w) {
            vouchers << column(w, Q("?LIST"), "Consecutivo").join(Q(","));
            if (r == 2) document = value(w, "?MCP:DOCUMENTO");
        });
    // The button is pressed on row 4, the only line of O2, and the choice is then made on row 2, a
    // line of O1. The two results show that each follows the highlight of its own moment.
    d().select(kBrowse, 4).press(Q("?BUTTON7")).select(kBrowse, 2).press(Q("?SELECT"));
    EXPECT_EQ(run(zort1::SlcCIGDcont, Request::Select), Response::Completed);
    // Row 2 is a line of O1, but its voucher V2 is shown whole, with the line that posts O2 as
    // well: hence V2 twice.
    EXPECT_EQ(vouchers, (QStringList{Q("V1"), Q("V2,V2"), Q("V3")}));
    EXPECT_EQ(document, Q("D-2"));
    EXPECT_EQ(invoices, QStringList{Q("O2 ") + QString::number(makeDate(2024, 3, 15)) + Q(" E-2")});
    // The record was on E-2 when the button was pressed and must be back on E-1 once row 2 is
    // chosen.
    EXPECT_EQ(CIG().N_CBTE.clip(), Q("E-1"));

    // Enter chooses the highlighted line as the button does.
    d().reset();
    d().opens(kCigd).select(kBrowse, 2).key(Key::Enter);
    EXPECT_EQ(run(zort1::SlcCIGDcont, Request::Select), Response::Completed);
    EXPECT_TRUE(d().clean()) << d().report().toStdString();
    EXPECT_EQ(CIG().N_CBTE.clip(), Q("E-1"));
}

// The expression is dropped as a whole, not cut at the semicolon. The first half alone would have
// left out I-1, yet all five lines of the company are listed, which also shows that the orders
// were not deleted.
TEST_P(Orders, AnExpressionThatCannotBeReadIsToldAndTheCompanyIsListed) {
    GLO::FILTRADO = "CIG:CLASE = 'P'; DELETE FROM CIG";
    QStringList numbers;
    d().goOn()
        .opens(kCigd)
        .inspect([&](const Window& w) { numbers = column(w, kBrowse, "Comprobante"); })
        .press(Q("?CLOSE"));
    run(zort1::SlcCIGDcont);
    EXPECT_EQ(d().stops().size(), 1);
    EXPECT_EQ(numbers.size(), 5);
}

// Notes: N-1 with two posted lines of two vouchers and one unposted, N-2 posted, a collection note.
class Notes : public PostingQueries {
protected:
    // Third parties run against the numbers, 300 for N-1 and 100 for N-2, so that a locator by
    // number and one by third party end on different rows.
    void SetUp() override {
        PostingQueries::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        voucher("V2", "D-2");
        note("N1", "N-1", "300");
        note("N2", "N-2", "100");
        note("N3", "N-3", "200", "C");
        noteLine("N1", "K1", "V1");
        noteLine("N1", "K2", "V2");
        noteLine("N1", "K3", "");
        noteLine("N2", "K1", "V2");
        noteLine("N3", "K1", "V1");
        line("V1", 1, "NDC", "N1");
        line("V2", 1, "NDC", "N1");
    }
    // Notes share company and date, so the tests tell them apart by number, third party and class.
    void note(const char* key, const char* number, const char* third, const char* clase = "P") {
        row(NDC.def(), {{"NDCCNS", key},
                        {"COMPANIA", "C1"},
                        {"CLASE", clase},
                        {"N_NOTA", number},
                        {"IDTERCERO", third},
                        {"FECHA", kMarch}});
    }
    // A blank voucher makes the line an unposted one. The commitment key also serves as invoice
    // number, and that is what the list shows.
    void noteLine(const char* note, const char* commitment, const char* voucher) {
        row(NDCH.def(), {{"NDCCNS", note},
                         {"CNSFCT", commitment},
                         {"N_CUOTA", 1},
                         {"N_FACTURA", commitment},
                         {"MCPCNS", voucher}});
    }
};

// The last condition is on the note's lines, not on the note: it drops N-1/K3, whose voucher is
// blank, and keeps the other two lines of N-1.
const char* const kNotesFilter = " NDC:compania = 'C1' AND  NDC:CLASE = 'P' AND  NDCH:MCPCNS > ''";

TEST_P(Notes, OneRowPerPostedLineWithItsVoucherLines) {
    struct Case {
        const char* name;
        const char* filter;
        QStringList listed;
    } const cases[] = {
        {"the posting window's expression", kNotesFilter, {Q("N-1/K1"), Q("N-1/K2"), Q("N-2/K1")}},
        {"no expression: the company's and class's lines",
         "",
         {Q("N-1/K1"), Q("N-1/K2"), Q("N-1/K3"), Q("N-2/K1")}},
    };
    // With no expression the unposted N-1/K3 appears, but N-3 of class C does not: the notes keep
    // to the class in GLO:CLASE, where the orders list both classes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::FILTRADO = c.filter;
        QStringList rows, vouchers;
        d().reset();
        d().opens(kNdc)
            .inspect([&](const Window& w) {
                // The choosing button is hidden when the query is run just to look; the locator
                // test, which runs it with Request::Select, expects it shown.
                EXPECT_TRUE(w.find(Q("?Select:2"))->hidden);
                const QStringList numbers = column(w, kBrowse, "Nota No.");
                const QStringList invoices = column(w, kBrowse, "Numero de la Factura :");
                for (int i = 0; i < numbers.size(); ++i)
                    rows << numbers[i] + Q("/") + invoices[i];
                // Read before any row is selected, so it also checks that the window opens with
                // its first row highlighted and that row's voucher already listed.
                vouchers << column(w, Q("?LIST"), "Consecutivo").join(Q(","));
            })
            .select(kBrowse, 2)
            .inspect([&](const Window& w) {
                vouchers << column(w, Q("?LIST"), "Consecutivo").join(Q(","));
                EXPECT_EQ(value(w, "?MCP:DOCUMENTO"), Q("D-2"));
                EXPECT_EQ(column(w, Q("?LIST"), "Nombre Cuenta"), QStringList{Q("Caja")});
            })
            .press(Q("?Close"));
        run(zort1::SlcNDCcont);
        EXPECT_EQ(rows, c.listed);
        EXPECT_EQ(vouchers, (QStringList{Q("V1"), Q("V2")}));
    }
}

TEST_P(Notes, TheLocatorsMoveToTheFirstRowNotLessAndThePickReturnsTheNote) {
    GLO::FILTRADO = kNotesFilter;
    QString byNumber, byThirdParty;
    // The highlighted row counts from 1 and the column from 0. QStringList's value gives an empty
    // text when there is no such row, so an empty list fails the comparison instead of stopping
    // the program.
    const auto highlighted = [](const Window& w, const char* header) {
        return column(w, kBrowse, header).value(w.find(kBrowse)->selected - 1);
    };
    d().opens(kNdc)
        .inspect([](const Window& w) { EXPECT_FALSE(w.find(Q("?Select:2"))->hidden); })
        .type(Q("?NDC:N_NOTA"), Q("N-10"))
        .inspect([&](const Window& w) { byNumber = highlighted(w, "Nota No.") + highlighted(w, "Tercero"); })
        .type(Q("?NDC:IDTERCERO"), Q("2"))
        .inspect(
            [&](const Window& w) { byThirdParty = highlighted(w, "Nota No.") + highlighted(w, "Tercero"); })
        .press(Q("?Select:2"));
    EXPECT_EQ(run(zort1::SlcNDCcont, Request::Select), Response::Completed);
    // The text is number and third party run together: N-2 and 100. As text N-10 sorts after N-1
    // and before N-2, so the locator stops at N-2.
    EXPECT_EQ(byNumber, Q("N-2100")) << byNumber.toStdString();         // the first after N-10
    // Compared as text, 100 is less than 2 and 300 is not, so the highlight moves to N-1. N-3 has
    // 200 but is of class C and not in this list.
    EXPECT_EQ(byThirdParty, Q("N-1300")) << byThirdParty.toStdString(); // the first not less than "2"
    EXPECT_EQ(NDC().N_NOTA.clip(), Q("N-1"));

    // Enter chooses the highlighted note as the button does.
    d().reset();
    // Holds the number the window itself shows in row 2, so the choice is checked against the
    // screen and not against an assumed order.
    QString second;
    d().opens(kNdc)
        .select(kBrowse, 2)
        .inspect([&](const Window& w) { second = column(w, kBrowse, "Nota No.").value(1); })
        .key(Key::Enter);
    EXPECT_EQ(run(zort1::SlcNDCcont, Request::Select), Response::Completed);
    EXPECT_TRUE(d().clean()) << d().report().toStdString();
    // Guards the next check, where two blank texts would be equal.
    EXPECT_FALSE(second.isEmpty());
    EXPECT_EQ(NDC().N_NOTA.clip(), second);
}

// Tests written with TEST_P run only for a fixture that is instantiated, and the line for
// PostingQueries does not cover the classes derived from it. A new fixture needs a line of its own
// here.
ZORT_ON_EVERY_DATABASE(Commitments);
ZORT_ON_EVERY_DATABASE(PostingQueries);
ZORT_ON_EVERY_DATABASE(Orders);
ZORT_ON_EVERY_DATABASE(Notes);

} // namespace
