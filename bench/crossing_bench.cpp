// The crossing window over one third party with 2,000 open payables (each with a posted item and
// two withholding lines: 4,000 withholding entries) and 2,000 open receivables, on the embedded
// database and (when ZORT_TEST_PG names a server) on PostgreSQL.
//
// One event's recomputation of both lists and of "Valor :" against the same arithmetic by hand on
// copies of the rows, with the withholdings grouped by commitment beforehand. `ratio` is our time
// over the direct one.
#include "authorisation/win_tag_cruzar.h"
#include "bench/bench_database.h"
#include "frame/queues.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/pro.h"
#include "platform/runtime/headless/headless_driver.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cmath>
#include <map>

using namespace zort;
using namespace zort::tables;
using namespace zort1::authorisation;

namespace {

constexpr int kCommitments = 2000; // on each side

// Pads the number to five digits, so key("P", 7) gives "P00007". The caller's numbering runs on
// across both sides, so the receivables start at "R02000".
QString key(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

struct Db : zort::bench::BenchDatabase {
    explicit Db(bool postgres) : BenchDatabase(postgres, "bench_crossing_") {
        zort::bench::signIn("1");
        PRO().clear();
        PRO().IDTERCERO = "T1";
        PRO().NIT = "N1";
        PRO.file().insert();
        // Both vectors get their full size first because headRows and itemRows keep pointers into
        // them, which a reallocation would leave dangling. The items fit exactly: 2,000 payables
        // with three and 2,000 receivables with one make 8,000, or kCommitments * 4.
        std::vector<FCTRecord> heads(size_t(kCommitments) * 2);
        std::vector<FCTIRecord> items(size_t(kCommitments) * 4);
        std::vector<const void*> headRows, itemRows;
        size_t at = 0;
        for (int n = 0; n < 2 * kCommitments; ++n) {
            const bool payable = n < kCommitments;
            FCTRecord& f = heads[size_t(n)];
            f.clear();
            f.CNSFCT = key(payable ? "P" : "R", n);
            f.COMPANIA = "01";
            f.CLASE = payable ? "P" : "C";
            f.IDTERCERO = "T1";
            f.N_FACTURA = key(payable ? "FP-" : "FC-", n);
            f.VR_TOTAL = 1000;
            f.ACUM_PAG = payable ? 0 : 100;
            headRows.push_back(&f);
            // A payable gets a debit of 1000 and two credits of 10 marked "R" in N_NOTA, the 4,000
            // withholdings that event() checks for; a receivable gets the debit alone.
            for (int i = 0; i < (payable ? 3 : 1); ++i) {
                FCTIRecord& r = items[at++];
                r.clear();
                r.CNSFCT = f.CNSFCT.str();
                r.N_CUOTA = static_cast<std::int16_t>(i + 1);
                r.VR_TOTAL = i == 0 ? 1000 : 10;
                r.DB_CR = i == 0 ? "DB" : "CR";
                r.MCPCNS = "M1";
                if (i > 0) r.N_NOTA = "R";
                itemRows.push_back(&r);
            }
        }
        if (!FCT.file().insertMany(headRows) || !FCTI.file().insertMany(itemRows))
            qFatal("%s", qPrintable(context->errorText()));
        // Refreshes the planner's statistics, which would otherwise lag behind the bulk insert.
        if (postgres) context->exec(QStringLiteral("ANALYZE"));
    }
};

// The same arithmetic by hand over copies of the rows, each payable's withholdings found through
// positions grouped beforehand; answers the net value of the marked rows.
struct Plain {
    std::vector<QUFCT1Row> payables, receivables;
    std::vector<zort1::QRETRow> ret;
    // Runs parallel to payables: retOf[i] lists the positions in ret of the withholdings of
    // payables[i].
    std::vector<std::vector<size_t>> retOf;

    // Recomputes one row in place, reading the withholding sums that pass() must have set before.
    // With VALOR 1000, VR_RETEN 20 and no notes or payments, SALDO is 980; a row in state "0" then
    // proposes all 980 as VR_PARCIAL, leaving SALDO_FIN at 0.
    static double settle(QUFCT1Row& r) {
        r.ACUM_PAG = std::fabs(r.ACUM_PAG_ANT) - std::fabs(r.PAG_RETEN) - std::fabs(r.PAG_NOTAS);
        if (!(r.ACUM_PAG > 0)) r.ACUM_PAG = 0;
        r.SALDO = std::fabs(r.VALOR) - std::fabs(r.VR_RETEN) - std::fabs(r.VR_NOTAS) - std::fabs(r.ACUM_PAG);
        // Only the first visit fills in the whole balance; once the state is "1", later passes
        // keep the partial amount and merely cap it.
        if (sameText(r.ESTADO.str(), u"0")) {
            r.VR_PARCIAL = r.SALDO;
            r.ESTADO = "1";
        }
        if (r.SALDO < std::fabs(r.VR_PARCIAL)) r.VR_PARCIAL = r.SALDO;
        r.SALDO_FIN = r.SALDO - r.VR_PARCIAL;
        // An unmarked row is still recomputed but adds nothing to the net value.
        return r.MARCA > 0 ? r.VR_PARCIAL : 0;
    }
    double pass() {
        double net = 0;
        for (size_t i = 0; i < payables.size(); ++i) {
            QUFCT1Row& r = payables[i];
            // The rows live on from pass to pass, so the sums restart here or they would grow with
            // each iteration.
            r.VR_RETEN = r.PAG_RETEN = 0;
            for (size_t j : retOf[i]) {
                const zort1::QRETRow& w = ret[j];
                if (sameText(w.BORRADO.str(), u"1")) continue;
                // Credits add and debits subtract, so two credit lines of 10 give a VR_RETEN of
                // 20.
                const double sign = sameText(w.DB_CR.str(), u"DB") ? -1 : 1;
                r.VR_RETEN += sign * w.VR_TOTAL;
                r.PAG_RETEN += sign * w.ACUM_PAG;
            }
            r.SALDO_RETEN = r.VR_RETEN - r.PAG_RETEN;
            // Uses ACUM_PAG as the load or the previous pass left it, so it has to come before
            // settle(), which overwrites that field.
            const double interim =
                std::fabs(r.VALOR) - std::fabs(r.PAG_RETEN) - std::fabs(r.PAG_NOTAS) - std::fabs(r.ACUM_PAG);
            if (interim < r.VR_PARCIAL) r.VR_PARCIAL = interim;
            net += settle(r);
        }
        for (QUFCT1Row& r : receivables) {
            r.VR_RETEN = r.PAG_RETEN = r.SALDO_RETEN = 0;
            net -= settle(r);
        }
        return net;
    }
};

void event(benchmark::State& state, bool postgres) {
    if (zort::bench::skipWithoutServer(state, postgres)) return;
    Db db(postgres);
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use{driver};
    WinTagCruzar window{QStringLiteral("CF"), QString()};
    window.LOC.TERCEROFCT = "T1";
    window.CargaDatos();
    if (window.QUFCT1.count() != kCommitments || window.QUFCT2.count() != kCommitments ||
        zort1::QRET.count() != 2 * kCommitments)
        qFatal("loaded %d payables, %d receivables, %d withholdings", window.QUFCT1.count(),
               window.QUFCT2.count(), zort1::QRET.count());
    // Every row is marked so that all of them count in the net value.
    for (InvoiceList* list : {&window.QUFCT1, &window.QUFCT2})
        for (QUFCT1Row& r : list->rows())
            r.MARCA = 1;
    // Copied after the marking, so both sides start from equal rows and the direct pass never
    // touches the window's.
    Plain plain{window.QUFCT1.rows(), window.QUFCT2.rows(), zort1::QRET.rows(), {}};
    plain.retOf.resize(plain.payables.size());
    std::map<QString, size_t> at;
    for (size_t i = 0; i < plain.payables.size(); ++i)
        at[plain.payables[i].CNSFCT.clip()] = i;
    // The grouping stays outside the timed loop; at() throws if a withholding belongs to no loaded
    // payable.
    for (size_t j = 0; j < plain.ret.size(); ++j)
        plain.retOf[at.at(plain.ret[j].CNSFCT.clip())].push_back(j);
    double ours = 0, straight = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        window.CalculaTotalesCruce();
        ours += double(t.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        t.restart();
        const double net = plain.pass();
        straight += double(t.nsecsElapsed()) / 1e6;
        // Both results must agree within half a hundredth in each iteration, or the run aborts.
        if (std::fabs(window.LOC.VR_PAGAR - net) > 0.005) qFatal("different net values");
        state.ResumeTiming();
    }
    // Divides the summed times, so it is not an average of per-iteration ratios.
    state.counters["ratio"] = ours / straight;
    state.counters["ms"] = ours / double(state.iterations());
    state.counters["direct ms"] = straight / double(state.iterations());
}

void BM_CrossingEvent_SQLite(benchmark::State& s) {
    event(s, false);
}
void BM_CrossingEvent_PostgreSQL(benchmark::State& s) {
    event(s, true);
}

} // namespace

// With a fixed count the library need not call event() repeatedly to find one, which would seed
// the database anew each time.
BENCHMARK(BM_CrossingEvent_SQLite)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_CrossingEvent_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(200);
