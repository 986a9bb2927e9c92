// A payment order generated from `commitments` marked commitments of one third party (two items
// each, one in ten with a reserved credit note netted in the order), paid in full, in one
// transaction, on the embedded database and (when ZORT_TEST_PG names a server) on PostgreSQL.
//
// The floor is the same work done the best direct way through the database's library in one
// transaction: the marked commitments, their items and their reserved note lines with their notes
// read in one statement each (every value of every row read); the order's details written
// (prepared inserts on SQLite, COPY on PostgreSQL); the items', commitments', note lines' and
// notes' paid amounts raised from those details in one UPDATE … FROM a table; the lines, the
// numbering and the header. Both start from the same rows (what a run wrote is undone before the
// next, untimed) and end with the same sums of paid amounts and of the order's values, checked.
// `ratio` is our median over the floor's; "us/commitment" ours per marked commitment.
#include "authorisation/crear_orden.h"
#include "bench/bench_database.h"
#include "bench/order_fixture.h"
#include "bench/prepared_statements.h"
#include "bench/text_rows.h"
#include "frame/globals.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/runtime/headless/headless_driver.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace zort;
using namespace zort::tables;
using namespace zort1::authorisation;

namespace {

QString key(int n) {
    return QStringLiteral("K%1").arg(n, 6, 10, QLatin1Char('0'));
}
QString noteKey(int n) {
    return QStringLiteral("N%1").arg(n, 6, 10, QLatin1Char('0'));
}

const QStringList& kTables = zort::bench::kOrderTables;

struct Db : zort::bench::BenchDatabase {
    Db(bool postgres, int commitments) : BenchDatabase(postgres, "bench_order_run_") {
        zort::bench::signIn("1");
        zort::bench::seedOrderParty();
        const size_t n = size_t(commitments);
        std::vector<FCTRecord> heads(n);
        std::vector<FCTIRecord> items(2 * n);
        std::vector<NDCRecord> notes(n / 10);
        std::vector<NDCHRecord> lines(n / 10);
        std::vector<const void*> headRows, itemRows, noteRows, lineRows;
        for (size_t i = 0; i < n; ++i) {
            FCTRecord& f = heads[i];
            f.clear();
            f.CNSFCT = key(int(i));
            f.COMPANIA = "01";
            f.CLASE = "P";
            f.IDTERCERO = "T1";
            f.N_FACTURA = QStringLiteral("F%1").arg(i);
            f.VR_TOTAL = 1000;
            headRows.push_back(&f);
            for (int k = 0; k < 2; ++k) {
                FCTIRecord& r = items[2 * i + size_t(k)];
                r.clear();
                r.CNSFCT = f.CNSFCT.str();
                r.N_CUOTA = static_cast<std::int16_t>(k + 1);
                r.IMPUTACION = k == 0 ? "2205" : "5105";
                r.VR_TOTAL = k == 0 ? 1000 : 250.5;
                r.DB_CR = "DB";
                r.CXP_CXC = k == 0 ? "1" : "0";
                r.CCOSTO = "CC1";
                itemRows.push_back(&r);
            }
            if (i % 10 != 0 || i / 10 >= notes.size()) continue;
            NDCRecord& c = notes[i / 10];
            c.clear();
            c.NDCCNS = noteKey(int(i));
            c.COMPANIA = "01";
            c.CLASE = "P";
            c.N_NOTA = QStringLiteral("NC%1").arg(i);
            c.CLASENOTA = "C";
            c.IDTERCERO = "T1";
            c.VALORT = 100.25;
            c.N_FACTURA = f.CNSFCT.str();
            noteRows.push_back(&c);
            NDCHRecord& l = lines[i / 10];
            l.clear();
            l.NDCCNS = c.NDCCNS.str();
            l.CNSFCT = f.CNSFCT.str();
            l.N_CUOTA = 1;
            l.VALOR = 100.25;
            l.IMPUTACION = "2205";
            l.DB_CR = "DB";
            l.ESTADO = "1";
            l.CNSCIG = "XXX";
            l.MCPCNS = "M1";
            l.CXP_CXC = "1";
            lineRows.push_back(&l);
        }
        if (!FCT.file().insertMany(headRows) || !FCTI.file().insertMany(itemRows) ||
            !NDC.file().insertMany(noteRows) || !NDCH.file().insertMany(lineRows))
            qFatal("%s", qPrintable(context->errorText()));
        if (postgres) context->exec(QStringLiteral("ANALYZE"));
    }
};

// What a run wrote undone, so that each run starts from the same rows.
void undo() {
    data::Context& c = data::ctx();
    for (const char* s :
         {"UPDATE FCT SET ACUM_PAG = 0", "UPDATE FCTI SET ACUM_PAG = 0", "UPDATE NDC SET ACUMPAG = 0",
          "UPDATE NDCH SET ACUMPAG = 0, CNSCIG = 'XXX', IND_FCT = ''", "DELETE FROM CIG", "DELETE FROM CIGD",
          "DELETE FROM CIGH", "DELETE FROM CIGN"})
        if (!c.exec(QString::fromLatin1(s))) qFatal("%s", qPrintable(c.errorText()));
}

// The sums both ways must end with.
QString sums() {
    QSqlQuery q(data::ctx().db());
    q.exec(QStringLiteral(
        "SELECT (SELECT SUM(ACUM_PAG) FROM FCTI), (SELECT SUM(ACUM_PAG) FROM FCT), (SELECT SUM(ACUMPAG) FROM "
        "NDCH), (SELECT SUM(ACUMPAG) FROM NDC), (SELECT COUNT(*) FROM CIGH), (SELECT SUM(VALOR) FROM CIGH), "
        "(SELECT COUNT(*) FROM CIGD), (SELECT SUM(VALOR) FROM CIGD), (SELECT SUM(VALOR) FROM CIG), "
        "(SELECT COUNT(*) FROM NDCH WHERE IND_FCT = '1')"));
    QStringList out;
    if (q.next())
        for (int c = 0; c < 10; ++c)
            out << QString::number(q.value(c).toDouble(), 'f', 4);
    return out.join(QLatin1Char(' '));
}

const QString kParty = QStringLiteral("IDTERCERO = 'T1' AND COMPANIA = '01' AND CLASE = 'P' AND ESTADO = ''");

const zort::bench::Statements kStatements{
    {"commitments", "SELECT * FROM FCT WHERE " + kParty.toStdString() + " AND ACUM_PAG < VR_TOTAL"},
    {"items",
     "SELECT * FROM FCTI WHERE CNSFCT IN (SELECT CNSFCT FROM FCT WHERE " + kParty.toStdString() + ")"},
    {"reserved",
     "SELECT NDCH.*, NDC.* FROM NDCH, NDC WHERE NDC.NDCCNS = NDCH.NDCCNS AND NDCH.ESTADO = '1' AND "
     "NDCH.CNSCIG = 'XXX' AND NDC.ESTADO <> 'A' AND NDCH.CNSFCT IN (SELECT CNSFCT FROM FCT WHERE " +
         kParty.toStdString() + ")"},
    {"imputations", "SELECT * FROM IPF WHERE COMPANIA = '01'"},
    {"payItems", "UPDATE FCTI SET ACUM_PAG = FCTI.ACUM_PAG + d.VALOR FROM CIGH d WHERE d.CNSCIG = $1 AND "
                 "d.NDCCNS = '' AND d.CNSFCT = FCTI.CNSFCT AND d.N_CUOTA = FCTI.N_CUOTA"},
    {"payCommitments",
     "UPDATE FCT SET ACUM_PAG = FCT.ACUM_PAG + s.v FROM (SELECT CNSFCT, SUM(VALOR) AS v FROM "
     "CIGH WHERE CNSCIG = $1 AND NDCCNS = '' AND CXP_CXC = '1' GROUP BY CNSFCT) s WHERE "
     "FCT.CNSFCT = s.CNSFCT"},
    {"payNoteLines",
     "UPDATE NDCH SET ACUMPAG = NDCH.ACUMPAG + d.VALOR, CNSCIG = d.CNSCIG, IND_FCT = '1' FROM "
     "CIGH d WHERE d.CNSCIG = $1 AND d.NDCCNS = NDCH.NDCCNS AND d.CNSFCT = NDCH.CNSFCT AND "
     "d.N_NDCH = NDCH.N_CUOTA"},
    {"payNotes", "UPDATE NDC SET ACUMPAG = NDC.ACUMPAG + s.v FROM (SELECT NDCCNS, SUM(VALOR) AS v FROM CIGH "
                 "WHERE CNSCIG = $1 AND NDCCNS <> '' AND CXP_CXC = '1' GROUP BY NDCCNS) s WHERE "
                 "NDC.NDCCNS = s.NDCCNS"},
    {"number", "UPDATE GCSP SET CONSECUTIVO = CONSECUTIVO + 1 WHERE PREFIJO = 'PNCIG'"},
    {"numberRead", "SELECT CONSECUTIVO FROM GCSP WHERE PREFIJO = 'PNCIG'"},
};

double directRun(zort::bench::PreparedStatements& d, const zort::bench::TextRows& details,
                 const zort::bench::TextRows& lines, const zort::bench::TextRows& header,
                 const QByteArray& order) {
    QElapsedTimer t;
    t.start();
    d.exec(d.isPostgres() ? "BEGIN" : "BEGIN IMMEDIATE");
    for (const char* read : {"commitments", "items", "reserved", "imputations"})
        d.run(read, {});
    d.insert("CIGH", details, -1, {});
    for (const char* pay : {"payItems", "payCommitments", "payNoteLines", "payNotes"})
        d.run(pay, {order});
    d.insert("CIGD", lines, -1, {});
    d.run("number", {});
    d.run("numberRead", {});
    d.insert("CIG", header, -1, {});
    d.exec("COMMIT");
    return double(t.nsecsElapsed()) / 1e6;
}

void orderRun(benchmark::State& state, bool postgres) {
    if (zort::bench::skipWithoutServer(state, postgres)) return;
    const int commitments = static_cast<int>(state.range(0));
    Db db(postgres, commitments);
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    const std::unique_ptr<zort::bench::PreparedStatements> direct = zort::bench::prepare(kStatements);
    InvoiceList invoices, none;
    NoteList notes;
    for (int n = 0; n < commitments; ++n) {
        invoices().CNSFCT = key(n);
        invoices().MARCA = 1;
        invoices().VR_PARCIAL = 1000;
        invoices.add();
    }
    zort::bench::Tries ours, straight;
    for (auto _ : state) {
        undo();
        QElapsedTimer t;
        t.start();
        if (!data::ctx().beginTransaction(kTables, 1000)) qFatal("%s", qPrintable(data::ctx().errorText()));
        const int flag = CREAR_ORDEN(invoices, none, notes, QStringLiteral("T1"));
        if (flag != 0 || !data::ctx().commit()) qFatal("generation failed");
        ours.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        if (!driver.messages().empty()) qFatal("%s", qPrintable(driver.messages().front().box.text));
        const QString order = GLO::DESDE.clip();
        const QString ofOrder = QStringLiteral("CNSCIG = '") + order + QStringLiteral("'");
        const QString expected = sums();
        const zort::bench::TextRows details = zort::bench::textRows(CIGH.def(), ofOrder),
                                    lines = zort::bench::textRows(CIGD.def(), ofOrder),
                                    header = zort::bench::textRows(CIG.def(), ofOrder);
        if (details.rows.size() < size_t(commitments) * 2) qFatal("details lost: %zu", details.rows.size());
        undo();
        straight.ms.push_back(directRun(*direct, details, lines, header, order.toUtf8()));
        if (sums() != expected)
            qFatal("the floor wrote other sums: %s against %s", qPrintable(sums()), qPrintable(expected));
        state.ResumeTiming();
    }
    zort::bench::reportMedians(state, ours, straight);
    state.counters["us/commitment"] = 1000 * ours.percentile(0.5) / commitments;
}

void BM_OrderRun_SQLite(benchmark::State& s) {
    orderRun(s, false);
}
void BM_OrderRun_PostgreSQL(benchmark::State& s) {
    orderRun(s, true);
}

} // namespace

BENCHMARK(BM_OrderRun_SQLite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ArgName("commitments")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000);
BENCHMARK(BM_OrderRun_PostgreSQL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ArgName("commitments")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000);
