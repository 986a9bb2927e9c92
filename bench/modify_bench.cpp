// The modification of a payment order of `lines` lines (20, 200, 1,000) of 20 items each, every line
// kept, on the embedded database and (when ZORT_TEST_PG names a server) on PostgreSQL: the checks,
// the reversal and the regeneration in one transaction, the order written back as it was.
//
// The floor is the same work done the best direct way through the database's library in one
// transaction: the order's header, lines and details, its commitments, their items and the notes
// waiting read in one statement each; the items' and commitments' paid amounts taken back from the
// details in one UPDATE … FROM each, the details, lines and header deleted; the details written
// again (prepared inserts on SQLite, COPY on PostgreSQL), the paid amounts raised from them in one
// UPDATE … FROM each, the lines and the header written. It must end with the same sums as ours
// (checked). `ratio` is our time over that floor. Beside it, the statements our run sent, taken
// whole from the database library's trace and replayed one by one ("replay ms", "overhead": the
// data layer's own cost over our statements), ending with the same sums (checked).
#include "authorisation/dto.h"
#include "authorisation/generador_tp2.h"
#include "authorisation/modifica_orden.h"
#include "bench/bench_database.h"
#include "bench/direct_statements.h"
#include "bench/prepared_statements.h"
#include "bench/statement_trace.h"
#include "bench/text_rows.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/process_log.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/pro.h"
#include "platform/runtime/headless/headless_driver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zort;
using namespace zort::tables;
using namespace zort1::authorisation;

namespace {

constexpr int kItems = 20;

QString key(int n) {
    return QStringLiteral("K%1").arg(n, 5, 10, QLatin1Char('0'));
}

struct Db : zort::bench::BenchDatabase {
    Db(bool postgres, int lineCount) : BenchDatabase(postgres, "bench_modify_") {
        zort::bench::signIn("2");
        PRO().clear();
        PRO().IDTERCERO = "T1";
        PRO().NIT = "T1";
        PRO.file().insert();
        GCSP().clear();
        GCSP().PREFIJO = "PNCIG";
        GCSP.file().insert();
        std::vector<FCTRecord> heads(lineCount);
        std::vector<FCTIRecord> items(size_t(lineCount) * kItems);
        std::vector<const void*> headRows, itemRows;
        for (int n = 0; n < lineCount; ++n) {
            FCTRecord& f = heads[size_t(n)];
            f.clear();
            f.CNSFCT = key(n);
            f.COMPANIA = "01";
            f.CLASE = "P";
            f.IDTERCERO = "T1";
            f.N_FACTURA = QStringLiteral("F%1").arg(n);
            f.VR_FACTURA = f.VR_TOTAL = 1000.0 * kItems;
            headRows.push_back(&f);
            for (int i = 0; i < kItems; ++i) {
                FCTIRecord& r = items[size_t(n) * kItems + size_t(i)];
                r.clear();
                r.CNSFCT = f.CNSFCT.str();
                r.N_CUOTA = static_cast<std::int16_t>(i + 1);
                r.IMPUTACION = "5105";
                r.VR_TOTAL = 1000;
                r.DB_CR = "DB";
                itemRows.push_back(&r);
            }
        }
        if (!FCT.file().insertMany(headRows) || !FCTI.file().insertMany(itemRows))
            qFatal("%s", qPrintable(context->errorText()));
        // The order the in-window generator writes, its lines then waiting to be modified.
        GLO::F_INICIAL = makeDate(2026, 3, 7);
        for (int n = 0; n < lineCount; ++n) {
            invoices().CNSFCT = key(n);
            invoices().MARCA = 1;
            invoices().VALOR = 1000.0 * kItems;
            invoices.add();
        }
        GeneradorOrdenTP2 g;
        const NoteList none;
        if (g.GeneraOrdenesTP2(invoices, none, QStringLiteral("T1")) != 0) qFatal("no order");
        order = g.runKey();
        context->exec(QStringLiteral("UPDATE CIGD SET ESTADO = '2'"));
        if (postgres) context->exec(QStringLiteral("ANALYZE"));
    }
    InvoiceList invoices;
    QString order;
};

const zort::bench::Statements kFloor{
    {"header", "SELECT * FROM CIG WHERE CNSCIG = $1"},
    {"lines", "SELECT * FROM CIGD WHERE CNSCIG = $1"},
    {"details", "SELECT * FROM CIGH WHERE CNSCIG = $1"},
    {"commitments", "SELECT * FROM FCT WHERE CNSFCT IN (SELECT CNSFCT FROM CIGD WHERE CNSCIG = $1)"},
    {"items", "SELECT * FROM FCTI WHERE CNSFCT IN (SELECT CNSFCT FROM CIGD WHERE CNSCIG = $1)"},
    {"notes",
     "SELECT * FROM NDCH WHERE ESTADO = '1' AND CNSCIG = 'XXX' AND CNSFCT IN (SELECT CNSFCT FROM CIGD "
     "WHERE CNSCIG = $1)"},
    {"unpayItems", "UPDATE FCTI SET ACUM_PAG = FCTI.ACUM_PAG - d.VALOR, CNSCIG = '' FROM CIGH d WHERE "
                   "d.CNSCIG = $1 AND d.NDCCNS = '' AND d.CNSFCT = FCTI.CNSFCT AND d.N_CUOTA = FCTI.N_CUOTA"},
    {"unpayCommitments",
     "UPDATE FCT SET ACUM_PAG = FCT.ACUM_PAG - s.v FROM (SELECT CNSFCT, SUM(VALOR) AS v FROM "
     "CIGH WHERE CNSCIG = $1 AND NDCCNS = '' GROUP BY CNSFCT) s WHERE FCT.CNSFCT = s.CNSFCT"},
    {"dropDetails", "DELETE FROM CIGH WHERE CNSCIG = $1"},
    {"dropLines", "DELETE FROM CIGD WHERE CNSCIG = $1"},
    {"dropHeader", "DELETE FROM CIG WHERE CNSCIG = $1"},
    {"payItems", "UPDATE FCTI SET ACUM_PAG = FCTI.ACUM_PAG + d.VALOR FROM CIGH d WHERE d.CNSCIG = $1 AND "
                 "d.NDCCNS = '' AND d.CNSFCT = FCTI.CNSFCT AND d.N_CUOTA = FCTI.N_CUOTA"},
    {"payCommitments",
     "UPDATE FCT SET ACUM_PAG = FCT.ACUM_PAG + s.v FROM (SELECT CNSFCT, SUM(VALOR) AS v FROM "
     "CIGH WHERE CNSCIG = $1 AND NDCCNS = '' GROUP BY CNSFCT) s WHERE FCT.CNSFCT = s.CNSFCT"},
};

// The sums ours and the floor must end with.
QString sums() {
    QSqlQuery q(data::ctx().db());
    q.exec(QStringLiteral(
        "SELECT (SELECT SUM(ACUM_PAG) FROM FCTI), (SELECT SUM(ACUM_PAG) FROM FCT), (SELECT "
        "COUNT(*) FROM CIGH), (SELECT SUM(VALOR) FROM CIGH), (SELECT COUNT(*) FROM CIGD), (SELECT "
        "SUM(VALOR) FROM CIGD), (SELECT SUM(VALOR) FROM CIG), (SELECT COUNT(*) FROM FCTI WHERE "
        "CNSCIG = '')"));
    QStringList out;
    if (q.next())
        for (int c = 0; c < 8; ++c)
            out << QString::number(q.value(c).toDouble(), 'f', 4);
    return out.join(QLatin1Char(' '));
}

double floorRun(zort::bench::PreparedStatements& d, const QString& order) {
    const QString ofOrder = QStringLiteral("CNSCIG = '") + order + QStringLiteral("'");
    const zort::bench::TextRows details = zort::bench::textRows(CIGH.def(), ofOrder),
                                lines = zort::bench::textRows(CIGD.def(), ofOrder),
                                header = zort::bench::textRows(CIG.def(), ofOrder);
    const QByteArray key = order.toUtf8();
    QElapsedTimer t;
    t.start();
    d.exec(d.isPostgres() ? "BEGIN" : "BEGIN IMMEDIATE");
    for (const char* read : {"header", "lines", "details", "commitments", "items", "notes"})
        d.run(read, {key});
    for (const char* step : {"unpayItems", "unpayCommitments", "dropDetails", "dropLines", "dropHeader"})
        d.run(step, {key});
    d.insert("CIGH", details, -1, {});
    d.run("payItems", {key});
    d.run("payCommitments", {key});
    d.insert("CIGD", lines, -1, {});
    d.insert("CIG", header, -1, {});
    d.exec("COMMIT");
    return double(t.nsecsElapsed()) / 1e6;
}

void modifyOrder(benchmark::State& state, bool postgres) {
    if (zort::bench::skipWithoutServer(state, postgres)) return;
    const int lineCount = static_cast<int>(state.range(0));
    Db db(postgres, lineCount);
    QTemporaryDir logDir;
    zort1::ProcessLog log;
    log.file().setPath(logDir.filePath(QStringLiteral("RRU.txt")));
    zort1::exportProcedure(QStringLiteral("ZORT1:RPTCIG"), [] {});
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    DTOGroup dto;
    dto.CNSCIG = db.order;
    OrderInvoiceList rows;
    for (int n = 0; n < lineCount; ++n) {
        rows().CNSFCT = key(n);
        rows().MARCA = 1;
        rows().N_FACTURA = QStringLiteral("F%1").arg(n);
        rows().VALOR = 1000.0 * kItems;
        rows().ACUM_PAG = 1000.0 * kItems;
        rows.add();
    }
    const std::unique_ptr<zort::bench::PreparedStatements> direct = zort::bench::prepare(kFloor);
    zort::bench::StatementTrace trace;
    zort::bench::Tries ours, straight, replay;
    for (auto _ : state) {
        trace.start();
        QElapsedTimer t;
        t.start();
        ModificacionOrden m(dto, rows);
        if (m.Aceptar() != ModificacionOrden::Outcome::Regenerated) qFatal("not regenerated");
        ours.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        if (trace.stop() == 0) qFatal("no statement traced");
        const QString expected = sums();
        // The order is written back as it was, so the same statements find what they found.
        replay.ms.push_back(trace.replayMs());
        if (sums() != expected)
            qFatal("the replay wrote other sums: %s against %s", qPrintable(sums()), qPrintable(expected));
        if (zort::bench::textRows(CIGH.def(), QStringLiteral("1 = 1")).rows.size() !=
            size_t(lineCount) * kItems)
            qFatal("the replay lost details");
        straight.ms.push_back(floorRun(*direct, db.order));
        if (sums() != expected)
            qFatal("the floor wrote other sums: %s against %s", qPrintable(sums()), qPrintable(expected));
        state.ResumeTiming();
    }
    zort::bench::reportMedians(state, ours, straight);
    zort::bench::reportReplay(state, ours, replay);
    state.counters["us/item"] = 1000 * ours.percentile(0.5) / (lineCount * kItems);
}

[[maybe_unused]] const int registered =
    zort::bench::onBothDatabases("BM_ModifyAnOrder", modifyOrder, "lines", {20, 200, 1000});

} // namespace
