// A report's pages written to PDF as the output stage writes them (its page files read back and
// drawn), against the floor: the same texts and lines drawn from memory straight through
// QPdfWriter and QPainter, one font and pen set for them all. Pages of 60 lines of 8 texts and a
// rule; `pages` pages; `ratio` of the medians of the tries, "ms/page" ours per page.
#include "bench/bench_database.h"
#include "platform/reports/page.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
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

// The floor: the items drawn from memory, the font and pens set once.
void direct(const std::vector<reports::Page>& pages, const QString& file) {
    QPdfWriter pdf(file);
    pdf.setPageSize(QPageSize(QSizeF(8.5, 11), QPageSize::Inch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(1200);
    QPainter p(&pdf);
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(8 * 1000 / 72);
    p.setFont(font);
    const QPen text(Qt::black), line(Qt::black, 10);
    for (size_t n = 0; n < pages.size(); ++n) {
        if (n > 0) pdf.newPage();
        p.setWindow(0, 0, 8500, 11000);
        p.setViewport(QRect(QPoint(0, 0), QSize(pdf.width(), pdf.height())));
        p.setPen(text);
        for (const reports::PageItem& i : pages[n].items) {
            if (i.kind == reports::PageItem::Kind::Line) {
                p.setPen(line);
                p.drawLine(i.x, i.y, i.x + i.width, i.y + i.height);
                p.setPen(text);
                continue;
            }
            const int flags = Qt::AlignTop | Qt::TextDontClip |
                              (i.align == reports::Align::Right ? Qt::AlignRight : Qt::AlignLeft);
            p.drawText(QRect(i.x, i.y, i.width > 0 ? i.width : 20000, font.pixelSize() * 3 / 2), flags,
                       i.text);
        }
    }
}

void BM_PdfOutput(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    std::vector<reports::Page> pages;
    QStringList files;
    for (int n = 0; n < count; ++n) {
        pages.push_back(page(n));
        files << dir.filePath(QStringLiteral("p%1.zpg").arg(n));
        if (!reports::savePage(pages.back(), files.back())) qFatal("the page files cannot be written");
    }
    zort::bench::Tries ours, floor;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!reports::writePdfPages(files, dir.filePath(QStringLiteral("ours.pdf")),
                                    QStringLiteral("Informe"), 8500, 11000, false))
            state.SkipWithError("the PDF cannot be written");
        ours.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        direct(pages, dir.filePath(QStringLiteral("direct.pdf")));
        floor.ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    zort::bench::reportMedians(state, ours, floor);
    state.counters["ms/page"] = ours.percentile(0.5) / count;
}

} // namespace

BENCHMARK(BM_PdfOutput)->Unit(benchmark::kMillisecond)->Iterations(5)->ArgName("pages")->Arg(100)->Arg(1000);

// Its own main: fonts want a GUI application (QT_QPA_PLATFORM=offscreen without a display).
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
