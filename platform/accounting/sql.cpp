// SQL literals through the dialect of the current context.
#include "platform/accounting/sql.h"

#include "platform/data/context.h"
#include "platform/data/globals.h"

#include <QLocale>
#include <cmath>

namespace zort::accounting {

// Turns values into quoted SQL literals: the text and number forms end in this overload, which
// leaves the quoting to the current context's dialect.
QString FNSQLFMT(const QString& value) {
    return data::ctx().dialect().literal(value);
}

QString FNSQLFMT(const char* value) {
    return FNSQLFMT(QString::fromUtf8(value));
}

QString FNSQLFMT(double value) {
    if (!std::isfinite(value) || value == 0) return FNSQLFMT(QStringLiteral("0")); // also -0
    // Shortest digits that read back as the same double: 0.1 gives "0.1", without a binary tail.
    return FNSQLFMT(QString::number(value, 'f', QLocale::FloatingPointShortest));
}

QString ODRIVERPEGAR(const QString&) {
    return GLO::DRIVERPEGAR.str();
}

} // namespace zort::accounting
