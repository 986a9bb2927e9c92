// The calendar window of the security library.
#include "platform/security/windows/calendar_window.h"

#include "platform/core/picture.h"
#include "platform/framework/in_window.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <functional>

namespace zort::security {

using namespace framework::in_window;

namespace {
const QString DateControl = QStringLiteral("?Fecha");
const QString MonthControl = QStringLiteral("?Mes");
const QString DaysControl = QStringLiteral("?Dias");
const QString PreviousYear = QStringLiteral("?AnoAnterior");
const QString PreviousMonth = QStringLiteral("?MesAnterior");
const QString NextMonth = QStringLiteral("?MesSiguiente");
const QString NextYear = QStringLiteral("?AnoSiguiente");
const QString TodayControl = QStringLiteral("?Hoy");

// The language is fixed, so month and day names match the window's Spanish texts whatever the
// system's locale. The object is built on the first call and then shared.
const QLocale& spanish() {
    static const QLocale l(QLocale::Spanish, QLocale::Spain);
    return l;
}

Date firstOfMonth(Date day) {
    return makeDate(year(day), month(day), 1);
}

bool isCalendarDay(Date day) {
    return day > 0 && calendarDate(day).isValid();
}
} // namespace

// The constructor only lays out the controls and ties them to their handlers; the starting day is
// settled in Init. `given_` keeps the caller's date untouched, because result() hands it back
// unless the window is completed.
CalendarWindow::CalendarWindow(Date date, const QString& picture)
    : WindowManager(QStringLiteral("Wuq55:O_CALENDAR"), QStringLiteral("Calendario")), given_(date),
      picture_(picture) {
    window().add(Control::entry(DateControl, QStringLiteral("Fecha :"), picture_));
    window().add(Control::button(PreviousYear, QStringLiteral("<<")));
    window().add(Control::button(PreviousMonth, QStringLiteral("<")));
    window().add(Control::text(MonthControl, QStringLiteral("@s20")));
    window().add(Control::button(NextMonth, QStringLiteral(">")));
    window().add(Control::button(NextYear, QStringLiteral(">>")));
    window().add(Control::list(DaysControl, {{QStringLiteral("Fecha"), picture_, {}},
                                             {QStringLiteral("Día"), QStringLiteral("@s10"), {}}}));
    window().add(Control::button(TodayControl, QStringLiteral("&Hoy")));
    window().add(Control::button(names::Ok, QStringLiteral("&Aceptar")));
    window().add(Control::button(names::Cancel, QStringLiteral("&Cancelar")));
    setOkControl(names::Ok);
    setCancelControl(names::Cancel);
    bind(DateControl, LOC.Fecha);

    // Each move shows the month it reaches.
    auto moves = [this](const QString& control, std::function<void()> move) {
        // `move` is captured by value because the handler runs long after this call has returned.
        onPressed(control, [this, move] {
            move();
            showMonth();
        });
    };
    // A year is moved as twelve months, so the month-end rule applies to it too: 29 February 2024
    // goes back to 28 February 2023.
    moves(PreviousYear, [this] { moveMonths(-12); });
    moves(PreviousMonth, [this] { moveMonths(-1); });
    moves(NextMonth, [this] { moveMonths(1); });
    moves(NextYear, [this] { moveMonths(12); });
    moves(TodayControl, [this] { LOC.Fecha = today(); });
    moves(DateControl, [this] {
        // A cleared entry is no choice: the calendar always has a day chosen.
        if (!isCalendarDay(LOC.Fecha)) LOC.Fecha = shown_;
    });
    onNewSelection(DaysControl, [this](Control& days) {
        chooseRow(days);
        return Level::Benign;
    });
    // The row is taken before the window is completed, so result() finds the double-clicked day in
    // LOC.Fecha.
    onDoubleClick(DaysControl, [this](Control& days) {
        chooseRow(days);
        return TakeCompleted();
    });
}

int CalendarWindow::Init() {
    if (const int level = WindowManager::Init(); level != Level::Benign) return level;
    // LOC.Fecha must hold a real calendar day before showMonth runs, since the title and the rows
    // are computed from it.
    LOC.Fecha = isCalendarDay(given_) ? given_ : today();
    window().alert(runtime::Key::DoubleClick);
    window().setFocus(DaysControl);
    showMonth();
    return Level::Benign;
}

Date CalendarWindow::result() const {
    return response() == Response::Completed ? LOC.Fecha : given_;
}

void CalendarWindow::moveMonths(int months) {
    // The sum can leave 1 to 12, and makeDate has to carry it into the next or previous year:
    // January minus one asks for month 0, meaning December of the year before. Starting from day 1
    // keeps a 31st from spilling over a shorter month.
    const Date first = makeDate(year(LOC.Fecha), month(LOC.Fecha) + months, 1);
    if (first == 0) return;
    const int length = calendarDate(first).daysInMonth();
    // Dates count days, so the day is an offset from the first: 31 January 2024 plus a month takes
    // min(31, 29) and lands on 29 February. The original 31 is not remembered, so another month
    // forward gives 29 March.
    LOC.Fecha = first + std::min(dayOfMonth(LOC.Fecha), length) - 1;
}

void CalendarWindow::showMonth() {
    shown_ = LOC.Fecha;
    const QDate shown = calendarDate(LOC.Fecha);
    QString title = spanish().standaloneMonthName(shown.month());
    // Spanish month names come in lower case, and the title starts with a capital. The test guards
    // the access to the first character.
    if (!title.isEmpty()) title[0] = title[0].toUpper();
    window().control(MonthControl).setText(title + QStringLiteral(" ") + QString::number(shown.year()));
    Control& days = window().control(DaysControl);
    days.rows.clear();
    const Date first = firstOfMonth(LOC.Fecha);
    for (int d = 0; d < shown.daysInMonth(); ++d) {
        // The offset counts from the chosen day back to the first: with the 15th chosen, d = 0
        // adds -14 and gives the 1st. It is the same day as `first + d`, here as a QDate for its
        // weekday.
        const QDate day = shown.addDays(d - shown.day() + 1);
        days.addRow({format(first + d, picture_), spanish().dayName(day.dayOfWeek())});
    }
    // Rows count from 1 and the list starts on the 1st, so the row number is the day of the month.
    // chooseRow relies on this.
    days.selected = shown.day();
}

void CalendarWindow::chooseRow(const Control& days) {
    // A selection of 0 means no row and changes nothing. Row 15 gives the first plus 14, the 15th,
    // provided LOC.Fecha is still in the month listed.
    if (days.selected >= 1) LOC.Fecha = firstOfMonth(LOC.Fecha) + days.selected - 1;
}

Date O_CALENDAR(Date date, const QString& picture) {
    CalendarWindow w(date, picture);
    w.Run();
    return w.result();
}

} // namespace zort::security
