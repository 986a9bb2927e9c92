// The register's heavy moments, on the embedded database and (when ZORT_TEST_PG names a server) on
// PostgreSQL: the commitments browse over 10,000 and 100,000 commitments made for the run and over
// 1,000,000 kept between runs (`--prepare` fills them), each step timed as the user sees it through
// the scripted user (the first page, the locator, the search by number and by name), 15 tries of
// each, with the plans of their statements printed once per database, and the locator set against
// its statements run directly (`ratio`); and the totals of one commitment with 1,000 items.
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
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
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

// The user, the third parties and `commitments` commitments spread over them, both classes and
// every month; `itemsOfFirst` items on the first.
void fill(int commitments, int itemsOfFirst) {
    data::Context& context = data::ctx();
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
    if (!PRO.file().insertMany(partyRows)) qFatal("%s", qPrintable(context.errorText()));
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
        if (!FCT.file().insertMany(records)) qFatal("%s", qPrintable(context.errorText()));
    }
    for (int n = 1; n <= itemsOfFirst; ++n) {
        FCTI().clear();
        FCTI().CNSFCT = "K0000001";
        FCTI().N_CUOTA = static_cast<std::int16_t>(n);
        FCTI().IMPUTACION = QStringLiteral("5105%1").arg(n % 50);
        FCTI().VR_TOTAL = n * 10.5;
        FCTI().DB_CR = (n % 3) ? "DB" : "CR";
        if (!FCTI.file().insert()) qFatal("%s", qPrintable(context.errorText()));
    }
    // Statistics as an installation of this size has them (SQLite: the setup's ANALYZE when it
    // builds the search index on the filled table).
    context.exec(QStringLiteral("ANALYZE"));
}

constexpr int kMillion = 1000000;

// Whether a kept register holds the set fill(commitments, 0) writes.
bool holds(int commitments) {
    using zort::bench::scalar;
    return scalar(QStringLiteral("SELECT COUNT(*) FROM FCT")) == commitments &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM PRO")) == kThirdParties &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM USR")) == 1 &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM FCTI")) == 0;
}

struct Register : zort::bench::BenchDatabase {
    // Throwaway, made for the run.
    Register(bool postgres, int commitments, int itemsOfFirst) : BenchDatabase(postgres, "bench_register_") {
        fill(commitments, itemsOfFirst);
        zort::bench::signIn("2");
    }
    // A million commitments, kept between runs.
    explicit Register(bool postgres)
        : BenchDatabase(
              postgres, "bench_register_million", [] { return holds(kMillion); }, [] { fill(kMillion, 0); }) {
        zort::bench::signIn("2");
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

// One page of the list's statement, as the list builds it (range, key order, 100 rows), with
// `extra` conditions.
QString page(const data::Dialect& d, const QString& extra) {
    QStringList order;
    for (const char* column : {"A.COMPANIA", "A.CLASE", "A.IDTERCERO", "A.N_FACTURA", "A.CNSFCT"})
        order << d.orderTerm(QString::fromLatin1(column), false, false);
    return QStringLiteral("SELECT A.* FROM FCT A WHERE A.COMPANIA = '01' AND A.CLASE = 'P'") + extra +
           QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 100");
}

const QString kLocated = QStringLiteral("T500"); // a third party in the middle of the order

// The statements the steps run, for their plans.
void printPlans(Register& r) {
    static std::set<int> printed;
    if (!printed.insert(static_cast<int>(r.config.kind)).second) return;
    const data::Dialect& d = r.context->dialect();
    const struct {
        const char* step;
        QString statement;
    } steps[] = {
        {"first page", page(d, {})},
        {"locator", page(d, QStringLiteral(" AND A.IDTERCERO >= ") + FNSQLFMT(kLocated))},
        {"search by number",
         page(d, QStringLiteral(" AND (") +
                     d.searchCondition(QStringLiteral("FCT"), QStringLiteral("A.N_FACTURA"),
                                       QStringLiteral("F-777777")) +
                     QLatin1Char(')'))},
        {"search by name",
         page(d, QStringLiteral(" AND (A.IDTERCERO IN(SELECT PRO.IDTERCERO FROM PRO WHERE ") +
                     d.searchCondition(QStringLiteral("PRO"), QStringLiteral("PRO.RAZONSOCIAL"), name(500)) +
                     QStringLiteral("))"))},
    };
    std::printf("== plans on %s\n",
                r.config.kind == data::DatabaseConfig::Kind::SQLite ? "SQLite" : "PostgreSQL");
    for (const auto& s : steps)
        std::printf("-- %s: %s\n%s\n", s.step, qPrintable(s.statement), qPrintable(r.plan(s.statement)));
    std::fflush(stdout);
}

// The locator's work done directly on the database: its keyed statement from the bound, then the
// page after the row found, every value of every row read. Milliseconds.
double locatorDirect(const data::Dialect& d) {
    QElapsedTimer clock;
    clock.start();
    QSqlQuery q(data::ctx().db());
    q.setForwardOnly(true);
    if (!q.exec(page(d, QStringLiteral(" AND A.IDTERCERO >= ") + FNSQLFMT(kLocated))))
        qFatal("%s", qPrintable(q.lastError().text()));
    QVariantList found;
    const int columns = q.record().count();
    const int third = q.record().indexOf(QStringLiteral("IDTERCERO"));
    const int number = q.record().indexOf(QStringLiteral("N_FACTURA"));
    const int key = q.record().indexOf(QStringLiteral("CNSFCT"));
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        if (found.isEmpty()) found = {q.value(third), q.value(number), q.value(key)};
    }
    std::vector<data::Dialect::SeekField> seek;
    const char* names[] = {"A.IDTERCERO", "A.N_FACTURA", "A.CNSFCT"};
    for (int i = 0; i < 3; ++i)
        seek.push_back(
            {QString::fromLatin1(names[i]), FNSQLFMT(found.value(i).toString().trimmed()), false, false});
    if (!q.exec(page(d, QStringLiteral(" AND ") + data::Dialect::seekCondition(seek, true, false, nullptr))))
        qFatal("%s", qPrintable(q.lastError().text()));
    while (q.next())
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
    return double(clock.nsecsElapsed()) / 1e6;
}

// Each step of the register as the user sees it, from the event to the window shown again, one try
// of each a iteration; and the locator's statements run directly.
void registerSteps(benchmark::State& state, Register& r, int commitments) {
    printPlans(r);
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    const char* names[] = {"first page", "locator", "search by number", "search by name"};
    zort::bench::Tries tries[4], direct;
    size_t found[4] = {};
    // A number near the end of the key order, and a name of one third party.
    const QString number = QStringLiteral("F-%1").arg(commitments - 3);
    for (auto _ : state) {
        QElapsedTimer clock;
        double mark = 0;
        int step = 0;
        auto lap = [&](const runtime::Window& w) {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            tries[step].ms.push_back(now - mark);
            found[step] = w.find(QStringLiteral("?BROWSE:1"))->rows.size();
            ++step;
            mark = double(clock.nsecsElapsed()) / 1e6;
        };
        driver.reset();
        driver.opens(QStringLiteral("Zort1:BrwFCT"))
            .inspect(lap)
            .type(QStringLiteral("?FCT:IDTERCERO"), kLocated)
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
        direct.ms.push_back(locatorDirect(r.context->dialect()));
    }
    for (int s = 0; s < 4; ++s) {
        tries[s].report(state, names[s]);
        state.counters[std::string(names[s]) + " rows"] = static_cast<double>(found[s]);
    }
    direct.report(state, "locator direct");
    state.counters["ratio"] = tries[1].percentile(0.5) / direct.percentile(0.5);
}

bool postgres(const benchmark::State& state, int arg) {
    return state.range(arg) != 0;
}

void BM_RegisterSteps(benchmark::State& state) {
    if (zort::bench::skipWithoutServer(state, postgres(state, 1))) return;
    const int commitments = static_cast<int>(state.range(0));
    Register r(postgres(state, 1), commitments, 0);
    registerSteps(state, r, commitments);
}

// At a million commitments, on the database kept between runs.
void BM_RegisterStepsAtAMillion(benchmark::State& state) {
    if (zort::bench::skipWithoutServer(state, postgres(state, 0))) return;
    Register r(postgres(state, 0));
    registerSteps(state, r, kMillion);
}

const zort::bench::Prepares prepare([](bool pg) { Register r(pg); });

void BM_TotalsOfACommitmentWith1000Items(benchmark::State& state) {
    if (zort::bench::skipWithoutServer(state, postgres(state, 1))) return;
    Register r(postgres(state, 1), 10, 1000);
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
    ->Iterations(15)
    ->ArgNames({"commitments", "pg"})
    ->ArgsProduct({{10000, 100000}, {0, 1}});
BENCHMARK(BM_RegisterStepsAtAMillion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->ArgNames({"pg"})
    ->Arg(0)
    ->Arg(1);
BENCHMARK(BM_TotalsOfACommitmentWith1000Items)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->ArgNames({"", "pg"})
    ->Args({0, 0})
    ->Args({0, 1});
