// The one main of the benchmark programs: Qt's SQL drivers want an application object.
// `--prepare` fills the program's kept databases (SQLite, and PostgreSQL when ZORT_TEST_PG names a
// server) and runs nothing else. Built with ZORT_BENCH_GUI, a GUI application, for the programs that
// draw texts (QT_QPA_PLATFORM=offscreen without a display); with ZORT_BENCH_WIDGETS, a widgets
// application, for the programs that open windows.
#include "bench/bench_database.h"

#include <QCoreApplication>
#ifdef ZORT_BENCH_GUI
#include <QGuiApplication>
#endif
#ifdef ZORT_BENCH_WIDGETS
#include <QApplication>
#endif
#include <benchmark/benchmark.h>
#include <cstring>

int main(int argc, char** argv) {
#if defined(ZORT_BENCH_WIDGETS)
    QApplication app(argc, argv);
#elif defined(ZORT_BENCH_GUI)
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--prepare") != 0) continue;
        for (const auto& prepare : zort::bench::preparers()) {
            prepare(false);
            if (!qEnvironmentVariableIsEmpty("ZORT_TEST_PG")) prepare(true);
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
