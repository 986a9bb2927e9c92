// The notes browse over 100,000 notes of one period, on the embedded database and (when
// ZORT_TEST_PG names a server) on PostgreSQL: the first page of the unposted notes of the period
// (installation type "1", mode "N"), half of the notes with a line, timed from the filter's
// installation to the page loaded.
#include "frame/globals.h"
#include "notes/brw_ndc.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/schema.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/usr.h"
#include "platform/runtime/headless/headless_driver.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zort;
using namespace zort::tables;

namespace {

void BM_NotesFirstPage(benchmark::State& state) {
    const bool pg = state.range(1) != 0;
    if (pg && qEnvironmentVariableIsEmpty("ZORT_TEST_PG")) {
        state.SkipWithError("no PostgreSQL server given: set ZORT_TEST_PG");
        return;
    }
    QTemporaryDir dir;
    data::DatabaseConfig config;
    if (pg) {
        QString error;
        if (!data::DatabaseConfig::parsePostgres(qEnvironmentVariable("ZORT_TEST_PG"), config, &error))
            qFatal("%s", qPrintable(error));
        config.schema = QStringLiteral("bench_notes_%1").arg(QCoreApplication::applicationPid());
    } else {
        config = data::DatabaseConfig::sqlite(dir.filePath("bench.sqlite"));
    }
    data::Context context(config);
    data::ContextScope scope(context);
    if (pg)
        context.exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + config.schema + QStringLiteral(" CASCADE"));
    if (!data::createTables(context, allTables())) qFatal("%s", qPrintable(context.errorText()));
    GLO::CIAUSR = "01";
    GLO::USUARIO = "ANA";
    GLO::TP_APLICACION = "1";
    GLO::CLASE_NOM = "P";
    WUQ::USUARIO = "ANA";
    WUQ::APLICACION = "ZORT1";
    USR().clear();
    USR().USUARIO = "ANA";
    USR.file().insert();
    const int notes = static_cast<int>(state.range(0));
    std::vector<NDCRecord> rows(static_cast<size_t>(notes));
    std::vector<NDCHRecord> lines(static_cast<size_t>(notes / 2));
    std::vector<const void*> noteRows, lineRows;
    for (int n = 0; n < notes; ++n) {
        NDCRecord& r = rows[static_cast<size_t>(n)];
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
            NDCHRecord& l = lines[static_cast<size_t>(n / 2)];
            l.clear();
            l.NDCCNS = r.NDCCNS.str();
            l.N_CUOTA = 1;
            l.VALOR = 100;
            lineRows.push_back(&l);
        }
    }
    if (!NDC.file().insertMany(noteRows) || !NDCH.file().insertMany(lineRows))
        qFatal("%s", qPrintable(context.errorText()));
    if (pg) context.exec(QStringLiteral("ANALYZE"));
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    zort1::BrwNDC w(QStringLiteral("N"));
    if (w.Init() != 0) qFatal("the browse did not open");
    w.LOC.ANO1 = "2024";
    w.LOC.MES1 = "03";
    size_t listed = 0;
    for (auto _ : state) {
        w.ArmaFiltroNotas();
        listed = w.window().find(QStringLiteral("?BROWSE:1"))->rows.size();
    }
    state.counters["rows"] = static_cast<double>(listed);
    w.Kill();
    if (pg)
        context.exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + config.schema + QStringLiteral(" CASCADE"));
}

} // namespace

BENCHMARK(BM_NotesFirstPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->ArgNames({"notes", "pg"})
    ->Args({100000, 0})
    ->Args({100000, 1});
