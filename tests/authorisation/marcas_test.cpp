// The marking rows: toggling, clearing, inverting and counting marks; a commitment row's value to
// pay, balance and withholding and note columns as the recomputation derives them; a value typed
// in the partial-payment dialog above the balance cut at the next recomputation.
#include "authorisation/marcas.h"
#include "frame/exports.h"
#include "frame/scripted_user.h"

#include <gtest/gtest.h>

using namespace zort1;
using namespace zort1::authorisation;

namespace {

// Builds commitment rows in memory, runs the marking functions on them and reads the columns back,
// without opening a window. Withholdings reach the recomputation through QRET, a queue that
// outlives each test, while applied notes are passed as an argument; whatever a test adds to QRET
// therefore has to be emptied before the next one. Rows follow one path throughout: filled in the
// list's current record, added, then fetched, changed and put back.
class MarkingRows : public ::testing::Test {
protected:
    void TearDown() override {
        QRET.free();
        withdrawProcedure(QStringLiteral("ZORT1:FRMFCTPARCIAL"));
    }
    // Goes through loadCommitment, as a stored record would, which already sets the value to pay:
    // a row of 1,000 with nothing paid starts with VR_PARCIAL at 1,000 before any recomputation.
    static QUFCT1Row loaded(const char* key, double total, double paid) {
        zort::tables::FCTRecord f;
        f.CNSFCT = key;
        f.VR_TOTAL = total;
        f.ACUM_PAG = paid;
        return loadCommitment(f);
    }
    // `removed` set to "1" marks the line as deleted, and the recomputation then leaves it out of
    // VR_RETEN and the balance.
    static void withholding(const char* key, int n, double value, double paid, const char* side,
                            const char* removed = "") {
        QRET().CNSFCT = key;
        QRET().N_CUOTA = static_cast<std::int16_t>(n);
        QRET().VR_TOTAL = value;
        QRET().ACUM_PAG = paid;
        QRET().DB_CR = side;
        QRET().BORRADO = removed;
        QRET.add();
    }
    // Class "C" lowers the commitment's balance and "D" raises it; the value itself is given as
    // positive for both.
    static void appliedNote(AppliedNoteList& notes, const char* key, double value, double paid,
                            const char* clase) {
        notes().CNSFCT = key;
        notes().VALOR = value;
        notes().ACUM_PAG = paid;
        notes().CLASE_NOTA = clase;
        notes.add();
    }
};

TEST_F(MarkingRows, MarksToggleClearInvertAndCount) {
    InvoiceList list;
    for (const char* k : {"A", "B", "C"}) {
        list() = loaded(k, 100, 0);
        list.add();
    }
    EXPECT_EQ(list.at(1).MARCA_ICON, BoxOff);
    // Positions count from 1. The toggle changes only the current record, so put() is needed to
    // carry the mark and its icon back into the list.
    list.get(1);
    toggle(list());
    list.put();
    EXPECT_EQ(countMarks(list), 1);
    EXPECT_EQ(list.at(1).MARCA_ICON, BoxOn);
    list.get(1);
    toggle(list());
    list.put();
    EXPECT_EQ(list.at(1).MARCA, 0);
    EXPECT_EQ(list.at(1).MARCA_ICON, BoxOff);
    list.get(2);
    toggle(list());
    list.put();
    // Only row 2 is marked here, so inverting leaves rows 1 and 3 marked: a count of 2.
    invertMarks(list);
    EXPECT_EQ(countMarks(list), 2);
    EXPECT_EQ(list.at(2).MARCA, 0);
    EXPECT_EQ(list.at(3).MARCA_ICON, BoxOn);
    clearMarks(list);
    EXPECT_EQ(countMarks(list), 0);
    for (const QUFCT1Row& r : list)
        EXPECT_EQ(r.MARCA_ICON, BoxOff);
}

TEST_F(MarkingRows, TheRecomputationDerivesBalanceAndValueToPay) {
    struct Case {
        const char* name;
        double total, paid;
        std::function<void(AppliedNoteList&)> setUp;
        // What the row must show afterwards. VR_NOTAS is signed: a credit note of 200 gives 200, a
        // debit note of the same value gives -200.
        double acumPag, saldo, parcial, reten, notas;
    };
    const Case cases[] = {
        {"a fresh row pays its whole balance", 1000, 0, [](AppliedNoteList&) {}, 0, 1000, 1000, 0, 0},
        {"a withholding of 200 lowers balance and value to pay", 1000, 0,
         [](AppliedNoteList&) { withholding("F", 1, 200, 0, "CR"); }, 0, 800, 800, 200, 0},
        {"removed withholdings count for nothing", 1000, 0,
         [](AppliedNoteList&) {
             withholding("F", 1, 200, 0, "CR", "1");
             withholding("F", 2, 50, 0, "CR", "1");
         },
         0, 1000, 1000, 0, 0},
        {"another commitment's withholding counts for nothing", 1000, 0,
         [](AppliedNoteList&) { withholding("G", 1, 200, 0, "CR"); }, 0, 1000, 1000, 0, 0},
        {"a credit note of 200 lowers the balance", 1000, 0,
         [](AppliedNoteList& n) { appliedNote(n, "F", 200, 0, "C"); }, 0, 800, 800, 0, 200},
        {"a debit note of 200 raises it", 1000, 0,
         [](AppliedNoteList& n) { appliedNote(n, "F", 200, 0, "D"); }, 0, 1200, 1200, 0, -200},
        {"a paid amount below what notes and withholdings paid shows 0", 1000, 100,
         [](AppliedNoteList& n) {
             // Of the 100 paid, 80 and 60 are already accounted for by the withholding and the
             // note: 100 - 80 - 60 = -40, shown as 0. The balance starts from that 0, so it is
             // 1,000 - 100 - 100 = 800 and not 840.
             withholding("F", 1, 100, 80, "CR");
             appliedNote(n, "F", 100, 60, "C");
         },
         0, 800, 800, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test and TearDown runs only after the last, so the withholdings of
        // the previous case are dropped here.
        QRET.free();
        AppliedNoteList notes;
        c.setUp(notes);
        QUFCT1Row r = loaded("F", c.total, c.paid);
        recompute(r, notes);
        EXPECT_DOUBLE_EQ(r.ACUM_PAG, c.acumPag);
        EXPECT_DOUBLE_EQ(r.SALDO, c.saldo);
        EXPECT_DOUBLE_EQ(r.VR_PARCIAL, c.parcial);
        // What stays owed after this payment; it is 0 in these cases because a fresh row pays its
        // whole balance.
        EXPECT_DOUBLE_EQ(r.SALDO_FIN, c.saldo - c.parcial);
        EXPECT_DOUBLE_EQ(r.VR_RETEN, c.reten);
        EXPECT_DOUBLE_EQ(r.VR_NOTAS, c.notas);
        EXPECT_EQ(r.ESTADO.str(), QStringLiteral("1"));
    }
}

// A window recomputes with the positions it kept: rows reloaded in another order, a withholding
// moved to another commitment in place, or one more added, each with every count the same or not,
// all follow their commitment.
TEST_F(MarkingRows, TheKeptPositionsFollowTheKeysWhateverMoved) {
    InvoiceList list;
    AppliedNoteList notes;
    // Kept across all the calls below on purpose: a new index for each call would find the rows
    // anew and prove nothing about stale positions.
    RecomputeIndex index;
    for (const char* key : {"A", "B"}) {
        list() = loaded(key, 1000, 0);
        list.add();
    }
    withholding("A", 1, 100, 0, "CR");
    appliedNote(notes, "B", 50, 0, "C");
    const auto withheld = [&] {
        recomputeAll(list, notes, index);
        QStringList out;
        for (const QUFCT1Row& r : list)
            out << r.CNSFCT.str() + QStringLiteral(":%1:%2").arg(r.VR_RETEN).arg(r.VR_NOTAS);
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(withheld(), QStringLiteral("A:100:0 B:0:50"));
    // Both counts stay at two rows and one line, so only comparing keys can reveal that the kept
    // positions are wrong.
    std::swap(list.rows()[0], list.rows()[1]);
    EXPECT_EQ(withheld(), QStringLiteral("B:0:50 A:100:0"));
    QRET.get(1);
    // The withholding changes owner while QRET keeps its single line. B then has the 100 beside
    // its own note of 50, and A has nothing.
    QRET().CNSFCT = "B";
    QRET.put();
    EXPECT_EQ(withheld(), QStringLiteral("B:100:50 A:0:0"));
    QRET.get(1);
    QRET().VR_TOTAL = 70; // a line refreshed in place
    QRET.put();
    // This time the count grows from one to two, together with the changed value above: B must
    // read 70 and A the new 30.
    withholding("A", 2, 30, 0, "CR");
    EXPECT_EQ(withheld(), QStringLiteral("B:70:50 A:30:0"));
}

TEST_F(MarkingRows, AValueToPayIsKeptUnlessTheBalanceFallsBelowIt) {
    AppliedNoteList none;
    QUFCT1Row r = loaded("F", 1000, 0);
    recompute(r, none);
    r.VR_PARCIAL = 300;
    recompute(r, none);
    EXPECT_DOUBLE_EQ(r.VR_PARCIAL, 300);
    EXPECT_DOUBLE_EQ(r.SALDO_FIN, 700);
    // The balance falls to 1,000 - 800 = 200, below the 300 chosen earlier, so the value to pay
    // comes down to 200 and nothing remains.
    withholding("F", 1, 800, 0, "CR");
    recompute(r, none);
    EXPECT_DOUBLE_EQ(r.VR_PARCIAL, 200);
    EXPECT_DOUBLE_EQ(r.SALDO_FIN, 0);
}

TEST_F(MarkingRows, ANoteRowsBalanceIsInWholeUnitsUnderRounding) {
    zort::tables::NDCRecord n;
    n.NDCCNS = "N1";
    n.CLASENOTA = "C";
    n.VALORT = 1234.56;
    // The second argument asks for rounding: 1,234.56 becomes 1,235 with it and keeps its cents
    // without.
    EXPECT_DOUBLE_EQ(loadNote(n, true).SALDO, 1235);
    EXPECT_DOUBLE_EQ(loadNote(n, false).SALDO, 1234.56);
    EXPECT_EQ(loadNote(n, false).TIPO.clip(), QStringLiteral("Credito"));
    n.CLASENOTA = "D";
    EXPECT_EQ(loadNote(n, false).TIPO.clip(), QStringLiteral("Debito"));
}

TEST_F(MarkingRows, TheDialogsValueAboveTheBalanceIsCutAtTheNextRecomputation) {
    AppliedNoteList none;
    InvoiceList list;
    for (const char* k : {"A", "B"}) {
        list() = loaded(k, 1000, 0);
        recompute(list(), none);
        list.add();
    }
    int calls = 0;
    exportProcedure<PartialList>(QStringLiteral("ZORT1:FRMFCTPARCIAL"),
                                 std::function<void(PartialList&)>([&](PartialList& one) {
                                     ++calls;
                                     // The dialog is handed a list holding just the chosen row,
                                     // not the whole invoice list. A failed ASSERT here leaves
                                     // only this handler, and the checks after partialPayment
                                     // still run.
                                     ASSERT_EQ(one.count(), 1);
                                     one.get(1);
                                     EXPECT_EQ(one().CNSFCT.clip(), QStringLiteral("B"));
                                     // 500 more than the balance of 1,000, with the remainder of
                                     // -500 that follows from it.
                                     one().VR_PARCIAL = 1500;
                                     one().SALDO_FIN = -500;
                                     one.put();
                                 }));
    ASSERT_TRUE(partialPayment(list, 2));
    EXPECT_EQ(calls, 1);
    // The typed value comes back uncut and only into row 2; the limit is applied by recomputeAll
    // below, which brings it to 1,000.
    EXPECT_DOUBLE_EQ(list.at(2).VR_PARCIAL, 1500);
    EXPECT_DOUBLE_EQ(list.at(1).VR_PARCIAL, 1000);
    recomputeAll(list, none);
    EXPECT_DOUBLE_EQ(list.at(2).VR_PARCIAL, 1000);
    EXPECT_DOUBLE_EQ(list.at(2).SALDO_FIN, 0);
}

TEST_F(MarkingRows, WithoutTheDialogNothingIsCopiedBack) {
    zort::testing::ScriptedUser user;
    // Calling an unregistered procedure raises this box, so the script needs an answer ready
    // before partialPayment is called.
    user.driver.answer(QStringLiteral("Procedimiento no disponible: ZORT1:FRMFCTPARCIAL"),
                       zort::runtime::Button::OK);
    InvoiceList list;
    list() = loaded("A", 1000, 0);
    list.add();
    EXPECT_FALSE(partialPayment(list, 1));
    EXPECT_DOUBLE_EQ(list.at(1).VR_PARCIAL, 1000);
}

} // namespace
