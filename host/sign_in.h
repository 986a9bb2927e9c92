// The sign-in window: the user's code and the company, checked against the suite's users and
// companies.
#pragma once

#include <QString>

namespace zort::host {

// Asks for the user and the company (blank: the first one) until one signs in (true) or the
// person cancels (false).
bool askSignIn(const QString& suggested, const QString& company = {});

} // namespace zort::host
