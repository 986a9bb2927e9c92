// The commitment update drawn by the Qt driver offscreen over a commitment of the register,
// saved to the artifacts folder.
#include "fixtures/database_fixture.h"
#include "fixtures/rows.h"

#include "frame/globals.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/pro.h"
#include "platform/runtime/qt/qt_driver.h"
#include "platform/security/security.h"
#include "register/win_act_fct.h"

#include <QDialog>
#include <QTimer>

using namespace zort;
using namespace zort::tables;
using zort::testing::row;

namespace {

class UpdatePicture : public zort::testing::DatabaseTest {};

TEST_P(UpdatePicture, TheUpdateShowsTheCommitmentAndItsTwoTypes) {
    GLO::CIAUSR = "C1";
    signInUser("ANA", "VEN");
    ASSERT_TRUE(security::setRights("ANA", "ZORT1", QStringLiteral("Zort1:WinActFCT"), {.change = true}));
    row(PRO.def(), {{"IDTERCERO", "900123456"}, {"RAZONSOCIAL", "Ferretería El Tornillo Ltda."}});
    row(FCT.def(), {{"CNSFCT", "K1"},
                    {"COMPANIA", "C1"},
                    {"CLASE", "P"},
                    {"IDTERCERO", "900123456"},
                    {"N_FACTURA", "FP-1001"},
                    {"F_FACTURA", makeDate(2026, 11, 3)},
                    {"VR_TOTAL", 1428000.0}});
    GLO::CNSFCTSEL = "K1";
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    bool saved = false;
    QString title;
    QTimer::singleShot(300, [&] {
        QDialog* d = driver.currentDialog();
        if (!d) return;
        title = d->windowTitle();
        const QString file = QStringLiteral(ZORT_ARTIFACT_DIR "/winactfct-%1.png")
                                 .arg(isPostgres() ? QStringLiteral("pg") : QStringLiteral("sqlite"));
        saved = driver.saveScreenshot(file);
        d->reject();
    });
    zort1::WinActFCT::open();
    GLO::CNSFCTSEL = "";
    EXPECT_TRUE(saved);
    EXPECT_EQ(title, QStringLiteral("Actualizar Facturas"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT EST_CONTAB FROM FCT")), QString());
}

ZORT_ON_EVERY_DATABASE(UpdatePicture);

} // namespace
