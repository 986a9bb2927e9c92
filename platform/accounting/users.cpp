// Reading a user's own-records restriction from USR.
#include "platform/accounting/users.h"

#include "platform/data/lookup.h"

#include <algorithm>

namespace zort::accounting {

// Reads a user's SOLOPROPIOS, answering with the restriction when the read fails and without it
// when the user is unknown.
std::uint8_t OEXISTUSR(const QString& user) {
    const data::RowAnswer a = data::firstValue(
        QStringLiteral("USR"), QStringLiteral("SELECT SOLOPROPIOS FROM USR WHERE USUARIO = ?"),
        {data::keyText(user)});
    if (!a.ok) return 1;
    if (!a.found) return 0;
    // Clamped before the cast: 256 becomes 255, where a bare cast would give 0 and lift the
    // restriction.
    return static_cast<std::uint8_t>(std::clamp(a.value.toInt(), 0, 255));
}

} // namespace zort::accounting
