// The reference text window of the security library.
#include "platform/security/windows/reference_window.h"

#include "platform/framework/in_window.h"
#include "platform/runtime/runtime.h"
#include "platform/security/reference.h"
#include "platform/security/windows/data_failure.h"

namespace zort::security {

using namespace framework::in_window;

namespace {
const QString TextControl = QStringLiteral("?Texto");
const QString Caption = QStringLiteral("Texto de Referencia");
} // namespace

// `procedure` and `application` look the text up in Init, while `securityName` is only shown, in
// the title and the messages. The three-argument arg() fills all the places in one pass, so a
// percent sign in a name is not taken for a place.
ReferenceWindow::ReferenceWindow(const QString& procedure, const QString& application, const QString& module,
                                 const QString& securityName)
    : WindowManager(QStringLiteral("Wuq55:O_TRAERTF"),
                    QStringLiteral("%1 - %2 %3").arg(Caption, module.toUpper(), securityName)),
      procedure_(procedure), application_(application), securityName_(securityName) {
    window().add(Control::textArea(TextControl, {}));
    window().add(Control::button(names::Close, QStringLiteral("&Cerrar")));
    setCancelControl(names::Close);
    // The area is there to be read, scrolled and copied from: what is typed into it does not stay.
    onAccepted(TextControl, [this](Control& area) {
        area.value = text_;
        return Level::Benign;
    });
}

int ReferenceWindow::Init() {
    if (const int level = WindowManager::Init(); level != Level::Benign) return level;
    // The failure check must directly follow this read, because it looks at the status of the last
    // data call; another call in between would hide the error.
    text_ = referenceText(procedure_, application_);
    // Failure is ruled out before emptiness, so an unread text is not reported as a missing one.
    // Both cases answer Notify, which keeps the window from opening.
    if (detail::showDataFailure(QStringLiteral("No se pudo leer el texto de referencia de ") + securityName_))
        return Level::Notify;
    if (text_.isEmpty()) {
        runtime::Message(QStringLiteral("No hay texto de referencia para el procedimiento ") + securityName_,
                         Caption, runtime::Icon::Information);
        return Level::Notify;
    }
    window().control(TextControl).value = text_;
    // The focus starts on the button, so the first keys pressed do not go into the text area.
    window().setFocus(names::Close);
    return Level::Benign;
}

void O_TRAERTF(const QString& procedure, const QString& application, const QString& module,
               const QString& securityName) {
    // The temporary window lives until the end of the statement, so it outlasts Run.
    ReferenceWindow(procedure, application, module, securityName).Run();
}

} // namespace zort::security
