// The register's heavy moments, on the embedded database and (when ZORT_TEST_PG names a server) on
// PostgreSQL: the commitments browse over 10,000, 100,000 and 1,000,000 commitments, each step
// timed as the user sees it through the scripted user (the first page, the locator, the search by
// number and by name), with the plans of their statements printed once per database; and the
// totals of one commitment with 1,000 items.
#include "bench/bench_database.h"
#include "frame/globals.h"
#include "plan/totales.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/schema.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/runtime/headless/headless_driver.h"
#include "register/brw_fct.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <set>

using namespace zort;
using namespace zort::tables;
using accounting::FNSQLFMT;

namespace {

constexpr int kThirdParties = 997;

QString name(int party) {
    return QStringLiteral("Proveedor %1 Ltda").arg(party * 7919 % 100003);
}

struct Register : zort::bench::BenchDatabase {
    Register(bool postgres, int commitments, int itemsOfFirst) : BenchDatabase(postgres, "bench_register_") {
        GLO::CIAUSR = "01";
        GLO::USUARIO = "ANA";
        GLO::TP_APLICACION = "2";
        GLO::CLASE_NOM = "P";
        WUQ::USUARIO = "ANA";
        WUQ::APLICACION = "ZORT1";
        USR().clear();
        USR().USUARIO = "ANA";
        USR.file().insert();
        std::vector<PRORecord> parties(kThirdParties);
        std::vector<const void*> partyRows;
        for (int p = 0; p < kThirdParties; ++p) {
            parties[p].clear();
            parties[p].IDTERCERO = QStringLiteral("T%1").arg(p);
            parties[p].RAZONSOCIAL = name(p);
            partyRows.push_back(&parties[p]);
        }
        if (!PRO.file().insertMany(partyRows)) qFatal("%s", qPrintable(context->errorText()));
        // Written in batches, so that a million records are never all in memory at once.
        constexpr int batch = 50000;
        std::vector<FCTRecord> rows(static_cast<size_t>(std::min(batch, commitments)));
        for (int from = 0; from < commitments; from += batch) {
            std::vector<const void*> records;
            for (int i = from; i < std::min(commitments, from + batch); ++i) {
                FCTRecord& r = rows[static_cast<size_t>(i - from)];
                r.clear();
                r.CNSFCT = QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0'));
                r.COMPANIA = "01";
                r.CLASE = (i % 2) ? "P" : "C";
                r.IDTERCERO = QStringLiteral("T%1").arg(i % kThirdParties);
                r.N_FACTURA = QStringLiteral("F-%1").arg(i);
                r.F_FACTURA = makeDate(2026, 1 + i % 12, 1 + i % 28);
                r.ANO = "2026";
                r.MES = QStringLiteral("%1").arg(1 + i % 12, 2, 10, QLatin1Char('0'));
                r.VR_TOTAL = 1000 + i;
                records.push_back(&r);
            }
            if (!FCT.file().insertMany(records)) qFatal("%s", qPrintable(context->errorText()));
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
        // Statistics as an installation of this size has them (SQLite: the setup's ANALYZE when it
        // builds the search index on the filled table).
        context->exec(QStringLiteral("ANALYZE"));
    }

    // The plan of a statement, one line a step.
    QString plan(const QString& statement) {
        const bool pg = config.kind == data::DatabaseConfig::Kind::PostgreSQL;
        QSqlQuery q(context->db());
        q.exec((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + statement);
        QStringList lines;
        while (q.next())
            lines << QStringLiteral("    ") + q.value(pg ? 0 : 3).toString();
        return lines.join(QLatin1Char('\n'));
    }
};

bool postgres(const benchmark::State& state) {
    return state.range(1) != 0;
}

bool skipWithoutServer(benchmark::State& state) {
    if (!postgres(state) || !qEnvironmentVariableIsEmpty("ZORT_TEST_PG")) return false;
    state.SkipWithError("no PostgreSQL server given: set ZORT_TEST_PG");
    return true;
}

// The statements the steps run, as the list builds them (range, filter, key order, one page), for
// their plans.
void printPlans(Register& r) {
    static std::set<int> printed;
    if (!printed.insert(static_cast<int>(r.config.kind)).second) return;
    const data::Dialect& d = r.context->dialect();
    const QString order = d.orderTerm(QStringLiteral("A.COMPANIA"), false, false) + QStringLiteral(", ") +
                          d.orderTerm(QStringLiteral("A.CLASE"), false, false) + QStringLiteral(", ") +
                          d.orderTerm(QStringLiteral("A.IDTERCERO"), false, false) + QStringLiteral(", ") +
                          d.orderTerm(QStringLiteral("A.N_FACTURA"), false, false) + QStringLiteral(", ") +
                          d.orderTerm(QStringLiteral("A.CNSFCT"), false, false);
    const QString range = QStringLiteral("A.COMPANIA = '01' AND A.CLASE = 'P'");
    auto page = [&](const QString& extra) {
        return QStringLiteral("SELECT A.* FROM FCT A WHERE ") + range + extra + QStringLiteral(" ORDER BY ") +
               order + QStringLiteral(" LIMIT 100");
    };
    const struct {
        const char* step;
        QString statement;
    } steps[] = {
        {"first page", page({})},
        {"locator", page(QStringLiteral(" AND A.IDTERCERO >= ") + FNSQLFMT(QStringLiteral("T500")))},
        {"search by number", page(QStringLiteral(" AND (") +
                                  d.searchCondition(QStringLiteral("FCT"), QStringLiteral("A.N_FACTURA"),
                                                    QStringLiteral("F-777777")) +
                                  QLatin1Char(')'))},
        {"search by name", page(QStringLiteral(" AND (A.IDTERCERO IN(SELECT PRO.IDTERCERO FROM PRO WHERE ") +
                                d.like(QStringLiteral("PRO.RAZONSOCIAL"),
                                       FNSQLFMT(QStringLiteral("%") + name(500) + QStringLiteral("%"))) +
                                QStringLiteral("))"))},
    };
    std::printf("== plans on %s\n",
                r.config.kind == data::DatabaseConfig::Kind::SQLite ? "SQLite" : "PostgreSQL");
    for (const auto& s : steps)
        std::printf("-- %s: %s\n%s\n", s.step, qPrintable(s.statement), qPrintable(r.plan(s.statement)));
    std::fflush(stdout);
}

// Each step of the register as the user sees it, from the event to the window shown again.
void BM_RegisterSteps(benchmark::State& state) {
    if (skipWithoutServer(state)) return;
    const int commitments = static_cast<int>(state.range(0));
    Register r(postgres(state), commitments, 0);
    printPlans(r);
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    const char* names[] = {"first page", "locator", "search by number", "search by name"};
    double total[4] = {};
    size_t found[4] = {};
    // A number near the end of the key order, and a name of one third party.
    const QString number = QStringLiteral("F-%1").arg(commitments - 3);
    for (auto _ : state) {
        QElapsedTimer clock;
        double mark = 0;
        int step = 0;
        auto lap = [&](const runtime::Window& w) {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            total[step] += now - mark;
            found[step] = w.find(QStringLiteral("?BROWSE:1"))->rows.size();
            ++step;
            mark = double(clock.nsecsElapsed()) / 1e6;
        };
        driver.reset();
        driver.opens(QStringLiteral("Zort1:BrwFCT"))
            .inspect(lap)
            .type(QStringLiteral("?FCT:IDTERCERO"), QStringLiteral("T500"))
            .inspect(lap)
            .type(QStringLiteral("?LOC:BUSCAR_POR"), QStringLiteral("1"))
            .inspect([&](const runtime::Window&) { mark = double(clock.nsecsElapsed()) / 1e6; })
            .type(QStringLiteral("?LOC:N_FACTURA"), number)
            .inspect(lap)
            .type(QStringLiteral("?LOC:BUSCAR_POR"), QStringLiteral("2"))
            .inspect([&](const runtime::Window&) { mark = double(clock.nsecsElapsed()) / 1e6; })
            .type(QStringLiteral("?LOC:N_FACTURA"), name(500))
            .inspect(lap)
            .press(QStringLiteral("?Close"));
        clock.start();
        zort1::BrwFCT::open(QStringLiteral("N"));
        if (!driver.clean()) state.SkipWithError(qPrintable(driver.report()));
    }
    for (int s = 0; s < 4; ++s) {
        state.counters[std::string(names[s]) + " ms"] = total[s] / state.iterations();
        state.counters[std::string(names[s]) + " rows"] = static_cast<double>(found[s]);
    }
}

void BM_TotalsOfACommitmentWith1000Items(benchmark::State& state) {
    if (skipWithoutServer(state)) return;
    Register r(postgres(state), 10, 1000);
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

BENCHMARK(BM_RegisterSteps)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ArgNames({"commitments", "pg"})
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}});
BENCHMARK(BM_TotalsOfACommitmentWith1000Items)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->ArgNames({"", "pg"})
    ->Args({0, 0})
    ->Args({0, 1});
