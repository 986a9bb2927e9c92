// The in-window order generator as a generation run calls it: a transaction over the order's
// tables, the entry with the marked commitments and notes, commit when the flag is clear and
// rollback otherwise. Which commitments and items make the order, the signs of details, lines and
// header, applied note lines, the spread of marked notes, rounding, numbering, the partial values,
// the notes check, and refusals that leave every table as it was.
#include "authorisation/crear_orden.h"
#include "authorisation/generador_tp2.h"
#include "fixtures/paid.h"
#include "fixtures/print.h"
#include "fixtures/refusals.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "fixtures/template_rows.h"
#include "fixtures/worker.h"
#include "frame/globals.h"
#include "frame/queues.h"
#include "frame/scripted_user.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

using namespace zort;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;
using namespace zort1::authorisation;

namespace {

// Source strings are decoded as UTF-8, so expected box texts with accents, such as the caption
// "Autorización de Ordenes", compare equal to what the generator shows.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The tables named to beginTransaction in generate(). PRO and IPF are absent: the tests fill them
// as reference data and expect no change there.
const QStringList kTables{Q("FCT"),  Q("FCTI"), Q("CIG"),  Q("CIGD"), Q("CIGH"),
                          Q("CIGN"), Q("NDC"),  Q("NDCH"), Q("MBC"),  Q("GCSP")};

// A third party T1 whose NIT is not its key; an expense imputation of nature "DB" and a payable one
// of nature "CR"; numbering for payment orders; the general terms of the payment filled in.
class InWindowGenerator : public SignedInTest, public TemplateRows {
protected:
    // Starts from DatabaseTest::SetUp and signs in itself, because these tests need a host user
    // showing class "P". A skip or a fatal failure inside a helper returns from that helper alone,
    // so both are checked again before going on. The GLO values are globals that outlive a test,
    // so each one the run depends on is set here; F_D = 0 means no cut-off date.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.hostUser = true, .classShown = "P"});
        if (HasFatalFailure()) return;
        GLO::F_D = 0;
        GLO::PAGPARCIAL = 0;
        GLO::F_INICIAL = makeDate(2026, 3, 7);
        GLO::N_CBTE = "CB-9";
        GLO::TPRERC = "EG";
        GLO::FPF = "CHEQUE";
        GLO::BANCO = "01";
        GLO::CTA_BCO = "111";
        GLO::BANCOT = "07";
        GLO::CTA_BCOT = "999";
        // The fraction is deliberate: the order line is expected to hold 30, so the term is cut
        // and not rounded up to 31.
        GLO::PLAZO = 30.9;
        GLO::INDBENEF = "0";
        world();
    }
    // The cut-off, the partial-payment switch and the write hook are globals. Left set, they would
    // change the path of the next test's run, and a leftover hook would fire on its writes.
    void TearDown() override {
        GLO::F_D = 0;
        GLO::PAGPARCIAL = 0;
        orderWriteHook = nullptr;
        SignedInTest::TearDown();
    }

    // The number last drawn is 41, so an order that draws one gets 42, written as "00000042", and
    // a run that writes nothing must leave 41. The differing key and NIT show which of the two the
    // header stores: it must be "T1".
    void world() {
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"NIT", "NIT-1"}, {"CUENTACXP", "2205"}});
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GTO"}, {"NTZ", "DB"}});
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "2205"}, {"NTZ", "CR"}});
        row(GCSP.def(), {{"PREFIJO", "PNCIG"}, {"CONSECUTIVO", 41}});
    }
    // Defaults give an unpaid commitment due on 1 March 2026; a case passes in `more` the fields
    // it wants different. The 16-character COBRADOR is longer than the order line keeps, which is
    // how the tests see it cut to "COBRADOR-LAR". `paid` has to agree with the ACUM_PAG given to
    // the items and with paidBefore().
    static void commitment(const char* key, double total, double paid = 0, const Fields& more = {}) {
        row(FCT.def(),
            {{"CNSFCT", key},
             {"COMPANIA", "C1"},
             {"CLASE", "P"},
             {"IDTERCERO", "T1"},
             {"N_FACTURA", key},
             {"VR_TOTAL", total},
             {"ACUM_PAG", paid},
             {"MONEDA", "COP"},
             {"COBRADOR", "COBRADOR-LARGO-1"},
             {"F_VENCE", makeDate(2026, 3, 1)}},
            more);
    }
    // CNSCIG starts as "OLD", meaning the item has already been in an order, so a run replaces it
    // with its own key. A blank CNSCIG stays blank, which is why one test overrides it.
    static void item(const char* key, int n, double total, const char* side = "DB", const Fields& more = {}) {
        row(FCTI.def(),
            {{"CNSFCT", key},
             {"N_CUOTA", n},
             {"IMPUTACION", "GTO"},
             {"VR_TOTAL", total},
             {"DB_CR", side},
             {"F_P_C", makeDate(2026, 3, 1)},
             {"CNSCIG", "OLD"}},
            more);
    }
    // A note of class `kind` ("C" credit, "D" debit) of `value` with one line, applied to `key` and
    // reserved for an order when `reservedFor` is given.
    static void note(const char* ndc, const char* kind, double value, const char* reservedFor = nullptr) {
        row(NDC.def(), {{"NDCCNS", ndc},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_NOTA", ndc},
                        {"CLASENOTA", kind},
                        {"IDTERCERO", "T1"},
                        {"VALORT", value}});
        // A reserved line already counts its whole value as paid and carries "XXX" where the run
        // later puts its key. An unreserved line points at "F9", a commitment that no test
        // creates, and starts with nothing applied, so it takes part in an order when its note is
        // marked.
        row(NDCH.def(), {{"NDCCNS", ndc},
                         {"CNSFCT", reservedFor ? reservedFor : "F9"},
                         {"N_CUOTA", 1},
                         {"VALOR", value},
                         {"ACUMPAG", reservedFor ? value : 0},
                         {"IMPUTACION", "GTO"},
                         {"MONEDA", "COP"},
                         {"ESTADO", reservedFor ? "1" : ""},
                         {"CNSCIG", reservedFor ? "XXX" : ""}});
    }
    // What an earlier order "O0" paid: its detail on item `n` of `key` (the amounts it raised are
    // the set-up's own).
    static void paidBefore(const char* key, int n, double value) {
        // Callers must also set ACUM_PAG on the item and on the commitment to the same value,
        // since this adds the detail alone. Queries on the new order's details leave out "O0" so
        // that this row is not taken for one of the run's.
        row(CIGH.def(), {{"CNSCIG", "O0"},
                         {"CNSFCT", key},
                         {"N_CUOTA", n},
                         {"IMPUTACION", "GTO"},
                         {"VALOR", value},
                         {"DB_CR", "DB"}});
    }
    // A row as the browse lists it, with the balance seen at listing time. That balance is weighed
    // against the marked notes and doesn't set what is paid: F2 is marked with the default 1000 in
    // the first case, yet its line is 500, read from the tables.
    static QUFCT1Row marked(const char* key, double balance = 1000) {
        QUFCT1Row r;
        r.CNSFCT = key;
        r.N_FACTURA = key;
        r.MARCA = 1;
        r.VALOR = balance;
        return r;
    }
    // The balance is given positive for both classes; the sign comes from CLASE_NOTA. A credit
    // note of 1000 therefore shows as -1,000.00 in the refusal message.
    static QUNDCRow markedNote(const char* key, const char* kind, double balance) {
        QUNDCRow r;
        r.NDCCNS = key;
        r.MARCA = 1;
        r.CLASE_NOTA = kind;
        r.SALDO = balance;
        return r;
    }

    // The run: transaction, the entry, commit on 0, rollback otherwise.
    int generate(GeneradorOrdenTP2& g, const std::vector<QUFCT1Row>& rows,
                 const std::vector<QUNDCRow>& noteRows = {}) {
        // The queues are filled the way the screens do it: assign the record buffer, then add()
        // appends it. Order is kept, so commitments reach the generator as the test lists them.
        InvoiceList invoices;
        NoteList notes;
        for (const QUFCT1Row& r : rows) {
            invoices() = r;
            invoices.add();
        }
        for (const QUNDCRow& r : noteRows) {
            notes() = r;
            notes.add();
        }
        data::Context& c = data::ctx();
        // A non-fatal check, because the fatal assertions of GoogleTest can be used just in
        // functions that return void and this one returns the flag.
        EXPECT_TRUE(c.beginTransaction(kTables, 1000)) << c.errorText().toStdString();
        // A flag of 0 means no failure, not that an order exists: a run with nothing due, or one
        // refused by the notes check, also returns 0 and commits without having changed anything.
        // Tests must look at the tables to tell these apart.
        const int flag = g.GeneraOrdenesTP2(invoices, notes, Q("T1"));
        if (flag == 0)
            EXPECT_TRUE(c.commit()) << c.errorText().toStdString();
        else
            c.rollback();
        return flag;
    }
    int generate(const std::vector<QUFCT1Row>& rows, const std::vector<QUNDCRow>& noteRows = {}) {
        GeneradorOrdenTP2 g;
        return generate(g, rows, noteRows);
    }

    // Gives the whole result as one string, columns joined by ":" and rows by a space, so F1 with
    // 1000 and F2 with 500 read "F1:1000 F2:500". An empty column leaves its colon in place.
    static QString rows(const QString& query) { return queryRows(query); }
    // Equal snapshots mean that no order row was added, no paid amount moved, no item or note line
    // was tied to an order, and no number was drawn. The queries that can return several rows are
    // sorted, so the comparison doesn't depend on the order in which the database returns them.
    QString snapshot() {
        return rows(Q("SELECT COUNT(*) FROM CIG")) + Q("|") + rows(Q("SELECT COUNT(*) FROM CIGD")) + Q("|") +
               rows(Q("SELECT COUNT(*) FROM CIGH")) + Q("|") +
               rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")) + Q("|") +
               rows(Q("SELECT CNSFCT, N_CUOTA, ACUM_PAG, CNSCIG FROM FCTI ORDER BY CNSFCT, N_CUOTA")) +
               Q("|") + rows(Q("SELECT NDCCNS, ACUMPAG, CNSCIG, IND_FCT, ESTADO FROM NDCH ORDER BY NDCCNS")) +
               Q("|") + rows(Q("SELECT NDCCNS, ACUMPAG FROM NDC ORDER BY NDCCNS")) + Q("|") +
               rows(Q("SELECT PREFIJO, CONSECUTIVO FROM GCSP ORDER BY PREFIJO"));
    }
    // Lets the cases of one table-driven test share a database: rows go, the reference data comes
    // back, and the driver forgets earlier boxes and queued answers. PAGPARCIAL is left alone on
    // purpose of use: the partial-value test sets it once before its loop and relies on it in
    // every case.
    void clean() {
        for (const char* t :
             {"FCT", "FCTI", "CIG", "CIGD", "CIGH", "NDC", "NDCH", "VSV", "PRO", "IPF", "GCSP"})
            exec(Q("DELETE FROM ") + Q(t));
        world();
        GLO::F_D = 0;
        GLO::DESDE = "";
        GLO::HASTA = "";
        user.driver.reset();
    }

    // Stands in for the person at the screen: it records each box shown and replies with the
    // answers queued beforehand, so a test can check both the wording and the number of boxes.
    ScriptedUser user;
};

// Each case starts from clean(), builds its rows, runs the generator and compares the order and
// the paid amounts with the expected strings. The builders are static, so the lambdas can call
// them without capturing the fixture. Cases that yield no order still expect flag 0 and no box.
TEST_P(InWindowGenerator, TheMarkedCommitmentsMakeOneOrder) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::vector<QUFCT1Row> marked;
        std::vector<QUNDCRow> notes;
        const char* header;  // CIG VALOR, or "" for no order
        const char* lines;   // CNSFCT:VALOR per line
        const char* details; // CNSFCT:N_CUOTA:VALOR:DB_CR, in key order
        const char* items;   // CNSFCT:N_CUOTA:ACUM_PAG of every item
        const char* paid;    // CNSFCT:ACUM_PAG of every commitment
    };
    const Case cases[] = {
        {"two commitments",
         [] {
             commitment("F1", 1000);
             item("F1", 1, 600);
             item("F1", 2, 400);
             commitment("F2", 500);
             item("F2", 1, 500);
         },
         {marked("F1"), marked("F2")},
         {},
         "1500",
         "F1:1000 F2:500",
         "F1:1:600:DB F1:2:400:DB F2:1:500:DB",
         "F1:1:600 F1:2:400 F2:1:500",
         "F1:1000 F2:500"},
        {"due after the cut-off",
         [] {
             // Both the commitment and its item keep their default date of 1 March, one day after
             // this cut-off, so nothing is due.
             GLO::F_D = makeDate(2026, 2, 28);
             commitment("F1", 1000);
             item("F1", 1, 1000);
         },
         {marked("F1")},
         {},
         "",
         "",
         "",
         "F1:1:0",
         "F1:0"},
        {"every item due after the cut-off",
         [] {
             // The commitment itself, due on 1 March, falls within the cut-off; its one item, due
             // a day after it, doesn't. A due commitment without a due item makes no order.
             GLO::F_D = makeDate(2026, 3, 5);
             commitment("F1", 1000);
             item("F1", 1, 1000, "DB", {{"F_P_C", makeDate(2026, 3, 6)}});
         },
         {marked("F1")},
         {},
         "",
         "",
         "",
         "F1:1:0",
         "F1:0"},
        // An earlier order paid 1,001, the item lowered to 1,000 since.
        {"overpaid",
         [] {
             // The balance is 1000 - 1001 = -1. It must not turn into a negative detail, nor lower
             // the paid amount back to 1000.
             commitment("F1", 1000, 1001);
             item("F1", 1, 1000, "DB", {{"ACUM_PAG", 1001}});
             paidBefore("F1", 1, 1001);
         },
         {marked("F1")},
         {},
         "",
         "",
         "",
         "F1:1:1001",
         "F1:1001"},
        {"no cut-off takes every date",
         [] {
             commitment("F1", 1000, 0, {{"F_VENCE", makeDate(2030, 1, 1)}});
             item("F1", 1, 1000, "DB", {{"F_P_C", makeDate(2030, 1, 1)}});
         },
         {marked("F1")},
         {},
         "1000",
         "F1:1000",
         "F1:1:1000:DB",
         "F1:1:1000",
         "F1:1000"},
        {"one due item brings in all, a paid one as a detail of 0",
         [] {
             // The commitment falls due on the cut-off day itself, which still counts. Item 1 is
             // due, so item 2 comes along although its date is in April, and item 3, with 100 of
             // 100 paid, adds a detail of 0. The line is 600 + 400 + 0 = 1000, and the commitment
             // goes from 100 to 1100.
             GLO::F_D = makeDate(2026, 3, 5);
             commitment("F1", 1100, 100, {{"F_VENCE", makeDate(2026, 3, 5)}});
             item("F1", 1, 600);
             item("F1", 2, 400, "DB", {{"F_P_C", makeDate(2026, 4, 1)}});
             item("F1", 3, 100, "DB", {{"ACUM_PAG", 100}});
             paidBefore("F1", 3, 100);
         },
         {marked("F1")},
         {},
         "1000",
         "F1:1000",
         "F1:1:600:DB F1:2:400:DB F1:3:0:DB",
         "F1:1:600 F1:2:400 F1:3:100",
         "F1:1100"},
        {"a withholding lowers the line, the commitment rises by the net",
         [] {
             // Each item's paid amount rises by its own unsigned value, 1100 and 100, while the
             // line and the commitment take the signed sum, 1100 - 100 = 1000.
             commitment("F1", 1000);
             item("F1", 1, 1100);
             item("F1", 2, 100, "CR");
         },
         {marked("F1")},
         {},
         "1000",
         "F1:1000",
         "F1:1:1100:DB F1:2:100:CR",
         "F1:1:1100 F1:2:100",
         "F1:1000"},
        {"a first credit item starts the line negative",
         [] {
             // The detail keeps a positive value with side "CR"; the minus sign appears in the
             // sums, so line, header and the commitment's paid amount all become -100.
             commitment("F1", 0);
             item("F1", 1, 100, "CR");
         },
         {marked("F1")},
         {},
         "-100",
         "F1:-100",
         "F1:1:100:CR",
         "F1:1:100",
         "F1:-100"},
        {"an applied credit-note line on a debit imputation",
         [] {
             // The reserved line becomes one more detail, numbered 2 after the last item, on the
             // credit side. The order pays 1000 - 200 = 800, but the commitment counts as paid by
             // the full 1000, since the note covers the other 200.
             commitment("F1", 1000);
             item("F1", 1, 1000);
             note("N1", "C", 200, "F1");
         },
         {marked("F1")},
         {},
         "800",
         "F1:800",
         "F1:1:1000:DB F1:2:200:CR",
         "F1:1:1000",
         "F1:1000"},
        {"nothing qualifies: the marked notes stay as they are",
         [] {
             // The note passes the weighing, 100 against a listed balance of 1000, so no box
             // appears. With no order to spread it over, it must not be marked as applied.
             commitment("F1", 1000, 1001);
             item("F1", 1, 1000, "DB", {{"ACUM_PAG", 1001}});
             paidBefore("F1", 1, 1001);
             note("N1", "C", 100);
         },
         {marked("F1", 1000)},
         {markedNote("N1", "C", 100)},
         "",
         "",
         "",
         "F1:1:1001",
         "F1:1001"},
        {"a marked credit note takes a tenth off every detail",
         [] {
             // The factor is -100 / 1000 = -0.1, so 600 becomes 540 and 400 becomes 360. Items and
             // commitment are still paid at their full amounts, because the note settles the
             // missing 100.
             commitment("F1", 1000);
             item("F1", 1, 600);
             item("F1", 2, 400);
             note("N1", "C", 100);
         },
         {marked("F1", 1000)},
         {markedNote("N1", "C", 100)},
         "900",
         "F1:900",
         "F1:1:540:DB F1:2:360:DB",
         "F1:1:600 F1:2:400",
         "F1:1000"},
        {"a marked debit note adds a tenth",
         [] {
             // The factor is +100 / 1000 = 0.1: the detail grows to 1100, while the paid amounts
             // stay at 1000, the commitment's own share.
             commitment("F1", 1000);
             item("F1", 1, 1000);
             note("N1", "D", 100);
         },
         {marked("F1", 1000)},
         {markedNote("N1", "D", 100)},
         "1100",
         "F1:1100",
         "F1:1:1100:DB",
         "F1:1:1000",
         "F1:1000"},
        {"notes that cancel out change nothing",
         [] {
             // The signed notes add up to 100 - 100 = 0, so the factor is zero and the detail
             // keeps its value.
             commitment("F1", 1000);
             item("F1", 1, 1000);
             note("N1", "D", 100);
             note("N2", "C", 100);
         },
         {marked("F1", 1000)},
         {markedNote("N1", "D", 100), markedNote("N2", "C", 100)},
         "1000",
         "F1:1000",
         "F1:1:1000:DB",
         "F1:1:1000",
         "F1:1000"},
        {"rounding: each line the sum of its rounded details",
         [] {
             // Each 500.4 rounds to 500 and the line adds those up to 1000. Rounding the total of
             // 1000.8 instead would give 1001, and the line would no longer match its details. The
             // paid amounts follow the rounded values too.
             setting("CIG:RoundCIG", "1");
             commitment("F1", 1000.8);
             item("F1", 1, 500.4);
             item("F1", 2, 500.4);
         },
         {marked("F1")},
         {},
         "1000",
         "F1:1000",
         "F1:1:500:DB F1:2:500:DB",
         "F1:1:500 F1:2:500",
         "F1:1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clean();
        c.setUp();
        // Taken after the set-up and before the run, so the cases without an order can prove that
        // their notes were left alone.
        const QString notesBefore =
            rows(Q("SELECT NDCCNS, ACUMPAG, ESTADO, CNSCIG FROM NDCH ORDER BY NDCCNS")) +
            rows(Q("SELECT NDCCNS, ACUMPAG FROM NDC ORDER BY NDCCNS"));
        GeneradorOrdenTP2 g;
        EXPECT_EQ(generate(g, c.marked, c.notes), 0);
        // The streamed text is evaluated just when the check fails, so front() is not reached on
        // an empty list.
        EXPECT_TRUE(user.driver.messages().empty()) << user.driver.messages().front().box.text.toStdString();
        EXPECT_EQ(rows(Q("SELECT VALOR FROM CIG")), Q(c.header));
        EXPECT_EQ(rows(Q("SELECT CNSFCT, VALOR FROM CIGD ORDER BY CNSFCT")), Q(c.lines));
        EXPECT_EQ(rows(Q("SELECT CNSFCT, N_CUOTA, VALOR, DB_CR FROM CIGH WHERE CNSCIG <> 'O0' ORDER BY "
                         "CNSFCT, N_CUOTA")),
                  Q(c.details));
        EXPECT_EQ(rows(Q("SELECT CNSFCT, N_CUOTA, ACUM_PAG FROM FCTI ORDER BY CNSFCT, N_CUOTA")), Q(c.items));
        EXPECT_EQ(rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")), Q(c.paid));
        expectPaidAsReckoned(rows(Q("SELECT CNSFCT FROM FCT ORDER BY CNSFCT")).split(QLatin1Char(' ')));
        if (*c.header) {
            const QString key = g.runKey();
            // One key for the whole order; the number drawn once; the same key in every row.
            EXPECT_EQ(rows(Q("SELECT CNSCIG, N_ORDEN, N_CBTE, ORIGEN, IDTERCERO FROM CIG")),
                      key + Q(":00000042:CB-9:CF:T1"));
            EXPECT_EQ(g.documentNumber(), Q("00000042"));
            EXPECT_EQ(rows(Q("SELECT DISTINCT CNSCIG FROM CIGH WHERE CNSCIG <> 'O0'")), key);
            // DISTINCT folds the lines into one row when they all agree, so a single expected
            // string also proves that no line differs. The side is "DB" even for the line of -100:
            // a line carries its sign in the value.
            EXPECT_EQ(rows(Q("SELECT DISTINCT CNSCIG, COBRADOR, CAJA, PLAZO, DB_CR FROM CIGD")),
                      key + Q(":COBRADOR-LAR::30:DB"));
            // The two globals bound the range of order keys the run produced. One order makes both
            // ends the same key; with no order they must remain as blank as clean() left them.
            EXPECT_EQ(GLO::DESDE.clip(), key);
            EXPECT_EQ(GLO::HASTA.clip(), key);
        } else {
            // The two counts are joined as text, so "00" means zero lines and zero details.
            EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIGD")) +
                          rows(Q("SELECT COUNT(*) FROM CIGH WHERE CNSCIG <> 'O0'")),
                      Q("00"));
            EXPECT_EQ(rows(Q("SELECT CONSECUTIVO FROM GCSP")), Q("41"));
            EXPECT_TRUE(GLO::DESDE.isBlank());
            EXPECT_TRUE(GLO::HASTA.isBlank());
            EXPECT_EQ(rows(Q("SELECT NDCCNS, ACUMPAG, ESTADO, CNSCIG FROM NDCH ORDER BY NDCCNS")) +
                          rows(Q("SELECT NDCCNS, ACUMPAG FROM NDC ORDER BY NDCCNS")),
                      notesBefore);
        }
    }
}

// Follows one reserved note and one marked note through the same run, since they end differently:
// N1 becomes a detail of its own, while N2 has no detail and is spread over the others.
TEST_P(InWindowGenerator, NoteLinesAndItemsAreTiedToTheOrder) {
    commitment("F1", 1000);
    item("F1", 1, 800);
    item("F1", 2, 200, "DB", {{"CNSCIG", ""}});
    note("N1", "C", 200, "F1");
    note("N2", "D", 50);
    GeneradorOrdenTP2 g;
    ASSERT_EQ(generate(g, {marked("F1", 1000)}, {markedNote("N2", "D", 50)}), 0);
    const QString key = g.runKey();
    // An item in an order takes the run's key; one in none stays in none.
    EXPECT_EQ(rows(Q("SELECT N_CUOTA, CNSCIG FROM FCTI ORDER BY N_CUOTA")), Q("1:") + key + Q(" 2:"));
    // The applied line: tied to the order, its paid amount as it was.
    EXPECT_EQ(rows(Q("SELECT CNSCIG, IND_FCT, ACUMPAG FROM NDCH WHERE NDCCNS = 'N1'")), key + Q(":1:200"));
    EXPECT_EQ(rows(Q("SELECT NDCCNS, N_NDCH FROM CIGH WHERE N_CUOTA = 3")), Q("N1:1"));
    // The spread note: applied in full today, under the run's key.
    EXPECT_EQ(rows(Q("SELECT ESTADO, ACUMPAG, CNSCIG FROM NDCH WHERE NDCCNS = 'N2'")), Q("1:50:") + key);
    EXPECT_EQ(rows(Q("SELECT ACUMPAG FROM NDC WHERE NDCCNS = 'N2'")), Q("50"));
    // Fills the key fields in the record buffer and fetches by the key NDCHLLAVE, so that the date
    // can be compared as a value and not as database text.
    NDCH().NDCCNS = "N2";
    NDCH().CNSFCT = "F9";
    NDCH().N_CUOTA = 1;
    ASSERT_TRUE(NDCH.file().tryFetch(NDCHLLAVE));
    EXPECT_EQ(NDCH().FECHAAPL, today());
    // 1000 - 200 = 800, raised by 50 / 800.
    EXPECT_EQ(rows(Q("SELECT VALOR FROM CIG")), Q("850"));
    expectPaidAsReckoned({Q("F1")});
}

// With no numbering row the user is warned, but the order is still written with a number found in
// some other way. The test doesn't fix that number: it must have 1 to 16 digits and match what
// documentNumber() reports.
TEST_P(InWindowGenerator, APrefixWithoutNumberingStillWritesTheOrder) {
    exec(Q("DELETE FROM GCSP"));
    commitment("F1", 1000);
    item("F1", 1, 1000);
    user.driver.answer(Q("Revise Consecutivos para Prefijo PNCIG"), Button::OK);
    GeneradorOrdenTP2 g;
    ASSERT_EQ(generate(g, {marked("F1")}), 0);
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_EQ(user.driver.messages()[0].box.caption, Q(" Revise GCSP"));
    const QString number = rows(Q("SELECT N_ORDEN FROM CIG"));
    EXPECT_TRUE(QRegularExpression(Q("^[0-9]{1,16}$")).match(number).hasMatch()) << number.toStdString();
    EXPECT_EQ(g.documentNumber(), number);
}

TEST_P(InWindowGenerator, PartialValuesComeFromTheBrowsePerCommitment) {
    GLO::PAGPARCIAL = 1;
    commitment("F1", 1000);
    item("F1", 1, 1100);
    item("F1", 2, 100, "CR");
    commitment("F2", 500);
    item("F2", 1, 500);
    // The browse as the user answers it: 400 for F1, nothing positive for F2.
    std::map<QString, double> answers{{Q("F1"), 400}, {Q("F2"), 0}};
    GeneradorTP2Options o;
    // Replaces the browse on screen. The generator names the commitment being asked about in
    // CNSFCTSEL, and the reply goes back through the shared queue QFCT1 as one row with that key
    // and the value.
    o.askPartial = [&] {
        zort1::QFCT1().CNSFCT = GLO::CNSFCTSEL.str();
        zort1::QFCT1().VALOR = answers[GLO::CNSFCTSEL.clip()];
        zort1::QFCT1.add();
    };
    {
        GeneradorOrdenTP2 g(o);
        InvoiceList invoices;
        for (const char* key : {"F1", "F2"}) {
            invoices() = marked(key);
            invoices.add();
        }
        user.driver.answer(Q("No Indicado Pago parcial Para la Factura F2"), Button::OK);
        // The preparation steps are called directly, without a transaction, so the partial queues
        // can be inspected. F1 pays 400 of a net 1000, a factor of 0.4, which makes its items 1100
        // x 0.4 = 440 and 100 x 0.4 = 40. F2 answers 0, so it gets a warning and adds nothing to
        // either queue.
        g.IniciaCorrida(Q("T1"));
        g.PreparaParciales(invoices);
        ASSERT_EQ(g.QFCTI1.size(), 2u);
        EXPECT_EQ(g.QFCTI1[0].VALOR, 440);
        EXPECT_EQ(g.QFCTI1[1].VALOR, 40);
        EXPECT_EQ(g.Parciales, std::vector<double>{400});
        ASSERT_EQ(user.driver.messages().size(), 1u);
        EXPECT_EQ(user.driver.messages()[0].box.caption, Q("Proceso no Continuado"));
    }
    // The values were the first asking's: the second asks again and finds the same answers.
    EXPECT_EQ(zort1::QFCT1.count(), 0);
    user.driver.reset();
    // The full run warns twice about F2: first that no value was given, then that its item has no
    // entry in the partial queue. Neither is a failure, so the flag stays 0 and F1 is paid alone.
    user.driver.answer(Q("No Indicado Pago parcial Para la Factura F2"), Button::OK)
        .answer(Q("QFCTI1 Registro no encontrado"), Button::OK);
    GeneradorOrdenTP2 g(o);
    ASSERT_EQ(generate(g, {marked("F1"), marked("F2")}), 0);
    EXPECT_EQ(user.driver.messages().size(), 2u);
    EXPECT_EQ(rows(Q("SELECT CNSFCT, VALOR FROM CIGD")), Q("F1:400"));
    EXPECT_EQ(rows(Q("SELECT N_CUOTA, VALOR, DB_CR FROM CIGH ORDER BY N_CUOTA")), Q("1:440:DB 2:40:CR"));
    EXPECT_EQ(rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")), Q("F1:400 F2:0"));
    expectPaidAsReckoned({Q("F1"), Q("F2")});
}

// An item paid up to its total is not pending: a second run over what the first paid writes no
// order of 0.00 and draws no number.
TEST_P(InWindowGenerator, ASecondRunOverWhatTheFirstPaidWritesNothing) {
    commitment("F1", 1000);
    item("F1", 1, 1000);
    ASSERT_EQ(generate({marked("F1")}), 0);
    ASSERT_EQ(rows(Q("SELECT VALOR FROM CIG")), Q("1000"));
    const QString before = snapshot();
    // Cleared because the first run left its key here; it must still be blank after a run that
    // writes nothing. The second call also marks F1 with the old balance of 1000, so it is the
    // amounts in the tables that have to stop it.
    GLO::DESDE = "";
    EXPECT_EQ(generate({marked("F1")}), 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(GLO::DESDE.isBlank());
    expectPaidAsReckoned({Q("F1")});
}

// A partial value worth less than a cent is no value; one above the balance read inside the run
// (another run paid meanwhile) is refused in the dialog's words, told and logged, and nothing kept.
TEST_P(InWindowGenerator, APartialValueIsAtMostTheBalanceReadNowAndNeverNothing) {
    GLO::PAGPARCIAL = 1;
    struct Case {
        const char* name;
        double value;
        int flag;
        QStringList told;
    };
    // With no partial value the marked commitments weigh nothing against the notes.
    const QString kNothingWeighed =
        Q("El Saldo Total de las Notas Seleccionadas (0.00) es Mayor al Saldo Total de "
          "las Facturas Seleccionadas (0.00)");
    // The tiny values all round to 0.00 and are treated as not given; that isn't an error, so the
    // flag is 0. The notes box then appears with 0.00 against 0.00, which shows that the check
    // also refuses equal totals. The last case asks for 600 where 1000 - 600 = 400 is left and
    // must return 1.
    const Case cases[] = {
        {"zero", 0, 0, {Q("No Indicado Pago parcial Para la Factura F1"), kNothingWeighed}},
        {"minus zero", -0.0, 0, {Q("No Indicado Pago parcial Para la Factura F1"), kNothingWeighed}},
        {"less than a cent", 0.004, 0, {Q("No Indicado Pago parcial Para la Factura F1"), kNothingWeighed}},
        {"1e-300", 1e-300, 0, {Q("No Indicado Pago parcial Para la Factura F1"), kNothingWeighed}},
        {"above what is left",
         600,
         1,
         {Q("Saldo de la Factura F1 es (400.00) Menor que Valor a Pagar (600.00)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clean();
        // Listed unpaid; another run paid 600 of it since.
        commitment("F1", 1000, 600);
        item("F1", 1, 1000, "DB", {{"ACUM_PAG", 600.0}});
        paidBefore("F1", 1, 600);
        GeneradorTP2Options o;
        o.askPartial = [&] {
            zort1::QFCT1().CNSFCT = GLO::CNSFCTSEL.str();
            zort1::QFCT1().VALOR = c.value;
            zort1::QFCT1.add();
        };
        // Answers are queued in the order in which the boxes are expected, the missing partial
        // value before the notes check.
        for (const QString& text : c.told)
            user.driver.answer(text, Button::OK);
        const QString before = snapshot();
        GeneradorOrdenTP2 g(o);
        EXPECT_EQ(generate(g, {marked("F1")}), c.flag);
        // QFCT1 is global and a run that stops early may not empty it, so a value left there could
        // reach the next case.
        zort1::QFCT1.free();
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(int(user.driver.messages().size()), int(c.told.size()));
        expectPaidAsReckoned({Q("F1")});
    }
    GLO::PAGPARCIAL = 0;
}

// The note equals the balance, 1000 against 1000, so nothing would be left to pay and the run is
// refused. The flag is still 0, as for a run with nothing to do; refusedByNotes() is what tells
// the caller the difference.
TEST_P(InWindowGenerator, NotesOutweighingTheCommitmentsAreRefused) {
    commitment("F1", 1000);
    item("F1", 1, 1000);
    note("N1", "C", 1000);
    const QString before = snapshot();
    user.driver.answer(
        Q("El Saldo Total de las Notas Seleccionadas (-1,000.00) es Mayor al Saldo Total de las "
          "Facturas Seleccionadas (1,000.00)"),
        Button::OK);
    GeneradorOrdenTP2 g;
    EXPECT_EQ(generate(g, {marked("F1", 1000)}, {markedNote("N1", "C", 1000)}), 0);
    EXPECT_TRUE(g.refusedByNotes());
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_EQ(user.driver.messages()[0].box.caption, Q("Autorización de Ordenes"));
    EXPECT_EQ(snapshot(), before);
}

TEST_P(InWindowGenerator, AnyFailureLeavesEveryTableAsItWas) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* message; // the start of the box told
        const char* reason;  // the database's text in it
    };
    // The cases break the run at successive writes, by trigger or through orderWriteHook, which
    // the generator calls with a table's name once that table is written. Later failures matter
    // most, since more rows have to be undone.
    const Case cases[] = {
        {"a refused detail insert", [] { refuse("INSERT", "CIGH", "fila protegida"); }, "CIGH ",
         "fila protegida"},
        // Each paid amount refused for the second commitment alone: the first is written before it.
        {"a refused item write", [] { refuse("UPDATE", "FCTI", "fila protegida", "NEW.CNSFCT = 'F2'"); },
         "FCTI ", "fila protegida"},
        {"a refused commitment write", [] { refuse("UPDATE", "FCT", "fila protegida", "NEW.CNSFCT = 'F2'"); },
         "FCT ", "fila protegida"},
        {"a refused note line write", [] { refuse("UPDATE", "NDCH", "fila protegida"); }, "NDCH ",
         "fila protegida"},
        // Deleted once the note lines are written, the first write of the paid amounts.
        {"an item gone before it is written",
         [] {
             orderWriteHook = [](const char* at) {
                 if (QLatin1String(at) == QLatin1String("NDCH"))
                     data::ctx().exec(Q("DELETE FROM FCTI WHERE CNSFCT = 'F2'"));
             };
         },
         "FCTI ", "Registro no encontrado"},
        // The header written, the marked note is settled last.
        {"a refused statement while settling the spread note",
         [] {
             // The table is dropped inside the run's transaction, so the rollback must bring it
             // back along with the rows; the snapshot afterwards reads NDCH and would fail without
             // it.
             orderWriteHook = [](const char* at) {
                 if (QLatin1String(at) == QLatin1String("CIG")) data::ctx().exec(Q("DROP TABLE NDCH"));
             };
         },
         "NDC ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clean();
        commitment("F1", 1000);
        item("F1", 1, 600);
        item("F1", 2, 400);
        commitment("F2", 300);
        item("F2", 1, 300);
        note("N1", "C", 200, "F1");
        note("N2", "C", 100);
        const QString before = snapshot();
        // Runs after the snapshot and before the transaction begins, so a trigger made here
        // survives the rollback and has to be dropped by hand below.
        c.arrange();
        // Accepts a box with any text, because the wording depends on the database; its start and
        // the reason are checked afterwards.
        user.driver.answer(Button::OK);
        EXPECT_EQ(generate({marked("F1", 1000), marked("F2", 300)}, {markedNote("N2", "C", 100)}), 1);
        orderWriteHook = nullptr;
        // A case creates at most one of these triggers, hence IF EXISTS. PostgreSQL also wants the
        // table in the statement, which is taken from the part after the underscore: "insert_cigh"
        // gives CIGH.
        for (const char* t : {"insert_cigh", "update_fcti", "update_fct", "update_ndch"}) {
            const QString trigger = Q("refuse_") + Q(t);
            exec(Q("DROP TRIGGER IF EXISTS ") + trigger +
                 (isPostgres() ? Q(" ON ") + Q(t).section(QLatin1Char('_'), 1).toUpper() : QString()));
        }
        ASSERT_EQ(user.driver.messages().size(), 1u);
        EXPECT_TRUE(user.driver.messages()[0].box.text.startsWith(Q(c.message)))
            << user.driver.messages()[0].box.text.toStdString();
        EXPECT_TRUE(user.driver.messages()[0].box.text.contains(Q(c.reason)));
        EXPECT_EQ(snapshot(), before);
    }
}

// A rollback in code can't run when the process dies, so this checks that the database itself
// discards the unfinished transaction. The order is written by a separate process, which can be
// killed without ending the test.
TEST_P(InWindowGenerator, AProcessKilledWhileWritingTheOrderLeavesTheDatabaseUnchanged) {
    commitment("F1", 1000);
    item("F1", 1, 600);
    item("F1", 2, 400);
    note("N1", "C", 200, "F1");
    const QString before = snapshot();
    // Another user's generation killed after each kind of write, before its commit.
    for (const char* at : {"FCTI", "FCT", "NDCH", "CIGH", "CIGD", "CIG"}) {
        SCOPED_TRACE(at);
        Worker w(config(), {Q("order2"), Q("T1"), Q(at), Q("F1"), Q("1000")});
        ASSERT_EQ(w.nextLine(), Q("ready")) << w.errors().toStdString();
        // The worker reports "at" and the table name when it has reached that write. Waiting for
        // the line ensures that the kill lands inside the open transaction and not before any work
        // was done. No clean() is needed between rounds, since each must leave the rows untouched.
        ASSERT_EQ(w.nextLine(), Q("at ") + Q(at)) << w.errors().toStdString();
        w.kill();
        EXPECT_EQ(snapshot(), before);
    }
}

// Parameterised tests run just when instantiated; this line supplies the databases and so makes
// every test above run on each of them.
ZORT_ON_EVERY_DATABASE(InWindowGenerator);

} // namespace
