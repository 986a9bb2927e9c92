// The order voucher over 1,000 orders of 20 details (four commitments of five items each) on the
// embedded database and (when ZORT_TEST_PG names a server) on PostgreSQL: the whole report, from
// the output choice to the preview, against the same statements and keyed reads sent straight
// through the database's library in the same run (counter `ratio`, of the medians of 7 tries).
#include "bench/bench_database.h"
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

constexpr int kOrders = 1000;
constexpr int kCommitments = 4;
constexpr int kItems = 5;

void fill() {
    std::vector<CIGRecord> orders(kOrders);
    std::vector<CIGDRecord> lines(kOrders * kCommitments);
    std::vector<CIGHRecord> details(kOrders * kCommitments * kItems);
    std::vector<const void*> o, l, d;
    for (int n = 0; n < kOrders; ++n) {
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
std::vector<QByteArray> statements() {
    using accounting::FNSQLFMT;
    std::vector<QByteArray> out;
    out.push_back("SELECT * FROM CIG WHERE CIG.COMPANIA = '01' ORDER BY CIG.COMPANIA, CIG.CLASE, "
                  "CIG.N_ORDEN, CIG.CNSCIG");
    for (int n = 0; n < kOrders; ++n) {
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

void BM_RptCIG(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    if (zort::bench::skipWithoutServer(state, pg)) return;
    zort::bench::BenchDatabase db(pg, "bench_rptcig_");
    fill();
    zort::bench::signIn("1");
    GLO::CLASE = "P";
    GLO::FILTRADO = "CIG:COMPANIA = '01'";
    GLO::ORDEN = "CIG:COMPANIA,CIG:CLASE,CIG:N_ORDEN";
    zort::bench::timeReports(
        state, QStringLiteral("Zort1:RptCIG"), [] { zort1::RptCIG().Run(); }, statements());
}

} // namespace

BENCHMARK(BM_RptCIG)->Unit(benchmark::kMillisecond)->Iterations(7)->ArgNames({"pg"})->Arg(0)->Arg(1);
