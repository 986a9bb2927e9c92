// The printer question, answered by the probe the driver in use set.
#include "platform/runtime/printers.h"

#include <QMutex>

namespace zort::runtime {

namespace {
QMutex lock;
std::function<bool()>& probe() {
    // The scripted user's machine has one unless a test takes it away, as the suite's tests print.
    static std::function<bool()> p = [] { return true; };
    return p;
}
} // namespace

bool PrinterInstalled() {
    std::function<bool()> p;
    {
        QMutexLocker l(&lock);
        p = probe();
    }
    return p && p();
}

void setPrinterProbe(std::function<bool()> p) {
    QMutexLocker l(&lock);
    probe() = std::move(p);
}

} // namespace zort::runtime
