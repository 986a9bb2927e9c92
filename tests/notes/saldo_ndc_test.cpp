// The note balance of a commitment and the note split on the real databases: the balance net of
// the other live notes, and the split of a bound note into a bound part for the balance and a free
// part for the rest, its lines with it, paid amounts kept once, and a refused add undone.
#include "fixtures/database_fixture.h"
#include "fixtures/rows.h"
#include "fixtures/text.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "notes/exports.h"
#include "notes/globals.h"
#include "notes/saldo_ndc.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"

#include <optional>

using namespace zort;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

using zort::testing::Q;

namespace {

// Shared ground of the balance and split tests. The rows are written straight into the tables, the
// routine under test runs, and the stored rows are read back with SQL, so what is judged is what
// reached the database. Key K1 is the note being split, N1 another note, and ME the key left out
// of a balance.
class NoteBalance : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it is asked
        // for here before the globals are touched.
        if (IsSkipped() || HasFatalFailure()) return;
        // Company and site have to be set before a split: the key of the free note starts with
        // both, which the split test checks as C1S1.
        GLO::CIAUSR = "C1";
        GLO::IDSEDE = "S1";
        zort1::NoteSplitPending = 0;
    }
    // The flag is a global that the split reads but does not clear, so a raised one would reach
    // the next test. It is lowered on both sides of each test.
    void TearDown() override {
        zort1::NoteSplitPending = 0;
        DatabaseTest::TearDown();
    }

public:
    // The open value of a commitment is total less paid: 1000 with 200 paid leaves 800 open. The
    // key serves as the invoice number too.
    void commitment(const char* key, double total, double paid) {
        row(FCT.def(), {{"CNSFCT", key},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_FACTURA", key},
                        {"VR_TOTAL", total},
                        {"ACUM_PAG", paid}});
    }
    // An empty `fct` makes a free note, with the invoice number blank as well. `value` goes into
    // the total, the instalment and both the debit and credit totals, so after a split these
    // columns can be compared with the same kind of figure.
    void note(const char* key, const char* fct, const char* clase, double value, double paid,
              const char* estado = "") {
        row(NDC.def(), {{"NDCCNS", key},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_NOTA", "NC-15"},
                        {"CLASENOTA", clase},
                        {"CNSFCT", fct},
                        {"N_FACTURA", *fct ? "F-1" : ""},
                        {"ESTADO", estado},
                        {"VALORT", value},
                        {"ACUMPAG", paid},
                        {"CUOTA", value},
                        {"TOTALDEBITO", value},
                        {"TOTALCREDITO", value},
                        {"FECHA", makeDate(2026, 3, 9)},
                        {"ANO", "2026"},
                        {"MES", "03"},
                        {"DIA", "09"}});
    }
    // Two lines of one note may share the number `n` if their commitments differ; the refused-add
    // tests depend on that. Base and rate matter only to withholding lines and are 0 elsewhere.
    void line(const char* key, const char* fct, int n, double value, double paid, double base = 0,
              double rate = 0) {
        row(NDCH.def(), {{"NDCCNS", key},
                         {"CNSFCT", fct},
                         {"N_FACTURA", *fct ? "F-1" : ""},
                         {"N_CUOTA", n},
                         {"VALOR", value},
                         {"ACUMPAG", paid},
                         {"BASE", base},
                         {"TASA", rate}});
    }
    double number(const QString& query) { return scalar(query).toDouble(); }
    // The split of note `key` as the browse calls it, with the flag raised.
    void split(const char* key) {
        // Only the key is put in the cleared buffer, so the values being divided have to come from
        // the stored note and not from what an earlier step left there.
        NDC().clear();
        NDC().NDCCNS = key;
        zort1::NoteSplitPending = 1;
        zort1::FN_DISTNDC();
    }
    // The key of the free note is made during the split and can't be known beforehand. It is found
    // as the one note that is neither K1 nor N1, which holds while a test splits once and uses no
    // other note keys.
    QString newKey() { return scalar(Q("SELECT NDCCNS FROM NDC WHERE NDCCNS NOT IN ('K1', 'N1')")); }

    // Stands in for the person at the screen: it records the message boxes and gives the answers
    // queued for them, so an answer has to be queued before the call that opens the box.
    zort::testing::ScriptedUser user;
};

// The balance is the commitment's open value, less what is open on its credit notes, plus what is
// open on its other notes. With 800 open, a credit note of 300 with 100 applied takes away 200 and
// leaves 600; a debit note of 50 gives 850.
TEST_P(NoteBalance, TheBalanceIsWhatTheOtherLiveNotesLeaveOpen) {
    struct Case {
        const char* name;
        // A function rather than ready rows, because the note table is emptied at the start of
        // each pass and the notes can only be written after that.
        std::function<void(NoteBalance&)> notes;
        double expected;
    };
    const std::vector<Case> cases = {
        {"no other notes", [](NoteBalance&) {}, 800.0},
        {"a credit note of 300.00 with 100.00 applied",
         [](NoteBalance& t) { t.note("N1", "F1", "C", 300, 100); }, 600.0},
        {"a debit note of 50.00", [](NoteBalance& t) { t.note("N1", "F1", "D", 50, 0); }, 850.0},
        {"any class but C counts as debit", [](NoteBalance& t) { t.note("N1", "F1", "", 50, 0); }, 850.0},
        {"two credit notes summed in one group",
         [](NoteBalance& t) {
             // Both notes have the same class and commitment, so they are taken together: 800 -
             // (100 + 150) = 550.
             t.note("N1", "F1", "C", 100, 0);
             t.note("N2", "F1", "C", 150, 0);
         },
         550.0},
        {"an annulled note and the excluded note are ignored",
         [](NoteBalance& t) {
             // State A marks the annulled note, and ME is the key handed to the routine as the one
             // to leave out. Counting either would lower the 800.
             t.note("N1", "F1", "C", 300, 0, "A");
             t.note("ME", "F1", "C", 500, 0);
         },
         800.0},
        {"another commitment's note is ignored", [](NoteBalance& t) { t.note("N1", "F2", "C", 300, 0); },
         800.0},
        {"a balance below zero is returned as computed",
         [](NoteBalance& t) { t.note("N1", "F1", "C", 900, 0); }, -100.0},
    };
    // Both commitments stay for all the cases; only the notes change. F2 is there so that a note
    // can belong to another commitment.
    commitment("F1", 1000, 200);
    commitment("F2", 5000, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM NDC"));
        c.notes(*this);
        // The trailing blanks are deliberate: a padded key has to find the same commitment as the
        // bare one.
        EXPECT_DOUBLE_EQ(zort1::FN_SALDONDC(Q("ME"), Q("F1  ")), c.expected);
        EXPECT_EQ(FCT().CNSFCT.str(), Q("F1")); // the buffer holds the commitment
        // The inner routine returns an optional, where no value means the sum failed. When it
        // succeeds it must agree with the export, including for the negative case.
        const std::optional<double> inner = zort1::SaldoFacturaNotas(Q("ME"), Q("F1"));
        ASSERT_TRUE(inner.has_value());
        EXPECT_DOUBLE_EQ(*inner, c.expected);
    }
}

// N1 has a blank commitment, so a lookup with an empty key could gather it and answer -300. The
// result has to be 0.0 instead.
TEST_P(NoteBalance, AMissingCommitmentHasNoBalanceAndNoMessage) {
    note("N1", "", "C", 300, 0);
    // A leftover key in the buffer shows that a failed read blanks it rather than leaving the
    // former commitment in place.
    FCT().CNSFCT = "LEFT";
    EXPECT_DOUBLE_EQ(zort1::FN_SALDONDC(Q("ME"), Q("NONE")), 0.0);
    EXPECT_DOUBLE_EQ(zort1::FN_SALDONDC(Q("ME"), {}), 0.0);
    EXPECT_TRUE(FCT().CNSFCT.isBlank());
    EXPECT_TRUE(user.driver.messages().empty());
}

TEST_P(NoteBalance, ARefusedSumIsToldByTheExportAndReportedByTheInnerRoutine) {
    commitment("F1", 1000, 200);
    note("N1", "F1", "C", 300, 0);
    // With the note table out of reach the commitment can still be read but the sum over the notes
    // fails. The inner routine then returns no value and stays silent, while the export shows one
    // message and falls back on the commitment's own 1000 - 200 = 800.
    exec(Q("ALTER TABLE NDC RENAME TO NDC_OFF"));
    EXPECT_FALSE(zort1::SaldoFacturaNotas(Q("ME"), Q("F1")).has_value());
    EXPECT_TRUE(user.driver.messages().empty());
    user.driver.answer(Button::OK);
    EXPECT_DOUBLE_EQ(zort1::FN_SALDONDC(Q("ME"), Q("F1")), 800.0);
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_TRUE(user.driver.messages()[0].box.caption.isEmpty());
    EXPECT_FALSE(user.driver.messages()[0].box.text.isEmpty());
    // The name is put back so that whatever uses this database next finds the table.
    exec(Q("ALTER TABLE NDC_OFF RENAME TO NDC"));
}

// ------------------------------------------------------------------------------------------------
// The split: commitment F1 has 600.00 open unless a case says otherwise.

TEST_P(NoteBalance, TheSplitDividesTheOpenValueBetweenTheBoundAndTheFreeNote) {
    // The bound note keeps its paid part plus as much of its open part as the balance covers; the
    // free note takes the rest. With 1200 of which 200 paid and a balance of 600, the open 1000
    // gives 600, so bound is 200 + 600 = 800 and free is 400. Lines follow the same proportion:
    // 700 with 200 paid has 500 open, 300 of it stays, making 500 bound and 200 free.
    struct Case {
        const char* name;
        double openOnCommitment; // VR_TOTAL - ACUM_PAG
        double value, paid;      // the note
        double lineValue, linePaid;
        double bound, boundPaid, boundCuota, boundLine;
        double free, freeCuota, freeLine;
    };
    const std::vector<Case> cases = {
        {"nothing paid", 600, 1000, 0, 500, 0, 600, 0, 600, 300, 400, 400, 200},
        // The paid part stays on the bound note once; only the open value is divided.
        {"200.00 paid", 600, 1200, 200, 700, 200, 800, 200, 800, 500, 400, 400, 200},
        {"a balance of 0", 0, 1000, 0, 500, 0, 0, 0, 0, 0, 1000, 1000, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the keys F1 and K1 and newKey() expects a single other note, so all
        // three tables start empty.
        for (const char* t : {"FCT", "NDC", "NDCH"})
            exec(Q("DELETE FROM ") + Q(t));
        // The total stays at 1000 and the paid amount is worked back from the wanted balance: 600
        // open means 400 paid.
        commitment("F1", 1000, 1000 - c.openOnCommitment);
        note("K1", "F1", "C", c.value, c.paid);
        line("K1", "F1", 1, c.lineValue, c.linePaid);
        split("K1");
        EXPECT_DOUBLE_EQ(number(Q("SELECT VALORT FROM NDC WHERE NDCCNS = 'K1'")), c.bound);
        EXPECT_DOUBLE_EQ(number(Q("SELECT ACUMPAG FROM NDC WHERE NDCCNS = 'K1'")), c.boundPaid);
        EXPECT_DOUBLE_EQ(number(Q("SELECT CUOTA FROM NDC WHERE NDCCNS = 'K1'")), c.boundCuota);
        EXPECT_DOUBLE_EQ(number(Q("SELECT TOTALCREDITO FROM NDC WHERE NDCCNS = 'K1'")), c.boundCuota);
        EXPECT_EQ(scalar(Q("SELECT CNSFCT FROM NDC WHERE NDCCNS = 'K1'")).trimmed(), Q("F1"));
        EXPECT_DOUBLE_EQ(number(Q("SELECT VALOR FROM NDCH WHERE NDCCNS = 'K1'")), c.boundLine);
        // The paid amount of the line must not move: it remains on the bound line, and the free
        // line is checked for 0 further down.
        EXPECT_DOUBLE_EQ(number(Q("SELECT ACUMPAG FROM NDCH WHERE NDCCNS = 'K1'")), c.linePaid);
        const QString key = newKey();
        // Stops here if no free note was made, as the queries below are built from its key.
        ASSERT_FALSE(key.isEmpty());
        EXPECT_TRUE(key.startsWith(Q("C1S1")));
        const QString other = Q(" FROM NDC WHERE NDCCNS = '") + key + Q("'");
        EXPECT_DOUBLE_EQ(number(Q("SELECT VALORT") + other), c.free);
        EXPECT_DOUBLE_EQ(number(Q("SELECT ACUMPAG") + other), 0.0);
        EXPECT_DOUBLE_EQ(number(Q("SELECT TOTALDEBITO") + other), c.freeCuota);
        // The free note loses its commitment and invoice number but keeps the note number and the
        // date columns of the note it came from.
        EXPECT_EQ(scalar(Q("SELECT CNSFCT") + other).trimmed(), QString());
        EXPECT_EQ(scalar(Q("SELECT N_FACTURA") + other).trimmed(), QString());
        EXPECT_EQ(scalar(Q("SELECT N_NOTA") + other).trimmed(), Q("NC-15"));
        EXPECT_EQ(scalar(Q("SELECT ANO") + other).trimmed(), Q("2026"));
        const QString otherLine = Q(" FROM NDCH WHERE NDCCNS = '") + key + Q("'");
        EXPECT_DOUBLE_EQ(number(Q("SELECT VALOR") + otherLine), c.freeLine);
        EXPECT_DOUBLE_EQ(number(Q("SELECT ACUMPAG") + otherLine), 0.0);
        EXPECT_EQ(scalar(Q("SELECT CNSFCT") + otherLine).trimmed(), QString());
        // Both parts together hold the note's value as it was.
        EXPECT_DOUBLE_EQ(c.bound + c.free, c.value);
    }
}

TEST_P(NoteBalance, AWithholdingLineBaseFollowsItsValue) {
    commitment("F1", 1000, 400);
    note("K1", "F1", "C", 1000, 0);
    line("K1", "F1", 1, 250, 0, 10000, 2.5);
    line("K1", "F1", 2, 750, 0, 300, 0); // no rate: its base stays
    split("K1");
    const QString key = newKey();
    struct Case {
        // Empty stands for the free note, whose key is known only after the split.
        const char* note;
        int n;
        double value, base;
    };
    const std::vector<Case> cases = {
        {"K1", 1, 150, 6000}, {"K1", 2, 450, 300}, {"", 1, 100, 4000}, {"", 2, 300, 300}};
    for (const Case& c : cases) {
        const QString where = Q(" FROM NDCH WHERE NDCCNS = '") + (*c.note ? Q(c.note) : key) +
                              Q("' AND N_CUOTA = ") + QString::number(c.n);
        SCOPED_TRACE(where.toStdString());
        EXPECT_NEAR(number(Q("SELECT VALOR") + where), c.value, 1e-9);
        EXPECT_NEAR(number(Q("SELECT BASE") + where), c.base, 1e-9);
    }
}

// Each case breaks one condition and must leave K1 whole and alone. In the last, the balance of
// 1000 exactly equals the open 1000, so equality already counts as covered and no free note with 0
// is made.
TEST_P(NoteBalance, NothingIsSplitWithoutItsConditions) {
    struct Case {
        const char* name;
        std::uint8_t flag;
        double commitmentPaid; // of 1,000.00
        double notePaid;       // of the note's 1,000.00
        bool lines;
        const char* otherCredit; // another credit note's value
    };
    const std::vector<Case> cases = {
        {"flag not raised", 0, 400, 0, true, nullptr},
        {"a note without lines", 1, 400, 0, false, nullptr},
        {"nothing pending", 1, 400, 1000, true, nullptr},
        {"a balance that covers the open value", 1, 0, 0, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"FCT", "NDC", "NDCH"})
            exec(Q("DELETE FROM ") + Q(t));
        commitment("F1", 1000, c.commitmentPaid);
        note("K1", "F1", "C", 1000, c.notePaid);
        if (c.lines) line("K1", "F1", 1, 1000, 0);
        NDC().clear();
        NDC().NDCCNS = "K1";
        // Set by hand rather than through split(), which would raise the flag in the first case
        // too.
        zort1::NoteSplitPending = c.flag;
        zort1::FN_DISTNDC();
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM NDC")), Q("1"));
        EXPECT_DOUBLE_EQ(number(Q("SELECT VALORT FROM NDC WHERE NDCCNS = 'K1'")), 1000.0);
        EXPECT_EQ(zort1::NoteSplitPending, c.flag); // read, never cleared
    }
}

// N1 pushes the balance to 1000 - 1200 = -200. Taken as it is, the free note would receive more
// than the 500 there is to divide; taken as zero, it receives exactly 500, and K1 stays stored
// with 0 in its total and its line.
TEST_P(NoteBalance, ANegativeBalanceActsAsZero) {
    commitment("F1", 1000, 0);
    note("N1", "F1", "C", 1200, 0); // leaves -200.00 open
    note("K1", "F1", "C", 500, 0);
    line("K1", "F1", 1, 500, 0);
    split("K1");
    EXPECT_DOUBLE_EQ(number(Q("SELECT VALORT FROM NDC WHERE NDCCNS = 'K1'")), 0.0);
    EXPECT_DOUBLE_EQ(number(Q("SELECT VALOR FROM NDCH WHERE NDCCNS = 'K1'")), 0.0);
    const QString key = newKey();
    EXPECT_DOUBLE_EQ(number(Q("SELECT VALORT FROM NDC WHERE NDCCNS = '") + key + Q("'")), 500.0);
}

// Two lines that differ only by their commitment collide once the free part blanks it: the add
// is refused after the stored rows were deleted.
TEST_P(NoteBalance, ARefusedAddLeavesTheNoteAndItsLinesAsStored) {
    // The balance of 600 is below the note's 1000, so the split does go ahead and reaches the add
    // that fails.
    commitment("F1", 1000, 400);
    note("K1", "F1", "C", 1000, 0);
    line("K1", "F1", 1, 600, 0);
    line("K1", "", 1, 400, 0);
    user.driver.answer(Button::OK);
    split("K1");
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_FALSE(user.driver.messages()[0].box.text.isEmpty());
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM NDC")), Q("1"));
    EXPECT_DOUBLE_EQ(number(Q("SELECT VALORT FROM NDC WHERE NDCCNS = 'K1'")), 1000.0);
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM NDCH")), Q("2"));
    EXPECT_DOUBLE_EQ(number(Q("SELECT SUM(VALOR) FROM NDCH WHERE NDCCNS = 'K1'")), 1000.0);
    // The routine opened the transaction itself here, so it must also have ended it before
    // returning.
    EXPECT_FALSE(db().inTransaction());
}

// The application window splits inside its own transaction: the inner routine tells it of the
// refusal instead of a message, and the caller's rollback restores the note.
TEST_P(NoteBalance, InsideTheCallersTransactionARefusalIsReportedToTheCaller) {
    commitment("F1", 1000, 400);
    note("K1", "F1", "C", 1000, 0);
    line("K1", "F1", 1, 600, 0);
    line("K1", "", 1, 400, 0);
    // The transaction is opened with its tables named in advance, and stays the caller's to end:
    // after the refusal it is still open, and only the rollback below brings the rows back.
    ASSERT_TRUE(db().beginTransaction({Q("NDC"), Q("NDCH"), Q("FCT"), Q("FCTI")}));
    NDC().clear();
    NDC().NDCCNS = "K1";
    zort1::NoteSplitPending = 1;
    const zort1::SplitOutcome outcome = zort1::DistribuyeNotaSaldo();
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.split);
    EXPECT_FALSE(outcome.failure.isEmpty());
    EXPECT_TRUE(db().inTransaction());
    ASSERT_TRUE(db().rollback());
    EXPECT_TRUE(user.driver.messages().empty());
    EXPECT_DOUBLE_EQ(number(Q("SELECT SUM(VALOR) FROM NDCH WHERE NDCCNS = 'K1'")), 1000.0);

    // A split that holds is the caller's to commit.
    exec(Q("DELETE FROM NDCH WHERE CNSFCT = ''"));
    // With the blank-commitment line gone, nothing collides any more. The flag is still raised
    // from the first attempt, so only the key has to be given again; 600 stays bound and 400 goes
    // to the key returned in the outcome.
    ASSERT_TRUE(db().beginTransaction({Q("NDC"), Q("NDCH"), Q("FCT"), Q("FCTI")}));
    NDC().NDCCNS = "K1";
    const zort1::SplitOutcome done = zort1::DistribuyeNotaSaldo();
    EXPECT_TRUE(done.ok);
    EXPECT_TRUE(done.split);
    ASSERT_TRUE(db().commit());
    EXPECT_EQ(scalar(Q("SELECT VALORT FROM NDC WHERE NDCCNS = '") + done.newKey + Q("'")).toDouble(), 400.0);
}

// Registration has to come before the calls by name. The balance takes its two keys and gives back
// its result through the group object, while the split has no group and works from the note buffer
// and the flag.
TEST_P(NoteBalance, TheComputationsAreExportedWithoutThePrefix) {
    zort1::registerNotesExports();
    commitment("F1", 1000, 200);
    zort1::SaldoNDCGroup balance{Q("ME"), Q("F1")};
    EXPECT_TRUE(zort1::callExported(Q("FN_SALDONDC"), balance));
    EXPECT_DOUBLE_EQ(balance.result, 800.0);
    note("K1", "F1", "C", 1000, 0);
    line("K1", "F1", 1, 1000, 0);
    NDC().clear();
    NDC().NDCCNS = "K1";
    zort1::NoteSplitPending = 1;
    EXPECT_TRUE(zort1::callExported(Q("FN_DISTNDC")));
    EXPECT_DOUBLE_EQ(number(Q("SELECT VALORT FROM NDC WHERE NDCCNS = 'K1'")), 800.0);
}

} // namespace

// Parameterised tests run only once their suite is instantiated, which this does for the
// databases.
ZORT_ON_EVERY_DATABASE(NoteBalance);
