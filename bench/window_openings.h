// A window's opening timed as a person meets it, from the call to the window shown with its rows,
// and a report's whole run, from the output choice to the preview; each try followed by the same
// statements sent straight through the database's library. The counters are the medians of the
// tries (the machine may be busy with other work during one).
#pragma once

#include "bench/bench_database.h"
#include "bench/direct_statements.h"
#include "platform/runtime/headless/headless_driver.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <functional>

namespace zort::bench {

// `open` runs the window `window`, which the driver closes with `close` once `shown` has read it.
// `sql` is the floor; `replay`, when given, our own statements one by one, whose counters
// ("replay ms", "overhead": ours over them) tell the data layer's own cost.
inline void timeOpenings(benchmark::State& state, const QString& window, const QString& close,
                         const std::function<void()>& open, const std::vector<QByteArray>& sql,
                         const std::function<void(const runtime::Window&)>& shown,
                         const std::vector<QByteArray>& replay = {}) {
    Tries ours, direct, replayed;
    for (auto _ : state) {
        runtime::HeadlessDriver driver;
        runtime::ScopedDriver use(driver);
        QElapsedTimer t;
        driver.opens(window)
            .inspect([&](const runtime::Window& w) {
                ours.ms.push_back(double(t.nsecsElapsed()) / 1e6);
                shown(w);
            })
            .press(close);
        t.start();
        open();
        if (!driver.clean()) state.SkipWithError(qPrintable(driver.report()));
        direct.ms.push_back(directMs(sql));
        if (!replay.empty()) replayed.ms.push_back(directMs(replay));
    }
    reportMedians(state, ours, direct);
    if (!replay.empty()) reportReplay(state, ours, replayed);
    state.counters["p95 ms"] = ours.percentile(0.95);
    state.counters["max ms"] = ours.percentile(1);
}

// `run` prints the report `window`: the person sends it to the printer in the output choice and
// closes the preview; its pages are recorded by the headless driver.
inline void timeReports(benchmark::State& state, const QString& window, const std::function<void()>& run,
                        const std::vector<QByteArray>& sql) {
    QTemporaryDir out;
    Tries ours, direct;
    for (auto _ : state) {
        runtime::HeadlessDriver driver;
        runtime::ScopedDriver use(driver);
        driver.opens(QStringLiteral("O_GETDEV"))
            .type(QStringLiteral("?WUQ:DESTINO"), QStringLiteral("Impresora"))
            .type(QStringLiteral("?WUQ:TMPFILE"), out.filePath(QStringLiteral("v")))
            .press(QStringLiteral("?OK"))
            .opens(window)
            .opens(QStringLiteral("PrintPreview"))
            .press(QStringLiteral("?Close"));
        QElapsedTimer t;
        t.start();
        run();
        ours.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!driver.clean()) state.SkipWithError(qPrintable(driver.report()));
        direct.ms.push_back(directMs(sql));
    }
    reportMedians(state, ours, direct);
}

} // namespace zort::bench
