// Stand-in entries of the sibling libraries: they note their calls.
#include "platform/framework/libraries.h"

#include <QMutex>

namespace zort::framework {

namespace {
QMutex g_lock;
std::vector<LibraryCall>& calls() {
    static std::vector<LibraryCall> c;
    return c;
}
void note(LibraryCall call) {
    QMutexLocker l(&g_lock);
    calls().push_back(std::move(call));
}
} // namespace

std::vector<LibraryCall> libraryCalls() {
    QMutexLocker l(&g_lock);
    return calls();
}

void clearLibraryCalls() {
    QMutexLocker l(&g_lock);
    calls().clear();
}

} // namespace zort::framework

#define ZORT_SIBLING_LIBRARY(NAME) \
    void NAME::INIT(::zort::framework::ErrorManager* errors, ::zort::framework::SettingsManager* settings) { \
        ::zort::framework::note({QStringLiteral(#NAME ":INIT"), errors, settings}); \
    } \
    void NAME::KILL() { \
        ::zort::framework::note({QStringLiteral(#NAME ":KILL")}); \
    }

ZORT_SIBLING_LIBRARIES(ZORT_SIBLING_LIBRARY)
