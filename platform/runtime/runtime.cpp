// The runtime statements, each handed to the driver in use.
#include "platform/runtime/runtime.h"

#include "platform/core/fiber.h"

namespace zort::runtime {

namespace {
// Boxes this procedure has shown so far.
FiberOwn<unsigned long long> told;
} // namespace

// Only packs the arguments into a MessageBox; the overload below does the counting, so a box
// counts once whichever form is called.
int Message(const QString& text, const QString& caption, int icon, const Buttons& buttons, int defaultButton,
            int style) {
    return Message(MessageBox{text, caption, icon, buttons, defaultButton, style});
}

int Message(const MessageBox& box) {
    // Counted before the driver shows the box, so a caller that compares ToldCount() before and
    // after a step sees a difference whatever button was pressed.
    ++*told;
    return driver().message(box);
}

unsigned long long ToldCount() {
    return *told;
}

void Stop(const QString& text) {
    ++*told;
    Driver& d = driver();
    // Any answer but EndProgram simply returns to the routine, so callers must be ready to
    // continue after the failed step.
    if (d.stop(text) == StopChoice::EndProgram) d.endProgram();
}

void SetMousePointer(MousePointer pointer) {
    driver().setMousePointer(pointer);
}

int Popup(const QString& items) {
    return driver().popup(items);
}

WindowHandle CurrentWindow() {
    return driver().currentWindow();
}

int ShellOpen(WindowHandle owner, const QString& file) {
    return driver().shellOpen(owner, file);
}

int ShellOpen(WindowHandle owner, const QString& file, const QString& shows) {
    return driver().shellOpenAs(owner, file, shows);
}

void SetClipboard(const QString& text) {
    driver().setClipboard(text);
}

QString Clipboard() {
    return driver().clipboard();
}

} // namespace zort::runtime
