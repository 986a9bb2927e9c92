// A list over a queue of 100,000 marking rows: the rows loaded into the queue and the list, every
// row marked (the "Invertir Marcas" button) and the marked rows totalled, against the same work
// done by hand on a vector of the rows without the list (counter `ratio`); and one mark toggled
// at that size, which also totals every row again (counter `ms` per toggle).
#include "platform/framework/memory_list.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace zort;
using namespace zort::framework;

namespace {

struct Line {
    CString<41> CNSFCT;
    std::uint8_t MARCA = 0;
    std::int32_t MARCA_ICON = 2;
    CString<21> N_FACTURA;
    double VALOR = 0;
    double ACUM_PAG = 0;
    double SALDO = 0;
    Date F_VENCE = 0;
};

class Marking final : public BrowseManager {
public:
    explicit Marking(runtime::Queue<Line>& lines)
        : BrowseManager(QStringLiteral("Zort1:Bench"), QStringLiteral("Bench")) {
        list = &addList(QStringLiteral("?LIST1"), lines);
        list->marks(&Line::MARCA, &Line::MARCA_ICON)
            .column(&Line::N_FACTURA, QStringLiteral("Factura"), QStringLiteral("@s20"))
            .column(&Line::VALOR, QStringLiteral("Valor"), QStringLiteral("@n-21.2"))
            .total(total)
            .column(&Line::SALDO, QStringLiteral("Saldo"), QStringLiteral("@n-21.2"))
            .total(balance)
            .column(&Line::F_VENCE, QStringLiteral("Vence"), QStringLiteral("@d6."));
    }
    MemoryList<Line>* list = nullptr;
    double total = 0;
    double balance = 0;
};

std::vector<Line> source(int n) {
    std::vector<Line> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Line& l = rows[static_cast<size_t>(i)];
        l.CNSFCT = QStringLiteral("K%1").arg(i, 8, 10, QLatin1Char('0'));
        l.N_FACTURA = QStringLiteral("F-%1").arg(i, 8, 10, QLatin1Char('0'));
        l.VALOR = 10.0 * i + 0.01;
        l.ACUM_PAG = i;
        l.SALDO = l.VALOR - l.ACUM_PAG;
        l.F_VENCE = 80000 + i % 365;
    }
    return rows;
}

using Clock = std::chrono::steady_clock;
// Where the direct sums go, so that they are made. (DoNotOptimize on a double in a member or a
// local has been seen to write a stack address over it.)
volatile double sink = 0;

void BM_QueueListLoadMarkTotal(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<Line> rows = source(n);
    runtime::Queue<Line> queue;
    Marking window(queue);
    std::vector<Line> direct;
    double ours = 0, theirs = 0, check = 0;
    for (auto _ : state) {
        // Through the list: the queue filled as a window fills it, the list loaded, every row
        // marked by the invert button's call, the marked rows totalled.
        auto t0 = Clock::now();
        queue.free();
        for (const Line& l : rows) {
            queue() = l;
            queue.add();
        }
        window.list->resetFromFile();
        window.list->invertMarks();
        auto t1 = Clock::now();
        // By hand: the same rows into a vector, marked, both sums taken.
        std::vector<Line>().swap(direct); // emptied as the queue is
        for (const Line& l : rows) {
            Line copy = l;
            direct.push_back(copy);
        }
        for (Line& l : direct)
            l.MARCA = 1, l.MARCA_ICON = 1;
        double total = 0, balance = 0;
        for (const Line& l : direct)
            if (l.MARCA > 0) total += l.VALOR, balance += l.SALDO;
        sink = total + balance;
        auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
        check = total - window.total;
    }
    if (check != 0)
        state.SkipWithError(
            QStringLiteral("the list's total is %1 off the direct sum").arg(check).toUtf8().constData());
    state.counters["ratio"] = ours / theirs;
    state.counters["ms"] = 1000 * ours / static_cast<double>(state.iterations());
    state.counters["direct_ms"] = 1000 * theirs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QueueListLoadMarkTotal)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QueueListToggle(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    runtime::Queue<Line> queue;
    for (const Line& l : source(n)) {
        queue() = l;
        queue.add();
    }
    Marking window(queue);
    window.list->resetFromFile();
    int row = 1;
    double spent = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        window.list->toggle(row);
        spent += std::chrono::duration<double>(Clock::now() - t0).count();
        row = row % 100 + 1;
    }
    state.counters["ms"] = 1000 * spent / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QueueListToggle)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
