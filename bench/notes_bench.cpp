// The notes browse on the embedded database and (when ZORT_TEST_PG names a server) on PostgreSQL,
// over 100,000 notes made for the run and over 1,000,000 kept between runs (`--prepare` fills
// them): the first page of the unposted notes of one period (installation type "1", mode "N"), half
// of the notes with a line, timed from the filter's installation to the page loaded, 15 tries.
#include "bench/bench_database.h"
#include "frame/globals.h"
#include "notes/brw_ndc.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/usr.h"
#include "platform/runtime/headless/headless_driver.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace zort;
using namespace zort::tables;

namespace {

constexpr int kMillion = 1000000;

// The user and `notes` notes of company "01", class "P", year 2024: a quarter of them in April,
// the rest in March, a third posted, every second one with a line.
void fill(int notes) {
    data::Context& context = data::ctx();
    USR().clear();
    USR().USUARIO = "ANA";
    USR.file().insert();
    // Written in batches, so that a million records are never all in memory at once.
    constexpr int batch = 50000;
    std::vector<NDCRecord> rows(static_cast<size_t>(std::min(batch, notes)));
    std::vector<NDCHRecord> lines(rows.size() / 2 + 1);
    for (int from = 0; from < notes; from += batch) {
        std::vector<const void*> noteRows, lineRows;
        for (int n = from; n < std::min(notes, from + batch); ++n) {
            NDCRecord& r = rows[static_cast<size_t>(n - from)];
            r.clear();
            r.NDCCNS = QStringLiteral("K%1").arg(n);
            r.COMPANIA = "01";
            r.CLASE = "P";
            r.N_NOTA = QStringLiteral("N-%1").arg(n, 7, 10, QLatin1Char('0'));
            r.ANO = "2024";
            r.MES = n % 4 == 0 ? "04" : "03";
            r.EST_CONTAB = n % 3 == 0 ? "C" : "";
            r.VALORT = 100;
            noteRows.push_back(&r);
            if (n % 2 == 0) {
                NDCHRecord& l = lines[static_cast<size_t>((n - from) / 2)];
                l.clear();
                l.NDCCNS = r.NDCCNS.str();
                l.N_CUOTA = 1;
                l.VALOR = 100;
                lineRows.push_back(&l);
            }
        }
        if (!NDC.file().insertMany(noteRows) || !NDCH.file().insertMany(lineRows))
            qFatal("%s", qPrintable(context.errorText()));
    }
    context.exec(QStringLiteral("ANALYZE"));
}

bool holds(int notes) {
    using zort::bench::scalar;
    return scalar(QStringLiteral("SELECT COUNT(*) FROM NDC")) == notes &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM NDCH")) == (notes + 1) / 2 &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM USR")) == 1;
}

struct Notes : zort::bench::BenchDatabase {
    explicit Notes(bool postgres, int notes) : BenchDatabase(postgres, "bench_notes_") { fill(notes); }
    // A million notes, kept between runs.
    explicit Notes(bool postgres)
        : BenchDatabase(
              postgres, "bench_notes_million", [] { return holds(kMillion); }, [] { fill(kMillion); }) {}
};

void firstPage(benchmark::State& state) {
    zort::bench::signIn("1");
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    zort1::BrwNDC w(QStringLiteral("N"));
    if (w.Init() != 0) qFatal("the browse did not open");
    w.LOC.ANO1 = "2024";
    w.LOC.MES1 = "03";
    size_t listed = 0;
    zort::bench::Tries tries;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        w.ArmaFiltroNotas();
        tries.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        listed = w.window().find(QStringLiteral("?BROWSE:1"))->rows.size();
    }
    tries.report(state, "first page");
    state.counters["rows"] = static_cast<double>(listed);
    w.Kill();
}

void BM_NotesFirstPage(benchmark::State& state) {
    const bool pg = state.range(1) != 0;
    if (zort::bench::skipWithoutServer(state, pg)) return;
    Notes db(pg, static_cast<int>(state.range(0)));
    firstPage(state);
}

void BM_NotesFirstPageAtAMillion(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    if (zort::bench::skipWithoutServer(state, pg)) return;
    Notes db(pg);
    firstPage(state);
}

const zort::bench::Prepares prepare([](bool pg) { Notes db(pg); });

} // namespace

BENCHMARK(BM_NotesFirstPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->ArgNames({"notes", "pg"})
    ->Args({100000, 0})
    ->Args({100000, 1});
BENCHMARK(BM_NotesFirstPageAtAMillion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->ArgNames({"pg"})
    ->Arg(0)
    ->Arg(1);
