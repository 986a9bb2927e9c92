// The parameter windows of the queries and their lists drawn by the Qt driver offscreen
// over the demo data, saved to the artifacts folder.
#include "fixtures/pictures.h"
#include "frame/globals.h"
#include "platform/core/dates.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "queries/posting/slc_cigd_cont.h"
#include "queries/posting/slc_fct_cont.h"
#include "queries/posting/slc_ndc_cont.h"
#include "queries/posting/win_slc_cont_fct.h"
#include "queries/review/revisar_fct.h"
#include "queries/review/win_rev_cxcxp.h"
#include "queries/statements/slc_fct.h"
#include "queries/statements/slc_fct_anula.h"
#include "queries/statements/slc_recaudo_fct.h"
#include "queries/statements/statement_parameters.h"

#include <QColor>
#include <QDialog>
#include <QMap>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace zort;

namespace {

// Opens the queries' windows one after another over the demo data, saves a picture of each and
// checks its title plus some of the texts or rows it shows. The procedures take their choices
// mainly from the GLO globals, so each test assigns those before the shot and clears GlobalRequest
// inside the opening callback, just before the procedure runs. A second callback looks at the open
// window and copies what the expectations need into local variables. The globals outlive a test,
// so each body blanks them at its end; the EXPECT checks don't stop the body, so a failed one
// still lets that happen.
TEST(ReviewPictures, TheParameterWindowAndTheReviewWithAnOverdueCell) {
    zort::testing::onTheDemo([] {
        GLO::CLASE = "P";
        QMap<QString, QString> seen;
        const QString parameters = zort::testing::shootDialog(
            QStringLiteral("winrevcxcxp.png"),
            [] {
                data::ctx().GlobalRequest = 0;
                zort1::WinRevCxCxP();
            },
            zort::testing::reading(seen, {QStringLiteral("?GLO:TP_REV")}));
        EXPECT_EQ(parameters, QStringLiteral("Revision de Cuentas Por Pagar"));
        // The test has assigned no TP_REV by this point, so the text checked is the choice the
        // window itself comes up with.
        EXPECT_EQ(seen.value(QStringLiteral("?GLO:TP_REV")), QStringLiteral("Programadas"));

        // The review is opened directly rather than through the parameter window, so its choice
        // and date are assigned here instead of depending on what the first shot left behind.
        GLO::TP_REV = "Programadas";
        GLO::F_D = today();
        QStringList overdue;
        const QString review = zort::testing::shootDialog(
            QStringLiteral("revisarfct.png"),
            [] {
                data::ctx().GlobalRequest = 0;
                zort1::RevisarFCT();
            },
            [&](QDialog* d) {
                auto* list = d->findChild<QTableWidget*>(QStringLiteral("?BROWSE:1"));
                // A window without the table leaves `overdue` empty, and the test then fails at
                // the expectation below instead of crashing here. A cell without a background
                // gives an invalid colour, which differs from yellow, so such a row isn't counted.
                for (int r = 0; list && r < list->rowCount(); ++r)
                    if (list->item(r, 7)->data(Qt::BackgroundRole).value<QColor>() == QColor(Qt::yellow))
                        overdue << list->item(r, 1)->text().trimmed();
            });
        EXPECT_EQ(review, QStringLiteral("Revision de Cuentas Por Pagar"));
        // The date is the day of the run, so the demo must hold an overdue row on whatever day the
        // test runs.
        EXPECT_FALSE(overdue.isEmpty());
        GLO::TP_REV = "";
        GLO::F_D = 0;
        GLO::CLASE = "";
    });
}

TEST(StatementPictures, TheParameterWindowAndTheStatementByThirdParty) {
    zort::testing::onTheDemo([] {
        // The class decides the wording: with P the titles above say Por Pagar, with C they say
        // Por Cobrar.
        GLO::CLASE = "C";
        const QString parameters = zort::testing::shootDialog(QStringLiteral("winestcxcxp.png"), [] {
            data::ctx().GlobalRequest = 0;
            zort1::WinEstCxCxP();
        });
        EXPECT_EQ(parameters, QStringLiteral("Estado de Cuentas Por Cobrar"));

        // CLASE is still C from the first shot; these four complete what the statement is opened
        // with.
        GLO::CLASE_NOM = "C";
        GLO::TP_REV = "General";
        GLO::SELEC = "No";
        GLO::F_D = today();
        QMap<QString, QString> seen;
        const QString statement = zort::testing::shootDialog(
            QStringLiteral("slcfct.png"),
            [] {
                data::ctx().GlobalRequest = 0;
                zort1::SlcFCT();
            },
            zort::testing::reading(seen, {QStringLiteral("?BROWSE:1"), QStringLiteral("?LOC:PROGRA")}));
        // The parameter window has the same title, so the title alone doesn't prove that the
        // statement opened; the programme text and the filled list below do.
        EXPECT_EQ(statement, QStringLiteral("Estado de Cuentas Por Cobrar"));
        EXPECT_EQ(seen.value(QStringLiteral("?LOC:PROGRA")), QStringLiteral("General"));
        EXPECT_FALSE(seen.value(QStringLiteral("?BROWSE:1")).isEmpty());
        GLO::CLASE_NOM = "";
        GLO::TP_REV = "";
        GLO::SELEC = "";
        GLO::F_D = 0;
        GLO::CLASE = "";
    });
}

TEST(PostingPictures, TheReportWindow) {
    zort::testing::onTheDemo([] {
        GLO::CLASE_NOM = "";
        QMap<QString, QString> seen;
        const QString title = zort::testing::shootDialog(
            QStringLiteral("winslccontfct.png"),
            [] {
                data::ctx().GlobalRequest = 0;
                // With mode 1 and a blank CLASE_NOM the window is expected to come up on
                // Compromisos.
                QString mode = QStringLiteral("1");
                zort1::WinSlcContFCT(mode);
            },
            zort::testing::reading(seen, {QStringLiteral("?LOC:TIPO"), QStringLiteral("?GLO:CLASE")}));
        EXPECT_EQ(title, QStringLiteral("Informes de Contabilizacion"));
        EXPECT_EQ(seen.value(QStringLiteral("?LOC:TIPO")), QStringLiteral("Compromisos"));
        // The test never assigned these two, so blanking them removes whatever the window wrote
        // there.
        GLO::CLASE = "";
        GLO::TIPOFCT = "";
    });
}

TEST(CollectionPictures, TheParameterWindowTheCollectionsAndTheCancelledCommitments) {
    zort::testing::onTheDemo([] {
        GLO::CLASE = "C";
        EXPECT_EQ(zort::testing::shootDialog(QStringLiteral("winreccxcxp.png"),
                                             [] {
                                                 data::ctx().GlobalRequest = 0;
                                                 zort1::WinRecCxCxP();
                                             }),
                  QStringLiteral("Consulta de Abonos a Por Cobrar"));
        GLO::CLASE_NOM = "C";
        GLO::TP_REV = "General";
        GLO::SELEC = "No";
        GLO::F_D = today();
        QMap<QString, QString> collected, annulled;
        EXPECT_EQ(zort::testing::shootDialog(
                      QStringLiteral("slcrecaudofct.png"),
                      [] {
                          data::ctx().GlobalRequest = 0;
                          zort1::SlcRecaudoFCT();
                      },
                      zort::testing::reading(collected, {QStringLiteral("?BROWSE:1")})),
                  QStringLiteral("Consulta de Abonos a Por Cobrar"));
        // A known document is looked for, which a list that shows the wrong rows would not
        // satisfy.
        EXPECT_TRUE(collected.value(QStringLiteral("?BROWSE:1")).contains(QStringLiteral("FC-2101")));
        // CLASE stays C and CLASE_NOM alone changes, yet the title expected below says Por Pagar:
        // the annulled list takes its class from CLASE_NOM. The date and the other choices carry
        // over from the previous shot.
        GLO::CLASE_NOM = "P";
        EXPECT_EQ(zort::testing::shootDialog(
                      QStringLiteral("slcfctanula.png"),
                      [] {
                          data::ctx().GlobalRequest = 0;
                          zort1::SlcFCTanula();
                      },
                      zort::testing::reading(annulled, {QStringLiteral("?BROWSE:1")})),
                  QStringLiteral("Consultar de Cuentas Por Pagar Anuladas"));
        EXPECT_TRUE(annulled.value(QStringLiteral("?BROWSE:1")).contains(QStringLiteral("FP-1020")));
        GLO::CLASE_NOM = "";
        GLO::TP_REV = "";
        GLO::SELEC = "";
        GLO::F_D = 0;
        GLO::CLASE = "";
    });
}

} // namespace

namespace {

// Each posting query as the host opens it, November's postings of the demo.
TEST(PostingQueryPictures, TheThreeQueriesOverNovembersVouchers) {
    zort::testing::onTheDemo([] {
        // The year and month pick the postings, and FILTRADO starts blank so that no condition
        // left by another query carries over.
        GLO::ANO = "2026";
        GLO::MES = "11";
        GLO::FILTRADO = "";
        // One row a query. The class differs between rows and is therefore assigned inside the
        // loop, before the shot; the third title ends in Por Cobrar because its class is C.
        struct Shot {
            const char* file;
            const char* clase;
            void (*query)();
            const char* title;
        } const shots[] = {
            {"slcfctcont.png", "P", zort1::SlcFCTcont, "Consulta Contabilizacion de Cuentas Por Pagar"},
            {"slccigdcont.png", "P", zort1::SlcCIGDcont, "Consulta Contabilizacion de Ordenes de Egreso"},
            {"slcndccont.png", "C", zort1::SlcNDCcont,
             "Consulta Contabilizacion Notas Financieras de Cuentas Por Cobrar"},
        };
        for (const Shot& s : shots) {
            // Names the picture in a failure message, since the three queries share the same
            // expectations.
            SCOPED_TRACE(s.file);
            GLO::CLASE = s.clase;
            // Stays zero when the window has no such list, so a missing list fails the row check
            // just as an empty one does.
            int rows = 0;
            const QString title = zort::testing::shootDialog(
                QString::fromLatin1(s.file),
                [&] {
                    data::ctx().GlobalRequest = 0;
                    s.query();
                },
                [&](QDialog* d) {
                    if (auto* list = d->findChild<QTableWidget*>(QStringLiteral("?BROWSE:1")))
                        rows = list->rowCount();
                });
            EXPECT_EQ(title, QString::fromUtf8(s.title));
            EXPECT_GT(rows, 0);
        }
        GLO::ANO = "";
        GLO::MES = "";
        GLO::CLASE = "";
    });
}

} // namespace
