// Stand-in entries of the sibling libraries: they note their calls.
#include "platform/framework/libraries.h"

#include "platform/core/call_log.h"

namespace zort::framework {

namespace {
void note(LibraryCall call) {
    callLog<LibraryCall>().note(std::move(call));
}
} // namespace

std::vector<LibraryCall> libraryCalls() {
    return callLog<LibraryCall>().calls();
}

void clearLibraryCalls() {
    callLog<LibraryCall>().clear();
}

} // namespace zort::framework

// The header undefines its declaring macro of this name, so here it can be defined again to
// produce the bodies. The names are fully qualified because the expansion happens outside
// zort::framework. KILL leaves both pointers of its note null.
#define ZORT_SIBLING_LIBRARY(NAME) \
    void NAME::INIT(::zort::framework::ErrorManager* errors, ::zort::framework::SettingsManager* settings) { \
        ::zort::framework::note({QStringLiteral(#NAME ":INIT"), errors, settings}); \
    } \
    void NAME::KILL() { \
        ::zort::framework::note({QStringLiteral(#NAME ":KILL")}); \
    }

ZORT_SIBLING_LIBRARIES(ZORT_SIBLING_LIBRARY)
