// The posting of a note from the notes browse on the real databases, driven by the scripted user:
// the report lines, a note entered by hand posted with every side reversed, a note posted again
// whose voucher is replaced, a plan note with a reversed line refused as unbalanced, a note
// without a payable line, and the report switched off.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/globals.h"
#include "notes/brw_ndc.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/usr.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/vsv.h"
#include "platform/security/security.h"

#include <QFile>
#include <QTemporaryDir>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;
using zort1::BrwNDC;

namespace {

// The same name is used to grant the rights and to tell the scripted user which window to expect,
// so the two can't drift apart.
const QString Browse = QStringLiteral("Zort1:BrwNDC");

// Unlike QStringLiteral, this also takes pointers known at run time, such as the mode and key
// parameters below.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// A test stores lines for note K1, lets post drive the browse with a scripted user, and then reads
// the voucher tables and the note back. Texts the program opens through the shell are caught in
// shown instead of a viewer. The report file and the company name are global state, so SetUp
// points the file at a temporary folder before anything can be written.
class NotePosting : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        data::ctx().textFile(Q("RRU"), 1500).setPath(dir.filePath(Q("RRU.txt")));
        // The report prints this name as its first line, and one test counts it to prove that a
        // report has a single heading.
        GLO::EMPRESA = "Empresa Uno";
        signIn({.hostUser = true, .installation = "1", .classShown = "P", .windows = {Browse}});
        if (HasFatalFailure()) return;
        // This gives class P the voucher code NCP, which the posting report is expected to name.
        row(VCF.def(), {{"CLASE", "P"}, {"COMPROBANTE", "NCP"}});
        for (const char* account : {"2408", "510505"})
            row(CUE.def(), {{"COMPANIA", "C1"}, {"CUENTA", account}});
        // Both notes fall in March 2024, the month post filters on. K2 never gets lines; it is a
        // second note in the table that the checks on K1 must not be confused with.
        for (const char* key : {"K1", "K2"})
            row(NDC.def(), {{"NDCCNS", key},
                            {"COMPANIA", "C1"},
                            {"CLASE", "P"},
                            {"N_NOTA", key == QLatin1String("K1") ? "N-1" : "N-2"},
                            {"IDTERCERO", "T1"},
                            {"FECHA", makeDate(2024, 3, 15)},
                            {"ANO", "2024"},
                            {"MES", "03"},
                            {"VALORT", 100.0}});
        // The content is read at the moment of the call, so an entry in shown survives a later
        // rewrite of the same file.
        user.driver.setShellHandler([this](WindowHandle, const QString& file) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly)) shown << QString::fromUtf8(f.readAll());
            return 33;
        });
    }
    void TearDown() override {
        // The file lies in the temporary folder, so it is closed before the fixture is destroyed
        // and the folder is removed.
        data::ctx().textFile(Q("RRU"), 1500).close();
        SignedInTest::TearDown();
    }
    // A "1" in cxp makes this a payable line, without which the note is refused. A "1" in inverse
    // posts the line on the opposite side, while a blank keeps the side given.
    void line(const char* key, int n, const char* account, const char* side, double value, const char* cxp,
              const char* inverse) {
        row(NDCH.def(), {{"NDCCNS", key},
                         {"N_CUOTA", n},
                         {"IMPUTACION", account},
                         {"DB_CR", side},
                         {"VALOR", value},
                         {"CXP_CXC", cxp},
                         {"INV_POLCONTABLE", inverse}});
    }
    // Posts the note at `row` of the list the mode shows for March 2024, answering `message` if given.
    void post(const char* mode, int listRow, const char* message = nullptr) {
        BrwNDC w(Q(mode));
        // A failed assertion returns from post but not from the test that called it, whose later
        // checks still run.
        ASSERT_EQ(w.Init(), Level::Benign);
        w.LOC.ANO1 = "2024";
        w.LOC.MES1 = "03";
        // The filter is built from the year and month, so both must be set before this call.
        w.ArmaFiltroNotas();
        user.driver.reset();
        // The whole script is queued before Ask, which runs the window until the final press of
        // Close ends it.
        user.driver.opens(Browse).select(Q("?BROWSE:1"), listRow).press(Q("?Button10"));
        if (message) user.driver.answer(Q(message), Button::OK);
        user.driver.press(Q("?Close"));
        w.Ask();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        w.Kill();
    }
    // Gives the voucher as account:side pairs in line order, for instance 2408:DB,510505:CR. A
    // line that doesn't exist reads as a bare colon and is skipped, so a note without a voucher
    // gives an empty text. Lines beyond the third are not looked at.
    QString sides(const char* key) {
        QStringList out;
        for (const char* n : {"1", "2", "3"}) {
            const QString s =
                scalar(Q("SELECT CUENTA FROM MCH WHERE MCPCNS = '") + Q(key) + Q("' AND N_CUOTA = ") + Q(n)) +
                Q(":") +
                scalar(Q("SELECT TIPO FROM MCH WHERE MCPCNS = '") + Q(key) + Q("' AND N_CUOTA = ") + Q(n));
            if (s != Q(":")) out << s;
        }
        return out.join(Q(","));
    }

    QTemporaryDir dir;
    QStringList shown;
    // Declared last and so destroyed first: its shell handler holds a pointer to the fixture and
    // writes to shown.
    zort::testing::ScriptedUser user;
};

// The report is called directly with hand-made voucher lines, so its layout is checked without a
// posting.
TEST_P(NotePosting, TheReportListsTheVoucherLinesWithAccountsPaddedToTheLongest) {
    BrwNDC w(Q("N"));
    ASSERT_EQ(w.Init(), Level::Benign);
    w.LOC.Rpt_RRU = 1;
    NDC().NDCCNS = "K1";
    // The period, note number and third party in the report come from this loaded note; the
    // voucher and document come from DTO.
    ASSERT_TRUE(NDC.file().fetch(NDCLLAVE0));
    w.DTO.COMPROBANTE = "NCP";
    w.DTO.DOCUMENTO = "N-1";
    MCHRecord a, b;
    // Clearing first leaves the unset fields blank. That is why the first line prints no base and
    // the second an empty CCOSTO.
    a.clear();
    b.clear();
    a.CUENTA = "510505";
    a.VALOR = 1234.5;
    a.TIPO = "DB";
    a.CCOSTO = "CC1";
    b.CUENTA = "2408";
    b.VALOR = 11;
    b.TIPO = "CR";
    b.VALORBASE = 100;
    b.PORCENTAJE = 11;
    w.QMCH = {a, b};
    // The file is closed, deleted and reopened so that the exact line count below starts from an
    // empty file.
    data::ctx().textFile(Q("RRU"), 1500).close();
    QFile::remove(dir.filePath(Q("RRU.txt")));
    data::ctx().textFile(Q("RRU"), 1500).open();
    w.ReporteContabilizacion();
    // Closing writes out what is still buffered before the file is read through a second handle.
    data::ctx().textFile(Q("RRU"), 1500).close();
    QFile f(dir.filePath(Q("RRU.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split(QRegularExpression(Q("\r?\n")));
    // The line break after the last line leaves an empty element when split, which would spoil the
    // count.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    ASSERT_EQ(lines.size(), 12) << lines.join(Q("\n")).toStdString();
    EXPECT_EQ(lines[0], Q("Empresa Uno"));
    // For the date and time just the labels are compared, as the test doesn't fix the values.
    EXPECT_TRUE(lines[2].startsWith(Q("FECHA :      ")));
    EXPECT_TRUE(lines[3].startsWith(Q("HORA :       ")));
    EXPECT_EQ(lines[5], Q("PERIODO:     2024 03"));
    EXPECT_EQ(lines[6], Q("NOTA DEBITO:  N-1"));
    EXPECT_EQ(lines[7], Q("TERCERO:      T1"));
    EXPECT_EQ(lines[8], Q("COMPROBANTE:  NCP"));
    EXPECT_EQ(lines[9], Q("DOCUMENTO:    N-1"));
    // The account 2408 is filled up to the six characters of 510505, so 1,234.50 and 11.00 end in
    // the same column.
    EXPECT_EQ(lines[10], Q("CUENTA:       510505          1,234.50 DB  CCOSTO: CC1"));
    EXPECT_EQ(lines[11],
              Q("CUENTA:       2408               11.00 CR  CCOSTO: BASE:           100.00 %:  11.00"));
    w.Kill();
}

TEST_P(NotePosting, AHandNotePostsReversedAndPostedAgainKeepsOneVoucher) {
    // The line forms mark every line "1": each is posted on the side contrary to its nature.
    line("K1", 1, "2408", "CR", 100, "1", "1");
    line("K1", 2, "510505", "DB", 100, "0", "1");
    post("N", 1);
    // Both sides are swapped, so the voucher still balances at 100 against 100.
    EXPECT_EQ(sides("K1"), Q("2408:DB,510505:CR"));
    EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM NDC WHERE NDCCNS = 'K1'")), Q("C"));
    EXPECT_EQ(scalar(Q("SELECT ANOCNT FROM NDC WHERE NDCCNS = 'K1'")), Q("2024"));
    EXPECT_EQ(scalar(Q("SELECT MESCNT FROM NDC WHERE NDCCNS = 'K1'")), Q("03"));
    // Posting stamps the voucher key, equal to the note's own key, on both lines of the note.
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM NDCH WHERE MCPCNS = 'K1'")), Q("2"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(Q("COMPROBANTE:  NCP"))) << shown[0].toStdString();
    // Posted again from the mode that lists the posted notes: the voucher is replaced.
    shown.clear();
    post("C", 1);
    // Had the second posting added to the first, there would be two headers and four lines.
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM MCP WHERE MCPCNS = 'K1'")), Q("1"));
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM MCH WHERE MCPCNS = 'K1'")), Q("2"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].count(Q("CUENTA:")), 2) << shown[0].toStdString();
    EXPECT_EQ(shown[0].count(Q("Empresa Uno")), 1);
}

// As stored the note balances, 110 credit against 100 plus 10 debit. The marked line turns its 10
// into a credit, so the voucher would have 120 credit against 100 debit.
TEST_P(NotePosting, APlanNoteWithAReversedLineIsRefusedAsUnbalanced) {
    // Plan lines leave the mark blank; a line added by hand carries "1".
    line("K1", 1, "2408", "CR", 110, "1", "");
    line("K1", 2, "510505", "DB", 100, "0", "");
    line("K1", 3, "510505", "DB", 10, "0", "1");
    post("N", 1);
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM MCH")), Q("0"));
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM MCP")), Q("0"));
    EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM NDC WHERE NDCCNS = 'K1'")), Q(""));
    // A refusal must leave no trace, so the lines may not carry a voucher key either. SQL doesn't
    // count a null here, so null and empty both pass.
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM NDCH WHERE MCPCNS <> ''")), Q("0"));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_P(NotePosting, ANoteWithoutAPayableLineIsNotSentAndTheLogSaysWhy) {
    line("K1", 1, "2408", "CR", 100, "0", "");
    // The message is scripted because this refusal opens a box that must be answered before the
    // window can be closed.
    post("N", 1, "Error No Indico en Detalles ninguna CxP");
    EXPECT_EQ(user.driver.messages().at(0).box.caption, Q("No se Contabilizo !!!Revise"));
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM MCP")), Q("0"));
    ASSERT_EQ(shown.size(), 1);
    // The text opened here is the log, not the report: the message followed by the caption of the
    // box. Trimming drops the surrounding line breaks.
    EXPECT_EQ(shown[0].trimmed(), Q("Error No Indico en Detalles ninguna CxP No se Contabilizo !!!Revise"));
}

TEST_P(NotePosting, WithTheReportOffAPostingShowsNothing) {
    // The switch is stored before post creates the browse, so that the window finds it when it
    // starts.
    row(VSV.def(), {{"IDVARIABLE", "MCH:Rpt_RRU"}, {"DATO", "0"}});
    line("K1", 1, "2408", "CR", 100, "1", "");
    line("K1", 2, "510505", "DB", 100, "0", "");
    post("N", 1);
    // The unmarked lines keep their sides. This also proves that the posting took place, so the
    // empty shown means a silent posting and not a refused one.
    EXPECT_EQ(sides("K1"), Q("2408:CR,510505:DB"));
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace

ZORT_ON_EVERY_DATABASE(NotePosting);
