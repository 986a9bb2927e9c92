// A small window on the module's own runtime, so the scripted user can drive it too.
#include "host/sign_in.h"

#include "host/session.h"
#include "platform/framework/window_conventions.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/runtime.h"

namespace zort::host {

namespace {
// Each name is used twice, once to create the entry and once to bind it, so both uses must carry
// the same text.
const QString kUsuario = QStringLiteral("?USUARIO");
const QString kCompania = QStringLiteral("?COMPANIA");

using namespace zort::framework;
using runtime::Control;

// The entries are bound to user_ and company_, which is where TakeCompleted finds what the person
// typed.
class SignIn final : public WindowManager {
public:
    // A blank company opens the window with DefaultCompany already filled in, so the mandatory
    // company entry does not start empty.
    SignIn(const QString& suggested, const QString& company)
        : WindowManager(QStringLiteral("Host:Ingreso"), QStringLiteral("Ingreso a zort1")), user_(suggested),
          company_(company.isEmpty() ? QLatin1String(DefaultCompany) : company) {
        window()
            .add(Control::entry(kUsuario, QStringLiteral("Usuario :"), QStringLiteral("@s30")))
            .mandatory();
        window()
            .add(Control::entry(kCompania, QStringLiteral("Compañía :"), QStringLiteral("@s20")))
            .mandatory();
        window().add(Control::button(names::Ok, QStringLiteral("&Aceptar")));
        window().add(Control::button(names::Cancel, QStringLiteral("&Cancelar")));
        setOkControl(names::Ok);
        setCancelControl(names::Cancel);
        bind(kUsuario, user_);
        bind(kCompania, company_);
    }

    // A refused sign-in shows its reason and returns without reaching the base class, so the
    // window is not completed and the person can correct the entries or cancel.
    int TakeCompleted() override {
        QString error;
        if (!signIn(user_, &error, company_)) {
            runtime::Message(error, QStringLiteral("Ingreso"), runtime::Icon::Warning, runtime::Button::OK,
                             runtime::Button::OK);
            return Level::Notify;
        }
        return WindowManager::TakeCompleted();
    }

private:
    QString user_;
    QString company_;
};

} // namespace

bool askSignIn(const QString& suggested, const QString& company) {
    // Completed comes only after signIn has accepted the user, so every other way of leaving the
    // window gives false.
    return SignIn(suggested, company).Run() == Response::Completed;
}

} // namespace zort::host
