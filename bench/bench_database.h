// The database of one benchmark, on SQLite or on the PostgreSQL server ZORT_TEST_PG names, with
// every table created: a throwaway one (SQLite in a temporary folder, a schema of its own dropped
// again at the end), or one kept between runs for the large data sets, filled once when it does not
// hold them yet and left in place for the next run. `--prepare` fills the kept ones and exits
// (bench_main.cpp), so that a run of the benchmarks never waits for them.
#pragma once

#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/schema.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zort::bench {

struct BenchDatabase {
    QTemporaryDir dir;
    data::DatabaseConfig config;
    std::unique_ptr<data::Context> context;
    std::unique_ptr<data::ContextScope> scope;

    // Throwaway: `schemaPrefix` names the PostgreSQL schema, with the process id after it so that
    // runs side by side do not meet.
    BenchDatabase(bool postgres, const char* schemaPrefix) {
        configure(postgres,
                  QString::fromLatin1(schemaPrefix) + QString::number(QCoreApplication::applicationPid()));
        if (!postgres) config = data::DatabaseConfig::sqlite(dir.filePath("bench.sqlite"));
        connect();
        if (postgres) dropSchema();
        createTables();
        keep_ = false;
    }
    // Kept under `name` (the SQLite file in ZORT_BENCH_DATA, else the build's bench-data folder;
    // the PostgreSQL schema of that name). When `holds` says the database lacks its data set, the
    // database is made again from nothing and `fill` writes the set.
    BenchDatabase(bool postgres, const char* name, const std::function<bool()>& holds,
                  const std::function<void()>& fill) {
        configure(postgres, QString::fromLatin1(name));
        if (!postgres) {
            QString folder = qEnvironmentVariable("ZORT_BENCH_DATA");
            if (folder.isEmpty()) folder = QStringLiteral(ZORT_BENCH_DATA_DIR);
            QDir().mkpath(folder);
            config = data::DatabaseConfig::sqlite(
                QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".sqlite")));
        }
        connect();
        createTables();
        if (holds()) return;
        std::fprintf(stderr, "filling %s on %s...\n", name, postgres ? "PostgreSQL" : "SQLite");
        QElapsedTimer clock;
        clock.start();
        if (postgres) {
            dropSchema();
        } else {
            scope.reset();
            context.reset();
            QFile::remove(config.path);
            connect();
        }
        createTables();
        fill();
        std::fprintf(stderr, "filled %s in %.0f s\n", name, double(clock.elapsed()) / 1000);
    }
    ~BenchDatabase() {
        if (!keep_ && !config.schema.isEmpty()) dropSchema();
    }
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    bool postgres() const { return config.kind == data::DatabaseConfig::Kind::PostgreSQL; }

private:
    bool keep_ = true;

    void configure(bool postgres, const QString& schema) {
        if (!postgres) return;
        QString error;
        if (!data::DatabaseConfig::parsePostgres(qEnvironmentVariable("ZORT_TEST_PG"), config, &error))
            qFatal("%s", qPrintable(error));
        config.schema = schema;
    }
    void connect() {
        context = std::make_unique<data::Context>(config);
        scope = std::make_unique<data::ContextScope>(*context);
    }
    void createTables() {
        if (!data::createTables(*context, tables::allTables()))
            qFatal("%s", qPrintable(context->errorText()));
    }
    void dropSchema() {
        context->exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + config.schema + QStringLiteral(" CASCADE"));
    }
};

// The user ANA of company "01" signed in on installation type `installation`, the class "P" fixed
// by the host's menu.
inline void signIn(const char* installation) {
    GLO::CIAUSR = "01";
    GLO::USUARIO = "ANA";
    GLO::TP_APLICACION = installation;
    GLO::CLASE_NOM = "P";
    WUQ::USUARIO = "ANA";
    WUQ::APLICACION = "ZORT1";
}

// The first column of a one-row statement on the current context's database as a number (-1 when
// it fails).
inline long long scalar(const QString& statement) {
    QSqlQuery q(data::ctx().db());
    if (!q.exec(statement) || !q.next()) return -1;
    return q.value(0).toLongLong();
}

// The user ANA, third parties 0 … parties-1 with the keys `key` gives them, and company "01"'s
// imputations "51050" … of the count asked.
inline void addUserPartiesAndImputations(int parties, const std::function<QString(int)>& key,
                                         int imputations) {
    data::Context& context = data::ctx();
    tables::USR().clear();
    tables::USR().USUARIO = "ANA";
    tables::USR.file().insert();
    for (int p = 0; p < parties; ++p) {
        tables::PRO().clear();
        tables::PRO().IDTERCERO = key(p);
        tables::PRO().RAZONSOCIAL = QStringLiteral("Proveedor %1").arg(p);
        if (!tables::PRO.file().insert()) qFatal("%s", qPrintable(context.errorText()));
    }
    for (int m = 0; m < imputations; ++m) {
        tables::IPF().clear();
        tables::IPF().COMPANIA = "01";
        tables::IPF().IMPUTACION = QStringLiteral("5105%1").arg(m);
        tables::IPF().DESCRIPCION = QStringLiteral("Imputación %1").arg(m);
        if (!tables::IPF.file().insert()) qFatal("%s", qPrintable(context.errorText()));
    }
}

// What `--prepare` fills: each kept database of the program, called once for SQLite and once for
// PostgreSQL (true) when a server is given.
inline std::vector<std::function<void(bool postgres)>>& preparers() {
    static std::vector<std::function<void(bool)>> all;
    return all;
}
struct Prepares {
    explicit Prepares(std::function<void(bool)> prepare) { preparers().push_back(std::move(prepare)); }
};

inline bool skipWithoutServer(benchmark::State& state, bool postgres) {
    if (!postgres || !qEnvironmentVariableIsEmpty("ZORT_TEST_PG")) return false;
    state.SkipWithError("no PostgreSQL server given: set ZORT_TEST_PG");
    return true;
}

// The tries of one step, in milliseconds, and the counters that tell them: the median, the 95th
// percentile (interpolated between the two nearest tries) and the slowest.
struct Tries {
    std::vector<double> ms;

    double percentile(double p) const {
        if (ms.empty()) return 0;
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        const double at = p * double(s.size() - 1);
        const size_t low = static_cast<size_t>(std::floor(at));
        const size_t high = std::min(low + 1, s.size() - 1);
        return s[low] + (s[high] - s[low]) * (at - double(low));
    }
    void report(benchmark::State& state, const std::string& step) const {
        state.counters[step + " p50 ms"] = percentile(0.5);
        state.counters[step + " p95 ms"] = percentile(0.95);
        state.counters[step + " max ms"] = percentile(1);
    }
};

// The counters of a run timed against the same work done directly: our mean and the direct one
// per iteration, and `ratio`, ours over the direct, from the totals in milliseconds.
inline void reportTotals(benchmark::State& state, double oursMs, double directMs) {
    state.counters["ratio"] = oursMs / directMs;
    state.counters["ms"] = oursMs / double(state.iterations());
    state.counters["direct ms"] = directMs / double(state.iterations());
}

// A run registered once a database, as NAME_SQLite and NAME_PostgreSQL, three tries at each size.
inline int onBothDatabases(const std::string& name, void (*run)(benchmark::State&, bool), const char* argName,
                           std::initializer_list<int64_t> sizes) {
    for (const bool postgres : {false, true}) {
        auto* b = benchmark::RegisterBenchmark((name + (postgres ? "_PostgreSQL" : "_SQLite")).c_str(),
                                               [run, postgres](benchmark::State& s) { run(s, postgres); });
        b->Unit(benchmark::kMillisecond)->Iterations(3)->ArgName(argName);
        for (const int64_t n : sizes)
            b->Arg(n);
    }
    return 0;
}

// The same from the tries: the medians, and `ratio` of the medians.
inline void reportMedians(benchmark::State& state, const Tries& ours, const Tries& direct) {
    state.counters["ms"] = ours.percentile(0.5);
    state.counters["direct ms"] = direct.percentile(0.5);
    state.counters["ratio"] = ours.percentile(0.5) / direct.percentile(0.5);
}

// Beside the floor, our own statements replayed one by one: "replay ms" and "overhead", ours over
// them, the data layer's own cost.
inline void reportReplay(benchmark::State& state, const Tries& ours, const Tries& replay) {
    state.counters["replay ms"] = replay.percentile(0.5);
    state.counters["overhead"] = ours.percentile(0.5) / replay.percentile(0.5);
}

} // namespace zort::bench
