// A report's structure: its paper and report area, the page header and footer, the group breaks
// with their header and footer bands, and the detail bands the report prints by name; and the
// page builder that lays printed bands out into pages. Positions and sizes are in thousandths of
// an inch; a control's position is relative to its band, the page header's and footer's band
// position is on the paper, the other bands flow down the report area.
#pragma once

#include "platform/reports/page.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zort::reports {

struct ReportControl {
    enum class Kind { Label, Field, Line, Image };
    Kind kind = Kind::Label;
    QString name; // a field's or image's control name ("?LOGO"); a label's is its text
    int x = 0, y = 0, width = 0, height = 0;
    QString text;                   // a label's text, an image's file
    std::function<QString()> value; // a field's text as shown
    Align align = Align::Left;
    Font font;
};

struct Band {
    QString name;
    int x = 0, y = 0, width = 0;
    int height = 0;
    bool pageBreakAfter = false; // the next band starts a new page
    std::vector<ReportControl> controls;

    Band& label(const QString& text, int x, int y, int width = 0, Align align = Align::Left);
    // A value shown under `picture` (the width of an amount's picture is its right edge when no
    // width is given).
    Band& field(const QString& name, std::function<QString()> value, int x, int y, int width = 0,
                Align align = Align::Left);
    Band& line(int x, int y, int width);
    Band& image(const QString& name, int x, int y, int width, int height);
};

struct Group {
    QString name;
    std::function<QString()> value; // the break's variable
    Band header;
    Band footer;
};

class ReportStructure {
public:
    int paperWidth = 8500; // letter
    int paperHeight = 11000;
    int areaX = 0, areaY = 0, areaWidth = 8500, areaHeight = 11000;
    bool landscape = false;
    Band pageHeader;
    Band pageFooter;
    std::vector<Group> groups; // outermost first
    std::vector<Band> details;

    // The detail band or group band of that name (letter case ignored); null when there is none.
    Band* band(const QString& name);
    // Every control of the report, from the first to the last: the page header's, the groups'
    // and the details' in their order, the page footer's.
    std::vector<ReportControl*> controls();
};

// Lays out the bands printed into pages, each named by its page file in `folder`.
class PageBuilder {
public:
    PageBuilder(ReportStructure& structure, QString folder);

    // Prints the detail band `name`: the group footers and headers of the breaks whose value
    // changed first, a new page when the band does not fit. Returns false when there is no such
    // band.
    bool print(const QString& name);
    // Closes the report: the open groups' footers and the last page.
    void finish();
    // The pages laid out so far, in page order (shared: a print job may keep drawing them).
    const std::shared_ptr<RunPages>& pages() const { return pages_; }
    // The number of the page being laid out (its header draws it).
    int pageNumber() const { return pages_->size() + 1; }
    void clearPages() { pages_ = std::make_shared<RunPages>(); }

private:
    void place(const Band& band);
    void startPage();
    void endPage();
    void draw(const Band& band, int x, int y);

    ReportStructure& s_;
    QString folder_;
    std::shared_ptr<RunPages> pages_ = std::make_shared<RunPages>();
    std::unique_ptr<Page> page_;
    int y_ = 0;
    bool breakPending_ = false;
    std::vector<QString> values_; // each group's value of the last band printed
    bool printed_ = false;
    int printings_ = 0;
};

} // namespace zort::reports
