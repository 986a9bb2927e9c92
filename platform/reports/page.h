// The pages a report draws: each page is a list of drawn items (texts, lines, pictures) placed in
// thousandths of an inch on the paper, kept as one page file per page. A page file is plain text,
// one item a line, so that the page numbering can write a page's number and the total into it
// after the report has ended, and so that a test can read what a page says. The same items are
// drawn with QPainter for the preview, the printer, a PDF file and page pictures.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace zort::reports {

enum class Align { Left, Right, Centre };

// A control's font: its typeface, size in points, colour (RGB, red in the low byte) and weight
// (400 normal, 700 bold).
struct Font {
    QString typeface = QStringLiteral("Arial");
    int size = 8;
    int colour = 0;
    int style = 400;
    bool operator==(const Font&) const = default;
};

struct PageItem {
    enum class Kind { Text, Line, Image };
    Kind kind = Kind::Text;
    QString band;     // the band that drew it
    int printing = 0; // which printing of a band on the page drew it
    int x = 0, y = 0, width = 0, height = 0;
    Align align = Align::Left;
    Font font;
    QString text; // a text's own; an image's file
};

struct Page {
    std::vector<PageItem> items;
    int paperWidth = 8500;
    int paperHeight = 11000;
    bool landscape = false;

    // The texts of the page, in the order they were drawn.
    QStringList texts() const;
    // The texts a band drew, one entry per time the band was printed, its texts joined by " | ".
    QStringList bandTexts(const QString& band) const;
    // The bands in the order they were printed, each printing once.
    QStringList bands() const;
};

// Writes the page to `file`; false when it cannot be written.
bool savePage(const Page& page, const QString& file);
// Reads a page file; an empty page when the file cannot be read or is no page file.
Page loadPage(const QString& file);

// Pictures by file, each read once for all the pages drawn with them: a logo on every page goes
// into a PDF once.
using Pictures = QHash<QString, QImage>;

// Draws the page on a painter whose window is the paper in thousandths of an inch. A typeface that
// is not installed is drawn in the system's sans-serif face at the asked size.
void drawPage(QPainter& painter, const Page& page, Pictures* pictures = nullptr);

// The pages of a report run in page order, each under the name of its page file. They stay in
// memory while the items held stay under a bound, so that the output draws them without reading
// them back; past it a page goes to its file at once and is read from there.
class RunPages {
public:
    explicit RunPages(std::size_t keptItems = 1'000'000) : bound_(keptItems) {}

    // Adds the next page; false when it had to go to its file and that cannot be written.
    bool add(Page page, const QString& file);
    const QStringList& files() const { return files_; }
    int size() const { return static_cast<int>(files_.size()); }
    // Page `n` (0 = first) when it is held in memory; null when only its file holds it.
    Page* kept(int n);
    // Writes page `n` held in memory to its file; false when it cannot be written.
    bool save(int n) const;
    // Draws page `n`, from memory or from its file.
    void draw(QPainter& painter, int n) const;

private:
    std::size_t bound_;
    std::size_t items_ = 0;
    QStringList files_;
    std::vector<std::unique_ptr<Page>> kept_; // null: in its file only
    mutable Pictures pictures_;
};

// `count` pages drawn in order by `draw` into the PDF `file`, titled `title`, on paper of the size
// given in thousandths of an inch; false when the file cannot be written.
bool writePdfPages(int count, const std::function<void(QPainter&, int)>& draw, const QString& file,
                   const QString& title, int paperWidth, int paperHeight, bool landscape);

// Saves the page drawn at `dotsPerInch` as a PNG picture; false when it cannot be written.
bool savePagePicture(const Page& page, const QString& file, int dotsPerInch = 100);

// The suite's page numbering of one page file: the page's placeholder "xxxxx de xxxxx" becomes
// the page's number and the total ("1 de 3"). A file that cannot be read or written is left as it
// is.
void CONTEOPAGINAS(const QString& pageFile, int pages, int page);
// The same numbering on a page held in memory.
void numberPage(Page& page, int pages, int number);

} // namespace zort::reports
