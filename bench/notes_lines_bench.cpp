// The lines of a note bound to a commitment of 1,000 items generated again from its plan, with the
// note's totals recomputed, on the embedded database and (when ZORT_TEST_PG names a server) on
// PostgreSQL. Set beside the same work done straight through the database's library in the same
// run (in one transaction: the items read, the old lines deleted, the new ones inserted, the sums
// read, the payable line and the note updated): `ratio` is our time over that floor.
#include "bench/bench_database.h"
#include "frame/globals.h"
#include "notes/lineas_plan.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/schema.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/text_safety.h"
#include "platform/runtime/headless/headless_driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

using namespace zort;
using namespace zort::tables;

namespace {

// Expense items in the plan; Db adds one payable item after them, so a note has 1,001 lines. The
// literals 500000 and 1001 in the direct statements follow from this value (500 x 1,000 and 1,000
// + 1) and must change with it.
constexpr int kItems = 1000;

// Seeds one commitment F1 and one note K1 bound to it. The plan balances: 1,000 debits of 1,000
// against one credit of 1,000,000.
struct Db : zort::bench::BenchDatabase {
    explicit Db(bool postgres) : BenchDatabase(postgres, "bench_notes_lines_") {
        GLO::CIAUSR = "01";
        GLO::TP_APLICACION = "1";
        VCF().clear();
        VCF().CLASE = "P";
        VCF().MONEDA = "COP";
        VCF.file().insert();
        PRO().clear();
        PRO().IDTERCERO = "T1";
        PRO().CUENTACXP = "2205";
        PRO.file().insert();
        IPF().clear();
        IPF().COMPANIA = "01";
        IPF().IMPUTACION = "2205";
        IPF().TP_IMPT = "N";
        IPF.file().insert();
        FCT().clear();
        FCT().CNSFCT = "F1";
        FCT().COMPANIA = "01";
        FCT().CLASE = "P";
        FCT().N_FACTURA = "FAC-1";
        FCT().CUOTA = 1000.0 * kItems;
        FCT.file().insert();
        // Sized once, because `rows` keeps pointers into it until insertMany has run; growing it
        // in between would leave them dangling.
        std::vector<FCTIRecord> items(kItems + 1);
        std::vector<const void*> rows;
        for (int i = 0; i <= kItems; ++i) {
            FCTIRecord& r = items[size_t(i)];
            r.clear();
            r.CNSFCT = "F1";
            r.N_CUOTA = static_cast<std::int16_t>(i + 1);
            // Each expense gets its own account: i = 7 gives 51050007. The last item takes 2205,
            // the account set as CUENTACXP of T1, and is the one marked with CXP_CXC "1".
            r.IMPUTACION = i < kItems ? QStringLiteral("5105%1").arg(i, 4, 10, QLatin1Char('0'))
                                      : QStringLiteral("2205");
            r.DB_CR = i < kItems ? "DB" : "CR";
            r.VR_TOTAL = i < kItems ? 1000.0 : 1000.0 * kItems;
            r.CXP_CXC = i < kItems ? "" : "1";
            r.CCOSTO = "CC1";
            rows.push_back(&r);
        }
        if (!FCTI.file().insertMany(rows)) qFatal("%s", qPrintable(context->errorText()));
        NDC().clear();
        NDC().NDCCNS = "K1";
        NDC().COMPANIA = "01";
        NDC().CLASE = "P";
        NDC().N_NOTA = "N-1";
        NDC().CLASENOTA = "D";
        NDC().IDTERCERO = "T1";
        NDC().CNSFCT = "F1";
        NDC().N_FACTURA = "FAC-1";
        NDC().IND_TASA = "2";
        // Half of the commitment's CUOTA: 500,000 of 1,000,000.
        NDC().CUOTA = 500.0 * kItems;
        NDC().TP_APLICACION = "1";
        NDC.file().insert();
        if (postgres) context->exec(QStringLiteral("ANALYZE"));
    }
};

// The note's lines as generated, as texts in column order (empty with a null mark: no value).
struct Lines {
    std::vector<std::vector<QByteArray>> rows;
    // One mark per column, not per row.
    std::vector<bool> nulls;
};

// Reads the lines back in N_CUOTA order. The column list is the one both direct inserts use, so
// position i means the same column in all three places.
Lines generatedLines() {
    Lines out;
    QSqlQuery q(data::ctx().db());
    q.exec(QStringLiteral("SELECT ") + NDCH.def().columnList() +
           QStringLiteral(" FROM NDCH WHERE NDCCNS = 'K1' ORDER BY N_CUOTA"));
    while (q.next()) {
        std::vector<QByteArray> row;
        for (int c = 0; c < q.record().count(); ++c)
            row.push_back(q.isNull(c) ? QByteArray() : q.value(c).toString().toUtf8());
        // Taken from the first row alone, so the rows must agree on which columns are null: a
        // column marked here is written as null in every line.
        if (out.nulls.empty())
            for (int c = 0; c < q.record().count(); ++c)
                out.nulls.push_back(q.isNull(c));
        out.rows.push_back(std::move(row));
    }
    return out;
}

const char* const kReadItems = "SELECT * FROM FCTI WHERE CNSFCT = 'F1'";
const char* const kDelete = "DELETE FROM NDCH WHERE NDCCNS = 'K1'";
// Leaves out the payable account 2205, so that only the expense lines are summed, by side.
const char* const kSums =
    "SELECT SUM(VALOR),DB_CR FROM NDCH WHERE NDCCNS = 'K1' AND IMPUTACION <> '2205' GROUP BY DB_CR";
const char* const kPayable =
    "UPDATE NDCH SET VALOR = 500000, DB_CR = 'CR' WHERE NDCCNS = 'K1' AND N_CUOTA = 1001";
const char* const kTotals = "SELECT SUM(VALOR),DB_CR FROM NDCH WHERE NDCCNS = 'K1' GROUP BY DB_CR";
const char* const kNote =
    "UPDATE NDC SET VALORT = 500000, TOTALDEBITO = 500000, TOTALCREDITO = 500000 WHERE NDCCNS = 'K1'";

// Steps through the whole result and reads every column as text; DoNotOptimize keeps the compiler
// from dropping values nobody uses.
void sqliteRows(sqlite3* db, const char* statement) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, statement, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(s, c));
    sqlite3_finalize(s);
}

// Works on the context's own connection. `lines` was read beforehand, so the rows survive the
// delete and can be inserted again. Building the insert's text is not timed, preparing it is.
double directSqlite(const Lines& lines) {
    sqlite3* db = data::sqliteHandle(data::ctx().db());
    QByteArray marks;
    for (size_t c = 0; c < lines.nulls.size(); ++c)
        marks += c ? ", ?" : "?";
    const QByteArray text =
        "INSERT INTO NDCH (" + NDCH.def().columnList().toUtf8() + ") VALUES (" + marks + ")";
    QElapsedTimer t;
    t.start();
    // Takes the write lock at once, so the transaction does not start as a reader and have to
    // upgrade at the delete.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqliteRows(db, kReadItems);
    sqlite3_exec(db, kDelete, nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, text.constData(), -1, &ins, nullptr);
    for (const auto& row : lines.rows) {
        // Parameters count from 1, hence i + 1. SQLITE_STATIC makes no copy of the bytes, which
        // holds because `lines` outlives the statement.
        for (size_t i = 0; i < row.size(); ++i)
            if (lines.nulls[i])
                sqlite3_bind_null(ins, int(i + 1));
            else
                sqlite3_bind_text(ins, int(i + 1), row[i].constData(), int(row[i].size()), SQLITE_STATIC);
        if (sqlite3_step(ins) != SQLITE_DONE) qFatal("%s", sqlite3_errmsg(db));
        // Makes the statement ready for the next row; the old bindings stay until the next pass
        // overwrites each of them.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqliteRows(db, kSums);
    sqlite3_exec(db, kPayable, nullptr, nullptr, nullptr);
    sqliteRows(db, kTotals);
    sqlite3_exec(db, kNote, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return double(t.nsecsElapsed()) / 1e6;
}

// Accepts both outcomes, since it runs commands as well as queries. PQexec brings the whole result
// to the client before returning.
void pgRun(PGconn* conn, const char* statement) {
    PGresult* r = PQexec(conn, statement);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
        qFatal("%s", PQerrorMessage(conn));
    PQclear(r);
}

double directPostgres(const Lines& lines) {
    const QVariant h = data::ctx().db().driver()->handle();
    // The variant stores the PGconn pointer itself, so data() is the address of that pointer and
    // needs one more dereference. The connection still belongs to the Qt driver and must not be
    // closed here.
    PGconn* conn = *static_cast<PGconn* const*>(h.data());
    QElapsedTimer t;
    t.start();
    pgRun(conn, "BEGIN");
    pgRun(conn, kReadItems);
    pgRun(conn, kDelete);
    // Leaves the connection in copy mode: no other statement can run until PQputCopyEnd.
    PQclear(PQexec(conn, "COPY NDCH (" + NDCH.def().columnList().toUtf8() + ") FROM STDIN"));
    // COPY's text format: tabs between columns, a newline after each row, \N for null. Values go
    // in unescaped, so none may hold a tab, newline or backslash.
    QByteArray data;
    for (const auto& row : lines.rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) data += '\t';
            data += lines.nulls[i] ? QByteArray("\\N") : row[i];
        }
        data += '\n';
    }
    PQputCopyData(conn, data.constData(), int(data.size()));
    PQputCopyEnd(conn, nullptr);
    // The outcome of the COPY itself; a row the server rejects shows up here, not when the data is
    // sent.
    PGresult* r = PQgetResult(conn);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) qFatal("%s", PQerrorMessage(conn));
    PQclear(r);
    pgRun(conn, kSums);
    pgRun(conn, kPayable);
    pgRun(conn, kTotals);
    pgRun(conn, kNote);
    pgRun(conn, "COMMIT");
    return double(t.nsecsElapsed()) / 1e6;
}

void regenerate(benchmark::State& state, bool postgres) {
    if (postgres && qEnvironmentVariableIsEmpty("ZORT_TEST_PG")) {
        state.SkipWithError("ZORT_TEST_PG is not set");
        return;
    }
    // Seeded once for all passes. From the second pass on, the lines being replaced are those the
    // direct way wrote.
    Db db(postgres);
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    double ours = 0;
    double direct = 0;
    for (auto _ : state) {
        // Fetched anew in each pass, because the direct way updates the note's row without
        // touching this record. It stays outside the clock `t`.
        NDC().clear();
        NDC().NDCCNS = "K1";
        NDC.file().fetch(NDCLLAVE0);
        zort1::BrwNDC::Locals loc;
        loc.PROCEDIMIENTO = 2;
        loc.REQUEST = 2;
        loc.NDCCNSANT = "K1";
        data::ctx().GlobalResponse = 1;
        QElapsedTimer t;
        t.start();
        zort1::NotaPlan(loc, {}).GeneraLineasPlan();
        ours += double(t.nsecsElapsed()) / 1e6;
        // The checks and the direct run stay out of the benchmark's own time; the ratio rests on
        // the two sums, each kept by its own clock.
        state.PauseTiming();
        const Lines lines = generatedLines();
        // Stops the run unless there are exactly 1,001 lines, as the direct way would otherwise
        // write a different amount of work.
        if (lines.rows.size() != size_t(kItems) + 1) qFatal("lines lost: %zu", lines.rows.size());
        if (!driver.messages().empty()) qFatal("%s", qPrintable(driver.messages().front().box.text));
        direct += db.postgres() ? directPostgres(lines) : directSqlite(lines);
        state.ResumeTiming();
    }
    // Both sums cover the same passes, so they compare without dividing by the count.
    zort::bench::reportTotals(state, ours, direct);
}

void BM_NoteLinesFromPlan1000_SQLite(benchmark::State& s) {
    regenerate(s, false);
}

void BM_NoteLinesFromPlan1000_PostgreSQL(benchmark::State& s) {
    regenerate(s, true);
}

} // namespace

// A fixed count keeps the library from calling the function again with growing counts, each call
// seeding a new Db.
BENCHMARK(BM_NoteLinesFromPlan1000_SQLite)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_NoteLinesFromPlan1000_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(10);
