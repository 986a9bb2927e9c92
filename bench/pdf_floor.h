// The floor of PDF output: pages already in memory drawn straight through QPdfWriter and
// QPainter, a font made only when the text's font changes; and a report's whole run to a PDF file
// timed against it. Wants a GUI application (bench_main built with ZORT_BENCH_GUI).
#pragma once

#include "bench/bench_database.h"
#include "bench/direct_statements.h"
#include "platform/reports/output.h"
#include "platform/reports/page.h"
#include "platform/runtime/headless/headless_driver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace zort::bench {

inline void directPdf(const std::vector<reports::Page>& pages, const QString& file) {
    QPdfWriter pdf(file);
    const int width = pages.empty() ? 8500 : pages.front().paperWidth;
    const int height = pages.empty() ? 11000 : pages.front().paperHeight;
    pdf.setPageSize(QPageSize(QSizeF(width / 1000.0, height / 1000.0), QPageSize::Inch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(1200);
    QPainter p(&pdf);
    const QPen line(Qt::black, 10);
    for (size_t n = 0; n < pages.size(); ++n) {
        if (n > 0) pdf.newPage();
        p.setWindow(0, 0, width, height);
        p.setViewport(QRect(QPoint(0, 0), QSize(pdf.width(), pdf.height())));
        reports::Font current;
        bool set = false;
        int pixels = 1;
        for (const reports::PageItem& i : pages[n].items) {
            if (i.kind == reports::PageItem::Kind::Line) {
                p.setPen(line);
                p.drawLine(i.x, i.y, i.x + i.width, i.y + i.height);
                set = false;
                continue;
            }
            if (i.kind != reports::PageItem::Kind::Text) continue;
            if (!set || !(current == i.font)) {
                QFont font(i.font.typeface);
                font.setStyleHint(QFont::SansSerif);
                font.setPixelSize(std::max(1, i.font.size * 1000 / 72));
                font.setWeight(i.font.style >= 700 ? QFont::Bold : QFont::Normal);
                p.setFont(font);
                const int c = i.font.colour;
                p.setPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
                pixels = font.pixelSize();
                current = i.font;
                set = true;
            }
            const int flags = Qt::AlignTop | Qt::TextDontClip |
                              (i.align == reports::Align::Right    ? Qt::AlignRight
                               : i.align == reports::Align::Centre ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft);
            p.drawText(
                QRect(i.x, i.y, i.width > 0 ? i.width : 20000, i.height > 0 ? i.height : pixels * 3 / 2),
                flags, i.text);
        }
    }
}

// What a report asks while it runs (its stop messages), answered on the driver.
using Answers = std::function<void(runtime::HeadlessDriver&)>;

// One run of the report `window` by `run` to `destination` with `base` as its file, the preview
// closed or printed.
inline void runReport(benchmark::State& state, const QString& window, const std::function<void()>& run,
                      const QString& destination, const QString& base, bool print,
                      const Answers& during = {}) {
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    driver.opens(QStringLiteral("O_GETDEV"))
        .type(QStringLiteral("?WUQ:DESTINO"), destination)
        .type(QStringLiteral("?WUQ:TMPFILE"), base)
        .press(QStringLiteral("?OK"))
        .opens(window);
    if (during) during(driver);
    driver.opens(QStringLiteral("PrintPreview"))
        .press(print ? QStringLiteral("?Print") : QStringLiteral("?Close"));
    // Printed into a file, the report says where it went.
    if (print && destination == QLatin1String("Disco"))
        driver.answer(QStringLiteral("El reporte quedó en el archivo ") + base, runtime::Button::OK);
    run();
    reports::printer() = {};
    if (!driver.clean()) state.SkipWithError(qPrintable(driver.report()));
}

// The report printed to a PDF file ("Disco"), from the output choice to the file written, against
// the floor: `floor` sent straight through the library and the report's pages (its picture pages,
// read once beforehand out of the clock) drawn by directPdf; beside it `replay`, our statements one
// by one, with the same drawing ("overhead"). Counters of the medians; "pages".
inline void timeReportToPdf(benchmark::State& state, const QString& window, const std::function<void()>& run,
                            const std::vector<QByteArray>& floor, const std::vector<QByteArray>& replay,
                            const Answers& during = {}) {
    QTemporaryDir out;
    const QString base = out.filePath(QStringLiteral("m"));
    runReport(state, window, run, QStringLiteral("MetaFile"), base, false, during);
    std::vector<reports::Page> pages;
    for (int n = 1;; ++n) {
        const QString file = base + QStringLiteral("%1.wmf").arg(n, 3, 10, QLatin1Char('0'));
        if (!QFile::exists(file)) break;
        pages.push_back(reports::loadPage(file));
    }
    if (pages.empty()) state.SkipWithError("the report printed no page");
    Tries ours, direct, replayed;
    for (auto _ : state) {
        const QString pdf = out.filePath(QStringLiteral("ours.pdf"));
        QFile::remove(pdf);
        QElapsedTimer t;
        t.start();
        runReport(state, window, run, QStringLiteral("Disco"), pdf, true, during);
        ours.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!QFile::exists(pdf)) state.SkipWithError("no PDF written");
        const QString theirs = out.filePath(QStringLiteral("direct.pdf"));
        t.restart();
        directMs(floor);
        directPdf(pages, theirs);
        direct.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        directMs(replay);
        directPdf(pages, theirs);
        replayed.ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    reportMedians(state, ours, direct);
    reportReplay(state, ours, replayed);
    state.counters["pages"] = double(pages.size());
}

} // namespace zort::bench
