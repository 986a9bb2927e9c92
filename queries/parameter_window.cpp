// The parameter windows' shared rows and steps.
#include "queries/parameter_window.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/security/windows/calendar_window.h"

namespace zort1 {

namespace Level = zort::framework::Level;
using zort::runtime::Control;

ParameterWindow::ParameterWindow(const QString& securityName, const QString& caption, ClassTitles titles)
    : SecuredWindow(securityName, caption), titles_(std::move(titles)) {}

Control& ParameterWindow::globalDate(const QString& name, const QString& prompt, zort::Date& global,
                                     const QString& calendarButton) {
    Control& c = entry(name, prompt, S("@d6."));
    bind(name, global);
    taken_ << name;
    button(calendarButton, S("C")).beside = c.name;
    onAccepted(calendarButton, [this, &global](Control&) {
        takeEntries();
        global = zort::security::O_CALENDAR(global);
        Display();
        return Level::Benign;
    });
    return window().control(name);
}

Control& ParameterWindow::runButton(const QString& name, const QString& text, const QString& procedure) {
    Control& c = button(name, text);
    onAccepted(name, [this, procedure](Control&) {
        takeEntries();
        callExported(procedure);
        Display();
        return Level::Benign;
    });
    return c;
}

Control& ParameterWindow::closeButton(const QString& name, const QString& text) {
    Control& c = button(name, text);
    setCancelControl(name);
    return c;
}

void ParameterWindow::takeEntries() {
    for (const QString& name : taken_)
        Update(name);
}

int ParameterWindow::SetUp() {
    Defaults();
    QString title = titles_.none;
    if (isAnyCase(GLO::CLASE.str(), "P")) title = titles_.payables;
    if (isAnyCase(GLO::CLASE.str(), "C")) title = titles_.receivables;
    window().setCaption(title);
    Display();
    return Level::Benign;
}

} // namespace zort1
