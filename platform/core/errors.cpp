// Texts of the data errors.
#include "platform/core/errors.h"

namespace zort {

QString ErrorStatus::text() const {
    QString t = message;
    if (!table.isEmpty()) t += QStringLiteral(" (") + table + QStringLiteral(")");
    if (!fileMessage.isEmpty()) {
        if (!t.isEmpty()) t += QStringLiteral(": ");
        t += fileMessage;
    }
    return t;
}

} // namespace zort
