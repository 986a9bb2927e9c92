// Two users generating orders over the same commitments at the same moment, each in a process of
// its own, on both databases: whole and partial values, on both installation types. Whatever the
// order in which they take the tables, no commitment is paid more than its value, its paid amount
// is what its order lines pay, and the user whose run lost is told why in words.
#include "authorisation/genera_ordenes.h"
#include "authorisation/marking_fixture.h"
#include "authorisation/races.h"
#include "fixtures/worker.h"
#include "frame/run_frame.h"

using namespace zort;
using namespace zort::testing;

namespace {

using GenerationRace = Marking;

TEST_P(GenerationRace, TwoRunsAtOncePayEachCommitmentOnce) {
    struct Case {
        const char* name;
        const char* installation; // "2": the marking window's own generator
        const char* partial;      // the run pays the values given (1) or the balances (0)
        const char* value;        // the value to pay each run gives every commitment
        const char* loserWords;   // what the losing run is told, when it was not kept waiting
    };
    const Case cases[] = {
        {"whole values", "", "0", "1000", "Saldo de la Factura "},
        {"partial values", "", "1", "600", "Saldo de la Factura "},
        {"whole values, type 2", "2", "0", "1000", kNadaPorPagar},
        {"partial values, type 2", "2", "1", "600", "Saldo de la Factura "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(data::ctx().exec(Q("DELETE FROM CIGH")) && data::ctx().exec(Q("DELETE FROM CIGD")) &&
                    data::ctx().exec(Q("DELETE FROM CIG")) && data::ctx().exec(Q("DELETE FROM FCTI")) &&
                    data::ctx().exec(Q("DELETE FROM FCT")));
        QStringList job = QString::fromLatin1(c.installation) == Q("2")
                              ? QStringList{Q("run2"), Q("T1"), Q("none"), Q(c.partial)}
                              : QStringList{Q("run"), Q("T1"), Q("none")};
        for (int k = 0; k < 10; ++k) {
            const QString key = Q("F-%1").arg(k);
            commitment(key.toUtf8().constData(), 1000);
            job << key << Q(c.value);
        }
        Worker first(config(), job), second(config(), job);
        ASSERT_EQ(first.nextLine(), Q("ready")) << first.errors().toStdString();
        ASSERT_EQ(second.nextLine(), Q("ready")) << second.errors().toStdString();
        const Ended ends[] = {finish(first), finish(second)};
        int generated = 0;
        for (const Ended& e : ends) {
            ASSERT_EQ(e.exit, 0) << e.all().toStdString();
            const int outcome = e.outcome();
            if (outcome == int(zort1::authorisation::GeneraOrdenes::Outcome::Generated)) {
                ++generated;
                continue;
            }
            // Kept waiting past the tables' wait, or refused with the balance it read.
            const bool busy = outcome == int(zort1::authorisation::GeneraOrdenes::Outcome::Busy);
            EXPECT_TRUE(e.all().contains(busy ? zort1::tablasOcupadas() : Q(c.loserWords)))
                << e.all().toStdString();
        }
        EXPECT_GE(generated, 1);
        EXPECT_EQ(overpaid().join(Q("; ")).toStdString(), "");
        // A value of 600 twice would be 1,200 on each; the winner's order alone stays.
        EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIG")), QString::number(generated));
    }
}

// Two users whose runs meet on the key of an order: every hundredth of the next seconds already
// names an order, so both runs start on a taken key. Each is written under the next free
// hundredth, one after the other, and each pays its own commitments once.
TEST_P(GenerationRace, TwoRunsOnTakenKeysTakeTheNextFreeHundredths) {
    constexpr int kTaken = 3000; // thirty seconds of hundredths
    const Time start = clockNow();
    if (start + kTaken + 2 > timeOfDay(23, 59, 59, 99)) GTEST_SKIP() << "too near midnight";
    const Date day = today();
    const QString stem = calendarDate(day).toString(Q("yyyyMMdd"));
    for (const char* installation : {"", "2"}) {
        SCOPED_TRACE(installation);
        ASSERT_TRUE(data::ctx().exec(Q("DELETE FROM CIGH")) && data::ctx().exec(Q("DELETE FROM CIGD")) &&
                    data::ctx().exec(Q("DELETE FROM CIG")) && data::ctx().exec(Q("DELETE FROM FCTI")) &&
                    data::ctx().exec(Q("DELETE FROM FCT")));
        ASSERT_TRUE(data::ctx().exec(
            Q("INSERT INTO CIG (CNSCIG, VALOR) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM "
              "n WHERE i < %1) SELECT '%2' || CAST(%3 + i AS VARCHAR(10)), 1 FROM n")
                .arg(kTaken - 1)
                .arg(stem)
                .arg(start)));
        QStringList jobs[2];
        for (int w = 0; w < 2; ++w) {
            jobs[w] = QString::fromLatin1(installation) == Q("2")
                          ? QStringList{Q("run2"), Q("T1"), Q("none"), Q("0")}
                          : QStringList{Q("run"), Q("T1"), Q("none")};
            for (int k = 0; k < 3; ++k) {
                const QString key = Q("F-%1-%2").arg(w).arg(k);
                commitment(key.toUtf8().constData(), 1000);
                jobs[w] << key << Q("1000");
            }
        }
        Worker first(config(), jobs[0]), second(config(), jobs[1]);
        ASSERT_EQ(first.nextLine(), Q("ready")) << first.errors().toStdString();
        ASSERT_EQ(second.nextLine(), Q("ready")) << second.errors().toStdString();
        for (const Ended& e : {finish(first), finish(second)}) {
            ASSERT_EQ(e.exit, 0) << e.all().toStdString();
            EXPECT_EQ(e.outcome(), int(zort1::authorisation::GeneraOrdenes::Outcome::Generated))
                << e.all().toStdString();
        }
        if (clockNow() >= start + kTaken) GTEST_SKIP() << "the runs outlasted the taken hundredths";
        const QString firstKey = stem + QString::number(start + kTaken),
                      nextKey = stem + QString::number(start + kTaken + 1);
        EXPECT_EQ(rows(Q("SELECT CNSCIG FROM CIG WHERE VALOR > 1 ORDER BY CNSCIG")).toStdString(),
                  (firstKey + Q(" ") + nextKey).toStdString());
        // Each order pays its own three commitments, whole, once.
        EXPECT_EQ(rows(Q("SELECT CIG.CNSCIG, COUNT(*), SUM(CIGD.VALOR) FROM CIG, CIGD WHERE CIGD.CNSCIG = "
                         "CIG.CNSCIG GROUP BY CIG.CNSCIG ORDER BY CIG.CNSCIG"))
                      .toStdString(),
                  (firstKey + Q(":3:3000 ") + nextKey + Q(":3:3000")).toStdString());
        EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM FCT WHERE ACUM_PAG = 1000")).toStdString(), "6");
        EXPECT_EQ(overpaid().join(Q("; ")).toStdString(), "");
    }
}

ZORT_ON_EVERY_DATABASE(GenerationRace);

} // namespace
