// Bulk writing and reading of commitment items on the embedded database:
// through the file manager inside one transaction, and through one statement.
#include "platform/data/context.h"
#include "platform/data/schema.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/fcti.h"

#include "platform/data/text_safety.h"
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace zort;
using namespace zort::data;
using namespace zort::tables;

namespace {

constexpr int kRows = 100000;

struct Database {
    QTemporaryDir dir;
    std::unique_ptr<Context> context;
    std::unique_ptr<ContextScope> scope;
    Database() {
        context = std::make_unique<Context>(DatabaseConfig::sqlite(dir.filePath("bench.sqlite")));
        scope = std::make_unique<ContextScope>(*context);
        if (!createTables(*context, allTables())) qFatal("%s", qPrintable(context->errorText()));
    }
};

void insertItems(int rows) {
    ctx().beginTransaction({"FCTI"});
    for (int i = 0; i < rows; ++i) {
        FCTI().clear();
        FCTI().CNSFCT = QStringLiteral("C%1").arg(i / 100, 6, 10, QLatin1Char('0'));
        FCTI().N_CUOTA = static_cast<std::int16_t>(i % 100 + 1);
        FCTI().IMPUTACION = "510505";
        FCTI().VR_TOTAL = i * 1.25;
        FCTI().DB_CR = (i % 2) ? "DB" : "CR";
        FCTI().F_P_C = makeDate(2026, 12, 26) + i % 365;
        if (!FCTI.file().insert()) qFatal("%s", qPrintable(ctx().errorText()));
    }
    ctx().commit();
}

void BM_InsertItemsInOneTransaction(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Database d;
        state.ResumeTiming();
        insertItems(kRows);
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

// The same rows read by one statement straight from the library, every column taken: the floor.
double directReadMs(const char* sql) {
    QElapsedTimer t;
    t.start();
    sqlite3* db = data::sqliteHandle(ctx().db());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    std::size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            bytes += sqlite3_column_bytes(st, c);
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_ReadItemsInKeyOrder(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Database d;
    insertItems(rows);
    double ours = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        FCTI().clear();
        FCTI.file().set(FCTILLAVE);
        int n = 0;
        while (FCTI.file().next())
            ++n;
        ours += double(t.nsecsElapsed()) / 1e6;
        if (n != rows) state.SkipWithError("rows lost");
    }
    const double direct = directReadMs("SELECT * FROM FCTI ORDER BY CNSFCT, N_CUOTA");
    state.counters["ratio"] = ours / state.iterations() / direct;
    state.counters["ns/row"] = ours / state.iterations() * 1e6 / rows;
}

void BM_ReadItemsThroughOneStatement(benchmark::State& state) {
    Database d;
    insertItems(kRows);
    double ours = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        FCTI.file().sql("SELECT * FROM FCTI ORDER BY CNSFCT, N_CUOTA");
        int n = 0;
        while (FCTI.file().next())
            ++n;
        ours += double(t.nsecsElapsed()) / 1e6;
        if (n != kRows) state.SkipWithError("rows lost");
    }
    state.counters["ratio"] =
        ours / state.iterations() / directReadMs("SELECT * FROM FCTI ORDER BY CNSFCT, N_CUOTA");
    state.counters["rows/s"] =
        benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_InsertItemsInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadItemsInKeyOrder)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000);
BENCHMARK(BM_ReadItemsThroughOneStatement)->Unit(benchmark::kMillisecond)->Iterations(3);
