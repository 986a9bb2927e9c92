// The marking window over one third party with `rows` open commitments (each with a posted item and
// two withholding lines) and a tenth as many notes (half applied to its commitments, half open), on
// the embedded database and (when ZORT_TEST_PG names a server) on PostgreSQL.
//
// Loading: the window's detailed loading against the floor, the same rows read straight through the
// database's library in one statement a list with the columns the window keeps; beside it the
// window's own statements replayed ("overhead"). Recomputation: one event's pass over every row and
// the totals against the same arithmetic by hand on copies of the rows, with the withholdings and
// notes grouped by commitment beforehand. `ratio` is our time over the direct one; "us/row" ours
// per commitment.
#include "authorisation/win_tag_fct2.h"
#include "bench/bench_database.h"
#include "frame/queues.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/data/text_safety.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/rights.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>

using namespace zort;
using namespace zort::tables;
using namespace zort1::authorisation;

namespace {

// Builds one third party's commitments, withholdings and notes, then times three things on them:
// loading the window, recomputing all its rows, and clicking single marks. Db writes the data,
// Bench joins it with a scripted driver and a window, and loading, recomputation and marking each
// run the window's step and then a direct counterpart on the same rows. Both sides must agree, by
// checksum and row count for loading and by the total to pay for the other two, or the process
// ends. The window's queues, with the global QRET, carry the loaded rows from one step to the
// next.
QString key(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

// For 10000 commitments this writes 30000 items, 1000 notes and 1000 note lines, all under one
// third party, so the window's selection covers the whole set.
struct Db : zort::bench::BenchDatabase {
    Db(bool postgres, int commitments) : BenchDatabase(postgres, "bench_marking_") {
        const int noteCount = commitments / 10;
        zort::bench::signIn("1");
        USR().clear();
        USR().USUARIO = "ANA";
        // The user row goes in before the rights given to it; if either fails the process ends
        // with the context's error text.
        if (!USR.file().insert() ||
            !security::setRights(QStringLiteral("ANA"), QStringLiteral("ZORT1"),
                                 QStringLiteral("Zort1:WinTagFCT2"), {.insert = true}))
            qFatal("%s", qPrintable(context->errorText()));
        PRO().clear();
        PRO().IDTERCERO = "T1";
        PRO().NIT = "N1";
        PRO.file().insert();
        // Sized in full before the loop, because pointers to the elements are collected as they
        // are filled and growth would leave those pointers dangling.
        std::vector<FCTRecord> heads(commitments);
        std::vector<FCTIRecord> items(size_t(commitments) * 3);
        std::vector<const void*> headRows, itemRows;
        for (int n = 0; n < commitments; ++n) {
            FCTRecord& f = heads[size_t(n)];
            f.clear();
            f.CNSFCT = key("K", n);
            f.COMPANIA = "01";
            f.CLASE = "P";
            f.IDTERCERO = "T1";
            f.N_FACTURA = key("F-", n);
            f.VR_TOTAL = 1000;
            headRows.push_back(&f);
            for (int i = 0; i < 3; ++i) {
                // Three places per commitment: commitment 2 with i = 1 lands at position 7.
                FCTIRecord& r = items[size_t(n) * 3 + size_t(i)];
                r.clear();
                r.CNSFCT = f.CNSFCT.str();
                r.N_CUOTA = static_cast<std::int16_t>(i + 1);
                // The first item carries the full 1000 as DB; the other two are CR lines of 10
                // marked R, the mark by which the statements below pick out withholdings. Each
                // commitment thus has 20 withheld.
                r.VR_TOTAL = i == 0 ? 1000 : 10;
                r.DB_CR = i == 0 ? "DB" : "CR";
                r.MCPCNS = "M1";
                if (i > 0) r.N_NOTA = "R";
                itemRows.push_back(&r);
            }
        }
        std::vector<NDCRecord> notes(noteCount);
        std::vector<NDCHRecord> lines(noteCount);
        std::vector<const void*> noteRows, lineRows;
        for (int n = 0; n < noteCount; ++n) {
            NDCRecord& h = notes[size_t(n)];
            h.clear();
            h.NDCCNS = key("N", n);
            h.COMPANIA = "01";
            h.CLASE = "P";
            h.N_NOTA = key("NC-", n);
            h.CLASENOTA = "C";
            h.IDTERCERO = "T1";
            h.VALORT = 50;
            noteRows.push_back(&h);
            NDCHRecord& l = lines[size_t(n)];
            l.clear();
            l.NDCCNS = h.NDCCNS.str();
            // Note n belongs to commitment n * 10, which exists because there are a tenth as many
            // notes. Note 7 goes to K000070.
            l.CNSFCT = key("K", n * 10);
            l.N_CUOTA = 1;
            l.N_FACTURA = key("F-", n * 10);
            l.VALOR = 50;
            l.MCPCNS = "M1";
            // Even notes count as applied and odd ones as open, so 10000 commitments give 500 of
            // each, and both note statements have rows to return.
            l.ESTADO = n % 2 == 0 ? "1" : "0";
            lineRows.push_back(&l);
        }
        // Stops at the first table that fails, so the error text belongs to that one.
        if (!FCT.file().insertMany(headRows) || !FCTI.file().insertMany(itemRows) ||
            !NDC.file().insertMany(noteRows) || !NDCH.file().insertMany(lineRows))
            qFatal("%s", qPrintable(context->errorText()));
        // The planner gets statistics for the fresh rows before any statement is timed.
        if (postgres) context->exec(QStringLiteral("ANALYZE"));
    }
};

// What both sides read, summed the same way: each checked text (without trailing blanks) hashed,
// each checked number in hundredths, added over the rows; with the rows' count, the proof that the
// floor read what the window keeps.
struct Checksum {
    // Kept beside the sum so that a differing number of rows shows up on its own.
    long rows = 0;
    // Unsigned, so overflow wraps in a defined way. Being a plain sum, it does not depend on the
    // order in which rows or columns are added.
    std::uint64_t sum = 0;
    // Blanks at the end are dropped so that a padded field and a trimmed one hash alike. An empty
    // text still adds the starting value, so it is not the same as a text left out.
    void text(const char* p, size_t n) {
        while (n > 0 && p[n - 1] == ' ')
            --n;
        std::uint64_t h = 1469598103934665603ull;
        // Each byte is mixed in before the multiplication, which makes the order of the letters
        // count.
        for (size_t i = 0; i < n; ++i)
            h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
        sum += h;
    }
    // Window texts are turned into UTF-8 bytes so they can be hashed in the same way as the bytes
    // read from the database.
    void text(const QString& s) {
        const QByteArray b = s.toUtf8();
        text(b.constData(), size_t(b.size()));
    }
    // Rounding to whole hundredths removes tiny differences between a number parsed from text and
    // one held as a double; 50 adds 5000. A negative amount wraps round and still adds up
    // consistently.
    void number(double v) { sum += static_cast<std::uint64_t>(std::llround(v * 100)); }
    bool operator==(const Checksum&) const = default;
};

// A statement of the floor and the columns its checksum takes: the texts and the numbers.
struct FloorStatement {
    const char* text;
    // Positions in the select list, counted from 0. With both lists left empty a statement adds to
    // the row count and nothing to the sum.
    std::vector<int> texts = {}, numbers = {};
};

// Every statement's rows read through the library in one transaction, every column in its own
// type (a number as a number, a text as its bytes; PostgreSQL gives them all as text).
Checksum readDirect(bool postgres, const std::vector<FloorStatement>& statements) {
    // Runs the statements in order inside one transaction, so that they do not each open and close
    // their own. Columns outside the checksum are read as well, which keeps the floor's work
    // honest in size.
    Checksum sum;
    const auto checked = [](const std::vector<int>& columns, int c) {
        return std::find(columns.begin(), columns.end(), c) != columns.end();
    };
    if (postgres) {
        const QVariant h = data::ctx().db().driver()->handle();
        // The driver's handle is a variant holding the connection pointer, so its data is the
        // address of that pointer and is read through once. The connection stays the driver's.
        PGconn* conn = *static_cast<PGconn* const*>(h.data());
        PQclear(PQexec(conn, "BEGIN"));
        for (const FloorStatement& s : statements) {
            PGresult* r = PQexec(conn, s.text);
            // A statement that fails ends the process here, before its lack of rows could count as
            // a very quick read.
            if (PQresultStatus(r) != PGRES_TUPLES_OK) qFatal("%s", PQerrorMessage(conn));
            const int columns = PQnfields(r);
            for (int i = 0; i < PQntuples(r); ++i, ++sum.rows)
                for (int c = 0; c < columns; ++c) {
                    // Points into the result and is valid until PQclear. A NULL arrives as an
                    // empty text.
                    const char* v = PQgetvalue(r, i, c);
                    if (checked(s.texts, c))
                        sum.text(v, size_t(PQgetlength(r, i, c)));
                    else if (checked(s.numbers, c))
                        sum.number(std::strtod(v, nullptr));
                    else
                        benchmark::DoNotOptimize(v);
                }
            PQclear(r);
        }
        PQclear(PQexec(conn, "COMMIT"));
        return sum;
    }
    sqlite3* db = data::sqliteHandle(data::ctx().db());
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const FloorStatement& s : statements) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, s.text, -1, &st, nullptr) != SQLITE_OK) qFatal("%s", sqlite3_errmsg(db));
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++sum.rows;
            for (int c = 0; c < columns; ++c) {
                // Goes by the type stored in each row, so SQLite converts nothing. A checked
                // column adds to the sum only when its stored type fits its list: numbers for
                // `numbers`, text for `texts`.
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                case SQLITE_FLOAT: {
                    const double v = sqlite3_column_double(st, c);
                    if (checked(s.numbers, c)) sum.number(v);
                    benchmark::DoNotOptimize(v);
                    break;
                }
                case SQLITE_TEXT: {
                    // The text is asked for before its length, so that the byte count belongs to
                    // that text. The pointer holds only until the next step.
                    const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    const int n = sqlite3_column_bytes(st, c);
                    if (checked(s.texts, c)) sum.text(v, size_t(n));
                    benchmark::DoNotOptimize(v);
                    break;
                }
                // NULLs and blobs are passed over and add nothing.
                default:
                    break;
                }
            }
        }
        // Ends the statement before the transaction is committed.
        sqlite3_finalize(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return sum;
}

// The floor of the detailed loading: the open commitments with a pending posted item, the applied
// note lines, the withholdings and the open notes, each list one statement reading the columns the
// window keeps.
const std::vector<FloorStatement> kFloor = {
    {"SELECT FCT.CNSFCT, FCT.N_FACTURA, FCT.F_FACTURA, FCT.F_VENCE, FCT.VR_TOTAL, FCT.ACUM_PAG, "
     "FCT.IDAFILIADO "
     "FROM FCT "
     "JOIN PRO ON PRO.IDTERCERO = FCT.IDTERCERO WHERE PRO.NIT = 'N1' AND FCT.COMPANIA = '01' AND FCT.CLASE = "
     "'P' AND FCT.ESTADO = ' ' AND FCT.ACUM_PAG < FCT.VR_TOTAL AND EXISTS (SELECT 1 FROM FCTI WHERE "
     "FCTI.CNSFCT = FCT.CNSFCT AND FCTI.CNSCIG = ' ' AND FCTI.ACUM_PAG < FCTI.VR_TOTAL AND FCTI.MCPCNS <> ' "
     "') "
     "ORDER BY FCT.N_FACTURA, FCT.CNSFCT",
     {0, 1},
     {4, 5}},
    {"SELECT NDC.NDCCNS,NDC.N_NOTA,NDC.VALORT,NDC.ACUMPAG,NDC.FECHA,NDC.CLASENOTA,NDCH.CNSFCT,NDCH.N_FACTURA "
     "FROM NDC,PRO,NDCH WHERE NDCH.NDCCNS = NDC.NDCCNS AND NDC.IDTERCERO = PRO.IDTERCERO AND PRO.NIT = 'N1' "
     "AND NDC.COMPANIA = '01' AND NDC.CLASE = 'P' AND NDCH.MCPCNS <> ' ' AND NDC.ESTADO <> 'A' AND "
     "NDCH.ESTADO = "
     "'1' ORDER BY NDC.N_NOTA,NDC.NDCCNS,NDCH.N_FACTURA,NDCH.CNSFCT,NDCH.N_CUOTA",
     {0, 6},
     {2}},
    {"SELECT "
     "FCTI.CNSFCT,FCTI.N_CUOTA,FCTI.N_NOTA,FCTI.IMPUTACION,FCTI.VR_TOTAL,FCTI.ACUM_PAG,FCTI.DB_CR,FCTI.BASE,"
     "FCTI.TASA,FCTI.CPTORETEN,FCTI.NTZ FROM FCTI JOIN FCT ON FCT.CNSFCT = FCTI.CNSFCT JOIN "
     "PRO ON PRO.IDTERCERO = FCT.IDTERCERO "
     "WHERE PRO.NIT = 'N1' AND FCT.COMPANIA = '01' AND FCT.CLASE = 'P' AND FCT.ESTADO = ' ' AND FCT.ACUM_PAG "
     "< "
     "FCT.VR_TOTAL AND FCTI.N_NOTA = 'R' ORDER BY FCTI.CNSFCT, FCTI.N_CUOTA",
     {0},
     {1, 4, 5}},
    {"SELECT NDC.NDCCNS, NDC.N_NOTA, NDC.CLASENOTA, NDC.VALORT, NDC.ACUMPAG, NDC.FECHA FROM NDC JOIN PRO ON "
     "PRO.IDTERCERO = NDC.IDTERCERO WHERE PRO.NIT = 'N1' AND NDC.COMPANIA = '01' AND NDC.CLASE = 'P' AND "
     "NDC.ESTADO <> 'A' AND NDC.ACUMPAG <> NDC.VALORT AND EXISTS (SELECT 1 FROM NDCH WHERE NDCH.NDCCNS = "
     "NDC.NDCCNS AND NDCH.MCPCNS <> ' ' AND NDCH.ESTADO <> '1') ORDER BY NDC.N_NOTA, NDC.NDCCNS",
     {0, 1},
     {3, 4}},
};

// The detailed loading's statements, as the window sends them for this third party (their rows
// counted, not summed).
const std::vector<FloorStatement> kStatements = {
    {"SELECT FCT.* FROM FCT,PRO WHERE FCT.IDTERCERO = PRO.IDTERCERO AND PRO.NIT = 'N1' AND FCT.COMPANIA = "
     "'01' "
     "AND "
     "FCT.CLASE = 'P' AND FCT.ESTADO = ' ' AND FCT.ACUM_PAG < VR_TOTAL  AND FCT.CNSFCT IN(SELECT FCTI.CNSFCT "
     "FROM FCTI WHERE FCTI.CNSCIG = ' ' AND FCTI.ACUM_PAG < FCTI.VR_TOTAL AND FCTI.MCPCNS <> ' ')    ORDER "
     "BY "
     "FCT.N_FACTURA,FCT.CNSFCT"},
    {"SELECT NDC.NDCCNS,NDC.N_NOTA,NDC.VALORT,NDC.ACUMPAG,NDC.FECHA,NDC.CLASENOTA,NDCH.CNSFCT,NDCH.N_FACTURA "
     "FROM NDC,PRO,NDCH WHERE NDCH.NDCCNS = NDC.NDCCNS AND NDC.IDTERCERO = PRO.IDTERCERO AND PRO.NIT = 'N1' "
     "AND "
     "NDC.COMPANIA = '01' AND NDC.CLASE = 'P' AND NDCH.MCPCNS <> ' ' AND NDC.ESTADO <> 'A' AND NDCH.ESTADO = "
     "'1' ORDER BY NDC.N_NOTA,NDC.NDCCNS,NDCH.N_FACTURA,NDCH.CNSFCT,NDCH.N_CUOTA"},
    {"SELECT "
     "FCTI.CNSFCT,FCTI.N_CUOTA,FCTI.N_NOTA,FCTI.IMPUTACION,FCTI.VR_TOTAL,FCTI.ACUM_PAG,FCTI.DB_CR,FCTI.BASE,"
     "FCTI.TASA,FCTI.CPTORETEN,FCTI.NTZ FROM FCTI WHERE FCTI.CNSFCT IN(SELECT FCT.CNSFCT FROM FCT,PRO WHERE "
     "FCT.IDTERCERO = "
     "PRO.IDTERCERO AND PRO.NIT = 'N1' AND FCT.COMPANIA = '01' AND FCT.CLASE = 'P' AND FCT.ESTADO = ' ' AND "
     "FCT.ACUM_PAG < VR_TOTAL)  AND FCTI.N_NOTA = 'R' ORDER BY FCTI.CNSFCT,FCTI.N_CUOTA"},
    {"SELECT NDC.* FROM NDC,PRO WHERE NDC.IDTERCERO = PRO.IDTERCERO AND PRO.NIT = 'N1' AND NDC.COMPANIA = "
     "'01' "
     "AND "
     "NDC.CLASE = 'P' AND NDC.ESTADO <> 'A' AND NDC.ACUMPAG <> NDC.VALORT  AND NDC.NDCCNS IN(SELECT "
     "NDCH.NDCCNS FROM NDCH WHERE NDCH.MCPCNS <> ' ' AND NDCH.ESTADO <> '1') ORDER BY NDC.N_NOTA,NDC.NDCCNS"},
};

// The database, the scripted driver and the window over T1, for one benchmark, and its times.
struct Bench {
    // The third party is set on the window here, ahead of any call to Carga(); it is the one Db
    // wrote.
    Bench(bool postgres, int rows) : db(postgres, rows), rows(rows) { window.LOC.TERCEROFCT = "T1"; }
    void report(benchmark::State& state) const {
        zort::bench::reportTotals(state, ours, straight);
        // Milliseconds to microseconds, per iteration and per row: 200 ms over 20 iterations at
        // 10000 rows is 1 us.
        state.counters["us/row"] = 1000 * ours / double(state.iterations()) / rows;
    }
    // The order of these members matters. They are made from top to bottom and destroyed in
    // reverse, so the database and the driver are there before the window and outlast it.
    Db db;
    int rows;
    runtime::HeadlessDriver driver;
    // Holds a reference to the driver above, so it must come after it.
    runtime::ScopedDriver use{driver};
    WinTagFCT2 window{QStringLiteral("CF"), QString()};
    // Milliseconds added up over all iterations, the window's and the direct side's.
    double ours = 0, straight = 0;
};

// What the window keeps of the rows the floor reads, summed as the floor sums them.
Checksum kept(const WinTagFCT2& w) {
    // Takes the same columns, list by list, as the positions named in kFloor. A column added to
    // one must be added to the other, or the sums part.
    Checksum sum;
    for (const QUFCT1Row& r : w.QUFCT1) {
        sum.text(r.CNSFCT.str());
        sum.text(r.N_FACTURA.str());
        // The _ANT fields are used because the recomputation works out ACUM_PAG afresh from
        // ACUM_PAG_ANT, so ACUM_PAG may no longer be the amount read.
        sum.number(r.VALOR_ANT);
        sum.number(r.ACUM_PAG_ANT);
    }
    for (const QNDCHRow& r : w.QNDCH) {
        sum.text(r.NDCCNS.str());
        sum.text(r.CNSFCT.str());
        sum.number(r.VALOR);
    }
    // QRET is a global queue and not a member of the window, so this reads whatever the last
    // loading left there.
    for (const zort1::QRETRow& r : zort1::QRET) {
        sum.text(r.CNSFCT.str());
        // The instalment number goes in as a number, matching position 1 in the floor's third
        // statement.
        sum.number(r.N_CUOTA);
        sum.number(r.VR_TOTAL);
        sum.number(r.ACUM_PAG);
    }
    for (const QUNDCRow& r : w.QUNDC) {
        sum.text(r.NDCCNS.str());
        sum.text(r.N_NOTA.str());
        sum.number(r.VALOR);
        sum.number(r.ACUM_PAG);
    }
    // The floor counts the rows of all four statements together, so the four queues are added up
    // too.
    sum.rows = long(w.QUFCT1.count() + w.QNDCH.count() + zort1::QRET.count() + w.QUNDC.count());
    return sum;
}

// Each iteration times one Carga(), then, with the library's clock paused, the floor and the
// replay on the same data. All three samples are kept so that medians can be reported, which one
// slow run barely moves.
void loading(benchmark::State& state, bool postgres) {
    // Asked before Bench is built, since building it for PostgreSQL needs the server.
    if (zort::bench::skipWithoutServer(state, postgres)) return;
    const int rows = static_cast<int>(state.range(0));
    Bench b(postgres, rows);
    WinTagFCT2& window = b.window;
    zort::bench::Tries ours, straight, replay;
    Checksum floorSum;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        window.Carga();
        ours.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        // Checks the loading against the data written: 10000 commitments must bring 20000
        // withholdings.
        if (window.QUFCT1.count() != rows || zort1::QRET.count() != 2 * rows)
            qFatal("loaded %d commitments, %d withholdings", window.QUFCT1.count(), zort1::QRET.count());
        t.restart();
        floorSum = readDirect(postgres, kFloor);
        straight.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        // These statements name no checked columns, so only their row count is of use.
        const long replayRows = readDirect(postgres, kStatements).rows;
        replay.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        // The sums show that floor and window hold the same values; the replay is compared by rows
        // alone. Any difference makes the times incomparable, so the process ends with both sides'
        // figures.
        if (!(floorSum == kept(window)) || floorSum.rows != replayRows)
            qFatal("the floor reads %ld rows (sum %llu), the window keeps %ld (sum %llu), replays %ld",
                   floorSum.rows, static_cast<unsigned long long>(floorSum.sum), kept(window).rows,
                   static_cast<unsigned long long>(kept(window).sum), replayRows);
        state.ResumeTiming();
    }
    zort::bench::reportMedians(state, ours, straight);
    zort::bench::reportReplay(state, ours, replay);
    // Taken from the median run, not from the average.
    state.counters["us/row"] = 1000 * ours.percentile(0.5) / rows;
    // A counter is a double, which cannot hold every 64-bit sum exactly; the remainder is small
    // enough to be exact.
    state.counters["checksum"] = double(floorSum.sum % 1000000007u);
}

// The same arithmetic by hand over copies of the rows, each commitment's withholdings and notes
// found through positions grouped beforehand; answers the total to pay of the marked rows.
struct Plain {
    // Copies, so the direct pass changes nothing the window will read.
    std::vector<QUFCT1Row> rows;
    std::vector<zort1::QRETRow> ret;
    std::vector<QPNDCRow> notes;
    // For commitment i, the positions of its lines in `ret` and in `notes`. Both must be as long
    // as `rows`, since pass() indexes them without a check.
    std::vector<std::vector<size_t>> retOf, notesOf;

    // Rewrites the rows in place and visits each line once, with no searching.
    double pass() {
        double toPay = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            QUFCT1Row& r = rows[i];
            // The same rows serve every pass, so the sums start from zero or they would grow with
            // each iteration.
            r.VR_RETEN = r.PAG_RETEN = r.VR_NOTAS = r.PAG_NOTAS = 0;
            for (size_t j : retOf[i]) {
                const zort1::QRETRow& w = ret[j];
                // A line whose BORRADO is 1 counts for nothing.
                if (sameText(w.BORRADO.str(), u"1")) continue;
                // DB lines reduce the withholding and the others raise it; the two CR lines of 10
                // make VR_RETEN 20.
                const double sign = sameText(w.DB_CR.str(), u"DB") ? -1 : 1;
                r.VR_RETEN += sign * w.VR_TOTAL;
                r.PAG_RETEN += sign * w.ACUM_PAG;
            }
            for (size_t j : notesOf[i]) {
                // Notes of class C count as positive and the rest as negative, so notes of both
                // kinds offset each other.
                const double sign = sameText(notes[j].CLASE_NOTA.str(), u"C") ? 1 : -1;
                r.VR_NOTAS += sign * notes[j].VALOR;
                r.PAG_NOTAS += sign * notes[j].ACUM_PAG;
            }
            r.SALDO_RETEN = r.VR_RETEN - r.PAG_RETEN;
            r.SALDO_NOTAS = r.VR_NOTAS - r.PAG_NOTAS;
            // What was paid, less what notes and withholdings account for, and not below zero.
            // With 100 paid before, 30 through notes and 20 through withholdings, 50 remains.
            r.ACUM_PAG = std::fabs(r.ACUM_PAG_ANT) - std::fabs(r.PAG_NOTAS);
            if (r.PAG_RETEN > 0) r.ACUM_PAG -= std::fabs(r.PAG_RETEN);
            if (r.ACUM_PAG <= 0) r.ACUM_PAG = 0;
            // With a positive withholding, 1000 less 20 withheld and 50 in notes leaves 930.
            // Without one, the notes keep their sign, so notes of -50 raise 1000 to 1050, and the
            // withholding is left to the total below.
            r.SALDO = r.VR_RETEN > 0
                          ? std::fabs(r.VALOR) - r.VR_RETEN - std::fabs(r.VR_NOTAS) - std::fabs(r.ACUM_PAG)
                          : std::fabs(r.VALOR) - r.VR_NOTAS - std::fabs(r.ACUM_PAG);
            // The part to pay is capped at the balance: 1000 against a balance of 930 becomes 930
            // and leaves SALDO_FIN at 0, while 400 stays and leaves 530.
            if (r.SALDO < std::fabs(r.VR_PARCIAL)) r.VR_PARCIAL = r.SALDO;
            r.SALDO_FIN = r.SALDO - r.VR_PARCIAL;
            // Only marked rows count. A withholding that is not positive has not touched the
            // balance, so its open amount is added here: a part of 900 with a withholding of -20
            // pays 920.
            if (r.MARCA > 0)
                toPay += r.VR_RETEN > 0 ? r.VR_PARCIAL : r.VR_PARCIAL + std::fabs(r.VR_RETEN - r.PAG_RETEN);
        }
        return toPay;
    }
};

// Loads once, then times Recalcula() and the hand-written pass in turn over the same rows. The
// grouping of the lines by commitment is done before either clock starts.
void recomputation(benchmark::State& state, bool postgres) {
    if (zort::bench::skipWithoutServer(state, postgres)) return;
    Bench b(postgres, static_cast<int>(state.range(0)));
    WinTagFCT2& window = b.window;
    window.Carga();
    // Every row is marked so that every row enters the total, which makes the comparison of totals
    // cover them all.
    for (QUFCT1Row& r : window.QUFCT1.rows())
        r.MARCA = 1;
    // Copied after the marks are set, so both sides start from the same state.
    Plain plain{window.QUFCT1.rows(), zort1::QRET.rows(), window.QPNDC.rows(), {}, {}};
    plain.retOf.resize(plain.rows.size());
    plain.notesOf.resize(plain.rows.size());
    // From a commitment's trimmed key to its position, needed only for the grouping.
    std::map<QString, size_t> at;
    for (size_t i = 0; i < plain.rows.size(); ++i)
        at[plain.rows[i].CNSFCT.clip()] = i;
    // at() throws if a line names a commitment that was not loaded, so no line can be dropped from
    // the direct side unnoticed.
    for (size_t j = 0; j < plain.ret.size(); ++j)
        plain.retOf[at.at(plain.ret[j].CNSFCT.clip())].push_back(j);
    for (size_t j = 0; j < plain.notes.size(); ++j)
        plain.notesOf[at.at(plain.notes[j].CNSFCT.clip())].push_back(j);
    // References into Bench, so that its report() finds the totals.
    double &ours = b.ours, &straight = b.straight;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        window.Recalcula();
        ours += double(t.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        t.restart();
        const double toPay = plain.pass();
        straight += double(t.nsecsElapsed()) / 1e6;
        // Within half a hundredth, as the two sides may add in a different order and differ in the
        // last bits.
        if (std::fabs(window.LOC.VR_PAGAR - toPay) > 0.005) qFatal("different totals");
        state.ResumeTiming();
    }
    b.report(state);
}

// A mark as a person makes it: a click on the mark of one of the first rows shown, the window's
// pass after the event (totals, the rows shown drawn again, the buttons' rules), timed from the
// click to the window drawn. The floor is the same step in a program of its own: the row's flag
// flipped in a packed copy of the amounts, the marked rows summed, and the hundred rows shown
// formatted again (fifteen amounts each).
void marking(benchmark::State& state, bool postgres) {
    // The clicks are a script queued on the driver and carried out later, inside Run(). Each one
    // is enclosed by two inspecting steps: the first starts the clocks, the second stops them,
    // does the direct step and compares the totals.
    if (zort::bench::skipWithoutServer(state, postgres)) return;
    const int rows = static_cast<int>(state.range(0));
    Bench b(postgres, rows);
    // Only what the direct step needs, kept together so that a pass over all rows reads little
    // memory.
    struct Packed {
        bool on;
        double valor, pagado, saldo, toPay;
    };
    std::vector<Packed> packed;
    std::vector<QUFCT1Row> shown;
    zort::bench::Tries ours, straight, cpu;
    QString total;
    // Processor time of this thread alone, in milliseconds: 2 s and 500000000 ns give 2500. Set
    // beside the elapsed time, it shows how much of a mark was spent waiting.
    const auto threadMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    double cpuFrom = 0;
    for (auto _ : state) {
        // A new window for each iteration, so no marks carry over and the packed flags can all
        // start as false.
        WinTagFCT2 window{QStringLiteral("CF"), QStringLiteral("T1")};
        // Clears the earlier script, whose steps refer to a window that is gone by now.
        b.driver.reset();
        b.driver.opens(QStringLiteral("Zort1:WinTagFCT2")).inspect([&](const runtime::Window&) {
            packed.clear();
            // Copied once the window is open and its rows are loaded, before the first click.
            for (const QUFCT1Row& r : window.QUFCT1)
                packed.push_back({false, r.VALOR, r.ACUM_PAG, r.SALDO, r.VR_PARCIAL});
            // At most a hundred rows, fewer if the list is shorter.
            shown.assign(window.QUFCT1.begin(), window.QUFCT1.begin() + std::min(rows, 100));
        });
        QElapsedTimer clock;
        // Twenty clicks on rows 4, 8 and so on to 80, each row once, so every click sets a mark.
        // The set must hold at least 80 rows.
        for (int k = 1; k <= 20; ++k)
            b.driver
                .inspect([&](const runtime::Window&) {
                    cpuFrom = threadMs();
                    clock.start();
                })
                .toggle(QStringLiteral("?LIST1"), k * 4)
                .inspect([&, k](const runtime::Window& w) {
                    // The elapsed time is read first, so that reading the processor clock is not
                    // part of it.
                    ours.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
                    cpu.ms.push_back(threadMs() - cpuFrom);
                    total = w.find(QStringLiteral("?LOC:VR_PAGAR"))->value.trimmed();
                    // Started again here, so the direct step's time leaves out the lookup above.
                    clock.start();
                    // The driver counts rows from 1 and the vector from 0: the third click is row
                    // 12, position 11.
                    Packed& p = packed[size_t(k * 4 - 1)];
                    p.on = !p.on;
                    double sums[4] = {};
                    // Goes over all the rows after each click instead of adjusting a running
                    // total.
                    for (const Packed& q : packed)
                        if (q.on)
                            sums[0] += q.valor, sums[1] += q.pagado, sums[2] += q.saldo, sums[3] += q.toPay;
                    QString cells;
                    // Each text replaces the one before it, since only the cost of formatting
                    // matters. The last value changes with k, so the work is not the same at every
                    // click.
                    for (const QUFCT1Row& r : shown)
                        for (double v : {r.VALOR, r.ACUM_PAG, r.SALDO, r.VR_PARCIAL, r.SALDO_FIN, r.VR_RETEN,
                                         r.PAG_RETEN, r.SALDO_RETEN, r.VR_NOTAS, r.PAG_NOTAS, r.SALDO_NOTAS,
                                         r.VALOR, r.ACUM_PAG, r.SALDO, sums[k % 4]})
                            cells = QString::number(v, 'f', 2);
                    benchmark::DoNotOptimize(cells);
                    straight.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
                    // Of the four sums only the one over VR_PARCIAL has a counterpart to check,
                    // the window's total to pay.
                    if (std::fabs(sums[3] - window.LOC.VR_PAGAR) > 0.005) qFatal("different totals");
                });
        // The last step of the script, which lets Run() come back.
        b.driver.press(QStringLiteral("?CLOSE"));
        // Everything queued above happens in this call, while the window and the locals that the
        // steps refer to still exist.
        window.Run();
        if (!b.driver.clean()) state.SkipWithError(qPrintable(b.driver.report()));
    }
    ours.report(state, "mark");
    // Medians over the single clicks, twenty for each iteration.
    state.counters["cpu ms"] = cpu.percentile(0.5);
    state.counters["ms"] = ours.percentile(0.5);
    state.counters["direct ms"] = straight.percentile(0.5);
    state.counters["ratio"] = ours.percentile(0.5) / straight.percentile(0.5);
    state.counters["us/row"] = 1000 * ours.percentile(0.5) / rows;
}

// The benchmarks are registered by function, so each database gets a thin one of its own that only
// picks the flag.
void BM_MarkingLoading_SQLite(benchmark::State& s) {
    loading(s, false);
}
void BM_MarkingLoading_PostgreSQL(benchmark::State& s) {
    loading(s, true);
}
void BM_MarkingEvent_SQLite(benchmark::State& s) {
    recomputation(s, false);
}
void BM_MarkingEvent_PostgreSQL(benchmark::State& s) {
    recomputation(s, true);
}
void BM_MarkingMark_SQLite(benchmark::State& s) {
    marking(s, false);
}
void BM_MarkingMark_PostgreSQL(benchmark::State& s) {
    marking(s, true);
}

} // namespace

// Five loadings, so the reported median is the third fastest.
BENCHMARK(BM_MarkingLoading_SQLite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ArgName("rows")
    ->Arg(10000)
    ->Arg(100000);
BENCHMARK(BM_MarkingLoading_PostgreSQL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ArgName("rows")
    ->Arg(10000)
    ->Arg(100000);
// The recomputation reports totals over its twenty passes, not medians.
BENCHMARK(BM_MarkingEvent_SQLite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->ArgName("rows")
    ->Arg(10000)
    ->Arg(100000);
BENCHMARK(BM_MarkingEvent_PostgreSQL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->ArgName("rows")
    ->Arg(10000)
    ->Arg(100000);
// One iteration is enough, since it already brings twenty timed clicks.
BENCHMARK(BM_MarkingMark_SQLite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgName("rows")
    ->Arg(10000)
    ->Arg(100000);
BENCHMARK(BM_MarkingMark_PostgreSQL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgName("rows")
    ->Arg(10000)
    ->Arg(100000);
