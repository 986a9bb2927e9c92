// The payment terms dialogs drawn by the Qt driver offscreen on the demo data, for a
// payable and a receivable of the demo, saved to the artifacts folder.
#include "fixtures/pictures.h"

#include "authorisation/brw_fct_glo.h"
#include "authorisation/especificacion_pag.h"
#include "authorisation/slc_cigp.h"
#include "authorisation/win_chg_cig.h"
#include "authorisation/win_chg_cxcxp.h"
#include "frame/globals.h"
#include "frame/queues.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"

using namespace zort;
using namespace zort::tables;

namespace {

// Each case loads its commitment, sets the class globals, opens the dialog through shootDialog and
// then checks the title it returns and the two field texts that reading put in `seen`. Those texts
// need only be non-empty, so the demo's invoice numbers and names may change without breaking this
// test.
TEST(PaymentTermsPictures, BothDialogsOnTheDemo) {
    struct Case {
        const char* commitment;
        const char* clase;
        // A plain function pointer is enough because these dialogs take no arguments: their input
        // goes through the FCT record and the GLO class globals, which must be set before the
        // call.
        void (*open)();
        const char* file;
    } const cases[] = {
        {"0101202611031", "P", zort1::authorisation::EspecifacionPag, "especificacionpag-pagar.png"},
        {"0101202610151", "C", zort1::authorisation::EspecifacionPag2, "especificacionpag2-cobrar.png"},
    };
    zort::testing::onTheDemo([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            // The buffer is emptied first so that nothing of the previous case's commitment stays
            // in it; the fetch then finds the record by the key just assigned.
            FCT().clear();
            FCT().CNSFCT = c.commitment;
            ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
            GLO::CLASE = c.clase;
            GLO::CLASE_NOM = c.clase;
            // A new map for each case: a text read from the payable's dialog cannot satisfy the
            // checks on the receivable's.
            QMap<QString, QString> seen;
            const QString title = zort::testing::shootDialog(
                QString::fromLatin1(c.file), c.open,
                zort::testing::reading(
                    seen, {QStringLiteral("?FCT:N_FACTURA"), QStringLiteral("?PRO:RAZONSOCIAL")}));
            // Both dialogs bear this same title, so it does not tell which one opened.
            EXPECT_EQ(title, QStringLiteral("Especificaciones Generales del Pago"));
            EXPECT_FALSE(seen.value(QStringLiteral("?FCT:N_FACTURA")).isEmpty());
            EXPECT_FALSE(seen.value(QStringLiteral("?PRO:RAZONSOCIAL")).isEmpty());
        }
        // Globals outlive the test, so the class is blanked for whatever runs next in the process.
        GLO::CLASE = "";
        GLO::CLASE_NOM = "";
    });
}

TEST(PartialAuthorisationPictures, TheBrowseAndTheValueDialogOnTheDemo) {
    zort::testing::onTheDemo([&] {
        // The browse takes its commitment from GLO::CNSFCTSEL, and the queue is emptied so that no
        // partial value left earlier takes part.
        GLO::F_D = 0;
        GLO::CNSFCTSEL = "0101202611031";
        zort1::QFCT1.free();
        QMap<QString, QString> seen;
        EXPECT_EQ(
            zort::testing::shootDialog(QStringLiteral("brwfctglo.png"), zort1::authorisation::BrwFCTglo,
                                       zort::testing::reading(seen, {QStringLiteral("?FCT:N_FACTURA")})),
            QStringLiteral("Autorizaciones Parciales"));
        EXPECT_EQ(seen.value(QStringLiteral("?FCT:N_FACTURA")).trimmed(), QStringLiteral("FP-1001"));
        FCT().clear();
        FCT().CNSFCT = "0101202611031";
        ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        // The value dialog works on the queue's current record, filled here without adding an
        // entry: the 400 set here must show as "400.00".
        zort1::QFCT1().CNSFCT = FCT().CNSFCT.str();
        zort1::QFCT1().VALOR = 400;
        EXPECT_EQ(zort::testing::shootDialog(QStringLiteral("frmqpccf.png"), zort1::authorisation::FrmQPCCF,
                                             zort::testing::reading(seen, {QStringLiteral("?qfct1:Valor")})),
                  QStringLiteral("Valor Parcial"));
        EXPECT_EQ(seen.value(QStringLiteral("?qfct1:Valor")).trimmed(), QStringLiteral("400.00"));
        zort1::QFCT1.free();
    });
}

TEST(OrderModificationPictures, TheLauncherTheSelectionAndTheWindowOnTheDemo) {
    zort::testing::onTheDemo([&] {
        // The demo's first payment order, its line waiting to be modified.
        ASSERT_TRUE(zort::data::ctx().exec(
            QStringLiteral("UPDATE CIGD SET ESTADO = '2' WHERE CNSCIG = '01#001###2026#11#05#3600001'")));
        GLO::CLASE_NOM = "P";
        zort1::authorisation::DTOGroup dto;
        dto.F_D = zort::makeDate(2026, 11, 1);
        dto.F_H = zort::makeDate(2026, 11, 30);
        dto.IDTERCERO = "900123456";
        dto.CNSCIG = "01#001###2026#11#05#3600001";
        // The launcher is opened without the dto; the two windows after it receive it, hence their
        // lambdas.
        EXPECT_EQ(zort::testing::shootDialog(QStringLiteral("winchgcxcxp.png"),
                                             zort1::authorisation::WinChgCxCxP::open),
                  QStringLiteral("Moficación Global de Egresos"));
        QMap<QString, QString> seen;
        EXPECT_EQ(zort::testing::shootDialog(QStringLiteral("slccigp.png"),
                                             [&] { zort1::authorisation::SlcCIGp::open(dto); }),
                  QStringLiteral("Ordenes de Egreso"));
        // The trailing space in the expected title matters: it is all that separates this window's
        // title from the selection's.
        EXPECT_EQ(zort::testing::shootDialog(
                      QStringLiteral("winchgcig.png"), [&] { zort1::authorisation::WinChgCIG::open(dto); },
                      zort::testing::reading(seen, {QStringLiteral("?LOC:SALDO_FCT")})),
                  QStringLiteral("Ordenes de Egreso "));
        EXPECT_FALSE(seen.value(QStringLiteral("?LOC:SALDO_FCT")).isEmpty());
        GLO::CLASE_NOM = "";
    });
}

} // namespace
