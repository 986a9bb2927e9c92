// The imputation selection drawn by the Qt driver offscreen over two withholding rows of a
// template, saved to the artifacts folder.
#include "fixtures/database_fixture.h"
#include "fixtures/rows.h"

#include "frame/queues.h"
#include "plan/slc_trfii.h"
#include "platform/data/globals.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/trfi.h"
#include "platform/runtime/qt/qt_driver.h"
#include "platform/security/rights.h"

#include <QDialog>
#include <QTableWidget>
#include <QTimer>

using namespace zort;
using namespace zort::tables;
using zort::testing::row;

namespace {

class SelectionPicture : public zort::testing::DatabaseTest {};

TEST_P(SelectionPicture, TheSelectionShowsTheTemplateRowsWithTheirMarks) {
    GLO::CIAUSR = "C1";
    signInUser("ANA", "VEN");
    ASSERT_TRUE(security::setRights("ANA", "ZORT1", QStringLiteral("Zort1:SlcTRFIi"), {.insert = true}));
    row(IPF.def(), {{"COMPANIA", "C1"},
                    {"IMPUTACION", "236515"},
                    {"DESCRIPCION", "Retención en la fuente honorarios"},
                    {"TP_IMPT", "C"},
                    {"INDCPTORET", "R"}});
    row(IPF.def(), {{"COMPANIA", "C1"},
                    {"IMPUTACION", "236540"},
                    {"DESCRIPCION", "Retención en la fuente compras"},
                    {"TP_IMPT", "C"},
                    {"INDCPTORET", "R"}});
    for (const auto& [item, imputation, factor] :
         std::vector<std::tuple<int, const char*, double>>{{1, "236515", 11.0}, {2, "236540", 2.5}})
        row(TRFI.def(), {{"COMPANIA", "C1"},
                         {"TRANSACCION", "COMPRAS"},
                         {"IMPUTACION", imputation},
                         {"ITEM", item},
                         {"PRIORIDAD", item},
                         {"APLICARA", "CXP"},
                         {"IND_GEN", 1},
                         {"TP_IMPT", "C"},
                         {"TP_FCT", "P"},
                         {"NTZ", "CR"},
                         {"FACTOR", factor}});
    zort1::QIVA.free();
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    bool saved = false;
    QString title;
    int rows = 0;
    QTimer::singleShot(300, [&] {
        QDialog* d = driver.currentDialog();
        if (!d) return;
        title = d->windowTitle();
        if (auto* list = d->findChild<QTableWidget*>(QStringLiteral("?BROWSE:1"))) rows = list->rowCount();
        const QString file = QStringLiteral(ZORT_ARTIFACT_DIR "/slctrfii-%1.png")
                                 .arg(isPostgres() ? QStringLiteral("pg") : QStringLiteral("sqlite"));
        saved = driver.saveScreenshot(file);
        d->reject();
    });
    plan::SlcTRFIi(QStringLiteral("R"), QStringLiteral("COMPRAS"));
    EXPECT_TRUE(saved);
    EXPECT_EQ(title, QStringLiteral("Seleccionar Imputación ReteFuente"));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(zort1::QIVA.count(), 0);
}

ZORT_ON_EVERY_DATABASE(SelectionPicture);

} // namespace
