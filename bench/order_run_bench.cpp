// A payment order generated from `commitments` marked commitments of one third party (two items
// each, one in ten with a reserved credit note netted in the order), paid in full, in one
// transaction, on the embedded database and (when ZORT_TEST_PG names a server) on PostgreSQL.
//
// The floor is the same work done the best direct way through the database's library in one
// transaction: the marked commitments, their items and their reserved note lines with their notes
// read in one statement each (every value of every row read); the order's details written
// (prepared inserts on SQLite, COPY on PostgreSQL); the items', commitments', note lines' and
// notes' paid amounts raised from those details in one UPDATE … FROM a table; the lines, the
// numbering and the header. Both start from the same rows (what a run wrote is undone before the
// next, untimed) and end with the same sums of paid amounts and of the order's values, checked.
// `ratio` is our median over the floor's; "us/commitment" ours per marked commitment.
#include "authorisation/crear_orden.h"
#include "bench/bench_database.h"
#include "bench/order_fixture.h"
#include "bench/order_run_floor.h"
#include "frame/globals.h"
#include "platform/data/context.h"
#include "platform/runtime/headless/headless_driver.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace zort;
using namespace zort::tables;
using namespace zort1::authorisation;

namespace {

struct Db : zort::bench::BenchDatabase {
    Db(bool postgres, int commitments) : BenchDatabase(postgres, "bench_order_run_") {
        zort::bench::signIn("1");
        zort::bench::seedOrderParty();
        zort::bench::addPayables(commitments, true);
        if (postgres) context->exec(QStringLiteral("ANALYZE"));
    }
};

void orderRun(benchmark::State& state, bool postgres) {
    if (zort::bench::skipWithoutServer(state, postgres)) return;
    const int commitments = static_cast<int>(state.range(0));
    Db db(postgres, commitments);
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    const std::unique_ptr<zort::bench::PreparedStatements> direct =
        zort::bench::prepare(zort::bench::kOrderRunStatements);
    const InvoiceList invoices = zort::bench::markedPayables(commitments);
    const InvoiceList none;
    const NoteList notes;
    zort::bench::Tries ours, straight;
    for (auto _ : state) {
        zort::bench::undoOrderRun();
        QElapsedTimer t;
        t.start();
        if (!data::ctx().beginTransaction(zort::bench::kOrderTables, 1000))
            qFatal("%s", qPrintable(data::ctx().errorText()));
        const int flag = CREAR_ORDEN(invoices, none, notes, QStringLiteral("T1"));
        if (flag != 0 || !data::ctx().commit()) qFatal("generation failed");
        ours.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        if (!driver.messages().empty()) qFatal("%s", qPrintable(driver.messages().front().box.text));
        const QString order = GLO::DESDE.clip();
        const QString expected = zort::bench::orderRunSums();
        const zort::bench::OrderRows written(order);
        if (written.details.rows.size() < size_t(commitments) * 2)
            qFatal("details lost: %zu", written.details.rows.size());
        zort::bench::undoOrderRun();
        straight.ms.push_back(zort::bench::directOrderRun(*direct, written, order.toUtf8()));
        const QString floorSums = zort::bench::orderRunSums();
        if (floorSums != expected)
            qFatal("the floor wrote other sums: %s against %s", qPrintable(floorSums), qPrintable(expected));
        state.ResumeTiming();
    }
    zort::bench::reportMedians(state, ours, straight);
    state.counters["us/commitment"] = 1000 * ours.percentile(0.5) / commitments;
}

[[maybe_unused]] const int registered =
    zort::bench::onBothDatabases("BM_OrderRun", orderRun, "commitments", {100, 1000, 10000});

} // namespace
