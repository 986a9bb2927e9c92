// The query of commitments pending authorisation over a million posted commitments of five items
// each (kept between runs; `--prepare` fills them), on SQLite and (when ZORT_TEST_PG names a
// server) PostgreSQL: the first page as the scripted user sees it, from the call to the window
// shown with its rows, set against the same page read straight through the database's library
// (the page's statement, the names of its third parties and the items of its first row): `ratio`.
#include "authorisation/slc_fct_pag.h"
#include "bench/bench_database.h"
#include "platform/accounting/sql.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/runtime/headless/headless_driver.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace zort;
using namespace zort::tables;
using accounting::FNSQLFMT;

namespace {

constexpr int kCommitments = 1000000;
constexpr int kItems = 5;
constexpr int kThirdParties = 997;

// The user, the third parties and the commitments: posted payables, a tenth fully paid, the
// others with their first four items paid and the fifth open.
void fill() {
    data::Context& context = data::ctx();
    USR().clear();
    USR().USUARIO = "ANA";
    USR.file().insert();
    std::vector<PRORecord> parties(kThirdParties);
    std::vector<const void*> partyRows;
    for (int p = 0; p < kThirdParties; ++p) {
        parties[p].clear();
        parties[p].IDTERCERO = QStringLiteral("T%1").arg(p, 4, 10, QLatin1Char('0'));
        parties[p].RAZONSOCIAL = QStringLiteral("Proveedor %1 Ltda").arg(p);
        partyRows.push_back(&parties[p]);
    }
    if (!PRO.file().insertMany(partyRows)) qFatal("%s", qPrintable(context.errorText()));
    constexpr int batch = 20000;
    std::vector<FCTRecord> heads(batch);
    std::vector<FCTIRecord> items(batch * kItems);
    for (int from = 0; from < kCommitments; from += batch) {
        std::vector<const void*> headRows, itemRows;
        for (int i = from; i < std::min(kCommitments, from + batch); ++i) {
            const bool paid = i % 10 == 0;
            FCTRecord& h = heads[static_cast<size_t>(i - from)];
            h.clear();
            h.CNSFCT = QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0'));
            h.COMPANIA = "01";
            h.CLASE = "P";
            h.IDTERCERO = QStringLiteral("T%1").arg(i % kThirdParties, 4, 10, QLatin1Char('0'));
            h.N_FACTURA = QStringLiteral("F-%1").arg(i);
            h.F_FACTURA = makeDate(2026, 1 + i % 12, 1 + i % 28);
            h.VR_FACTURA = 500;
            h.VR_TOTAL = 500;
            h.ACUM_PAG = paid ? 500 : 400;
            h.EST_CONTAB = "C";
            headRows.push_back(&h);
            for (int n = 1; n <= kItems; ++n) {
                FCTIRecord& r = items[static_cast<size_t>((i - from) * kItems + n - 1)];
                r.clear();
                r.CNSFCT = h.CNSFCT.str();
                r.N_CUOTA = static_cast<std::int16_t>(n);
                r.IMPUTACION = QStringLiteral("2205%1").arg(n);
                r.F_P_C = makeDate(2026, 1 + n, 10);
                r.VR_TOTAL = 100;
                r.ACUM_PAG = paid || n < kItems ? 100 : 0;
                r.DB_CR = "CR";
                itemRows.push_back(&r);
            }
        }
        if (!FCT.file().insertMany(headRows) || !FCTI.file().insertMany(itemRows))
            qFatal("%s", qPrintable(context.errorText()));
    }
    context.exec(QStringLiteral("ANALYZE"));
}

bool holds() {
    using zort::bench::scalar;
    return scalar(QStringLiteral("SELECT COUNT(*) FROM FCT")) == kCommitments &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM FCTI")) == kCommitments * kItems &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM PRO")) == kThirdParties;
}

struct Pending : zort::bench::BenchDatabase {
    explicit Pending(bool postgres) : BenchDatabase(postgres, "bench_pending_million", holds, fill) {
        zort::bench::signIn("2");
    }
};

// The page the window shows, read directly: its statement (range, filter, key order, 100 rows),
// the names of its third parties in one statement, and the items of its first commitment; every
// value read. Milliseconds.
double direct(const data::Dialect& d) {
    QElapsedTimer clock;
    clock.start();
    QStringList order;
    for (const char* column : {"A.COMPANIA", "A.CLASE", "A.IDTERCERO", "A.N_FACTURA", "A.CNSFCT"})
        order << d.orderTerm(QString::fromLatin1(column), false, false);
    QSqlQuery q(data::ctx().db());
    q.setForwardOnly(true);
    const QString page =
        QStringLiteral("SELECT A.* FROM FCT A WHERE A.COMPANIA = '01' AND A.CLASE = 'P' AND A.COMPANIA = ") +
        FNSQLFMT(QStringLiteral("01")) + QStringLiteral(" AND A.CLASE = ") + FNSQLFMT(QStringLiteral("P")) +
        QStringLiteral(" AND A.ESTADO = ") + FNSQLFMT(QStringLiteral(" ")) +
        QStringLiteral(" AND A.EST_CONTAB <> ") + FNSQLFMT(QStringLiteral(" ")) +
        QStringLiteral(
            " AND A.ACUM_PAG < A.VR_TOTAL AND EXISTS(SELECT 1 FROM FCTI WHERE FCTI.CNSFCT = A.CNSFCT AND "
            "FCTI.ACUM_PAG < FCTI.VR_TOTAL) ORDER BY ") +
        order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 100");
    if (!q.exec(page)) qFatal("%s", qPrintable(q.lastError().text()));
    const int columns = q.record().count();
    const int third = q.record().indexOf(QStringLiteral("IDTERCERO"));
    const int key = q.record().indexOf(QStringLiteral("CNSFCT"));
    QStringList parties;
    QString first;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        parties << FNSQLFMT(q.value(third).toString().trimmed());
        if (first.isEmpty()) first = q.value(key).toString().trimmed();
    }
    if (!q.exec(QStringLiteral("SELECT * FROM PRO WHERE IDTERCERO IN (") + parties.join(QLatin1Char(',')) +
                QLatin1Char(')')))
        qFatal("%s", qPrintable(q.lastError().text()));
    while (q.next())
        benchmark::DoNotOptimize(q.value(1));
    if (!q.exec(QStringLiteral("SELECT * FROM FCTI WHERE CNSFCT = ") + FNSQLFMT(first) +
                QStringLiteral(" ORDER BY CNSFCT, N_CUOTA LIMIT 100")))
        qFatal("%s", qPrintable(q.lastError().text()));
    while (q.next())
        benchmark::DoNotOptimize(q.value(1));
    return double(clock.nsecsElapsed()) / 1e6;
}

void BM_PendingFirstPageAtAMillion(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    if (zort::bench::skipWithoutServer(state, pg)) return;
    Pending p(pg);
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    zort::bench::Tries shown, straight;
    size_t rows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        driver.reset();
        driver.opens(QStringLiteral("Zort1:SlcFCTPag"))
            .inspect([&](const runtime::Window& w) {
                shown.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
                rows = w.find(QStringLiteral("?BROWSE:1"))->rows.size();
            })
            .press(QStringLiteral("?Close"));
        clock.start();
        zort1::SlcFCTPag::open();
        if (!driver.clean()) state.SkipWithError(qPrintable(driver.report()));
        straight.ms.push_back(direct(p.context->dialect()));
    }
    shown.report(state, "first page");
    straight.report(state, "direct");
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["ratio"] = shown.percentile(0.5) / straight.percentile(0.5);
}

const zort::bench::Prepares prepare([](bool pg) { Pending p(pg); });

} // namespace

BENCHMARK(BM_PendingFirstPageAtAMillion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->ArgNames({"pg"})
    ->Arg(0)
    ->Arg(1);
