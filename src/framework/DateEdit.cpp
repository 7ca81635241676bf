/*
 * Lets a date be typed section by section: m_sections holds the day, month and year being typed,
 * m_date the last date taken over. The line edit's text is only a picture of m_sections; keys,
 * paste and input methods change the sections, then showSections writes the text and places the
 * cursor or selection. What was typed reaches m_date through hold, once the box loses the focus
 * and the reading is not refused. A refused reading brings the focus back to the wrong section.
 * With m_checkedOnLeaving off, the owner has to call reading itself.
 */
#include "DateEdit.h"

#include "ExceptionHook.h"
#include "MessageService.h"

#include <QAction>
#include <QCalendarWidget>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

namespace {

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
    // The squares start at x 4.5, 7.5 and 10.5 and at y 8 and 10.5, which keeps them below the
    // header strip ending at 6.5.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            painter.fillRect(QRectF(4.5 + 3 * column, 8 + 2.5 * row, 1.5, 1.5), ink);
    return QIcon(pixmap);
}

// The window lost the keyboard for a moment (a message, a popup): the box is not left.
bool leavesWindowOnly(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

// F4 counts only without modifiers, so Alt+F4 is still left to the window.
bool opensCalendar(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)
        || (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier);
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent)
{
    // The line edit's own menu and dropped text would change the text without changing m_sections,
    // and the next showSections would overwrite it.
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setAcceptDrops(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QAction *calendar = addAction(calendarIcon(palette()), QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setToolTip(tr("Calendário (F4)"));
    connect(calendar, &QAction::triggered, this, &DateEdit::showCalendar);
    showSections();
}

void DateEdit::setDate(const QDate &date)
{
    hold(date);
}

// The sections are rebuilt even when the date is the same, so leftovers of typing go away, but
// dateChanged is sent only for a different date. The comparison has to come before the assignment,
// and the signal comes last so that its receivers find the new date in place.
void DateEdit::hold(const QDate &date)
{
    const bool changed = date != m_date;
    m_date = date;
    m_sections = DateSections::of(date);
    showSections();
    if (changed)
        emit dateChanged(m_date);
}

// Reads the sections as they stand and leaves m_date alone. Callers test refused() before they
// take the date over.
DateSections::Reading DateEdit::reading() const
{
    return m_sections.read(m_emptyAllowed);
}

void DateEdit::showSections()
{
    const QString shown = m_sections.text();
    // Setting the text moves the cursor and drops the selection, so it is done only for a
    // different text. It sends no textEdited; the input handlers send that themselves.
    if (text() != shown)
        QLineEdit::setText(shown);
    if (!hasFocus())
        return;
    const DateSections::Section section = m_sections.current();
    const int start = m_sections.start(section);
    if (m_sections.isSelected())
        setSelection(start, m_sections.length(section));
    else
        setCursorPosition(start + m_sections.length(section));
}

void DateEdit::typeText(const QString &typed)
{
    for (const QChar c : typed)
        m_sections.type(c);
}

// Accepting the ShortcutOverride makes Qt deliver Esc as an ordinary key press, where
// keyPressEvent puts the sections back. Otherwise a shortcut of the window could take the key
// first.
bool DateEdit::event(QEvent *event)
{
    // Esc first drops what was typed; only a box showing its date leaves Esc to its window
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !isReadOnly() && typedSomething()) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if (opensCalendar(event)) {
        showCalendar();
        return;
    }
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Compared at the end, so that moving between sections, which leaves the text as it was, sends
    // no textEdited.
    const QString before = text();
    if (event->matches(QKeySequence::Paste)) {
        // Pasted text fills the date from the day on, whichever section was current.
        m_sections.enter(DateSections::Day);
        typeText(QGuiApplication::clipboard()->text());
    } else if (event->matches(QKeySequence::Copy)) {
        QLineEdit::keyPressEvent(event);
        return;
    } else {
        switch (event->key()) {
        case Qt::Key_Escape:
            if (!typedSomething()) {
                event->ignore();
                return;
            }
            // Back to the last date taken over; the changed text still goes out as textEdited
            // below.
            m_sections = DateSections::of(m_date);
            break;
        case Qt::Key_Left:
            m_sections.moveLeft();
            break;
        case Qt::Key_Right:
            m_sections.moveRight();
            break;
        case Qt::Key_Home:
            m_sections.enter(DateSections::Day);
            break;
        case Qt::Key_End:
            m_sections.enter(DateSections::Year);
            break;
        case Qt::Key_Backspace:
            m_sections.erase();
            break;
        case Qt::Key_Delete:
            m_sections.clear();
            break;
        default: {
            const QString typed = event->text();
            if (typed.size() != 1 || !typed.front().isPrint()
                || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
                event->ignore(); // Enter, Up, Down and the window's keys go on to the window
                return;
            }
            m_sections.type(typed.front()); // a character that is no part of a date is not taken
        }
        }
    }
    showSections();
    if (text() != before)
        emit textEdited(text());
}

// Only committed text is typed into the sections. The base handler is not called, as it would
// insert the text into the line edit directly.
void DateEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (isReadOnly() || event->commitString().isEmpty())
        return;
    typeText(event->commitString());
    showSections();
    emit textEdited(text());
}

// The base handler may select the whole text, so showSections runs last to put the section's
// selection back. m_keepSections works for one entry only: it keeps the section that refuse chose
// from being replaced by the day. After a mouse click, mousePressEvent chooses the section
// instead.
void DateEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (m_keepSections)
        m_keepSections = false;
    else if (!leavesWindowOnly(event->reason()) && event->reason() != Qt::MouseFocusReason)
        m_sections.enter(DateSections::Day); // a whole date is typed day first, however the box was entered
    showSections();
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (leavesWindowOnly(event->reason()) || !m_checkedOnLeaving) {
        showSections();
        return;
    }
    // The sections are left before they are tested and read, so both work on their final state.
    m_sections.leave();
    if (typedSomething()) {
        const DateSections::Reading typed = reading();
        if (typed.refused()) {
            refuse(typed);
            return;
        }
        hold(typed.date);
    }
    showSections();
    // Sent on each checked leaving that is not refused, even if nothing was typed; a new date has
    // already sent dateChanged from hold.
    emit dateConfirmed(m_date);
}

// m_keepSections has to be set before setFocus, because the focus event it causes would otherwise
// move to the day. The refusal text is copied into the queued call, since the reading belongs to
// focusOutEvent and is gone by the time the message is shown.
void DateEdit::refuse(const DateSections::Reading &reading)
{
    m_sections.enter(reading.wrong);
    m_keepSections = true;
    setFocus(Qt::OtherFocusReason);
    showSections();
    // told once the focus change that left the box is over; a window closed meanwhile needs no date
    QMetaObject::invokeMethod(
        this,
        [this, refusal = reading.refusal] {
            if (isVisible())
                ExceptionHook::guard([&refusal] { MessageService::error(refusal); });
        },
        Qt::QueuedConnection);
}

// Relies on the cursor position that the base mouse press has just set, so mousePressEvent calls
// the base first.
void DateEdit::selectClickedSection()
{
    if (!hasFocus())
        return;
    m_sections.enter(m_sections.sectionAt(cursorPosition()));
    showSections();
}

void DateEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    selectClickedSection();
}

void DateEdit::mouseMoveEvent(QMouseEvent *event)
{
    // no text is dragged over: a click picks a section
    event->accept();
}

void DateEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    showSections();
}

void DateEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base handler would select text across sections; the first press has already placed the
    // cursor.
    event->accept();
    selectClickedSection();
}

void DateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    auto *calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setGridVisible(true);
    // The calendar opens on what is typed if that reads as a date, otherwise on the last date
    // taken over, and with neither on its own default.
    const DateSections::Reading typed = reading();
    const QDate shown = typed.date.isValid() ? typed.date : m_date;
    if (shown.isValid())
        calendar->setSelectedDate(shown);
    // Closing comes first: the hide event takes the focus back to the box through eventFilter, so
    // showSections inside hold can place the selection. The calendar is deleted later, not within
    // close. A mouse click arrives as clicked and Enter as activated, hence the two connections.
    const auto pick = [this, calendar](const QDate &chosen) {
        calendar->close();
        hold(chosen);
        emit textEdited(text());
    };
    connect(calendar, &QCalendarWidget::clicked, this, pick);
    connect(calendar, &QCalendarWidget::activated, this, pick);
    calendar->installEventFilter(this);
    // below the box, or above it where the screen ends first; always on the screen
    QRect frame(mapToGlobal(QPoint(0, height())), calendar->sizeHint());
    if (const QScreen *shownOn = screen()) {
        const QRect area = shownOn->availableGeometry();
        // For a box 24 high at y 1000 on a screen ending at 1039, a calendar 200 high would cover
        // 1024 to 1223; it is moved to 800 to 999, just above the box.
        if (frame.bottom() > area.bottom())
            frame.moveBottom(mapToGlobal(QPoint(0, 0)).y() - 1);
        // right() is the last pixel inside the area, hence the + 1: on an area from 0 to 1919, a
        // calendar 300 wide starts at 1620 at most. The inner max keeps the upper bound from
        // falling below the lower one, which std::clamp does not allow; a calendar larger than the
        // screen then starts at its left or top edge.
        frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
        frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
    }
    calendar->move(frame.topLeft());
    calendar->show();
    calendar->setFocus();
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    // the calendar closed, a date picked or Esc pressed: the keyboard is back in the box
    if (event->type() == QEvent::Hide && qobject_cast<QCalendarWidget *>(watched))
        setFocus(Qt::PopupFocusReason);
    return QLineEdit::eventFilter(watched, event);
}

QSize DateEdit::sizeHint() const
{
    // the line edit's hint holds 17 "x"; this box holds one date, beside its calendar button
    QSize hint = QLineEdit::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    // Swaps the 17 "x" for the widest date text plus one spare character and keeps the margins and
    // button space. With an "x" of 7, a date of 62 and an average of 6, a hint of 150 becomes 150
    // - 119 + 62 + 6 = 99.
    hint.setWidth(hint.width() - 17 * metrics.horizontalAdvance(u'x') + metrics.horizontalAdvance(QStringLiteral("00/00/0000"))
                  + metrics.averageCharWidth());
    return hint;
}

// Keeps a layout from squeezing the box until part of the date is cut off.
QSize DateEdit::minimumSizeHint() const
{
    return sizeHint();
}
