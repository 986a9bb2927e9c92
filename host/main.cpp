// The program a person starts: opens or creates the database, signs the user in,
// initialises the module, offers its procedures from the menus and terminates
// the module on exit.
#include "catalogues/exports.h"
#include "frame/module.h"
#include "register/exports.h"
#include "host/main_window.h"
#include "host/session.h"
#include "host/sign_in.h"
#include "platform/runtime/qt/qt_driver.h"

#include <QApplication>
#include <cstdio>

using namespace zort;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zort1"));

    host::StartOptions options;
    QString error;
    if (!host::parseArguments(QApplication::arguments(), options, &error)) {
        std::fprintf(stderr, "zort1: %s\n", qPrintable(error));
        return 2;
    }
    data::DatabaseConfig used;
    if (!host::openDatabase(options, used, &error)) {
        std::fprintf(stderr, "zort1: %s\n", qPrintable(error));
        return 1;
    }

    runtime::QtDriver driver;
    runtime::ScopedDriver scope(driver);
    if (options.user.isEmpty()) {
        if (!host::askSignIn(QStringLiteral("ADMIN"))) return 0;
    } else if (!host::signIn(options.user, &error)) {
        std::fprintf(stderr, "zort1: %s\n", qPrintable(error));
        return 1;
    }

    zort1::registerRegisterExports();
    zort1::registerCatalogueExports();
    ZORT1_INIT(nullptr, nullptr);
    int status = 0;
    {
        host::MainWindow window(used.describe());
        window.show();
        status = QApplication::exec();
    }
    ZORT1_KILL();
    return status;
}
