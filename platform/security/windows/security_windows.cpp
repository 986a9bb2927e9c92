// Registration of the security library's windows with the framework.
#include "platform/security/windows/security_windows.h"

#include "platform/framework/window_services.h"

namespace zort::security {

void registerSecurityWindows() {
    framework::setReferenceTextWindow(O_TRAERTF);
    framework::setRuleDefinitionWindow(WUQ045);
}

void unregisterSecurityWindows() {
    framework::setReferenceTextWindow({});
    framework::setRuleDefinitionWindow({});
}

} // namespace zort::security
