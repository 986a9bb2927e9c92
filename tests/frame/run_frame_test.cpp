// The run frame of long routines on the real databases: many rows committed in one transaction,
// a refusal or a cancel leaving the table as it was, the one message when the tables are held,
// the progress window drawn again as the rows go by, and a report run kept on cancel.
#include "fixtures/database_fixture.h"
#include "scripted_user.h"

#include "frame/run_frame.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/fcti.h"
#include "platform/framework/progress_window.h"

#include <QTemporaryDir>

using namespace zort;
using namespace zort::tables;
using zort::framework::ProgressWindow;

namespace {

const QString kCancel = QStringLiteral("?Progress:Cancel");
const QString kBusy =
    QStringLiteral("Las tablas para este proceso estan siendo usadas, espere un momento y vuelva a generar");

class RunFrameTest : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        log.file().setPath(dir.filePath(QStringLiteral("RRU.txt")));
        // Rows that were there before any run.
        for (int n = 1; n <= 3; ++n)
            ASSERT_TRUE(write(n));
    }
    void TearDown() override {
        log.file().close();
        DatabaseTest::TearDown();
    }
    static bool write(int n) {
        FCTI().clear();
        FCTI().CNSFCT = "K1";
        FCTI().N_CUOTA = static_cast<std::int16_t>(n);
        FCTI().VR_TOTAL = n;
        return FCTI.file().tryInsert();
    }
    int rows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM FCTI")).toInt(); }
    // Rows 11.. written one by one; the row numbered `refused` is one the table already has.
    std::function<bool(zort1::RunFrame&)> writing(int count, int refused = 0) {
        return [count, refused](zort1::RunFrame& f) {
            for (int i = 1; i <= count && f.step(); ++i)
                if (!write(i == refused ? 1 : 10 + i)) {
                    f.fail(QStringLiteral("ERROR AL GRABAR ") + QString::number(i));
                    return false;
                }
            return true;
        };
    }

    QTemporaryDir dir;
    zort1::ProcessLog log;
    zort::testing::ScriptedUser user;
};

TEST_P(RunFrameTest, TenThousandRowsAreCommittedWhileTheProgressWindowIsDrawnAgain) {
    user.driver.opens(ProgressWindow::name());
    zort1::RunFrame run({.tables = {QStringLiteral("FCTI")},
                         .log = &log,
                         .progress = QStringLiteral("Procesando ..."),
                         .total = 10000,
                         .redrawEvery = 100});
    EXPECT_EQ(run.run(writing(10000)), zort1::RunOutcome::Committed);
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(rows(), 10003);
    EXPECT_EQ(run.rows(), 10000);
    EXPECT_EQ(user.driver.paintPasses(ProgressWindow::name()), 100);
    EXPECT_FALSE(db().inTransaction());
    // Nothing went wrong, so no log was shown.
    EXPECT_TRUE(user.driver.shellCalls().empty());
}

TEST_P(RunFrameTest, ARefusalOrACancelInTheMiddleLeavesTheTableAsItWas) {
    struct Case {
        const char* name;
        int refused;     // the row the database refuses; 0: none
        int cancelAfter; // redraws before the user cancels; 0: no cancel
        int logShown;    // times the log was opened
    } const cases[] = {
        {"a row refused halfway", 1000, 0, 1},
        {"cancelled from the progress window", 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.driver.reset();
        user.driver.opens(ProgressWindow::name());
        if (c.cancelAfter > 0) user.driver.waits(c.cancelAfter).press(kCancel);
        zort1::RunFrame run({.tables = {QStringLiteral("FCTI")},
                             .log = &log,
                             .progress = QStringLiteral("Procesando ..."),
                             .total = 2000,
                             .redrawEvery = 50,
                             .rollbackOnCancel = true});
        EXPECT_EQ(run.run(writing(2000, c.refused)), zort1::RunOutcome::RolledBack);
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(rows(), 3);
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(run.cancelled(), c.cancelAfter > 0);
        // The cancel is taken at the redraw after the ones let go by: no row after it is written.
        if (c.cancelAfter > 0) {
            EXPECT_EQ(run.rows(), (c.cancelAfter + 1) * 50);
        }
        EXPECT_EQ(static_cast<int>(user.driver.shellCalls().size()), c.logShown);
        // The table takes rows again: nothing of the run holds it.
        EXPECT_TRUE(write(9999));
        db().exec(QStringLiteral("DELETE FROM FCTI WHERE N_CUOTA = 9999"));
    }
}

TEST_P(RunFrameTest, TablesHeldByAnotherUserAreRefusedWithTheMessageAndNothingRuns) {
    data::Context other(config());
    ASSERT_TRUE(other.beginTransaction({QStringLiteral("FCTI")}));
    user.driver.answer(kBusy, runtime::Button::OK);
    bool ran = false;
    zort1::RunFrame run(
        {.tables = {QStringLiteral("FCTI")}, .log = &log, .progress = QStringLiteral("Procesando ...")});
    EXPECT_EQ(run.run([&](zort1::RunFrame&) { return ran = true; }), zort1::RunOutcome::Busy);
    other.rollback();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_FALSE(ran);
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_EQ(user.driver.messages()[0].box.caption, QStringLiteral("No puede realizar el proceso"));
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(rows(), 3);
}

TEST_P(RunFrameTest, AReportRunCancelledKeepsThePagesMadeSoFarAndWritesNothing) {
    user.driver.opens(ProgressWindow::name()).waits(2).press(kCancel);
    QStringList pages;
    zort1::RunFrame run(
        {.progress = QStringLiteral("Generando Reporte ..."), .total = 100, .redrawEvery = 10});
    const zort1::RunOutcome outcome = run.run([&](zort1::RunFrame& f) {
        for (int page = 1; page <= 100 && f.step(); ++page)
            pages << QString::number(page);
        return true;
    });
    EXPECT_EQ(outcome, zort1::RunOutcome::Committed);
    EXPECT_TRUE(run.cancelled());
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(pages.size(), 29);
    EXPECT_EQ(rows(), 3);
    EXPECT_FALSE(db().inTransaction());
}

} // namespace

ZORT_ON_EVERY_DATABASE(RunFrameTest);
