// How the security windows tell the user that a read or write of the security tables failed.
#pragma once

#include <QString>

namespace zort::security::detail {

// When the current context's last data call failed, makes sure the user hears of it and answers
// true: the context's error sink has already been told, and without a sink a plain message shows
// `what` and the database's text. False, showing nothing, when the last call succeeded.
bool showDataFailure(const QString& what);

} // namespace zort::security::detail
