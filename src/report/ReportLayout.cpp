/*
 * Builds the description of a report that the renderer later lays out on pages. The band methods
 * append elements in call order and return the band, so calls can be chained. A text is stored as
 * a function of the context, not as a string, so its result depends on the row and page it is
 * computed for.
 */
#include "ReportLayout.h"

#include <QPageSize>

namespace report {

int Context::count(const QString &field) const
{
    int count = 0;
    for (int row = 0; row < m_rows.size(); ++row)
        if (!m_rows.value(row, field).isNull())
            ++count;
    return count;
}

TextSource fixedText(const QString &text)
{
    return [text](const Context &) { return text; };
}

TextSource fieldText(const QString &field, const Format &format)
{
    return [field, format](const Context &context) { return format.apply(context.value(field)); };
}

// The total is known once the pages are complete, so this belongs in the page footer; the other
// bands are laid out with a page count of 0.
TextSource pageOfPages()
{
    return [](const Context &context) {
        return QStringLiteral("Página %1 de %2").arg(context.page()).arg(context.pageCount());
    };
}

Band &Band::text(const QRectF &box, TextSource text, const TextStyle &style)
{
    m_elements.emplace_back(TextElement{box, std::move(text), style});
    return *this;
}

Band &Band::label(const QRectF &box, const QString &text, const TextStyle &style)
{
    return this->text(box, fixedText(text), style);
}

Band &Band::field(const QRectF &box, const QString &field, const Format &format, const TextStyle &style)
{
    return text(box, fieldText(field, format), style);
}

Band &Band::rule(const QLineF &line, double points)
{
    m_elements.emplace_back(RuleElement{line, points});
    return *this;
}

Band &Band::box(const QRectF &box, const QColor &fill, double framePoints)
{
    m_elements.emplace_back(BoxElement{box, fill, framePoints});
    return *this;
}

Band &Band::image(const QRectF &box, const QImage &image)
{
    m_elements.emplace_back(ImageElement{box, image});
    return *this;
}

double Report::bodyWidthMm() const
{
    const QSizeF page = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    // The A4 size comes in portrait, 210 x 297, so landscape takes its height as the width: 297 -
    // 10 - 10 = 277 mm with the default margins.
    const double width = orientation == QPageLayout::Landscape ? page.height() : page.width();
    return width - marginsMm.left() - marginsMm.right();
}

} // namespace report
