// Reading system variables from VSV.
#include "platform/accounting/settings.h"

#include "platform/core/text.h"
#include "platform/data/lookup.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zort::accounting {

QString LEERVSV(const QString& identifier, int /*flag*/, const QString& /*description*/,
                const QString& /*type*/, const QString& defaultValue) {
    const data::RowAnswer a =
        data::firstValue(QStringLiteral("VSV"), QStringLiteral("SELECT DATO FROM VSV WHERE IDVARIABLE = ?"),
                         {data::keyText(identifier)});
    if (!a.found) return defaultValue;
    const QString value = clip(a.value.toString());
    return value.trimmed().isEmpty() ? defaultValue : value;
}

double toNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

bool isOn(const QString& text, Qt::CaseSensitivity cs) {
    return clip(text).compare(QLatin1String("S"), cs) == 0;
}

int readNumericSwitch(const QString& identifier, const QString& description, const QString& defaultValue) {
    const double v =
        toNumber(LEERVSV(identifier, 0, description, QString::fromLatin1(Numerica), defaultValue));
    // Out-of-range texts must not become undefined conversions.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::clamp(v, lo, hi)));
}

double readNumber(const QString& identifier, const QString& description, const QString& defaultValue) {
    return toNumber(LEERVSV(identifier, 0, description, QString::fromLatin1(Numerica), defaultValue));
}

bool readAlphaSwitch(const QString& identifier, const QString& description, const QString& defaultValue,
                     Qt::CaseSensitivity cs) {
    return isOn(LEERVSV(identifier, 0, description, QString::fromLatin1(Alfanumerica), defaultValue), cs);
}

} // namespace zort::accounting
