// Statements sent straight through the database's library (SQLite's or libpq), every value of
// every row read, for the benchmarks that set the module's work against the same statements run
// directly. A target that includes it links SQLite::SQLite3 and PostgreSQL::PostgreSQL.
#pragma once

#include "platform/data/context.h"
#include "platform/data/text_safety.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace zort::bench {

// Runs `sql` in order on the current context's connection; milliseconds.
inline double directMs(const std::vector<QByteArray>& sql) {
    QElapsedTimer t;
    t.start();
    std::size_t bytes = 0;
    if (data::ctx().config().kind == data::DatabaseConfig::Kind::SQLite) {
        sqlite3* db = data::sqliteHandle(data::ctx().db());
        for (const QByteArray& s : sql) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, s.constData(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    bytes += sqlite3_column_bytes(st, c);
            sqlite3_finalize(st);
        }
    } else {
        pg_conn* conn = data::pgConnection(data::ctx().db());
        for (const QByteArray& s : sql) {
            PGresult* res = PQexec(conn, s.constData());
            for (int r = 0; r < PQntuples(res); ++r)
                for (int c = 0; c < PQnfields(res); ++c)
                    bytes += size_t(PQgetlength(res, r, c));
            PQclear(res);
        }
    }
    benchmark::DoNotOptimize(bytes);
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace zort::bench
