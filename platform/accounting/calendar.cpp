// Commercial-calendar arithmetic and deferral end dates on day numbers.
#include "platform/accounting/calendar.h"

#include <QDate>
#include <algorithm>

namespace zort::accounting {

namespace {
constexpr int kMaxYear = 9999; // the last year a day number holds

qint64 floorDiv(qint64 a, qint64 b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int daysInMonth(int y, int m) {
    return QDate(y, m, 1).daysInMonth();
}

// Position of a date on the commercial calendar: 30 days a month since year 0.
qint64 commercialIndex(Date d) {
    const QDate q = calendarDate(d);
    const int day = q.day() == q.daysInMonth() ? 30 : q.day();
    return (qint64(q.year()) * 12 + (q.month() - 1)) * 30 + (day - 1);
}

// The real date of a commercial position. `dayThirtyIsMonthEnd`: day 30 is the month's last day
// (the 31st where there is one), which is what the end of a span needs.
Date fromCommercialIndex(qint64 index, bool dayThirtyIsMonthEnd) {
    const qint64 months = floorDiv(index, 30);
    const int day = static_cast<int>(index - months * 30) + 1;
    const qint64 y = floorDiv(months, 12);
    if (y < 1 || y > kMaxYear) return 0;
    const int m = static_cast<int>(months - y * 12) + 1;
    const int last = daysInMonth(static_cast<int>(y), m);
    const int realDay = day == 30 && dayThirtyIsMonthEnd ? last : std::min(day, last);
    return makeDate(static_cast<int>(y), m, realDay);
}

// The last day of a span of `months` plain months starting on `start`.
Date plainMonthsEnd(Date start, qint64 months) {
    const QDate s = calendarDate(start);
    const qint64 target = qint64(s.year()) * 12 + (s.month() - 1) + months;
    const qint64 y = target / 12;
    if (y > kMaxYear) return 0;
    const int m = static_cast<int>(target % 12) + 1;
    const int last = daysInMonth(static_cast<int>(y), m);
    if (s.day() > last) return makeDate(static_cast<int>(y), m, last);
    const Date sameDay = makeDate(static_cast<int>(y), m, s.day());
    return sameDay ? sameDay - 1 : 0;
}
} // namespace

Date O_FCHCOMERCIAL(Date date, std::int32_t days, const QString& direction) {
    if (!calendarDate(date).isValid()) return 0;
    if (days == 0) return date;
    const qint64 step = direction.trimmed() == QLatin1String("-") ? -qint64(days) : qint64(days);
    return fromCommercialIndex(commercialIndex(date) + step, false);
}

void DIAS_DFR(std::vector<QDIASRow>& queue) {
    for (QDIASRow& r : queue) {
        r.F_FINAL = r.FECHA = 0;
        r.NDIAS = r.TOTAL_DIAS = 0;
        if (!calendarDate(r.F_INICIAL).isValid() || r.AMORTIZA < 1) continue;
        if (r.TIPO_CAL.clip().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) {
            const qint64 start = commercialIndex(r.F_INICIAL);
            const Date end = fromCommercialIndex(start + 30 * qint64(r.AMORTIZA) - 1, true);
            if (!end) continue;
            r.F_FINAL = end;
            r.FECHA = fromCommercialIndex(start + 29, true);
            r.NDIAS = 30;
            r.TOTAL_DIAS = 30 * r.AMORTIZA;
        } else {
            const Date end = plainMonthsEnd(r.F_INICIAL, r.AMORTIZA);
            if (!end) continue;
            r.F_FINAL = end;
            r.FECHA = plainMonthsEnd(r.F_INICIAL, 1);
            r.NDIAS = r.FECHA - r.F_INICIAL + 1;
            r.TOTAL_DIAS = r.F_FINAL - r.F_INICIAL + 1;
        }
    }
}

} // namespace zort::accounting
