// Page files and their drawing.
#include "platform/reports/page.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QVarLengthArray>
#include <optional>

namespace zort::reports {

namespace {
// Pages move between three forms: items in memory, a tab-separated text file, and drawing calls on
// a painter. savePage and loadPage must agree on field order and escaping, while drawPage is the
// one drawing routine behind PDF pages, pictures and RunPages. RunPages decides for each page
// whether it stays in memory or goes to its file, and draws from whichever holds it. Page
// numbering exists for both forms and replaces the same placeholder in each.
const QString Magic = QStringLiteral("ZPAGE 1");
// The page numbering's placeholder; it holds no character a page file escapes, so it is found in
// a file as it is written.
const QByteArray Placeholder("xxxxx de xxxxx");

// Backslashes are doubled first. Done last, that step would also double the backslash of a freshly
// written \t, and the tab would read back as a backslash and a "t".
QString escape(QString t) {
    return t.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

// Takes escapes in one left-to-right pass, so an escaped backslash followed by "t" stays those two
// characters and does not turn into a tab. A lone backslash at the end is kept, and an unknown
// escape yields its second character.
QString unescape(const QString& t) {
    QString out;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] != QLatin1Char('\\') || i + 1 == t.size()) {
            out += t[i];
            continue;
        }
        const QChar c = t[++i];
        out += c == QLatin1Char('t')   ? QChar(QLatin1Char('\t'))
               : c == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                                       : c;
    }
    return out;
}

// loadPage maps these letters back and takes anything but T or L as an image, so a new kind needs
// a change in both places.
QChar kindLetter(PageItem::Kind k) {
    return k == PageItem::Kind::Text   ? QLatin1Char('T')
           : k == PageItem::Kind::Line ? QLatin1Char('L')
                                       : QLatin1Char('I');
}
} // namespace

QStringList Page::texts() const {
    QStringList out;
    for (const PageItem& i : items)
        if (i.kind == PageItem::Kind::Text) out << i.text;
    return out;
}

// A change in the printing number closes an entry; items of other bands in between do not. Texts
// "A" and "B" of printing 1 and "C" of printing 2 give "A | B" and "C". A printing that drew only
// lines or images still gives an empty entry.
QStringList Page::bandTexts(const QString& band) const {
    QStringList out;
    QString current;
    bool open = false;
    int printing = -1;
    for (const PageItem& i : items) {
        if (i.band != band) continue;
        if (open && i.printing != printing) {
            out << current;
            current.clear();
        }
        if (i.kind == PageItem::Kind::Text)
            current += (current.isEmpty() ? QString() : QStringLiteral(" | ")) + i.text.trimmed();
        open = true;
        printing = i.printing;
    }
    if (open) out << current;
    return out;
}

// Compares printing numbers only, not band names, so neighbouring printings need different numbers
// to be listed separately. The start value -1 lets a first printing numbered 0 through.
QStringList Page::bands() const {
    QStringList out;
    int previous = -1;
    for (const PageItem& i : items) {
        if (i.printing == previous) continue;
        out << i.band;
        previous = i.printing;
    }
    return out;
}

bool savePage(const Page& page, const QString& file) {
    // Built whole and written at once: a report writes a file per page.
    QByteArray out;
    // Only an estimate to avoid regrowth; longer pages still fit.
    out.reserve(static_cast<qsizetype>(64 + page.items.size() * 96));
    const auto field = [&out](const QString& text) {
        out += escape(text).toUtf8();
        out += '\t';
    };
    const auto number = [&out](int n) {
        out += QByteArray::number(n);
        out += '\t';
    };
    // The header has four fields: the mark, paper width, paper height and the landscape digit.
    // loadPage refuses a file whose mark differs or that has fewer fields.
    out += Magic.toLatin1();
    out += '\t';
    number(page.paperWidth);
    number(page.paperHeight);
    out += page.landscape ? "1\n" : "0\n";
    for (const PageItem& i : page.items) {
        out += QString(kindLetter(i.kind)).toLatin1();
        out += '\t';
        field(i.band);
        // Enum values go out as plain integers, so reordering Align would change the meaning of
        // page files already written.
        for (int n : {i.printing, i.x, i.y, i.width, i.height, static_cast<int>(i.align)})
            number(n);
        field(i.font.typeface);
        for (int n : {i.font.size, i.font.colour, i.font.style})
            number(n);
        // The text is the thirteenth and last field, so a newline ends it instead of a tab.
        out += escape(i.text).toUtf8();
        out += '\n';
    }
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(out) == out.size();
}

// The header's failure paths return a page with default paper and no items, which a caller cannot
// tell from a real empty page of that size.
Page loadPage(const QString& file) {
    Page page;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return page;
    // Read whole and cut in place: a report reads back every page it wrote. A field is unescaped
    // only when it holds an escape.
    const QString all = QString::fromUtf8(f.readAll());
    const auto text = [](QStringView v) {
        return v.contains(QLatin1Char('\\')) ? unescape(v.toString()) : v.toString();
    };
    bool head = true;
    // The views point into the text read above, so that string must live until the fields are
    // copied into items.
    QVarLengthArray<QStringView, 16> p;
    for (QStringView line : QStringView(all).tokenize(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        p.clear();
        // Empty fields are kept by the tokenizer, so an item with a blank band still has its
        // numbers in the expected places.
        for (QStringView field : line.tokenize(QLatin1Char('\t')))
            p.push_back(field);
        if (head) {
            if (p.size() < 4 || p[0] != Magic) return page;
            page.paperWidth = p[1].toInt();
            page.paperHeight = p[2].toInt();
            page.landscape = p[3] == QLatin1String("1");
            head = false;
            continue;
        }
        // Skips short lines, including the empty piece after the file's last newline.
        if (p.size() < 13) continue;
        PageItem i;
        i.kind = p[0] == QLatin1String("T")   ? PageItem::Kind::Text
                 : p[0] == QLatin1String("L") ? PageItem::Kind::Line
                                              : PageItem::Kind::Image;
        i.band = text(p[1]);
        i.printing = p[2].toInt();
        i.x = p[3].toInt();
        i.y = p[4].toInt();
        i.width = p[5].toInt();
        i.height = p[6].toInt();
        i.align = static_cast<Align>(p[7].toInt());
        i.font = Font{text(p[8]), p[9].toInt(), p[10].toInt(), p[11].toInt()};
        i.text = text(p[12]);
        page.items.push_back(std::move(i));
    }
    return page;
}

// With a picture cache, an image is loaded on first use and found by file name afterwards, even if
// loading failed. Without one, it is loaded each time it is drawn. An image that cannot be loaded
// is left out and the rest of the page is still drawn.
void drawPage(QPainter& painter, const Page& page, Pictures* pictures) {
    // A page's texts mostly share a few fonts: the painter takes a font or a pen again only when
    // it changes, a font being costly to set on a PDF.
    std::optional<Font> fontSet;
    bool penIsText = false;
    int textColour = 0;
    int pixelSize = 1;
    for (const PageItem& i : page.items) {
        switch (i.kind) {
        case PageItem::Kind::Line:
            painter.setPen(QPen(Qt::black, 10));
            // The line has taken over the pen, so the next text must set its colour again even if
            // it matches the previous text's.
            penIsText = false;
            painter.drawLine(i.x, i.y, i.x + i.width, i.y + i.height);
            break;
        case PageItem::Kind::Image: {
            QImage image;
            if (!pictures)
                image.load(i.text);
            else if (const auto it = pictures->constFind(i.text); it != pictures->cend())
                image = *it;
            else
                image = *pictures->insert(i.text, QImage(i.text));
            if (!image.isNull()) painter.drawImage(QRect(i.x, i.y, i.width, i.height), image);
            break;
        }
        case PageItem::Kind::Text: {
            if (fontSet != i.font) {
                QFont font(i.font.typeface);
                // An 8 point font becomes 8 * 1000 / 72 = 111 units. The lower limit of 1 is
                // needed because Qt does not accept a pixel size of zero.
                font.setStyleHint(QFont::SansSerif);
                // The painter's units are thousandths of an inch: a point is 1000/72 of them.
                font.setPixelSize(std::max(1, i.font.size * 1000 / 72));
                font.setWeight(i.font.style >= 700 ? QFont::Bold : QFont::Normal);
                painter.setFont(font);
                pixelSize = font.pixelSize();
                fontSet = i.font;
            }
            if (const int c = i.font.colour; !penIsText || textColour != c) {
                // Red sits in the low byte, so 0x0000FF is pure red.
                painter.setPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
                penIsText = true;
                textColour = c;
            }
            // A zero or negative size means none was given. The height then becomes one and a half
            // times the font's, 166 units for 111, and since clipping is off, longer text still
            // runs past the rectangle.
            const int width = i.width > 0 ? i.width : 20000;
            const int height = i.height > 0 ? i.height : pixelSize * 3 / 2;
            const int flags = Qt::AlignTop | Qt::TextDontClip |
                              (i.align == Align::Right    ? Qt::AlignRight
                               : i.align == Align::Centre ? Qt::AlignHCenter
                                                          : Qt::AlignLeft);
            painter.drawText(QRect(i.x, i.y, width, height), flags, i.text);
            break;
        }
        }
    }
}

// The bound counts items, not pages. A page that does not fit leaves the count unchanged, so a
// smaller page after it may still be kept in memory.
bool RunPages::add(Page page, const QString& file) {
    files_ << file;
    if (items_ + page.items.size() <= bound_) {
        items_ += page.items.size();
        kept_.push_back(std::make_unique<Page>(std::move(page)));
        return true;
    }
    // The null entry keeps kept_ and files_ the same length, so one index serves both. It is added
    // even when saving fails.
    kept_.push_back(nullptr);
    return savePage(page, file);
}

Page* RunPages::kept(int n) {
    return n >= 0 && n < size() ? kept_[size_t(n)].get() : nullptr;
}

bool RunPages::save(int n) const {
    const Page* p = n >= 0 && n < size() ? kept_[size_t(n)].get() : nullptr;
    return p && savePage(*p, files_[n]);
}

// The picture cache is shared by all pages of the run, including those read back from files. An
// index out of range draws nothing.
void RunPages::draw(QPainter& painter, int n) const {
    if (n < 0 || n >= size()) return;
    if (const Page* p = kept_[size_t(n)].get())
        drawPage(painter, *p, &pictures_);
    else
        drawPage(painter, loadPage(files_[n]), &pictures_);
}

// The width and height are those of the upright sheet; landscape turns it. Paper of 8500 by 11000
// in landscape gets a window of 11000 by 8500.
bool writePdfPages(int count, const std::function<void(QPainter&, int)>& draw, const QString& file,
                   const QString& title, int paperWidth, int paperHeight, bool landscape) {
    QPdfWriter pdf(file);
    pdf.setTitle(title);
    pdf.setPageSize(QPageSize(QSizeF(paperWidth / 1000.0, paperHeight / 1000.0), QPageSize::Inch));
    pdf.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(1200);
    // Declared after the writer, so it is destroyed first and finishes painting while the writer
    // still exists.
    QPainter p;
    if (!p.begin(&pdf)) return false;
    for (int i = 0; i < count; ++i) {
        // Starting the painter already opens the first page, so a new one is asked for only from
        // the second on.
        if (i > 0) pdf.newPage();
        p.setWindow(0, 0, landscape ? paperHeight : paperWidth, landscape ? paperWidth : paperHeight);
        p.setViewport(QRect(QPoint(0, 0), QSize(pdf.width(), pdf.height())));
        draw(p, i);
    }
    return true;
}

bool savePagePicture(const Page& page, const QString& file, int dotsPerInch) {
    const int w = (page.landscape ? page.paperHeight : page.paperWidth);
    const int h = (page.landscape ? page.paperWidth : page.paperHeight);
    // Converts thousandths of an inch to pixels: 8500 by 11000 at 100 dots per inch gives 850 by
    // 1100.
    QImage image(w * dotsPerInch / 1000, h * dotsPerInch / 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setWindow(0, 0, w, h);
        drawPage(p, page);
    }
    return image.save(file, "PNG");
}

// Works on the raw bytes without parsing items, so the placeholder is replaced wherever it stands
// in the file. The file is rewritten only if it carries the page mark and holds the placeholder.
void CONTEOPAGINAS(const QString& pageFile, int pages, int page) {
    QFile f(pageFile);
    if (!f.open(QIODevice::ReadOnly)) return;
    QByteArray bytes = f.readAll();
    f.close();
    if (!bytes.startsWith(Magic.toLatin1())) return;
    if (!bytes.contains(Placeholder)) return;
    bytes.replace(Placeholder, QByteArray::number(page) + " de " + QByteArray::number(pages));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

void numberPage(Page& page, int pages, int number) {
    const QString placeholder = QString::fromLatin1(Placeholder);
    const QString numbered = QStringLiteral("%1 de %2").arg(number).arg(pages);
    for (PageItem& i : page.items)
        for (QString* field : {&i.band, &i.font.typeface, &i.text})
            if (field->contains(placeholder)) field->replace(placeholder, numbered);
}

} // namespace zort::reports
