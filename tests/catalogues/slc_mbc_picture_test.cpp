// The advance selector drawn by the Qt driver offscreen over the demo database's advances of the
// hardware supplier, saved to the artifacts folder.
#include "catalogues/slc_mbc.h"
#include "fixtures/pictures.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/qt/qt_driver.h"

#include <QDialog>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zort;

namespace {

TEST(AdvanceSelectorPicture, TheDemoSuppliersOpenAdvancesAreListed) {
    zort::testing::onTheDemo([&] {
        runtime::QtDriver driver;
        runtime::ScopedDriver use(driver);
        bool saved = false;
        QString title;
        int rows = -1;
        QTimer::singleShot(300, [&] {
            QDialog* d = driver.currentDialog();
            if (!d) return;
            title = d->windowTitle();
            if (auto* list = d->findChild<QTableWidget*>(QStringLiteral("?BROWSE:1")))
                rows = list->rowCount();
            saved = driver.saveScreenshot(QStringLiteral(ZORT_ARTIFACT_DIR "/slcmbc.png"));
            d->reject();
        });
        data::ctx().GlobalRequest = framework::Request::Select;
        zort1::SlcMBC(QStringLiteral("900123456"));
        EXPECT_TRUE(saved);
        EXPECT_EQ(title, QStringLiteral("Anticipos"));
        // The fully applied advance is not offered.
        EXPECT_EQ(rows, 2);
    });
}

} // namespace
