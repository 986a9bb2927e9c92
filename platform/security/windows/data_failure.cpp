// The security windows' report of a failed data call.
#include "platform/security/windows/data_failure.h"

#include "platform/data/context.h"
#include "platform/runtime/runtime.h"

namespace zort::security::detail {

bool showDataFailure(const QString& what) {
    data::Context& c = data::ctx();
    if (c.status().ok()) return false;
    // A sink (the module's error manager) has shown it already; saying it twice helps nobody.
    if (!c.errors()) runtime::Message(what + QStringLiteral("|") + c.errorText());
    return true;
}

} // namespace zort::security::detail
