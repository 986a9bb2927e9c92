// The floor of PDF output: pages already in memory drawn straight through QPdfWriter and
// QPainter, a font made only when the text's font changes. Wants a GUI application (bench_main
// built with ZORT_BENCH_GUI).
#pragma once

#include "platform/reports/page.h"

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <vector>

namespace zort::bench {

inline void directPdf(const std::vector<reports::Page>& pages, const QString& file) {
    QPdfWriter pdf(file);
    const int width = pages.empty() ? 8500 : pages.front().paperWidth;
    const int height = pages.empty() ? 11000 : pages.front().paperHeight;
    pdf.setPageSize(QPageSize(QSizeF(width / 1000.0, height / 1000.0), QPageSize::Inch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(1200);
    QPainter p(&pdf);
    const QPen line(Qt::black, 10);
    for (size_t n = 0; n < pages.size(); ++n) {
        if (n > 0) pdf.newPage();
        p.setWindow(0, 0, width, height);
        p.setViewport(QRect(QPoint(0, 0), QSize(pdf.width(), pdf.height())));
        reports::Font current;
        bool set = false;
        int pixels = 1;
        for (const reports::PageItem& i : pages[n].items) {
            if (i.kind == reports::PageItem::Kind::Line) {
                p.setPen(line);
                p.drawLine(i.x, i.y, i.x + i.width, i.y + i.height);
                set = false;
                continue;
            }
            if (i.kind != reports::PageItem::Kind::Text) continue;
            if (!set || !(current == i.font)) {
                QFont font(i.font.typeface);
                font.setStyleHint(QFont::SansSerif);
                font.setPixelSize(std::max(1, i.font.size * 1000 / 72));
                font.setWeight(i.font.style >= 700 ? QFont::Bold : QFont::Normal);
                p.setFont(font);
                const int c = i.font.colour;
                p.setPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
                pixels = font.pixelSize();
                current = i.font;
                set = true;
            }
            const int flags = Qt::AlignTop | Qt::TextDontClip |
                              (i.align == reports::Align::Right    ? Qt::AlignRight
                               : i.align == reports::Align::Centre ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft);
            p.drawText(
                QRect(i.x, i.y, i.width > 0 ? i.width : 20000, i.height > 0 ? i.height : pixels * 3 / 2),
                flags, i.text);
        }
    }
}

} // namespace zort::bench
