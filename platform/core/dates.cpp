// Day-number arithmetic on top of QDate's Julian day count.
#include "platform/core/dates.h"

#include <QDateTime>
#include <QTime>

namespace zort {

namespace {
// Julian day of the day numbered 0 (Sunday 28 December 1800).
constexpr qint64 kJulianOfDayZero = 2378858;
constexpr int kMinYear = 1801;
constexpr int kMaxYear = 9999;
} // namespace

Date dayNumber(const QDate& d) {
    if (!d.isValid() || d.year() < kMinYear || d.year() > kMaxYear) return 0;
    return static_cast<Date>(d.toJulianDay() - kJulianOfDayZero);
}

QDate calendarDate(Date day) {
    if (day < 4) return {};
    QDate d = QDate::fromJulianDay(day + kJulianOfDayZero);
    if (d.year() > kMaxYear) return {};
    return d;
}

Date makeDate(int y, int m, int d) {
    // Normalise the month first, then let the day roll over through the first of that month.
    // In 64 bits: any int parts fit, so far-off years are refused rather than wrapped.
    const qint64 months = qint64(y) * 12 + (qint64(m) - 1);
    const qint64 ny = months >= 0 ? months / 12 : (months - 11) / 12;
    const int nm = static_cast<int>(months - ny * 12 + 1);
    if (ny < kMinYear || ny > kMaxYear) return 0;
    QDate first(static_cast<int>(ny), nm, 1);
    QDate result = first.addDays(qint64(d) - 1);
    return dayNumber(result);
}

int year(Date day) {
    QDate d = calendarDate(day);
    return d.isValid() ? d.year() : 0;
}

int month(Date day) {
    QDate d = calendarDate(day);
    return d.isValid() ? d.month() : 0;
}

int dayOfMonth(Date day) {
    QDate d = calendarDate(day);
    return d.isValid() ? d.day() : 0;
}

Date today() {
    return dayNumber(QDate::currentDate());
}

Time timeOfDay(int hours, int minutes, int seconds, int hundredths) {
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 ||
        hundredths < 0 || hundredths > 99)
        return 0;
    return ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths + 1;
}

Time clockNow() {
    QTime t = QTime::currentTime();
    return timeOfDay(t.hour(), t.minute(), t.second(), t.msec() / 10);
}

QString isoDate(Date day) {
    QDate d = calendarDate(day);
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

Date fromIsoDate(const QString& text) {
    if (text.isEmpty()) return 0;
    return dayNumber(QDate::fromString(text.left(10), Qt::ISODate));
}

} // namespace zort
