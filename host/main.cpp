// The program a person starts: opens or creates the database, signs the user in,
// initialises the module, offers its procedures from the menus and terminates
// the module on exit. With --setup-postgres it prepares a new PostgreSQL
// installation instead and ends, without a screen.
#include "authorisation/exports.h"
#include "catalogues/exports.h"
#include "frame/module.h"
#include "host/main_window.h"
#include "host/startup.h"
#include "notes/exports.h"
#include "orders/exports.h"
#include "plan/exports.h"
#include "platform/runtime/printers.h"
#include "platform/runtime/qt/desktop.h"
#include "platform/runtime/qt/qt_driver.h"
#include "queries/exports.h"
#include "queries/reports/exports.h"
#include "register/exports.h"
#include "variants/brw_fct_xx.h"

#include <QApplication>

using namespace zort;

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (host::asksForSetUp(arguments)) {
        // The owner runs it from a terminal, perhaps on a server with no display.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("zort1"));
        host::StartPlace place;
        place.messageBoxes = false;
        return host::startUp(QCoreApplication::arguments(), place).exitCode;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zort1"));
    runtime::qt::installSpanishTranslations();
    runtime::setPrinterProbe(runtime::qt::printerInstalled);
    runtime::QtDriver driver;
    runtime::ScopedDriver scope(driver);
    const host::Started started = host::startUp(QApplication::arguments());
    if (!started.runModule) return started.exitCode;

    zort1::registerRegisterExports();
    zort1::registerPlanExports();
    zort1::registerCatalogueExports();
    zort1::registerNotesExports();
    zort1::registerOrdersExports();
    zort1::registerAuthorisationExports();
    zort1::registerPostingReportsExports();
    zort1::registerVariantsExports();
    zort1::registerQueriesExports();
    ZORT1_INIT(nullptr, nullptr);
    int status = 0;
    {
        host::MainWindow window(started.database.describe());
        window.show();
        status = QApplication::exec();
    }
    ZORT1_KILL();
    return status;
}
