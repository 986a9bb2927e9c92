// Bulk writing and reading of commitment items on the embedded database:
// through the file manager inside one transaction, and through one statement.
#include "platform/data/context.h"
#include "platform/data/schema.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/fcti.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ReadItemsInKeyOrder(benchmark::State& state) {
    Database d;
    insertItems(kRows);
    for (auto _ : state) {
        FCTI().clear();
        FCTI.file().set(FCTILLAVE);
        int n = 0;
        while (FCTI.file().next()) ++n;
        if (n != kRows) state.SkipWithError("rows lost");
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ReadItemsThroughOneStatement(benchmark::State& state) {
    Database d;
    insertItems(kRows);
    for (auto _ : state) {
        FCTI.file().sql("SELECT * FROM FCTI ORDER BY CNSFCT, N_CUOTA");
        int n = 0;
        while (FCTI.file().next()) ++n;
        if (n != kRows) state.SkipWithError("rows lost");
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_InsertItemsInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadItemsInKeyOrder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadItemsThroughOneStatement)->Unit(benchmark::kMillisecond)->Iterations(3);
