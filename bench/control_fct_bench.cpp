// The paid-amount recomputation of one commitment of 200 items paid by 20 orders (each line with
// details for 10 of the items), on the embedded database and (when ZORT_TEST_PG names a server) on
// PostgreSQL. Set beside the same keyed reads and updates sent straight through the database's
// library in the same run, in one transaction: the commitment read and zeroed, its items read and
// each zeroed, its lines read, and per line the commitment read and raised, the items read, the
// detail of each item looked for by its key and the items it pays raised. `ratio` is our time
// over that floor.
#include "bench/bench_database.h"
#include "bench/prepared_statements.h"
#include "orders/control_fct.h"
#include "platform/data/context.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/text_safety.h"
#include "platform/runtime/headless/headless_driver.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <map>

using namespace zort;
using namespace zort::tables;

namespace {

constexpr int kItems = 200;
constexpr int kOrders = 20;
// kOrders has to divide kItems: with 205 items the quotient stays 10, and item index 204 would get
// the key O020, for which no line is inserted.
constexpr int kPerLine = kItems / kOrders;
const QString kCommitment = QStringLiteral("K00001");

// Padded to three digits so that the keys sort as text in the order of their numbers: O002 comes
// before O010.
QString orderKey(int o) {
    return QStringLiteral("O%1").arg(o, 3, 10, QLatin1Char('0'));
}

// The throwaway database with its one commitment. The amounts agree at both levels: 20 lines of
// 1000 and 200 details of 100 each come to 20000, the sum recompute() checks for.
struct Db : zort::bench::BenchDatabase {
    explicit Db(bool postgres) : BenchDatabase(postgres, "bench_controlfct_") {
        FCT().clear();
        FCT().CNSFCT = kCommitment;
        FCT().COMPANIA = "01";
        FCT().CLASE = "P";
        FCT().N_FACTURA = "F1";
        FCT().VR_TOTAL = 1000.0 * kItems;
        FCT.file().insert();
        std::vector<FCTIRecord> items(kItems);
        std::vector<CIGDRecord> lines(kOrders);
        std::vector<CIGHRecord> details(kItems);
        // These hold pointers into the three vectors above, which are sized up front and must not
        // grow before insertMany has read the rows.
        std::vector<const void*> itemRows, lineRows, detailRows;
        for (int i = 0; i < kItems; ++i) {
            FCTIRecord& r = items[size_t(i)];
            r.clear();
            r.CNSFCT = kCommitment;
            r.N_CUOTA = static_cast<std::int16_t>(i + 1);
            r.IMPUTACION = QStringLiteral("I%1").arg(i % 7);
            r.VR_TOTAL = 1000;
            r.DB_CR = "DB";
            itemRows.push_back(&r);
            CIGHRecord& d = details[size_t(i)];
            d.clear();
            // Items go to the orders in consecutive blocks of kPerLine: index 37 is N_CUOTA 38,
            // paid by O003.
            d.CNSCIG = orderKey(i / kPerLine);
            d.CNSFCT = kCommitment;
            d.N_CUOTA = r.N_CUOTA;
            d.IMPUTACION = r.IMPUTACION.str();
            d.VALOR = 100;
            d.DB_CR = "DB";
            detailRows.push_back(&d);
        }
        for (int o = 0; o < kOrders; ++o) {
            CIGDRecord& l = lines[size_t(o)];
            l.clear();
            l.CNSCIG = orderKey(o);
            l.CNSFCT = kCommitment;
            l.VALOR = 100.0 * kPerLine;
            lineRows.push_back(&l);
        }
        if (!FCTI.file().insertMany(itemRows) || !CIGD.file().insertMany(lineRows) ||
            !CIGH.file().insertMany(detailRows))
            qFatal("%s", qPrintable(context->errorText()));
        // Rows just loaded may have no planner statistics yet; without them PostgreSQL could
        // choose poor plans and distort the timings.
        if (postgres) context->exec(QStringLiteral("ANALYZE"));
    }
};

// Values are bound by parameter number, not by place in the text: setItem takes commitment, item,
// then amount, though the amount stands first in its UPDATE.
const zort::bench::Statements kStatements{
    {"fct", "SELECT * FROM FCT WHERE CNSFCT = $1"},
    {"setFct", "UPDATE FCT SET ACUM_PAG = $2 WHERE CNSFCT = $1"},
    {"items", "SELECT * FROM FCTI WHERE CNSFCT = $1 ORDER BY N_CUOTA"},
    {"setItem", "UPDATE FCTI SET ACUM_PAG = $3 WHERE CNSFCT = $1 AND N_CUOTA = $2"},
    {"lines", "SELECT * FROM CIGD WHERE CNSFCT = $1 ORDER BY CNSFCT, CNSCIG"},
    {"detail", "SELECT * FROM CIGH WHERE CNSCIG = $1 AND CNSFCT = $2 AND N_CUOTA = $3 AND IMPUTACION = $4"},
};

int column(const data::TableDef& t, const char* field) {
    return t.fieldIndex(QString::fromLatin1(field));
}

// Returns the milliseconds from before the BEGIN to after the COMMIT. It zeroes the amounts before
// raising them, so each run ends with the same figures however often it is repeated.
double directRun(zort::bench::PreparedStatements& d, bool postgres) {
    const QByteArray k = kCommitment.toUtf8();
    const std::vector<int> itemColumns{column(FCTI.def(), "N_CUOTA"), column(FCTI.def(), "IMPUTACION"),
                                       column(FCTI.def(), "ACUM_PAG")};
    const std::vector<int> lineColumns{column(CIGD.def(), "CNSCIG"), column(CIGD.def(), "VALOR")};
    const std::vector<int> fctColumns{column(FCT.def(), "ACUM_PAG")};
    const std::vector<int> detailColumns{column(CIGH.def(), "VALOR")};
    QElapsedTimer t;
    t.start();
    // Both forms take the write lock at the start, before the first read, rather than at the first
    // update.
    d.exec(postgres ? "BEGIN; LOCK TABLE FCT, FCTI IN EXCLUSIVE MODE" : "BEGIN IMMEDIATE");
    d.run("fct", {k}, fctColumns);
    d.run("setFct", {k, "0"}, {});
    for (const auto& item : d.run("items", {k}, itemColumns))
        d.run("setItem", {k, item[0], "0"}, {});
    // The running sum of each item, keyed by its number as text, since setItem writes a whole
    // amount and not an increment.
    std::map<QByteArray, double> paid;
    double header = 0;
    for (const auto& line : d.run("lines", {k}, lineColumns)) {
        d.run("fct", {k}, fctColumns);
        header += line[1].toDouble();
        // QByteArray::number keeps six significant digits by default, enough for the steps 1000,
        // 2000 … 20000; larger or fractional amounts would need a precision given.
        d.run("setFct", {k, QByteArray::number(header)}, {});
        for (const auto& item : d.run("items", {k}, itemColumns)) {
            const zort::bench::Rows found = d.run("detail", {line[0], k, item[0], item[1]}, detailColumns);
            // The usual case: each line looks up all 200 items and finds 10, so 4000 look-ups give
            // 200 hits.
            if (found.empty()) continue;
            const double now = paid[item[0]] += found[0][0].toDouble();
            d.run("setItem", {k, item[0], QByteArray::number(now)}, {});
        }
    }
    d.exec("COMMIT");
    return double(t.nsecsElapsed()) / 1e6;
}

void recompute(benchmark::State& state, bool postgres) {
    if (zort::bench::skipWithoutServer(state, postgres)) return;
    Db db(postgres);
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    // Prepared once the tables exist, and declared after db so that the statements are destroyed
    // before the database.
    const std::unique_ptr<zort::bench::PreparedStatements> direct = zort::bench::prepare(kStatements);
    double ours = 0, straight = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        zort1::CONTROLFCT(kCommitment);
        ours += double(t.nsecsElapsed()) / 1e6;
        // The checks and the direct run stay out of the benchmark's own time; the ratio comes from
        // the two separately timed sums.
        state.PauseTiming();
        if (!driver.stops().isEmpty()) qFatal("%s", qPrintable(driver.stops().front()));
        // Checked before directRun, which writes the same 20000 itself and would cover a wrong
        // result. FCT holds a single row, so no condition is needed, and the -1 of a failed query
        // is caught here too.
        if (zort::bench::scalar(QStringLiteral("SELECT ACUM_PAG FROM FCT")) != 100LL * kItems)
            qFatal("wrong paid amount");
        straight += directRun(*direct, postgres);
        state.ResumeTiming();
    }
    zort::bench::reportTotals(state, ours, straight);
}

void BM_ControlFCT200Items20Orders_SQLite(benchmark::State& s) {
    recompute(s, false);
}

void BM_ControlFCT200Items20Orders_PostgreSQL(benchmark::State& s) {
    recompute(s, true);
}

} // namespace

// The iterations share one database, filled once before the timed loop.
BENCHMARK(BM_ControlFCT200Items20Orders_SQLite)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ControlFCT200Items20Orders_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(20);
