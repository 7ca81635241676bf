#pragma once

#include "ReportLayout.h"

#include <vector>

namespace report {

// One column of a tabular report: its caption, the field it prints and how.
struct Column
{
    QString caption;
    QString field;
    Format format = Format::text();
    double widthMm = 20;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool grows = false; // long values wrap and the row grows
};

// Columns side by side from the left margin, a gap apart: the captions go into a header band and
// the fields into the detail band at the same places, so both line up.
class ColumnSet
{
public:
    explicit ColumnSet(std::vector<Column> columns, double gapMm = 2);

    void addCaptions(Band &band, double topMm, double heightMm, const TextStyle &style) const;
    // The captions in bold on a grey bar of the given width, as the listings head their columns.
    void addCaptionBar(Band &band, double topMm, double widthMm) const;
    void addFields(Band &band, double topMm, double heightMm, const TextStyle &style) const;
    double widthMm() const;

private:
    std::vector<Column> m_columns;
    double m_gap;
};

} // namespace report
