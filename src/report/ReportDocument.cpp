/*
 * Breaks texts into lines, answers geometry questions about page items and paints finished pages
 * on a paged device. A Paragraph is laid out once in layout units, and each TextItem points to one
 * of its lines, so painting never wraps text again. writePdf prepares its device and calls
 * paintDocument, which scales layout units to the device and lets paintPage draw the items.
 */
#include "ReportDocument.h"

#include <QPagedPaintDevice>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace report {

namespace {

// Texts on one printed line may differ this much in their vertical centres (two points).
constexpr double SameLine = 20;

// Joins several lambdas into one visitor, and std::visit picks the one that fits the item's type.
// A new type in Item without its own lambda fails to compile at each of these visits.
template <class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};

} // namespace

double unitsFromMm(double millimetres)
{
    // An inch is 25.4 mm, so 25.4 mm gives 720 units.
    return millimetres * UnitsPerInch / 25.4;
}

QFont Paragraph::font(const TextStyle &style)
{
    // one family everywhere, so a report breaks its lines and pages alike on every machine
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // One font pixel equals one layout unit here: 8 points become 8 * 720 / 72 = 80.
    font.setPixelSize(qRound(style.points * UnitsPerInch / 72));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    // no ligatures: a copied or extracted "fi" stays two letters
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

Paragraph::Paragraph(const QString &text, const TextStyle &style, double width)
{
    QString content = text;
    // Replaced first so that no carriage return is left behind. Then "a\r\nb" becomes two lines in
    // a growing text and "a b" in one that must stay on a single line.
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    content.replace(u'\n', style.grows ? QChar(QChar::LineSeparator) : QChar(u' '));
    m_layout.setText(content);
    m_layout.setFont(font(style));
    QTextOption option(style.alignment);
    option.setWrapMode(style.grows ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Design metrics keep line widths independent of the resolution of the output device.
    option.setUseDesignMetrics(true);
    m_layout.setTextOption(option);
    // Without the cache QTextLayout discards most layout data at endLayout, yet drawLine needs it
    // later.
    m_layout.setCacheEnabled(true);
    m_layout.beginLayout();
    double y = 0;
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        // The width must be set before the height is read, as it decides which text falls on the
        // line.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    m_layout.endLayout();
}

QString Paragraph::lineText(int line) const
{
    const QTextLine textLine = m_layout.lineAt(line);
    return m_layout.text().mid(textLine.textStart(), textLine.textLength()).trimmed();
}

double Paragraph::lineHeight(int line) const
{
    return m_layout.lineAt(line).height();
}

void Paragraph::drawLine(QPainter &painter, int line, const QPointF &topLeft) const
{
    const QTextLine textLine = m_layout.lineAt(line);
    // The line still carries its position within the paragraph, so that is subtracted: a line at y
    // 200 placed at y 50 is drawn with an offset of -150.
    textLine.draw(&painter, topLeft - textLine.position());
}

double itemTop(const Item &item)
{
    // A rule may run in either direction, so its top is the smaller y.
    return std::visit(Overloaded{[](const TextItem &text) { return text.topLeft.y(); },
                                 [](const RuleItem &rule) { return std::min(rule.line.y1(), rule.line.y2()); },
                                 [](const BoxItem &box) { return box.rect.top(); },
                                 [](const ImageItem &image) { return image.rect.top(); }},
                      item);
}

double itemBottom(const Item &item)
{
    // The height is that of the single line, not of the whole paragraph.
    return std::visit(Overloaded{[](const TextItem &text) { return text.topLeft.y() + text.height; },
                                 [](const RuleItem &rule) { return std::max(rule.line.y1(), rule.line.y2()); },
                                 [](const BoxItem &box) { return box.rect.bottom(); },
                                 [](const ImageItem &image) { return image.rect.bottom(); }},
                      item);
}

void moveItem(Item &item, const QPointF &offset)
{
    std::visit(Overloaded{[&](TextItem &text) { text.topLeft += offset; },
                          [&](RuleItem &rule) { rule.line.translate(offset); },
                          [&](BoxItem &box) { box.rect.translate(offset); },
                          [&](ImageItem &image) { image.rect.translate(offset); }},
               item);
}

// The pointers lead into items and become invalid when that vector is changed or destroyed.
std::vector<const TextItem *> Page::texts() const
{
    std::vector<const TextItem *> texts;
    for (const Item &item : items)
        if (const auto *text = std::get_if<TextItem>(&item))
            texts.push_back(text);
    return texts;
}

QStringList Page::lines() const
{
    std::vector<const TextItem *> texts = this->texts();
    // Comparing centres instead of tops keeps small and large type on one line together.
    const auto centre = [](const TextItem *text) { return text->topLeft.y() + text->height / 2; };
    std::stable_sort(texts.begin(), texts.end(), [&](const TextItem *a, const TextItem *b) { return centre(a) < centre(b); });
    QStringList lines;
    for (auto start = texts.begin(); start != texts.end();) {
        auto end = start;
        // Distance is measured from the first text of the line, not the previous one: centres 100,
        // 115 and 125 give a line with the first two, as 125 is 25 away. The first text always
        // matches itself, so the outer loop advances.
        while (end != texts.end() && centre(*end) - centre(*start) <= SameLine)
            ++end;
        std::vector<const TextItem *> line(start, end);
        std::stable_sort(line.begin(), line.end(), [](const TextItem *a, const TextItem *b) { return a->topLeft.x() < b->topLeft.x(); });
        QStringList words;
        for (const TextItem *text : line)
            if (!text->text().isEmpty())
                words << text->text();
        if (!words.isEmpty())
            lines << words.join(u' ');
        start = end;
    }
    return lines;
}

QPageLayout Document::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0));
}

QSizeF Document::pageSize() const
{
    const QSizeF points = pageLayout().fullRect(QPageLayout::Point).size();
    // Points times ten: an A4 page of 595 x 842 points measures 5950 x 8420 units.
    return points * (UnitsPerInch / 72);
}

void paintPage(QPainter &painter, const Page &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Items are painted in stored order, so a background box has to come before the text on it.
    for (const Item &item : page.items) {
        std::visit(Overloaded{[&](const TextItem &text) {
                                  painter.setPen(Qt::black);
                                  text.paragraph->drawLine(painter, text.line, text.topLeft);
                              },
                              [&](const RuleItem &rule) {
                                  painter.setPen(QPen(Qt::black, rule.width, Qt::SolidLine, Qt::FlatCap));
                                  painter.drawLine(rule.line);
                              },
                              [&](const BoxItem &box) {
                                  // A frame of 0 means no outline and an invalid colour means no
                                  // fill.
                                  painter.setPen(box.frame > 0 ? QPen(Qt::black, box.frame) : QPen(Qt::NoPen));
                                  painter.setBrush(box.fill.isValid() ? QBrush(box.fill) : QBrush(Qt::NoBrush));
                                  painter.drawRect(box.rect);
                                  painter.setBrush(Qt::NoBrush);
                              },
                              [&](const ImageItem &image) {
                                  if (!image.image.isNull())
                                      painter.drawImage(image.rect, image.image);
                              }},
                   item);
    }
    painter.restore();
}

bool paintDocument(const Document &document, QPagedPaintDevice &device, int fromPage, int toPage)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Limits the range to existing pages: 0 to 99 of a three-page document prints 1 to 3. A start
    // beyond the last page draws nothing.
    fromPage = std::max(fromPage, 1);
    toPage = std::min(toPage, document.pageCount());
    for (int page = fromPage; page <= toPage; ++page) {
        // The device already has its first page once painting begins, so a new one is needed only
        // between pages.
        if (page > fromPage)
            device.newPage();
        painter.save();
        // At 600 dpi the factor is 600 / 720, about 0.83. It is applied inside save and restore so
        // that it does not multiply from page to page.
        painter.scale(device.logicalDpiX() / UnitsPerInch, device.logicalDpiY() / UnitsPerInch);
        paintPage(painter, document.pages.at(page - 1));
        painter.restore();
    }
    return painter.end();
}

bool writePdf(const Document &document, const QString &path)
{
    QPdfWriter writer(path);
    writer.setTitle(document.title);
    // Set before painting starts, because the first page takes its size from it.
    writer.setPageLayout(document.pageLayout());
    return paintDocument(document, writer, 1, document.pageCount());
}

} // namespace report
