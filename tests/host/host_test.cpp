// The host program: the demo database made on first start and reused after, the sign-in, and a
// menu that opens a catalogue window with the real widgets.
#include "catalogues/exports.h"
#include "register/exports.h"
#include "host/main_window.h"
#include "register/frm_fct.h"
#include "host/session.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/usr.h"
#include "platform/runtime/qt/qt_driver.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zort;

namespace {

int count(const QString& table) {
    QSqlQuery q(data::ctx().db());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !q.next()) return -1;
    return q.value(0).toInt();
}

class Host : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        options.dataFolder = dir.path();
    }
    // A context of its own on the database the host chose, as a fresh start gets.
    void start() {
        scope.reset();
        context.reset();
        QString error;
        data::DatabaseConfig probe;
        ASSERT_TRUE(host::openDatabase(options, probe, &error)) << error.toStdString();
        context = std::make_unique<data::Context>(probe);
        scope = std::make_unique<data::ContextScope>(*context);
    }
    void TearDown() override {
        scope.reset();
        context.reset();
    }

    QTemporaryDir dir;
    host::StartOptions options;
    std::unique_ptr<data::Context> context;
    std::unique_ptr<data::ContextScope> scope;
};

TEST_F(Host, TheFirstStartMakesTheDemoDatabaseAndTheNextOneReusesIt) {
    start();
    const int thirdParties = count(QStringLiteral("PRO"));
    EXPECT_GT(thirdParties, 0);
    EXPECT_GT(count(QStringLiteral("FCT")), 0);
    // Somebody's own row survives the next start.
    tables::PRO().clear();
    tables::PRO().IDTERCERO = "NEW";
    ASSERT_TRUE(tables::PRO.file().insert());
    start();
    EXPECT_EQ(count(QStringLiteral("PRO")), thirdParties + 1);
}

TEST_F(Host, ADatabaseThatCannotBeOpenedStopsTheStartWithItsReason) {
    options.databaseFile = QStringLiteral("/nonexistent/folder/zort1.sqlite");
    data::DatabaseConfig used;
    QString error;
    EXPECT_FALSE(host::openDatabase(options, used, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Host, OnlyAKnownActiveUserSignsIn) {
    start();
    tables::USR().clear();
    tables::USR().USUARIO = "RETIRADO";
    tables::USR().ESTADO = "I";
    ASSERT_TRUE(tables::USR.file().insert());
    struct Case {
        const char* user;
        bool signs;
    } const cases[] = {{"contador", true}, {"NADIE", false}, {"RETIRADO", false}, {"", false}};
    for (const Case& c : cases) {
        GLO::USUARIO = "BEFORE";
        QString error;
        EXPECT_EQ(host::signIn(QString::fromLatin1(c.user), &error), c.signs) << c.user;
        if (c.signs) {
            EXPECT_EQ(GLO::USUARIO.str(), "CONTADOR");
            EXPECT_EQ(WUQ::USUARIO.str(), "CONTADOR");
            EXPECT_FALSE(GLO::TP_APLICACION.isBlank());
        } else {
            EXPECT_EQ(GLO::USUARIO.str(), "BEFORE") << c.user;
            EXPECT_FALSE(error.isEmpty()) << c.user;
        }
    }
}

TEST_F(Host, MenusOpenTheirWindowsWithTheRealWidgets) {
    start();
    QString error;
    ASSERT_TRUE(host::signIn(QStringLiteral("ADMIN"), &error)) << error.toStdString();
    zort1::registerCatalogueExports();
    zort1::registerRegisterExports();
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    host::MainWindow window(QStringLiteral("prueba"));
    window.show();
    struct Case {
        const char* procedure;
        const char* title;
        const char* picture;
        const char* posted = nullptr; // a commitment number the list shows in yellow
    } const cases[] = {{"NUBA0:BRWPRO", "Terceros", "host-terceros.png"},
                       {"ZORT1:BRWTMTZ", "Tipos de Amortizaciones", "host-tipos-amortizacion.png"},
                       {"ZORT1:BRWFCT:P", "Compromisos de Cuentas Por Pagar", "host-compromisos-pagar.png", "FP-0998"},
                       {"ZORT1:BRWFCT:C", "Compromisos de Cuentas Por Cobrar", "host-compromisos-cobrar.png"}};
    for (const Case& c : cases) {
        QAction* action = window.actionFor(QString::fromLatin1(c.procedure));
        ASSERT_NE(action, nullptr) << c.procedure;
        QString shownTitle;
        bool saved = false;
        QStringList yellowFirst, plainFirst; // numbers of the rows by their first column's colour
        QTimer::singleShot(200, [&] {
            if (QDialog* d = driver.currentDialog()) {
                shownTitle = d->windowTitle();
                if (c.posted) {
                    auto* list = d->findChild<QTableWidget*>(QStringLiteral("?BROWSE:1"));
                    for (int r = 0; list && r < list->rowCount(); ++r) {
                        const QVariant bg = list->item(r, 0)->data(Qt::BackgroundRole);
                        const QString number = list->item(r, 2)->text().trimmed();
                        (bg.value<QColor>() == QColor(Qt::yellow) ? yellowFirst : plainFirst) << number;
                    }
                }
                saved = driver.saveScreenshot(QStringLiteral(ZORT_ARTIFACT_DIR "/") + QString::fromLatin1(c.picture));
                d->reject();
            }
        });
        action->trigger();
        EXPECT_EQ(shownTitle, QString::fromLatin1(c.title)) << c.procedure;
        EXPECT_TRUE(saved) << c.procedure;
        if (c.posted) {
            EXPECT_EQ(yellowFirst, QStringList{QString::fromLatin1(c.posted)}) << c.procedure;
            EXPECT_FALSE(plainFirst.isEmpty()) << c.procedure;
        }
        EXPECT_EQ(driver.currentDialog(), nullptr) << c.procedure;
    }
    EXPECT_TRUE(runtime::saveScreenshot(window, QStringLiteral(ZORT_ARTIFACT_DIR "/host-main.png")));
}

TEST_F(Host, TheCommitmentFormShowsEveryTabOnTheDemoData) {
    start();
    QString error;
    ASSERT_TRUE(host::signIn(QStringLiteral("ADMIN"), &error)) << error.toStdString();
    // The register loads the class's parameters before it opens the form.
    tables::VCF().clear();
    tables::VCF().CLASE = "P";
    ASSERT_TRUE(tables::VCF.file().fetch(tables::VCFLLAVE));
    GLO::CLASE_NOM = "P";
    tables::FCT().clear();
    tables::FCT().CNSFCT = "0101202611031";
    ASSERT_TRUE(tables::FCT.file().fetch(tables::FCTLLAVE0));
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    QStringList pictures;
    QTimer::singleShot(300, [&] {
        QDialog* d = driver.currentDialog();
        if (!d) return;
        if (auto* tabs = d->findChild<QTabWidget*>(QStringLiteral("sheet"))) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i)) continue;
                tabs->setCurrentIndex(i);
                const QString file = QStringLiteral(ZORT_ARTIFACT_DIR "/frmfct-%1.png").arg(i + 1);
                if (driver.saveScreenshot(file)) pictures << tabs->tabText(i);
            }
        }
        d->reject();
    });
    data::ctx().GlobalRequest = framework::Request::Change;
    zort1::FrmFCT::open();
    EXPECT_GE(pictures.size(), 3) << pictures.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(pictures.contains(QStringLiteral("General"))) << pictures.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(driver.currentDialog(), nullptr);
}

} // namespace
