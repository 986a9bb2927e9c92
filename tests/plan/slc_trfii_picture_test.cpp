// The imputation selection drawn by the Qt driver offscreen over two withholding rows of a
// template, saved to the artifacts folder.
#include "fixtures/pictures.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"

#include "frame/queues.h"
#include "plan/slc_trfii.h"
#include "platform/data/globals.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/trfi.h"

#include <QTableWidget>

using namespace zort;
using namespace zort::tables;
using zort::testing::row;

namespace {

class SelectionPicture : public zort::testing::SignedInTest {};

TEST_P(SelectionPicture, TheSelectionShowsTheTemplateRowsWithTheirMarks) {
    signIn({.windows = {QStringLiteral("Zort1:SlcTRFIi")}, .rights = {.insert = true}});
    // A fatal failure inside a helper leaves only that helper, so the test has to stop itself
    // before it goes on without a session.
    ASSERT_FALSE(HasFatalFailure());
    // The "R" in INDCPTORET is the same mark the dialog is opened with below; both imputations
    // carry it.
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
    // Each template row points to one of the imputations above by company and code, and uses its
    // number as both item and priority.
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
    // Emptied first, so that the count checked at the end speaks for this run alone.
    zort1::QIVA.free();
    int rows = 0;
    // The database goes into the file name, so the second run does not overwrite the first one's
    // picture.
    const QString title = zort::testing::shootDialog(
        QStringLiteral("slctrfii-%1.png").arg(isPostgres() ? QStringLiteral("pg") : QStringLiteral("sqlite")),
        [] { plan::SlcTRFIi(QStringLiteral("R"), QStringLiteral("COMPRAS")); },
        [&](QDialog* d) {
            // Rows are counted while the dialog still exists. If the list is not found, the count
            // stays 0 and the check for two fails.
            if (auto* list = d->findChild<QTableWidget*>(QStringLiteral("?BROWSE:1")))
                rows = list->rowCount();
        });
    EXPECT_EQ(title, QStringLiteral("Seleccionar Imputación ReteFuente"));
    EXPECT_EQ(rows, 2);
    // The callback only counts and marks nothing, so no row may have reached the queue.
    EXPECT_EQ(zort1::QIVA.count(), 0);
}

ZORT_ON_EVERY_DATABASE(SelectionPicture);

} // namespace
