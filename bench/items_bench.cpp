// Bulk writing and reading of commitment items on the embedded database and (when ZORT_TEST_PG
// names a server) on PostgreSQL: through the file manager inside one transaction, and through one
// statement; each with its ratio to the same work done straight through the database's library in
// the same run.
#include "bench/bench_database.h"
#include "bench/direct_statements.h"
#include "platform/data/context.h"
#include "platform/data/tables/fcti.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>

using namespace zort;
using namespace zort::data;
using namespace zort::tables;

namespace {

// Times the writing and reading of FCTI rows through the file manager and holds each read, and
// each PostgreSQL write, against the same work done by direct library calls on the same
// connection. FCTI's record is shared state: the one-at-a-time writers fill it and then call
// insert(), while insertMany() takes pointers to records held elsewhere. Each benchmark builds its
// own database, loads or empties the table outside its stopwatch, and keeps its own totals in
// milliseconds, from which the ratios come. A failed write ends the process and a wrong row count
// marks the benchmark as failed, so a partial run does not pass for a fast one.
constexpr int kRows = 100000;

// The embedded database, made afresh.
struct Database : zort::bench::BenchDatabase {
    // The false picks SQLite; PgDatabase below passes true for PostgreSQL.
    Database() : BenchDatabase(false, "bench_items_") {}
};

// The `i`th item of the set: a hundred to a commitment.
void fillItem(FCTIRecord& r, int i) {
    // The inserting loop hands in the same shared record for every row, so it is cleared before
    // the new values go in.
    r.clear();
    // Item 250 becomes C000002 with N_CUOTA 51. The pair differs for every i, and the zero padding
    // makes key order the same as the order of i.
    r.CNSFCT = QStringLiteral("C%1").arg(i / 100, 6, 10, QLatin1Char('0'));
    r.N_CUOTA = static_cast<std::int16_t>(i % 100 + 1);
    r.IMPUTACION = "510505";
    // Multiples of 1.25 are exact in binary, so no rounding enters the stored amounts; item 3 gets
    // 3.75.
    r.VR_TOTAL = i * 1.25;
    r.DB_CR = (i % 2) ? "DB" : "CR";
    // Adds 0 to 364 to one base date, so the dates repeat every 365 items.
    r.F_P_C = makeDate(2026, 12, 26) + i % 365;
}

// Writes items 0 to rows - 1 one by one through the shared record: fillItem sets it, insert()
// stores it. The single transaction around the loop keeps each row from paying for a commit of its
// own.
void insertItems(int rows) {
    ctx().beginTransaction({"FCTI"});
    for (int i = 0; i < rows; ++i) {
        fillItem(FCTI(), i);
        if (!FCTI.file().insert()) qFatal("%s", qPrintable(ctx().errorText()));
    }
    ctx().commit();
}

// The untimed part of each iteration replaces the whole database, so every timed run starts with
// an empty table and the keys of the last run cannot collide.
void BM_InsertItemsInOneTransaction(benchmark::State& state) {
    // Made and dropped while the clock is stopped: the time is the inserts' alone.
    std::unique_ptr<Database> d;
    for (auto _ : state) {
        state.PauseTiming();
        // Dropped before the next one is built. Assigning alone would construct the new database
        // while the old one was still open.
        d.reset();
        d = std::make_unique<Database>();
        state.ResumeTiming();
        insertItems(kRows);
    }
    // A rate counter is divided by the measured time: three iterations give 300000 rows over the
    // time of all three.
    state.counters["rows/s"] =
        benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

// The same rows read by one statement straight from the library, every column taken: the floor.
const QByteArray kReadItems = "SELECT * FROM FCTI ORDER BY CNSFCT, N_CUOTA";

// Keeps its own stopwatch around the positioning and the reading loop, so the average covers just
// those. The row count is an argument, which shows whether the cost per row stays level as the
// table grows.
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
        // The count has to match exactly, which also shows that the read started at the first key
        // and ran to the last.
        if (n != rows) state.SkipWithError("rows lost");
    }
    // The direct read runs once, after the loop, and is set against the average of the module's
    // runs. With 600 ms over three iterations and 50 ms direct, the ratio is 200 / 50 = 4.
    const double direct = zort::bench::directMs({kReadItems});
    state.counters["ratio"] = ours / state.iterations() / direct;
    // Milliseconds to nanoseconds, then per row: 200 ms for 100000 rows is 2000 ns.
    state.counters["ns/row"] = ours / state.iterations() * 1e6 / rows;
}

// Sends the same text as kReadItems, so the ratio shows what the file manager adds to an identical
// query. The rows come back through the same next() loop as in the keyed read.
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
    state.counters["ratio"] = ours / state.iterations() / zort::bench::directMs({kReadItems});
    state.counters["rows/s"] =
        benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

// PostgreSQL: a schema of its own for each run, dropped after.
struct PgDatabase : zort::bench::BenchDatabase {
    // The base is constructed first, so its context is there to take the connection from. The
    // direct statements therefore run in the same session as the module's.
    PgDatabase() : BenchDatabase(true, "bench_items_"), conn(data::pgConnection(context->db())) {}
    // For commands that return no rows the caller wants; the result is freed at once because libpq
    // allocates one for every PQexec.
    void exec(const char* sql) { PQclear(PQexec(conn, sql)); }
    // Borrowed from the context's database and not closed here.
    PGconn* conn;
};

// Builds the rows ahead of the stopwatch, so that making them up is not counted as writing.
std::vector<FCTIRecord> itemRecords(int rows) {
    std::vector<FCTIRecord> out(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        fillItem(out[static_cast<size_t>(i)], i);
    return out;
}

// The pointers lead into `rows`, so that vector must neither be resized nor destroyed while they
// are in use.
std::vector<const void*> recordsOf(const std::vector<FCTIRecord>& rows) {
    std::vector<const void*> records;
    for (const FCTIRecord& r : rows)
        records.push_back(&r);
    return records;
}

// The set written at once; the records stay with the caller.
void writeItems(const std::vector<FCTIRecord>& rows) {
    if (!FCTI.file().insertMany(recordsOf(rows))) qFatal("%s", qPrintable(ctx().errorText()));
}

// A record's values as libpq's text parameters (no date: NULL).
void textValues(const TableDef& t, const void* r, std::vector<QByteArray>& values,
                std::vector<const char*>& params) {
    // `values` owns the bytes and `params` points into them, so both must stay untouched until the
    // row has been sent. Passing the same two vectors for the next row overwrites them.
    const int nf = static_cast<int>(t.fields().size());
    values.resize(static_cast<size_t>(nf));
    params.resize(static_cast<size_t>(nf));
    for (int f = 0; f < nf; ++f) {
        const FieldDef& fd = t.fields()[f];
        const QVariant v = t.value(r, f);
        QByteArray& b = values[static_cast<size_t>(f)];
        // A date of 0 gives a null pointer, which libpq sends as NULL and the COPY path below
        // writes as its null mark.
        if (fd.type == FieldType::Date) {
            const Date d = static_cast<Date>(v.toLongLong());
            b = d ? isoDate(d).toLatin1() : QByteArray();
            params[static_cast<size_t>(f)] = d ? b.constData() : nullptr;
            continue;
        }
        // Seventeen significant digits are enough for a double to come back unchanged from its
        // text.
        b = fd.type == FieldType::Real ? QByteArray::number(v.toDouble(), 'g', 17) : v.toString().toUtf8();
        params[static_cast<size_t>(f)] = b.constData();
    }
}

// The same rows inserted straight through libpq, prepared once, in one transaction.
double directPgInsertMs(PgDatabase& d, const std::vector<FCTIRecord>& rows) {
    // The table still holds the same rows from the module's run, so it is emptied first. That and
    // the building of the statement text stay outside the stopwatch; preparing, inserting and
    // committing are inside.
    const TableDef& t = FCTIRecord::def();
    d.exec("TRUNCATE FCTI");
    QStringList marks;
    // Parameter marks count from 1: three fields give $1, $2, $3.
    for (size_t i = 1; i <= t.fields().size(); ++i)
        marks << QStringLiteral("$%1").arg(i);
    const QByteArray sql =
        (QStringLiteral("INSERT INTO FCTI (") + t.columnList() + QStringLiteral(") VALUES (") +
         marks.join(QStringLiteral(", ")) + QLatin1Char(')'))
            .toUtf8();
    QElapsedTimer timer;
    timer.start();
    // No parameter types are given, so the server infers them from the columns.
    PQclear(PQprepare(d.conn, "bench_direct_insert", sql.constData(), 0, nullptr));
    d.exec("BEGIN");
    std::vector<QByteArray> values;
    std::vector<const char*> params;
    for (const FCTIRecord& r : rows) {
        textValues(t, &r, values, params);
        // Null length and format arrays mean that each parameter is text ending in a zero byte.
        PGresult* res = PQexecPrepared(d.conn, "bench_direct_insert", int(params.size()), params.data(),
                                       nullptr, nullptr, 0);
        if (PQresultStatus(res) != PGRES_COMMAND_OK) qFatal("%s", PQresultErrorMessage(res));
        PQclear(res);
    }
    d.exec("COMMIT");
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // A prepared name lasts as long as the session, and the next iteration prepares the same name
    // again.
    d.exec("DEALLOCATE bench_direct_insert");
    return ms;
}

// The same rows through COPY straight from libpq, values formatted as COPY reads them.
double directPgCopyMs(PgDatabase& d, const std::vector<FCTIRecord>& rows) {
    // COPY is a single statement and so needs no BEGIN and COMMIT around it. Formatting the values
    // is part of the time, as it is in the prepared insert.
    const TableDef& t = FCTIRecord::def();
    d.exec("TRUNCATE FCTI");
    QElapsedTimer timer;
    timer.start();
    const QByteArray sql =
        (QStringLiteral("COPY FCTI (") + t.columnList() + QStringLiteral(") FROM STDIN")).toUtf8();
    // This puts the connection in copy mode; it takes no other command until the copy is ended and
    // its results are read.
    PQclear(PQexec(d.conn, sql.constData()));
    std::vector<QByteArray> values;
    std::vector<const char*> params;
    QByteArray chunk;
    for (const FCTIRecord& r : rows) {
        textValues(t, &r, values, params);
        // Tabs part the fields and \N stands for NULL. Values go in without escaping, which relies
        // on the item texts holding no tab, line break or backslash.
        for (size_t f = 0; f < params.size(); ++f) {
            if (f) chunk += '\t';
            chunk += params[f] ? QByteArray(params[f]) : QByteArray("\\N");
        }
        chunk += '\n';
        // Sent in pieces of just over 1 MiB, so the buffer stays small however many rows there
        // are.
        if (chunk.size() > (1 << 20)) {
            PQputCopyData(d.conn, chunk.constData(), int(chunk.size()));
            chunk.clear();
        }
    }
    // The rows left since the last full piece.
    PQputCopyData(d.conn, chunk.constData(), int(chunk.size()));
    PQputCopyEnd(d.conn, nullptr);
    // Reading until null waits for the server to finish and frees the connection for the next
    // command.
    while (PGresult* res = PQgetResult(d.conn))
        PQclear(res);
    return double(timer.nsecsElapsed()) / 1e6;
}

// Each iteration times both sides one after the other on an emptied table. The module's time
// includes copying each record into the file's own buffer, since insert() writes from there.
void BM_PgInsertItemsOneAtATime(benchmark::State& state) {
    if (zort::bench::skipWithoutServer(state, true)) return;
    PgDatabase d;
    const std::vector<FCTIRecord> rows = itemRecords(kRows);
    double ours = 0, direct = 0;
    for (auto _ : state) {
        d.exec("TRUNCATE FCTI");
        QElapsedTimer timer;
        timer.start();
        ctx().beginTransaction({"FCTI"});
        for (const FCTIRecord& r : rows) {
            FCTIRecord::def().copyRecord(FCTI.file().record(), &r);
            if (!FCTI.file().insert()) qFatal("%s", qPrintable(ctx().errorText()));
        }
        ctx().commit();
        ours += double(timer.nsecsElapsed()) / 1e6;
        direct += directPgInsertMs(d, rows);
    }
    zort::bench::reportTotals(state, ours, direct);
}

// The pointer list is made before the loop, so the module's time is insertMany() alone. Its
// counterpart is COPY, the bulk path, and not the row by row insert.
void BM_PgInsertManyItems(benchmark::State& state) {
    if (zort::bench::skipWithoutServer(state, true)) return;
    PgDatabase d;
    const std::vector<FCTIRecord> rows = itemRecords(kRows);
    const std::vector<const void*> records = recordsOf(rows);
    double ours = 0, direct = 0;
    for (auto _ : state) {
        d.exec("TRUNCATE FCTI");
        QElapsedTimer timer;
        timer.start();
        if (!FCTI.file().insertMany(records)) qFatal("%s", qPrintable(ctx().errorText()));
        ours += double(timer.nsecsElapsed()) / 1e6;
        direct += directPgCopyMs(d, rows);
    }
    zort::bench::reportTotals(state, ours, direct);
}

// Loads once and only reads in the loop. The direct read follows the module's in every iteration,
// so both totals cover the same number of runs.
void BM_PgReadItemsInKeyOrder(benchmark::State& state) {
    if (zort::bench::skipWithoutServer(state, true)) return;
    PgDatabase d;
    const std::vector<FCTIRecord> rows = itemRecords(kRows);
    writeItems(rows);
    // Gives the planner statistics for the rows just loaded before any read is timed.
    d.exec("ANALYZE FCTI");
    double ours = 0, direct = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        FCTI().clear();
        FCTI.file().set(FCTILLAVE);
        int n = 0;
        while (FCTI.file().next())
            ++n;
        ours += double(timer.nsecsElapsed()) / 1e6;
        if (n != kRows) state.SkipWithError("rows lost");
        direct += zort::bench::directMs({kReadItems});
    }
    zort::bench::reportTotals(state, ours, direct);
}

// As the keyed read, but with the query handed over as text, the same one the direct side runs.
void BM_PgReadItemsThroughOneStatement(benchmark::State& state) {
    if (zort::bench::skipWithoutServer(state, true)) return;
    PgDatabase d;
    const std::vector<FCTIRecord> rows = itemRecords(kRows);
    writeItems(rows);
    double ours = 0, direct = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        FCTI.file().sql("SELECT * FROM FCTI ORDER BY CNSFCT, N_CUOTA");
        int n = 0;
        while (FCTI.file().next())
            ++n;
        ours += double(timer.nsecsElapsed()) / 1e6;
        if (n != kRows) state.SkipWithError("rows lost");
        direct += zort::bench::directMs({kReadItems});
    }
    zort::bench::reportTotals(state, ours, direct);
}

} // namespace

// Fixed iteration counts keep the library from repeating these long runs until its own time target
// is met.
BENCHMARK(BM_PgInsertItemsOneAtATime)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PgInsertManyItems)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PgReadItemsInKeyOrder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PgReadItemsThroughOneStatement)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertItemsInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadItemsInKeyOrder)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000);
BENCHMARK(BM_ReadItemsThroughOneStatement)->Unit(benchmark::kMillisecond)->Iterations(3);
