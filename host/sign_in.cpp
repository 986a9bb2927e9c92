// A small window on the module's own runtime, so the scripted user can drive it too.
#include "host/sign_in.h"

#include "host/session.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/runtime.h"

namespace zort::host {

namespace {

using namespace zort::framework;
using runtime::Control;

class SignIn final : public WindowManager {
public:
    SignIn(const QString& suggested, const QString& company)
        : WindowManager(QStringLiteral("Host:Ingreso"), QStringLiteral("Ingreso a zort1")), user_(suggested),
          company_(company.isEmpty() ? QLatin1String(DefaultCompany) : company) {
        window()
            .add(Control::entry(QStringLiteral("?USUARIO"), QStringLiteral("Usuario :"),
                                QStringLiteral("@s30")))
            .mandatory();
        window()
            .add(Control::entry(QStringLiteral("?COMPANIA"), QStringLiteral("Compañía :"),
                                QStringLiteral("@s20")))
            .mandatory();
        window().add(Control::button(QStringLiteral("?OK"), QStringLiteral("&Aceptar")));
        window().add(Control::button(QStringLiteral("?Cancel"), QStringLiteral("&Cancelar")));
        setOkControl(QStringLiteral("?OK"));
        setCancelControl(QStringLiteral("?Cancel"));
        bind(QStringLiteral("?USUARIO"), user_);
        bind(QStringLiteral("?COMPANIA"), company_);
    }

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
    return SignIn(suggested, company).Run() == Response::Completed;
}

} // namespace zort::host
