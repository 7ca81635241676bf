#include "DateEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>

namespace {

// The day and month sections of "dd/MM/yyyy" in the box's text.
constexpr int DayLength = 2;
constexpr int MonthStart = 3;
constexpr int MonthLength = 2;

// A whole day of 29 to 31 and a month of the year: a date once a month with that day is typed.
bool dayWaitingForItsMonth(const QString &text)
{
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3 || parts.at(0).size() != DayLength)
        return false;
    bool dayRead = false;
    bool monthRead = false;
    const int day = parts.at(0).toInt(&dayRead);
    const int month = parts.at(1).toInt(&monthRead);
    return dayRead && monthRead && day >= 29 && day <= 31 && month >= 1 && month <= 12;
}

// A lone "3" as the day while the shown month has fewer than 30 days: the base would take it as
// the 3rd at once, though a 30th or 31st of the month typed next may follow.
bool dayThatMayGrow(const QString &text, int pos)
{
    const QStringList parts = text.split(u'/');
    if (pos != 1 || parts.size() != 3 || parts.at(0) != QLatin1String("3"))
        return false;
    const QDate firstOfMonth(parts.at(2).toInt(), parts.at(1).toInt(), 1);
    return firstOfMonth.isValid() && firstOfMonth.daysInMonth() < 30;
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    lineEdit()->installEventFilter(this);
}

QValidator::State DateEdit::validate(QString &input, int &pos) const
{
    const QString typed = input;
    if (dayThatMayGrow(typed, pos))
        return QValidator::Intermediate;
    const QValidator::State state = QDateEdit::validate(input, pos);
    // the base cuts the day to the shown month's last while the day is being typed
    if (pos <= DayLength && input != typed && dayWaitingForItsMonth(typed)) {
        input = typed;
        return QValidator::Intermediate;
    }
    return state;
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    QDateEdit::keyPressEvent(event);
    // a day kept waiting does not move on by itself: the month is typed next
    if (currentSection() == DaySection && !event->text().isEmpty() && event->text().front().isDigit()
        && lineEdit()->cursorPosition() == DayLength && dayWaitingForItsMonth(lineEdit()->text()))
        lineEdit()->setSelection(MonthStart, MonthLength);
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    if (event->reason() == Qt::BacktabFocusReason)
        setSelectedSection(DaySection);
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = QDateEdit::eventFilter(watched, event);
    // a plain click (no text dragged over) leaves the cursor in a section: the section is selected
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !lineEdit()->hasSelectedText()
        && currentSection() != NoSection)
        setSelectedSection(currentSection());
    return handled;
}
