#pragma once

#include "FieldFormat.h"
#include "RowSet.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <functional>
#include <variant>
#include <vector>

namespace report {

// What a text of a band is computed from: the row being printed (the first row for page headers,
// none for page footers and the summary), the page number and the page count.
class Context
{
public:
    Context(const RowSet &rows, int row, int page, int pageCount)
        : m_rows(rows), m_row(row), m_page(page), m_pageCount(pageCount)
    {
    }

    QVariant value(const QString &field) const { return m_rows.value(m_row, field); }
    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    int rowCount() const { return m_rows.size(); }
    // How many rows of the report have a value in the field.
    int count(const QString &field) const;

private:
    const RowSet &m_rows;
    int m_row;
    int m_page;
    int m_pageCount;
};

using TextSource = std::function<QString(const Context &)>;

// Sources of the texts of a band.
TextSource fixedText(const QString &text);
TextSource fieldText(const QString &field, const Format &format = Format::text());
// "Página N de M".
TextSource pageOfPages();

struct TextStyle
{
    double points = 8;
    bool bold = false;
    bool italic = false;
    // Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter or Qt::AlignJustify
    Qt::Alignment alignment = Qt::AlignLeft;
    // Wraps onto as many lines as the text needs, the band growing with it; a text that does not grow
    // stays on one line.
    bool grows = false;
};

// The style most texts of a layout take: a size, bold or not, an alignment.
inline TextStyle textStyle(double points, bool bold = false, Qt::Alignment alignment = Qt::AlignLeft)
{
    TextStyle style;
    style.points = points;
    style.bold = bold;
    style.alignment = alignment;
    return style;
}

// Positions and sizes of the elements are millimetres from the top-left corner of their band, whose
// left edge is the page's left margin.
struct TextElement
{
    QRectF box;
    TextSource text;
    TextStyle style;
};

struct RuleElement
{
    QLineF line;
    double points = 0.5; // thickness
};

struct BoxElement
{
    QRectF box;
    QColor fill;          // no fill when invalid
    double framePoints = 0; // no frame when 0
};

struct ImageElement
{
    QRectF box; // the picture is stretched into it
    QImage image;
};

using Element = std::variant<TextElement, RuleElement, BoxElement, ImageElement>;

// A horizontal strip of the page: its elements and its height at design, which growing texts may
// stretch.
class Band
{
public:
    Band() = default;
    explicit Band(double heightMm) : m_height(heightMm) {}

    double height() const { return m_height; }
    bool isEmpty() const { return m_elements.empty() && m_height <= 0; }
    const std::vector<Element> &elements() const { return m_elements; }

    Band &text(const QRectF &box, TextSource text, const TextStyle &style = {});
    Band &label(const QRectF &box, const QString &text, const TextStyle &style = {});
    Band &field(const QRectF &box, const QString &field, const Format &format, const TextStyle &style = {});
    Band &rule(const QLineF &line, double points = 0.5);
    Band &box(const QRectF &box, const QColor &fill, double framePoints = 0);
    Band &image(const QRectF &box, const QImage &image);

private:
    double m_height = 0;
    std::vector<Element> m_elements;
};

// A banded report: a page header on every page, a group header whenever the break field changes
// value, one detail band per row, a summary after the last row and a page footer at the bottom of
// every page. Pages are A4.
struct Report
{
    QString title; // the document's name (print job, PDF title)
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{10, 10, 10, 10};

    Band pageHeader;
    Band groupHeader;
    QString groupField; // the break field; no groups when empty
    // A group that runs onto the next page prints its header again there.
    bool groupHeaderOnEveryPage = true;
    Band detail;
    Band summary;
    Band pageFooter;

    RowSet rows;

    // Width of the printable area between the margins.
    double bodyWidthMm() const;
};

} // namespace report
