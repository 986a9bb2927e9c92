// Twenty commitments registers open beside the menu at once, each a procedure on a fiber of its
// own with its own context and connection, through the scripted user on the embedded database:
// the memory they hold while all of them wait for the person, and how much of it is their stacks.
#include "bench/bench_database.h"
#include "frame/exports.h"
#include "platform/core/dates.h"
#include "platform/core/fiber.h"
#include "platform/data/database.h"
#include "platform/data/tables/fct.h"
#include "platform/runtime/headless/headless_driver.h"
#include "register/exports.h"

#include <benchmark/benchmark.h>
#include <cctype>
#include <cstdio>
#include <malloc.h>
#include <map>

using namespace zort;

namespace {

constexpr int kOpen = 20;

// The lines of a file of /proc (their size reads as nothing, so they are read to the end).
QList<QByteArray> procLines(const char* path) {
    QByteArray all;
    if (FILE* f = std::fopen(path, "r")) {
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
            all.append(chunk, static_cast<qsizetype>(got));
        std::fclose(f);
    }
    return all.split('\n');
}

long kib(const QByteArray& line, int skip) {
    return line.mid(skip).trimmed().split(' ').value(0).toLong();
}

// The mappings of `sizeKiB` with their resident KiB, by start address.
std::map<QByteArray, long> mappings(long sizeKiB) {
    std::map<QByteArray, long> found;
    QByteArray start;
    bool wanted = false;
    for (const QByteArray& line : procLines("/proc/self/smaps")) {
        if (!line.isEmpty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.contains('-')) {
            start = line.left(line.indexOf('-'));
            wanted = false;
        } else if (line.startsWith("Size:")) {
            wanted = kib(line, 5) == sizeKiB;
        } else if (wanted && line.startsWith("Rss:")) {
            found[start] = kib(line, 4);
        }
    }
    return found;
}

// The heap in use: what a procedure allocates may reuse pages an earlier one freed, so the
// resident size alone would not tell it.
long heapKiB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) >> 10);
}

void fill(int commitments) {
    using namespace zort::tables;
    bench::addUserPartiesAndImputations(
        50, [](int p) { return QStringLiteral("T%1").arg(p); }, 0);
    for (int i = 0; i < commitments; ++i) {
        FCT().clear();
        FCT().CNSFCT = QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0'));
        FCT().COMPANIA = "01";
        FCT().CLASE = "P";
        FCT().IDTERCERO = QStringLiteral("T%1").arg(i % 50);
        FCT().N_FACTURA = QStringLiteral("F-%1").arg(i);
        FCT().F_FACTURA = makeDate(2026, 1 + i % 12, 1 + i % 28);
        FCT().ANO = "2026";
        FCT().MES = QStringLiteral("%1").arg(1 + i % 12, 2, 10, QLatin1Char('0'));
        FCT().VR_TOTAL = 1000 + i;
        if (!FCT.file().insert()) qFatal("%s", qPrintable(data::ctx().errorText()));
    }
}

// Each register shows its first page of commitments; once the last one is open, every one of them
// waits at once, and the memory is read then.
void BM_TwentyRegistersBesideTheMenu(benchmark::State& state) {
    bench::BenchDatabase db(false, "bench_beside_");
    data::setDefaultDatabase(db.config); // each procedure opens its own connection to it
    fill(500);
    bench::signIn("2");
    zort1::registerRegisterExports();
    const long stackKiB = static_cast<long>(Fiber::StackSize >> 10);
    long heap = 0, stacks = 0, rows = 0;
    int stacksSeen = 0;
    for (auto _ : state) {
        runtime::HeadlessDriver driver;
        runtime::ScopedDriver use(driver);
        const auto stacksBefore = mappings(stackKiB);
        const long before = heapKiB();
        int opened = 0;
        for (int i = 0; i < kOpen; ++i) {
            driver.beside(QStringLiteral("ZORT1:BRWFCT"))
                .opens(QStringLiteral("Zort1:BrwFCT"))
                .inspect([&](const runtime::Window& w) {
                    if (++opened < kOpen) return;
                    // All are open: each took its first step and waits for its next.
                    heap = heapKiB() - before;
                    stacks = 0;
                    stacksSeen = 0;
                    for (const auto& [start, rss] : mappings(stackKiB))
                        if (!stacksBefore.count(start)) {
                            stacks += rss;
                            ++stacksSeen;
                        }
                    rows = static_cast<long>(w.find(QStringLiteral("?BROWSE:1"))->rows.size());
                })
                .press(QStringLiteral("?Close"))
                .mainThread();
            QString mode = QStringLiteral("N");
            if (!zort1::openBeside(QStringLiteral("ZORT1:BRWFCT"), mode))
                state.SkipWithError("the register is not exported");
        }
        driver.joinThreads();
        if (!driver.clean()) state.SkipWithError(qPrintable(driver.report()));
    }
    const double stackEach = stacksSeen ? static_cast<double>(stacks) / stacksSeen : 0;
    state.counters["heap KiB each"] = static_cast<double>(heap) / kOpen;
    state.counters["stack KiB each"] = stackEach;
    state.counters["KiB held by 20"] = static_cast<double>(heap + stacks);
    state.counters["stacks seen"] = stacksSeen;
    state.counters["KiB reserved each"] = static_cast<double>(stackKiB);
    state.counters["rows shown"] = static_cast<double>(rows);
}
BENCHMARK(BM_TwentyRegistersBesideTheMenu)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
