// The report skeleton on the real databases, under the scripted user who answers the
// output-choice window and the preview: a small list of payment forms, two rows a page, whose
// page header carries the page number and total, run to each destination; the output stage on
// page files made for its cases; the print handlers; and the two windows drawn for a person.
#include "fixtures/database_fixture.h"
#include "fixtures/destination.h"
#include "fixtures/pictures.h"
#include "fixtures/print.h"
#include "fixtures/rows.h"
#include "frame/scripted_user.h"

#include "platform/core/picture.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fpf.h"
#include "platform/reports/export_excel.h"
#include "platform/reports/output.h"
#include "platform/reports/report.h"
#include "platform/runtime/printers.h"
#include "platform/runtime/shell.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <tuple>

using namespace zort;
using namespace zort::reports;
using namespace zort::tables;
using zort::runtime::HeadlessDriver;

namespace {

// A page as `draw` draws it, at a small scale.
QImage drawn(const std::function<void(QPainter&)>& draw) {
    QImage image(170, 220, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; without the fill two equal drawings could compare as
    // different.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setWindow(0, 0, 8500, 11000);
    draw(p);
    return image;
}

// The line the report gives its base class, expected again as the first line of each .wsy index.
const QString IndexLine =
    QStringLiteral("#REPORT,AT(250,1156,7948,9427),PAPER(PAPER:LETTER)#DETAIL,AT(,,,229)");

// The smallest report that still breaks into pages: one band and one export line for each record
// of FPF. The base class does the rest, from the output choice through the preview to the output
// stage.
class RptPrueba : public ReportManager {
public:
    RptPrueba() : ReportManager(QStringLiteral("Zort1:RptPrueba"), FPF.def(), IndexLine) {
        Report.areaX = 250;
        Report.areaY = 1156;
        // A row is 229 high, so two take 458 and fit in 500, while a third would need 687 and
        // starts a new page.
        Report.areaHeight = 500; // two rows a page
        Report.pageHeader.name = QStringLiteral("header");
        // The total is unknown while pages are being made, so the header carries this placeholder,
        // which is replaced by "Pagina 1 de 2" and so on once the last page exists.
        Report.pageHeader.label(QStringLiteral("Pagina xxxxx de xxxxx"), 6208, 188);
        Band detail;
        detail.name = QStringLiteral("detail");
        detail.height = 229;
        // The value is a function, not a text, so it is read from the current record each time the
        // band is printed.
        detail.field(
            QStringLiteral("?FPF:FORMAPAGO"), [] { return FPF().FORMAPAGO.str(); }, 0, 0);
        detail.field(
            QStringLiteral("?FPF:DESCRIPCION"), [] { return FPF().DESCRIPCION.str(); }, 1000, 0);
        // push_back stores a copy, so the band must be complete by now; a field added to `detail`
        // later would not be printed.
        Report.details.push_back(detail);
        // The filter and order are read from the globals when the object is built, so a test must
        // set them before it creates the report.
        setFilter(GLO::FILTRADO.str(), GLO::ORDEN.str());
    }
    void TakeRecord() override {
        PrintBand(QStringLiteral("detail"));
        // Makes lines such as "CH," with the padding of the code removed; they reach a file only
        // when the destination is Archivo.
        exportLine(FPF().FORMAPAGO.clip() + QLatin1Char(','));
    }
};

// Fills the payment forms, resets the globals the output stage reads and offers helpers that
// script the user. A test queues choose(), then preview(), then any message, in the order the
// windows will appear, and only then runs the report.
class Reports : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        signInUser("ANA", "VEN");
        // Entered out of order and with one code too many: the order turns them into CH, EF, TC,
        // TR and the filter drops XX, so both can be seen to work. Four rows at two a page give
        // two pages.
        for (const char* code : {"EF", "CH", "TR", "TC", "XX"})
            zort::testing::row(FPF.def(), {{"FORMAPAGO", code},
                                           {"DESCRIPCION", QStringLiteral("Forma ") + QLatin1String(code)}});
        GLO::FILTRADO = "FPF:FORMAPAGO <> 'XX'";
        GLO::ORDEN = "FPF:FORMAPAGO";
        WUQ::DESTINO = "";
        WUQ::TMPFILE = "";
        WUQ::COMPANIA = "C1";
        // The printer settings and the outbox are shared by the whole process, and a run to Disco
        // changes the printer, so each test starts from known values.
        printer() = PrinterSettings{QStringLiteral("LPT1"), false, {}, 1};
        clearOutbox();
        base = out.filePath(QStringLiteral("rpt"));
    }
    // The user chooses `destination` in the output-choice window.
    HeadlessDriver& choose(const QString& destination) {
        return zort::testing::chooseDestination(user.driver.opens(QStringLiteral("O_GETDEV")), destination)
            .type(QStringLiteral("?WUQ:TMPFILE"), base)
            .press(QStringLiteral("?OK"))
            .opens(QStringLiteral("Zort1:RptPrueba")); // its progress window
    }
    // The texts of the pages the preview showed.
    QStringList previewed;
    // Queues the preview and notes the first column of its page list before leaving by ?Print or
    // ?Close. The list is cleared each time, so `previewed` describes the latest preview only.
    HeadlessDriver& preview(bool print) {
        return user.driver.opens(QStringLiteral("PrintPreview"))
            .inspect([this](const runtime::Window& w) {
                previewed.clear();
                for (const auto& row : w.find(QStringLiteral("?Pages"))->rows)
                    previewed << row[0].text;
            })
            .press(print ? QStringLiteral("?Print") : QStringLiteral("?Close"));
    }
    QStringList lines(const QString& file) {
        QFile f(file);
        // A missing file gives a marker, so it cannot be confused with an empty file, which gives
        // an empty list.
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("(no file)")};
        QStringList out;
        QTextStream in(&f);
        while (!in.atEnd())
            out << in.readLine();
        return out;
    }
    // The numbered copy the output stage makes of a page: the base name and three digits, so
    // copy(2) ends in "rpt002.wmf".
    QString copy(int n) const { return base + QStringLiteral("%1.wmf").arg(n, 3, 10, QLatin1Char('0')); }

    QTemporaryDir out;
    QString base;
    zort::testing::ScriptedUser user;
};

TEST_P(Reports, PagesCarryTheirNumberAndTotalAndGoToThePrinterFromThePreview) {
    choose(QStringLiteral("Impresora"));
    user.driver.key(runtime::Key::AltF12); // alerted on the progress window, and asks nothing
    preview(true);
    RptPrueba r;
    EXPECT_EQ(r.Run(), framework::Response::Completed);
    EXPECT_EQ(previewed, (QStringList{"1", "2"}));
    const auto jobs = user.driver.printJobs();
    // Fatal, like the page count below, because the lines after them index into the job.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, QStringLiteral("LPT1"));
    ASSERT_EQ(jobs[0].pages.size(), 2);
    // Reads the numbered page files back, so the header shows the final "1 de 2" in place of the
    // placeholder.
    const Page first = loadPage(jobs[0].pages[0]), second = loadPage(jobs[0].pages[1]);
    EXPECT_EQ(first.bandTexts(QStringLiteral("header")), QStringList{"Pagina 1 de 2"});
    EXPECT_EQ(first.bandTexts(QStringLiteral("detail")), (QStringList{"CH | Forma CH", "EF | Forma EF"}));
    EXPECT_EQ(second.bandTexts(QStringLiteral("header")), QStringList{"Pagina 2 de 2"});
    EXPECT_EQ(second.bandTexts(QStringLiteral("detail")), (QStringList{"TC | Forma TC", "TR | Forma TR"}));
    // The printer draws the pages kept in memory: the same as their numbered files.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(drawn([&](QPainter& p) { jobs[0].draw(p, i); }),
                  drawn([&](QPainter& p) { drawPage(p, loadPage(jobs[0].pages[i])); }))
            << i;
    EXPECT_GE(user.driver.paintPasses(QStringLiteral("Zort1:RptPrueba")), 1)
        << "the progress window had its turns";
}

// The destinations offered are those the machine has: the printer only when one is installed,
// and then it is the default; without one the report goes to the screen unless told otherwise,
// even when the printer was the destination kept from before.
TEST_P(Reports, TheOutputChoiceOffersWhatTheMachineHas) {
    struct Case {
        const char* name;
        bool printer;
        const char* kept;
        QStringList listed;
        QString chosen;
    } const cases[] = {
        {"a printer installed",
         true,
         "",
         {QStringLiteral("Pantalla"), QStringLiteral("Impresora")},
         QStringLiteral("Impresora")},
        {"no printer", false, "", {QStringLiteral("Pantalla")}, QStringLiteral("Pantalla")},
        {"no printer, the printer kept",
         false,
         "Impresora",
         {QStringLiteral("Pantalla")},
         QStringLiteral("Pantalla")},
        {"a file kept", false, "Disco", {QStringLiteral("Pantalla")}, QStringLiteral("Disco")},
    };
    // These four follow in this order whatever the machine has; only the entries before them
    // depend on the printer.
    const QStringList always{QStringLiteral("Disco"), QStringLiteral("Archivo"), QStringLiteral("MetaFile"),
                             QStringLiteral("Email")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is captured by value because the probe stays installed beyond this turn of the
        // loop.
        runtime::setPrinterProbe([p = c.printer] { return p; });
        WUQ::DESTINO = c.kept;
        user.driver.reset();
        QStringList listed;
        QString shown;
        user.driver.opens(QStringLiteral("O_GETDEV"))
            .inspect([&](const runtime::Window& w) {
                const runtime::Control* d = w.find(QStringLiteral("?WUQ:DESTINO"));
                for (const runtime::Choice& choice : d->choices)
                    listed << choice.value;
                shown = d->value.trimmed();
            })
            .press(QStringLiteral("?Cancel"));
        O_GETDEV();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(listed, c.listed + always);
        EXPECT_EQ(shown, c.chosen);
    }
    // The probe is shared by the process and would outlive this test, so it is left saying that a
    // printer is installed.
    runtime::setPrinterProbe([] { return true; });
}

TEST_P(Reports, CancellingTheOutputChoicePrintsNothing) {
    user.driver.opens(QStringLiteral("O_GETDEV")).press(QStringLiteral("?Cancel"));
    RptPrueba r;
    EXPECT_EQ(r.Run(), framework::Response::Cancelled);
    EXPECT_EQ(data::ctx().GlobalRequest, framework::Response::Cancelled);
    // No paint pass means the progress window never ran, so the run stopped at the choice and not
    // later.
    EXPECT_EQ(user.driver.paintPasses(QStringLiteral("Zort1:RptPrueba")), 0);
    EXPECT_TRUE(user.driver.printJobs().empty());
}

TEST_P(Reports, EachDestinationWritesItsOutput) {
    // MetaFile: the pictures and their index, no mail.
    choose(QStringLiteral("metafile"));
    preview(false);
    EXPECT_EQ(RptPrueba().Run(), framework::Response::Completed);
    EXPECT_EQ(lines(base + QStringLiteral(".wsy")), (QStringList{IndexLine, copy(1), copy(2)}));
    EXPECT_EQ(loadPage(copy(2)).bandTexts(QStringLiteral("header")), QStringList{"Pagina 2 de 2"});
    EXPECT_TRUE(outbox().empty());

    // Email: the same, and the index handed to the mail.
    choose(QStringLiteral("EMAIL"));
    preview(false);
    RptPrueba().Run();
    const auto mails = outbox();
    // The index lists the page copies, so this one name is all the mail needs to reach the pages.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].first, 0);
    EXPECT_EQ(mails[0].company, QStringLiteral("C1"));
    EXPECT_TRUE(mails[0].second.isEmpty() && mails[0].third.isEmpty() && mails[0].fourth.isEmpty());
    EXPECT_EQ(mails[0].index, base + QStringLiteral(".wsy"));
    EXPECT_EQ(mails[0].procedure, QStringLiteral("Zort1:RptPrueba"));
    EXPECT_EQ(mails[0].flag, 1);
    EXPECT_TRUE(mails[0].last.isEmpty());

    // Archivo: one export line a row, the file emptied at each run.
    choose(QStringLiteral("Archivo"));
    preview(false);
    RptPrueba().Run();
    // The second run shows that the file is started afresh: the four lines would be eight if it
    // were appended to.
    choose(QStringLiteral("Archivo"));
    preview(false);
    RptPrueba().Run();
    EXPECT_EQ(lines(base + QStringLiteral(".syt")), (QStringList{"CH,", "EF,", "TC,", "TR,"}));
    EXPECT_TRUE(user.driver.printJobs().empty());
}

TEST_P(Reports, DiscoPrintsIntoThePdfFileAndOnlyInThatSpelling) {
    // Names the device that the printer settings must show after a run to Disco.
    WUQ::GENPRINT = "PDF";
    // In small letters the choice changes nothing: the printer stays LPT1 and does not print to a
    // file. The run with "Disco" that follows does redirect it, on the same data.
    choose(QStringLiteral("disco"));
    preview(false);
    RptPrueba().Run();
    EXPECT_FALSE(printer().toFile);
    EXPECT_EQ(printer().device, QStringLiteral("LPT1"));

    choose(QStringLiteral("Disco"));
    preview(true);
    // Nothing else shows that it was printed: the person is told where.
    user.driver.answer(QStringLiteral("El reporte quedó en el archivo ") + base, runtime::Button::OK);
    RptPrueba().Run();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_TRUE(printer().toFile);
    EXPECT_EQ(printer().device, QStringLiteral("PDF"));
    // The earlier device is kept here when PDF takes its place in the settings.
    EXPECT_EQ(WUQ::SAVPRINTER.clip(), QStringLiteral("LPT1"));
    // The file has exactly the name the user typed, with no extension added.
    QFile pdf(base);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << "the file T is written";
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The line break in the pattern matters: without it the "/Type /Pages" node of the page tree
    // would be counted as a page too.
    EXPECT_EQ(bytes.count("/Type /Page\n"), 2) << "both pages";
    EXPECT_TRUE(user.driver.printJobs().empty()) << "no printer beside the file";
}

// A PDF is drawn from the pages in memory: no page file is written for it; the screen's road
// keeps its page files, numbered.
TEST_P(Reports, OnlyTheRoadsThatHandFilesOnWriteThePageFiles) {
    for (const char* destination : {"Disco", "Pantalla"}) {
        SCOPED_TRACE(destination);
        user.driver.reset();
        choose(QString::fromLatin1(destination));
        preview(false);
        // A named object, because its list of page files is read after the run.
        RptPrueba r;
        r.Run();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        // The names are made up for both destinations; what differs is whether a file stands
        // behind them.
        ASSERT_EQ(r.MYPREVIEWFILENAME.size(), 2);
        const bool files = destination == QLatin1String("Pantalla");
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(QFile::exists(r.MYPREVIEWFILENAME[i]), files) << i;
            if (files) {
                EXPECT_EQ(loadPage(r.MYPREVIEWFILENAME[i]).bandTexts(QStringLiteral("header")),
                          QStringList{QStringLiteral("Pagina %1 de 2").arg(i + 1)});
            }
        }
    }
}

// The spreadsheet export hands its file to the desktop and names it; a file it cannot write or open
// is told.
TEST_P(Reports, TheSpreadsheetExportOpensItsFileOrSaysWhyNot) {
    // Each case pairs the desktop's answer with the message due. A stem "lista" becomes
    // "lista.csv": Success names that file, NoAssociation adds that it could not be opened, and
    // Told stays quiet because the desktop has already spoken.
    struct Case {
        const char* name;
        QString stem;
        int shell;       // the desktop's answer
        QString message; // what the person is told; empty: nothing
    } const cases[] = {
        {"opened", out.filePath(QStringLiteral("lista")), runtime::ShellResult::Success,
         QStringLiteral("Los datos quedaron en el archivo ") + out.filePath(QStringLiteral("lista.csv")) +
             QStringLiteral(".")},
        {"the desktop said why itself",
         out.filePath(QStringLiteral("lista")),
         runtime::ShellResult::Told,
         {}},
        {"no program", out.filePath(QStringLiteral("lista")), runtime::ShellResult::NoAssociation,
         QStringLiteral("Los datos quedaron en el archivo ") + out.filePath(QStringLiteral("lista.csv")) +
             QStringLiteral(", que no se pudo abrir.")},
        {"a folder that is not there", out.filePath(QStringLiteral("falta/lista")),
         runtime::ShellResult::Success,
         QStringLiteral("No se puede escribir el archivo ") +
             out.filePath(QStringLiteral("falta/lista.csv"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.driver.reset();
        user.driver.setShellResult(c.shell);
        // An answer is queued only where a message is expected.
        if (!c.message.isEmpty()) user.driver.answer(c.message, runtime::Button::OK);
        WUQ55::QHLRow column;
        column.ID = 1;
        column.NOMBRE = "Factura";
        // One column and one row holding "F-1" are enough, since the test is about what happens to
        // the file and not about its contents.
        WUQ55::WINEXPEXCEL({column}, {{QStringList{QStringLiteral("F-1")}}}, {}, 0, QStringLiteral("Lista"),
                           0, 0, c.stem);
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        // The folder "falta" is never created, so writing there fails and the desktop must not be
        // called. In the other cases it is called once, even when it has no program for the file.
        const bool written = !c.stem.contains(QLatin1String("falta"));
        EXPECT_EQ(user.driver.shellCalls().size(), written ? 1u : 0u);
    }
}

TEST_P(Reports, DiscoIntoAFolderThatIsNotThereSaysSo) {
    // Changed before choose(), which types this path into the output-choice window.
    base = out.filePath(QStringLiteral("falta/rpt"));
    choose(QStringLiteral("Disco"));
    preview(true);
    // Accepts a message of any text, since the wording is checked afterwards from the recorded
    // messages.
    user.driver.answer(runtime::Button::OK);
    RptPrueba().Run();
    const auto shown = user.driver.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].box.text, QStringLiteral("No se puede escribir el archivo ") + base);
    EXPECT_FALSE(QFile::exists(base));
}

TEST_P(Reports, ACancelledRunStillCopiesAndMailsItsPages) {
    choose(QStringLiteral("Email"));
    // One row, CH, is on the page when the user cancels. That unfinished page is still closed,
    // copied as number 1, listed in the index and mailed, with no preview in between, although
    // Run() reports Cancelled.
    user.driver.press(QStringLiteral("?Progress:Cancel")); // after the first row
    RptPrueba r;
    EXPECT_EQ(r.Run(), framework::Response::Cancelled);
    EXPECT_EQ(lines(base + QStringLiteral(".wsy")), (QStringList{IndexLine, copy(1)}));
    EXPECT_EQ(loadPage(copy(1)).bandTexts(QStringLiteral("detail")), QStringList{"CH | Forma CH"});
    EXPECT_EQ(outbox().size(), 1u);
}

// Calls SalidaReporte() directly on page files made by hand, which allows cases a real run would
// hardly give: an empty page file and a name that is too long.
TEST_P(Reports, TheOutputStageOnItsCases) {
    QTemporaryDir pages;
    // Makes one page file and returns its full name: either a page with just the numbering
    // placeholder or a file of zero bytes.
    auto pageFile = [&](const QString& name, bool empty) {
        const QString file = pages.filePath(name);
        Page p;
        p.items.push_back(PageItem{PageItem::Kind::Text,
                                   QStringLiteral("header"),
                                   1,
                                   0,
                                   0,
                                   0,
                                   0,
                                   Align::Left,
                                   {},
                                   QStringLiteral("Pagina xxxxx de xxxxx")});
        if (empty) {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
        } else {
            savePage(p, file);
        }
        return file;
    };
    // Ninety letters after the folder make a path well over 80 characters. The output stage cuts
    // the name at 80, so it does not find the page: no copy, no index and no mail.
    const QString longName = pages.filePath(QString(90, QLatin1Char('p')));
    const struct {
        const char* destino;
        std::vector<std::pair<QString, bool>> pages; // name, empty
        QStringList index;                           // the index's lines; empty: none
        int mails;
    } cases[] = {
        {"MetaFile", {{"a", false}, {"b", true}, {"c", false}}, {IndexLine, copy(1), copy(2)}, 0},
        {"Email", {{"a", false}, {"b", true}, {"c", false}}, {IndexLine, copy(1), copy(2)}, 1},
        {"Email", {{"b", true}}, {}, 0},
        {"Email", {{longName.mid(pages.path().size() + 1), false}}, {}, 0},
        {"Archivo", {{"a", false}}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destino);
        // Leftovers of the case before would pass for output of this one, above all where no file
        // is expected.
        QFile::remove(base + QStringLiteral(".wsy"));
        QFile::remove(copy(1));
        QFile::remove(copy(2));
        clearOutbox();
        WUQ::DESTINO = c.destino;
        // The trailing blanks imitate a padded field; the output must still land on the name
        // without them.
        WUQ::TMPFILE = base + QStringLiteral("   ");
        RptPrueba r;
        for (const auto& [name, empty] : c.pages)
            r.MYPREVIEWFILENAME << pageFile(name, empty);
        // Copied before the call, so the checks below do not depend on what the output stage does
        // with its own list.
        const QStringList files = r.MYPREVIEWFILENAME;
        r.SalidaReporte();
        EXPECT_EQ(lines(base + QStringLiteral(".wsy")),
                  c.index.isEmpty() ? QStringList{"(no file)"} : c.index);
        EXPECT_EQ(static_cast<int>(outbox().size()), c.mails);
        // Every page is numbered, whatever the destination; the empty one stays empty.
        const int n = static_cast<int>(files.size());
        for (int i = 0; i < n; ++i)
            if (!c.pages[i].second && !files[i].startsWith(longName)) {
                EXPECT_EQ(loadPage(files[i]).texts(),
                          QStringList{QStringLiteral("Pagina %1 de %2").arg(i + 1).arg(n)});
            }
        // Three lines mean the index header and two copies, which are the cases with the empty
        // page in the middle.
        if (c.index.size() == 3) {
            EXPECT_EQ(loadPage(copy(1)).texts(), QStringList{"Pagina 1 de 3"});
            EXPECT_EQ(loadPage(copy(2)).texts(), QStringList{"Pagina 3 de 3"});
        }
    }
    EXPECT_EQ(AsciiFileName.str().size(), 80) << "a name past 80 characters is cut";
}

TEST_P(Reports, AFilterTheReportCannotReadIsRefused) {
    // The first comparison is valid but a bare 1 follows the OR. The report must refuse the whole
    // filter and not run with the readable half.
    GLO::FILTRADO = "FPF:FORMAPAGO = 'EF' OR 1";
    choose(QStringLiteral("Impresora"));
    user.driver.answer(1);
    preview(false);
    RptPrueba().Run();
    const auto shown = user.driver.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].box.text.startsWith(QLatin1String("No se puede leer el filtro del reporte: ")));
    // This list is filled only when a preview opens, so empty means that no page was shown.
    EXPECT_TRUE(previewed.isEmpty());
}

// A handler is found by library and procedure together, and the library's name is matched by case.
// An unknown library answers 126 and a known library without that procedure 127; neither runs the
// handler, so the count stays at 1.
TEST(PrintHandlers, RunOnlyTheRegisteredPair) {
    int runs = 0;
    registerPrintHandler(QStringLiteral("/lib/fmt1.dll"), QStringLiteral("FMT1@F"), [&runs] { ++runs; });
    EXPECT_EQ(callLibraryProcedure(QStringLiteral("/lib/fmt1.dll"), QStringLiteral("FMT1@F")), 0);
    EXPECT_EQ(callLibraryProcedure(QStringLiteral("/lib/FMT1.dll"), QStringLiteral("FMT1@F")), 126);
    EXPECT_EQ(callLibraryProcedure(QStringLiteral("/lib/fmt1.dll"), QStringLiteral("FMT2@F")), 127);
    EXPECT_EQ(runs, 1);
    // With its only procedure gone the library itself is unknown again, hence 126 and not 127. The
    // handler also refers to the local counter, so it must not stay registered after this test
    // returns.
    withdrawPrintHandler(QStringLiteral("/lib/fmt1.dll"), QStringLiteral("FMT1@F"));
    EXPECT_EQ(callLibraryProcedure(QStringLiteral("/lib/fmt1.dll"), QStringLiteral("FMT1@F")), 126);
}

} // namespace

ZORT_ON_EVERY_DATABASE(Reports);

// The output-choice window and the preview as a person sees them.
TEST(PageFiles, APageReadsBackAsItWasWritten) {
    // Texts with what a page file escapes, an empty band and typeface, a line and an image.
    Page p;
    p.paperWidth = 11000;
    p.paperHeight = 8500;
    p.landscape = true;
    // Each item tries something the file format could lose: a real tab and line break beside a
    // written backslash and t, which must not turn into one another, a tab inside a band name, a
    // negative position, and empty texts and fonts.
    const std::vector<PageItem> items = {
        {PageItem::Kind::Text, QStringLiteral("?RPT:DETAIL"), 1, 10, 20, 300, 40, Align::Right,
         Font{QStringLiteral("Sans Serif 17cpi"), 9, 255, 700}, QStringLiteral("a\tb\\c\nd \\t é")},
        {PageItem::Kind::Text, {}, 2, 0, 0, 0, 0, Align::Centre, Font{{}, 8, 0, 400}, QStringLiteral("fin")},
        {PageItem::Kind::Text, QStringLiteral("tab\tband"), 3, -5, 7, 0, 0, Align::Left, {}, {}},
        {PageItem::Kind::Line, QStringLiteral("?RPT:FOOTER"), 4, 344, 1200, 7438, 0, Align::Left, {}, {}},
        {PageItem::Kind::Image,
         QStringLiteral("?RPT:PAGEHEADER"),
         5,
         63,
         31,
         1021,
         573,
         Align::Left,
         {},
         QStringLiteral("/tmp/logo\\x.png")},
    };
    p.items = items;
    QTemporaryDir dir;
    ASSERT_TRUE(savePage(p, dir.filePath(QStringLiteral("p"))));
    const Page back = loadPage(dir.filePath(QStringLiteral("p")));
    EXPECT_EQ(back.paperWidth, 11000);
    EXPECT_EQ(back.paperHeight, 8500);
    EXPECT_TRUE(back.landscape);
    ASSERT_EQ(back.items.size(), items.size());
    // Puts all the attributes of an item into one tuple, so a single comparison covers them. An
    // attribute added to PageItem must be added here too, or its loss would go unnoticed.
    const auto fields = [](const PageItem& i) {
        return std::tuple(i.kind, i.band, i.printing, i.x, i.y, i.width, i.height, i.align, i.font.typeface,
                          i.font.size, i.font.colour, i.font.style, i.text);
    };
    for (size_t n = 0; n < items.size(); ++n)
        EXPECT_EQ(fields(back.items[n]), fields(items[n])) << n;
}

// A page numbered in memory reads as its file numbered does, wherever the placeholder stands.
TEST(PageFiles, NumberingInMemoryIsTheNumberingOfTheFile) {
    const QString mark = QStringLiteral("xxxxx de xxxxx");
    // Numbering replaces the mark wherever it stands in the file, even twice or inside a band
    // name, so the version in memory must do the same. "Nowhere" ends one x short and must stay as
    // it is.
    const struct {
        const char* name;
        QString band, text;
    } cases[] = {
        {"in a text", QStringLiteral("header"), QStringLiteral("Pagina ") + mark},
        {"twice", QStringLiteral("header"), mark + QStringLiteral(" / ") + mark},
        {"in the band", QStringLiteral("hoja ") + mark, QStringLiteral("fin")},
        {"nowhere", QStringLiteral("header"), QStringLiteral("xxxxx de xxxx")},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page p;
        p.items.push_back(PageItem{PageItem::Kind::Text, c.band, 1, 0, 0, 0, 0, Align::Left, {}, c.text});
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        // Saved before the page in memory is numbered; otherwise the file would already hold the
        // numbers and CONTEOPAGINAS would have nothing to replace.
        ASSERT_TRUE(savePage(p, file));
        // Both get the same two numbers, and the results are compared with each other rather than
        // with a fixed text, so the two ways cannot drift apart.
        CONTEOPAGINAS(file, 12, 3);
        numberPage(p, 12, 3);
        const Page back = loadPage(file);
        ASSERT_EQ(back.items.size(), 1u);
        EXPECT_EQ(p.items[0].band, back.items[0].band);
        EXPECT_EQ(p.items[0].text, back.items[0].text);
    }
}

// Past the bound of what is kept in memory a page goes to its file at once, and draws from there
// as it would from memory.
TEST(PageFiles, PagesPastTheBoundGoToTheirFiles) {
    QTemporaryDir dir;
    // The bound counts items, not pages. Each page has two: the first fits within 3, while the
    // second would bring the total to 4 and goes to its file, as does the third.
    RunPages run(3); // items
    std::vector<Page> pages(3);
    for (int n = 0; n < 3; ++n) {
        // The text carries page and line, as in "Linea 1.0", so a page drawn in place of another
        // would show in the picture.
        for (int i = 0; i < 2; ++i)
            pages[size_t(n)].items.push_back(PageItem{PageItem::Kind::Text, QStringLiteral("detail"), i, 500,
                                                      500 + i * 300, 0, 0, Align::Left, Font{},
                                                      QStringLiteral("Linea %1.%2").arg(n).arg(i)});
        ASSERT_TRUE(run.add(pages[size_t(n)], dir.filePath(QStringLiteral("p%1").arg(n))));
    }
    ASSERT_EQ(run.size(), 3);
    EXPECT_NE(run.kept(0), nullptr);
    EXPECT_FALSE(QFile::exists(run.files()[0])) << "a kept page waits in memory";
    for (int n = 1; n < 3; ++n) {
        EXPECT_EQ(run.kept(n), nullptr) << n;
        EXPECT_TRUE(QFile::exists(run.files()[n])) << n;
    }
    // Page 0 is drawn from memory and pages 1 and 2 from their files; each must match a drawing of
    // the original page.
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(drawn([&](QPainter& p) { run.draw(p, n); }),
                  drawn([&](QPainter& p) { drawPage(p, pages[size_t(n)]); }))
            << n;
    // Writing a kept page on request gives it the file that add() had put off, under the name
    // given then.
    EXPECT_TRUE(run.save(0));
    EXPECT_EQ(loadPage(run.files()[0]).texts(), (QStringList{"Linea 0.0", "Linea 0.1"}));
    EXPECT_FALSE(run.save(1)) << "only a kept page is written from memory";
}

// A logo on every page is read once for the run: the PDF holds it once, not once a page.
TEST(PageFiles, APictureOnEveryPageGoesIntoThePdfOnce) {
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    // This format has no transparency. A picture with it would need a separate mask in the PDF,
    // which is stored as an image as well and would upset the count below.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(logo, "PNG"));
    RunPages run;
    for (int n = 0; n < 3; ++n) {
        Page p;
        p.items.push_back(PageItem{
            PageItem::Kind::Image, QStringLiteral("header"), 1, 100, 100, 1000, 500, Align::Left, {}, logo});
        ASSERT_TRUE(run.add(p, dir.filePath(QStringLiteral("p%1").arg(n))));
    }
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    // The writer asks for each page by its index, and drawing through `run` is what lets the three
    // pages share one loaded picture.
    ASSERT_TRUE(writePdfPages(
        run.size(), [&run](QPainter& p, int i) { run.draw(p, i); }, pdf, QStringLiteral("Informe"), 8500,
        11000, false));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.count("/Type /Page\n"), 3);
    EXPECT_EQ(bytes.count("/Subtype /Image"), 1);
}

TEST(ReportPictures, OutputChoiceAndPreview) {
    // Set beforehand so that the window opens with a destination already chosen.
    WUQ::DESTINO = "MetaFile";
    const QString title =
        zort::testing::shootDialog(QStringLiteral("report_output_choice.png"), [] { O_GETDEV(); });
    EXPECT_FALSE(title.isEmpty());
    QTemporaryDir dir;
    Page p;
    p.items.push_back(PageItem{
        PageItem::Kind::Text, {}, 1, 2604, 125, 0, 0, Align::Left, {}, QStringLiteral("Empresa de Prueba")});
    p.items.push_back(PageItem{
        PageItem::Kind::Text, {}, 2, 6208, 188, 0, 0, Align::Left, {}, QStringLiteral("Pagina 1 de 1")});
    p.items.push_back(PageItem{PageItem::Kind::Line, {}, 3, 344, 1200, 7438, 0, Align::Left, {}, {}});
    // The preview job below is given file names, so the sample page has to be on disk first.
    ASSERT_TRUE(savePage(p, dir.filePath(QStringLiteral("p1"))));
    runtime::PrintJob job;
    job.title = QStringLiteral("Zort1:RptPrueba");
    job.pages = {dir.filePath(QStringLiteral("p1"))};
    // Reads the page from its file at each drawing. The job is captured by reference, which holds
    // because the preview is shot before this test returns.
    job.draw = [&job](QPainter& painter, int i) { drawPage(painter, loadPage(job.pages.value(i))); };
    zort::testing::shootDialog(QStringLiteral("report_preview.png"),
                               [&job] { runtime::driver().preview(job); });
}
