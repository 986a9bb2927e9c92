// The commitment posting report over 10,000 posted commitments of two voucher lines each, by 100
// third parties, on the embedded database and (when ZORT_TEST_PG names a server) on PostgreSQL: the
// whole report, from the output choice to the preview, its pages recorded by the headless driver,
// against the same statements and keyed reads sent straight through the database's library in the
// same run (counter `ratio`, of the medians of 5 tries).
#include "bench/bench_database.h"
#include "bench/window_openings.h"
#include "frame/globals.h"
#include "platform/accounting/sql.h"
#include "platform/data/globals.h"
#include "platform/data/rows.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/reports/output.h"
#include "platform/runtime/headless/headless_driver.h"
#include "queries/reports/posting_reports.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zort;
using namespace zort::tables;

namespace {

constexpr int kCommitments = 10000;
constexpr int kParties = 100;

QString key(int n) {
    return QStringLiteral("F%1").arg(n, 6, 10, QLatin1Char('0'));
}
QString party(int n) {
    return QStringLiteral("T%1").arg(n % kParties, 3, 10, QLatin1Char('0'));
}

void fill() {
    std::vector<FCTRecord> heads(kCommitments);
    std::vector<MCHRecord> lines(kCommitments * 2);
    std::vector<const void*> h, l;
    for (int n = 0; n < kCommitments; ++n) {
        FCTRecord& f = heads[n];
        f.clear();
        f.CNSFCT = key(n);
        f.COMPANIA = "01";
        f.CLASE = "P";
        f.N_FACTURA = QStringLiteral("FAC-%1").arg(n, 6, 10, QLatin1Char('0'));
        f.IDTERCERO = party(n);
        f.VR_TOTAL = 100;
        f.EST_CONTAB = "C";
        h.push_back(&f);
        for (int i = 0; i < 2; ++i) {
            MCHRecord& m = lines[n * 2 + i];
            m.clear();
            m.COMPANIA = "01";
            m.MCPCNS = QStringLiteral("V%1").arg(n);
            m.NROASIENTO = i + 1;
            m.CUENTA = i == 0 ? "5105" : "2205";
            m.VALOR = 100;
            m.TIPO = i == 0 ? "DB" : "CR";
            m.REFERENCIA1 = f.N_FACTURA.str();
            m.CNSTABLA = f.CNSFCT.str();
            m.COMPROBANTE = "CXP";
            m.DOCUMENTO = f.N_FACTURA.str();
            m.ANO = "2024";
            m.MES = "03";
            m.TABLA = "FCT";
            l.push_back(&m);
        }
    }
    if (!FCT.file().insertMany(h) || !MCH.file().insertMany(l))
        qFatal("%s", qPrintable(data::ctx().errorText()));
    for (int t = 0; t < kParties; ++t)
        data::insertRow(PRO.def(), {{"IDTERCERO", party(t)}, {"RAZONSOCIAL", "Tercero"}});
    data::insertRow(CUE.def(), {{"COMPANIA", "01"}, {"CUENTA", "5105"}, {"NOMCUENTA", "Gastos"}});
    data::insertRow(CUE.def(), {{"COMPANIA", "01"}, {"CUENTA", "2205"}, {"NOMCUENTA", "Proveedores"}});
    data::insertRow(CPC.def(), {{"COMPANIA", "01"}, {"ANO", "2024"}, {"MES", "03"}});
    data::insertRow(USR.def(), {{"USUARIO", "ANA"}});
    data::ctx().exec(QStringLiteral("ANALYZE"));
}

const char* const kCommitmentsStatement =
    "SELECT * FROM FCT WHERE FCT.COMPANIA = '01' AND FCT.CLASE = 'P' AND FCT.N_FACTURA >= '' AND "
    "FCT.N_FACTURA <= 'ZZZZ' ORDER BY FCT.IDTERCERO,FCT.N_FACTURA";

// The statements the report sends, in its order, each with its rows read whole.
std::vector<QByteArray> statements() {
    using accounting::FNSQLFMT;
    std::vector<QByteArray> out;
    out.push_back("SELECT * FROM CPC WHERE CPC.COMPANIA = '01' AND CPC.ANO = '2024' AND CPC.MES = '03' "
                  "ORDER BY CPC.ANO, CPC.MES");
    out.push_back(kCommitmentsStatement);
    for (int n = 0; n < kCommitments; ++n) {
        out.push_back(("SELECT * FROM PRO WHERE IDTERCERO = " + FNSQLFMT(party(n))).toUtf8());
        out.push_back(
            ("SELECT * FROM MCH WHERE MCH.COMPANIA = '01' AND MCH.ANO = '2024' AND MCH.MES = '03' AND "
             "MCH.CNSTABLA = " +
             FNSQLFMT(key(n)) + " AND MCH.TABLA = 'FCT' ORDER BY MCH.REFERENCIA1")
                .toUtf8());
        for (const char* account : {"5105", "2205"})
            out.push_back(QByteArray("SELECT * FROM CUE WHERE COMPANIA = '01' AND CUENTA = '") + account +
                          "'");
    }
    return out;
}

void BM_RptFCTMCP(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    if (zort::bench::skipWithoutServer(state, pg)) return;
    zort::bench::BenchDatabase db(pg, "bench_rptfctmcp_");
    fill();
    zort::bench::signIn("1");
    GLO::CLASE = "P";
    GLO::ANO = "2024";
    GLO::MES = "03";
    GLO::PORDCTO = 0;
    GLO::FILTRADO = kCommitmentsStatement;
    zort::bench::timeReports(state, QStringLiteral("Zort1:RptFCTMCP"), zort1::RptFCTMCPProcedure,
                             statements());
}

} // namespace

BENCHMARK(BM_RptFCTMCP)->Unit(benchmark::kMillisecond)->Iterations(5)->ArgNames({"pg"})->Arg(0)->Arg(1);
