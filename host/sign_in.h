// The sign-in window: the user's code, checked against the suite's users.
#pragma once

#include <QString>

namespace zort::host {

// Asks for the user until one signs in (true) or the person cancels (false).
bool askSignIn(const QString& suggested);

} // namespace zort::host
