// The report skeleton: opening, process, end and output stage of every report.
#include "platform/reports/report.h"

#include "platform/core/dates.h"
#include "platform/core/fiber.h"
#include "platform/data/globals.h"
#include "platform/reports/output.h"
#include "platform/runtime/driver.h"
#include "platform/runtime/runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <atomic>

namespace zort::reports {

namespace {
// Runs one report from its opening to its close and holds the state that the stages share. Rows of
// the view become bands through TakeRecord and PrintBand, a PageBuilder turns the bands into
// pages, and the end stage reaches those pages both in memory and by the file names in
// MYPREVIEWFILENAME. Init must come before Ask, because it prepares the printer, the page folder
// and the export file that the later stages use. A cancel only raises cancelled_, which the row
// loop and AskPreview check for themselves.
const QString kProgressUserString = QStringLiteral("?Progress:UserString");
} // namespace

namespace {
const QString Cancel = QStringLiteral("?Progress:Cancel");

bool isDestination(const char* word) {
    return WUQ::DESTINO.clip().compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString baseName() {
    return WUQ::TMPFILE.clip();
}

// The path is taken from AsciiFileName at each call, so that global must be set first. The export
// of "Archivo" and the page index share this one text file, but one value of DESTINO leads to only
// one of the two uses.
data::TextFile& asc4() {
    data::TextFile& f = data::ctx().textFile(QStringLiteral("ASC4"), 5000);
    f.setPath(AsciiFileName.clip());
    return f;
}

// The page files of a procedure's last report run live until its next run starts or the procedure
// ends, so that what was shown can still be looked at (another procedure's run leaves them be);
// all of them go when the program ends.
struct LastPages {
    QString folder;
    ~LastPages() {
        if (!folder.isEmpty()) QDir(folder).removeRecursively();
    }
};
FiberOwn<LastPages> lastPages;

// Deletes the page folder of the previous run and makes the next one: run1, run2 and so on. The
// folders share one temporary root, so the counter is atomic and two runs starting together still
// get different names.
QString freshPageFolder() {
    static QTemporaryDir root;
    static std::atomic<int> runs{0};
    LastPages& last = *lastPages;
    if (!last.folder.isEmpty()) QDir(last.folder).removeRecursively();
    last.folder = QDir(root.path()).filePath(QStringLiteral("run%1").arg(++runs));
    QDir().mkpath(last.folder);
    return last.folder;
}
} // namespace

// The table definition is kept by reference, here and in binds_, so it must outlive the report.
ReportManager::ReportManager(const QString& securityName, const data::TableDef& view, QString indexLine)
    : SecuredWindow(securityName, QStringLiteral("Generando Reporte ...")), view_(view),
      indexLine_(std::move(indexLine)), binds_(view, data::ctx().dialect()) {
    runtime::Window& w = window();
    w.add(runtime::Control::progress(QStringLiteral("?Progress:Thermometer")));
    w.add(runtime::Control::text(kProgressUserString, QStringLiteral("@s60")));
    w.add(runtime::Control::text(QStringLiteral("?Progress:PctText"), QStringLiteral("@s20")));
    w.add(runtime::Control::button(Cancel, QStringLiteral("Cancel")));
    secureRows();
}

ReportManager::~ReportManager() = default;

// PROCESO must hold the security name before O_GETDEV runs, and the outcome is tested before
// GlobalRequest is reset to 0: a cancelled request or a blank PROCESO ends the opening with Fatal.
// The early returns come before opened_ is set, so Kill then leaves the base class alone.
int ReportManager::Init() {
    WUQ::PROCESO = securityName();
    GLO::FECHA = today();
    GLO::HORA = clockNow();
    O_GETDEV();
    data::Context& c = data::ctx();
    if (c.GlobalRequest == framework::Response::Cancelled || WUQ::PROCESO.isBlank())
        return framework::Level::Fatal;
    // Only this spelling switches the printer.
    if (WUQ::DESTINO.clip() == QLatin1String("Disco")) {
        WUQ::SAVPRINTER = printer().device;
        printer().device = WUQ::GENPRINT.str();
        printer().toFile = true;
        printer().file = baseName();
    }
    printer().copies = WUQ::NCOPIAS;
    // Compared with exact letter case, like the printer test above, so that the two agree: when
    // the printer writes to a file, SalidaReporte numbers the pages in memory and does not save
    // them.
    pageFiles_ = WUQ::DESTINO.clip() != QLatin1String("Disco");
    c.GlobalRequest = 0;
    c.GlobalResponse = 0;
    if (const int level = SecuredWindow::Init(); level != framework::Level::Benign) return level;
    opened_ = true;
    if (isDestination("Archivo")) {
        AsciiFileName = baseName() + QStringLiteral(".syt");
        data::TextFile& f = asc4();
        // Removed before it is created, so that lines of an earlier export under the same base
        // name do not stay in the file.
        f.remove();
        f.create();
        f.open();
        exporting_ = true;
    }
    setProgressTimer(10);
    window().control(kProgressUserString).value.clear();
    folder_ = freshPageFolder();
    if (!keptTables_.isEmpty()) {
        data::ctx().keepReads(keptTables_);
        keeping_ = true;
    }
    return framework::Level::Benign;
}

// AskPreview is reached even when the filter was refused, the query failed or the user cancelled,
// so the end stage must cope with zero pages.
void ReportManager::Ask() {
    cancelled_ = false;
    runtime::driver().openModeless(window(), *this);
    OpenReport();
    runProcess();
    runtime::driver().closeModeless(window());
    AskPreview();
}

void ReportManager::OpenReport() {
    // A new builder for each Ask starts again at page 1. It sizes its group values from Report, so
    // the groups must be declared by now.
    pages_ = std::make_unique<PageBuilder>(Report, folder_);
    // A logo file that does not exist leaves the text empty, and PageBuilder::draw then leaves the
    // image out.
    for (ReportControl* c : Report.controls())
        if (c->kind == ReportControl::Kind::Image &&
            c->name.compare(QLatin1String("?LOGO"), Qt::CaseInsensitive) == 0)
            c->text =
                !WUQ::LOGO.isBlank() && QFileInfo::exists(WUQ::LOGO.clip()) ? WUQ::LOGO.clip() : QString();
    if (WUQ::SLCFONT != 0)
        setFonts(Font{WUQ::TYPEFACE.clip(), WUQ::FONTSIZE, WUQ::FONTCOLOR, WUQ::FONTSTYLE});
    // Only turns landscape on: a zero setting keeps what the report declared. It has to be set
    // before the first band, since each page copies the orientation when it starts.
    if (WUQ::LANDSCAPE != 0) Report.landscape = true;
}

void ReportManager::setFonts(const Font& font) {
    for (ReportControl* c : Report.controls())
        c->font = font;
}

// Builds the statement, reads every row into a copy, then puts each copy back into the table's
// buffer for TakeRecord. A filter or order that cannot be read is reported with its reason and no
// row is taken; a statement that fails ends the process with no message from here.
void ReportManager::runProcess() {
    QString where, order, why;
    if (!binds_.where(filter_, where, &why) || !binds_.orderBy(order_, order, &why)) {
        runtime::MessageBox box;
        box.text = QStringLiteral("No se puede leer el filtro del reporte: ") + why;
        box.caption = securityName();
        box.icon = runtime::Icon::Warning;
        runtime::Message(box);
        return;
    }
    QString statement = QStringLiteral("SELECT * FROM ") + QLatin1String(view_.name());
    if (!where.isEmpty()) statement += QStringLiteral(" WHERE ") + where;
    if (!order.isEmpty()) statement += QStringLiteral(" ORDER BY ") + order;
    data::FileManager& f = data::ctx().file(view_);
    if (!f.sql(statement)) return;
    // The rows are read whole before the first is taken: a record's own statements (its details,
    // its look-ups) run on the same connection, which holds one open result at a time.
    std::vector<std::shared_ptr<void>> read;
    while (f.next()) {
        // Each copy is freed by a deleter that goes through this, so a report that keeps rows from
        // rowsRead must let them go before the manager is destroyed.
        read.emplace_back(view_.createRecord(), [this](void* r) { view_.destroyRecord(r); });
        view_.copyRecord(read.back().get(), f.record());
    }
    rowsRead(read);
    QElapsedTimer clock;
    clock.start();
    long rows = 0;
    for (const auto& row : read) {
        // A cancel is noticed between rows: the row in hand is finished and the next one is not
        // taken.
        if (cancelled_) break;
        view_.copyRecord(f.record(), row.get());
        TakeRecord();
        ++rows;
        // The progress window's timer: its events get a pass when it runs out, and once after the
        // first row, when the window has just shown.
        if (rows == 1 || clock.elapsed() >= window().timer() * 10) {
            window().control(kProgressUserString).value = QString::number(rows);
            eventPass();
            clock.restart();
        }
    }
}

void ReportManager::eventPass() {
    runtime::driver().redraw(window());
}

// Makes the builder if there is none yet, so a band still prints when an override of OpenReport
// leaves out this class's steps.
bool ReportManager::PrintBand(const QString& name) {
    if (!pages_) pages_ = std::make_unique<PageBuilder>(Report, folder_);
    return pages_->print(name);
}

// Does nothing unless Init opened the export file. It fetches ASC4 without asc4(), so the path
// given at the opening stays in force whatever AsciiFileName holds by then.
void ReportManager::exportLine(const QString& line) {
    if (exporting_) data::ctx().textFile(QStringLiteral("ASC4"), 5000).append(line);
}

void ReportManager::AskPreview() {
    if (!pages_) pages_ = std::make_unique<PageBuilder>(Report, folder_);
    // Must come before the page list is read: the last footers and the last page are added here.
    pages_->finish();
    // The print jobs capture this shared pointer, so the pages stay alive for them after
    // clearPages gives the builder a new set.
    const std::shared_ptr<RunPages> run = pages_->pages();
    MYPREVIEWFILENAME.clear();
    for (const QString& p : run->files())
        MYPREVIEWFILENAME << p.trimmed();
    // Copied before SalidaReporte, which empties MYPREVIEWFILENAME once the index of "MetaFile" or
    // "Email" is written; the preview still needs the names.
    const QStringList pages = MYPREVIEWFILENAME;
    // A cancelled run still numbers, copies and mails what it made; only the preview is left out.
    SalidaReporte();
    if (!cancelled_) {
        runtime::PrintJob job;
        job.title = title();
        job.pages = pages;
        job.landscape = Report.landscape;
        job.range = rangeChosen();
        job.draw = [run](QPainter& p, int i) { run->draw(p, i); };
        // The preview's answer decides whether the pages go on to the printer or the PDF; with
        // either answer the report counts as completed.
        if (runtime::driver().preview(job)) printPages(pages, run);
        setResponse(framework::Response::Completed);
    }
    pages_->clearPages();
    if (exporting_) {
        data::ctx().textFile(QStringLiteral("ASC4"), 5000).close();
        exporting_ = false;
    }
}

void ReportManager::printPages(const QStringList& pages, const std::shared_ptr<RunPages>& run) {
    // The file branch uses neither the copies nor the device name, only the path that Init took
    // from the base name.
    if (printer().toFile) {
        writePdf(run, printer().file);
        return;
    }
    runtime::PrintJob job;
    job.title = title();
    job.pages = pages;
    job.landscape = Report.landscape;
    job.copies = printer().copies;
    job.printer = printer().device;
    job.draw = [run](QPainter& p, int i) { run->draw(p, i); };
    runtime::driver().print(job);
}

void ReportManager::writePdf(const std::shared_ptr<RunPages>& run, const QString& file) {
    // A folder that is not there or a file in use: say so, the report is not written.
    if (!writePdfPages(
            run->size(), [&run](QPainter& p, int i) { run->draw(p, i); }, file, securityName(),
            Report.paperWidth, Report.paperHeight, Report.landscape)) {
        runtime::MessageBox box;
        box.text = QStringLiteral("No se puede escribir el archivo ") + file;
        box.caption = securityName();
        box.icon = runtime::Icon::Warning;
        runtime::Message(box);
        return;
    }
    // Printing into a file shows nothing else: the person is told where it went.
    runtime::MessageBox box;
    box.text = QStringLiteral("El reporte quedó en el archivo ") + file;
    box.caption = securityName();
    box.icon = runtime::Icon::Information;
    runtime::Message(box);
}

// Goes over the page list twice: first to number each page, then, for the picture destinations, to
// copy the page files and write their index. An empty list gives no index and no mail.
void ReportManager::SalidaReporte() {
    const int n = static_cast<int>(MYPREVIEWFILENAME.size());
    const std::shared_ptr<RunPages> run = pages_ ? pages_->pages() : nullptr;
    for (int i = 1; i <= n; ++i) {
        // A page of this run held in memory is numbered there, and then written to its file once.
        Page* kept =
            run && i <= run->size() && run->files()[i - 1].trimmed() == MYPREVIEWFILENAME[i - 1].trimmed()
                ? run->kept(i - 1)
                : nullptr;
        // Nothing is held in memory for this entry, for instance because the report changed the
        // list, so the page is numbered through its file name.
        if (!kept) {
            CONTEOPAGINAS(MYPREVIEWFILENAME[i - 1], n, i);
            continue;
        }
        numberPage(*kept, n, i);
        if (pageFiles_) run->save(i - 1);
    }
    if (!(isDestination("MetaFile") || isDestination("Email")) || n == 0) return;
    const QString t = baseName();
    int copied = 0;
    for (int i = 1; i <= n; ++i) {
        AsciiFileName = MYPREVIEWFILENAME[i - 1].trimmed();
        QFile page(AsciiFileName.clip());
        if (!page.open(QIODevice::ReadOnly)) continue;
        const qint64 size = page.size();
        page.close();
        if (size == 0) continue;
        // Copies are counted apart from pages, so a page that cannot be opened or is empty leaves
        // no gap: with three pages and the second empty, pages 1 and 3 become 001.wmf and 002.wmf
        // after the base name, just as the index loop lists them.
        ++copied;
        const QString copy = t + QStringLiteral("%1.wmf").arg(copied, 3, 10, QLatin1Char('0'));
        // QFile::copy does not overwrite, so an older copy has to go first.
        QFile::remove(copy);
        QFile::copy(AsciiFileName.clip(), copy);
    }
    if (copied == 0) return;
    // Set before asc4(), which takes its path from here; the mail below hands over the same name.
    AsciiFileName = t + QStringLiteral(".wsy");
    data::TextFile& index = asc4();
    index.remove();
    index.create();
    index.append(indexLine_);
    for (int j = 1; j <= copied; ++j)
        index.append(t + QStringLiteral("%1.wmf").arg(j, 3, 10, QLatin1Char('0')));
    index.close();
    MYPREVIEWFILENAME.clear();
    if (isDestination("Email"))
        O_ENVIARMAIL(0, WUQ::COMPANIA.str(), {}, {}, {}, AsciiFileName.clip(), WUQ::PROCESO.clip(), 1, {});
}

// Can be called twice or after a failed Init, because each flag is cleared once its part is
// undone. The export file is closed here only if AskPreview has not done so already.
int ReportManager::Kill() {
    if (keeping_) data::ctx().forgetReads();
    keeping_ = false;
    if (exporting_) {
        data::ctx().textFile(QStringLiteral("ASC4"), 5000).close();
        exporting_ = false;
    }
    if (!opened_) return framework::Level::Benign;
    opened_ = false;
    return SecuredWindow::Kill();
}

int ReportManager::TakeWindowEvent() {
    if (event().kind == runtime::EventKind::AlertKey && event().key == runtime::Key::AltF12)
        return framework::Level::Benign;
    // The close becomes a cancel and the base class does not see it; Ask closes the window itself
    // once the row loop has stopped. Unlike the Cancel button, this sets no response.
    if (event().kind == runtime::EventKind::CloseWindow) {
        cancelled_ = true;
        return framework::Level::Notify;
    }
    return SecuredWindow::TakeWindowEvent();
}

int ReportManager::TakeAccepted(runtime::Control& control) {
    if (control.name.compare(Cancel, Qt::CaseInsensitive) == 0) {
        cancelled_ = true;
        setResponse(framework::Response::Cancelled);
        return framework::Level::Notify;
    }
    return SecuredWindow::TakeAccepted(control);
}

} // namespace zort::reports
