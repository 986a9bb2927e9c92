// The order voucher over 1,000 orders of 20 details (four commitments of five items each) on the
// embedded database and (when ZORT_TEST_PG names a server) on PostgreSQL: the whole report, from
// the output choice to the preview, against the same statements and keyed reads sent straight
// through the database's library in the same run (counter `ratio`, of the medians of 7 tries). Then
// the vouchers printed to PDF, at 100 and 1,000 orders, against their rows read in one statement
// and their pages drawn straight through QPdfWriter.
#include "bench/bench_database.h"
#include "bench/pdf_floor.h"
#include "bench/window_openings.h"
#include "frame/globals.h"
#include "orders/rpt_cig.h"
#include "platform/accounting/sql.h"
#include "platform/data/rows.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/data/text_safety.h"
#include "platform/reports/output.h"
#include "platform/runtime/headless/headless_driver.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zort;
using namespace zort::tables;

namespace {

constexpr int kCommitments = 4;
constexpr int kItems = 5;

void fill(int orderCount) {
    std::vector<CIGRecord> orders(orderCount);
    std::vector<CIGDRecord> lines(orderCount * kCommitments);
    std::vector<CIGHRecord> details(orderCount * kCommitments * kItems);
    std::vector<const void*> o, l, d;
    for (int n = 0; n < orderCount; ++n) {
        CIGRecord& c = orders[n];
        c.clear();
        c.CNSCIG = QStringLiteral("K%1").arg(n, 6, 10, QLatin1Char('0'));
        c.COMPANIA = "01";
        c.CLASE = "P";
        c.N_ORDEN = QStringLiteral("OP-%1").arg(n, 6, 10, QLatin1Char('0'));
        c.N_CBTE = c.N_ORDEN.str();
        c.IDTERCERO = QStringLiteral("T%1").arg(n % 50);
        c.VALOR = 2000;
        o.push_back(&c);
        for (int f = 0; f < kCommitments; ++f) {
            CIGDRecord& g = lines[n * kCommitments + f];
            g.clear();
            g.CNSCIG = c.CNSCIG.str();
            g.CNSFCT = QStringLiteral("F%1-%2").arg(n).arg(f);
            g.N_FACTURA = QStringLiteral("FAC-%1-%2").arg(n).arg(f);
            g.FORMAPAGO = "EF";
            g.SALDO_FCT = 500;
            l.push_back(&g);
            for (int i = 0; i < kItems; ++i) {
                CIGHRecord& h = details[(n * kCommitments + f) * kItems + i];
                h.clear();
                h.CNSCIG = c.CNSCIG.str();
                h.CNSFCT = g.CNSFCT.str();
                h.N_CUOTA = static_cast<std::int16_t>(i + 1);
                h.IMPUTACION = QStringLiteral("I%1").arg(i);
                h.VALOR = 100;
                h.DB_CR = "DB";
                d.push_back(&h);
            }
        }
    }
    if (!CIG.file().insertMany(o) || !CIGD.file().insertMany(l) || !CIGH.file().insertMany(d))
        qFatal("%s", qPrintable(data::ctx().errorText()));
    for (int t = 0; t < 50; ++t)
        data::insertRow(PRO.def(), {{"IDTERCERO", QStringLiteral("T%1").arg(t)}, {"RAZONSOCIAL", "Tercero"}});
    for (int i = 0; i < kItems; ++i)
        data::insertRow(IPF.def(), {{"COMPANIA", "01"},
                                    {"IMPUTACION", QStringLiteral("I%1").arg(i)},
                                    {"DESCRIPCION", "Imputacion"}});
    data::insertRow(FPF.def(), {{"FORMAPAGO", "EF"}, {"DESCRIPCION", "Efectivo"}});
    data::insertRow(USR.def(), {{"USUARIO", "ANA"}});
    data::ctx().exec(QStringLiteral("ANALYZE"));
}

// The statements the report sends, in its order, each with its rows read whole.
std::vector<QByteArray> statements(int orders) {
    using accounting::FNSQLFMT;
    std::vector<QByteArray> out;
    out.push_back("SELECT * FROM CIG WHERE CIG.COMPANIA = '01' ORDER BY CIG.COMPANIA, CIG.CLASE, "
                  "CIG.N_ORDEN, CIG.CNSCIG");
    for (int n = 0; n < orders; ++n) {
        const QString cns = QStringLiteral("K%1").arg(n, 6, 10, QLatin1Char('0'));
        out.push_back(
            ("SELECT * FROM PRO WHERE IDTERCERO = " + FNSQLFMT(QStringLiteral("T%1").arg(n % 50))).toUtf8());
        out.push_back(("SELECT * FROM CIGH  WHERE CIGH.CNSCIG = " + FNSQLFMT(cns) +
                       " ORDER BY CIGH.N_CUOTA, CIGH.CNSFCT, CIGH.IMPUTACION, CIGH.NDCCNS, CIGH.N_NDCH ")
                          .toUtf8());
        for (int f = 0; f < kCommitments; ++f)
            for (int i = 0; i < kItems; ++i) {
                out.push_back(("SELECT * FROM IPF WHERE COMPANIA = '01' AND IMPUTACION = " +
                               FNSQLFMT(QStringLiteral("I%1").arg(i)))
                                  .toUtf8());
                if (i == 0)
                    out.push_back(("SELECT * FROM CIGD WHERE CNSCIG = " + FNSQLFMT(cns) +
                                   " AND CNSFCT = " + FNSQLFMT(QStringLiteral("F%1-%2").arg(n).arg(f)))
                                      .toUtf8());
            }
        out.push_back("SELECT * FROM FPF WHERE FORMAPAGO = 'EF'");
    }
    return out;
}

// The vouchers' database of `orders` orders, the user signed in, every order asked for.
struct VoucherData : zort::bench::BenchDatabase {
    VoucherData(bool pg, int orders) : BenchDatabase(pg, "bench_rptcig_") {
        fill(orders);
        zort::bench::signIn("1");
        GLO::CLASE = "P";
        GLO::FILTRADO = "CIG:COMPANIA = '01'";
        GLO::ORDEN = "CIG:COMPANIA,CIG:CLASE,CIG:N_ORDEN";
    }
};

void BM_RptCIG(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    if (zort::bench::skipWithoutServer(state, pg)) return;
    VoucherData db(pg, 1000);
    zort::bench::timeReports(
        state, QStringLiteral("Zort1:RptCIG"), [] { zort1::RptCIG().Run(); }, statements(1000));
}

// The floor's statement: the orders with their third party's name, their details with each
// imputation's description, and each detail's commitment line with its payment form's, in one
// statement in the vouchers' order.
const std::vector<QByteArray> kFloorStatements{
    "SELECT C.CNSCIG, C.N_ORDEN, C.N_CBTE, C.IDTERCERO, C.VALOR, P.RAZONSOCIAL, H.N_CUOTA, H.CNSFCT, "
    "H.IMPUTACION, H.VALOR, H.DB_CR, I.DESCRIPCION, D.N_FACTURA, D.SALDO_FCT, D.FORMAPAGO, F.DESCRIPCION "
    "FROM CIG C LEFT JOIN PRO P ON P.IDTERCERO = C.IDTERCERO JOIN CIGH H ON H.CNSCIG = C.CNSCIG LEFT JOIN "
    "IPF I ON I.COMPANIA = '01' AND I.IMPUTACION = H.IMPUTACION LEFT JOIN CIGD D ON D.CNSCIG = H.CNSCIG AND "
    "D.CNSFCT = H.CNSFCT LEFT JOIN FPF F ON F.FORMAPAGO = D.FORMAPAGO WHERE C.COMPANIA = '01' ORDER BY "
    "C.COMPANIA, C.CLASE, C.N_ORDEN, C.CNSCIG, H.N_CUOTA, H.CNSFCT, H.IMPUTACION, H.NDCCNS, H.N_NDCH"};

// The vouchers printed to a PDF file, `orders` orders of 20 details, against their rows read in one
// statement and their pages drawn straight through QPdfWriter.
void BM_RptCIGToPdf(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    const int orders = static_cast<int>(state.range(1));
    if (zort::bench::skipWithoutServer(state, pg)) return;
    VoucherData db(pg, orders);
    if (zort::bench::scalar(QStringLiteral("SELECT COUNT(*) FROM (") +
                            QString::fromLatin1(kFloorStatements[0]) + QStringLiteral(") R")) !=
        orders * kCommitments * kItems)
        state.SkipWithError("the floor does not read the vouchers' details");
    zort::bench::timeReportToPdf(
        state, QStringLiteral("Zort1:RptCIG"), [] { zort1::RptCIG().Run(); }, kFloorStatements,
        statements(orders));
    state.counters["ms/order"] = state.counters["ms"] / orders;
}

} // namespace

BENCHMARK(BM_RptCIG)->Unit(benchmark::kMillisecond)->Iterations(7)->ArgNames({"pg"})->Arg(0)->Arg(1);
BENCHMARK(BM_RptCIGToPdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ArgNames({"pg", "orders"})
    ->ArgsProduct({{0, 1}, {100, 1000}});
