// The report skeleton every report of the module stands on: the report variant of the secured
// window. Its window is the progress window ("Generando Reporte ...", with "?Progress:Cancel");
// Init is the opening of every report (the output-choice window, the printer of "Disco", the
// copies, the rights, the tables, the export file of "Archivo", the view's filter and order);
// Ask runs the process over the view, one TakeRecord per row, giving the progress window a pass
// of its events as it goes; AskPreview ends the report (last page, SalidaReporte, the preview and
// the printing); Kill closes what the opening opened.
//
// A concrete report declares its structure (bands), its index line, the table of its view and its
// tables, and prints its bands from TakeRecord with PrintBand.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/framework/secured_window.h"
#include "platform/reports/structure.h"
#include "platform/reports/view_filter.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <memory>

namespace zort::reports {

class ReportManager : public framework::SecuredWindow {
public:
    // `indexLine`: the report's layout line, the first line of the index of its page pictures.
    ReportManager(const QString& securityName, const data::TableDef& view, QString indexLine);
    ~ReportManager() override;

    int Init() override;
    // The process over the view, then AskPreview.
    void Ask() override;
    int Kill() override;
    // Alt+F11 as every window; Alt+F12 is alerted and not handled.
    int TakeWindowEvent() override;
    // "?Progress:Cancel" ends the run as cancelled.
    int TakeAccepted(runtime::Control& control) override;

    ReportStructure Report;
    // The page list the output stage works on: the full names of the page files, in page order.
    QStringList MYPREVIEWFILENAME;

    // The output stage, once, at the end of the report: the page numbering of every page, the
    // copies of the pages as pictures with their index (destinations "MetaFile" and "Email"), the
    // e-mail of the index ("Email").
    void SalidaReporte();

    bool cancelled() const { return cancelled_; }
    // Gives the progress window one pass of its pending events (the user's cancel among them).
    void eventPass();
    // Adds a line to the export file of "Archivo".
    void exportLine(const QString& line);
    // The number of the page being printed, for a page header's page number.
    int pageNumber() const { return pages_ ? pages_->pageNumber() : 1; }

protected:
    // The filter and order of the view, and the names bound for the filter.
    void setFilter(const QString& filter, const QString& order) {
        filter_ = filter;
        order_ = order;
    }
    void bindName(const QString& name, std::function<QString()> value) {
        binds_.bind(name, std::move(value));
    }
    // The report's title as its pages print it: the caption of the preview and the name of the
    // print job. Without one they show the security name.
    void setTitle(const QString& title) { title_ = title; }
    QString title() const { return title_.trimmed().isEmpty() ? securityName() : title_.trimmed(); }

    // The structure opened, before the first band prints: the logo, the fonts of every control
    // and the landscape setting. A report adds its own steps after the framework's.
    virtual void OpenReport();
    // One row of the view is in the table's buffer.
    virtual void TakeRecord() = 0;
    // The view's rows, read whole before the first is taken, in their order: a report may read
    // their details in a few statements instead of one a row.
    virtual void rowsRead(const std::vector<std::shared_ptr<void>>& rows) { (void)rows; }
    // The end of the report: the last page, the page list, SalidaReporte, the preview and the
    // printing (only when the run completed), the export file closed.
    virtual void AskPreview();
    // What the report was asked for, in words, for a preview that finds no page to show; none
    // by default.
    virtual QString rangeChosen() const { return {}; }
    // The report's progress timer, in hundredths of a second.
    void setProgressTimer(int hundredths) { window().setTimer(hundredths); }

    // Prints a band; false when there is no such band.
    bool PrintBand(const QString& name);
    // Gives every control the font; the report's own step of OpenReport.
    void setFonts(const Font& font);
    // The tables whose reads are kept from the opening to the close (Context::keepReads): the
    // catalogues a report that writes nothing looks up again and again.
    void keepReadsOf(const QStringList& tables) { keptTables_ = tables; }

private:
    void runProcess();
    void printPages(const QStringList& pages, const std::shared_ptr<RunPages>& run);
    void writePdf(const std::shared_ptr<RunPages>& run, const QString& file);

    const data::TableDef& view_;
    QString indexLine_;
    QString filter_, order_;
    QString title_;
    ViewFilter binds_;
    std::unique_ptr<PageBuilder> pages_;
    QString folder_;
    bool cancelled_ = false;
    bool opened_ = false;
    bool exporting_ = false;
    // The pages go to their files only where the output hands files on: not for a PDF ("Disco"),
    // which is drawn from the pages in memory.
    bool pageFiles_ = true;
    QStringList keptTables_;
    bool keeping_ = false;
};

} // namespace zort::reports
