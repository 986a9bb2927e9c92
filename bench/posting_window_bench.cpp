// "Aceptar"'s existence check of the posting window over 1,000,000 posted items (100,000
// commitments of 10 items), on the embedded database and (when ZORT_TEST_PG names a server) on
// PostgreSQL, against the same statement sent straight through the database's library in the same
// run (counter `ratio`, of the medians of the tries).
#include "bench/bench_database.h"
#include "bench/direct_statements.h"
#include "frame/globals.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "queries/posting/win_slc_cont_fct.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace zort;
using namespace zort::tables;

namespace {

// The two multiply to the 1,000,000 items filled: 100,000 commitments of 10 each.
constexpr int kCommitments = 100000;
constexpr int kItems = 10;

// Padded to six digits so that text order follows number order: 42 gives F000042, and the last
// commitment, 99999, gives F099999.
QString key(int n) {
    return QStringLiteral("F%1").arg(n, 6, 10, QLatin1Char('0'));
}

void fill() {
    std::vector<FCTRecord> heads(kCommitments);
    std::vector<FCTIRecord> items(std::size_t(kCommitments) * kItems);
    // These point into `heads` and `items`, which are sized up front and must not grow before
    // insertMany has read them, or the addresses would dangle.
    std::vector<const void*> h, l;
    for (int n = 0; n < kCommitments; ++n) {
        FCTRecord& f = heads[n];
        f.clear();
        f.CNSFCT = key(n);
        f.COMPANIA = "01";
        f.CLASE = "P";
        f.N_FACTURA = QStringLiteral("FAC-%1").arg(n, 6, 10, QLatin1Char('0'));
        f.IDTERCERO = "T1";
        h.push_back(&f);
        for (int i = 0; i < kItems; ++i) {
            // Items lie in blocks of ten by commitment: n = 2, i = 3 is element 23.
            FCTIRecord& it = items[std::size_t(n) * kItems + i];
            it.clear();
            it.CNSFCT = f.CNSFCT.str();
            it.N_CUOTA = static_cast<std::int16_t>(i + 1);
            it.MCPCNS = QStringLiteral("V%1").arg(n);
            l.push_back(&it);
        }
    }
    if (!FCT.file().insertMany(h) || !FCTI.file().insertMany(l))
        qFatal("%s", qPrintable(data::ctx().errorText()));
    // Gives the planner statistics on the filled tables, so it has to follow the inserts.
    data::ctx().exec(QStringLiteral("ANALYZE"));
}

void BM_PostingExistence(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    if (zort::bench::skipWithoutServer(state, pg)) return;
    zort::bench::BenchDatabase db(pg, "bench_posting_window_");
    fill();
    zort::bench::signIn("1");
    GLO::CLASE = "P";
    GLO::NRODOCTO = "";
    // Sorts after the last number filled, FAC-099999, so the upper bound cuts off no commitment.
    GLO::HASTA = "FAC-999999";
    // An untimed call before the loop: the statement sent directly is taken from GLO::FILTRADO
    // right after it.
    zort1::postedInRange(QStringLiteral("Compromisos"));
    const std::vector<QByteArray> sql{GLO::FILTRADO.clip().toUtf8()};
    zort::bench::Tries ours, direct;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const bool found = zort1::postedInRange(QStringLiteral("Compromisos"));
        ours.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!found) state.SkipWithError("nothing found");
        // Timed in the same iteration as the window's check, so both sides meet the same database
        // state.
        direct.ms.push_back(zort::bench::directMs(sql));
    }
    zort::bench::reportMedians(state, ours, direct);
}

} // namespace

// The fixed count gives 20 tries a side and spares the million-row fill from being repeated while
// the library searches for an iteration count.
BENCHMARK(BM_PostingExistence)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->ArgNames({"pg"})
    ->Arg(0)
    ->Arg(1);
