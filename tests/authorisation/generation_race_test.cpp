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

ZORT_ON_EVERY_DATABASE(GenerationRace);

} // namespace
