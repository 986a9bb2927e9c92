// The marking list over a queue of a thousand rows drawn by the Qt driver offscreen, signed in on
// the demo database, with three rows marked: the mark column and the line of totals as a person
// sees them, saved to the artifacts folder.
#include "fixtures/pictures.h"
#include "framework/marking_list.h"
#include "host/session.h"
#include "platform/data/context.h"

#include <QDialog>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace zort;
using namespace zort::testing;

namespace {

TEST(QueueListPicture, MarkedRowsAndTheirTotalsAreDrawn) {
    zort::testing::onTheDemo([&] {
        Queue<Line> lines;
        fillLines(lines);
        long long cents = 0;
        for (int row : {1, 3, 4}) {
            ASSERT_TRUE(lines.get(row));
            lines().MARCA = 1;
            lines().MARCA_ICON = 1;
            lines.put();
            cents += valueCents(row);
        }
        QString checks, total, bound;
        const QString title = shootDialog(
            QStringLiteral("queue_list_marks.png"), [&] { WinMarcas(lines).Run(); },
            [&](QDialog* d) {
                auto* table = d->findChild<QTableWidget*>(List);
                auto* totals = table ? table->findChild<QTableWidget*>(QStringLiteral("totals")) : nullptr;
                if (!table || !totals) return;
                for (int r = 0; r < 5; ++r)
                    checks +=
                        table->item(r, 0)->checkState() == Qt::Checked ? QLatin1Char('x') : QLatin1Char('.');
                total = totals->item(0, 2)->text();
                if (auto* shown = d->findChild<QWidget*>(QStringLiteral("?LOC:TOTAL")))
                    bound = shown->property("text").toString().trimmed();
            });
        EXPECT_EQ(title, QStringLiteral("Ordenes"));
        EXPECT_EQ(checks, QStringLiteral("x.xx."));
        EXPECT_EQ(total, format(static_cast<double>(cents) / 100, QStringLiteral("@n-21.2")).trimmed());
        EXPECT_EQ(bound, total);
    });
}

} // namespace
