// The register drawn by the Qt driver offscreen on the demo data, after the demo payable's
// instalments were generated from its template, saved to the artifacts folder.
#include "fixtures/database_fixture.h"
#include "fixtures/demo.h"

#include "frame/globals.h"
#include "host/demo.h"
#include "host/session.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/runtime/qt/qt_driver.h"
#include "register/brw_fct.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

using namespace zort;
using namespace zort::tables;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

class Register : public zort1::BrwFCT {
public:
    using BrwFCT::BrwFCT;
    using BrwFCT::crea_PPc;
};

class RegisterPicture : public zort::testing::DatabaseTest {};

TEST_P(RegisterPicture, TheRegisterShowsTheDemoPayableWithItsGeneratedInstalments) {
    ASSERT_NO_FATAL_FAILURE(zort::testing::openDemoAsAdmin(db()));
    QTemporaryDir dir;
    data::ctx().textFile(Q("RRU"), 1500).setPath(dir.filePath(Q("RRU.txt")));
    GLO::CLASE_NOM = "";
    GLO::CLASE = "P";
    const QString demo = Q("0101202611031");
    // Three instalments of the demo payable, generated with its template's lines.
    exec(Q("UPDATE FCT SET PLAZO = 90, AMORTIZACION = 30, PER_GR_K = 0 WHERE CNSFCT = '") + demo + Q("'"));
    {
        runtime::HeadlessDriver quiet;
        runtime::ScopedDriver use(quiet);
        Register w(Q("N"));
        ASSERT_EQ(w.Init(), framework::Level::Benign);
        FCT().clear();
        FCT().CNSFCT = demo;
        ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        w.crea_PPc();
        w.Kill();
    }
    EXPECT_EQ(scalar(Q("SELECT COUNT(DISTINCT PLAZO) FROM FCTI WHERE CNSFCT = '") + demo +
                     Q("' AND CXP_CXC <> '1'")),
              Q("3"));

    // The generated commitment alone in the list, so that its items are the ones shown.
    exec(Q("DELETE FROM FCT WHERE CNSFCT <> '") + demo + Q("'"));
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    zort1::BrwFCT w(Q("N"));
    ASSERT_EQ(w.Init(), framework::Level::Benign);
    w.LOC.ANO1 = "2026";
    w.LOC.MES1 = "11";
    w.ArmaFiltro();
    bool saved = false;
    QTimer::singleShot(500, [&] {
        QDialog* d = driver.currentDialog();
        if (!d) return;
        saved =
            driver.saveScreenshot(QStringLiteral(ZORT_ARTIFACT_DIR "/brwfct-%1.png")
                                      .arg(isPostgres() ? QStringLiteral("pg") : QStringLiteral("sqlite")));
        d->reject();
    });
    w.Ask();
    w.Kill();
    data::ctx().textFile(Q("RRU"), 1500).close();
    EXPECT_TRUE(saved);
}

ZORT_ON_EVERY_DATABASE(RegisterPicture);

} // namespace
