// The three withholding windows drawn by the Qt driver offscreen over the demo receivable with
// its withholding lines, saved to the artifacts folder.
#include "catalogues/brw_fct_ret.h"
#include "catalogues/withholding_lines.h"
#include "fixtures/pictures.h"
#include "frame/globals.h"
#include "frame/queues.h"
#include "platform/core/dates.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/framework/window_conventions.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/qt/qt_driver.h"

#include <QColor>
#include <QDialog>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace zort;

namespace {

// Opens three windows in turn over the demo data, each through one shared helper that arms a
// timer, opens the window, and lets the timer inspect, photograph and close it. What each window
// shows depends on shared state, namely the GLO variables, the context's GlobalRequest and the
// current FCT and FCTI records, so every step sets its part before opening. The steps run in
// order: the FCT record fetched for the second window is still current for the third.
const char* const kDemoReceivable = "0101202610151";

TEST(WithholdingPictures, TheThreeWindowsShowTheDemoReceivable) {
    zort::testing::onTheDemo([&] {
        runtime::QtDriver driver;
        runtime::ScopedDriver use(driver);
        const auto picture = [&](const char* file, const std::function<void(QDialog*)>& look,
                                 const std::function<void()>& open) {
            bool saved = false;
            // The timer is armed before open() because open() returns only once the dialog has
            // closed, so the callback has to run inside the dialog's own event loop. If no dialog
            // is up after 300 ms, saved stays false and the check below reports the file.
            QTimer::singleShot(300, [&] {
                QDialog* d = driver.currentDialog();
                if (!d) return;
                look(d);
                saved =
                    driver.saveScreenshot(QStringLiteral(ZORT_ARTIFACT_DIR "/") + QString::fromLatin1(file));
                // Closing comes last, after the look and the picture; without it open() would not
                // return.
                d->reject();
            });
            open();
            EXPECT_TRUE(saved) << file;
            EXPECT_EQ(driver.currentDialog(), nullptr) << file;
        };

        GLO::CLASE_NOM = "C";
        GLO::F_D = today();
        QStringList overdue;
        picture(
            "brwfctret.png",
            [&](QDialog* d) {
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Cuentas Por Cobrar"));
                auto* list = d->findChild<QTableWidget*>(QStringLiteral("?BROWSE:1"));
                // Collects column 1 of the rows whose column 7 is painted yellow. A missing list
                // leaves overdue empty, so the check after the window fails instead of the loop
                // crashing.
                for (int r = 0; list && r < list->rowCount(); ++r)
                    if (list->item(r, 7)->data(Qt::BackgroundRole).value<QColor>() == QColor(Qt::yellow))
                        overdue << list->item(r, 1)->text().trimmed();
            },
            [] {
                data::ctx().GlobalRequest = framework::Request::Select;
                zort1::BrwFCTret();
            });
        EXPECT_TRUE(overdue.contains(QStringLiteral("FC-1950"))) << overdue.join(',').toStdString();
        // The filter and date are process-wide, so they go back to blank and zero before the next
        // window opens.
        GLO::CLASE_NOM = "";
        GLO::F_D = 0;

        tables::FCT().clear();
        tables::FCT().CNSFCT = kDemoReceivable;
        ASSERT_TRUE(tables::FCT.file().fetch(tables::FCTLLAVE0));
        // Starting at -1 tells a list that was not found from a list with no rows.
        int rows = -1;
        picture(
            "brwfctiret.png",
            [&](QDialog* d) {
                if (auto* list = d->findChild<QTableWidget*>(QStringLiteral("?BROWSE:1")))
                    rows = list->rowCount();
            },
            [] {
                data::ctx().GlobalRequest = 0;
                zort1::BrwfctiRet({true,
                                   {{QString::fromLatin1(kDemoReceivable), QStringLiteral("FC-1950"), 0, 0,
                                     950000, 0, 950000}}});
            });
        EXPECT_EQ(rows, 2); // the two withholdings; the sale line carries no concept
        zort1::QRET.free();

        tables::FCTI().clear();
        tables::FCTI().CNSFCT = kDemoReceivable;
        tables::FCTI().N_CUOTA = 2;
        ASSERT_TRUE(tables::FCTI.file().fetch(tables::FCTILLAVE));
        picture(
            "frmfctiret.png",
            [](QDialog* d) { EXPECT_EQ(d->windowTitle(), QStringLiteral("Registro de Retenciones")); },
            [] {
                data::ctx().GlobalRequest = framework::Request::Change;
                zort1::FrmFCTIret({true, 950000});
            });
    });
}

} // namespace
