// The due-date review on the real databases, driven by the scripted user: which commitments and
// items the kind of review lists and how it counts their days, the class it opens on, the change
// buttons by the user's rights, the two forms and what they write, and the parameter window that
// opens the review.
#include "list_columns.h"
#include "query_fixture.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/error_manager.h"
#include "platform/framework/window_conventions.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/rights.h"
#include "queries/exports.h"
#include "queries/review/review_forms.h"
#include "queries/review/revisar_fct.h"
#include "queries/review/win_rev_cxcxp.h"

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::column;
using zort::testing::row;

namespace {

// Reads the literal as UTF-8, which keeps accented text such as "mercancía" intact when it is
// stored and compared.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The script's window names. The review and the two forms also go to security::setRights() in
// rights(), so the same spelling serves both the rights and the script.
const QString kReview = Q("zort1:RevisarFCT");
const QString kParameters = Q("Zort1:WinRevCxCxP");
const QString kCommitmentForm = Q("zort1:FrmFCTrev");
const QString kItemForm = Q("zort1:FrmFCTIrev");
const QString kCalendar = Q("Wuq55:O_CALENDAR");
const QString kCommitments = Q("?BROWSE:1");
const QString kItems = Q("?LIST");
// The fixture's due dates are offsets from this day: a Date counts days, so kRef - 1 is 30 March
// and kRef + 1 is 1 April. Moving it means changing the texts that spell it out, such as
// "Programadas al 31.03.2026".
const Date kRef = makeDate(2026, 3, 31);

// The row of the commitments list whose document number is `number` (1 = first); 0 when none.
int rowOf(const Window& w, const char* number) {
    // indexOf() gives -1 for a number that is not listed, so adding 1 turns that into 0. Callers
    // that want an index take the 1 off again, and those that go on to use it on the rows need the
    // number to be listed.
    return static_cast<int>(column(w, kCommitments, "Factura").indexOf(Q(number))) + 1;
}

// A commitment's whole stored row, field by field.
QVariantList storedRow(const data::TableDef& table, data::KeyRef key, const std::function<void()>& prime) {
    // The table's shared record buffer serves as both key and result: it is cleared, prime() fills
    // in the key fields, and the fetch loads the row over them. Clearing after prime() would wipe
    // the key.
    void* buffer = data::ctx().buffer(table);
    table.clearRecord(buffer);
    prime();
    // A missing row is reported but does not stop the function, which has to return a value. The
    // list then holds whatever the buffer has, so look at this failure before a mismatch further
    // on.
    EXPECT_TRUE(data::ctx().file(table).tryFetch(key)) << table.name();
    QVariantList values;
    for (int i = 0; i < static_cast<int>(table.fields().size()); ++i)
        values << table.value(buffer, i);
    // The values stand in field order, so a test can replace one at fieldIndex() and compare the
    // whole row, which catches a write to a column nobody expected to change.
    return values;
}
QVariantList storedCommitment(const char* key) {
    return storedRow(FCT.def(), FCTLLAVE0, [key] { FCT().CNSFCT = key; });
}
// An item is found by its commitment's key and its number together; the number alone repeats
// across commitments, as with item 1 of K1, K3 and K7.
QVariantList storedItem(const char* key, int n) {
    return storedRow(FCTI.def(), FCTILLAVE, [key, n] {
        FCTI().CNSFCT = key;
        FCTI().N_CUOTA = static_cast<std::int16_t>(n);
    });
}

// One small book of payables (and one receivable) around the reference date, 31 March 2026.
class Review : public zort::testing::QueryTest {
protected:
    // Sets the globals, signs the user in and then writes the rows. The tests lean on this exact
    // set of rows, so a commitment added here changes the expected lists in several of them.
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp() ends just that function, so it has to be
        // tested here before going on without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        zort1::registerQueriesExports();
        // The starting point is a scheduled review at the reference date; tests that need another
        // kind or class set the globals again before they open the window.
        GLO::TP_REV = "Programadas";
        GLO::F_D = kRef;
        signIn({.clase = "P",
                .classShown = "",
                .windows = {kReview, kCommitmentForm, kItemForm, kParameters},
                .rights = {.insert = true, .change = true, .remove = true},
                .clearRequest = true});
        if (HasFatalFailure()) return;
        // T1 is the one third party on file and COMPRA the one imputation. T2, T3, T4 and NINGUNA
        // are left out on purpose, so that the name lookups have something to miss.
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Primero S.A."}});
        row(IPF.def(),
            {{"COMPANIA", "C1"}, {"IMPUTACION", "COMPRA"}, {"DESCRIPCION", "Compra de mercancía"}});
        dueCommitment("K1", "T1", "F-1", kRef);     // due on the date
        dueCommitment("K2", "T1", "F-2", kRef - 1); // a day overdue
        dueCommitment("K3", "T2", "F-3", kRef + 1); // due after the date, an item earlier
        // Paid up exactly: the commitments here are worth 1000, so K4 has no balance left and is
        // in neither kind of review. K5, paid 1200, covers the overpaid side of the same rule.
        dueCommitment("K4", "T2", "F-4", kRef - 3, {{"ACUM_PAG", 1000}});
        dueCommitment("K5", "T2", "F-5", kRef - 3, {{"ACUM_PAG", 1200}});
        // Differs from K7 in its state alone, so F-6 missing while F-7 is listed shows that state
        // "A" takes a commitment out. K8 does the same for the class: it turns up when the review
        // is on receivables.
        dueCommitment("K6", "T3", "F-6", kRef - 2, {{"ESTADO", "A"}});
        dueCommitment("K7", "T3", "F-7", kRef - 2);
        dueCommitment("K8", "T3", "F-8", kRef - 2, {{"CLASE", "C"}});
        dueCommitment("K9", "T4", "F-9", 0); // no due date: day 0, never after the date
        item("K1", 1, kRef - 5, {{"IMPUTACION", "COMPRA"}});
        // Due after the date, so it separates the two kinds for items as K3 does for commitments:
        // K1 shows item 1 when scheduled, items 1 and 2 in general.
        item("K1", 2, kRef + 10);
        item("K3", 1, kRef - 20);
        item("K7", 1, kRef - 2, {{"ESTADO", "A"}});
        // Paid in full, as item() makes each item worth 500. It leaves a gap in the list: the
        // second line shown for K7 is item 3, not item 2.
        item("K7", 2, kRef - 2, {{"ACUM_PAG", 500}});
        item("K7", 3, kRef - 2, {{"IMPUTACION", "NINGUNA"}});
    }
    // These globals outlive the test, so they are put back before the next one starts with a
    // class, kind or date it did not choose.
    void TearDown() override {
        GLO::TP_REV = "";
        GLO::F_D = 0;
        GLO::CLASE = "";
        SignedInTest::TearDown();
    }
    void item(const char* key, int n, Date due, const zort::testing::Fields& more = {}) {
        row(FCTI.def(), {{"CNSFCT", key}, {"N_CUOTA", n}, {"DB_CR", "DB"}, {"VR_TOTAL", 500}, {"F_P_C", due}},
            more);
    }
    // Replaces what signIn() gave for the review and the two forms; the parameter window keeps its
    // rights. Call it before review(), since the tests look at the buttons as soon as the window
    // opens.
    void rights(const security::Rights& r) {
        for (const QString& w : {kReview, kCommitmentForm, kItemForm})
            ASSERT_TRUE(security::setRights(Q("ANA"), Q("ZORT1"), w, r));
    }
    // Adds the driver's own report to the failure, since a bare false would not tell which
    // scripted step went wrong.
    void expectClean() { EXPECT_TRUE(d().clean()) << d().report().toStdString(); }
    // The review as the parameter window opens it: no request.
    void review() {
        // The request is a global that the form helpers set to Change, so it is cleared here
        // rather than trusted to be 0.
        data::ctx().GlobalRequest = 0;
        zort1::RevisarFCT();
    }
};

// "Programadas" in whatever capitals keeps what is due up to and including the date; other values,
// blank among them, give the general review. A commitment is judged by its own due date: F-3 stays
// out of the scheduled list although its item fell due 20 days before.
TEST_P(Review, TheKindOfReviewListsTheOpenCommitmentsAndItemsItKeeps) {
    struct Case {
        const char* name;
        const char* kind;
        QStringList commitments;
        QStringList itemsOfK1;
        QString top;
    } const cases[] = {
        {"programadas",
         "Programadas",
         {Q("F-1"), Q("F-2"), Q("F-7"), Q("F-9")},
         {Q("1")},
         Q("Programadas al 31.03.2026")},
        {"other capitals",
         "pROGRAMADAS",
         {Q("F-1"), Q("F-2"), Q("F-7"), Q("F-9")},
         {Q("1")},
         Q("Programadas al 31.03.2026")},
        {"general",
         "General",
         {Q("F-1"), Q("F-2"), Q("F-3"), Q("F-7"), Q("F-9")},
         {Q("1"), Q("2")},
         Q("General")},
        {"blank", "", {Q("F-1"), Q("F-2"), Q("F-3"), Q("F-7"), Q("F-9")}, {Q("1"), Q("2")}, Q("General")},
        {"anything else",
         "Todas",
         {Q("F-1"), Q("F-2"), Q("F-3"), Q("F-7"), Q("F-9")},
         {Q("1"), Q("2")},
         Q("General")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::TP_REV = c.kind;
        d().reset();
        // The script is written first and played when review() runs the window. The inspect()
        // lambdas therefore run later and refer to c, which must still exist at that point.
        d().opens(kReview)
            .inspect([&](const Window& w) {
                EXPECT_EQ(column(w, kCommitments, "Factura"), c.commitments);
                EXPECT_EQ(w.find(Q("?LOC:PROGRA"))->value.trimmed(), c.top);
                // The first commitment is selected: its items, by number.
                EXPECT_EQ(column(w, kItems, "Cuota Número :"), c.itemsOfK1);
            })
            // An item's state does not count; a paid item is left out.
            .select(kCommitments, 3)
            .inspect([&](const Window& w) {
                // F-7, or in the general kind F-3 (due after the date, its item before it).
                const QStringList expected =
                    c.commitments.value(2) == Q("F-7") ? QStringList{Q("1"), Q("3")} : QStringList{Q("1")};
                // Row 3 is a different commitment in the two kinds, because F-3 pushes F-7 down to
                // row 4 in the general one. For F-7, item 1 is listed despite its state "A" and
                // item 2 is dropped as paid.
                EXPECT_EQ(column(w, kItems, "Cuota Número :"), expected);
            })
            .press(Q("?CLOSE"));
        review();
        expectClean();
    }
}

// With the date at 31 March, F-2 due on the 30th gives 1 in "-" and 0 in "+", and F-3 due on 1
// April gives 0 and 1. Neither column goes negative, and the kind of review does not alter the
// count.
TEST_P(Review, TheDayColumnsCountAgainstTheReferenceDateInBothKinds) {
    for (const char* kind : {"Programadas", "General"}) {
        SCOPED_TRACE(kind);
        GLO::TP_REV = kind;
        d().reset();
        d().opens(kReview)
            .inspect([&](const Window& w) {
                const QStringList past = column(w, kCommitments, "-"), ahead = column(w, kCommitments, "+");
                const Control& l = *w.find(kCommitments);
                // Position of the "-" column among the row's cells, from 0. column() looks a
                // column up by its title but colours are reached by position, so a column added or
                // moved before it means changing this number.
                const int pastAt = 7;
                // Due on the date: 0 and 0, no colour.
                const int on = rowOf(w, "F-1") - 1;
                // value() gives an empty string for an index outside the list, so an unlisted row
                // fails the comparison instead of reading past the end.
                EXPECT_EQ(past.value(on), Q("0"));
                EXPECT_EQ(ahead.value(on), Q("0"));
                EXPECT_EQ(l.rows[static_cast<size_t>(on)][pastAt].colours, CellColours{});
                // Due the day before: 1 in "-", red on yellow (selected: yellow on red).
                const int late = rowOf(w, "F-2") - 1;
                EXPECT_EQ(past.value(late), Q("1"));
                EXPECT_EQ(ahead.value(late), Q("0"));
                // Text and background for a plain row, then the same pair for a selected one. Red
                // is the lowest byte, so 0x0000FF is red and 0x00FFFF yellow.
                EXPECT_EQ(l.rows[static_cast<size_t>(late)][pastAt].colours,
                          (CellColours{0x0000FF, 0x00FFFF, 0x00FFFF, 0x0000FF}));
                // No other cell is coloured.
                for (size_t i = 0; i < l.rows[static_cast<size_t>(late)].size(); ++i) {
                    if (i == static_cast<size_t>(pastAt)) continue;
                    EXPECT_EQ(l.rows[static_cast<size_t>(late)][i].colours, CellColours{}) << i;
                }
                // F-3 falls due after the date and is listed in the general review alone; looking
                // for it in the scheduled one would find no row.
                if (QLatin1String(kind) == QLatin1String("General")) {
                    const int early = rowOf(w, "F-3") - 1;
                    EXPECT_EQ(past.value(early), Q("0"));
                    EXPECT_EQ(ahead.value(early), Q("1"));
                }
                // The items of the first commitment: 5 days overdue; their balances.
                EXPECT_EQ(column(w, kItems, "Antes").value(0), Q("5"));
                EXPECT_EQ(column(w, kItems, "Saldo").value(0), Q("500.00"));
                EXPECT_EQ(column(w, kCommitments, "Saldo").value(on), Q("1,000.00"));
            })
            .press(Q("?CLOSE"));
        review();
        expectClean();
    }
}

// Names are shown first and then have to disappear. Starting on a row without a name would not
// tell a cleared field from one that was never filled.
TEST_P(Review, TheNamesUnderTheListsFollowTheSelectionAndAreBlankWhenNotOnFile) {
    d().opens(kReview)
        .inspect([](const Window& w) {
            EXPECT_EQ(w.find(Q("?PRO:RAZONSOCIAL"))->value.trimmed(), Q("Primero S.A."));
            EXPECT_EQ(w.find(Q("?IPF:DESCRIPCION"))->value.trimmed(), Q("Compra de mercancía"));
        })
        .select(kCommitments, 3) // F-7, of a third party not on file
        .select(kItems, 2)       // an imputation not on file
        .inspect([](const Window& w) {
            EXPECT_EQ(w.find(Q("?PRO:RAZONSOCIAL"))->value.trimmed(), QString());
            EXPECT_EQ(w.find(Q("?IPF:DESCRIPCION"))->value.trimmed(), QString());
            // Confirms that row 3 was F-7, whose third party T3 is not on file; otherwise the
            // blank names above could come from another row.
            EXPECT_EQ(column(w, kCommitments, "Factura").value(2), Q("F-7"));
        })
        .press(Q("?CLOSE"));
    review();
    expectClean();
}

// The class named by the host wins and locks the list. With none named, the review opens on
// payables and leaves the list free. In both cases the class left from before is the opposite one,
// so the result cannot be a leftover.
TEST_P(Review, TheClassIsTheHostsOrPayables) {
    struct Case {
        const char* name;
        const char* classShown;
        const char* before;
        QString title;
        bool listEnabled;
        QStringList first;
    } const cases[] = {
        {"host fixed none", "", "C", Q("Revision de Cuentas Por Pagar"), true, {Q("F-1")}},
        {"host fixed receivables", "C", "P", Q("Revision de Cuentas Por Cobrar"), false, {Q("F-8")}},
    };
    GLO::TP_REV = "General";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::CLASE_NOM = c.classShown;
        GLO::CLASE = c.before;
        d().reset();
        d().opens(kReview)
            .inspect([&](const Window& w) {
                EXPECT_EQ(w.caption(), c.title);
                EXPECT_EQ(!w.find(Q("?GLO:CLASE"))->disabled, c.listEnabled);
                // mid(0, 1) takes the first number as a list, and an empty column gives an empty
                // list, which fails the comparison without indexing a missing row.
                EXPECT_EQ(column(w, kCommitments, "Factura").mid(0, 1), c.first);
                EXPECT_EQ(w.find(Q("?LOC:CLASE"))->value.trimmed(), c.listEnabled ? Q("Pagar") : Q("Cobrar"));
            })
            .press(Q("?CLOSE"));
        review();
        expectClean();
    }
    // The class list changes the class, the titles and both lists.
    GLO::CLASE_NOM = "";
    d().reset();
    d().opens(kReview)
        .type(Q("?GLO:CLASE"), Q("Cobrar"))
        .inspect([](const Window& w) {
            EXPECT_EQ(w.caption(), Q("Revision de Cuentas Por Cobrar"));
            EXPECT_EQ(column(w, kCommitments, "Factura"), QStringList{Q("F-8")});
            // K8 has no items, so the lower list must be emptied when the class changes, not go on
            // showing those of the payables commitment selected before.
            EXPECT_TRUE(w.find(kItems)->rows.empty());
        })
        .press(Q("?CLOSE"));
    review();
    expectClean();
    // The class chosen in the list stays in the global after the review closes.
    EXPECT_EQ(GLO::CLASE.str(), Q("C"));
}

// No "Cambiar" is offered; a double-click shows the record.
TEST_P(Review, WithNoRightRecordedTheFormsOpenToViewAndWriteNothing) {
    // With the three rights recorded as false, the forms still open, but for viewing. The next
    // test grants one right other than change, and there a double-click opens nothing.
    rights({.insert = false, .change = false, .remove = false});
    const QVariantList before = storedCommitment("K1");
    // Where "?OK" is pressed twice in a row, the first press closes the calendar and the second
    // the form beneath it. The calendar can still be opened on a read-only date, so the stored
    // rows are compared afterwards.
    d().opens(kReview)
        .inspect([](const Window& w) {
            EXPECT_TRUE(w.find(Q("?CHANGE:3"))->hidden);
            EXPECT_TRUE(w.find(Q("?CHANGE"))->hidden);
        })
        .doubleClick(kCommitments, 1)
        .opens(kCommitmentForm)
        .inspect([](const Window& w) {
            EXPECT_TRUE(w.find(Q("?FCT:F_VENCE"))->readOnly);
            EXPECT_FALSE(w.find(Q("?OK"))->hidden);
        })
        // A date picked in the calendar, then OK: the form closes and writes nothing.
        .press(Q("?Button10"))
        .opens(kCalendar)
        .type(Q("?Fecha"), Q("15.04.2026"))
        .press(Q("?OK"))
        .press(Q("?OK"))
        .closes(kCommitmentForm)
        .doubleClick(kItems, 1)
        .opens(kItemForm)
        .press(Q("?Button5"))
        .opens(kCalendar)
        .type(Q("?Fecha"), Q("15.04.2026"))
        .press(Q("?OK"))
        .press(Q("?OK"))
        .closes(kItemForm)
        .press(Q("?CLOSE"));
    review();
    expectClean();
    EXPECT_EQ(storedCommitment("K1"), before);
    EXPECT_EQ(storedItem("K1", 1).value(FCTI.def().fieldIndex(u"F_P_C")), QVariant(kRef - 5));
}

TEST_P(Review, ARightRecordedWithoutTheChangeRightGivesNoChangeAtAll) {
    // The insert right makes the difference from the test before: some right is recorded but not
    // the one to change, so the double-click is refused outright instead of falling back to
    // viewing.
    rights({.insert = true, .change = false, .remove = false});
    d().opens(kReview)
        .inspect([](const Window& w) {
            EXPECT_TRUE(w.find(Q("?CHANGE:3"))->hidden);
            EXPECT_TRUE(w.find(Q("?CHANGE"))->hidden);
        })
        // Opens nothing: an unexpected window would fail the script.
        .doubleClick(kCommitments, 1)
        .doubleClick(kItems, 1)
        .press(Q("?CLOSE"));
    review();
    expectClean();
    // The review was the one window opened in the whole run, so neither double-click brought up a
    // form.
    EXPECT_EQ(d().windows(), QStringList{kReview});
}

// The commitment form on K1 as the review opens it, with `steps` between its opening and the end.
class ReviewForms : public Review {
protected:
    // Runs the form directly, without the review around it. The script comes first, then the key
    // and the Change request in the shared buffers, where the form looks for them. What it returns
    // is the form's own response, Completed or Cancelled.
    int changeCommitment(const char* key, const std::function<void(HeadlessDriver&)>& steps) {
        d().reset();
        d().opens(kCommitmentForm);
        steps(d());
        FCT().clear();
        FCT().CNSFCT = key;
        data::ctx().GlobalRequest = Request::Change;
        zort1::FrmFCTrev();
        expectClean();
        return data::ctx().GlobalResponse;
    }
    int changeItem(const char* key, int n, const std::function<void(HeadlessDriver&)>& steps) {
        d().reset();
        d().opens(kItemForm);
        steps(d());
        FCT().clear();
        FCT().CNSFCT = key;
        // The item form also shows fields of the commitment, such as the invoice number, so the
        // parent row is loaded before the item's key is set. The commitment helper sets just a
        // key.
        EXPECT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        FCTI().clear();
        FCTI().CNSFCT = key;
        FCTI().N_CUOTA = static_cast<std::int16_t>(n);
        data::ctx().GlobalRequest = Request::Change;
        zort1::FrmFCTIrev();
        expectClean();
        return data::ctx().GlobalResponse;
    }
};

TEST_P(ReviewForms, ANewDueDateIsAllThatChangesBesidesThePeriodColumns) {
    // Filled with values that a careless save would spoil: a third decimal, a one-cent payment, a
    // small "c" in the calendar type and period columns that disagree with the invoice date.
    dueCommitment("KX", "T1", "F-X", kRef,
                  {{"F_FACTURA", makeDate(2024, 3, 5)},
                   {"ANO", "1999"},
                   {"MES", "12"},
                   {"DIA", "31"},
                   {"ACUM_PAG", 0.01},
                   {"VR_FACTURA", 1234.567},
                   {"VR_TOTAL", 1234.567},
                   {"PLAZO", 30},
                   {"AMORTIZACION", 15},
                   {"TIPO_CAL", "c"},
                   {"MONEDA", "USD"},
                   {"TRANSACCION", "TRANSACCION-LARGA"},
                   {"VENDEDOR", "V1"},
                   {"EST_CONTAB", "C"}});
    item("KX", 1, kRef - 4);
    // The expected row is read back from the database, not built from the values above, so
    // whatever the database did to them on insert does not count as a change made by the form.
    QVariantList expected = storedCommitment("KX");
    const QVariantList itemBefore = storedItem("KX", 1);
    const int response = changeCommitment("KX", [](HeadlessDriver& d) {
        d.inspect([](const Window& w) {
             EXPECT_EQ(w.find(Q("?LOC:MENSAGE"))->value.trimmed(), Q("Compromiso con Abono -"));
             EXPECT_EQ(w.find(Q("?FCT:TIPO_CAL"))->value, Q("C")); // "Comercial"
         })
            .type(Q("?FCT:F_VENCE"), Q("15.04.2026"))
            .press(Q("?OK"));
    });
    EXPECT_EQ(response, Response::Completed);
    const auto at = [](const char* f) { return FCT.def().fieldIndex(QString::fromLatin1(f)); };
    expected[at("F_VENCE")] = QVariant(makeDate(2026, 4, 15));
    // The period comes from the invoice date, 5 March 2024, and not from the new due date:
    // 1999/12/31 becomes 2024/03/05, with month and day padded to two digits. The calendar type
    // stays "c" as stored, though the form showed "C".
    expected[at("ANO")] = Q("2024");
    expected[at("MES")] = Q("03");
    expected[at("DIA")] = Q("05");
    EXPECT_EQ(storedCommitment("KX"), expected);
    // Moving the commitment's due date leaves the payment dates of its items as they were.
    EXPECT_EQ(storedItem("KX", 1), itemBefore);
}

TEST_P(ReviewForms, ANewPaymentDateChangesTheItemAloneAndTheCalendarGivesIt) {
    // Both rows are read before the form runs: the item to have its one date replaced below, the
    // commitment to prove that saving an item does not touch its parent.
    const QVariantList commitmentBefore = storedCommitment("K1");
    QVariantList expected = storedItem("K1", 1);
    const int response = changeItem("K1", 1, [](HeadlessDriver& d) {
        d.inspect([](const Window& w) {
             EXPECT_EQ(w.find(Q("?IPF:DESCRIPCION"))->value.trimmed(), Q("Compra de mercancía"));
             EXPECT_EQ(w.find(Q("?FCT:N_FACTURA"))->value.trimmed(), Q("F-1"));
         })
            .press(Q("?Button5"))
            .opens(kCalendar)
            .type(Q("?Fecha"), Q("20.04.2026"))
            .press(Q("?OK"))
            .press(Q("?OK"));
    });
    EXPECT_EQ(response, Response::Completed);
    expected[FCTI.def().fieldIndex(u"F_P_C")] = QVariant(makeDate(2026, 4, 20));
    EXPECT_EQ(storedItem("K1", 1), expected);
    EXPECT_EQ(storedCommitment("K1"), commitmentBefore);
}

// The class is read without regard to capitals. A blank one counts as payables in the commitment
// form but gives the item form a title of its own. A calendar type other than J or C, blank or "X"
// here, shows as J.
TEST_P(ReviewForms, TitlesFollowTheClassAndTheCalendarTypeShowsAsStored) {
    struct Case {
        const char* clase;
        const char* tipoCal;
        QString commitmentTitle;
        QString itemTitle;
        QString calendar; // the choice shown
        bool collector;
    } const cases[] = {
        {"C", "J", Q("Revicion de Vencimientos de Cuentas Por Cobrar"),
         Q("Revision de Imputaciones de Cuentas Por Cobrar"), Q("J"), true},
        {"c", "c", Q("Revicion de Vencimientos de Cuentas Por Cobrar"),
         Q("Revision de Imputaciones de Cuentas Por Cobrar"), Q("C"), true},
        {"P", "", Q("Revicion de Vencimientos de Cuentas Por Pagar"),
         Q("Revision de Imputaciones de Cuentas Por Pagar"), Q("J"), false},
        {"", "X", Q("Revicion de Vencimientos de Cuentas Por Pagar"), Q("Registro de Plan de Pagos"), Q("J"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clase);
        // Written straight to the table, so the form meets values such as "X" that it would not
        // show as a choice itself.
        exec(Q("UPDATE FCT SET TIPO_CAL = '") + Q(c.tipoCal) + Q("' WHERE CNSFCT = 'K1'"));
        GLO::CLASE = c.clase;
        changeCommitment("K1", [&](HeadlessDriver& d) {
            d.inspect([&](const Window& w) {
                 EXPECT_EQ(w.caption(), c.commitmentTitle);
                 EXPECT_EQ(w.find(Q("?FCT:TIPO_CAL"))->value, c.calendar);
                 // K1 has no payment, so the message stays blank; one cent paid was enough to
                 // bring it up for KX.
                 EXPECT_EQ(w.find(Q("?LOC:MENSAGE"))->value.trimmed(), QString());
                 // Receivables show the collector field and payables the seller field, each with
                 // its prompt, so exactly one of the two pairs is visible.
                 EXPECT_EQ(w.find(Q("?FCT:COBRADOR"))->hidden, !c.collector);
                 EXPECT_EQ(w.find(Q("?FCT:COBRADOR:PROMPT"))->hidden, !c.collector);
                 EXPECT_EQ(w.find(Q("?FCT:VENDEDOR"))->hidden, c.collector);
                 EXPECT_EQ(w.find(Q("?FCT:VENDEDOR:PROMPT"))->hidden, c.collector);
             }).press(Q("?Cancel"));
        });
        changeItem("K1", 1, [&](HeadlessDriver& d) {
            d.inspect([&](const Window& w) { EXPECT_EQ(w.caption(), c.itemTitle); }).press(Q("?Cancel"));
        });
    }
}

TEST_P(ReviewForms, InsertAndDeleteAreRefusedAndTheFormDoesNotOpen) {
    struct Case {
        int request;
        int error;
    } const cases[] = {{Request::Insert, ErrorManager::InsertRefused},
                       {Request::Delete, ErrorManager::DeleteRefused}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        for (auto form : {zort1::FrmFCTrev, zort1::FrmFCTIrev}) {
            d().reset();
            // The refusal is a message that waits for a button, so the script must hold its answer
            // before the form is called.
            d().answer(ErrorManager::errorText(c.error), 1);
            FCT().clear();
            FCT().CNSFCT = "K1";
            // Both keys are set whichever form is called, so the refusal cannot be put down to a
            // record that was not named.
            FCTI().clear();
            FCTI().CNSFCT = "K1";
            FCTI().N_CUOTA = 1;
            data::ctx().GlobalRequest = c.request;
            form();
            EXPECT_EQ(data::ctx().GlobalResponse, Response::Cancelled);
            expectClean();
            EXPECT_TRUE(d().windows().isEmpty());
        }
    }
    // Guards the loop above, which waits for these texts: if one were empty, the answer there
    // would no longer prove that the user is told why.
    EXPECT_FALSE(ErrorManager::errorText(ErrorManager::InsertRefused).isEmpty());
    EXPECT_FALSE(ErrorManager::errorText(ErrorManager::DeleteRefused).isEmpty());
}

TEST_P(ReviewForms, AChangeFromTheReviewShowsAtOnceUnderTheFilter) {
    // F-1 moved after the reference date leaves the scheduled review.
    d().opens(kReview)
        .press(Q("?CHANGE:3"))
        .opens(kCommitmentForm)
        .type(Q("?FCT:F_VENCE"), Q("01.04.2026"))
        .press(Q("?OK"))
        .inspect([](const Window& w) {
            EXPECT_EQ(column(w, kCommitments, "Factura"), (QStringList{Q("F-2"), Q("F-7"), Q("F-9")}));
        })
        .press(Q("?CLOSE"));
    review();
    expectClean();
    // Asks the database directly, because a list that lost the row would look the same if the new
    // date had not been saved.
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCT WHERE CNSFCT = 'K1' AND F_VENCE = '2026-04-01'")).toInt(),
              1);
}

class ReviewParameters : public Review {
protected:
    // Opens the window through its exported name instead of a direct call, and with no request
    // pending.
    void open() {
        data::ctx().GlobalRequest = 0;
        zort1::callExported(Q("ZORT1:WINREVCXCXP"));
    }
};

// The globals start on purpose with another kind and date, which the opening must replace with
// "Programadas" and today. The class is the one value it takes over, and a small "c" comes back
// unchanged.
TEST_P(ReviewParameters, EachOpeningStartsScheduledOnTodayAndTheTitleFollowsTheClass) {
    struct Case {
        const char* clase;
        QString title;
    } const cases[] = {{"P", Q("Revision de Cuentas Por Pagar")},
                       {"c", Q("Revision de Cuentas Por Cobrar")},
                       {"", Q("Revision de Compromisos Financieros")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clase);
        GLO::CLASE = c.clase;
        GLO::TP_REV = "General";
        GLO::F_D = kRef;
        d().reset();
        d().opens(kParameters)
            .inspect([&](const Window& w) {
                EXPECT_EQ(w.caption(), c.title);
                EXPECT_EQ(w.find(Q("?GLO:TP_REV"))->value, Q("Programadas"));
                EXPECT_EQ(w.find(Q("?GLO:F_D"))->value.trimmed(), format(today(), Q("@d6.")));
                EXPECT_FALSE(w.find(Q("?GLO:F_D"))->hidden);
                EXPECT_FALSE(w.find(Q("?BUTTON3"))->hidden);
            })
            .press(Q("?CLOSE"));
        open();
        expectClean();
        EXPECT_EQ(GLO::CLASE.str(), Q(c.clase));
    }
}

// The date is picked before the kind, because choosing "General" hides both the date and its
// calendar button. It has to be picked at all because the window opens on today, which would give
// other day counts.
TEST_P(ReviewParameters, GeneralHidesTheDateAndTheReviewStillCountsFromIt) {
    // Kept outside the script so that the values read inside the review can be checked once both
    // windows have closed.
    QString top;
    QStringList listed, past;
    d().opens(kParameters)
        .press(Q("?BUTTON3"))
        .opens(kCalendar)
        .type(Q("?Fecha"), Q("31.03.2026"))
        .press(Q("?OK"))
        .type(Q("?GLO:TP_REV"), Q("General"))
        .inspect([](const Window& w) {
            EXPECT_TRUE(w.find(Q("?GLO:F_D"))->hidden);
            EXPECT_TRUE(w.find(Q("?BUTTON3"))->hidden);
        })
        .press(Q("?BUTTON2"))
        .opens(kReview)
        .inspect([&](const Window& w) {
            top = w.find(Q("?LOC:PROGRA"))->value.trimmed();
            listed = column(w, kCommitments, "Factura");
            past = column(w, kCommitments, "-");
        })
        .press(Q("?CLOSE"))
        .inspect([](const Window& w) { EXPECT_EQ(w.find(Q("?GLO:TP_REV"))->value, Q("General")); })
        .press(Q("?CLOSE"));
    open();
    expectClean();
    EXPECT_EQ(top, Q("General"));
    EXPECT_EQ(listed, (QStringList{Q("F-1"), Q("F-2"), Q("F-3"), Q("F-7"), Q("F-9")}));
    // Row 1 is F-2, due on 30 March: 1 day past shows that the hidden date, 31 March, is still the
    // one counted from.
    EXPECT_EQ(past.value(1), Q("1"));
    EXPECT_EQ(GLO::F_D, kRef);
    EXPECT_EQ(GLO::TP_REV.str(), Q("General"));
}

// The parameter window stays open between the two reviews, so it does not start again on today. At
// 30 March F-1 is a day ahead and drops out, while F-2, due that very day, stays.
TEST_P(ReviewParameters, ASecondReviewUsesTheValuesTheFirstLeft) {
    QStringList tops;
    // Used at both visits, it adds one title each time, so the final list also shows that the
    // review really opened twice.
    const auto readTop = [&](const Window& w) { tops << w.find(Q("?LOC:PROGRA"))->value.trimmed(); };
    d().opens(kParameters)
        .type(Q("?GLO:F_D"), Q("30.03.2026"))
        .press(Q("?BUTTON2"))
        .opens(kReview)
        .inspect(readTop)
        .inspect([](const Window& w) {
            EXPECT_EQ(column(w, kCommitments, "Factura"), (QStringList{Q("F-2"), Q("F-7"), Q("F-9")}));
        })
        .press(Q("?CLOSE"))
        .press(Q("?BUTTON2"))
        .opens(kReview)
        .inspect(readTop)
        .press(Q("?CLOSE"))
        .press(Q("?CLOSE"));
    open();
    expectClean();
    EXPECT_EQ(tops, (QStringList{Q("Programadas al 30.03.2026"), Q("Programadas al 30.03.2026")}));
}

} // namespace

// TEST_P cases run through an instantiation of their own fixture, and deriving from Review does
// not pass one on. A new fixture class in this suite needs its own line here.
ZORT_ON_EVERY_DATABASE(Review);
ZORT_ON_EVERY_DATABASE(ReviewForms);
ZORT_ON_EVERY_DATABASE(ReviewParameters);
