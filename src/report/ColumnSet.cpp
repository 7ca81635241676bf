/*
 * Places a table's captions and fields from one list of columns. addCaptions and addFields step
 * through x in the same way, so a change to the step in one must be made in the other or the
 * columns drift apart.
 */
#include "ColumnSet.h"

namespace report {

ColumnSet::ColumnSet(std::vector<Column> columns, double gapMm) : m_columns(std::move(columns)), m_gap(gapMm)
{
}

void ColumnSet::addCaptions(Band &band, double topMm, double heightMm, const TextStyle &style) const
{
    double x = 0;
    for (const Column &column : m_columns) {
        TextStyle caption = style;
        // A justified column gets a left-aligned caption; other alignments carry over.
        caption.alignment = column.alignment == Qt::AlignJustify ? Qt::AlignLeft : column.alignment;
        band.label(QRectF(x, topMm, column.widthMm, heightMm), column.caption, caption);
        x += column.widthMm + m_gap;
    }
}

void ColumnSet::addCaptionBar(Band &band, double topMm, double widthMm) const
{
    constexpr double BarHeightMm = 6;
    band.box(QRectF(0, topMm, widthMm, BarHeightMm), QColor(0xd9, 0xd9, 0xd9));
    addCaptions(band, topMm, BarHeightMm, textStyle(8, true));
}

void ColumnSet::addFields(Band &band, double topMm, double heightMm, const TextStyle &style) const
{
    double x = 0;
    for (const Column &column : m_columns) {
        TextStyle field = style;
        field.alignment = column.alignment;
        field.grows = column.grows;
        band.field(QRectF(x, topMm, column.widthMm, heightMm), column.field, column.format, field);
        x += column.widthMm + m_gap;
    }
}

double ColumnSet::widthMm() const
{
    double width = 0;
    for (const Column &column : m_columns)
        width += column.widthMm;
    // Gaps lie only between columns: three of 20 mm with a gap of 2 give 60 + 4 = 64. The cast
    // precedes the subtraction because an unsigned size of 0 would wrap.
    return width + m_gap * std::max<int>(0, int(m_columns.size()) - 1);
}

} // namespace report
