// The names a window's source uses unqualified, brought in whole with
// `using namespace zort::framework::in_window;`: its controls, the levels, requests and responses
// of the window manager and the control names many windows share.
#pragma once

#include "platform/framework/window_conventions.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/window.h"

namespace zort::framework::in_window {
using runtime::Control;
namespace Level = framework::Level;
namespace Request = framework::Request;
namespace Response = framework::Response;
namespace names = framework::names;
} // namespace zort::framework::in_window
