// The commitment posting query over 10,000, 100,000 or 1,000,000 posted commitments (`commitments`),
// one in a hundred posted in the period asked for, kept between runs (`--prepare` fills them), on
// the embedded database and (when ZORT_TEST_PG names a server) on PostgreSQL: its first page from the opening
// to the window shown with its three lists filled, against the same statements (the page's SELECT with its
// posting test, the third parties' keyed reads, the first item and its voucher lines) sent straight through
// the database's library in the same run (counter `ratio`, of the medians of the tries). Two roads: `query` 0
// opens it with the active posted commitments (as the commitments' own menu does), 1 with the posting
// window's condition over every number.
#include "bench/bench_database.h"
#include "bench/window_openings.h"
#include "frame/globals.h"
#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/runtime/headless/headless_driver.h"
#include "queries/posting/slc_fct_cont.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace zort;
using namespace zort::tables;
using accounting::FNSQLFMT;

namespace {

constexpr int kThirdParties = 997;
constexpr int kSizes[] = {10000, 100000, 1000000}; // as the benchmark's arguments

bool inPeriod(int i) {
    return i % 100 == 0;
}
QString third(int i) {
    return QStringLiteral("T%1").arg(i % kThirdParties, 4, 10, QLatin1Char('0'));
}
QString key(int i) {
    return QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0'));
}

void fill(int commitments) {
    data::Context& context = data::ctx();
    USR().clear();
    USR().USUARIO = "ANA";
    USR.file().insert();
    for (int p = 0; p < kThirdParties; ++p) {
        PRO().clear();
        PRO().IDTERCERO = third(p);
        PRO().RAZONSOCIAL = QStringLiteral("Proveedor %1").arg(p);
        if (!PRO.file().insert()) qFatal("%s", qPrintable(context.errorText()));
    }
    constexpr int batch = 50000;
    std::vector<FCTRecord> heads(batch);
    std::vector<FCTIRecord> items(batch);
    std::vector<MCHRecord> lines(batch);
    for (int from = 0; from < commitments; from += batch) {
        std::vector<const void*> headRows, itemRows, lineRows;
        for (int i = from; i < std::min(commitments, from + batch); ++i) {
            const size_t at = static_cast<size_t>(i - from);
            FCTRecord& r = heads[at];
            r.clear();
            r.CNSFCT = key(i);
            r.COMPANIA = "01";
            r.CLASE = "P";
            r.IDTERCERO = third(i);
            r.N_FACTURA = QStringLiteral("F-%1").arg(i, 7, 10, QLatin1Char('0'));
            r.F_FACTURA = makeDate(2026, 10, 1) + i % 60;
            r.EST_CONTAB = "C";
            r.VR_FACTURA = r.VR_TOTAL = 1000;
            headRows.push_back(&r);
            FCTIRecord& it = items[at];
            it.clear();
            it.CNSFCT = r.CNSFCT.str();
            it.N_CUOTA = 1;
            it.DB_CR = "DB";
            it.VR_TOTAL = 1000;
            it.MCPCNS = QStringLiteral("V%1").arg(i, 7, 10, QLatin1Char('0'));
            itemRows.push_back(&it);
            MCHRecord& m = lines[at];
            m.clear();
            m.COMPANIA = "01";
            m.MCPCNS = it.MCPCNS.str();
            m.NROASIENTO = 1;
            m.CUENTA = "220505";
            m.VALOR = 1000;
            m.TABLA = "FCT";
            m.CNSTABLA = r.CNSFCT.str();
            m.ANO = "2026";
            m.MES = inPeriod(i) ? "11" : "10";
            lineRows.push_back(&m);
        }
        if (!FCT.file().insertMany(headRows) || !FCTI.file().insertMany(itemRows) ||
            !MCH.file().insertMany(lineRows))
            qFatal("%s", qPrintable(context.errorText()));
    }
    context.exec(QStringLiteral("ANALYZE"));
}

bool holds(int commitments) {
    using zort::bench::scalar;
    return scalar(QStringLiteral("SELECT COUNT(*) FROM FCT")) == commitments &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM MCH")) == commitments &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM USR")) == 1;
}

// The million keeps the name it was first kept under.
QByteArray keptName(int commitments) {
    return commitments == 1000000 ? QByteArrayLiteral("bench_posted_million")
                                  : "bench_posted_" + QByteArray::number(commitments);
}

struct PostedData : zort::bench::BenchDatabase {
    PostedData(bool postgres, int commitments)
        : BenchDatabase(
              postgres, keptName(commitments).constData(), [commitments] { return holds(commitments); },
              [commitments] { fill(commitments); }) {
        zort::bench::signIn("1");
        GLO::CLASE = "P";
        GLO::ANO = "2026";
        GLO::MES = "11";
    }
};

const char* const kActivePosted =
    "A.COMPANIA = '01' AND A.CLASE = 'P' AND A.ESTADO = '' AND A.EST_CONTAB = 'C'";
const char* const kEveryNumber =
    "A.COMPANIA = '01' AND A.CLASE = 'P' AND A.N_FACTURA >= '' AND A.N_FACTURA <= 'ZZZZZZZZZZ'";

// The first page as the query reads it: by third party, the posted ones of the period.
std::vector<QByteArray> statements(const char* condition) {
    const data::Dialect& d = data::ctx().dialect();
    QStringList order;
    for (const char* column : {"A.IDTERCERO", "A.COMPANIA", "A.CLASE", "A.N_FACTURA", "A.CNSFCT"})
        order << d.orderTerm(QString::fromLatin1(column), false, false);
    const QString page = QStringLiteral("SELECT A.* FROM FCT A WHERE ((") + QString::fromLatin1(condition) +
                         QStringLiteral(") AND ") + zort1::VerificaContabilizacion() +
                         QStringLiteral(") ORDER BY ") + order.join(QStringLiteral(", ")) +
                         QStringLiteral(" LIMIT 100");
    std::vector<QByteArray> out{page.toUtf8()};
    for (int k = 0; k < 100; ++k)
        out.push_back(("SELECT * FROM PRO WHERE IDTERCERO = " + FNSQLFMT(third(0))).toUtf8());
    out.push_back(
        "SELECT A.* FROM FCTI A WHERE A.CNSFCT = 'K0000000' ORDER BY A.CNSFCT, A.N_CUOTA LIMIT 100");
    out.push_back(
        "SELECT A.* FROM MCH A WHERE A.COMPANIA = '01' AND A.MCPCNS = 'V0000000' ORDER BY A.COMPANIA, "
        "A.MCPCNS, A.NROASIENTO LIMIT 100");
    for (const char* read : {"SELECT * FROM CUE WHERE COMPANIA = '01' AND CUENTA = '220505'",
                             "SELECT * FROM MCP WHERE COMPANIA = '01' AND MCPCNS = 'V0000000'",
                             "SELECT * FROM CBT WHERE COMPANIA = '01' AND COMPROBANTE = ''"})
        out.push_back(read);
    return out;
}

void BM_PostingQueryFirstPage(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    if (zort::bench::skipWithoutServer(state, pg)) return;
    PostedData db(pg, int(state.range(2)));
    const char* condition = state.range(1) != 0 ? kEveryNumber : kActivePosted;
    GLO::FILTRADO = condition;
    const std::vector<QByteArray> sql = statements(condition);
    size_t rows = 0, lines = 0;
    zort::bench::timeOpenings(
        state, QStringLiteral("zort1:SlcFCTcont"), QStringLiteral("?CLOSE"),
        [] {
            data::ctx().GlobalRequest = 0;
            zort1::SlcFCTcont();
        },
        sql,
        [&](const runtime::Window& w) {
            rows = w.find(QStringLiteral("?BROWSE:1"))->rows.size();
            lines = w.find(QStringLiteral("?LIST:2"))->rows.size();
        });
    if (rows != 100 || lines != 1)
        state.SkipWithError(
            qPrintable(QStringLiteral("the page shows %1 rows and %2 lines").arg(rows).arg(lines)));
}

const zort::bench::Prepares prepare([](bool pg) {
    for (int commitments : kSizes)
        PostedData db(pg, commitments);
});

} // namespace

BENCHMARK(BM_PostingQueryFirstPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->ArgNames({"pg", "query", "commitments"})
    ->ArgsProduct({{0, 1}, {0, 1}, {10000, 100000, 1000000}});
