// The register's heavy moments on the embedded database: opening the commitments
// browse over 100,000 commitments (its first page, read in the database on the
// key), and recomputing the totals of one commitment with 1,000 items.
#include "frame/globals.h"
#include "plan/totales.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/schema.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/usr.h"
#include "platform/runtime/headless/headless_driver.h"
#include "register/brw_fct.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zort;
using namespace zort::tables;

namespace {

struct Register {
    QTemporaryDir dir;
    std::unique_ptr<data::Context> context;
    std::unique_ptr<data::ContextScope> scope;

    Register(int commitments, int itemsOfFirst) {
        context = std::make_unique<data::Context>(data::DatabaseConfig::sqlite(dir.filePath("bench.sqlite")));
        scope = std::make_unique<data::ContextScope>(*context);
        if (!data::createTables(*context, allTables())) qFatal("%s", qPrintable(context->errorText()));
        GLO::CIAUSR = "01";
        GLO::USUARIO = "ANA";
        GLO::TP_APLICACION = "2";
        GLO::CLASE_NOM = "P";
        WUQ::USUARIO = "ANA";
        WUQ::APLICACION = "ZORT1";
        context->beginTransaction({});
        USR().clear();
        USR().USUARIO = "ANA";
        USR.file().insert();
        for (int i = 0; i < commitments; ++i) {
            FCT().clear();
            FCT().CNSFCT = QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0'));
            FCT().COMPANIA = "01";
            FCT().CLASE = (i % 2) ? "P" : "C";
            FCT().IDTERCERO = QStringLiteral("T%1").arg(i % 997);
            FCT().N_FACTURA = QStringLiteral("F-%1").arg(i);
            FCT().F_FACTURA = makeDate(2026, 1 + i % 12, 1 + i % 28);
            FCT().ANO = "2026";
            FCT().MES = QStringLiteral("%1").arg(1 + i % 12, 2, 10, QLatin1Char('0'));
            FCT().VR_TOTAL = 1000 + i;
            if (!FCT.file().insert()) qFatal("%s", qPrintable(context->errorText()));
        }
        for (int n = 1; n <= itemsOfFirst; ++n) {
            FCTI().clear();
            FCTI().CNSFCT = "K0000001";
            FCTI().N_CUOTA = static_cast<std::int16_t>(n);
            FCTI().IMPUTACION = QStringLiteral("5105%1").arg(n % 50);
            FCTI().VR_TOTAL = n * 10.5;
            FCTI().DB_CR = (n % 3) ? "DB" : "CR";
            if (!FCTI.file().insert()) qFatal("%s", qPrintable(context->errorText()));
        }
        context->commit();
    }
};

void BM_OpenTheBrowseOver100000Commitments(benchmark::State& state) {
    Register r(100000, 0);
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    size_t shown = 0;
    for (auto _ : state) {
        driver.reset();
        driver.opens(QStringLiteral("Zort1:BrwFCT"))
            .inspect([&](const runtime::Window& w) { shown = w.find(QStringLiteral("?Browse:1"))->rows.size(); })
            .press(QStringLiteral("?Close"));
        zort1::BrwFCT::open(QStringLiteral("N"));
        if (!driver.clean()) state.SkipWithError(qPrintable(driver.report()));
    }
    if (shown == 0) state.SkipWithError("the first page showed no commitment");
    state.counters["rows shown"] = static_cast<double>(shown);
}

void BM_TotalsOfACommitmentWith1000Items(benchmark::State& state) {
    Register r(10, 1000);
    plan::TotalesLOC loc;
    plan::TotalesSettings settings;
    for (auto _ : state) {
        FCT().clear();
        FCT().CNSFCT = "K0000001";
        FCT.file().fetch(FCTLLAVE0);
        plan::Totales(loc, settings).Actu_FCT();
    }
}

} // namespace

BENCHMARK(BM_OpenTheBrowseOver100000Commitments)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TotalsOfACommitmentWith1000Items)->Unit(benchmark::kMillisecond)->Iterations(20);
