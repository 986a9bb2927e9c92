// A commitment's instalments generated from its transaction template, on the embedded database
// and (when ZORT_TEST_PG names a server) on PostgreSQL: one plan of 360 instalments with a
// ten-line template, and 10,000 commitments of 12 instalments each, with the time per instalment.
#include "frame/globals.h"
#include "plan/cuotas.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/schema.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/trfi.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zort;
using namespace zort::tables;

namespace {

struct Db {
    QTemporaryDir dir;
    data::DatabaseConfig config;
    std::unique_ptr<data::Context> context;
    std::unique_ptr<data::ContextScope> scope;

    Db(bool postgres, int templateLines) {
        if (postgres) {
            QString error;
            if (!data::DatabaseConfig::parsePostgres(qEnvironmentVariable("ZORT_TEST_PG"), config, &error))
                qFatal("%s", qPrintable(error));
            config.schema = QStringLiteral("bench_cuotas_%1").arg(QCoreApplication::applicationPid());
        } else {
            config = data::DatabaseConfig::sqlite(dir.filePath("bench.sqlite"));
        }
        context = std::make_unique<data::Context>(config);
        scope = std::make_unique<data::ContextScope>(*context);
        if (postgres)
            context->exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + config.schema +
                          QStringLiteral(" CASCADE"));
        if (!data::createTables(*context, allTables())) qFatal("%s", qPrintable(context->errorText()));
        GLO::CIAUSR = "01";
        GLO::TP_APLICACION = "2";
        TRF().clear();
        TRF().COMPANIA = "01";
        TRF().TRANSACCION = "COMPRAS";
        TRF.file().insert();
        for (int i = 1; i <= templateLines; ++i) {
            const QString imputation = QStringLiteral("5105%1").arg(i, 2, 10, QLatin1Char('0'));
            IPF().clear();
            IPF().COMPANIA = "01";
            IPF().IMPUTACION = imputation;
            IPF().TP_IMPT = "N";
            IPF.file().insert();
            TRFI().clear();
            TRFI().COMPANIA = "01";
            TRFI().TRANSACCION = "COMPRAS";
            TRFI().IMPUTACION = imputation;
            TRFI().ITEM = static_cast<std::int16_t>(i);
            TRFI().IND_GEN = 1;
            TRFI().APLICARA = "CXP";
            TRFI().NTZ = i == 1 ? "DB" : "CR";
            TRFI().TP_IMPT = "N";
            TRFI().TP_FCT = i == 1 ? "N" : "V";
            TRFI().FACTOR = 1;
            TRFI.file().insert();
        }
    }
    ~Db() {
        if (!config.schema.isEmpty())
            context->exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + config.schema +
                          QStringLiteral(" CASCADE"));
    }
};

void commitment(int n, int instalments) {
    FCT().clear();
    FCT().CNSFCT = QStringLiteral("K%1").arg(n, 6, 10, QLatin1Char('0'));
    FCT().COMPANIA = "01";
    FCT().CLASE = "P";
    FCT().N_FACTURA = QStringLiteral("F%1").arg(n);
    FCT().TRANSACCION = "COMPRAS";
    FCT().VR_FACTURA = 1000.0 * instalments;
    FCT().CUOTA = FCT().VR_FACTURA;
    FCT().AMORTIZACION = 30;
    FCT().PLAZO = 30 * instalments;
    if (!FCT.file().insert()) qFatal("%s", qPrintable(data::ctx().errorText()));
}

void generate(benchmark::State& state, bool postgres, int commitments, int instalments) {
    if (postgres && qEnvironmentVariableIsEmpty("ZORT_TEST_PG")) {
        state.SkipWithError("ZORT_TEST_PG is not set");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Db db(postgres, 10);
        state.ResumeTiming();
        for (int c = 0; c < commitments; ++c) {
            commitment(c, instalments);
            plan::TotalesLOC loc;
            plan::Cuotas(loc, plan::TotalesSettings{}).crea_PPc();
        }
    }
    state.counters["ms/instalment"] = benchmark::Counter(
        static_cast<double>(commitments * instalments) * state.iterations(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_Plan360_SQLite(benchmark::State& s) {
    generate(s, false, 1, 360);
}
void BM_Plan360_PostgreSQL(benchmark::State& s) {
    generate(s, true, 1, 360);
}
void BM_Commitments10000x12_SQLite(benchmark::State& s) {
    generate(s, false, 10000, 12);
}
void BM_Commitments10000x12_PostgreSQL(benchmark::State& s) {
    generate(s, true, 10000, 12);
}

} // namespace

BENCHMARK(BM_Plan360_SQLite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Plan360_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Commitments10000x12_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Commitments10000x12_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1);
