// Display pictures: parsing a picture once into its options, then formatting and reading values
// under it. Numbers are rounded on their shortest decimal text rather than on the binary value, so
// that an amount typed as 1.005 rounds the way a person expects.
#include "platform/core/picture.h"

#include <QLocale>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace zort {

namespace {

enum class Family { Unknown, Text, Number, Date, Time };
enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

struct DateForm {
    int code;
    DateOrder order;
    bool longYear;
    bool separated;
};

constexpr DateForm kDateForms[] = {
    {1, DateOrder::MonthDayYear, false, true},   {2, DateOrder::MonthDayYear, true, true},
    {5, DateOrder::DayMonthYear, false, true},   {6, DateOrder::DayMonthYear, true, true},
    {9, DateOrder::YearMonthDay, false, true},   {10, DateOrder::YearMonthDay, true, true},
    {11, DateOrder::YearMonthDay, false, false}, {12, DateOrder::YearMonthDay, true, false},
};

struct Picture {
    Family family = Family::Unknown;
    int size = 0; // display width; 0 = no limit
    // numbers
    int decimals = 0;
    bool zeroFill = false;
    bool grouping = true;
    bool blankZero = false;
    bool parentheses = false; // a negative shown as "(1,234.50)"
    // dates and times
    DateForm date{};
    bool seconds = false;
    QChar separator;
};

// Sizes beyond this are a typing error in a picture, not a display width.
constexpr int kMaxPictureNumber = 999;
// Hundredths in a day, plus the one that marks "a time".
constexpr int kLastTime = 24 * 60 * 60 * 100;

class Cursor {
public:
    explicit Cursor(QStringView s) : s_(s) {}
    bool atEnd() const { return i_ >= s_.size(); }
    QChar peek() const { return atEnd() ? QChar() : s_.at(i_); }
    bool take(QChar c) {
        if (atEnd() || s_.at(i_).toLower() != c) return false;
        ++i_;
        return true;
    }
    // Digits as a number; nullopt when there are none or they make no sensible width.
    std::optional<int> number() {
        int value = 0;
        qsizetype start = i_;
        while (!atEnd() && s_.at(i_).isDigit() && s_.at(i_).unicode() < 128) {
            value = value * 10 + (s_.at(i_).unicode() - '0');
            if (value > kMaxPictureNumber) return std::nullopt;
            ++i_;
        }
        if (i_ == start) return std::nullopt;
        return value;
    }

private:
    QStringView s_;
    qsizetype i_ = 0;
};

std::optional<QChar> separatorOf(QChar c) {
    switch (c.unicode()) {
    case '.':
    case '-':
    case '/':
        return c;
    case '_':
        return QLatin1Char(' ');
    default:
        return std::nullopt;
    }
}

bool parseNumber(Cursor& c, Picture& p) {
    c.take(QLatin1Char('-')); // negatives lead with a minus anyway
    p.parentheses = c.take(QLatin1Char('('));
    if (c.take(QLatin1Char('0'))) {
        p.zeroFill = true;
        p.grouping = false;
    } else if (c.take(QLatin1Char('_'))) {
        p.grouping = false;
    }
    if (c.peek().isDigit()) {
        auto size = c.number();
        if (!size) return false;
        p.size = *size;
    }
    if (c.take(QLatin1Char(',')))
        p.grouping = !p.zeroFill;
    else if (c.take(QLatin1Char('_')))
        p.grouping = false;
    if (c.take(QLatin1Char('.'))) {
        if (c.peek().isDigit()) {
            auto decimals = c.number();
            if (!decimals) return false;
            p.decimals = *decimals;
        }
    }
    if (c.take(QLatin1Char('b'))) p.blankZero = true;
    if (p.parentheses && !c.take(QLatin1Char(')'))) return false;
    return c.atEnd();
}

// The separator and the trailing "b" shared by dates and times.
bool parseDateTail(Cursor& c, Picture& p, bool separated, QChar defaultSeparator) {
    p.separator = defaultSeparator;
    if (auto sep = separatorOf(c.peek())) {
        if (!separated) return false;
        p.separator = *sep;
        c.take(c.peek());
    }
    c.take(QLatin1Char('b')); // a missing date or time is blank in every picture
    return c.atEnd();
}

bool parseDate(Cursor& c, Picture& p) {
    auto code = c.number();
    if (!code) return false;
    for (const DateForm& form : kDateForms) {
        if (form.code != *code) continue;
        p.date = form;
        if (!parseDateTail(c, p, form.separated, QLatin1Char('/'))) return false;
        p.size = (form.longYear ? 8 : 6) + (form.separated ? 2 : 0);
        return true;
    }
    return false;
}

bool parseTime(Cursor& c, Picture& p) {
    auto code = c.number();
    if (!code || (*code != 1 && *code != 4)) return false;
    p.seconds = *code == 4;
    if (!parseDateTail(c, p, true, QLatin1Char(':'))) return false;
    p.size = p.seconds ? 8 : 5;
    return true;
}

Picture parsePicture(const QString& text) {
    QString trimmed = text.trimmed();
    Picture p;
    if (trimmed.size() < 2 || trimmed.at(0) != QLatin1Char('@')) return p;
    Cursor c(QStringView(trimmed).mid(2));
    bool valid = false;
    Family family = Family::Unknown;
    switch (trimmed.at(1).toLower().unicode()) {
    case 's':
        family = Family::Text;
        p.size = -1;
        if (c.atEnd()) {
            valid = true;
        } else if (auto size = c.number(); size && c.atEnd()) {
            p.size = *size;
            valid = true;
        }
        break;
    case 'n':
        family = Family::Number;
        valid = parseNumber(c, p);
        break;
    case 'd':
        family = Family::Date;
        valid = parseDate(c, p);
        break;
    case 't':
        family = Family::Time;
        valid = parseTime(c, p);
        break;
    default:
        break;
    }
    if (!valid) return Picture{};
    p.family = family;
    return p;
}

// A number as sign and decimal digits, rounded half away from zero to a number of decimals.
struct Digits {
    bool negative = false;
    QString whole;    // at least one digit
    QString fraction; // exactly the decimals asked for

    bool isZero() const {
        auto zero = [](const QString& s) { return s.count(QLatin1Char('0')) == s.size(); };
        return zero(whole) && zero(fraction);
    }
    QString plain() const {
        QString s = negative ? QStringLiteral("-") : QString();
        s += whole;
        if (!fraction.isEmpty()) s += QLatin1Char('.') + fraction;
        return s;
    }
};

Digits roundedDigits(double value, int decimals) {
    // The shortest text that reads back as the same double is what the value was written as, so
    // rounding it (not the binary value, which may lie just below a half) gives 1.005 -> 1.01.
    QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);

    bool roundUp = fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5');
    fraction = fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    QString all = whole + fraction;
    if (roundUp) {
        qsizetype i = all.size() - 1;
        while (i >= 0 && all.at(i) == QLatin1Char('9'))
            all[i--] = QLatin1Char('0');
        if (i < 0)
            all.prepend(QLatin1Char('1'));
        else
            all[i] = QChar(all.at(i).unicode() + 1);
    }
    Digits d;
    d.whole = all.left(all.size() - decimals);
    d.fraction = all.right(decimals);
    while (d.whole.size() > 1 && d.whole.startsWith(QLatin1Char('0')))
        d.whole.remove(0, 1);
    if (d.whole.isEmpty()) d.whole = QStringLiteral("0");
    // A value that rounds to zero loses its sign: -0.004 shows as 0.00.
    d.negative = value < 0 && !d.isZero();
    return d;
}

QString grouped(const QString& whole) {
    QString out = whole;
    for (qsizetype i = out.size() - 3; i > 0; i -= 3)
        out.insert(i, QLatin1Char(','));
    return out;
}

QString overflow(int size) {
    return QString(std::max(size, 1), QLatin1Char('#'));
}

// formatNumber's usual case (no zero fill, no parentheses) in one buffer: a list formats every
// amount of every row it shows. The same digits as roundedDigits, whose shortest text std::to_chars
// writes as QString::number does. False when the value takes the general road.
bool formatPlainNumber(double value, const Picture& p, QString& out) {
    constexpr int kDecimals = 30;
    if (p.zeroFill || p.parentheses || p.decimals < 0 || p.decimals > kDecimals) return false;
    char text[360];
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::fixed);
    if (r.ec != std::errc()) return false;
    const int n = static_cast<int>(r.ptr - text);
    const char* dot = static_cast<const char*>(std::memchr(text, '.', size_t(n)));
    const int point = dot ? static_cast<int>(dot - text) : n;
    const int fraction = dot ? n - point - 1 : 0;
    // Whole digits and decimals together, one place before them for a carry.
    char all[sizeof text + kDecimals + 1];
    int len = 1;
    std::memcpy(all + 1, text, size_t(point));
    len += point;
    for (int i = 0; i < p.decimals; ++i)
        all[len++] = i < fraction ? text[point + 1 + i] : '0';
    int first = 1;
    if (fraction > p.decimals && text[point + 1 + p.decimals] >= '5') {
        int i = len - 1;
        while (i >= 1 && all[i] == '9')
            all[i--] = '0';
        if (i < 1)
            all[first = 0] = '1';
        else
            ++all[i];
    }
    int wholeEnd = len - p.decimals;
    while (wholeEnd - first > 1 && all[first] == '0')
        ++first;
    bool zero = true;
    for (int i = first; i < len && zero; ++i)
        zero = all[i] == '0';
    if (p.blankZero && zero) {
        out = QString(p.size, QLatin1Char(' '));
        return true;
    }
    const bool negative = value < 0 && !zero;
    const int whole = wholeEnd - first;
    const int plainSize = int(negative) + whole + (p.decimals > 0 ? 1 + p.decimals : 0);
    const int commas = p.grouping ? (whole - 1) / 3 : 0;
    const bool grouped = commas > 0 && (p.size <= 0 || plainSize + commas <= p.size);
    const int shown = plainSize + (grouped ? commas : 0);
    if (p.size > 0 && shown > p.size) {
        out = overflow(p.size);
        return true;
    }
    out = QString(std::max(p.size, shown), QLatin1Char(' '));
    QChar* at = out.data() + (out.size() - shown);
    if (negative) *at++ = QLatin1Char('-');
    for (int i = 0; i < whole; ++i) {
        if (grouped && i > 0 && (whole - i) % 3 == 0) *at++ = QLatin1Char(',');
        *at++ = QLatin1Char(all[first + i]);
    }
    if (p.decimals > 0) {
        *at++ = QLatin1Char('.');
        for (int i = wholeEnd; i < len; ++i)
            *at++ = QLatin1Char(all[i]);
    }
    return true;
}

QString formatNumber(double value, const Picture& p) {
    if (!std::isfinite(value)) return overflow(p.size);
    if (QString fast; formatPlainNumber(value, p, fast)) return fast;
    Digits d = roundedDigits(value, p.decimals);
    if (p.blankZero && d.isZero()) return QString(p.size, QLatin1Char(' '));
    QString plain = d.plain();
    if (p.zeroFill) {
        if (p.size > 0 && plain.size() > p.size) return overflow(p.size);
        qsizetype zeros = p.size > plain.size() ? p.size - plain.size() : 0;
        return plain.insert(d.negative ? 1 : 0, QString(zeros, QLatin1Char('0')));
    }
    // Parentheses in place of the minus.
    const auto signed_ = [&](const QString& text) {
        return p.parentheses && d.negative ? QLatin1Char('(') + text.mid(1) + QLatin1Char(')') : text;
    };
    plain = signed_(plain);
    QString shown = plain;
    if (p.grouping) {
        Digits g = d;
        g.whole = grouped(d.whole);
        shown = signed_(g.plain());
        if (p.size > 0 && shown.size() > p.size) shown = plain;
    }
    if (p.size > 0 && shown.size() > p.size) return overflow(p.size);
    return shown.rightJustified(p.size, QLatin1Char(' '));
}

QString twoDigits(int n) {
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

QString formatDate(Date day, const Picture& p) {
    QDate d = calendarDate(day);
    if (!d.isValid()) return QString(p.size, QLatin1Char(' '));
    QString y = p.date.longYear ? QString::number(d.year()) : twoDigits(d.year() % 100);
    QString m = twoDigits(d.month());
    QString dd = twoDigits(d.day());
    QStringList parts;
    switch (p.date.order) {
    case DateOrder::MonthDayYear:
        parts = {m, dd, y};
        break;
    case DateOrder::DayMonthYear:
        parts = {dd, m, y};
        break;
    case DateOrder::YearMonthDay:
        parts = {y, m, dd};
        break;
    }
    return parts.join(p.date.separated ? QString(p.separator) : QString());
}

QString formatTime(Time time, const Picture& p) {
    if (time < 1 || time > kLastTime) return QString(p.size, QLatin1Char(' '));
    int seconds = (time - 1) / 100;
    QString s = twoDigits(seconds / 3600) + p.separator + twoDigits(seconds / 60 % 60);
    if (p.seconds) s += p.separator + twoDigits(seconds % 60);
    return s;
}

// A day number or a time held in a double; 0 (nothing) when it is not one.
std::int32_t wholeValue(double value) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<std::int32_t>::max()) return 0;
    return static_cast<std::int32_t>(value);
}

QString cutText(const QString& text, int size) {
    if (size < 0) return text;
    if (text.size() <= size) return text.leftJustified(size, QLatin1Char(' '));
    qsizetype n = size;
    // Never leave half of a surrogate pair at the cut.
    if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n).leftJustified(size, QLatin1Char(' '));
}

QString plainText(double value) {
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> readNumber(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(' ')).remove(QLatin1Char(','));
    if (t.isEmpty()) return 0.0;
    bool negative = false;
    if (t.endsWith(QLatin1Char('-'))) {
        negative = true;
        t.chop(1);
    } else if (t.size() > 2 && t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2);
    }
    if (t.isEmpty() || (negative && (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))))
        return std::nullopt;
    bool ok = false;
    double value = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

// A run of digits in typed text, and how many digits it had (a year's length decides its century).
struct Part {
    int value;
    int length;
};

// The text's runs of digits; nullopt when a run is too long to be any part of a date or time.
std::optional<QList<Part>> digitRuns(const QString& text) {
    QList<Part> parts;
    Part run{0, 0};
    for (QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            if (++run.length > 8) return std::nullopt;
            run.value = run.value * 10 + (c.unicode() - '0');
        } else if (run.length > 0) {
            parts.append(run);
            run = {0, 0};
        }
    }
    if (run.length > 0) parts.append(run);
    return parts;
}

QString formatValue(double value, const Picture& p) {
    switch (p.family) {
    case Family::Number:
        return formatNumber(value, p);
    case Family::Date:
        return formatDate(wholeValue(value), p);
    case Family::Time:
        return formatTime(wholeValue(value), p);
    case Family::Text:
        return cutText(plainText(value), p.size);
    case Family::Unknown:
        break;
    }
    return plainText(value);
}

int fullYear(int year, int digits) {
    if (digits > 2) return year;
    return year < 50 ? 2000 + year : 1900 + year;
}

} // namespace

QString format(double value, const QString& picture) {
    return formatValue(value, parsePicture(picture));
}

bool fitsPicture(double value, const QString& picture) {
    const Picture p = parsePicture(picture);
    return p.family != Family::Number || !formatValue(value, p).contains(QLatin1Char('#'));
}

QString format(const QString& text, const QString& picture) {
    Picture p = parsePicture(picture);
    switch (p.family) {
    case Family::Text:
        return cutText(text, p.size);
    case Family::Number:
    case Family::Date:
    case Family::Time:
        return formatValue(readNumber(text).value_or(0.0), p);
    case Family::Unknown:
        break;
    }
    return text;
}

double deformatNumber(const QString& text, const QString& picture, bool* ok) {
    Picture p = parsePicture(picture);
    if (p.family == Family::Date || p.family == Family::Time) {
        std::int32_t value =
            p.family == Family::Date ? deformatDate(text, picture) : deformatTime(text, picture);
        if (ok) *ok = value != 0 || text.trimmed().isEmpty();
        return value;
    }
    std::optional<double> value = readNumber(text);
    if (ok) *ok = value.has_value();
    if (!value) return 0.0;
    if (p.family != Family::Number) return *value;
    bool converted = false;
    double rounded = QLocale::c().toDouble(roundedDigits(*value, p.decimals).plain(), &converted);
    return converted ? rounded : *value;
}

Date deformatDate(const QString& text, const QString& picture) {
    Picture p = parsePicture(picture);
    if (p.family != Family::Date) return 0;
    auto parts = digitRuns(text);
    if (!parts || parts->isEmpty()) return 0;
    if (parts->size() == 1) {
        // Digits only, in the picture's positions: six for a short year, eight for a long one.
        const Part all = parts->front();
        if (all.length != 6 && all.length != 8) return 0;
        const int yearLength = all.length - 4;
        QString digits = QString::number(all.value).rightJustified(all.length, QLatin1Char('0'));
        parts->clear();
        qsizetype at = 0;
        auto cut = [&](int n) {
            parts->append({digits.mid(at, n).toInt(), n});
            at += n;
        };
        if (p.date.order == DateOrder::YearMonthDay) cut(yearLength);
        cut(2);
        cut(2);
        if (p.date.order != DateOrder::YearMonthDay) cut(yearLength);
    }
    if (parts->size() != 3) return 0;
    Part y{}, m{}, d{};
    switch (p.date.order) {
    case DateOrder::MonthDayYear:
        m = parts->at(0), d = parts->at(1), y = parts->at(2);
        break;
    case DateOrder::DayMonthYear:
        d = parts->at(0), m = parts->at(1), y = parts->at(2);
        break;
    case DateOrder::YearMonthDay:
        y = parts->at(0), m = parts->at(1), d = parts->at(2);
        break;
    }
    // QDate rejects 31 April and 29 February of a common year instead of rolling over.
    return dayNumber(QDate(fullYear(y.value, y.length), m.value, d.value));
}

Time deformatTime(const QString& text, const QString& picture) {
    if (parsePicture(picture).family != Family::Time) return 0;
    auto parts = digitRuns(text);
    if (!parts || parts->isEmpty() || parts->size() > 3) return 0;
    int h = 0, m = 0, s = 0;
    if (parts->size() == 1) {
        const int value = parts->front().value;
        switch (parts->front().length) {
        case 1:
        case 2:
            h = value;
            break;
        case 3:
        case 4:
            h = value / 100, m = value % 100;
            break;
        case 5:
        case 6:
            h = value / 10000, m = value / 100 % 100, s = value % 100;
            break;
        default:
            return 0;
        }
    } else {
        h = parts->at(0).value;
        m = parts->at(1).value;
        if (parts->size() == 3) s = parts->at(2).value;
    }
    return timeOfDay(h, m, s);
}

} // namespace zort
