// The security library's windows in one include, and their registration with the framework, whose
// windows open the reference text with Alt+F11 and the rule definition with Alt+F12 (after asking
// O_VERIFI whether the user may run WUQ045).
#pragma once

#include "platform/security/windows/calendar_window.h"
#include "platform/security/windows/reference_window.h"
#include "platform/security/windows/rule_definition.h"

namespace zort::security {

// Registers O_TRAERTF and WUQ045 as the framework's reference text and rule definition windows,
// replacing any registered before; the module calls it when it loads. Cannot fail.
void registerSecurityWindows();
// Takes them back: the two keys open nothing again. The module calls it when it unloads.
void unregisterSecurityWindows();

} // namespace zort::security
