// The report structure and the page builder.
#include "platform/reports/structure.h"

#include <QDir>

namespace zort::reports {

namespace {
// Turns bands printed by name into laid-out pages. A report fills its ReportStructure with chained
// calls such as label and field; PageBuilder then finds the group breaks in print, flows each band
// down the page in place and copies its controls as page items in draw. Field functions are called
// at that last moment, so the data they read must be current when print is called. finish has to
// come last, because it adds the footers still open and the page in progress.
ReportControl control(ReportControl::Kind kind, const QString& name, int x, int y, int width, int height) {
    ReportControl c;
    c.kind = kind;
    c.name = name;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    return c;
}
} // namespace

Band& Band::label(const QString& text, int x, int y, int width, Align align) {
    ReportControl c = control(ReportControl::Kind::Label, text, x, y, width, 0);
    c.text = text;
    c.align = align;
    controls.push_back(std::move(c));
    return *this;
}

Band& Band::field(const QString& name, std::function<QString()> value, int x, int y, int width, Align align) {
    ReportControl c = control(ReportControl::Kind::Field, name, x, y, width, 0);
    c.value = std::move(value);
    c.align = align;
    controls.push_back(std::move(c));
    return *this;
}

Band& Band::line(int x, int y, int width) {
    controls.push_back(control(ReportControl::Kind::Line, {}, x, y, width, 0));
    return *this;
}

// The text stays empty here, and an image prints only once a file path has been put there, as
// OpenReport does for the logo.
Band& Band::image(const QString& name, int x, int y, int width, int height) {
    controls.push_back(control(ReportControl::Kind::Image, name, x, y, width, height));
    return *this;
}

// Detail bands are searched first, so they win over a group band of the same name. The pointer
// leads into the structure's vectors, so adding bands or groups later can leave it dangling.
Band* ReportStructure::band(const QString& name) {
    for (Band& b : details)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0) return &b;
    for (Group& g : groups) {
        if (g.header.name.compare(name, Qt::CaseInsensitive) == 0) return &g.header;
        if (g.footer.name.compare(name, Qt::CaseInsensitive) == 0) return &g.footer;
    }
    return nullptr;
}

// The pointers lead to the live controls, so a change made through them shows in the next
// printing; adding controls or bands afterwards can invalidate them. Footers come outermost first
// here, the reverse of how they print.
std::vector<ReportControl*> ReportStructure::controls() {
    std::vector<ReportControl*> out;
    auto take = [&out](Band& b) {
        for (ReportControl& c : b.controls)
            out.push_back(&c);
    };
    take(pageHeader);
    for (Group& g : groups)
        take(g.header);
    for (Band& b : details)
        take(b);
    for (Group& g : groups)
        take(g.footer);
    take(pageFooter);
    return out;
}

PageBuilder::PageBuilder(ReportStructure& structure, QString folder)
    : s_(structure), folder_(std::move(folder)) {
    // Sized once. print uses the group number as an index into values_, so no group may be added
    // after the builder is made.
    values_.resize(s_.groups.size());
}

bool PageBuilder::print(const QString& name) {
    const Band* band = s_.band(name);
    if (!band) return false;
    // The first group whose value changed breaks, and every group inside it with it.
    int broken = static_cast<int>(s_.groups.size());
    // With two groups, a new outer value gives 0 and reprints both, a new inner value alone gives
    // 1, and no change leaves 2, so neither loop below runs. The first band of a report gives 0.
    for (int g = 0; g < static_cast<int>(s_.groups.size()); ++g) {
        const QString v = s_.groups[g].value ? s_.groups[g].value() : QString();
        if (!printed_ || v != values_[g]) {
            broken = g;
            break;
        }
    }
    // Footers go innermost first. The caller has already moved to the new row by now, and that row
    // is what a footer's field functions see if they read the table's buffer.
    if (printed_)
        for (int g = static_cast<int>(s_.groups.size()) - 1; g >= broken; --g)
            place(s_.groups[g].footer);
    for (int g = broken; g < static_cast<int>(s_.groups.size()); ++g) {
        values_[g] = s_.groups[g].value ? s_.groups[g].value() : QString();
        place(s_.groups[g].header);
    }
    printed_ = true;
    place(*band);
    return true;
}

// With nothing printed no page is open, so an empty report yields no pages. Clearing printed_
// keeps a second call from repeating the footers.
void PageBuilder::finish() {
    if (printed_)
        for (int g = static_cast<int>(s_.groups.size()) - 1; g >= 0; --g)
            place(s_.groups[g].footer);
    printed_ = false;
    if (page_) endPage();
}

void PageBuilder::place(const Band& band) {
    if (band.height == 0 && band.controls.empty()) return;
    // The break waits for a following band, so asking for one after the last band leaves no blank
    // page.
    if (breakPending_ && page_) endPage();
    breakPending_ = false;
    if (!page_) startPage();
    // Landscape swaps the sides of the area: with the default sizes the bottom is 11000 upright
    // and 8500 in landscape.
    const int bottom = s_.areaY + (s_.landscape ? s_.areaWidth : s_.areaHeight);
    // A band 300 high at 10800 would end at 11100, past 11000, and moves to a new page; one that
    // ends exactly at the bottom fits. At the top of a page even a band that is too tall prints,
    // since a new page would give it no more room.
    if (y_ + band.height > bottom && y_ > s_.areaY) {
        endPage();
        startPage();
    }
    draw(band, s_.areaX + band.x, y_ + band.y);
    y_ += band.height;
    if (band.pageBreakAfter) breakPending_ = true;
}

void PageBuilder::startPage() {
    page_ = std::make_unique<Page>();
    page_->paperWidth = s_.paperWidth;
    page_->paperHeight = s_.paperHeight;
    page_->landscape = s_.landscape;
    // The header does not move y_: the flow starts at areaY whatever the header's height, so the
    // area must be declared to begin below it.
    draw(s_.pageHeader, s_.pageHeader.x, s_.pageHeader.y);
    y_ = s_.areaY;
}

void PageBuilder::endPage() {
    // Drawn while the page is still open, before it is moved into pages_. The file number is taken
    // before the page is added, so the first one is page00001.zpg.
    draw(s_.pageFooter, s_.pageFooter.x, s_.pageFooter.y);
    const QString file =
        QDir(folder_).filePath(QStringLiteral("page%1.zpg").arg(pages_->size() + 1, 5, 10, QLatin1Char('0')));
    pages_->add(std::move(*page_), file);
    page_.reset();
}

void PageBuilder::draw(const Band& band, int x, int y) {
    // The items of one call share this number, so two printings of the same band can be told
    // apart.
    ++printings_;
    for (const ReportControl& c : band.controls) {
        PageItem i;
        i.band = band.name;
        i.printing = printings_;
        i.x = x + c.x;
        i.y = y + c.y;
        i.width = c.width;
        i.height = c.height;
        i.align = c.align;
        i.font = c.font;
        switch (c.kind) {
        case ReportControl::Kind::Label:
            i.text = c.text;
            break;
        case ReportControl::Kind::Field:
            i.text = c.value ? c.value() : QString();
            break;
        case ReportControl::Kind::Line:
            i.kind = PageItem::Kind::Line;
            break;
        case ReportControl::Kind::Image:
            // An image without a picture draws nothing.
            if (c.text.isEmpty()) continue;
            i.kind = PageItem::Kind::Image;
            i.text = c.text;
            break;
        }
        page_->items.push_back(std::move(i));
    }
}

} // namespace zort::reports
