#pragma once

#include "ReportLayout.h"

#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <QStringList>
#include <QTextLayout>
#include <memory>
#include <variant>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace report {

// Laid-out pages are measured in layout units, tenths of a point (720 to the inch): every page is
// laid out once, with the same font metrics whatever device it goes to, so the preview, the printer
// and the PDF file show the same lines on the same pages.
constexpr double UnitsPerInch = 720;
double unitsFromMm(double millimetres);

// A text laid out into lines at a given width; every line is placed on a page on its own, so a
// growing text can continue on the next page.
class Paragraph
{
public:
    Paragraph(const QString &text, const TextStyle &style, double width);

    int lineCount() const { return m_layout.lineCount(); }
    QString lineText(int line) const;
    double lineHeight(int line) const;
    void drawLine(QPainter &painter, int line, const QPointF &topLeft) const;

    // The font of the reports at a style's size, in layout units.
    static QFont font(const TextStyle &style);

private:
    QTextLayout m_layout;
};

struct TextItem
{
    QPointF topLeft;
    std::shared_ptr<const Paragraph> paragraph;
    int line = 0;
    double height = 0;

    QString text() const { return paragraph->lineText(line); }
};

struct RuleItem
{
    QLineF line;
    double width = 0;
};

struct BoxItem
{
    QRectF rect;
    QColor fill;
    double frame = 0;
};

struct ImageItem
{
    QRectF rect;
    QImage image;
};

using Item = std::variant<TextItem, RuleItem, BoxItem, ImageItem>;

// Items share the geometry questions the page layout asks of them.
double itemTop(const Item &item);
double itemBottom(const Item &item);
void moveItem(Item &item, const QPointF &offset);

struct Page
{
    std::vector<Item> items;

    // The text lines of the page, top to bottom and left to right on each line.
    QStringList lines() const;
    std::vector<const TextItem *> texts() const;
};

struct Document
{
    QString title;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    // A4 in the document's orientation, without margins: the layout places everything itself.
    QPageLayout pageLayout() const;
    QSizeF pageSize() const; // layout units
};

// Draws a page; the painter maps layout units onto its device.
void paintPage(QPainter &painter, const Page &page);
// Draws pages from..to (1-based, inclusive) on the device, one device page each; the device's page
// layout must be set already. False when the device cannot be painted on.
bool paintDocument(const Document &document, QPagedPaintDevice &device, int fromPage, int toPage);
// Writes every page to a PDF file; false when the file cannot be written.
bool writePdf(const Document &document, const QString &path);

} // namespace report
