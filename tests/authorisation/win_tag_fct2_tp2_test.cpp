// "Aceptar" of the marking window on installation type "2": the window's own generator writes the
// order inside the run's transaction, its failures roll the run back.
#include "authorisation/exports.h"
#include "authorisation/marking_fixture.h"
#include "fixtures/paid.h"
#include "fixtures/refusals.h"
#include "fixtures/rows.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "orders/control_fct.h"
#include "platform/data/globals.h"

using namespace zort;
using namespace zort::runtime;
using namespace zort::testing;

namespace {

class OwnGenerator : public Marking {
protected:
    void SetUp() override {
        Marking::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::TP_APLICACION = "2";
        commitment("F-1", 1000);
        commitment("F-2", 400);
    }
};

TEST_P(OwnGenerator, AcceptingWritesTheOrderOfTheMarkedCommitments) {
    open([&](HeadlessDriver& d) {
        d.toggle(kInvoices, 1)
            .toggle(kInvoices, 2)
            .press(kOk)
            .answer(Q("Ordenes Generadas del 00000042 Al 00000042"), Button::OK)
            .press(kClose);
    });
    EXPECT_EQ(user.driver.messages().back().box.caption, Q("Proceso OK 2"));
    const QString key = rows(Q("SELECT CNSCIG FROM CIG"));
    EXPECT_EQ(GLO::DESDE.str(), key);
    EXPECT_EQ(rows(Q("SELECT N_ORDEN, VALOR, IDTERCERO, ORIGEN FROM CIG")), Q("00000042:1400:T1:CF"));
    EXPECT_EQ(rows(Q("SELECT CNSFCT, VALOR FROM CIGD ORDER BY CNSFCT")), Q("F-1:1000 F-2:400"));
    // What each line paid, as the voucher prints it.
    EXPECT_EQ(rows(Q("SELECT CNSFCT, SALDO_FCT FROM CIGD ORDER BY CNSFCT")), Q("F-1:1000 F-2:400"));
    EXPECT_EQ(rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")), Q("F-1:1000 F-2:400"));
    EXPECT_EQ(printed.size(), 1);
}

TEST_P(OwnGenerator, ARefusedDetailRollsTheRunBack) {
    const QString before = snapshot();
    refuse("INSERT", "CIGH", "fila protegida");
    open([&](HeadlessDriver& d) {
        d.toggle(kInvoices, 1)
            .press(kOk)
            .answer(Button::OK)
            .answer(Q("Proceso no Realizado"), Button::OK)
            .press(kClose);
    });
    EXPECT_TRUE(user.driver.messages().front().box.text.startsWith(Q("CIGH ")));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(printed.isEmpty());
}

// A note marked beside the commitments, spread over the order's details in whole cents.
TEST_P(OwnGenerator, ANoteThatDoesNotDivideEvenlyIsWrittenAsThePaidAmountsAreReckoned) {
    for (const UnevenNote& c : unevenNotes()) {
        SCOPED_TRACE(c.name);
        writeWithTheNote(c);
        EXPECT_EQ(rows(Q("SELECT VALOR FROM CIG")), Q(c.header));
        EXPECT_EQ(rows(Q("SELECT CNSFCT, N_CUOTA, VALOR FROM CIGH ORDER BY CNSFCT, N_CUOTA")), Q(c.details));
        // Each line what its details add up to, the header what its lines do.
        EXPECT_EQ(
            rows(Q("SELECT L.CNSFCT FROM CIGD L WHERE ROUND(L.VALOR * 100) <> (SELECT ROUND(SUM(D.VALOR) * "
                   "100) FROM CIGH D WHERE D.CNSFCT = L.CNSFCT)")),
            QString());
        EXPECT_EQ(rows(Q("SELECT ROUND(SUM(VALOR) * 100) FROM CIGD")),
                  rows(Q("SELECT ROUND(VALOR * 100) FROM CIG")));
        EXPECT_EQ(paidRows(), Q(c.paid));
        expectPaidAsReckoned(c.commitments);
        // Rebuilt from the records, the paid amounts stay as they are.
        for (const QString& k : c.commitments)
            zort1::CONTROLFCT(k);
        EXPECT_EQ(paidRows(), Q(c.paid));
    }
}

ZORT_ON_EVERY_DATABASE(OwnGenerator);

} // namespace
