// The notes browse and the note update drawn by the Qt driver offscreen over a few notes, saved to
// the artifacts folder.
#include "fixtures/pictures.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"

#include "frame/globals.h"
#include "notes/brw_ndc.h"
#include "notes/frm_ndc.h"
#include "notes/frm_ndc_apl.h"
#include "notes/slc_ndc.h"
#include "notes/slc_ndc_apl.h"
#include "notes/win_act_ndc.h"
#include "notes/win_fct_ndc.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/runtime/qt/qt_driver.h"
#include "platform/security/security.h"

#include <QDialog>
#include <QTimer>

using namespace zort;
using namespace zort::tables;
using zort::testing::row;

namespace {

class NotesPictures : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.installation = "2",
                .classShown = "P",
                .windows = {QStringLiteral("Zort1:BrwNDC"), QStringLiteral("Zort1:WinActNDC"),
                            QStringLiteral("Zort1:FrmNDC"), QStringLiteral("Zort1:WinFCT_NDC")}});
        if (HasFatalFailure()) return;
        row(PRO.def(), {{"IDTERCERO", "900123456"}, {"RAZONSOCIAL", "Ferretería El Tornillo Ltda."}});
        row(NDC.def(), {{"NDCCNS", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_NOTA", "NC-0001"},
                        {"CLASENOTA", "C"},
                        {"IDTERCERO", "900123456"},
                        {"FECHA", makeDate(2026, 11, 3)},
                        {"VALORT", 238000.0},
                        {"ACUMPAG", 38000.0},
                        {"TOTALDEBITO", 238000.0},
                        {"TOTALCREDITO", 238000.0}});
        row(NDCH.def(), {{"NDCCNS", "K1"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "2205"},
                         {"DB_CR", "DB"},
                         {"VALOR", 238000.0},
                         {"CXP_CXC", "1"}});
    }
    QString shoot(const char* name, const std::function<void()>& open) {
        return zort::testing::shootDialog(QStringLiteral("%1-%2.png")
                                              .arg(QString::fromLatin1(name), isPostgres()
                                                                                  ? QStringLiteral("pg")
                                                                                  : QStringLiteral("sqlite")),
                                          open);
    }
};

TEST_P(NotesPictures, TheBrowseShowsTheNoteWithItsLine) {
    EXPECT_EQ(shoot("brwndc", [] { zort1::BrwNDC::open(); }),
              QStringLiteral("Notas de Compromisos de Cuentas Por Pagar"));
}

TEST_P(NotesPictures, TheUpdateShowsTheNoteAndItsTwoTypes) {
    EXPECT_EQ(shoot("winactndc", [] { zort1::WinActNDC::open(QStringLiteral("K1")); }),
              QStringLiteral("Actualizar Notas Financieras"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT EST_CONTAB FROM NDC")), QString());
}

TEST_P(NotesPictures, TheNoteFormAndTheInvoicePicker) {
    for (const char* key : {"F1", "F2"})
        row(FCT.def(), {{"CNSFCT", key},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_FACTURA", QString::fromLatin1("FAC-00%1").arg(key)},
                        {"IDTERCERO", "900123456"},
                        {"EST_CONTAB", "C"},
                        {"VR_TOTAL", 1250000.0},
                        {"ACUM_PAG", 250000.0},
                        {"F_FACTURA", makeDate(2026, 10, 1)},
                        {"F_VENCE", makeDate(2026, 10, 31)}});
    GLO::CLASE = "P";
    exec(QStringLiteral("UPDATE NDC SET CNSFCT = 'F1', N_FACTURA = 'FAC-00F1', ACUMPAG = 0"));
    NDC().clear();
    NDC().NDCCNS = "K1";
    data::ctx().GlobalRequest = 2;
    EXPECT_EQ(shoot("frmndc", [] { zort1::FrmNDC::open(); }),
              QStringLiteral("Registro de Notas para Compromiso por Pagar"));
    NDC().clear();
    NDC().NDCCNS = "K2";
    NDC().COMPANIA = "C1";
    NDC().CLASE = "P";
    NDC().IDTERCERO = "900123456";
    NDC().CNSFCT = "F1";
    data::ctx().GlobalRequest = 4;
    EXPECT_EQ(shoot("winfct_ndc", [] { zort1::WinFCT_NDC::open(); }),
              QStringLiteral("Seleccion de Facturas para Notas Financieras"));
}

TEST_P(NotesPictures, TheApplicationWindowTheApplicationFormAndTheQueryShowTheNote) {
    for (const char* w : {"Zort1:SlcNDCapl", "Zort1:FrmNDCapl", "Zort1:SlcNDC"})
        ASSERT_TRUE(security::setRights("ANA", "ZORT1", QString::fromLatin1(w), {.change = true}));
    // Posted, bound to a commitment, its line not applied: listed for application.
    exec(QStringLiteral("UPDATE NDC SET EST_CONTAB = 'C', CNSFCT = 'F1', N_FACTURA = 'FP-0101'"));
    exec(QStringLiteral("UPDATE NDCH SET N_FACTURA = 'FP-0101', CNSFCT = 'F1', MONEDA = 'COP'"));
    EXPECT_EQ(shoot("slcndcapl", [] { zort1::SlcNDCapl::open(); }),
              QStringLiteral("Consultar Notas de Compromisos de Cuentas Por Pagar"));
    EXPECT_EQ(shoot("slcndc", [] { zort1::SlcNDC::open(); }),
              QStringLiteral("Consultar Notas de Compromisos de Cuentas Por Pagar"));
    NDC().NDCCNS = "K1";
    ASSERT_TRUE(NDC.file().fetch(NDCLLAVE0));
    data::ctx().GlobalRequest = framework::Request::Change;
    EXPECT_EQ(shoot("frmndcapl", [] { zort1::FrmNDCapl::open(); }),
              QStringLiteral("Registro de Notas para Compromiso por Pagar"));
}

ZORT_ON_EVERY_DATABASE(NotesPictures);

} // namespace
