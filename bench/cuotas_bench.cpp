// A commitment's instalments generated from its ten-line transaction template, on the embedded
// database and (when ZORT_TEST_PG names a server) on PostgreSQL: one plan of 360 instalments, and
// 1,000 and 10,000 commitments of 12 instalments each (`commitments`), both as a first generation
// and as a rebuild over the lines a commitment already has. Each is set beside the same lines
// written the direct way through the database's library, on as many commitments of their own in
// the same state, each in its one transaction as ours: the template with its imputations in one
// statement, the settings, the third party and the references, the items checked, deleted in one
// statement, the lines inserted (a prepared insert on SQLite, COPY on PostgreSQL) and the header's
// total written; `ratio` is the median over the turns of our time over that. Beside it our own
// statements replayed in the same way ("overhead": ours over them, the data layer's own cost).
// Turns of fifty commitments, ours and the two floors, the first of a turn changing each turn.
#include "bench/bench_database.h"
#include "bench/text_rows.h"
#include "frame/globals.h"
#include "plan/cuotas.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/trfi.h"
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

struct Db : zort::bench::BenchDatabase {
    explicit Db(bool postgres) : BenchDatabase(postgres, "bench_cuotas_") {
        GLO::CIAUSR = "01";
        GLO::TP_APLICACION = "2";
        TRF().clear();
        TRF().COMPANIA = "01";
        TRF().TRANSACCION = "COMPRAS";
        TRF.file().insert();
        for (int i = 1; i <= 10; ++i) {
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

// Theirs are commitments of their own, from this number on.
constexpr int kDirect = 100000;

QString number(int n) {
    return QStringLiteral("K%1").arg(n, 6, 10, QLatin1Char('0'));
}

FCTRecord commitment(int n, int instalments) {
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
    return FCT();
}

// Our rebuild of the commitment, from the browse's record of it.
void ours(const FCTRecord& record) {
    FCT() = record;
    plan::TotalesLOC loc;
    plan::Cuotas(loc, plan::TotalesSettings{}).crea_PPc();
}

// The lines we generated for a commitment, read back as texts, with each column's type as SQLite
// binds it and the columns COPY sends: those some row holds beside the column's default.
struct Lines : bench::TextRows {
    std::vector<int> types; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_NULL
    std::vector<int> copied;
    int cnsfct = 0;
};

Lines generatedLines(const QString& cnsfct) {
    Lines out;
    static_cast<bench::TextRows&>(out) = bench::textRows(
        FCTI.def(), QStringLiteral("CNSFCT = '") + cnsfct + QStringLiteral("' ORDER BY N_CUOTA"));
    out.cnsfct = out.indexOf("CNSFCT");
    for (size_t c = 0; c < size_t(out.columns.size()); ++c) {
        const data::FieldDef& f = FCTI.def().fields()[c];
        out.types.push_back(out.nulls.empty() || out.nulls[c]               ? SQLITE_NULL
                            : f.isText() || f.type == data::FieldType::Date ? SQLITE_TEXT
                            : f.type == data::FieldType::Real               ? SQLITE_FLOAT
                                                                            : SQLITE_INTEGER);
        const bool beside = std::any_of(out.rows.begin(), out.rows.end(), [&](const auto& row) {
            return !row[c].isNull() && (f.isText() ? !row[c].isEmpty() : row[c].toDouble() != 0);
        });
        if (beside) out.copied.push_back(int(c));
    }
    return out;
}

// The statements our rebuild sends, in its order, with the commitment's key `?` where ours
// writes it: the template, its rows with their kinds, the settings and the third party before
// the transaction; in it the check of the items, the imputations and their references, the
// deletion of the items, the template rows, the lines, the sums and the header.
struct Statements {
    QString trf, kinds, settings, pro, check, imputations, references, remove, templateRows, sums, header;
    QString joined; // the direct way: the template's rows with their imputations, in one statement
};

Statements statements(const Lines& lines) {
    const QString company = accounting::FNSQLFMT(QStringLiteral("01"));
    const QString transaction = accounting::FNSQLFMT(QStringLiteral("COMPRAS"));
    Statements s;
    s.trf = "SELECT " + TRF.def().columnList() + " FROM TRF WHERE COMPANIA = " + company +
            " AND TRANSACCION = " + transaction + " ORDER BY COMPANIA, TRANSACCION LIMIT 1";
    s.kinds = "SELECT TRFI.COMPANIA,TRFI.TRANSACCION,TRFI.IMPUTACION,TRFI.TP_IMPT,TRFI.NTZ,IPF.INDCPTORET "
              "FROM TRFI "
              "INNER JOIN IPF ON TRFI.COMPANIA = IPF.COMPANIA AND TRFI.IMPUTACION = IPF.IMPUTACION AND "
              "TRFI.COMPANIA = " +
              company + " AND TRFI.TRANSACCION = " + transaction + plan::templateRowsOrder();
    s.settings =
        "SELECT IDVARIABLE, DATO FROM VSV WHERE IDVARIABLE IN ('FCTI:GeneraFCTI','RoundBase','SLCIPF',"
        "'SLCIPFN','TRFI:TerceroNoREQ','SlcTASA','FCTI:TasaFCTI','ZORT1:Valida_REF')";
    s.pro = "SELECT " + PRO.def().columnList() + " FROM PRO WHERE IDTERCERO = '' ORDER BY IDTERCERO LIMIT 1";
    s.check = "SELECT FCTI.ESTADO,FCTI.ACUM_PAG,FCTI.MCPCNS,FCTI.IDMANUAL,FCTI.N_CUOTA FROM FCTI WHERE "
              "FCTI.CNSFCT = ?";
    s.imputations =
        "SELECT IPF.* FROM IPF WHERE IPF.COMPANIA = " + company +
        " AND IPF.IMPUTACION IN (SELECT TRFI.IMPUTACION FROM TRFI WHERE TRFI.COMPANIA = " + company +
        " AND TRFI.TRANSACCION = " + transaction + ")";
    QStringList imputations, numbers;
    for (int i = 1; i <= 10; ++i)
        imputations << QStringLiteral("'5105%1'").arg(i, 2, 10, QLatin1Char('0'));
    s.references = "SELECT IPFR.* FROM IPFR WHERE IPFR.COMPANIA = " + company + " AND IPFR.IMPUTACION IN (" +
                   imputations.join(QLatin1Char(',')) + ")";
    for (size_t n = 1; n <= lines.rows.size(); ++n)
        numbers << QString::number(n);
    s.remove =
        "DELETE FROM FCTI WHERE FCTI.CNSFCT = ? AND FCTI.N_CUOTA IN (" + numbers.join(QLatin1Char(',')) + ")";
    s.templateRows = "SELECT * FROM TRFI WHERE TRFI.COMPANIA = " + company +
                     " AND TRFI.TRANSACCION = " + transaction + plan::templateRowsOrder();
    s.sums = "SELECT SUM(FCTI.VR_TOTAL),FCTI.DB_CR,FCTI.CXP_CXC,FCT.VR_FACTURA,FCT.VR_TOTAL FROM FCT LEFT "
             "JOIN FCTI "
             "ON FCTI.CNSFCT = FCT.CNSFCT WHERE FCT.CNSFCT = ? GROUP BY "
             "FCTI.DB_CR,FCTI.CXP_CXC,FCT.VR_FACTURA,FCT.VR_TOTAL";
    s.header = "UPDATE FCT SET VR_FACTURA  = 1.00,VR_TOTAL  = 1.00 WHERE FCT.CNSFCT = ?";
    s.joined = "SELECT TRF.*, TRFI.*, IPF.* FROM TRF JOIN TRFI ON TRFI.COMPANIA = TRF.COMPANIA AND "
               "TRFI.TRANSACCION = TRF.TRANSACCION JOIN IPF ON IPF.COMPANIA = TRFI.COMPANIA AND "
               "IPF.IMPUTACION = TRFI.IMPUTACION WHERE TRF.COMPANIA = " +
               company + " AND TRF.TRANSACCION = " + transaction + plan::templateRowsOrder();
    return s;
}

// The same statements straight through SQLite, each prepared once, every row read to its last
// column, the lines inserted by a prepared statement bound by their types.
class DirectSqlite {
public:
    explicit DirectSqlite(const Lines& lines) : lines_(lines), db_(data::sqliteHandle(data::ctx().db())) {
        const Statements s = statements(lines);
        for (const QString& text :
             {s.trf, s.kinds, s.settings, s.pro, s.check, s.imputations, s.references, s.remove,
              s.templateRows, s.sums, s.header, QString::fromUtf8(bench::insertText(FCTI.def(), false)),
              QStringLiteral("PRAGMA busy_timeout=1000"), QStringLiteral("BEGIN IMMEDIATE"),
              QStringLiteral("COMMIT"), QStringLiteral("PRAGMA busy_timeout=5000"), s.joined}) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db_, text.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
                qFatal("%s", sqlite3_errmsg(db_));
            st_.push_back(st);
        }
    }
    ~DirectSqlite() {
        for (sqlite3_stmt* st : st_)
            sqlite3_finalize(st);
    }
    // One commitment's rebuild; `over`: it has lines, which go. `replay`: our statements, else
    // the direct way.
    void run(const QByteArray& cns, bool over, bool replay) {
        if (!replay) {
            step(Begin);
            for (int s : {Joined, Settings, Pro, References})
                step(s);
            step(Check, &cns);
            if (over) step(Remove, &cns);
            insertLines(cns);
            step(Header, &cns);
            step(Commit);
            return;
        }
        for (int s : {Trf, Kinds, Settings, Pro})
            step(s);
        step(Wait);
        step(Begin);
        step(Check, &cns);
        step(Imputations);
        step(References);
        if (over) step(Remove, &cns);
        step(Template);
        insertLines(cns);
        step(Sums, &cns);
        step(Header, &cns);
        step(Commit);
        step(Rewait);
    }

private:
    // The statements in the order of the constructor's list.
    enum {
        Trf,
        Kinds,
        Settings,
        Pro,
        Check,
        Imputations,
        References,
        Remove,
        Template,
        Sums,
        Header,
        Insert,
        Wait,
        Begin,
        Commit,
        Rewait,
        Joined
    };

    void insertLines(const QByteArray& cns) {
        sqlite3_stmt* ins = st_[Insert];
        for (const auto& row : lines_.rows) {
            for (size_t i = 0; i < row.size(); ++i) {
                const QByteArray& v = int(i) == lines_.cnsfct ? cns : row[i];
                const int col = int(i + 1);
                switch (lines_.types[i]) {
                case SQLITE_NULL:
                    sqlite3_bind_null(ins, col);
                    break;
                case SQLITE_INTEGER:
                    sqlite3_bind_int(ins, col, v.toInt());
                    break;
                case SQLITE_FLOAT:
                    sqlite3_bind_double(ins, col, v.toDouble());
                    break;
                default:
                    sqlite3_bind_text(ins, col, v.constData(), int(v.size()), SQLITE_STATIC);
                }
            }
            if (sqlite3_step(ins) != SQLITE_DONE) qFatal("%s", sqlite3_errmsg(db_));
            sqlite3_reset(ins);
        }
    }
    void step(int s, const QByteArray* key = nullptr) {
        sqlite3_stmt* st = st_[size_t(s)];
        if (key) sqlite3_bind_text(st, 1, key->constData(), int(key->size()), SQLITE_STATIC);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        if (rc != SQLITE_DONE) qFatal("%s", sqlite3_errmsg(db_));
        sqlite3_reset(st);
    }

    const Lines& lines_;
    sqlite3* db_;
    std::vector<sqlite3_stmt*> st_;
};

// The same statements straight through libpq as text, every row read to its last column, the
// lines copied in with the columns ours sends.
class DirectPostgres {
public:
    explicit DirectPostgres(const Lines& lines) : lines_(lines), s_(statements(lines)) {
        const QVariant h = data::ctx().db().driver()->handle();
        conn_ = *static_cast<PGconn* const*>(h.data());
        begin_ = data::ctx()
                     .dialect()
                     .beginTransaction({QStringLiteral("FCT"), QStringLiteral("FCTI")}, 1000)
                     .join(QStringLiteral("; "));
        QStringList names;
        for (int c : lines.copied)
            names << QString::fromLatin1(FCTI.def().fields()[size_t(c)].name);
        copy_ = "COPY FCTI (" + names.join(QStringLiteral(", ")).toUtf8() + ") FROM STDIN";
    }
    void run(const QByteArray& cns, bool over, bool replay) {
        const QString key = QLatin1Char('\'') + QString::fromLatin1(cns) + QLatin1Char('\'');
        const auto keyed = [&](const QString& text) { return QString(text).replace(QLatin1Char('?'), key); };
        if (!replay) {
            exec(begin_);
            for (const QString* s : {&s_.joined, &s_.settings, &s_.pro, &s_.references})
                exec(*s);
            exec(keyed(s_.check));
            if (over) exec(keyed(s_.remove));
            copyLines(cns);
            exec(keyed(s_.header));
            exec(QStringLiteral("COMMIT"));
            return;
        }
        for (const QString* s : {&s_.trf, &s_.kinds, &s_.settings, &s_.pro})
            exec(*s);
        exec(begin_);
        exec(keyed(s_.check));
        exec(s_.imputations);
        exec(s_.references);
        if (over) exec(keyed(s_.remove));
        exec(s_.templateRows);
        copyLines(cns);
        exec(keyed(s_.sums));
        exec(keyed(s_.header));
        exec(QStringLiteral("COMMIT"));
    }

private:
    void copyLines(const QByteArray& cns) {
        PGresult* r = PQexec(conn_, copy_.constData());
        if (PQresultStatus(r) != PGRES_COPY_IN) qFatal("%s", PQerrorMessage(conn_));
        PQclear(r);
        QByteArray data;
        for (const auto& row : lines_.rows) {
            for (size_t i = 0; i < lines_.copied.size(); ++i) {
                const int c = lines_.copied[i];
                if (i) data += '\t';
                data += lines_.nulls[size_t(c)] ? QByteArray("\\N")
                        : c == lines_.cnsfct    ? cns
                                                : row[size_t(c)];
            }
            data += '\n';
        }
        PQputCopyData(conn_, data.constData(), int(data.size()));
        PQputCopyEnd(conn_, nullptr);
        r = PQgetResult(conn_);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) qFatal("%s", PQerrorMessage(conn_));
        PQclear(r);
        while ((r = PQgetResult(conn_)))
            PQclear(r);
    }
    void exec(const QString& text) {
        PGresult* r = PQexec(conn_, text.toUtf8().constData());
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) qFatal("%s", PQerrorMessage(conn_));
        for (int row = 0, n = PQntuples(r); row < n; ++row)
            for (int c = 0, m = PQnfields(r); c < m; ++c)
                benchmark::DoNotOptimize(PQgetvalue(r, row, c));
        PQclear(r);
    }

    const Lines& lines_;
    Statements s_;
    PGconn* conn_ = nullptr;
    QString begin_;
    QByteArray copy_;
};

// `over`: each timed pass rebuilds commitments that have their lines; otherwise every line is
// deleted before it, so the pass is a first generation.
void generate(benchmark::State& state, bool postgres, int commitments, int instalments, bool over) {
    if (postgres && qEnvironmentVariableIsEmpty("ZORT_TEST_PG")) {
        state.SkipWithError("ZORT_TEST_PG is not set");
        return;
    }
    // Made, filled once by both sides and read back while the clock is stopped.
    Db db(postgres);
    std::vector<FCTRecord> records;
    std::vector<QByteArray> theirs;
    for (int c = 0; c < commitments; ++c) {
        records.push_back(commitment(c, instalments));
        commitment(kDirect + c, instalments);
        theirs.push_back(number(kDirect + c).toUtf8());
    }
    for (const FCTRecord& r : records)
        ours(r);
    const Lines lines = generatedLines(number(0));
    if (lines.rows.size() != size_t(instalments) * 10) qFatal("lines lost: %zu", lines.rows.size());
    std::unique_ptr<DirectSqlite> sqlite;
    std::unique_ptr<DirectPostgres> pg;
    if (postgres)
        pg = std::make_unique<DirectPostgres>(lines);
    else
        sqlite = std::make_unique<DirectSqlite>(lines);
    const auto direct = [&](int c, bool withLines, bool replay) {
        if (pg)
            pg->run(theirs[size_t(c)], withLines, replay);
        else
            sqlite->run(theirs[size_t(c)], withLines, replay);
    };
    for (int c = 0; c < commitments; ++c)
        direct(c, false, false);
    // In turns of fifty commitments, ours and the floors, so that the machine's speed drifting
    // during a run weighs on all alike; the ratios are the medians of the turns', which a burst of
    // other work on a shared machine moves little. The replay runs over the floor's commitments
    // again: as a first generation their lines are deleted before each floor (clock stopped), as
    // a rebuild each finds the lines the other wrote.
    constexpr int kTurn = 50;
    double oursMs = 0;
    double directMs = 0;
    double replayMs = 0;
    int turn = 0;
    std::vector<double> ratios, overheads;
    for (auto _ : state) {
        if (!over) {
            state.PauseTiming();
            data::ctx().exec(QStringLiteral("DELETE FROM FCTI"));
            state.ResumeTiming();
        }
        for (int from = 0; from < commitments; from += kTurn, ++turn) {
            const int to = std::min(commitments, from + kTurn);
            double ms[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                const int side = (k + turn) % 3; // 0 ours, 1 the direct way, 2 our statements
                if (side != 0 && !over) {
                    state.PauseTiming();
                    data::ctx().exec(QStringLiteral("DELETE FROM FCTI WHERE CNSFCT >= ") +
                                     accounting::FNSQLFMT(number(kDirect + from)) +
                                     QStringLiteral(" AND CNSFCT <= ") +
                                     accounting::FNSQLFMT(number(kDirect + to - 1)));
                    state.ResumeTiming();
                }
                QElapsedTimer t;
                t.start();
                for (int c = from; c < to; ++c)
                    if (side == 0)
                        ours(records[size_t(c)]);
                    else
                        direct(c, over, side == 2);
                ms[side] = double(t.nsecsElapsed()) / 1e6;
            }
            oursMs += ms[0];
            directMs += ms[1];
            replayMs += ms[2];
            ratios.push_back(ms[0] / ms[1]);
            overheads.push_back(ms[0] / ms[2]);
        }
    }
    if (generatedLines(number(0)).rows != lines.rows) qFatal("our lines changed");
    std::sort(ratios.begin(), ratios.end());
    std::sort(overheads.begin(), overheads.end());
    const double passes = double(state.iterations());
    state.counters["ratio"] = ratios[ratios.size() / 2];
    state.counters["overhead"] = overheads[overheads.size() / 2];
    state.counters["ours ms"] = oursMs / passes;
    state.counters["direct ms"] = directMs / passes;
    state.counters["replay ms"] = replayMs / passes;
    state.counters["ms/commitment"] = oursMs / passes / commitments;
    state.counters["direct ms/commitment"] = directMs / passes / commitments;
}

void BM_Plan360_SQLite(benchmark::State& s) {
    generate(s, false, 1, 360, false);
}
void BM_Plan360_PostgreSQL(benchmark::State& s) {
    generate(s, true, 1, 360, false);
}
void BM_FirstGenerationX12_SQLite(benchmark::State& s) {
    generate(s, false, int(s.range(0)), 12, false);
}
void BM_FirstGenerationX12_PostgreSQL(benchmark::State& s) {
    generate(s, true, int(s.range(0)), 12, false);
}
void BM_RebuildX12_SQLite(benchmark::State& s) {
    generate(s, false, int(s.range(0)), 12, true);
}
void BM_RebuildX12_PostgreSQL(benchmark::State& s) {
    generate(s, true, int(s.range(0)), 12, true);
}

} // namespace

BENCHMARK(BM_Plan360_SQLite)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Plan360_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstGenerationX12_SQLite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->ArgName("commitments")
    ->Arg(1000)
    ->Arg(10000);
BENCHMARK(BM_FirstGenerationX12_PostgreSQL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->ArgName("commitments")
    ->Arg(1000)
    ->Arg(10000);
BENCHMARK(BM_RebuildX12_SQLite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->ArgName("commitments")
    ->Arg(1000)
    ->Arg(10000);
BENCHMARK(BM_RebuildX12_PostgreSQL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->ArgName("commitments")
    ->Arg(1000)
    ->Arg(10000);
