/*
 * Draws one month as a grid of days with Monday first, and turns keys and clicks into a selected
 * day. setStatements stores the list and its period and hands over to select, which clamps the
 * day, rebuilds m_sheet and asks for a repaint; painting, hit testing and tooltips then read that
 * sheet. Moves by the user go through moveTo, which calls select and then emits statementChosen. A
 * plain select emits nothing, so the owner can keep its list and this view in step without a loop.
 */
#include "StatementMonthView.h"

#include "DisplayFormat.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

using statement::DayStatus;
using statement::MonthDay;

namespace {

const int Margin = 8;
const int TitleHeight = 24;
const int WeekdayHeight = 18;
const int CellHeight = 46;
const int MinimumCellWidth = 38;
// The gap of 6 under the grid and two legend rows of 18: 6 + 2 * 18 = 42.
const int LegendHeight = 42;
const QString MoneyMask = QStringLiteral("###,###,##0.00");
const QColor CreditColour(0x2E, 0x8B, 0x3E);
const QColor DebitColour(0xC8, 0x3C, 0x3C);
const QColor MissingColour(0xE0, 0x8A, 0x00);

QString statusName(DayStatus status)
{
    switch (status) {
    case DayStatus::Open:
        return QStringLiteral("Aberto");
    case DayStatus::Divergent:
        return QStringLiteral("Divergente");
    case DayStatus::Conciliated:
        return QStringLiteral("Conciliado");
    case DayStatus::NoStatement:
        break;
    }
    return QStringLiteral("Sem extrato");
}

// The locale gives Portuguese month names in lower case, so the first letter is raised: março of
// 2024 becomes "Março de 2024". The empty check guards the access to the first character.
QString monthTitle(const QDate &day)
{
    QString name = QLocale(QLocale::Portuguese, QLocale::Brazil).standaloneMonthName(day.month());
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    return QStringLiteral("%1 de %2").arg(name).arg(day.year());
}

} // namespace

StatementMonthView::StatementMonthView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Mês"));
}

// NoStatement has no colour, and each caller picks its own substitute: white in background, the
// palette's text colour in paintDay.
std::optional<QColor> StatementMonthView::statusColour(DayStatus status)
{
    switch (status) {
    case DayStatus::Open:
        return QColor(0x00, 0x00, 0xC0);
    case DayStatus::Divergent:
        return QColor(0xC0, 0x00, 0x00);
    case DayStatus::Conciliated:
        return QColor(0x00, 0x80, 0x00);
    case DayStatus::NoStatement:
        break;
    }
    return std::nullopt;
}

QColor StatementMonthView::background(DayStatus status)
{
    const std::optional<QColor> colour = statusColour(status);
    // Without a colour the day stays white. Otherwise each channel is mixed one part to four of
    // 255: Open (0, 0, 192) gives (204, 204, 242).
    if (!colour)
        return Qt::white;
    // a fifth of the colour over white
    return QColor((colour->red() + 4 * 255) / 5, (colour->green() + 4 * 255) / 5, (colour->blue() + 4 * 255) / 5);
}

void StatementMonthView::setStatements(const QVector<statement::ListedStatement> &statements, const QDate &periodFirst,
                                       const QDate &periodLast, const QDate &today)
{
    m_statements = statements;
    m_periodFirst = periodFirst;
    m_periodLast = periodLast;
    m_today = today;
    // A day chosen earlier survives a new list, but select pulls it into the new period. If
    // neither date is valid, select returns at once and the old sheet stays.
    select(m_selected.isValid() ? m_selected : periodFirst);
}

void StatementMonthView::select(const QDate &day)
{
    if (!day.isValid())
        return;
    m_selected = day;
    // std::clamp needs its lower bound not above the upper one, so a missing or reversed period
    // leaves the day as asked. With a period from the 10th to the 20th, the 25th becomes the 20th.
    if (m_periodFirst.isValid() && m_periodLast.isValid() && m_periodFirst <= m_periodLast)
        m_selected = std::clamp(day, m_periodFirst, m_periodLast);
    // Built after the clamp, because the month shown is that of the clamped day, not of the one
    // asked for.
    m_sheet = statement::monthSheet(m_selected, m_statements, m_periodFirst, m_periodLast, m_today);
    if (const MonthDay *shown = m_sheet.dayOf(m_selected))
        setAccessibleDescription(describe(*shown));
    update();
}

void StatementMonthView::moveTo(QDate day)
{
    const QDate before = m_selected;
    select(day);
    // At the edge of the period the clamp gives back the same day; nothing is emitted then, so the
    // list does not move.
    if (m_selected == before)
        return;
    // A day without a statement is selected all the same, just without a signal. A listener may
    // call select, which replaces m_sheet, so chosen must not be used after the emit.
    if (const MonthDay *chosen = m_sheet.dayOf(m_selected); chosen && chosen->row >= 0)
        emit statementChosen(chosen->row);
}

QRect StatementMonthView::gridRect() const
{
    // A month of 31 days that starts on a Sunday needs 6 + 31 = 37 cells, more than five weeks
    // hold. Fixing six keeps the legend in place from month to month.
    const int weeks = 6;
    return QRect(Margin, Margin + TitleHeight + WeekdayHeight, width() - 2 * Margin, weeks * CellHeight);
}

QRect StatementMonthView::dayRect(const QDate &day) const
{
    if (!m_sheet.dayOf(day))
        return {};
    const QRect grid = gridRect();
    const int cellWidth = grid.width() / 7;
    // For a month starting on a Wednesday the offset is 2, so the 15th has index 16: row 2, column
    // 2, again a Wednesday.
    const int offset = m_sheet.days.first().day.dayOfWeek() - 1; // weeks start on Monday
    const int index = offset + day.day() - 1;
    return QRect(grid.left() + (index % 7) * cellWidth, grid.top() + (index / 7) * CellHeight, cellWidth, CellHeight);
}

// Asks dayRect for each day, so a click meets the cells as they are painted. A point outside them
// gives an invalid date.
QDate StatementMonthView::dayAt(const QPoint &point) const
{
    for (const MonthDay &day : m_sheet.days)
        if (dayRect(day.day).contains(point))
            return day.day;
    return {};
}

QSize StatementMonthView::sizeHint() const
{
    return QSize(2 * Margin + 7 * 44, 2 * Margin + TitleHeight + WeekdayHeight + 6 * CellHeight + LegendHeight);
}

// The height cannot shrink because the cells have a fixed height; the width can, since cells
// divide what the widget has.
QSize StatementMonthView::minimumSizeHint() const
{
    return QSize(2 * Margin + 7 * MinimumCellWidth, sizeHint().height());
}

QString StatementMonthView::describe(const MonthDay &day) const
{
    QString text = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(day.day, QStringLiteral("dd/MM/yyyy, dddd"));
    // A day with a statement is described by its totals first; the reasons for having none come
    // after, a missing working day before a day outside the period. The text serves both the
    // tooltip and the accessible description.
    if (day.status != DayStatus::NoStatement)
        return text
            + QStringLiteral(": %1\nCréditos %2\nDébitos %3")
                  .arg(statusName(day.status), db::formatMoney(MoneyMask, day.credits), db::formatMoney(MoneyMask, day.debits));
    if (day.missing)
        return text + QStringLiteral(": dia útil sem extrato");
    if (!day.listed)
        return text + QStringLiteral(": fora do período listado");
    return text + QStringLiteral(": sem extrato");
}

void StatementMonthView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // There are no days until select has received a valid date.
    if (m_sheet.days.isEmpty())
        return;

    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(palette().windowText().color());
    painter.drawText(QRect(Margin, Margin, width() - 2 * Margin, TitleHeight), Qt::AlignCenter,
                     monthTitle(m_sheet.days.first().day));
    painter.setFont(font());

    const QRect grid = gridRect();
    const int cellWidth = grid.width() / 7;
    static const char *const weekdays[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sáb", "Dom"};
    for (int i = 0; i < 7; ++i)
        painter.drawText(QRect(grid.left() + i * cellWidth, grid.top() - WeekdayHeight, cellWidth, WeekdayHeight),
                         Qt::AlignCenter, QString::fromUtf8(weekdays[i]));

    for (const MonthDay &day : m_sheet.days)
        paintDay(painter, day);
    paintLegend(painter, grid.bottom() + 6);
}

void StatementMonthView::paintDay(QPainter &painter, const MonthDay &day) const
{
    // The inset of one pixel on each side leaves two between neighbouring cells.
    const QRect cell = dayRect(day.day).adjusted(1, 1, -1, -1);
    painter.fillRect(cell, day.listed ? background(day.status) : palette().window().color());
    if (day.missing) {
        // The hatch leaves gaps, so the fill painted before it shows through.
        painter.fillRect(cell, QBrush(MissingColour, Qt::BDiagPattern));
        painter.setPen(QPen(MissingColour, 2));
        painter.drawRect(cell.adjusted(1, 1, -1, -1));
    } else {
        painter.setPen(palette().mid().color());
        painter.drawRect(cell);
    }

    // the day's number in its status colour; greyed outside the period
    const std::optional<QColor> colour = statusColour(day.status);
    painter.setPen(!day.listed ? palette().mid().color() : colour.value_or(palette().text().color()));
    painter.drawText(cell.adjusted(3, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(day.day.day()));

    // credits and debits as bars from the cell's foot, the month's largest total at full height
    if (m_sheet.largest.cents() > 0 && day.status != DayStatus::NoStatement) {
        // Keeps 20 pixels free above the bars for the day's number: a cell of 46 is 44 after the
        // inset, which leaves 24.
        const int full = cell.height() - 20;
        const int barWidth = std::max(3, cell.width() / 6);
        const auto bar = [&](db::Cents amount, int right, const QColor &fill) {
            // Rounds up, so that the smallest amount still shows: with a largest total of 100000
            // cents and 24 pixels, 1 cent gives 1 pixel, 50000 give 12 and zero gives none. The
            // check for a positive largest total above also keeps this division from being by
            // zero.
            const int height = int((amount.abs().cents() * full + m_sheet.largest.cents() - 1) / m_sheet.largest.cents());
            if (height > 0)
                painter.fillRect(QRect(right - barWidth, cell.bottom() - 2 - height, barWidth, height), fill);
        };
        bar(day.credits, cell.right() - 3 - barWidth - 2, CreditColour);
        bar(day.debits, cell.right() - 3, DebitColour);
    }

    // Drawn last, so the frame lies over the hatch and the bars.
    if (day.day == m_selected) {
        painter.setPen(QPen(hasFocus() ? palette().highlight().color() : palette().dark().color(), 3));
        painter.drawRect(cell.adjusted(1, 1, -1, -1));
    }
}

void StatementMonthView::paintLegend(QPainter &painter, int top) const
{
    const int box = 10;
    int x = Margin;
    int y = top;
    // Places one entry and moves x on for the next; x and y are shared by reference, so an entry
    // that would cross the right margin starts a new row for those after it too.
    const auto item = [&](const QBrush &fill, const QColor &border, const QString &text) {
        const int itemWidth = box + 6 + painter.fontMetrics().horizontalAdvance(text) + 12;
        if (x + itemWidth > width() - Margin) {
            x = Margin;
            y += 18;
        }
        painter.fillRect(QRect(x, y + 3, box, box), fill);
        painter.setPen(border);
        painter.drawRect(QRect(x, y + 3, box, box));
        painter.setPen(palette().windowText().color());
        painter.drawText(QPoint(x + box + 6, y + 3 + box), text);
        x += itemWidth;
    };
    // NoStatement must stay out of this list, as statusColour has no value to dereference for it.
    for (DayStatus status : {DayStatus::Open, DayStatus::Divergent, DayStatus::Conciliated})
        item(background(status), *statusColour(status), statusName(status));
    item(QBrush(MissingColour, Qt::BDiagPattern), MissingColour, QStringLiteral("Dia útil sem extrato"));
    item(CreditColour, CreditColour, QStringLiteral("Créditos"));
    item(DebitColour, DebitColour, QStringLiteral("Débitos"));
}

void StatementMonthView::keyPressEvent(QKeyEvent *event)
{
    if (!m_selected.isValid()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QDate first(m_selected.year(), m_selected.month(), 1);
    switch (event->key()) {
    case Qt::Key_Left:
        moveTo(m_selected.addDays(-1));
        break;
    case Qt::Key_Right:
        moveTo(m_selected.addDays(1));
        break;
    case Qt::Key_Up:
        moveTo(m_selected.addDays(-7));
        break;
    case Qt::Key_Down:
        moveTo(m_selected.addDays(7));
        break;
    case Qt::Key_PageUp:
        // addMonths falls back to the last day of a shorter month: 31 March goes to 28 or 29
        // February.
        moveTo(m_selected.addMonths(-1));
        break;
    case Qt::Key_PageDown:
        moveTo(m_selected.addMonths(1));
        break;
    case Qt::Key_Home:
        moveTo(first);
        break;
    case Qt::Key_End:
        // In a month of 30 days this adds 29 to the first. Home and End are clamped like other
        // moves, so they may stop at the period's edge.
        moveTo(first.addDays(first.daysInMonth() - 1));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const MonthDay *day = m_sheet.dayOf(m_selected); day && day->row >= 0)
            emit statementOpened(day->row);
        break;
    default:
        QWidget::keyPressEvent(event);
        // Leaves before the accept below, so a key not handled here can go on to the parent.
        return;
    }
    event->accept();
}

void StatementMonthView::mousePressEvent(QMouseEvent *event)
{
    const QDate day = dayAt(event->position().toPoint());
    if (day.isValid())
        moveTo(day);
    QWidget::mousePressEvent(event);
}

void StatementMonthView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The press that began the double click has already selected the day through mousePressEvent;
    // this opens its statement.
    if (const MonthDay *day = m_sheet.dayOf(dayAt(event->position().toPoint())); day && day->row >= 0)
        emit statementOpened(day->row);
}

bool StatementMonthView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const MonthDay *day = m_sheet.dayOf(dayAt(help->pos())))
            QToolTip::showText(help->globalPos(), describe(*day), this);
        else
            QToolTip::hideText();
        // Handled in both cases, so QWidget does not look for a tooltip of its own.
        return true;
    }
    return QWidget::event(event);
}
