// The posting of commitments one after another, on the embedded database and (when ZORT_TEST_PG
// names a server) on PostgreSQL: runs of 250, 1,000 and 4,000 commitments of 13 lines each, with
// the time of one posting, which must not grow with the run. Each turn of our postings is set
// beside the same voucher writes done straight through the database's library in the same run
// (per commitment, in one transaction: the voucher header and its 13 lines inserted, the lines'
// voucher key and the commitment's posted state updated), on as many other commitments under
// keys drawn as ours are: `ratio` is our time over that floor.
#include "bench/bench_database.h"
#include "bench/text_rows.h"
#include "platform/accounting/posting.h"
#include "platform/accounting/voucher.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/mcp.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/text_safety.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>

using namespace zort;
using namespace zort::tables;

namespace {

constexpr int kLines = 13;
constexpr int kTurn = 250;

// Each turn posts kTurn commitments of ours, then the direct writes as many of their own, numbered
// after ours: both write at the end of every index, as a run of postings does.
int ourCommitment(int c) {
    return c / kTurn * 2 * kTurn + c % kTurn;
}
int directCommitment(int c) {
    return ourCommitment(c) + kTurn;
}

QString number(int n) {
    return QStringLiteral("K%1").arg(n, 6, 10, QLatin1Char('0'));
}

QString account(int line) {
    return QStringLiteral("5105%1").arg(line, 2, 10, QLatin1Char('0'));
}

struct Db : zort::bench::BenchDatabase {
    Db(bool postgres, int commitments) : BenchDatabase(postgres, "bench_posting_") {
        GLO::CIAUSR = "01";
        GLO::IDSEDE = "1";
        GLO::USUARIO = "ANA";
        for (int l = 1; l <= kLines; ++l) {
            CUE().clear();
            CUE().COMPANIA = "01";
            CUE().CUENTA = account(l);
            CUE().TIPOCUENTA = "DETALLE";
            CUE.file().insert();
        }
        VCF().clear();
        VCF().CLASE = "P";
        VCF().COMPROBANTE = "CXP";
        VCF.file().insert();
        std::vector<FCTRecord> heads;
        std::vector<FCTIRecord> lines;
        heads.reserve(size_t(commitments) * 2);
        lines.reserve(size_t(commitments) * 2 * kLines);
        for (int n = 0; n < commitments; ++n)
            for (const int c : {ourCommitment(n), directCommitment(n)}) {
                FCTRecord& f = heads.emplace_back();
                f.clear();
                f.CNSFCT = number(c);
                f.COMPANIA = "01";
                f.CLASE = "P";
                f.IDTERCERO = "T1";
                f.N_FACTURA = number(c);
                f.ANO = "2024";
                f.MES = "03";
                f.F_FACTURA = makeDate(2024, 3, 5);
                // Twelve debits and the credit that balances them.
                double credit = 0;
                for (int l = 1; l <= kLines; ++l) {
                    FCTIRecord& i = lines.emplace_back();
                    i.clear();
                    i.CNSFCT = number(c);
                    i.N_CUOTA = std::int16_t(l);
                    i.IMPUTACION = account(l);
                    i.VR_TOTAL = l < kLines ? 100.0 + l : credit;
                    i.DB_CR = l < kLines ? "DB" : "CR";
                    i.CCOSTO = "ADM";
                    if (l < kLines) credit += i.VR_TOTAL;
                }
            }
        std::vector<const void*> headRows, lineRows;
        for (const FCTRecord& f : heads)
            headRows.push_back(&f);
        for (const FCTIRecord& i : lines)
            lineRows.push_back(&i);
        if (!FCT.file().insertMany(headRows) || !FCTI.file().insertMany(lineRows))
            qFatal("%s", qPrintable(context->errorText()));
        if (postgres) context->exec(QStringLiteral("ANALYZE"));
    }
};

// One posted voucher, copied for the direct writes, and where its key and its document stand.
struct Voucher {
    bench::TextRows header, lines;
    int headerKey = 0, headerDocument = 0, lineKey = 0, lineDocument = 0;
    // The turn's keys, drawn as ours are (off the clock), so that they are as long and as ordered.
    std::vector<QByteArray> keys;
};

// The value of column `i` of `row` for the voucher `key` of commitment `cns`.
const QByteArray& value(const std::vector<QByteArray>& row, size_t i, int keyAt, int documentAt,
                        const QByteArray& key, const QByteArray& cns) {
    if (int(i) == keyAt) return key;
    if (int(i) == documentAt) return cns;
    return row[i];
}

constexpr const char* kUpdateLines = "UPDATE FCTI SET MCPCNS = ? WHERE CNSFCT = ?";
constexpr const char* kUpdateHead =
    "UPDATE FCT SET EST_CONTAB = 'C', ANOCNT = '2024', MESCNT = '03', COMPROBANTEI = 'CXP', "
    "DOCUMENTOI = ? WHERE CNSFCT = ?";

// The same writes straight through SQLite, by prepared statements, one transaction a commitment.
double directSqlite(const Voucher& v, int from, int to) {
    sqlite3* db = data::sqliteHandle(data::ctx().db());
    sqlite3_stmt *head = nullptr, *line = nullptr, *lines = nullptr, *posted = nullptr;
    sqlite3_prepare_v2(db, bench::insertText(MCP.def(), false).constData(), -1, &head, nullptr);
    sqlite3_prepare_v2(db, bench::insertText(MCH.def(), false).constData(), -1, &line, nullptr);
    sqlite3_prepare_v2(db, kUpdateLines, -1, &lines, nullptr);
    sqlite3_prepare_v2(db, kUpdateHead, -1, &posted, nullptr);
    const auto insert = [&](sqlite3_stmt* st, const bench::TextRows& rows, const std::vector<QByteArray>& row,
                            int keyAt, int documentAt, const QByteArray& key, const QByteArray& cns) {
        for (size_t i = 0; i < row.size(); ++i) {
            const QByteArray& text = value(row, i, keyAt, documentAt, key, cns);
            if (rows.nulls[i])
                sqlite3_bind_null(st, int(i + 1));
            else
                sqlite3_bind_text(st, int(i + 1), text.constData(), int(text.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(st) != SQLITE_DONE) qFatal("%s", sqlite3_errmsg(db));
        sqlite3_reset(st);
    };
    const auto update = [&](sqlite3_stmt* st, const QByteArray& first, const QByteArray& cns) {
        sqlite3_bind_text(st, 1, first.constData(), int(first.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, cns.constData(), int(cns.size()), SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE) qFatal("%s", sqlite3_errmsg(db));
        sqlite3_reset(st);
    };
    QElapsedTimer t;
    t.start();
    for (int c = from; c < to; ++c) {
        const QByteArray cns = number(directCommitment(c)).toUtf8();
        const QByteArray& key = v.keys[size_t(c - from)];
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        insert(head, v.header, v.header.rows[0], v.headerKey, v.headerDocument, key, cns);
        for (const auto& row : v.lines.rows)
            insert(line, v.lines, row, v.lineKey, v.lineDocument, key, cns);
        update(lines, key, cns);
        update(posted, cns, cns);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    for (sqlite3_stmt* st : {head, line, lines, posted})
        sqlite3_finalize(st);
    return ms;
}

void pgRun(PGconn* conn, PGresult* r) {
    if (PQresultStatus(r) != PGRES_COMMAND_OK) qFatal("%s", PQerrorMessage(conn));
    PQclear(r);
}

QByteArray pgMarks(const char* statement) {
    QByteArray out;
    int n = 0;
    for (const char* c = statement; *c; ++c)
        out += *c == '?' ? "$" + QByteArray::number(++n) : QByteArray(1, *c);
    return out;
}

// The same writes straight through libpq, by statements prepared once, one transaction a
// commitment.
double directPostgres(const Voucher& v, int from, int to) {
    const QVariant h = data::ctx().db().driver()->handle();
    PGconn* conn = *static_cast<PGconn* const*>(h.data());
    static int run = 0;
    const QByteArray tag = QByteArray::number(++run);
    const QByteArray head = "bench_head" + tag, line = "bench_line" + tag, lines = "bench_lines" + tag,
                     posted = "bench_posted" + tag;
    pgRun(conn, PQprepare(conn, head, bench::insertText(MCP.def(), true), 0, nullptr));
    pgRun(conn, PQprepare(conn, line, bench::insertText(MCH.def(), true), 0, nullptr));
    pgRun(conn, PQprepare(conn, lines, pgMarks(kUpdateLines), 0, nullptr));
    pgRun(conn, PQprepare(conn, posted, pgMarks(kUpdateHead), 0, nullptr));
    const auto insert = [&](const QByteArray& name, const bench::TextRows& rows,
                            const std::vector<QByteArray>& row, int keyAt, int documentAt,
                            const QByteArray& key, const QByteArray& cns) {
        std::vector<const char*> values(row.size());
        for (size_t i = 0; i < row.size(); ++i)
            values[i] = rows.nulls[i] ? nullptr : value(row, i, keyAt, documentAt, key, cns).constData();
        pgRun(conn, PQexecPrepared(conn, name, int(values.size()), values.data(), nullptr, nullptr, 0));
    };
    const auto update = [&](const QByteArray& name, const QByteArray& first, const QByteArray& cns) {
        const char* values[] = {first.constData(), cns.constData()};
        pgRun(conn, PQexecPrepared(conn, name, 2, values, nullptr, nullptr, 0));
    };
    QElapsedTimer t;
    t.start();
    for (int c = from; c < to; ++c) {
        const QByteArray cns = number(directCommitment(c)).toUtf8();
        const QByteArray& key = v.keys[size_t(c - from)];
        pgRun(conn, PQexec(conn, "BEGIN"));
        insert(head, v.header, v.header.rows[0], v.headerKey, v.headerDocument, key, cns);
        for (const auto& row : v.lines.rows)
            insert(line, v.lines, row, v.lineKey, v.lineDocument, key, cns);
        update(lines, key, cns);
        update(posted, cns, cns);
        pgRun(conn, PQexec(conn, "COMMIT"));
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    for (const QByteArray& name : {head, line, lines, posted})
        pgRun(conn, PQexec(conn, "DEALLOCATE " + name));
    return ms;
}

void post(int n) {
    FCT().clear();
    FCT().CNSFCT = number(n);
    FCT.file().fetch(FCTLLAVE0);
    accounting::DTOGroup dto;
    accounting::MCHQueue lines;
    accounting::CONT_FCT(dto, lines);
    if (dto.ERROR != accounting::Posted || lines.size() != size_t(kLines))
        qFatal("commitment %d not posted: %d", n, int(dto.ERROR));
}

void posting(benchmark::State& state, bool postgres) {
    if (postgres && qEnvironmentVariableIsEmpty("ZORT_TEST_PG")) {
        state.SkipWithError("ZORT_TEST_PG is not set");
        return;
    }
    const int commitments = int(state.range(0));
    double ours = 0, direct = 0, firstTurn = 0, lastTurn = 0;
    // Made and dropped while the clock is stopped: the time is the postings' alone.
    std::unique_ptr<Db> db;
    for (auto _ : state) {
        state.PauseTiming();
        db.reset();
        db = std::make_unique<Db>(postgres, commitments);
        state.ResumeTiming();
        // In turns, ours then as many direct ones, so that the machine's speed drifting during a
        // long run weighs on both alike.
        Voucher voucher;
        for (int from = 0; from < commitments; from += kTurn) {
            const int to = std::min(commitments, from + kTurn);
            QElapsedTimer t;
            t.start();
            for (int c = from; c < to; ++c)
                post(ourCommitment(c));
            const double turn = double(t.nsecsElapsed()) / 1e6;
            ours += turn;
            state.PauseTiming();
            if (from == 0) {
                firstTurn = turn / (to - from);
                const QString where = QStringLiteral("CNSTABLA = '") + number(0) + QStringLiteral("'");
                voucher.header = bench::textRows(MCP.def(), where);
                voucher.lines = bench::textRows(MCH.def(), where + QStringLiteral(" ORDER BY NROASIENTO"));
                voucher.headerKey = voucher.header.indexOf("MCPCNS");
                voucher.headerDocument = voucher.header.indexOf("CNSTABLA");
                voucher.lineKey = voucher.lines.indexOf("MCPCNS");
                voucher.lineDocument = voucher.lines.indexOf("CNSTABLA");
                if (voucher.header.rows.size() != 1 || voucher.lines.rows.size() != size_t(kLines))
                    qFatal("the first voucher was not written whole");
            }
            lastTurn = turn / (to - from);
            voucher.keys.clear();
            for (int c = from; c < to; ++c)
                voucher.keys.push_back(
                    accounting::newVoucherKey(QStringLiteral("01"), QStringLiteral("1")).toUtf8());
            direct += db->postgres() ? directPostgres(voucher, from, to) : directSqlite(voucher, from, to);
            state.ResumeTiming();
        }
    }
    const double runs = double(state.iterations());
    state.counters["ratio"] = ours / direct;
    state.counters["ms/posting"] = ours / runs / commitments;
    state.counters["direct ms/posting"] = direct / runs / commitments;
    // The last turn's postings over the first's: above 1 when a posting slows as the run goes on.
    state.counters["last/first"] = lastTurn / firstTurn;
}

void BM_Posting_SQLite(benchmark::State& s) {
    posting(s, false);
}
void BM_Posting_PostgreSQL(benchmark::State& s) {
    posting(s, true);
}

} // namespace

BENCHMARK(BM_Posting_SQLite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgName("commitments")
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000);
BENCHMARK(BM_Posting_PostgreSQL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgName("commitments")
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000);
