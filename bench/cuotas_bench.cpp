// A commitment's instalments generated from its transaction template, on the embedded database
// and (when ZORT_TEST_PG names a server) on PostgreSQL: one plan of 360 instalments with a
// ten-line template, and 10,000 commitments of 12 instalments each, with the time per instalment.
// Each is set beside the same writes done straight through the database's library in the same
// run (per commitment, in one transaction: the old lines deleted, the generated ones inserted,
// the totals updated), on as many other commitments without lines: `ratio` is our time over that
// floor.
#include "bench/bench_database.h"
#include "bench/text_rows.h"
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
#include "platform/data/text_safety.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>

using namespace zort;
using namespace zort::tables;

namespace {

struct Db : zort::bench::BenchDatabase {
    Db(bool postgres, int templateLines) : BenchDatabase(postgres, "bench_cuotas_") {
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
};

constexpr int kTurn = 1000;
// The direct writes go to commitments of their own, from this number on, with no lines yet: the
// same first generation ours makes, not a rewrite of rows already there.
constexpr int kDirect = 100000;

QString number(int n) {
    return QStringLiteral("K%1").arg(n, 6, 10, QLatin1Char('0'));
}

void commitment(int n, int instalments) {
    FCT().clear();
    FCT().CNSFCT = number(n);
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

// The lines generated for a commitment, as texts in column order.
bench::TextRows generatedLines(const QString& cnsfct) {
    return bench::textRows(FCTI.def(),
                           QStringLiteral("CNSFCT = '") + cnsfct + QStringLiteral("' ORDER BY N_CUOTA"));
}

// The same writes straight through SQLite: per commitment one transaction deletes its lines (it
// has none yet), inserts the generated ones by a prepared statement and updates its totals.
double directSqlite(const bench::TextRows& lines, int from, int to) {
    const int cnsfct = lines.indexOf("CNSFCT");
    sqlite3* db = data::sqliteHandle(data::ctx().db());
    sqlite3_stmt *del = nullptr, *ins = nullptr, *upd = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM FCTI WHERE CNSFCT = ?", -1, &del, nullptr);
    const QByteArray text = bench::insertText(FCTI.def(), false);
    sqlite3_prepare_v2(db, text.constData(), -1, &ins, nullptr);
    sqlite3_prepare_v2(db, "UPDATE FCT SET VR_TOTAL = 1, VR_FACTURA = 1 WHERE CNSFCT = ?", -1, &upd, nullptr);
    QElapsedTimer t;
    t.start();
    for (int c = from; c < to; ++c) {
        const QByteArray cns = number(kDirect + c).toUtf8();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(del, 1, cns.constData(), int(cns.size()), SQLITE_STATIC);
        sqlite3_step(del);
        sqlite3_reset(del);
        for (const auto& row : lines.rows) {
            for (size_t i = 0; i < row.size(); ++i) {
                const QByteArray& v = int(i) == cnsfct ? cns : row[i];
                if (lines.nulls[i])
                    sqlite3_bind_null(ins, int(i + 1));
                else
                    sqlite3_bind_text(ins, int(i + 1), v.constData(), int(v.size()), SQLITE_STATIC);
            }
            if (sqlite3_step(ins) != SQLITE_DONE) qFatal("%s", sqlite3_errmsg(db));
            sqlite3_reset(ins);
        }
        sqlite3_bind_text(upd, 1, cns.constData(), int(cns.size()), SQLITE_STATIC);
        sqlite3_step(upd);
        sqlite3_reset(upd);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_finalize(del);
    sqlite3_finalize(ins);
    sqlite3_finalize(upd);
    return ms;
}

void pgRun(PGconn* conn, const char* statement) {
    PGresult* r = PQexec(conn, statement);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) qFatal("%s", PQerrorMessage(conn));
    PQclear(r);
}

// The same writes straight through libpq: per commitment one transaction deletes its lines (it
// has none yet), copies the generated ones in and updates its totals.
double directPostgres(const bench::TextRows& lines, int from, int to) {
    const int cnsfct = lines.indexOf("CNSFCT");
    const QVariant h = data::ctx().db().driver()->handle();
    PGconn* conn = *static_cast<PGconn* const*>(h.data());
    QElapsedTimer t;
    t.start();
    for (int c = from; c < to; ++c) {
        const QByteArray cns = number(kDirect + c).toUtf8();
        pgRun(conn, "BEGIN");
        pgRun(conn, "DELETE FROM FCTI WHERE CNSFCT = '" + cns + "'");
        PQclear(PQexec(conn, "COPY FCTI (" + FCTI.def().columnList().toUtf8() + ") FROM STDIN"));
        QByteArray data;
        for (const auto& row : lines.rows) {
            for (size_t i = 0; i < row.size(); ++i) {
                if (i) data += '\t';
                data += lines.nulls[i] ? QByteArray("\\N") : int(i) == cnsfct ? cns : row[i];
            }
            data += '\n';
        }
        PQputCopyData(conn, data.constData(), int(data.size()));
        PQputCopyEnd(conn, nullptr);
        PGresult* r = PQgetResult(conn);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) qFatal("%s", PQerrorMessage(conn));
        PQclear(r);
        pgRun(conn, "UPDATE FCT SET VR_TOTAL = 1, VR_FACTURA = 1 WHERE CNSFCT = '" + cns + "'");
        pgRun(conn, "COMMIT");
    }
    return double(t.nsecsElapsed()) / 1e6;
}

void generate(benchmark::State& state, bool postgres, int commitments, int instalments) {
    if (postgres && qEnvironmentVariableIsEmpty("ZORT_TEST_PG")) {
        state.SkipWithError("ZORT_TEST_PG is not set");
        return;
    }
    double ours = 0;
    double direct = 0;
    // Made and dropped while the clock is stopped: the time is the generation's alone.
    std::unique_ptr<Db> db;
    for (auto _ : state) {
        state.PauseTiming();
        db.reset();
        db = std::make_unique<Db>(postgres, 10);
        for (int c = 0; c < commitments; ++c) {
            commitment(c, instalments);
            commitment(kDirect + c, instalments);
        }
        state.ResumeTiming();
        // In turns of a thousand commitments, ours then as many direct ones, so that the machine's
        // speed drifting during a long run weighs on both alike.
        bench::TextRows lines;
        for (int from = 0; from < commitments; from += kTurn) {
            const int to = std::min(commitments, from + kTurn);
            QElapsedTimer t;
            t.start();
            for (int c = from; c < to; ++c) {
                FCT().clear();
                FCT().CNSFCT = number(c);
                FCT.file().fetch(FCTLLAVE0);
                plan::TotalesLOC loc;
                plan::Cuotas(loc, plan::TotalesSettings{}).crea_PPc();
            }
            ours += double(t.nsecsElapsed()) / 1e6;
            state.PauseTiming();
            if (from == 0) {
                lines = generatedLines(number(0));
                if (lines.rows.size() < size_t(instalments) * 10)
                    qFatal("lines lost: %zu", lines.rows.size());
            }
            direct += db->postgres() ? directPostgres(lines, from, to) : directSqlite(lines, from, to);
            state.ResumeTiming();
        }
    }
    state.counters["ratio"] = ours / direct;
    state.counters["direct ms"] = direct / double(state.iterations());
    state.counters["ms/instalment"] = ours / double(state.iterations()) / (double(commitments) * instalments);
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

BENCHMARK(BM_Plan360_SQLite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Plan360_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Commitments10000x12_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Commitments10000x12_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1);
