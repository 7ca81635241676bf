/*
 * Edits a date as text under an input mask that takes only digits around two fixed slashes. The
 * text is the only state: date and isEmpty read it on each call, and setDate rewrites it. A date
 * picked in the calendar also goes through setDate and is then announced as if it had been typed.
 */
#include "DateCellEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

const QString DateFormat = QStringLiteral("dd/MM/yyyy");

// A small calendar page in the text colour of the palette.
QIcon calendarIcon(const QPalette &palette)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QColor ink = palette.color(QPalette::Text);
    painter.setPen(QPen(ink, 1));
    painter.drawRect(QRectF(2.5, 3.5, 11, 10));
    painter.fillRect(QRectF(3, 4, 10, 2.5), ink);
    // The day squares start at x 4.5, 7.5 and 10.5 and at y 8 and 10.5; the last one ends at 12,
    // inside the frame line at 13.5.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            painter.fillRect(QRectF(4.5 + 3 * column, 8 + 2.5 * row, 1.5, 1.5), ink);
    return QIcon(pixmap);
}

} // namespace

DateCellEdit::DateCellEdit(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999"));
    QAction *calendar = addAction(calendarIcon(palette()), QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setToolTip(tr("Calendário (Alt+Seta abaixo)"));
    connect(calendar, &QAction::triggered, this, &DateCellEdit::showCalendar);
}

bool DateCellEdit::isEmpty() const
{
    const QString shown = text();
    // The mask keeps its slashes in text(), so a blank box gives "//" and not an empty string;
    // only a digit shows that something was entered.
    return std::none_of(shown.cbegin(), shown.cend(), [](QChar c) { return c.isDigit(); });
}

QDate DateCellEdit::date() const
{
    return isEmpty() ? QDate() : QDate::fromString(text(), DateFormat);
}

void DateCellEdit::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(DateFormat) : QString());
}

void DateCellEdit::showCalendar()
{
    auto *calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    // A popup closes on a click outside it, and closing deletes it, so each opening builds a new
    // calendar.
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setGridVisible(true);
    const QDate shown = date();
    if (shown.isValid())
        calendar->setSelectedDate(shown);
    connect(calendar, &QCalendarWidget::activated, this, [this, calendar](const QDate &chosen) {
        setDate(chosen);
        // setText sends textChanged but not textEdited, so whoever listens for user edits is told
        // here.
        Q_EMIT textEdited(text());
        calendar->close();
    });
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
    calendar->setFocus();
}

void DateCellEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
