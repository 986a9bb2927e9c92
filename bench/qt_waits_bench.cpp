// What a window and a box cost when their procedure waits on its fiber and the one event loop
// answers, beside the same window and box waiting in a nested loop of their own: each iteration
// opens and answers both ways, and `ratio` is the fiber's time over the nested loop's.
#include "platform/runtime/qt/procedures.h"
#include "platform/runtime/qt/qt_driver.h"
#include "platform/runtime/qt/window_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace zort::runtime;
using Clock = std::chrono::steady_clock;

namespace {

void buildWindow(Window& w) {
    w.add(Control::entry(QStringLiteral("?Numero"), QStringLiteral("&Número:"), QStringLiteral("@s12")));
    w.add(Control::entry(QStringLiteral("?Valor"), QStringLiteral("&Valor:"), QStringLiteral("@n-15.2")));
    w.add(Control::check(QStringLiteral("?Anulada"), QStringLiteral("&Anulada"), QStringLiteral("S"),
                         QStringLiteral("N")));
    w.add(Control::button(QStringLiteral("?OK"), QStringLiteral("&Aceptar")));
    w.add(Control::button(QStringLiteral("?Cancel"), QStringLiteral("&Cancelar")));
}

struct Closing : WindowEvents {
    explicit Closing(Window& w) : window(w) {}
    void take(const Event& e) override {
        if (e.kind == EventKind::CloseWindow) window.postClose();
    }
    Window& window;
};

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void report(benchmark::State& state, double fiber, double nested) {
    const double n = static_cast<double>(state.iterations());
    state.counters["fiber_us"] = fiber / n;
    state.counters["nested_us"] = nested / n;
    state.counters["ratio"] = nested > 0 ? fiber / nested : 0;
}

// A form opened, drawn, and closed by the person's close box as soon as it shows.
void BM_WindowOpenedAndAnswered(benchmark::State& state) {
    QtDriver driver;
    ScopedDriver use(driver);
    double fiber = 0, nested = 0;
    for (auto _ : state) {
        {
            Window w(QStringLiteral("Bench:Frm"), QStringLiteral("Compromiso"));
            buildWindow(w);
            Closing events(w);
            const auto start = Clock::now();
            qt::WindowDialog dialog(w, events, nullptr);
            // Through QDialog: the close box, as the person sends it.
            QTimer::singleShot(0, &dialog, [&dialog] {
                dialog.repaint();
                static_cast<QDialog&>(dialog).reject();
            });
            // What the driver's run does before it waits: drawn, fitted, shown.
            dialog.showAsIs();
            dialog.exec();
            nested += since(start);
        }
        {
            Window w(QStringLiteral("Bench:Frm"), QStringLiteral("Compromiso"));
            buildWindow(w);
            Closing events(w);
            const auto start = Clock::now();
            QTimer::singleShot(0, qApp, [&driver] {
                if (QDialog* d = driver.currentDialog()) {
                    d->repaint();
                    d->reject();
                }
            });
            driver.run(w, events);
            fiber += since(start);
        }
    }
    report(state, fiber, nested);
}
BENCHMARK(BM_WindowOpenedAndAnswered)->Unit(benchmark::kMicrosecond);

// A yes-or-no box answered yes as soon as it shows.
void BM_BoxAnswered(benchmark::State& state) {
    QtDriver driver;
    ScopedDriver use(driver);
    const auto yes = [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    };
    double fiber = 0, nested = 0;
    for (auto _ : state) {
        {
            const auto start = Clock::now();
            QMessageBox q;
            q.setText(QStringLiteral("¿Desea seguir?"));
            q.addButton(QMessageBox::Yes);
            q.addButton(QMessageBox::No);
            QTimer::singleShot(0, qApp, yes);
            q.exec();
            nested += since(start);
        }
        {
            const auto start = Clock::now();
            QTimer::singleShot(0, qApp, yes);
            const int answer = driver.message({QStringLiteral("¿Desea seguir?"),
                                               {},
                                               Icon::Question,
                                               Button::Yes + Button::No,
                                               Button::No,
                                               0});
            benchmark::DoNotOptimize(answer);
            fiber += since(start);
        }
    }
    report(state, fiber, nested);
}
BENCHMARK(BM_BoxAnswered)->Unit(benchmark::kMicrosecond);

} // namespace
