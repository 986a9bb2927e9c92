// The commitment posting report over 10,000 posted commitments of two voucher lines each, by 100
// third parties, on the embedded database and (when ZORT_TEST_PG names a server) on PostgreSQL: the
// whole report, from the output choice to the preview, its pages recorded by the headless driver,
// against the same statements and keyed reads sent straight through the database's library in the
// same run (counter `ratio`, of the medians of 5 tries). Then the whole report printed to PDF, at
// 1,000 and 10,000 documents, against its rows read in one statement and its pages drawn straight
// through QPdfWriter. The orders' and the notes' posting reports likewise, to PDF at 1,000 and
// 10,000 vouchers of one document of two lines each, against their lines read in one statement with
// their documents, third parties and accounts.
#include "bench/bench_database.h"
#include "bench/pdf_floor.h"
#include "bench/window_openings.h"
#include "frame/globals.h"
#include "platform/accounting/sql.h"
#include "platform/data/globals.h"
#include "platform/data/rows.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/reports/output.h"
#include "platform/reports/page.h"
#include "platform/runtime/headless/headless_driver.h"
#include "queries/reports/posting_reports.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zort;
using namespace zort::tables;

namespace {

constexpr int kParties = 100;

QString key(int n) {
    return QStringLiteral("F%1").arg(n, 6, 10, QLatin1Char('0'));
}
QString party(int n) {
    return QStringLiteral("T%1").arg(n % kParties, 3, 10, QLatin1Char('0'));
}

QString number(int n) {
    return QStringLiteral("FAC-%1").arg(n, 6, 10, QLatin1Char('0'));
}

// `count` documents of `table` ("FCT", "CIG" or "NDC"), each posted by its own voucher of two
// lines in March 2024; the third parties, the two accounts, the period and the user.
void fill(int count, const char* table = "FCT") {
    const QString t = QString::fromLatin1(table);
    std::vector<FCTRecord> heads(t == QLatin1String("FCT") ? count : 0);
    std::vector<CIGRecord> orders(t == QLatin1String("CIG") ? count : 0);
    std::vector<NDCRecord> notes(t == QLatin1String("NDC") ? count : 0);
    std::vector<MCHRecord> lines(count * 2);
    std::vector<const void*> h, l;
    for (int n = 0; n < count; ++n) {
        // A document of company 01, class P, its key, number and third party.
        const auto document = [&](auto& r, auto& keyField, auto& numberField) {
            r.clear();
            keyField = key(n);
            r.COMPANIA = "01";
            r.CLASE = "P";
            numberField = number(n);
            r.IDTERCERO = party(n);
            h.push_back(&r);
        };
        if (!heads.empty()) {
            FCTRecord& f = heads[n];
            document(f, f.CNSFCT, f.N_FACTURA);
            f.VR_TOTAL = 100;
            f.EST_CONTAB = "C";
        } else if (!orders.empty()) {
            document(orders[n], orders[n].CNSCIG, orders[n].N_CBTE);
        } else {
            document(notes[n], notes[n].NDCCNS, notes[n].N_NOTA);
        }
        for (int i = 0; i < 2; ++i) {
            MCHRecord& m = lines[n * 2 + i];
            m.clear();
            m.COMPANIA = "01";
            m.MCPCNS = QStringLiteral("V%1").arg(n);
            m.NROASIENTO = i + 1;
            m.CUENTA = i == 0 ? "5105" : "2205";
            m.VALOR = 100;
            m.TIPO = i == 0 ? "DB" : "CR";
            m.REFERENCIA1 = number(n);
            m.CNSTABLA = key(n);
            m.COMPROBANTE = "CXP";
            m.DOCUMENTO = number(n);
            m.ANO = "2024";
            m.MES = "03";
            m.TABLA = t;
            l.push_back(&m);
        }
    }
    data::FileManager& documents = !heads.empty() ? FCT.file() : !orders.empty() ? CIG.file() : NDC.file();
    if (!documents.insertMany(h) || !MCH.file().insertMany(l))
        qFatal("%s", qPrintable(data::ctx().errorText()));
    for (int p = 0; p < kParties; ++p)
        data::insertRow(PRO.def(), {{"IDTERCERO", party(p)}, {"RAZONSOCIAL", "Tercero"}});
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
std::vector<QByteArray> statements(int commitments) {
    using accounting::FNSQLFMT;
    std::vector<QByteArray> out;
    out.push_back("SELECT * FROM CPC WHERE CPC.COMPANIA = '01' AND CPC.ANO = '2024' AND CPC.MES = '03' "
                  "ORDER BY CPC.ANO, CPC.MES");
    out.push_back(kCommitmentsStatement);
    for (int n = 0; n < commitments; ++n) {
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

// The report's database of `commitments` documents, the user signed in and the period asked.
struct ReportData : zort::bench::BenchDatabase {
    ReportData(bool pg, int commitments, const char* table = "FCT") : BenchDatabase(pg, "bench_rptfctmcp_") {
        fill(commitments, table);
        zort::bench::signIn("1");
        GLO::CLASE = "P";
        GLO::ANO = "2024";
        GLO::MES = "03";
        GLO::PORDCTO = 0;
        // The report builds its statement from the range handed over: every number.
        GLO::NRODOCTO = "";
        GLO::HASTA = "ZZZZ";
        GLO::SLCTERCERO = 0;
        GLO::FILTRADO = kCommitmentsStatement;
    }
};

void BM_RptFCTMCP(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    if (zort::bench::skipWithoutServer(state, pg)) return;
    ReportData db(pg, 10000);
    zort::bench::timeReports(state, QStringLiteral("Zort1:RptFCTMCP"), zort1::RptFCTMCPProcedure,
                             statements(10000));
}

// The floor's statements: the period, and the documents with their third party's name, their
// voucher lines and each line's account name in one statement, in the report's order.
const std::vector<QByteArray> kFloorStatements{
    "SELECT * FROM CPC WHERE CPC.COMPANIA = '01' AND CPC.ANO = '2024' AND CPC.MES = '03'",
    "SELECT F.CNSFCT, F.IDTERCERO, F.N_FACTURA, F.F_FACTURA, F.VR_TOTAL, P.RAZONSOCIAL, M.NROASIENTO, "
    "M.CUENTA, M.TIPO, M.VALOR, M.REFERENCIA1, M.DOCUMENTO, M.COMPROBANTE, C.NOMCUENTA FROM FCT F LEFT JOIN "
    "PRO P ON P.IDTERCERO = F.IDTERCERO JOIN MCH M ON M.COMPANIA = '01' AND M.TABLA = 'FCT' AND M.CNSTABLA = "
    "F.CNSFCT AND M.ANO = '2024' AND M.MES = '03' LEFT JOIN CUE C ON C.COMPANIA = '01' AND C.CUENTA = "
    "M.CUENTA WHERE F.COMPANIA = '01' AND F.CLASE = 'P' AND F.N_FACTURA >= '' AND F.N_FACTURA <= 'ZZZZ' "
    "ORDER BY F.IDTERCERO, F.N_FACTURA, M.REFERENCIA1, M.NROASIENTO"};

// The whole report printed to a PDF file, at `documents` documents, against its rows read in one
// statement and its pages drawn straight through QPdfWriter.
void BM_RptFCTMCPToPdf(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    const int documents = static_cast<int>(state.range(1));
    if (zort::bench::skipWithoutServer(state, pg)) return;
    ReportData db(pg, documents);
    if (zort::bench::scalar(QStringLiteral("SELECT COUNT(*) FROM (") +
                            QString::fromLatin1(kFloorStatements[1]) + QStringLiteral(") R")) !=
        2 * documents)
        state.SkipWithError("the floor does not read the report's lines");
    zort::bench::timeReportToPdf(state, QStringLiteral("Zort1:RptFCTMCP"), zort1::RptFCTMCPProcedure,
                                 kFloorStatements, statements(documents));
    state.counters["ms/document"] = state.counters["ms"] / documents;
}

// The vouchers of the period that posted an order (CIG) or a note (NDC) of class P, every number.
QString vouchersStatement(const char* table, const char* key, const char* numberColumn) {
    const QString t = QString::fromLatin1(table);
    return QStringLiteral(
               "SELECT MCH.MCPCNS FROM %1,MCH WHERE %1.%2 = MCH.CNSTABLA AND %1.CLASE = 'P' AND %1.%3 >= "
               "'' AND %1.%3 <= 'ZZZZ' AND MCH.ANO = '2024' AND MCH.MES = '03' AND MCH.COMPANIA = '01' "
               "AND MCH.TABLA = '%1' GROUP BY MCH.MCPCNS")
        .arg(t, QString::fromLatin1(key), QString::fromLatin1(numberColumn));
}

// The orders' (`notes` 0) or the notes' (1) posting report printed to a PDF file, at `vouchers`
// vouchers, against the floor: their lines read in one statement with their documents, third
// parties and account names in the report's order, and the pages drawn straight through
// QPdfWriter; beside it the former statements, one a voucher for its lines and one a line for
// its document.
void BM_VoucherPostingToPdf(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    const bool notes = state.range(1) != 0;
    const int vouchers = static_cast<int>(state.range(2));
    if (zort::bench::skipWithoutServer(state, pg)) return;
    const char* table = notes ? "NDC" : "CIG";
    const char* keyColumn = notes ? "NDCCNS" : "CNSCIG";
    const char* numberColumn = notes ? "N_NOTA" : "N_CBTE";
    ReportData db(pg, vouchers, table);
    const QString found = vouchersStatement(table, keyColumn, numberColumn);
    const QString t = QString::fromLatin1(table);
    const QString floor =
        QStringLiteral(
            "SELECT M.MCPCNS, M.NROASIENTO, M.ANO, M.MES, M.COMPROBANTE, M.DOCUMENTO, M.CUENTA, M.VALOR, "
            "M.TIPO, D.%3, D.IDTERCERO, P.RAZONSOCIAL, C.NOMCUENTA FROM (%1) V JOIN MCH M ON M.COMPANIA "
            "= '01' AND M.ANO = '2024' AND M.MES = '03' AND M.MCPCNS = V.MCPCNS AND M.TABLA = '%2' LEFT "
            "JOIN %2 D ON D.%4 = M.CNSTABLA LEFT JOIN PRO P ON P.IDTERCERO = D.IDTERCERO LEFT JOIN CUE C "
            "ON C.COMPANIA = '01' AND C.CUENTA = M.CUENTA ORDER BY M.MCPCNS, M.REFERENCIA1, M.NROASIENTO")
            .arg(found, t, QString::fromLatin1(numberColumn), QString::fromLatin1(keyColumn));
    if (zort::bench::scalar(QStringLiteral("SELECT COUNT(*) FROM (") + floor + QStringLiteral(") R")) !=
        2 * vouchers)
        state.SkipWithError("the floor does not read the report's lines");
    std::vector<QByteArray> replay{"SELECT * FROM CPC WHERE CPC.COMPANIA = '01' AND CPC.ANO = '2024' AND "
                                   "CPC.MES = '03' ORDER BY CPC.ANO, "
                                   "CPC.MES",
                                   found.toUtf8()};
    for (int n = 0; n < vouchers; ++n) {
        replay.push_back(
            ("SELECT * FROM MCH WHERE MCH.COMPANIA = '01' AND MCH.ANO = '2024' AND MCH.MES = '03' AND "
             "MCH.MCPCNS = " +
             accounting::FNSQLFMT(QStringLiteral("V%1").arg(n)) + " AND MCH.TABLA = '" + t +
             "' ORDER BY MCH.REFERENCIA1")
                .toUtf8());
        for (int i = 0; i < 2; ++i)
            replay.push_back(("SELECT * FROM " + t + " WHERE " + QString::fromLatin1(keyColumn) + " = " +
                              accounting::FNSQLFMT(key(n)))
                                 .toUtf8());
    }
    // The orders' report shows each statement before it runs: the vouchers', then one a voucher.
    const zort::bench::Answers stops = [notes, vouchers](runtime::HeadlessDriver& d) {
        if (notes) return;
        for (int i = 0; i <= vouchers; ++i)
            d.goOn();
    };
    zort::bench::timeReportToPdf(
        state, notes ? QStringLiteral("Zort1:RptNDCMCP") : QStringLiteral("Zort1:RptCIGDMCP"),
        notes ? zort1::RptNDCMCPProcedure : zort1::RptCIGDMCPProcedure,
        {"SELECT * FROM CPC WHERE CPC.COMPANIA = '01' AND CPC.ANO = '2024' AND CPC.MES = '03'",
         floor.toUtf8()},
        replay, stops);
    state.counters["ms/voucher"] = state.counters["ms"] / vouchers;
}

} // namespace

BENCHMARK(BM_RptFCTMCP)->Unit(benchmark::kMillisecond)->Iterations(5)->ArgNames({"pg"})->Arg(0)->Arg(1);
BENCHMARK(BM_RptFCTMCPToPdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ArgNames({"pg", "documents"})
    ->ArgsProduct({{0, 1}, {1000, 10000}});
BENCHMARK(BM_VoucherPostingToPdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ArgNames({"pg", "notes", "vouchers"})
    ->ArgsProduct({{0, 1}, {0, 1}, {1000, 10000}});
