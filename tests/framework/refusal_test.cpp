// Telling a refusal: what the person sees for each form, what lands on the clipboard, and that a
// transaction given up still tells the statement that was refused, not the rollback.
#include "fixtures/database_fixture.h"
#include "frame/scripted_user.h"

#include "platform/data/file.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/refusal.h"
#include "platform/runtime/runtime.h"

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Adds nothing to the shared database fixture; it exists so that the parameterised tests below
// form a suite under their own name.
class RefusalTest : public zort::testing::DatabaseTest {};

TEST_P(RefusalTest, EachFormShowsTheDatabasesReasonWithPrefixAndStatement) {
    const QString statement = Q("SELECT * FROM NADA");
    // `statement` here is the text handed to tell(), not the SQL that is run: the third row leaves
    // it empty although the same SELECT is refused in every row.
    struct Case {
        Tell how;
        QString statement;
        QString prefix;
        bool stop;
        bool message;
        bool clipboard;
    } cases[] = {
        {Tell::Stop, statement, Q("PRO "), true, false, false},
        {Tell::Message, statement, {}, false, true, false},
        {Tell::Message, {}, Q("DELETE FCT "), false, true, false},
        {Tell::MessageWithStatement, statement, {}, false, true, true},
        {Tell::Quiet, statement, Q("PRO "), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        // A new user for each row, so the stops and messages counted below belong to that row
        // alone.
        zort::testing::ScriptedUser user;
        // The clipboard outlives a row: the fourth leaves the SELECT on it, and without this reset
        // the Quiet row after it would find that text instead of "antes".
        SetClipboard(Q("antes"));
        ASSERT_FALSE(db().exec(statement));
        // Copied before tell() runs, so the last two checks compare the status afterwards with the
        // one the refusal left.
        const ErrorStatus refused = db().status();
        ASSERT_FALSE(refused.reason().isEmpty());
        // The prefix brings its own trailing space, while the statement gets its space here. The
        // first row expects "PRO <reason> SELECT * FROM NADA"; the third expects "DELETE FCT
        // <reason>" with nothing after the reason.
        const QString expected =
            c.prefix + clip(refused.reason()) + (c.statement.isEmpty() ? QString() : Q(" ") + c.statement);
        // The reply is scripted before tell() is called. Quiet scripts none and must show neither
        // a stop nor a message.
        if (c.stop) user.driver.goOn();
        if (c.message) user.driver.answer(Button::OK);
        tell(c.how, c.statement, c.prefix);
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        if (c.stop) {
            ASSERT_EQ(user.driver.stops().size(), 1u);
            EXPECT_EQ(user.driver.stops()[0], expected);
        } else {
            EXPECT_TRUE(user.driver.stops().isEmpty());
        }
        if (c.message) {
            ASSERT_EQ(user.driver.messages().size(), 1u);
            EXPECT_EQ(user.driver.messages()[0].box.text, expected);
            EXPECT_TRUE(user.driver.messages()[0].box.caption.isEmpty());
        } else {
            EXPECT_TRUE(user.driver.messages().empty());
        }
        // The clipboard receives the bare statement, without prefix or reason.
        EXPECT_EQ(Clipboard(), c.clipboard ? statement : Q("antes"));
        // Telling leaves the refusal for whoever looks next.
        EXPECT_EQ(db().status().code, refused.code);
        EXPECT_EQ(db().status().reason(), refused.reason());
    }
}

TEST_P(RefusalTest, GivingUpRollsBackAndTellsTheRefusalNotTheRollback) {
    exec(Q("CREATE TABLE T1 (A INTEGER)"));
    ASSERT_TRUE(db().beginTransaction({Q("T1")}));
    // This insert must succeed: without a row written inside the transaction, the count of 0 below
    // would hold even if nothing were rolled back.
    ASSERT_TRUE(db().exec(Q("INSERT INTO T1 (A) VALUES (1)")));
    ASSERT_FALSE(db().exec(Q("INSERT INTO NADA (A) VALUES (2)")));
    // Taken before giveUp(), whose rollback is a further database operation that could replace the
    // status.
    const ErrorStatus refused = db().status();
    zort::testing::ScriptedUser user;
    user.driver.answer(Button::OK);
    giveUp(Tell::Message, Q("INSERT INTO NADA"), Q("FCT "));
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM T1")), Q("0"));
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_EQ(user.driver.messages()[0].box.text,
              Q("FCT ") + clip(refused.reason()) + Q(" INSERT INTO NADA"));
    EXPECT_EQ(db().status().code, refused.code);
    // The status must keep the statement it held at the refusal, whatever shorter text giveUp()
    // was given to show.
    EXPECT_EQ(db().status().statement, refused.statement);
}

TEST_P(RefusalTest, AReadThatFindsNoRecordStopsWithTheTableAndLeavesTheBufferCleared) {
    PRO().clear();
    PRO().IDTERCERO = "T1";
    PRO().RAZONSOCIAL = "Uno S.A.";
    ASSERT_TRUE(PRO.file().insert());
    // Empties the buffer after the insert, so the name checked below can come only from the read.
    PRO().clear();
    zort::testing::ScriptedUser user;
    EXPECT_TRUE(fetchOrStop(PROLLAVE, [] { PRO().IDTERCERO = "T1"; }));
    EXPECT_TRUE(PRO().RAZONSOCIAL == "Uno S.A.");
    // Scripted after the successful read, which must not stop; the single stop counted below
    // belongs to the missing key T9.
    user.driver.goOn();
    EXPECT_FALSE(fetchOrStop(PROLLAVE, [] { PRO().IDTERCERO = "T9"; }));
    ASSERT_EQ(user.driver.stops().size(), 1u);
    const QString stop = user.driver.stops()[0];
    EXPECT_TRUE(stop.startsWith(Q("GET PRO "))) << stop.toStdString();
    // The error code is read after the stop, so it must still be the one that the stop's text ends
    // with, after two spaces.
    EXPECT_TRUE(stop.endsWith(Q("  ") + QString::number(db().errorCode()))) << stop.toStdString();
    EXPECT_TRUE(PRO().IDTERCERO.isBlank()) << "the key asked for is not left in the buffer";
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
}

// TEST_P only defines the tests; they run once the suite is instantiated with its parameters.
ZORT_ON_EVERY_DATABASE(RefusalTest);

} // namespace
