// The two note line forms and the commitment picker drawn by the Qt driver offscreen over a note
// with a withholding line and two open commitments, saved to the artifacts folder.
#include "fixtures/pictures.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"

#include "frame/globals.h"
#include "notes/frm_ndch.h"
#include "notes/globals.h"
#include "notes/slc_fct_ndc.h"
#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/ret.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/qt/qt_driver.h"
#include "platform/security/security.h"

#include <QDialog>
#include <QTimer>

using namespace zort;
using namespace zort::tables;
using zort::testing::row;

namespace {

// Each test hands shoot() a function that opens one window and a reader that copies named controls
// into a map, then compares the title and the map with values worked out from the rows SetUp
// wrote. The windows take no arguments: they work from shared state, namely the NDC and NDCH
// buffers, GlobalRequest, the working date in GLO::F_D and the picker's condition in
// GLO::FILTRADO. That state therefore has to be in place before the window opens, and TearDown
// puts the two GLO values back for the next test.
class NoteLinePictures : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A fatal failure or a skip inside a called function only leaves that function, so it is
        // asked for here and again after signIn; otherwise the rows would be written to a database
        // that is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        // A fixed working date keeps the days past due the same on whatever day the test runs.
        GLO::F_D = makeDate(2026, 12, 10);
        zort1::NoteLinesAccumulated = 0;
        // The rights name both line forms, since the tests open each of them.
        signIn({.installation = "2",
                .clase = "P",
                .classShown = "P",
                .windows = {QStringLiteral("Zort1:FrmNDCH"), QStringLiteral("Zort1:FrmNDCHc")}});
        if (HasFatalFailure()) return;
        // The note and the commitments below carry this same third party number, which is how the
        // form comes to show the name.
        row(PRO.def(), {{"IDTERCERO", "900123456"}, {"RAZONSOCIAL", "Ferretería El Tornillo Ltda."}});
        row(IPF.def(), {{"COMPANIA", "C1"},
                        {"IMPUTACION", "236540"},
                        {"DESCRIPCION", "Retención en la fuente por compras"},
                        {"TP_IMPT", "C"},
                        {"INDCPTORET", "R"},
                        {"CPTORETEN", "RF25"},
                        {"TASA", 2.5},
                        {"NTZ", "CR"}});
        row(CUE.def(), {{"COMPANIA", "C1"}, {"CUENTA", "236540"}, {"TIPOCUENTA", "DETALLE"}});
        // The concept code RF25 ties together the imputation, this row and the note line; the form
        // shows the name and the minimum from here.
        row(RET.def(), {{"CONCEPTO", "RF25"},
                        {"NOMCONCEPTO", "Compras generales declarantes"},
                        {"PORCENTAJE", 2.5},
                        {"MINIMO", 1344000.0}});
        row(NDC.def(), {{"NDCCNS", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_NOTA", "NC-0001"},
                        {"CLASENOTA", "C"},
                        {"IDTERCERO", "900123456"},
                        {"FECHA", makeDate(2026, 11, 3)},
                        {"VALORT", 238000.0},
                        {"IND_TASA", "0"}});
        // The amounts agree with each other: 2,000,000 at 2.5 percent gives 50,000. The number 2
        // is the one openLine asks for.
        row(NDCH.def(), {{"NDCCNS", "K1"},
                         {"N_CUOTA", 2},
                         {"N_FACTURA", "FE-2291"},
                         {"IMPUTACION", "236540"},
                         {"DB_CR", "CR"},
                         {"MONEDA", "COP"},
                         {"CPTORETEN", "RF25"},
                         {"TASA", 2.5},
                         {"BASE", 2000000.0},
                         {"VALOR", 50000.0}});
        // The list needs both tuples to be of one type, so the paid amount is written 0.0 and not
        // 0. F1 is unpaid and due before the working date; F2 is due after it and has 190,000
        // paid, which leaves 1,000,000 open.
        for (const auto& [key, invoice, due, total, paid] :
             {std::tuple{"F1", "FE-2291", makeDate(2026, 12, 1), 2380000.0, 0.0},
              std::tuple{"F2", "FE-2310", makeDate(2027, 1, 15), 1190000.0, 190000.0}})
            row(FCT.def(), {{"CNSFCT", key},
                            {"COMPANIA", "C1"},
                            {"CLASE", "P"},
                            {"IDTERCERO", "900123456"},
                            {"N_FACTURA", invoice},
                            {"F_FACTURA", makeDate(2026, 11, 1)},
                            {"F_VENCE", due},
                            {"VR_TOTAL", total},
                            {"VR_FACTURA", total},
                            {"ACUM_PAG", paid}});
    }
    void TearDown() override {
        // The condition and the date are globals that outlive the fixture, so a later test would
        // otherwise pick and count days with the values left here.
        GLO::FILTRADO = "";
        GLO::F_D = 0;
        SignedInTest::TearDown();
    }
    // Saves the window `open` shows and answers its title; `look` reads the dialog first.
    QString shoot(const char* name, const std::function<void()>& open,
                  const std::function<void(QDialog*)>& look = {}) {
        // The database goes into the file name, so the run on one database does not overwrite the
        // picture of the other.
        return zort::testing::shootDialog(QStringLiteral("%1-%2.png")
                                              .arg(QString::fromLatin1(name), isPostgres()
                                                                                  ? QStringLiteral("pg")
                                                                                  : QStringLiteral("sqlite")),
                                          open, look);
    }
    // The line of the note, opened for change as its callers open it.
    static void openLine(bool free) {
        // Both buffers are cleared before their key fields are set, so nothing of an earlier
        // record remains; the fetch then finds the record by the key fields in the buffer.
        NDC().clear();
        NDC().NDCCNS = "K1";
        NDC.file().tryFetch(NDCLLAVE0);
        NDCH().clear();
        NDCH().NDCCNS = "K1";
        NDCH().N_CUOTA = 2;
        NDCH.file().tryFetch(NDCHLLAVE);
        // The request is set last, just before the call, because the form procedures take no
        // parameter that says whether to insert, change or view.
        data::ctx().GlobalRequest = framework::Request::Change;
        if (free)
            zort1::FrmNDCHcProcedure();
        else
            zort1::FrmNDCHProcedure();
    }
};

TEST_P(NoteLinePictures, TheBoundLineFormShowsTheNoteAndItsWithholding) {
    QMap<QString, QString> seen;
    EXPECT_EQ(
        shoot(
            "frmndch", [] { openLine(false); },
            zort::testing::reading(seen, {"?NDC:N_NOTA", "?PRO:RAZONSOCIAL", "?NDC:FECHA", "?NDCH:N_FACTURA",
                                          "?NDCH:VALOR", "?NDCH:CPTORETEN", "?RET:NOMCONCEPTO", "?NDCH:TASA",
                                          "?NDCH:BASE", "?RET:MINIMO"})),
        QStringLiteral("Registro Facuras de Notas para Compromiso por Pagar"));
    // Dates appear as day.month.year, rates with four decimals and amounts with two decimals and
    // thousands commas.
    const QMap<QString, QString> expected{{"?NDC:N_NOTA", "NC-0001"},
                                          {"?PRO:RAZONSOCIAL", "Ferretería El Tornillo Ltda."},
                                          {"?NDC:FECHA", "03.11.2026"},
                                          {"?NDCH:N_FACTURA", "FE-2291"},
                                          {"?NDCH:VALOR", "50,000.00"},
                                          {"?NDCH:CPTORETEN", "RF25"},
                                          {"?RET:NOMCONCEPTO", "Compras generales declarantes"},
                                          {"?NDCH:TASA", "2.5000"},
                                          {"?NDCH:BASE", "2,000,000.00"},
                                          {"?RET:MINIMO", "1,344,000.00"}};
    // Comparing whole maps makes a missing or an additional control fail as well as a wrong value,
    // and a failure prints them together.
    EXPECT_EQ(seen, expected);
}

TEST_P(NoteLinePictures, TheFreeLineFormShowsItsOwnNatureAndMark) {
    QMap<QString, QString> seen;
    EXPECT_EQ(shoot(
                  "frmndchc", [] { openLine(true); },
                  zort::testing::reading(
                      seen, {"?NDCH:IMPUTACION", "?NDCH:DB_CR", "?NDCH:CXP_CXC", "?NDCH:VALOR"})),
              QStringLiteral("Registro Facuras de Notas para Compromiso por Pagar"));
    // SetUp gives the line no CXP_CXC, so the mark CxP is what the free form shows for a line of
    // this class P note that was saved without one.
    const QMap<QString, QString> expected{{"?NDCH:IMPUTACION", "236540"},
                                          {"?NDCH:DB_CR", "CR"},
                                          {"?NDCH:CXP_CXC", "CxP"},
                                          {"?NDCH:VALOR", "50,000.00"}};
    EXPECT_EQ(seen, expected);
}

TEST_P(NoteLinePictures, ThePickerShowsTheOpenCommitmentsWithTheirDays) {
    using zort::accounting::FNSQLFMT;
    // The picker gets its rows through an SQL condition, so the company and the third party pass
    // through FNSQLFMT to become SQL literals. It must be set before SlcFCTNDC runs.
    GLO::FILTRADO = QStringLiteral("COMPANIA = ") + FNSQLFMT(QStringLiteral("C1")) +
                    QStringLiteral(" AND IDTERCERO = ") + FNSQLFMT(QStringLiteral("900123456"));
    QMap<QString, QString> seen;
    EXPECT_EQ(shoot(
                  "slcfctndc",
                  [] {
                      // Select opens the list for choosing a commitment, as a form does when it
                      // calls the picker.
                      data::ctx().GlobalRequest = framework::Request::Select;
                      zort1::SlcFCTNDC();
                  },
                  zort::testing::reading(seen, {"?BROWSE:1", "?LOC:TOTAL"})),
              QStringLiteral("Estado de Cuentas Por Pagar"));
    // The total here is the number of commitments listed, not an amount.
    EXPECT_EQ(seen["?LOC:TOTAL"], QStringLiteral("2"));
    // Each open commitment with its balance; the first nine days past due on 10 December.
    const QStringList rows = seen["?BROWSE:1"].split(QLatin1Char('\n'));
    // An assertion that ends the test, because the checks below index both rows. The browse is
    // read as one text, with a line for each row and bars between the cells.
    ASSERT_EQ(rows.size(), 2) << seen["?BROWSE:1"].toStdString();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("900123456|FE-2291|01.11.26|01.12.26|2,380,000.00|")))
        << rows[0].toStdString();
    // From 1 December to 10 December is 9 days. The bars on both sides make the 9 match a whole
    // cell and not a digit of some amount.
    EXPECT_TRUE(rows[0].contains(QStringLiteral("|9|"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("900123456|FE-2310|"))) << rows[1].toStdString();
    // The balance is the total less what was paid: 1,190,000 - 190,000 = 1,000,000.
    EXPECT_TRUE(rows[1].contains(QStringLiteral("|1,000,000.00|"))) << rows[1].toStdString();
}

// A TEST_P suite runs only once it is instantiated with parameters; this line supplies the
// databases.
ZORT_ON_EVERY_DATABASE(NoteLinePictures);

} // namespace
