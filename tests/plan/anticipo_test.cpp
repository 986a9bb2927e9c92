// Advance application on the real databases: what each request does to the movements' applied
// part, the messages of a missing movement, and a movement table held by another user.
#include "fixtures/database_fixture.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "plan/anticipo.h"
#include "plan/exports.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/mbc.h"

#include <cstring>
#include <future>
#include <thread>

using namespace zort;
using namespace zort::data;
using namespace zort::plan;
using namespace zort::tables;
namespace Button = zort::runtime::Button;
namespace Icon = zort::runtime::Icon;

namespace {

// Stores two movements with different applied parts, so that a value booked on the wrong one
// shows. Requests come in two halves: the item as it is now, in the FCTI buffer, and the group
// with its earlier link and value.
class Advances : public zort::testing::DatabaseTest {
protected:
    // Any message a test does not script fails it.
    zort::testing::ScriptedUser user;
    void SetUp() override {
        DatabaseTest::SetUp();
        // The skip ends only the base SetUp; without this check the inserts would run with no
        // database prepared.
        if (::testing::Test::IsSkipped()) return;
        addMovement("A1", 100.0);
        addMovement("A2", 40.0);
    }
    void addMovement(const QString& key, double applied) {
        // The buffer is shared by successive inserts, so it is cleared to keep values of the
        // previous movement out of this row.
        MBC().clear();
        MBC().CNSMBC = key;
        MBC().IND_ANTICIPO = 1;
        MBC().PAGO_ANTICIPO = applied;
        ASSERT_TRUE(MBC.file().insert()) << db().errorText().toStdString();
    }
    double applied(const QString& key) {
        // Reads the stored row and not the MBC buffer, so the tests see what reached the database.
        return scalar("SELECT PAGO_ANTICIPO FROM MBC WHERE CNSMBC = '" + key + "'").toDouble();
    }
    // The item after the request, in the thread's FCTI buffer.
    void item(const QString& cnsmbc, double total, double paid) {
        // Only the buffer is filled and no FCTI row is stored: the computation takes the item from
        // the buffer.
        FCTI().clear();
        FCTI().CNSMBC = cnsmbc;
        FCTI().VR_TOTAL = total;
        FCTI().ACUM_PAG = paid;
    }
    // The case names give the actions: 1 inserts, 2 changes, 3 deletes. `before` is the value a
    // change takes off the old movement.
    static AnticipoGroup group(const QString& cnsmbc, int accion, double before) {
        AnticipoGroup g;
        g.setCNSMBC(cnsmbc);
        g.ACCION = static_cast<std::uint8_t>(accion);
        g.SALDO_ANT = before;
        return g;
    }
};

struct RequestCase {
    const char* name;
    const char* before; // DTO.CNSMBC
    int accion;
    double saldoAnt;
    const char* after; // FCTI.CNSMBC
    double total, paid;
    double a1, a2; // applied parts afterwards (from 100 and 40)
};

// The pending value is total less paid. An insert of 30 with 5 paid adds 25, so A1 goes from 100
// to 125. A change on the same movement takes off the old 25 and adds 50 - 10 = 40, giving 115.
// Moving to A2 leaves A1 at 75 and A2 at 80. The delete takes 30 - 5 = 25 off A2, leaving 15, and
// ignores the 99 given as the earlier value.
const RequestCase requestCases[] = {
    {"InsertAddsThePendingValue", "", 1, 0, "A1", 30, 5, 125, 40},
    {"InsertOfAPaidItemLeavesItAsItWas", "", 1, 0, "A1", 30, 30, 100, 40},
    {"InsertMatchesAKeyWithTrailingBlanks", "", 1, 0, "A1   ", 30, 5, 125, 40},
    {"ChangeOnTheSameMovementNetsTheDifference", "A1", 2, 25, "A1", 50, 10, 115, 40},
    {"ChangeMovesTheValueBetweenMovements", "A1", 2, 25, "A2", 50, 10, 75, 80},
    {"ChangeFromNoMovementOnlyApplies", "", 2, 25, "A2", 50, 10, 100, 80},
    {"ChangeThatDropsTheLinkOnlyRemoves", "A1", 2, 25, "", 50, 10, 75, 40},
    // A delete reverses from the movement the item had when opened, not its current one.
    {"DeleteReversesFromTheOpenedLink", "A2", 3, 99, "A1", 30, 5, 100, 15},
    {"AnyOtherRequestChangesNothing", "A1", 7, 25, "A2", 50, 10, 100, 40},
};

TEST_P(Advances, EachRequestMovesTheAppliedPart) {
    for (const RequestCase& c : requestCases) {
        SCOPED_TRACE(c.name);
        // The cases share the two rows, so both applied parts are put back first; otherwise the
        // expected sums would depend on the order of the cases.
        exec("UPDATE MBC SET PAGO_ANTICIPO = 100 WHERE CNSMBC = 'A1'");
        exec("UPDATE MBC SET PAGO_ANTICIPO = 40 WHERE CNSMBC = 'A2'");
        item(c.after, c.total, c.paid);
        AnticipoGroup g = group(c.before, c.accion, c.saldoAnt);
        const AnticipoGroup copy = g;
        EXPECT_EQ(FN_ANTICIPO(g), AnticipoResult::Done);
        EXPECT_DOUBLE_EQ(applied("A1"), c.a1);
        EXPECT_DOUBLE_EQ(applied("A2"), c.a2);
        EXPECT_EQ(std::memcmp(&g, &copy, sizeof g), 0); // the caller's group is never written
        // FN_ANTICIPO ends the transaction it opens, also when the request changes nothing.
        EXPECT_FALSE(db().inTransaction());
    }
}

// Another module reaches the computation by its exported name and reads its answer back.
TEST_P(Advances, ByItsExportedNameTheComputationAppliesAndAnswers) {
    // The name can be looked up only after registration.
    zort1::registerPlanExports();
    item("A1", 30, 5);
    AnticipoCall call;
    call.PTC = group("", 1, 0);
    // A starting value that is not the expected answer shows that the call really writes its
    // result.
    call.result = 99;
    ASSERT_TRUE(zort1::callExported(QStringLiteral("FN_ANTICIPO"), call));
    EXPECT_EQ(call.result, AnticipoResult::Done);
    EXPECT_DOUBLE_EQ(applied("A1"), 125);
}

TEST_P(Advances, AMissingOldMovementRollsBackTheNewApplicationToo) {
    user.driver.answer(QStringLiteral("Movimiento Bancario de Anticipo no Encontrado DTO:CNSMBC GONE"),
                       Button::OK);
    item("A2", 50, 10);
    // The change applies 50 - 10 = 40 to A2, bringing it to 80, and then looks for GONE to take
    // off 25. That second step fails, so A2 must be back at 40.
    AnticipoGroup g = group("GONE", 2, 25);
    EXPECT_EQ(FN_ANTICIPO(g), AnticipoResult::Failed);
    EXPECT_DOUBLE_EQ(applied("A2"), 40); // the new application ran, then was undone
    EXPECT_FALSE(db().inTransaction());
    const auto shown = user.driver.messages();
    // The count is asserted before the first message is indexed.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].box.caption, QStringLiteral("Anticipo"));
    EXPECT_EQ(shown[0].box.icon, Icon::Information);
}

// Neither OLD nor NEW is stored. One missing movement does not cut the change short, so the user
// hears of both.
TEST_P(Advances, BothStepsOfAChangeShowTheirMessage) {
    user.driver.answer(QStringLiteral("Movimiento Bancario de Anticipo no Encontrado DTO:CNSMBC OLD"),
                       Button::OK);
    user.driver.answer(QStringLiteral("Movimiento Bancario de Anticipo no Encontrado Nuevo "), Button::OK);
    item("NEW", 50, 10);
    AnticipoGroup g = group("OLD", 2, 25);
    EXPECT_EQ(FN_ANTICIPO(g), AnticipoResult::Failed);
}

TEST_P(Advances, DeleteFromAMissingMovementWritesNothing) {
    user.driver.answer(QStringLiteral("Movimiento Bancario de Anticipo no Encontrado Borrando"), Button::OK);
    // The item names A1, which exists, but the delete works from GONE in the group. Had it used
    // the item's link, A1 would have dropped to 75.
    item("A1", 30, 5);
    AnticipoGroup g = group("GONE", 3, 25);
    EXPECT_EQ(FN_ANTICIPO(g), AnticipoResult::Failed);
    EXPECT_DOUBLE_EQ(applied("A1"), 100);
}

TEST_P(Advances, TheInnerRoutineLeavesTheTransactionToItsCaller) {
    ASSERT_TRUE(db().beginTransaction({"FCTI", "MBC"}));
    item("A1", 30, 5);
    // AplicaAnticipo works inside the transaction already open. The rollback below brings A1 back
    // from 125 to 100, which it could not do if the routine had committed.
    EXPECT_EQ(AplicaAnticipo(group("", 1, 0)), AnticipoResult::Done);
    EXPECT_TRUE(db().inTransaction());
    ASSERT_TRUE(db().rollback());
    EXPECT_DOUBLE_EQ(applied("A1"), 100);
}

TEST_P(Advances, AHeldMovementTableGivesTwoAndChangesNothing) {
    // `held` tells the test that the other user has the table, and `done` lets that user go.
    // Together they keep the lock in place for the whole call without any timed wait.
    std::promise<bool> held;
    std::promise<void> done;
    std::thread other([&] {
        // The second context is made current for this thread only, so it acts as a separate user
        // while the test keeps its own.
        Context second(config());
        ContextScope scope(second);
        const bool began = second.beginTransaction({"MBC"});
        // Touch the rows as well, so a row-locking database holds them too.
        if (began) second.exec("UPDATE MBC SET IND_ANTICIPO = 1");
        // The outcome is sent even when the transaction did not begin, so the waiting test thread
        // is not left blocked.
        held.set_value(began);
        done.get_future().wait();
        if (began) second.rollback();
    });
    ASSERT_TRUE(held.get_future().get());
    item("A1", 30, 5);
    AnticipoGroup g = group("", 1, 0);
    // Result and transaction state are stored first and compared after the join, so the other
    // thread has ended before anything is judged. The applied part is also read after its
    // rollback, when no lock can delay the query.
    const std::uint8_t result = FN_ANTICIPO(g);
    const bool open = db().inTransaction();
    done.set_value();
    other.join();
    EXPECT_EQ(result, AnticipoResult::NotBegun);
    EXPECT_FALSE(open);
    EXPECT_DOUBLE_EQ(applied("A1"), 100);
}

ZORT_ON_EVERY_DATABASE(Advances);

} // namespace
