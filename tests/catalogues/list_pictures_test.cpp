// The two catalogue lists built on the list declaration, drawn by the Qt driver offscreen on the
// demo database: the classification levels from their queue and the amortisation types from
// their table, saved to the artifacts folder.
#include "catalogues/amortisation_types.h"
#include "catalogues/classification.h"
#include "fixtures/pictures.h"
#include "host/session.h"
#include "platform/data/context.h"
#include "platform/framework/suite_queues.h"

#include <QDialog>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace zort;

namespace {

TEST(CatalogueListPictures, TheQueueAndTheTableListsAreDrawn) {
    zort::testing::onTheDemo([&] {
        GLO::QCL.free();
        int levels = -1, types = -1;
        QString firstLevel;
        zort::testing::shootDialog(
            QStringLiteral("winclafct.png"), [] { zort1::winclaFCT(); },
            [&](QDialog* d) {
                if (auto* list = d->findChild<QTableWidget*>(QStringLiteral("?LIST1"))) {
                    levels = list->rowCount();
                    if (levels > 0) firstLevel = list->item(0, 1)->text();
                }
            });
        zort::testing::shootDialog(
            QStringLiteral("brwtmtz.png"), [] { zort1::BrwTMTZ(); },
            [&](QDialog* d) {
                if (auto* list = d->findChild<QTableWidget*>(QStringLiteral("?Browse:1")))
                    types = list->rowCount();
            });
        // Every level the fill gives is a row, and the demo has its amortisation types.
        EXPECT_EQ(levels, GLO::QCL.count());
        EXPECT_FALSE(firstLevel.isEmpty());
        EXPECT_GT(types, 0);
        GLO::QCL.free();
    });
}

} // namespace
