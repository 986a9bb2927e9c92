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
// (checked). `ratio` is our time over that floor. Beside it, the reversal's statements as its log
// holds them and the regeneration's, replayed one by one ("replay ms", "overhead": the data layer's
// own cost over our statements).
#include "authorisation/dto.h"
#include "authorisation/generador_tp2.h"
#include "authorisation/modifica_orden.h"
#include "bench/bench_database.h"
#include "bench/direct_statements.h"
#include "bench/prepared_statements.h"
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

QByteArray quoted(const QByteArray& v) {
    QByteArray out = "'";
    for (char c : v) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

// Inserts of every row, 500 at a time.
void inserts(std::vector<QByteArray>& into, const data::TableDef& table, const zort::bench::TextRows& rows) {
    for (size_t at = 0; at < rows.rows.size(); at += 500) {
        QByteArray s =
            "INSERT INTO " + QByteArray(table.name()) + " (" + table.columnList().toUtf8() + ") VALUES ";
        for (size_t r = at; r < rows.rows.size() && r < at + 500; ++r) {
            s += r > at ? ",(" : "(";
            for (size_t c = 0; c < rows.rows[r].size(); ++c)
                s += (c ? "," : "") +
                     (rows.rows[r][c].isNull() ? QByteArray("NULL") : quoted(rows.rows[r][c]));
            s += ")";
        }
        into.push_back(s);
    }
}

// The same work's statements: the reversal as logged, then the regeneration's.
std::vector<QByteArray> directWork(const QString& logFile, const QString& order, int lineCount) {
    std::vector<QByteArray> sql;
    QFile f(logFile);
    if (!f.open(QIODevice::ReadOnly)) qFatal("no log");
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) sql.push_back(line.trimmed());
    const QByteArray o = quoted(order.toUtf8());
    const QString ofOrder = QStringLiteral("CNSCIG = '") + order + QStringLiteral("'");
    const zort::bench::TextRows details = zort::bench::textRows(CIGH.def(), ofOrder);
    const zort::bench::TextRows lines = zort::bench::textRows(CIGD.def(), ofOrder);
    const zort::bench::TextRows header = zort::bench::textRows(CIG.def(), ofOrder);
    if (details.rows.size() != size_t(lineCount) * kItems) qFatal("details lost: %zu", details.rows.size());
    sql.push_back(
        "SELECT * FROM NDC,PRO WHERE NDC.IDTERCERO = PRO.IDTERCERO AND PRO.NIT = 'T1' AND "
        "NDC.COMPANIA = '01' AND NDC.CLASE = 'P' AND NDC.NDCCNS IN(SELECT NDCH.NDCCNS FROM NDCH WHERE "
        "NDCH.ESTADO = '1' AND NDCH.CNSCIG = 'XXX')");
    QByteArray keys;
    for (int n = 0; n < lineCount; ++n)
        keys += (n ? "," : "") + quoted(key(n).toUtf8());
    sql.push_back("SELECT * FROM FCT WHERE FCT.CNSFCT IN (" + keys +
                  ") AND FCT.CLASE = 'P' AND FCT.ESTADO = ''");
    sql.push_back("SELECT * FROM FCTI WHERE FCTI.CNSFCT IN (" + keys + ")");
    sql.push_back(
        "SELECT * FROM NDCH WHERE NDCH.ESTADO = '1' AND NDCH.CNSCIG = 'XXX' AND NDCH.CNSFCT IN (" + keys +
        ") AND NDCH.NDCCNS IN(SELECT NDC.NDCCNS FROM NDC,PRO WHERE NDC.IDTERCERO = PRO.IDTERCERO AND "
        "PRO.NIT = 'T1' AND NDC.COMPANIA = '01' AND NDC.CLASE = 'P' ) ");
    sql.push_back("SELECT * FROM CIG WHERE CNSCIG = " + o);
    sql.push_back("DELETE FROM CIG WHERE CNSCIG = " + o);
    // The paid amounts as the generator writes them: reads and writes of 500 rows a statement.
    for (int from = 0; from < lineCount; from += 500) {
        QByteArray in;
        for (int n = from; n < std::min(lineCount, from + 500); ++n)
            in += (n > from ? "," : "") + quoted(key(n).toUtf8());
        sql.push_back("SELECT * FROM FCTI WHERE FCTI.CNSFCT IN (" + in + ")");
        sql.push_back("SELECT * FROM FCT WHERE FCT.CNSFCT IN (" + in + ")");
    }
    std::vector<QByteArray> items, heads;
    for (int n = 0; n < lineCount; ++n) {
        const QByteArray k = quoted(key(n).toUtf8());
        for (int i = 1; i <= kItems; ++i)
            items.push_back("(CAST(" + k + " AS BPCHAR),CAST('" + QByteArray::number(i) +
                            "' AS INTEGER),CAST('1000' AS DOUBLE PRECISION),CAST('' AS BPCHAR))");
        heads.push_back("(CAST(" + k + " AS BPCHAR),CAST('20000' AS DOUBLE PRECISION))");
    }
    const auto updates = [&](const std::vector<QByteArray>& rows, const QByteArray& head,
                             const QByteArray& tail) {
        for (size_t from = 0; from < rows.size(); from += 500) {
            QByteArray s = head;
            for (size_t r = from; r < std::min(rows.size(), from + 500); ++r)
                s += (r > from ? "," : "") + rows[r];
            sql.push_back(s + tail);
        }
    };
    updates(items, "UPDATE FCTI SET ACUM_PAG = v.column3, CNSCIG = v.column4 FROM (VALUES ",
            ") AS v WHERE FCTI.CNSFCT = v.column1 AND FCTI.N_CUOTA = v.column2");
    updates(heads, "UPDATE FCT SET ACUM_PAG = v.column2 FROM (VALUES ",
            ") AS v WHERE FCT.CNSFCT = v.column1");
    inserts(sql, CIGH.def(), details);
    inserts(sql, CIGD.def(), lines);
    inserts(sql, CIG.def(), header);
    return sql;
}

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
    zort::bench::Tries ours, straight, replay;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        ModificacionOrden m(dto, rows);
        if (m.Aceptar() != ModificacionOrden::Outcome::Regenerated) qFatal("not regenerated");
        ours.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        const QString expected = sums();
        std::vector<QByteArray> sql{postgres ? "BEGIN" : "BEGIN IMMEDIATE"};
        for (QByteArray& s : directWork(log.file().path(), db.order, lineCount))
            sql.push_back(std::move(s));
        sql.push_back("COMMIT");
        replay.ms.push_back(zort::bench::directMs(sql));
        if (zort::bench::textRows(CIGH.def(), QStringLiteral("1 = 1")).rows.size() !=
            size_t(lineCount) * kItems)
            qFatal("the direct run lost details");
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
