// The crossing window drawn by the Qt widgets for a person to look at, both lists marked, saved to
// the artifacts folder.
#include "authorisation/crossing_fixture.h"
#include "platform/runtime/qt/qt_driver.h"

using namespace zort;
using namespace zort::testing;

namespace {

class CrossingPictures : public Crossing {};

TEST_P(CrossingPictures, BothListsMarked) {
    payable("P-1", 1000);
    payable("P-2", 300);
    withholding("P-1", 50);
    receivable("R-1", 400);
    receivable("R-2", 1500);
    const QString db = isPostgres() ? Q("pg") : Q("sqlite");
    const QString file = QStringLiteral(ZORT_ARTIFACT_DIR "/wintagcruzar-%1.png").arg(db);
    const QString second = QStringLiteral(ZORT_ARTIFACT_DIR "/wintagcruzar-cxc-%1.png").arg(db);
    openCrossing([&](HeadlessDriver& d) {
        d.toggle(kPayables, 1)
            .toggle(kPayables, 2)
            .toggle(kReceivables, 1)
            .inspect([&](const Window& w) {
                EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q("850.00"));
                EXPECT_TRUE(saveScreenshot(w, file)) << file.toStdString();
                // The receivables' page in front.
                Window receivables = w;
                receivables.setFocus(kReceivables);
                EXPECT_TRUE(saveScreenshot(receivables, second)) << second.toStdString();
            })
            .press(kClose);
    });
}

ZORT_ON_EVERY_DATABASE(CrossingPictures);

} // namespace
