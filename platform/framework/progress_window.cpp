// The progress window of long routines: its controls, the count of rows and the cancel button.
#include "platform/framework/progress_window.h"

#include "platform/core/text.h"
#include "platform/runtime/driver.h"

#include <algorithm>

namespace zort::framework {

namespace {
const QString kThermometer = QStringLiteral("?Progress:Thermometer");
const QString kUserString = QStringLiteral("?Progress:UserString");
const QString kPctText = QStringLiteral("?Progress:PctText");
const QString kCancel = QStringLiteral("?Progress:Cancel");
} // namespace

// A negative total counts as 0, meaning unknown, and `every` is at least 1 because step divides by
// it. The thermometer's range is at least 1 even with no total.
ProgressWindow::ProgressWindow(const QString& caption, int total, int every)
    : window_(name(), caption), total_(std::max(total, 0)), every_(std::max(every, 1)) {
    window_.add(runtime::Control::progress(kThermometer, std::max(total_, 1)));
    window_.add(runtime::Control::text(kUserString, {}));
    window_.add(runtime::Control::text(kPctText, {}));
    window_.add(runtime::Control::button(kCancel, QStringLiteral("Cancel")));
}

// The driver was given references to the window and to this object, so they are withdrawn before
// either is destroyed.
ProgressWindow::~ProgressWindow() {
    close();
}

void ProgressWindow::open() {
    if (open_) return;
    open_ = true;
    show({});
    runtime::driver().openModeless(window_, *this);
}

void ProgressWindow::close() {
    if (!open_) return;
    open_ = false;
    runtime::driver().closeModeless(window_);
}

// Integer division rounds down: 150 of 400 rows shows 37%. Rows beyond the total stay at 100%, and
// with no total the percentage is left blank.
void ProgressWindow::show(const QString& text) {
    window_.control(kThermometer).value = QString::number(std::min(done_, std::max(total_, 1)));
    window_.control(kUserString).value = text;
    window_.control(kPctText).value =
        total_ > 0 ? QString::number(std::min(100, done_ * 100 / total_)) + QLatin1Char('%') : QString();
}

// With `every` at 10 the window is redrawn at rows 10, 20 and so on. The flag is read again at the
// end so that a cancel taken during the redraw stops the routine at this row.
bool ProgressWindow::step(const QString& text) {
    if (cancelled_) return false;
    ++done_;
    if (open_ && done_ % every_ == 0) {
        show(text);
        runtime::driver().redraw(window_);
    }
    return !cancelled_;
}

// Only the flag is set: the window stays open until close, and the routine learns of the cancel
// from step's false.
void ProgressWindow::take(const runtime::Event& event) {
    const bool cancel = event.kind == runtime::EventKind::CloseWindow ||
                        (event.kind == runtime::EventKind::Accepted &&
                         QString::compare(clip(event.control), kCancel, Qt::CaseInsensitive) == 0);
    if (cancel) cancelled_ = true;
}

} // namespace zort::framework
