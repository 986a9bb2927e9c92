// Reading system variables from VSV.
#include "platform/accounting/settings.h"

#include "platform/core/text.h"
#include "platform/core/whole.h"
#include "platform/data/lookup.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zort::accounting {

namespace {
// What a blank or missing DATO reads as: the caller's default.
QString valueOr(const QVariant& dato, const QString& defaultValue) {
    // Trimming only decides whether the text is blank; a value that has text keeps its leading
    // blanks.
    const QString value = clip(dato.toString());
    return value.trimmed().isEmpty() ? defaultValue : value;
}

} // namespace

// Differs from toWholeNumber only beyond the range of an int: "9e99" gives the largest int here,
// so the switch stays on, and 0 there.
int wholeSwitch(const QString& text) {
    const double v = toNumber(text);
    // Beyond an int a switch is as far on as the largest (or smallest) one; not a number is off.
    if (const std::optional<int> whole = wholePart<int>(v)) return *whole;
    if (!(v == v)) return 0;
    return v < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
}

// An empty wholePart, the case of a number no int can hold, becomes 0 instead of a limit.
int toWholeNumber(const QString& text) {
    return wholePart<int>(toNumber(text)).value_or(0);
}

QString LEERVSV(const QString& identifier, int /*flag*/, const QString& /*description*/,
                const QString& /*type*/, const QString& defaultValue) {
    // A failed read and a missing row both leave found false, so both take the default without a
    // separate test of ok.
    const data::RowAnswer a =
        data::firstValue(QStringLiteral("VSV"), QStringLiteral("SELECT DATO FROM VSV WHERE IDVARIABLE = ?"),
                         {data::keyText(identifier)});
    return a.found ? valueOr(a.value, defaultValue) : defaultValue;
}

double toNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

bool isOn(const QString& text, Qt::CaseSensitivity cs) {
    // The whole text must match: "S  " is on, while "SI" and " S" are off.
    return clip(text).compare(QLatin1String("S"), cs) == 0;
}

int readNumericSwitch(const QString& identifier, const QString& description, const QString& defaultValue) {
    // The default passes through the same conversion as a stored value, so it must be a number in
    // text: "1" gives 1, "S" gives 0.
    return wholeSwitch(LEERVSV(identifier, 0, description, QString::fromLatin1(Numerica), defaultValue));
}

std::vector<int> readNumericSwitches(const QStringList& identifiers, const QString& defaultValue) {
    QVariantList keys;
    QStringList marks;
    for (const QString& id : identifiers) {
        keys << data::keyText(id);
        marks << QStringLiteral("?");
    }
    // Each position starts with the default, so an identifier without a row, or a failed
    // statement, needs no further handling.
    std::vector<QString> texts(static_cast<size_t>(identifiers.size()), defaultValue);
    if (!identifiers.isEmpty())
        data::eachPair(QStringLiteral("VSV"),
                       "SELECT IDVARIABLE, DATO FROM VSV WHERE IDVARIABLE IN (" +
                           marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                       keys, [&](const QVariant& id, const QVariant& dato) {
                           // The database matched the key as its unique key compares: blanks at the end do
                           // not count.
                           const QString found = clip(id.toString());
                           // The rows come back in no set order, so each is placed by its key. The
                           // loop does not stop at the first match, because an identifier asked
                           // for twice must be filled in at both positions.
                           for (qsizetype i = 0; i < keys.size(); ++i)
                               if (keys[i].toString() == found)
                                   texts[static_cast<size_t>(i)] = valueOr(dato, defaultValue);
                       });
    // Converted only now, so defaults and stored texts follow the same rule, and the answers keep
    // the order of the identifiers.
    std::vector<int> out;
    for (const QString& t : texts)
        out.push_back(wholeSwitch(t));
    return out;
}

double readNumber(const QString& identifier, const QString& description, const QString& defaultValue) {
    // Unlike the switches, the fraction is kept: "2.9" stays 2.9.
    return toNumber(LEERVSV(identifier, 0, description, QString::fromLatin1(Numerica), defaultValue));
}

bool readAlphaSwitch(const QString& identifier, const QString& description, const QString& defaultValue,
                     Qt::CaseSensitivity cs) {
    return isOn(LEERVSV(identifier, 0, description, QString::fromLatin1(Alfanumerica), defaultValue), cs);
}

} // namespace zort::accounting
