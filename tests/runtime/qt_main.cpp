// Test entry of the Qt driver's tests: widgets need a QApplication, and the tests draw offscreen
// unless a display platform is chosen.
#include "platform/runtime/qt/desktop.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program does: Qt's own dialogs and buttons in Spanish in the pictures too.
    zort::runtime::qt::installSpanishTranslations();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
