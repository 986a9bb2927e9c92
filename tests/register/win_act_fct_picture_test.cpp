// The commitment update drawn by the Qt driver offscreen over a commitment of the register,
// saved to the artifacts folder.
#include "fixtures/pictures.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"

#include "frame/globals.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/pro.h"
#include "register/win_act_fct.h"

using namespace zort;
using namespace zort::tables;
using zort::testing::row;

namespace {

// Empty on purpose: it only gives the suite a name of its own, while the database and the sign-in
// helper come from the fixture it derives from.
class UpdatePicture : public zort::testing::SignedInTest {};

TEST_P(UpdatePicture, TheUpdateShowsTheCommitmentAndItsTwoTypes) {
    signIn({.windows = {QStringLiteral("Zort1:WinActFCT")}, .rights = {.change = true}});
    // A fatal failure inside signIn() ends only that helper, so it has to be looked at here before
    // rows are written.
    ASSERT_FALSE(HasFatalFailure());
    row(PRO.def(), {{"IDTERCERO", "900123456"}, {"RAZONSOCIAL", "Ferretería El Tornillo Ltda."}});
    row(FCT.def(), {{"CNSFCT", "K1"},
                    {"COMPANIA", "C1"},
                    {"CLASE", "P"},
                    {"IDTERCERO", "900123456"},
                    {"N_FACTURA", "FP-1001"},
                    {"F_FACTURA", makeDate(2026, 11, 3)},
                    {"VR_TOTAL", 1428000.0}});
    // The window takes its commitment from this global, so it is set before open() and blanked
    // again afterwards; otherwise later tests in the process would start on K1.
    GLO::CNSFCTSEL = "K1";
    const QString title =
        zort::testing::shootDialog(QStringLiteral("winactfct-%1.png")
                                       .arg(isPostgres() ? QStringLiteral("pg") : QStringLiteral("sqlite")),
                                   [] { zort1::WinActFCT::open(); });
    GLO::CNSFCTSEL = "";
    EXPECT_EQ(title, QStringLiteral("Actualizar Facturas"));
    // Opening the window must not post anything: the accounting state is still blank.
    EXPECT_EQ(scalar(QStringLiteral("SELECT EST_CONTAB FROM FCT")), QString());
}

ZORT_ON_EVERY_DATABASE(UpdatePicture);

} // namespace
