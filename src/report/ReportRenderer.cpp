/*
 * Turns a report into pages of positioned items. A band is first laid out on its own, relative to
 * its top-left corner, so its grown height is known before a place is chosen for it. The page flow
 * then shifts it to the current position m_y, opening a new page when the room runs out. Placing
 * adds to the last page and advances m_y, so a page must have been started before a band is put.
 * Footers come last, when the pages can be counted.
 */
#include "ReportRenderer.h"

#include <algorithm>
#include <optional>

namespace report {

namespace {

// Rounding slack when a band is compared with the room left on a page.
constexpr double Slack = 0.01;

QRectF rectFromMm(const QRectF &box)
{
    return QRectF(unitsFromMm(box.x()), unitsFromMm(box.y()), unitsFromMm(box.width()), unitsFromMm(box.height()));
}

// A band instance: its items relative to its top-left corner and its height after growing.
struct LaidBand
{
    std::vector<Item> items;
    double height = 0;
};

// Adds one item per line, all given the same shared paragraph, so a band that is cut can send the
// lines of one text to different pages. An empty text adds nothing and stretches nothing.
void layText(const TextElement &element, const Context &context, LaidBand &laid)
{
    const QString text = element.text(context);
    if (text.isEmpty())
        return;
    const QRectF box = rectFromMm(element.box);
    auto paragraph = std::make_shared<const Paragraph>(text, element.style, box.width());
    if (paragraph->lineCount() == 0)
        return;
    // one line sits in the middle of its box; further lines follow below and stretch the band
    const double padding = std::max(0.0, (box.height() - paragraph->lineHeight(0)) / 2);
    double y = box.top() + padding;
    for (int line = 0; line < paragraph->lineCount(); ++line) {
        const double height = paragraph->lineHeight(line);
        laid.items.emplace_back(TextItem{QPointF(box.left(), y), paragraph, line, height});
        y += height;
    }
    // The padding is repeated under the last line. In a box 10 high at the top of the band, lines
    // of 4 get a padding of 3: one line ends at 10, three lines at 3 + 12 + 3 = 18.
    laid.height = std::max(laid.height, y + padding);
}

// Starts from the design height, which texts alone can raise; a rule, box or image reaching below
// it does not stretch the band. Thicknesses are in points, 72 to the inch, while positions are in
// millimetres.
LaidBand layBand(const Band &band, const Context &context)
{
    LaidBand laid;
    laid.height = unitsFromMm(band.height());
    for (const Element &element : band.elements()) {
        if (const auto *text = std::get_if<TextElement>(&element)) {
            layText(*text, context, laid);
        } else if (const auto *rule = std::get_if<RuleElement>(&element)) {
            const QLineF line(unitsFromMm(rule->line.p1().x()), unitsFromMm(rule->line.p1().y()),
                              unitsFromMm(rule->line.p2().x()), unitsFromMm(rule->line.p2().y()));
            laid.items.emplace_back(RuleItem{line, rule->points * UnitsPerInch / 72});
        } else if (const auto *box = std::get_if<BoxElement>(&element)) {
            laid.items.emplace_back(BoxItem{rectFromMm(box->box), box->fill, box->framePoints * UnitsPerInch / 72});
        } else if (const auto *image = std::get_if<ImageElement>(&element)) {
            laid.items.emplace_back(ImageItem{rectFromMm(image->box), image->image});
        }
    }
    return laid;
}

class PageFlow
{
public:
    explicit PageFlow(const Report &report) : m_report(report)
    {
        m_document.title = report.title;
        m_document.orientation = report.orientation;
        const QSizeF page = m_document.pageSize();
        m_pageHeight = page.height();
        m_left = unitsFromMm(report.marginsMm.left());
        m_top = unitsFromMm(report.marginsMm.top());
        // The footer's room is reserved by its design height, since its texts are not laid out
        // until the flow is over.
        m_bottom = m_pageHeight - unitsFromMm(report.marginsMm.bottom()) - unitsFromMm(report.pageFooter.height());
    }

    // Works once per object, because the document is moved out at the end. The first page is
    // started before the loop, so a report without rows still has a page.
    Document run()
    {
        const RowSet &rows = m_report.rows;
        startPage();
        // Unset until the first row, so that a first group whose value is null still gets its
        // header.
        std::optional<QVariant> group;
        for (m_row = 0; m_row < rows.size(); ++m_row) {
            // Laid out before the group is checked, because startGroup needs the height of the
            // first detail.
            LaidBand detail = layBand(m_report.detail, context(m_row));
            if (!m_report.groupField.isEmpty()) {
                const QVariant value = rows.value(m_row, m_report.groupField);
                if (!group || *group != value) {
                    group = value;
                    startGroup(detail);
                }
            }
            flow(std::move(detail));
        }
        // Cleared before the summary, which would otherwise repeat the last group's header if it
        // opened a new page.
        m_groupHeader.reset();
        if (!m_report.summary.isEmpty())
            flow(layBand(m_report.summary, context(-1)));
        addFooters();
        return std::move(m_document);
    }

private:
    Context context(int row, int page = 0, int pageCount = 0) const
    {
        return Context(m_report.rows, row, page, pageCount);
    }

    void startPage()
    {
        m_document.pages.emplace_back();
        m_y = m_top;
        // After the last row m_row equals the row count, so a page opened by the summary shows the
        // last row in its header. Without rows this gives -1, and the fields come out null.
        const int row = std::min(m_row, m_report.rows.size() - 1);
        put(layBand(m_report.pageHeader, context(row, m_document.pageCount())));
        if (m_groupHeader)
            put(*m_groupHeader);
        // While m_y is still here, no band has been flowed onto the page and a further page would
        // give no more room; startGroup and flow test this before starting one.
        m_flowStart = m_y;
    }

    // The group header goes to the next page when it would not have its first detail under it.
    void startGroup(const LaidBand &firstDetail)
    {
        // Must come before startPage, which would print the previous group's header on the new
        // page.
        m_groupHeader.reset();
        LaidBand header = layBand(m_report.groupHeader, context(m_row));
        const double room = m_bottom - m_flowStart - header.height;
        // If a page has 100 units for the flow, a header of 10 and a first detail of 20 need 30
        // together, so a group reached with 25 left starts a new page.
        const double need = header.height + std::min(firstDetail.height, std::max(room, 0.0));
        if (m_y + need > m_bottom + Slack && m_y > m_flowStart)
            startPage();
        put(header);
        // Stored after the page is settled and the header is put; set earlier, startPage would
        // print it and the put above would print it again.
        if (m_report.groupHeaderOnEveryPage)
            m_groupHeader = std::move(header);
    }

    // Each turn places the band, retries it on a new page or cuts it. A cut leaves at least one
    // item behind, so the remainder shrinks and the loop ends.
    void flow(LaidBand band)
    {
        for (;;) {
            if (m_y + band.height <= m_bottom + Slack) {
                put(band);
                return;
            }
            if (m_y > m_flowStart) {
                startPage();
                continue;
            }
            // taller than a whole page: what fits stays here, the rest continues on the next page
            const double cut = m_bottom - m_y;
            LaidBand now;
            LaidBand rest;
            for (Item &item : band.items) {
                // A text line goes by its bottom, so it is not cut through; other items stay on
                // the page where they begin. With a cut at 100, a line from 95 to 105 moves on,
                // but a box from 95 to 105 stays.
                const bool fits = std::holds_alternative<TextItem>(item) ? itemBottom(item) <= cut + Slack : itemTop(item) < cut;
                (fits ? now : rest).items.push_back(std::move(item));
            }
            if (now.items.empty() || rest.items.empty()) {
                // a single line taller than the page: printed as it is
                now.items.insert(now.items.end(), rest.items.begin(), rest.items.end());
                // One of the two lists was empty, so this is the whole band again. Its full height
                // takes m_y past the bottom, and the next band starts a new page.
                now.height = band.height;
                put(now);
                return;
            }
            // The remainder is moved up so that its topmost item is at 0. For a band 250 high
            // whose first item left over is at 96, it becomes 154 high.
            double restTop = itemTop(rest.items.front());
            for (const Item &item : rest.items)
                restTop = std::min(restTop, itemTop(item));
            for (Item &item : rest.items)
                moveItem(item, QPointF(0, -restTop));
            rest.height = band.height - restTop;
            now.height = cut;
            put(now);
            startPage();
            band = std::move(rest);
        }
    }

    // Copies the items instead of moving them, because a kept group header is put again on later
    // pages.
    void put(const LaidBand &band)
    {
        Page &page = m_document.pages.back();
        for (Item item : band.items) {
            moveItem(item, QPointF(m_left, m_y));
            page.items.push_back(std::move(item));
        }
        m_y += band.height;
    }

    void addFooters()
    {
        const int count = m_document.pageCount();
        for (int page = 0; page < count; ++page) {
            const LaidBand footer = layBand(m_report.pageFooter, context(-1, page + 1, count));
            std::vector<Item> &items = m_document.pages[page].items;
            // The footer is placed by its bottom edge, against the margin, so one that has grown
            // extends upwards.
            const double top = m_pageHeight - unitsFromMm(m_report.marginsMm.bottom()) - footer.height;
            for (Item item : footer.items) {
                moveItem(item, QPointF(m_left, top));
                items.push_back(std::move(item));
            }
        }
    }

    // Held by reference, so the report must outlive the flow.
    const Report &m_report;
    Document m_document;
    double m_pageHeight = 0;
    double m_left = 0;
    double m_top = 0;
    double m_bottom = 0;   // where the page footer begins
    double m_y = 0;        // where the next band goes
    double m_flowStart = 0; // below the page header (and a repeated group header)
    // A member because startPage also reads it, to pick the row for the page header.
    int m_row = 0;
    std::optional<LaidBand> m_groupHeader; // of the group being printed, for its following pages
};

} // namespace

Document render(const Report &report)
{
    return PageFlow(report).run();
}

} // namespace report
