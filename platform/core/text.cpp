// Trailing-blank rules shared by every fixed text.
#include "platform/core/text.h"

namespace zort {

QString clip(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return n == s.size() ? s : s.left(n);
}

bool sameText(QStringView a, QStringView b) {
    while (!a.isEmpty() && a.back() == QLatin1Char(' '))
        a.chop(1);
    while (!b.isEmpty() && b.back() == QLatin1Char(' '))
        b.chop(1);
    return a == b;
}

namespace {
// U+FFFE and U+FFFF: SQLite gives them back as U+FFFD whenever it hands text over as UTF-16,
// which is how Qt's driver reads every text.
bool isNonCharacter(QChar c) {
    return c.unicode() >= 0xFFFE;
}
} // namespace

QString mendText(const QString& s) {
    const qsizetype n = s.size();
    const QChar* u = s.constData();
    qsizetype i = 0;
    // Most texts hold nothing to mend: hand them back shared.
    while (i < n && !u[i].isSurrogate() && !isNonCharacter(u[i]))
        ++i;
    if (i == n) return s;
    QString out = s;
    QChar* w = out.data();
    for (; i < n; ++i) {
        if (w[i].isHighSurrogate() && i + 1 < n && w[i + 1].isLowSurrogate())
            ++i;
        else if (w[i].isSurrogate() || isNonCharacter(w[i]))
            w[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

QString storedText(const QString& s) {
    if (!s.contains(QChar(0))) return clip(mendText(s));
    QString v = s;
    v.remove(QChar(0));
    return clip(mendText(v));
}

QString cutText(const QString& s, qsizetype max) {
    if (s.size() <= max) return s;
    qsizetype n = max < 0 ? 0 : max;
    if (n > 0 && s.at(n - 1).isHighSurrogate() && s.at(n).isLowSurrogate()) --n;
    return s.left(n);
}

void TextBase::assignCut(const QString& s, int max) {
    value_ = cutText(s, max);
}

} // namespace zort
