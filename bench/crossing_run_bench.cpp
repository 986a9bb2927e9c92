// A crossing: a payment order generated from `payables` marked payables of one third party (two
// items each, paid in full) with ten of its receivables crossed against it (300 each, half of them
// with pending notes of 100 spread first over their three items, each with a reserved, posted
// credit note line that the crossing settles), in one transaction, on the embedded database and
// (when ZORT_TEST_PG names a server) on PostgreSQL.
//
// The floor is the same rows written the best direct way through the database's library in one
// transaction: the payables as the order run's floor reads and pays them; the crossed commitments
// and their items read in one statement each; their paid amounts written in one UPDATE … FROM a
// table of values each; the reserved note lines and their notes settled in one statement each;
// the order's details, lines, shares and header written as they end (prepared inserts on SQLite,
// COPY on PostgreSQL). Both start from the same rows and must end with the same sums (checked).
// `ratio` is our median over the floor's, "us/payable" ours per marked payable. Beside it, the
// statements our run sent replayed one by one ("replay ms", "overhead": the data layer's cost).
#include "authorisation/crear_orden.h"
#include "bench/bench_database.h"
#include "bench/direct_statements.h"
#include "bench/order_fixture.h"
#include "bench/order_run_floor.h"
#include "bench/statement_trace.h"
#include "frame/globals.h"
#include "platform/data/context.h"
#include "platform/data/tables/cign.h"
#include "platform/data/tables/ipf.h"
#include "platform/runtime/headless/headless_driver.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace zort;
using namespace zort::tables;
using namespace zort1::authorisation;

namespace {

constexpr int kReceivables = 10;

QString receivableKey(int n) {
    return QStringLiteral("R%1").arg(n, 2, 10, QLatin1Char('0'));
}

struct Db : zort::bench::BenchDatabase {
    Db(bool postgres, int payables) : BenchDatabase(postgres, "bench_crossing_run_") {
        zort::bench::signIn("1");
        zort::bench::seedOrderParty();
        IPF().clear();
        IPF().COMPANIA = "01";
        IPF().IMPUTACION = "1305";
        IPF.file().insert();
        zort::bench::addPayables(payables, false);
        for (int r = 0; r < kReceivables; ++r) {
            const QString key = receivableKey(r);
            FCT().clear();
            FCT().CNSFCT = key;
            FCT().COMPANIA = "01";
            FCT().CLASE = "C";
            FCT().IDTERCERO = "T1";
            FCT().N_FACTURA = QStringLiteral("FV-") + key;
            FCT().VR_TOTAL = 1000;
            FCT().MONEDA = "COP";
            if (!FCT.file().insert()) qFatal("%s", qPrintable(context->errorText()));
            // The receivable line holds the commitment's value, the other items its parts.
            const double values[] = {1000, 600, 400};
            for (int i = 0; i < 3; ++i) {
                FCTI().clear();
                FCTI().CNSFCT = key;
                FCTI().N_CUOTA = static_cast<std::int16_t>(i + 1);
                FCTI().IMPUTACION = i == 0 ? "1305" : "5105";
                FCTI().VR_TOTAL = values[i];
                FCTI().DB_CR = i == 0 ? "DB" : "CR";
                FCTI().CXP_CXC = i == 0 ? "1" : "0";
                FCTI().IDTERCERO = "T1";
                if (!FCTI.file().insert()) qFatal("%s", qPrintable(context->errorText()));
            }
            NDC().clear();
            NDC().NDCCNS = QStringLiteral("NR") + key;
            NDC().COMPANIA = "01";
            NDC().CLASE = "C";
            NDC().N_NOTA = QStringLiteral("NC-") + key;
            NDC().CLASENOTA = "C";
            NDC().IDTERCERO = "T1";
            NDC().VALORT = 50;
            NDCH().clear();
            NDCH().NDCCNS = NDC().NDCCNS.str();
            NDCH().CNSFCT = key;
            NDCH().N_CUOTA = 1;
            NDCH().VALOR = 50;
            NDCH().IMPUTACION = "1305";
            NDCH().MCPCNS = "M1";
            NDCH().CNSCIG = "XXX";
            NDCH().ESTADO = "1";
            if (!NDC.file().insert() || !NDCH.file().insert()) qFatal("%s", qPrintable(context->errorText()));
        }
        if (postgres) context->exec(QStringLiteral("ANALYZE"));
    }
};

InvoiceList crossedReceivables() {
    InvoiceList crossings;
    for (int r = 0; r < kReceivables; ++r) {
        crossings().CNSFCT = receivableKey(r);
        crossings().MARCA = 1;
        crossings().VR_PARCIAL = 300;
        crossings().VR_NOTAS = r % 2 == 0 ? 100 : 0;
        crossings.add();
    }
    return crossings;
}

QByteArray crossedKeys() {
    QByteArray keys;
    for (int r = 0; r < kReceivables; ++r)
        keys += (r ? ",'" : "'") + receivableKey(r).toUtf8() + "'";
    return keys;
}

const std::string kCrossed = crossedKeys().toStdString();
const std::string kReserved = "NDCH.MCPCNS <> '' AND NDCH.CNSCIG = 'XXX' AND NDCH.ESTADO = '1'";
const std::string kReceivableNotes =
    "SELECT NDC.NDCCNS FROM NDC WHERE NDC.CLASE = 'C' AND NDC.COMPANIA = '01' AND NDC.ESTADO <> 'A' AND "
    "NDC.IDTERCERO IN (SELECT IDTERCERO FROM PRO WHERE NIT = 'T1')";

zort::bench::Statements floorStatements() {
    zort::bench::Statements s = zort::bench::kOrderRunStatements;
    s["crossedCommitments"] = "SELECT * FROM FCT WHERE CNSFCT IN (" + kCrossed + ")";
    s["crossedItems"] = "SELECT * FROM FCTI WHERE CNSFCT IN (" + kCrossed + ")";
    s["settleNotes"] = "UPDATE NDC SET ACUMPAG = VALORT WHERE NDCCNS IN (" + kReceivableNotes +
                       ") AND NDCCNS IN (SELECT NDCH.NDCCNS FROM NDCH WHERE " + kReserved + ")";
    s["settleLines"] = "UPDATE NDCH SET ACUMPAG = VALOR, CNSCIG = $1, IND_FCT = '1' WHERE " + kReserved +
                       " AND NDCH.NDCCNS IN (" + kReceivableNotes + ")";
    return s;
}

// The crossed commitments' and items' paid amounts as ours left them, one UPDATE … FROM a table of
// values each.
struct CrossedPaid {
    QByteArray items, commitments;
    CrossedPaid() {
        const QString of =
            QStringLiteral("CNSFCT IN (") + QString::fromStdString(kCrossed) + QLatin1Char(')');
        const zort::bench::TextRows i = zort::bench::textRows(FCTI.def(), of);
        const zort::bench::TextRows c = zort::bench::textRows(FCT.def(), of);
        const int ik = i.indexOf("CNSFCT"), in = i.indexOf("N_CUOTA"), ip = i.indexOf("ACUM_PAG");
        const int ck = c.indexOf("CNSFCT"), cp = c.indexOf("ACUM_PAG");
        QByteArray values;
        for (const auto& r : i.rows)
            values += (values.isEmpty() ? "(" : ",(") + ("CAST('" + r[size_t(ik)] + "' AS BPCHAR),") +
                      r[size_t(in)] + ",CAST(" + r[size_t(ip)] + " AS DOUBLE PRECISION))";
        items = "UPDATE FCTI SET ACUM_PAG = v.column3 FROM (VALUES " + values +
                ") AS v WHERE FCTI.CNSFCT = v.column1 AND FCTI.N_CUOTA = v.column2";
        values.clear();
        for (const auto& r : c.rows)
            values += (values.isEmpty() ? "(" : ",(") + ("CAST('" + r[size_t(ck)] + "' AS BPCHAR),") +
                      "CAST(" + r[size_t(cp)] + " AS DOUBLE PRECISION))";
        commitments = "UPDATE FCT SET ACUM_PAG = v.column2 FROM (VALUES " + values +
                      ") AS v WHERE FCT.CNSFCT = v.column1";
    }
};

void crossingRun(benchmark::State& state, bool postgres) {
    if (zort::bench::skipWithoutServer(state, postgres)) return;
    const int payables = static_cast<int>(state.range(0));
    Db db(postgres, payables);
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    const std::unique_ptr<zort::bench::PreparedStatements> direct = zort::bench::prepare(floorStatements());
    const InvoiceList invoices = zort::bench::markedPayables(payables);
    const InvoiceList crossings = crossedReceivables();
    const NoteList notes;
    zort::bench::StatementTrace trace;
    zort::bench::Tries ours, straight, replay;
    for (auto _ : state) {
        zort::bench::undoOrderRun();
        trace.start();
        QElapsedTimer t;
        t.start();
        if (!data::ctx().beginTransaction(zort::bench::kOrderTables, 1000))
            qFatal("%s", qPrintable(data::ctx().errorText()));
        const int flag = CREAR_ORDEN(invoices, crossings, notes, QStringLiteral("T1"));
        if (flag != 0 || !data::ctx().commit()) qFatal("crossing failed");
        ours.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        const size_t sent = trace.stop();
        if (!driver.messages().empty()) qFatal("%s", qPrintable(driver.messages().front().box.text));
        const QString order = GLO::DESDE.clip();
        const QString expected = zort::bench::orderRunSums();
        const zort::bench::OrderRows written(order);
        const zort::bench::TextRows shares =
            zort::bench::textRows(CIGN.def(), QStringLiteral("CNSCIG = '") + order + QLatin1Char('\''));
        if (shares.rows.size() != size_t(payables) * kReceivables)
            qFatal("shares lost: %zu", shares.rows.size());
        const CrossedPaid paid;
        zort::bench::undoOrderRun();
        const QByteArray key = order.toUtf8();
        straight.ms.push_back(zort::bench::directOrderRun(*direct, written, key, [&] {
            direct->run("crossedCommitments", {});
            direct->run("crossedItems", {});
            direct->exec(paid.items.constData());
            direct->exec(paid.commitments.constData());
            direct->run("settleNotes", {});
            direct->run("settleLines", {key});
            direct->insert("CIGN", shares, -1, {});
        }));
        const QString floorSums = zort::bench::orderRunSums();
        if (floorSums != expected)
            qFatal("the floor wrote other sums: %s against %s", qPrintable(floorSums), qPrintable(expected));
        if (sent > 0) {
            zort::bench::undoOrderRun();
            replay.ms.push_back(trace.replayMs());
            const QString replayed = zort::bench::orderRunSums();
            if (replayed != expected)
                qFatal("the replay wrote other sums: %s against %s", qPrintable(replayed),
                       qPrintable(expected));
        }
        state.ResumeTiming();
    }
    zort::bench::reportMedians(state, ours, straight);
    if (!replay.ms.empty()) zort::bench::reportReplay(state, ours, replay);
    state.counters["us/payable"] = 1000 * ours.percentile(0.5) / payables;
}

[[maybe_unused]] const int registered =
    zort::bench::onBothDatabases("BM_CrossingRun", crossingRun, "payables", {100, 1000, 10000});

} // namespace
