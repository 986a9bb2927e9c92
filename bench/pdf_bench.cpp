// A report's pages written to PDF as the output stage writes them (held in memory, or with
// `files` past the bound of what is kept, read back from their page files), against the floor: the
// same texts and lines drawn from memory straight through QPdfWriter and QPainter
// (bench/pdf_floor.h). Pages of 60 lines of 8 texts and a rule; `pages` pages; `ratio` of the
// medians of the tries, "ms/page" ours per page.
#include "bench/bench_database.h"
#include "bench/pdf_floor.h"
#include "platform/reports/page.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zort;

namespace {

reports::Page page(int n) {
    reports::Page p;
    for (int line = 0; line < 60; ++line) {
        const int y = 500 + line * 160;
        for (int column = 0; column < 8; ++column) {
            reports::PageItem i;
            i.x = 300 + column * 1000;
            i.y = y;
            i.width = column >= 5 ? 950 : 0;
            i.align = column >= 5 ? reports::Align::Right : reports::Align::Left;
            i.text = column >= 5 ? QStringLiteral("%L1").arg(double(n * 60 + line) * 12.5 + column, 0, 'f', 2)
                                 : QStringLiteral("T%1-%2 Proveedor").arg(n * 60 + line).arg(column);
            p.items.push_back(std::move(i));
        }
    }
    reports::PageItem rule;
    rule.kind = reports::PageItem::Kind::Line;
    rule.x = 300;
    rule.y = 10300;
    rule.width = 7900;
    p.items.push_back(rule);
    return p;
}

void BM_PdfOutput(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    std::vector<reports::Page> pages;
    reports::RunPages run(state.range(1) != 0 ? 0 : 1'000'000);
    for (int n = 0; n < count; ++n) {
        pages.push_back(page(n));
        if (!run.add(pages.back(), dir.filePath(QStringLiteral("p%1.zpg").arg(n))))
            qFatal("the page files cannot be written");
    }
    zort::bench::Tries ours, floor;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!reports::writePdfPages(
                count, [&run](QPainter& p, int i) { run.draw(p, i); },
                dir.filePath(QStringLiteral("ours.pdf")), QStringLiteral("Informe"), 8500, 11000, false))
            state.SkipWithError("the PDF cannot be written");
        ours.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        zort::bench::directPdf(pages, dir.filePath(QStringLiteral("direct.pdf")));
        floor.ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    zort::bench::reportMedians(state, ours, floor);
    state.counters["ms/page"] = ours.percentile(0.5) / count;
}

} // namespace

BENCHMARK(BM_PdfOutput)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ArgNames({"pages", "files"})
    ->ArgsProduct({{100, 1000}, {0, 1}});
