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

// Windows are opened for real against a few stored rows: shoot saves the picture and hands back
// the title, while a reading callback copies the text of named controls into a map that the test
// checks once the window is gone. The rows from SetUp are the starting point of all the tests.
// Some windows also take their input from shared state, namely the NDC record buffer and
// GlobalRequest, which must be filled before open is called.
class NotesPictures : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A fatal GoogleTest failure leaves just the function it occurs in, so a failed or skipped
        // base setup has to be detected here before rows are written.
        if (IsSkipped() || HasFatalFailure()) return;
        // These are the windows the first three tests open; the last test adds rights for its own
        // three.
        signIn({.installation = "2",
                .classShown = "P",
                .windows = {QStringLiteral("Zort1:BrwNDC"), QStringLiteral("Zort1:WinActNDC"),
                            QStringLiteral("Zort1:FrmNDC"), QStringLiteral("Zort1:WinFCT_NDC")}});
        if (HasFatalFailure()) return;
        // The note below carries the same IDTERCERO, which is how the windows come to show this
        // name. The accented letter also takes the text through the database and back.
        row(PRO.def(), {{"IDTERCERO", "900123456"}, {"RAZONSOCIAL", "Ferretería El Tornillo Ltda."}});
        // The amounts are chosen so that the balance is a figure stored nowhere: 238,000 less the
        // 38,000 applied gives the 200,000.00 expected in the browses. EST_CONTAB is left out, and
        // a later test counts on it being empty.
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
        // NDCCNS ties the line to note K1. No applied amount is given for the line, so its own
        // balance stays at the full 238,000.
        row(NDCH.def(), {{"NDCCNS", "K1"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "2205"},
                         {"DB_CR", "DB"},
                         {"VALOR", 238000.0},
                         {"CXP_CXC", "1"}});
    }
    // Saves the window `open` shows and answers its title; `look` reads the dialog first.
    QString shoot(const char* name, const std::function<void()>& open,
                  const std::function<void(QDialog*)>& look = {}) {
        // The database goes into the file name, as in brwndc-pg.png and brwndc-sqlite.png, so that
        // the run on one database doesn't overwrite the pictures of the other.
        return zort::testing::shootDialog(QStringLiteral("%1-%2.png")
                                              .arg(QString::fromLatin1(name), isPostgres()
                                                                                  ? QStringLiteral("pg")
                                                                                  : QStringLiteral("sqlite")),
                                          open, look);
    }
};

TEST_P(NotesPictures, TheBrowseShowsTheNoteWithItsLine) {
    QMap<QString, QString> seen;
    EXPECT_EQ(
        shoot(
            "brwndc", [] { zort1::BrwNDC::open(); }, zort::testing::reading(seen, {"?BROWSE:1", "?LIST"})),
        QStringLiteral("Notas de Compromisos de Cuentas Por Pagar"));
    // The note with its third party's name, value, applied part and balance; its one line below.
    EXPECT_TRUE(seen["?BROWSE:1"].startsWith(QStringLiteral(
        "NC-0001|C|900123456|Ferretería El Tornillo Ltda.|238,000.00|38,000.00|200,000.00|03.11.2026|")))
        << seen["?BROWSE:1"].toStdString();
    // Rows are separated by a line break and columns by a bar, so text without a break means that
    // the note is listed once.
    EXPECT_FALSE(seen["?BROWSE:1"].contains(QLatin1Char('\n')));
    // The leading bar is an empty first column, since the line has no invoice yet. Then come the
    // value, nothing applied, and the same 238,000.00 as balance.
    EXPECT_TRUE(seen["?LIST"].startsWith(QStringLiteral("|238,000.00|0.00|238,000.00|2205||DB|")))
        << seen["?LIST"].toStdString();
}

TEST_P(NotesPictures, TheUpdateShowsTheNoteAndItsTwoTypes) {
    QMap<QString, QString> seen;
    // This window receives the note's key as an argument, so neither the record buffer nor
    // GlobalRequest is prepared here.
    EXPECT_EQ(shoot(
                  "winactndc", [] { zort1::WinActNDC::open(QStringLiteral("K1")); },
                  zort::testing::reading(seen, {"?NDC:N_NOTA", "?PRO:RAZONSOCIAL", "?NDC:VALORT",
                                                "?LOC:TIPO:1", "?LOC:TIPO:2"})),
              QStringLiteral("Actualizar Notas Financieras"));
    EXPECT_EQ(seen["?NDC:N_NOTA"], QStringLiteral("NC-0001"));
    EXPECT_EQ(seen["?PRO:RAZONSOCIAL"], QStringLiteral("Ferretería El Tornillo Ltda."));
    EXPECT_EQ(seen["?NDC:VALORT"], QStringLiteral("238,000.00"));
    // The mark is removed wherever it stands, so the labels are compared without fixing which of
    // the two choices is selected.
    EXPECT_EQ(QString(seen["?LOC:TIPO:1"]).remove(QStringLiteral("[x] ")), QStringLiteral("Pagar"));
    EXPECT_EQ(QString(seen["?LOC:TIPO:2"]).remove(QStringLiteral("[x] ")), QStringLiteral("Autorizar"));
    // Opening the update must not change the note's state. The query needs no key because a single
    // note is stored, and a null QString equals an empty one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT EST_CONTAB FROM NDC")), QString());
}

TEST_P(NotesPictures, TheNoteFormAndTheInvoicePicker) {
    // Both invoices share the note's company, class and third party, so both qualify for the
    // picker. The key is part of the number: F1 becomes FAC-00F1.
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
    // The note is bound to the first invoice before the form opens, so that FAC-00F1 can be
    // expected in it.
    exec(QStringLiteral("UPDATE NDC SET CNSFCT = 'F1', N_FACTURA = 'FAC-00F1', ACUMPAG = 0"));
    // The buffer is emptied and given nothing but the key. The number, value and name expected
    // below must therefore come from the stored rows and not from leftovers.
    NDC().clear();
    NDC().NDCCNS = "K1";
    data::ctx().GlobalRequest = 2;
    QMap<QString, QString> form;
    EXPECT_EQ(shoot(
                  "frmndc", [] { zort1::FrmNDC::open(); },
                  zort::testing::reading(form, {"?NDC:N_NOTA", "?NDC:CLASENOTA", "?NDC:N_FACTURA",
                                                "?NDC:VALORT", "?PRO:RAZONSOCIAL"})),
              QStringLiteral("Registro de Notas para Compromiso por Pagar"));
    // CLASENOTA is stored as C but the form shows the word Credito, so the expected text differs
    // from the row.
    const QMap<QString, QString> note{{"?NDC:N_NOTA", "NC-0001"},
                                      {"?NDC:CLASENOTA", "Credito"},
                                      {"?NDC:N_FACTURA", "FAC-00F1"},
                                      {"?NDC:VALORT", "238,000.00"},
                                      {"?PRO:RAZONSOCIAL", "Ferretería El Tornillo Ltda."}};
    // Comparing whole maps also fails on a control that is missing from the reading or was not
    // asked for.
    EXPECT_EQ(form, note);
    // K2 has no stored row: the picker works from the company, class and third party held in the
    // buffer. CNSFCT is already F1, yet both invoices are still expected in the list.
    NDC().clear();
    NDC().NDCCNS = "K2";
    NDC().COMPANIA = "C1";
    NDC().CLASE = "P";
    NDC().IDTERCERO = "900123456";
    NDC().CNSFCT = "F1";
    data::ctx().GlobalRequest = 4;
    QMap<QString, QString> picker;
    EXPECT_EQ(
        shoot(
            "winfct_ndc", [] { zort1::WinFCT_NDC::open(); }, zort::testing::reading(picker, {"?LIST1"})),
        QStringLiteral("Seleccion de Facturas para Notas Financieras"));
    // The third party's two commitments with their value, paid part and balance.
    const QStringList invoices = picker["?LIST1"].split(QLatin1Char('\n'));
    // The loop indexes two entries, so a shorter list must stop the test here. An empty list is
    // caught too, since splitting empty text yields one element.
    ASSERT_EQ(invoices.size(), 2) << picker["?LIST1"].toStdString();
    // The order matters: index 0 must be F1, starting with F1|F1|FAC-00F1, and index 1 must be F2.
    // The balance is 1,250,000 less 250,000, or 1,000,000.00.
    for (int i = 0; i < 2; ++i) {
        const QString key = QStringLiteral("F%1").arg(i + 1);
        EXPECT_TRUE(invoices[i].startsWith(key + QLatin1Char('|') + key + QStringLiteral("|FAC-00") + key +
                                           QStringLiteral("|1,250,000.00|250,000.00|1,000,000.00|")))
            << invoices[i].toStdString();
    }
}

TEST_P(NotesPictures, TheApplicationWindowTheApplicationFormAndTheQueryShowTheNote) {
    // The fixture doesn't grant these windows, so the rights have to exist before the first of
    // them opens.
    for (const char* w : {"Zort1:SlcNDCapl", "Zort1:FrmNDCapl", "Zort1:SlcNDC"})
        ASSERT_TRUE(security::setRights("ANA", "ZORT1", QString::fromLatin1(w), {.change = true}));
    // Posted, bound to a commitment, its line not applied: listed for application.
    exec(QStringLiteral("UPDATE NDC SET EST_CONTAB = 'C', CNSFCT = 'F1', N_FACTURA = 'FP-0101'"));
    // The line gets the same invoice as its note, plus a currency, because the lists below show
    // both at line level.
    exec(QStringLiteral("UPDATE NDCH SET N_FACTURA = 'FP-0101', CNSFCT = 'F1', MONEDA = 'COP'"));
    // Each window shows the note with its balance, and its line on the commitment.
    QMap<QString, QString> application, query, applied;
    EXPECT_EQ(shoot(
                  "slcndcapl", [] { zort1::SlcNDCapl::open(); },
                  zort::testing::reading(application, {"?BROWSE:1", "?LIST"})),
              QStringLiteral("Consultar Notas de Compromisos de Cuentas Por Pagar"));
    // After the balance of 200,000.00 this list goes on with the key and number of the commitment,
    // F1 and FP-0101.
    EXPECT_TRUE(application["?BROWSE:1"].startsWith(
        QStringLiteral("NC-0001|C|900123456|03.11.2026|238,000.00|38,000.00|200,000.00|F1|FP-0101|")))
        << application["?BROWSE:1"].toStdString();
    // The 38,000 applied belongs to the note, not to the line, so the line still shows 0.00
    // applied and its full value as balance.
    EXPECT_TRUE(
        application["?LIST"].startsWith(QStringLiteral("FP-0101|238,000.00|0.00|238,000.00|COP|2205|")))
        << application["?LIST"].toStdString();
    // The title is the same as that of the application window and can't tell the two apart; the
    // different columns of the line list do.
    EXPECT_EQ(
        shoot(
            "slcndc", [] { zort1::SlcNDC::open(); }, zort::testing::reading(query, {"?BROWSE:1", "?LIST"})),
        QStringLiteral("Consultar Notas de Compromisos de Cuentas Por Pagar"));
    EXPECT_TRUE(query["?BROWSE:1"].startsWith(
        QStringLiteral("NC-0001|C|900123456|03.11.2026|238,000.00|38,000.00|200,000.00|")))
        << query["?BROWSE:1"].toStdString();
    EXPECT_TRUE(query["?LIST"].startsWith(QStringLiteral("FP-0101|2205||DB|238,000.00|")))
        << query["?LIST"].toStdString();
    NDC().NDCCNS = "K1";
    // The whole row is loaded here, whereas the earlier form test set just the key. If the fetch
    // fails, the form would have no note to show, so the test stops.
    ASSERT_TRUE(NDC.file().fetch(NDCLLAVE0));
    data::ctx().GlobalRequest = framework::Request::Change;
    EXPECT_EQ(shoot(
                  "frmndcapl", [] { zort1::FrmNDCapl::open(); },
                  zort::testing::reading(applied, {"?NDC:N_NOTA", "?NDC:N_FACTURA", "?NDC:VALORT"})),
              QStringLiteral("Registro de Notas para Compromiso por Pagar"));
    const QMap<QString, QString> note{
        {"?NDC:N_NOTA", "NC-0001"}, {"?NDC:N_FACTURA", "FP-0101"}, {"?NDC:VALORT", "238,000.00"}};
    EXPECT_EQ(applied, note);
}

// GoogleTest runs parameterised tests through an instantiation, which this line supplies for the
// databases.
ZORT_ON_EVERY_DATABASE(NotesPictures);

} // namespace
