// The calendar window, where the user picks a date for a date field: the days of a month in a
// list, buttons to move a month or a year either way and to come back to today, and the chosen
// date in an entry that also takes a typed date.
#pragma once

#include "platform/core/dates.h"
#include "platform/framework/window_manager.h"

namespace zort::security {

class CalendarWindow : public framework::WindowManager {
public:
    // Opens on the month of `date`; on today's when `date` is no date (0) or not a day of the
    // calendar. Dates show under `picture`, the one of the forms' date fields unless told.
    explicit CalendarWindow(Date date, const QString& picture = QStringLiteral("@d6."));

    int Init() override;

    // The date the window gives back: the chosen day after OK, the date it was given otherwise.
    Date result() const;
    // The day chosen so far.
    Date chosen() const { return LOC.Fecha; }

private:
    // Moves by whole months, keeping the day of the month where the new month has it and taking its
    // last day where it does not (31 January plus a month is 28 or 29 February). A move past the
    // calendar's years does nothing.
    void moveMonths(int months);
    // The list, the month's title and the selected row follow the chosen day.
    void showMonth();
    // The day of the list's selected row, when one is selected.
    void chooseRow(const runtime::Control& days);

    struct {
        Date Fecha = 0;
    } LOC;
    Date given_;
    QString picture_;
    Date shown_ = 0; // the day the list shows as chosen
};

// The date the user chooses, starting from `date`: the chosen day when the user confirms, `date`
// unchanged when the user cancels or closes the window. Nothing here fails: a move past the
// calendar's years is ignored, and a typed text that is no date leaves the chosen day as it was.
Date O_CALENDAR(Date date, const QString& picture = QStringLiteral("@d6."));

} // namespace zort::security
