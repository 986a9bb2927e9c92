// The register's posting and deferral on the real databases, driven by the scripted user: the
// posting button writes the voucher and shows its report in the process log, a refused posting
// shows why and writes nothing, and a deferred commitment gets its deferral with the end date
// the commitment form computes on each calendar.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/globals.h"
#include "frame/process_log.h"
#include "plan/exports.h"
#include "platform/accounting/sql.h"
#include "platform/core/picture.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/dfr.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/usr.h"
#include "platform/data/tables/vcf.h"
#include "platform/framework/window_conventions.h"
#include "platform/security/security.h"
#include "register/brw_fct.h"
#include "register/frm_fct.h"

#include <QFile>
#include <QTemporaryDir>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::accounting::FNSQLFMT;
using zort::testing::row;

namespace {

const QString Browse = QStringLiteral("Zort1:BrwFCT");

// The literals hold accented Spanish text such as "guárdelo", which must be decoded as UTF-8 to
// equal the message shown.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Reads a log as a list of lines. A file that cannot be opened gives an empty list. The newline
// that ends the last line leaves one empty element after the split, and only that one is dropped,
// so blank lines within a report still count. Clipping removes the padding before the comparison.
QStringList linesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& l : lines)
        l = clip(l);
    return lines;
}

// Tests here write a commitment and its lines, run the register window over them by script, and
// then check both the tables and `shown`, the process log as it stood when the shell was asked to
// open it.
class RegisterPosting : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        // The process log is redirected to this test's temporary folder, where linesOf can read it
        // back.
        data::ctx().textFile(Q("RRU"), 1500).setPath(dir.filePath(Q("RRU.txt")));
        GLO::EMPRESA = "Comercial Norte";
        signIn({.hostUser = true, .installation = "1", .clase = "P", .classShown = "", .windows = {Browse}});
        // An ASSERT that fails inside signIn returns from signIn only, so it is tested here before
        // going on.
        if (HasFatalFailure()) return;
        // These are the accounts the lines of the tests post to.
        for (const char* account : {"5105", "240801", "236515", "22050501"})
            row(CUE.def(), {{"COMPANIA", "C1"}, {"CUENTA", account}, {"TIPOCUENTA", "DETALLE"}});
        // Ties class "P" to the voucher type CXP, which the report prints as COMPROBANTE.
        row(VCF.def(), {{"CLASE", "P"}, {"COMPROBANTE", "CXP"}, {"DESFCT", "A"}});
        // The shown log is read when the shell is asked to open it.
        scripted.driver.setShellHandler([this](WindowHandle, const QString& file) {
            shown << linesOf(file);
            return 33;
        });
    }
    // Closes the log while its folder still exists; `dir` removes the folder when the fixture is
    // destroyed, after this method.
    void TearDown() override {
        data::ctx().textFile(Q("RRU"), 1500).close();
        SignedInTest::TearDown();
    }
    // The period is March 2024, the same one the tests set as the window's filter; a different one
    // would leave the list empty.
    void commitment(const char* cns, const char* number) {
        row(FCT.def(), {{"CNSFCT", cns},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", number},
                        {"ANO", "2024"},
                        {"MES", "03"},
                        {"F_FACTURA", makeDate(2024, 3, 5)}});
    }
    // The account goes into IMPUTACION. Base and rate stay 0 except on a line for a tax computed
    // on a base.
    void line(const char* cns, int n, const char* account, double value, const char* side, double base = 0,
              double rate = 0) {
        row(FCTI.def(), {{"CNSFCT", cns},
                         {"N_CUOTA", n},
                         {"IMPUTACION", account},
                         {"VR_TOTAL", value},
                         {"DB_CR", side},
                         {"BASE", base},
                         {"TASA", rate}});
    }
    // Opens the register on March 2024, selects its first commitment and presses `button`;
    // `look` sees the window afterwards.
    void press(zort1::BrwFCT& w, const char* button, std::function<void(const Window&)> look = {}) {
        ASSERT_EQ(w.Init(), Level::Benign);
        w.LOC.ANO1 = "2024";
        w.LOC.MES1 = "03";
        w.ArmaFiltro();
        scripted.driver.reset();
        scripted.driver.opens(Browse).select(Q("?BROWSE:1"), 1).press(Q(button));
        // Queued after the button and before ?Close, so `look` sees the list as the button left
        // it.
        if (look) scripted.driver.inspect(look);
        scripted.driver.press(Q("?Close"));
        w.Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        w.Kill();
    }
    // `from` is everything after FROM, so a caller can add its own WHERE.
    QString count(const QString& from) { return scalar(Q("SELECT COUNT(*) FROM ") + from); }

    QTemporaryDir dir;
    // Grows with each log opened, so tests that loop over cases clear it at the start of each one.
    QStringList shown;
    zort::testing::ScriptedUser scripted;
};

// The lines balance: debits 1,200,000 + 228,000 and credits 132,000 + 1,296,000 both make
// 1,428,000. The third line is 11 % of its base, 1,200,000 × 0.11 = 132,000, and is the one whose
// report line shows a rate.
TEST_P(RegisterPosting, ThePostingButtonWritesTheVoucherAndShowsItsReport) {
    commitment("K1", "F-1");
    line("K1", 1, "5105", 1200000, "DB");
    line("K1", 2, "240801", 228000, "DB");
    line("K1", 3, "236515", 132000, "CR", 1200000, 11);
    line("K1", 4, "22050501", 1296000, "CR");
    zort1::BrwFCT w(Q("N"));
    CellColours colours;
    // The colours are copied during the run, from the first cell of the first row, because the
    // window is closed by the time they are compared.
    press(w, "?Button14",
          [&](const Window& win) { colours = win.find(Q("?BROWSE:1"))->rows.at(0)[0].colours; });
    // The posting is the only voucher in the table, so its key can be read without a condition.
    // The four voucher lines and the four items must then carry that same key.
    const QString key = scalar(Q("SELECT MCPCNS FROM MCP"));
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(count(Q("MCH WHERE MCPCNS = ") + FNSQLFMT(key)), Q("4"));
    EXPECT_EQ(count(Q("FCTI WHERE MCPCNS = ") + FNSQLFMT(key)), Q("4"));
    EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT")), Q("C"));
    EXPECT_EQ(scalar(Q("SELECT ANOCNT FROM FCT")), Q("2024"));
    EXPECT_EQ(scalar(Q("SELECT MESCNT FROM FCT")), Q("03"));
    // The list was read again: the posted row shows in the posted colours.
    EXPECT_EQ(colours, postedColours(true));
    // Ten heading lines and one for each of the four accounts. The check is fatal because the ones
    // below index the list.
    ASSERT_EQ(shown.size(), 14) << shown.join(Q("\n")).toStdString();
    EXPECT_EQ(shown[0], Q("Comercial Norte"));
    EXPECT_EQ(shown[1], Q(""));
    EXPECT_EQ(shown[2], Q("FECHA :      ") + format(static_cast<double>(today()), Q("@d6.")));
    // The time cannot be known beforehand, so only the label and the length are checked: 13
    // characters of label and 8 of time make 21.
    EXPECT_TRUE(shown[3].startsWith(Q("HORA :       "))) << shown[3].toStdString();
    EXPECT_EQ(shown[3].size(), 21);
    EXPECT_EQ(shown[4], Q(""));
    EXPECT_EQ(shown[5], Q("PERIODO:     2024 03"));
    EXPECT_EQ(shown[6], Q("FACTURA:     F-1"));
    EXPECT_EQ(shown[7], Q("TERCERO:     T1"));
    EXPECT_EQ(shown[8], Q("COMPROBANTE: CXP"));
    EXPECT_EQ(shown[9], Q("DOCUMENTO:   F-1"));
    // Accounts padded to the longest (eight), amounts in sixteen places; only a rate shows " %: ".
    EXPECT_EQ(shown[10],
              Q("CUENTA:      5105          1,200,000.00 DB  CP: BASE:             0.00      0.00"));
    EXPECT_EQ(shown[11],
              Q("CUENTA:      240801          228,000.00 DB  CP: BASE:             0.00      0.00"));
    EXPECT_EQ(shown[12],
              Q("CUENTA:      236515          132,000.00 CR  CP: BASE:     1,200,000.00 %:  11.00"));
    EXPECT_EQ(shown[13],
              Q("CUENTA:      22050501      1,296,000.00 CR  CP: BASE:             0.00      0.00"));
    // The queue the voucher was built in must be empty again after the posting.
    EXPECT_TRUE(w.QMCH.empty());
}

// In both cases the log holds just the reason, no voucher header or line exists, no item has
// received a voucher key, and the commitment's mark is what it was before.
TEST_P(RegisterPosting, ARefusedPostingWritesNothingAndShowsWhy) {
    struct Case {
        const char* name;
        const char* posted;
        // The debit is always 100. With 99.99 the voucher is one hundredth out of balance; with
        // 100 it balances, so the earlier posting is the only reason left to refuse it.
        double credit;
        const char* shown;
    } const cases[] = {
        {"unbalanced", "", 99.99, "COMPROBANTE DESCUADRADO DEL DOCUMENTO F-2 DEBITOS 100.00 CREDITOS 99.99"},
        {"posted before", "C", 100, "EL COMPROMISO F-2 YA ESTA CONTABILIZADO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM FCT"));
        exec(Q("DELETE FROM FCTI"));
        shown.clear();
        commitment("K2", "F-2");
        // Needs no condition, as K2 is the only commitment in the table.
        exec(Q("UPDATE FCT SET EST_CONTAB = ") + FNSQLFMT(Q(c.posted)));
        line("K2", 1, "5105", 100, "DB");
        line("K2", 2, "22050501", c.credit, "CR");
        zort1::BrwFCT w(Q("N"));
        press(w, "?Button14");
        EXPECT_EQ(shown, QStringList{Q(c.shown)});
        EXPECT_EQ(count(Q("MCP")), Q("0"));
        EXPECT_EQ(count(Q("MCH")), Q("0"));
        EXPECT_EQ(count(Q("FCTI WHERE MCPCNS <> ' '")), Q("0"));
        EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT")), Q(c.posted));
    }
}

// The lines balance, 100 against 100, so nothing but the user's rights can stop the posting. It is
// tried with F5 and not with the button, because the key is a second way to the same action and
// must obey the same rights.
TEST_P(RegisterPosting, AViewOnlyUserCannotPostWithTheKey) {
    // The rights are stored before the window is opened.
    ASSERT_TRUE(security::setRights("ANA", "ZORT1", Browse, {.viewOnly = true}));
    commitment("K1", "F-1");
    line("K1", 1, "5105", 100, "DB");
    line("K1", 2, "22050501", 100, "CR");
    zort1::BrwFCT w(Q("N"));
    ASSERT_EQ(w.Init(), Level::Benign);
    w.LOC.ANO1 = "2024";
    w.LOC.MES1 = "03";
    w.ArmaFiltro();
    scripted.driver.reset();
    scripted.driver.opens(Browse).select(Q("?BROWSE:1"), 1).key(Key::F5).press(Q("?Close"));
    w.Ask();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    w.Kill();
    EXPECT_EQ(count(Q("MCP")), Q("0"));
    EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT")), Q(""));
}

// The end date is computed by the form's own code, stored with the commitment, and then compared
// with the deferral the register creates from it. Register and form are thus held to the same date
// without the test repeating the calculation.
TEST_P(RegisterPosting, ADeferredCommitmentGetsItsDeferralWithTheFormsEndDate) {
    // Two cases start on 31 January 2024, a day that the following month does not have, as
    // February ended on the 29th that year.
    struct Case {
        const char* calendar;
        Date start;
        int periods;
    } const cases[] = {
        {"C", makeDate(2024, 1, 31), 12}, {"J", makeDate(2024, 1, 31), 1}, {"J", makeDate(2024, 3, 5), 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.calendar) + " " + isoDate(c.start).toStdString());
        exec(Q("DELETE FROM FCT"));
        exec(Q("DELETE FROM FCTI"));
        exec(Q("DELETE FROM DFR"));
        commitment("K3", "F-3");
        line("K3", 1, "5105", 100, "DB");
        // The form computes the end from the start, the calendar and the periods.
        FCT().clear();
        FCT().CNSFCT = "K3";
        ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        FCT().DIFERIDO = "1";
        FCT().TIPO_CAL = c.calendar;
        FCT().F_INICIAL = c.start;
        FCT().AMORTIZACION = c.periods;
        FCT().TRANS_DFR = "DIFER";
        // Differs from the line's 100 on purpose of the check below: the deferral's value of 50
        // can only come from CUOTA.
        FCT().CUOTA = 50;
        FCT().CONVENIO = "SUMINISTRO";
        {
            // The form computes on the shared FCT() buffer, so the fields above have to be set
            // first.
            zort1::FrmFCT form;
            form.Calc_FinDfr();
        }
        // Copied now, because the window works on the same buffer later.
        const Date end = FCT().F_VIGENCIA;
        // Stops the case if the form left the end date blank or not after the start; two blank
        // dates would otherwise compare as equal.
        ASSERT_GT(end, c.start);
        // The window reads the commitment from the database, so the computed date must be stored
        // before it opens.
        ASSERT_TRUE(FCT.file().tryUpdate());
        zort1::BrwFCT w(Q("N"));
        // Both are filled while Ask() runs: the message of the selected row before the button is
        // pressed, and again after the row is reselected.
        QString before, after;
        ASSERT_EQ(w.Init(), Level::Benign);
        w.LOC.ANO1 = "2024";
        w.LOC.MES1 = "03";
        w.ArmaFiltro();
        scripted.driver.reset();
        scripted.driver.opens(Browse)
            .select(Q("?BROWSE:1"), 1)
            .inspect([&](const Window&) { before = w.LOC.MSG.clip(); })
            .press(Q("?Diferir"))
            .select(Q("?BROWSE:1"), 1)
            .inspect([&](const Window&) { after = w.LOC.MSG.clip(); })
            .press(Q("?Close"));
        w.Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        w.Kill();
        // No update ran in the window: request 0; the agreement itself is never sent.
        EXPECT_EQ(w.GDFR.REQUEST, 0);
        EXPECT_TRUE(w.GDFR.CONVENIO.isBlank());
        EXPECT_EQ(w.GDFR.IND_FCT, 1);
        EXPECT_EQ(before, Q("COMPROMISO PENDIENTE POR DIFERIR"));
        EXPECT_EQ(after, Q(""));
        // The commitment points to its deferral, which takes the commitment's own key.
        EXPECT_EQ(scalar(Q("SELECT CNSDFR FROM FCT")), Q("K3"));
        EXPECT_EQ(scalar(Q("SELECT F_FINAL FROM DFR WHERE CNSDFR = 'K3'")), isoDate(end));
        EXPECT_EQ(scalar(Q("SELECT F_INICIAL FROM DFR")), isoDate(c.start));
        EXPECT_EQ(scalar(Q("SELECT TRANSACCION FROM DFR")), Q("DIFER"));
        EXPECT_EQ(scalar(Q("SELECT VALOR FROM DFR")).toDouble(), 50);
        // The header alone opens nothing.
        EXPECT_TRUE(shown.isEmpty()) << shown.join(Q("\n")).toStdString();
    }
}

// A button that cannot do its work says at once what it is missing, and changes nothing.
TEST_P(RegisterPosting, AButtonThatCannotDoItsWorkSaysWhatIsMissingAtOnce) {
    // Exports the plan procedures for the cases that press ?Button7.
    zort1::registerPlanExports();
    struct Case {
        const char* name;
        bool listed; // a commitment K4 with one line in the period
        const char* button;
        // The whole message, as the scripted answer is given for exactly this text.
        const char* text;
        const char* caption; // null: the window's own
    };
    const Case cases[] = {
        {"deferral of a commitment that is not deferred", true, "?Diferir",
         "El compromiso F-4 no es diferido: marque Diferido en el compromiso y guárdelo antes de diferirlo",
         "Diferir"},
        {"plan with no commitment listed", false, "?Button7", "La lista no tiene registros que calcular.",
         nullptr},
        {"plan of a commitment without an amortisation type", true, "?Button7",
         "Indique el Tipo de Amortización del compromiso F-4: solo el tipo I genera plan de pago",
         "Calcular Plan de Pago"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM FCTI"));
        exec(Q("DELETE FROM FCT"));
        if (c.listed) {
            commitment("K4", "F-4");
            line("K4", 1, "5105", 100, "DB");
        }
        // The log is emptied and given one known line. Finding that line alone at the end proves
        // that the refused button neither restarted the log nor wrote to it.
        zort1::ProcessLog log;
        log.ReiniciaLog();
        log.write(Q("ANTERIOR"));
        shown.clear();
        zort1::BrwFCT w(Q("N"));
        ASSERT_EQ(w.Init(), Level::Benign);
        w.LOC.ANO1 = "2024";
        w.LOC.MES1 = "03";
        w.ArmaFiltro();
        QString caption;
        scripted.driver.reset();
        // The window's caption is read while it is open, so the case with a null caption can
        // compare the message box with it.
        scripted.driver.opens(Browse).inspect([&](const Window& win) { caption = win.caption(); });
        // With an empty list there is no row to select, and the button is pressed as the window
        // stands.
        if (c.listed) scripted.driver.select(Q("?BROWSE:1"), 1);
        scripted.driver.press(Q(c.button)).answer(Q(c.text), Button::OK).press(Q("?Close"));
        w.Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        w.Kill();
        ASSERT_EQ(scripted.driver.messages().size(), 1u);
        EXPECT_EQ(scripted.driver.messages()[0].box.caption, c.caption ? Q(c.caption) : caption);
        EXPECT_EQ(count(Q("DFR")), Q("0"));
        EXPECT_EQ(count(Q("FCTI")), c.listed ? Q("1") : Q("0"));
        // An empty table and a blank column both read as an empty text, so one check covers the
        // cases with and without a commitment.
        EXPECT_EQ(scalar(Q("SELECT CNSDFR FROM FCT")), Q(""));
        // The log is left as it was, and nothing is shown.
        log.file().close();
        EXPECT_EQ(linesOf(dir.filePath(Q("RRU.txt"))), QStringList{Q("ANTERIOR")});
        EXPECT_TRUE(shown.isEmpty());
    }
}

} // namespace

ZORT_ON_EVERY_DATABASE(RegisterPosting);
