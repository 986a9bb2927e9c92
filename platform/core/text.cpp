// Trailing-blank rules shared by every fixed text.
#include "platform/core/text.h"

namespace zort {

QString clip(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    return n == s.size() ? s : s.left(n);
}

bool sameText(QStringView a, QStringView b) {
    while (!a.isEmpty() && a.back() == QLatin1Char(' ')) a.chop(1);
    while (!b.isEmpty() && b.back() == QLatin1Char(' ')) b.chop(1);
    return a == b;
}

void TextBase::assignCut(const QString& s, int max) {
    if (s.size() <= max) {
        value_ = s;
        return;
    }
    int n = max;
    if (n > 0 && s.at(n - 1).isHighSurrogate()) --n;
    value_ = s.left(n);
}

} // namespace zort
