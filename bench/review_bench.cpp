// The due-date review and the statement of account over payables with two items each, one
// commitment in a hundred still open: the review over 1,000,000, the statement over 10,000, 100,000
// and 1,000,000 (`commitments`), kept between runs (`--prepare` fills them), on the
// embedded database and (when ZORT_TEST_PG names a server) on PostgreSQL: the review's first page,
// "Programadas" and "General", and the general statement's, of every third party and of one,
// each from the opening to the window shown with both lists filled, against the floor: the page's
// rows with their third parties' names and the first row's items with their imputations', one
// statement each, sent straight through the database's library in the same run (counter `ratio`,
// of the medians of the tries); beside it our own statements replayed one by one ("overhead").
#include "bench/bench_database.h"
#include "bench/window_openings.h"
#include "frame/globals.h"
#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/data/rows.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/runtime/headless/headless_driver.h"
#include "queries/review/revisar_fct.h"
#include "queries/statements/slc_fct.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <utility>

using namespace zort;
using namespace zort::tables;
using accounting::FNSQLFMT;

namespace {

constexpr int kMillion = 1000000;
constexpr int kSizes[] = {10000, 100000, kMillion}; // as the statement's arguments
constexpr int kThirdParties = 997;
constexpr int kImputations = 10;
const Date kRef = makeDate(2026, 3, 31);

bool open(int i) {
    return i % 100 == 0;
}
QString third(int i) {
    return QStringLiteral("T%1").arg(i % kThirdParties, 4, 10, QLatin1Char('0'));
}

void fill(int commitments) {
    data::Context& context = data::ctx();
    zort::bench::addUserPartiesAndImputations(kThirdParties, third, kImputations);
    // In batches, so that the rows are never all in memory at once.
    constexpr int batch = 50000;
    std::vector<FCTRecord> heads(batch);
    std::vector<FCTIRecord> items(2 * batch);
    for (int from = 0; from < commitments; from += batch) {
        std::vector<const void*> headRows, itemRows;
        for (int i = from; i < std::min(commitments, from + batch); ++i) {
            FCTRecord& r = heads[static_cast<size_t>(i - from)];
            r.clear();
            r.CNSFCT = QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0'));
            r.COMPANIA = "01";
            r.CLASE = "P";
            r.IDTERCERO = third(i);
            r.N_FACTURA = QStringLiteral("F-%1").arg(i, 7, 10, QLatin1Char('0'));
            r.F_FACTURA = kRef - 400 + i % 365;
            // The open ones fall due by the reference date, the paid ones on either side of it.
            r.F_VENCE = open(i) ? kRef - (i / 100) % 60 : kRef - 200 + i % 400;
            r.VR_FACTURA = r.VR_TOTAL = 1000;
            r.ACUM_PAG = open(i) ? 0 : 1000;
            headRows.push_back(&r);
            for (int n = 1; n <= 2; ++n) {
                FCTIRecord& it = items[static_cast<size_t>(2 * (i - from) + n - 1)];
                it.clear();
                it.CNSFCT = r.CNSFCT.str();
                it.N_CUOTA = static_cast<std::int16_t>(n);
                it.IMPUTACION = QStringLiteral("5105%1").arg((i + n) % kImputations);
                it.F_P_C = r.F_VENCE;
                it.DB_CR = "DB";
                it.VR_TOTAL = 500;
                it.ACUM_PAG = open(i) ? 0 : 500;
                itemRows.push_back(&it);
            }
        }
        if (!FCT.file().insertMany(headRows) || !FCTI.file().insertMany(itemRows))
            qFatal("%s", qPrintable(context.errorText()));
    }
    context.exec(QStringLiteral("ANALYZE"));
}

bool holds(int commitments) {
    using zort::bench::scalar;
    return scalar(QStringLiteral("SELECT COUNT(*) FROM FCT")) == commitments &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM FCTI")) == 2 * commitments &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM PRO")) == kThirdParties &&
           scalar(QStringLiteral("SELECT COUNT(*) FROM USR")) == 1;
}

// The million keeps the name it was first kept under.
QByteArray keptName(int commitments) {
    return commitments == kMillion ? QByteArrayLiteral("bench_review_million")
                                   : "bench_review_" + QByteArray::number(commitments);
}

struct ReviewData : zort::bench::BenchDatabase {
    ReviewData(bool postgres, int commitments)
        : BenchDatabase(
              postgres, keptName(commitments).constData(), [commitments] { return holds(commitments); },
              [commitments] { fill(commitments); }) {
        zort::bench::signIn("1");
        GLO::CLASE_NOM = "";
        GLO::F_D = kRef;
    }
};

// The order terms of `columns`, as the list sends them.
QStringList orderOf(std::initializer_list<const char*> columns) {
    QStringList order;
    for (const char* column : columns)
        order << data::ctx().dialect().orderTerm(QString::fromLatin1(column), false, false);
    return order;
}

// The statements of the first page as the review sends them: the commitments' page under the
// kind's condition, a keyed read of each third party the page shows, the first commitment's items and a
// keyed read of the imputation per item.
std::vector<QByteArray> statements(bool programadas) {
    const QString due = FNSQLFMT(isoDate(kRef));
    const QStringList order = orderOf({"A.COMPANIA", "A.CLASE", "A.IDTERCERO", "A.N_FACTURA", "A.CNSFCT"});
    QString page =
        QStringLiteral("SELECT A.* FROM FCT A WHERE A.COMPANIA = '01' AND A.CLASE = 'P' AND (A.ESTADO = '' "
                       "AND A.VR_TOTAL > A.ACUM_PAG");
    if (programadas)
        page += QStringLiteral(" AND (A.F_VENCE IS NULL OR A.F_VENCE <= ") + due + QLatin1Char(')');
    page += QStringLiteral(") ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 100");
    std::vector<QByteArray> out{page.toUtf8()};
    // The page's rows: the open ones first in the order of third party and number.
    std::vector<std::pair<QString, int>> shown;
    for (int i = 0; i < kMillion; i += 100)
        shown.emplace_back(third(i), i);
    std::sort(shown.begin(), shown.end());
    shown.resize(100);
    QString last;
    for (const auto& [t, i] : shown)
        if (std::exchange(last, t) != t)
            out.push_back(("SELECT * FROM PRO WHERE IDTERCERO = " + FNSQLFMT(t)).toUtf8());
    QString items =
        QStringLiteral("SELECT A.* FROM FCTI A WHERE A.CNSFCT = 'K0000000' AND (A.VR_TOTAL > A.ACUM_PAG");
    if (programadas) items += QStringLiteral(" AND (A.F_P_C IS NULL OR A.F_P_C <= ") + due + QLatin1Char(')');
    items += QStringLiteral(") ORDER BY A.CNSFCT, A.N_CUOTA LIMIT 100");
    out.push_back(items.toUtf8());
    for (int n = 1; n <= 2; ++n)
        out.push_back(("SELECT * FROM IPF WHERE COMPANIA = '01' AND IMPUTACION = " +
                       FNSQLFMT(QStringLiteral("5105%1").arg(n % kImputations)))
                          .toUtf8());
    return out;
}

// The floor of a first page: the page's rows with the columns the list shows and their third
// party's name in one statement, and the first row's items with their imputations' descriptions in
// another. `where` is the page's condition and `order` its order; `first` the first row's number;
// `paidToo` keeps the items paid in full.
std::vector<QByteArray> floorOf(const QString& where, const QStringList& order, const QString& first,
                                bool programadas, bool paidToo) {
    const QString due = FNSQLFMT(isoDate(kRef));
    QString page =
        QStringLiteral("SELECT A.IDTERCERO, A.N_FACTURA, A.F_FACTURA, A.F_VENCE, A.VR_TOTAL, A.VR_FACTURA, "
                       "A.ACUM_PAG, A.TRANSACCION, A.TIPO_CAL, A.ESTADO, A.CNSFCT, A.COMPANIA, A.CLASE, "
                       "A.TIPO, A.COBRADOR, A.VENDEDOR, P.RAZONSOCIAL FROM FCT A LEFT JOIN PRO P ON "
                       "P.IDTERCERO = A.IDTERCERO WHERE ") +
        where + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) +
        QStringLiteral(" LIMIT 100");
    QString items =
        QStringLiteral("SELECT A.N_CUOTA, A.IMPUTACION, A.F_P_C, A.VR_TOTAL, A.ACUM_PAG, A.DB_CR, "
                       "A.ESTADO, A.CNSFCT, I.DESCRIPCION FROM FCTI A LEFT JOIN IPF I ON "
                       "I.COMPANIA = '01' AND I.IMPUTACION = A.IMPUTACION WHERE A.CNSFCT = ") +
        FNSQLFMT(first) + QStringLiteral(" AND (A.VR_TOTAL ") + QLatin1String(paidToo ? ">=" : ">") +
        QStringLiteral(" A.ACUM_PAG");
    if (programadas) items += QStringLiteral(" AND (A.F_P_C IS NULL OR A.F_P_C <= ") + due + QLatin1Char(')');
    items += QStringLiteral(") ORDER BY A.CNSFCT, A.N_CUOTA LIMIT 100");
    return {page.toUtf8(), items.toUtf8()};
}

// The window opened and shown with both lists, against `sql` run directly and `replay`, our own
// statements, `state`'s tries; the page must show `pageRows`.
void firstPage(benchmark::State& state, const char* window, void (*open)(),
               const std::vector<QByteArray>& sql, const std::vector<QByteArray>& replay,
               size_t pageRows = 100) {
    size_t rows = 0, items = 0;
    zort::bench::timeOpenings(
        state, QString::fromLatin1(window), QStringLiteral("?CLOSE"), open, sql,
        [&](const runtime::Window& w) {
            rows = w.find(QStringLiteral("?BROWSE:1"))->rows.size();
            items = w.find(QStringLiteral("?LIST"))->rows.size();
        },
        replay);
    if (rows != pageRows || items != 2)
        state.SkipWithError(
            qPrintable(QStringLiteral("the page shows %1 rows and %2 items").arg(rows).arg(items)));
}

std::vector<QByteArray> reviewFloor(bool programadas) {
    const QStringList order = orderOf({"A.COMPANIA", "A.CLASE", "A.IDTERCERO", "A.N_FACTURA", "A.CNSFCT"});
    QString where =
        QStringLiteral("A.COMPANIA = '01' AND A.CLASE = 'P' AND (A.ESTADO = '' AND A.VR_TOTAL > A.ACUM_PAG");
    if (programadas)
        where += QStringLiteral(" AND (A.F_VENCE IS NULL OR A.F_VENCE <= ") + FNSQLFMT(isoDate(kRef)) +
                 QLatin1Char(')');
    return floorOf(where + QLatin1Char(')'), order, QStringLiteral("K0000000"), programadas, false);
}

void BM_ReviewFirstPage(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    const bool programadas = state.range(1) != 0;
    if (zort::bench::skipWithoutServer(state, pg)) return;
    ReviewData db(pg, kMillion);
    GLO::TP_REV = programadas ? "Programadas" : "General";
    GLO::SELEC = "No";
    firstPage(
        state, "zort1:RevisarFCT", [] { zort1::RevisarFCT(); }, reviewFloor(programadas),
        statements(programadas));
}

// The commitments the general statement's first page shows, on its first tab (by third party):
// every third party's, or those of one (`party` >= 0), by third party and number.
std::vector<int> statementPage(int commitments, int party) {
    std::vector<std::pair<QString, int>> all;
    for (int i = party >= 0 ? party : 0; i < commitments; i += party >= 0 ? kThirdParties : 1)
        all.emplace_back(third(i), i);
    const size_t shown = std::min<size_t>(100, all.size());
    std::partial_sort(all.begin(), all.begin() + std::ptrdiff_t(shown), all.end());
    std::vector<int> page;
    for (size_t k = 0; k < shown; ++k)
        page.push_back(all[k].second);
    return page;
}

// Its statements as the window sends them: the page, a keyed read of each third party it shows,
// the first row's items and a keyed read of the imputation per item.
std::vector<QByteArray> statementStatements(const std::vector<int>& shown, int party) {
    const QStringList order = orderOf({"A.IDTERCERO", "A.COMPANIA", "A.CLASE", "A.N_FACTURA", "A.CNSFCT"});
    QString page = QStringLiteral("SELECT A.* FROM FCT A WHERE (A.COMPANIA = '01' AND A.CLASE = 'P' AND "
                                  "A.ESTADO = '' AND A.VR_TOTAL >= A.ACUM_PAG");
    if (party >= 0)
        page += QStringLiteral(" AND A.IDTERCERO >= ") + FNSQLFMT(third(party)) +
                QStringLiteral(" AND A.IDTERCERO <= ") + FNSQLFMT(third(party));
    page += QStringLiteral(") ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 100");
    std::vector<QByteArray> out{page.toUtf8()};
    QString last;
    for (int i : shown)
        if (std::exchange(last, third(i)) != third(i))
            out.push_back(("SELECT * FROM PRO WHERE IDTERCERO = " + FNSQLFMT(third(i))).toUtf8());
    const int first = shown.front();
    out.push_back(("SELECT A.* FROM FCTI A WHERE A.CNSFCT = " +
                   FNSQLFMT(QStringLiteral("K%1").arg(first, 7, 10, QLatin1Char('0'))) +
                   " AND (A.VR_TOTAL >= A.ACUM_PAG) ORDER BY A.CNSFCT, A.N_CUOTA LIMIT 100")
                      .toUtf8());
    for (int n = 1; n <= 2; ++n)
        out.push_back(("SELECT * FROM IPF WHERE COMPANIA = '01' AND IMPUTACION = " +
                       FNSQLFMT(QStringLiteral("5105%1").arg((first + n) % kImputations)))
                          .toUtf8());
    return out;
}

std::vector<QByteArray> statementFloor(int party) {
    const QStringList order = orderOf({"A.IDTERCERO", "A.COMPANIA", "A.CLASE", "A.N_FACTURA", "A.CNSFCT"});
    QString where =
        QStringLiteral("(A.COMPANIA = '01' AND A.CLASE = 'P' AND A.ESTADO = '' AND A.VR_TOTAL >= A.ACUM_PAG");
    if (party >= 0)
        where += QStringLiteral(" AND A.IDTERCERO >= ") + FNSQLFMT(third(party)) +
                 QStringLiteral(" AND A.IDTERCERO <= ") + FNSQLFMT(third(party));
    const int first = party >= 0 ? party : 0;
    return floorOf(where + QLatin1Char(')'), order, QStringLiteral("K%1").arg(first, 7, 10, QLatin1Char('0')),
                   false, true);
}

void BM_StatementFirstPage(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    const int party = static_cast<int>(state.range(1));
    const int commitments = static_cast<int>(state.range(2));
    if (zort::bench::skipWithoutServer(state, pg)) return;
    ReviewData db(pg, commitments);
    const std::vector<int> shown = statementPage(commitments, party);
    GLO::TP_REV = "General";
    GLO::SELEC = party >= 0 ? "Tercero" : "No";
    GLO::DESDE = GLO::HASTA = party >= 0 ? third(party) : QString();
    firstPage(
        state, "zort1:SlcFCT", [] { zort1::SlcFCT(); }, statementFloor(party),
        statementStatements(shown, party), shown.size());
}

const zort::bench::Prepares prepare([](bool pg) {
    for (int commitments : kSizes)
        ReviewData db(pg, commitments);
});

} // namespace

BENCHMARK(BM_ReviewFirstPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->ArgNames({"pg", "programadas"})
    ->ArgsProduct({{0, 1}, {1, 0}});
BENCHMARK(BM_StatementFirstPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->ArgNames({"pg", "third", "commitments"})
    ->ArgsProduct({{0, 1}, {-1, 500}, {10000, 100000, kMillion}});
