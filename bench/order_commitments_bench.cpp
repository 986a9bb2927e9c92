// The commitments of one order of 20 lines among 1,000,000 payables of two items each (kept
// between runs; `--prepare` fills them), on the embedded database and (when ZORT_TEST_PG names a
// server) on PostgreSQL: from the call to the window shown with both lists filled, against the
// same two statements (the order's commitments and the first one's items the order takes) and
// the keyed reads of their rows' names, sent straight through the database's library in the same
// run (counter `ratio`, of the medians of the tries).
#include "authorisation/slc_fct_cigd.h"
#include "bench/bench_database.h"
#include "bench/window_openings.h"
#include "frame/globals.h"
#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/runtime/headless/headless_driver.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace zort;
using namespace zort::tables;
using accounting::FNSQLFMT;

namespace {

constexpr int kCommitments = 1000000;
constexpr int kThirdParties = 997;
constexpr int kLines = 20;
constexpr int kImputations = 10;
const Date kOrderDate = makeDate(2026, 5, 20);
const QString kOrder = QStringLiteral("ORDEN-BENCH");

QString key(int i) {
    return QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0'));
}
QString third(int i) {
    return QStringLiteral("T%1").arg(i % kThirdParties, 4, 10, QLatin1Char('0'));
}
QString imputation(int i, int n) {
    return QStringLiteral("5105%1").arg((i + n) % kImputations);
}
// The order's lines: commitments spread over the whole table.
int lineCommitment(int line) {
    return 1234 + line * (kCommitments / kLines);
}

void fill() {
    data::Context& context = data::ctx();
    zort::bench::addUserPartiesAndImputations(kThirdParties, third, kImputations);
    // In batches, so that the rows are never all in memory at once.
    constexpr int batch = 50000;
    std::vector<FCTRecord> heads(batch);
    std::vector<FCTIRecord> items(2 * batch);
    for (int from = 0; from < kCommitments; from += batch) {
        std::vector<const void*> headRows, itemRows;
        for (int i = from; i < std::min(kCommitments, from + batch); ++i) {
            FCTRecord& r = heads[static_cast<size_t>(i - from)];
            r.clear();
            r.CNSFCT = key(i);
            r.COMPANIA = "01";
            r.CLASE = "P";
            r.IDTERCERO = third(i);
            r.N_FACTURA = QStringLiteral("F-%1").arg(i, 7, 10, QLatin1Char('0'));
            r.F_FACTURA = kOrderDate - 60 - i % 300;
            r.F_VENCE = kOrderDate - 30 + i % 60;
            r.VR_FACTURA = r.VR_TOTAL = 1000;
            r.ACUM_PAG = i % 3 == 0 ? 1000 : 0;
            headRows.push_back(&r);
            for (int n = 1; n <= 2; ++n) {
                FCTIRecord& it = items[static_cast<size_t>(2 * (i - from) + n - 1)];
                it.clear();
                it.CNSFCT = r.CNSFCT.str();
                it.N_CUOTA = static_cast<std::int16_t>(n);
                it.IMPUTACION = imputation(i, n);
                it.F_P_C = r.F_VENCE;
                it.DB_CR = "DB";
                it.VR_TOTAL = 500;
                it.ACUM_PAG = r.ACUM_PAG / 2;
                itemRows.push_back(&it);
            }
        }
        if (!FCT.file().insertMany(headRows) || !FCTI.file().insertMany(itemRows))
            qFatal("%s", qPrintable(context.errorText()));
    }
    // The order: a line per commitment, a detail per item.
    CIG().clear();
    CIG().CNSCIG = kOrder;
    CIG().COMPANIA = "01";
    CIG().CLASE = "P";
    CIG().N_CBTE = "00000042";
    CIG().FECHA = kOrderDate;
    if (!CIG.file().insert()) qFatal("%s", qPrintable(context.errorText()));
    for (int l = 0; l < kLines; ++l) {
        const int i = lineCommitment(l);
        CIGD().clear();
        CIGD().CNSCIG = kOrder;
        CIGD().CNSFCT = key(i);
        CIGD().N_FACTURA = QStringLiteral("F-%1").arg(i, 7, 10, QLatin1Char('0'));
        CIGD().VALOR = 1000;
        if (!CIGD.file().insert()) qFatal("%s", qPrintable(context.errorText()));
        for (int n = 1; n <= 2; ++n) {
            CIGH().clear();
            CIGH().CNSCIG = kOrder;
            CIGH().CNSFCT = key(i);
            CIGH().N_CUOTA = static_cast<std::int16_t>(n);
            CIGH().IMPUTACION = imputation(i, n);
            CIGH().VALOR = 500;
            if (!CIGH.file().insert()) qFatal("%s", qPrintable(context.errorText()));
        }
    }
    context.exec(QStringLiteral("ANALYZE"));
}

bool holds() {
    using zort::bench::scalar;
    return scalar(QStringLiteral("SELECT COUNT(*) FROM FCT")) == kCommitments &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM FCTI")) == 2 * kCommitments &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM CIGD")) == kLines &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM CIGH")) == 2 * kLines &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM PRO")) == kThirdParties;
}

struct OrderData : zort::bench::BenchDatabase {
    explicit OrderData(bool postgres)
        : BenchDatabase(postgres, "bench_order_commitments_million", holds, fill) {
        zort::bench::signIn("2");
        GLO::CNSCIGSEL = kOrder;
        GLO::F_D = kOrderDate;
        CIG().clear();
        CIG().CNSCIG = kOrder;
    }
};

// The statements of the opening as the window's rows need them: the order's commitments in key
// order, a keyed read of the third party per row, the first commitment's items the order takes
// and a keyed read of the imputation per item.
std::vector<QByteArray> statements() {
    const data::Dialect& d = data::ctx().dialect();
    const QString order = FNSQLFMT(kOrder);
    std::vector<QByteArray> out;
    out.push_back(("SELECT A.* FROM FCT A WHERE (A.ESTADO = " + FNSQLFMT(QString()) +
                   " AND A.CNSFCT IN (SELECT CIGD.CNSFCT FROM CIGD WHERE CIGD.CNSCIG = " + order +
                   ")) ORDER BY " + d.orderTerm(QStringLiteral("A.CNSFCT"), false, false) + " LIMIT 100")
                      .toUtf8());
    for (int l = 0; l < kLines; ++l)
        out.push_back(("SELECT * FROM PRO WHERE IDTERCERO = " + FNSQLFMT(third(lineCommitment(l)))).toUtf8());
    const int first = lineCommitment(0);
    out.push_back(("SELECT A.* FROM FCTI A WHERE A.CNSFCT = " + FNSQLFMT(key(first)) +
                   " AND (EXISTS (SELECT 1 FROM CIGH WHERE CIGH.CNSCIG = " + order +
                   " AND CIGH.CNSFCT = A.CNSFCT AND CIGH.N_CUOTA = A.N_CUOTA)) ORDER BY " +
                   d.orderTerm(QStringLiteral("A.CNSFCT"), false, false) + ", A.N_CUOTA LIMIT 100")
                      .toUtf8());
    for (int n = 1; n <= 2; ++n)
        out.push_back(
            ("SELECT * FROM IPF WHERE COMPANIA = '01' AND IMPUTACION = " + FNSQLFMT(imputation(first, n)))
                .toUtf8());
    return out;
}

void BM_OrderCommitmentsOpenAtAMillion(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    if (zort::bench::skipWithoutServer(state, pg)) return;
    OrderData db(pg);
    size_t rows = 0, items = 0;
    zort::bench::timeOpenings(
        state, QStringLiteral("zort1:SlcFCTCIGD"), QStringLiteral("?Close"), [] { zort1::SlcFCTCIGD(); },
        statements(),
        [&](const runtime::Window& w) {
            rows = w.find(QStringLiteral("?BROWSE:1"))->rows.size();
            items = w.find(QStringLiteral("?LIST"))->rows.size();
        });
    if (rows != kLines || items != 2)
        state.SkipWithError(
            qPrintable(QStringLiteral("the window shows %1 rows and %2 items").arg(rows).arg(items)));
}

const zort::bench::Prepares prepare([](bool pg) { OrderData db(pg); });

} // namespace

BENCHMARK(BM_OrderCommitmentsOpenAtAMillion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->ArgNames({"pg"})
    ->Arg(0)
    ->Arg(1);
