/*
 * A line edit for numbers whose text is the only store of the value: value() parses it and
 * setValue formats it. Key presses are sorted by classify and then checked in keyPressEvent, which
 * passes them to the helpers for sign, separator and digits. With the focus the plain text is
 * edited; without it the number is painted in its display format. The range is checked when the
 * focus leaves.
 */
#include "TNumEdit.h"

#include "FormatSettings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

QChar decimalSeparator()
{
    return FormatSettings::current().decimalSeparator;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Leaving for another window or a popup is no exit from the control.
bool leavesWindowOnly(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
        || reason == Qt::MenuBarFocusReason;
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
    setValue(0);
}

// Keeps digits and the first decimal separator and skips the rest. With a comma as separator,
// "-1.234,50" becomes "01234.50" and gives -1234.5. The leading 0 makes empty text read as 0, and
// a minus before zero is dropped.
double TNumEdit::value() const
{
    const QChar separator = decimalSeparator();
    QString number = QStringLiteral("0");
    bool separatorSeen = false;
    for (QChar c : text()) {
        if (isAsciiDigit(c)) {
            number += c;
        } else if (c == separator && !separatorSeen) {
            number += u'.';
            separatorSeen = true;
        }
    }
    const double magnitude = number.toDouble();
    return magnitude != 0 && text().startsWith(u'-') ? -magnitude : magnitude;
}

void TNumEdit::setValue(double value)
{
    setText(FormatSettings::current().formatNumber(value, m_decimals, false));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    // Read before m_decimals changes, since the text is then rebuilt from this number.
    const double current = value();
    m_decimals = qBound(0, decimals, 255);
    setValue(current);
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    QLineEdit::setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool show)
{
    m_showSeparator = show;
    update();
}

QString TNumEdit::formattedText() const
{
    return FormatSettings::current().formatNumber(value(), m_decimals, m_showSeparator);
}

bool TNumEdit::isOutOfRange() const
{
    // Both limits at 0 mean no limits, so a range of exactly 0 to 0 cannot be expressed.
    if (m_minValue == 0 && m_maxValue == 0)
        return false;
    const double current = value();
    return current > m_maxValue || current < m_minValue;
}

void TNumEdit::soundBeep()
{
    emit beeped();
    QApplication::beep();
}

// Also true for empty text, where both sizes are 0; the callers then simply insert.
bool TNumEdit::wholeTextSelected() const
{
    return selectedText().size() == text().size();
}

TNumEdit::KeyKind TNumEdit::classify(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
        return KeyKind::Clipboard;
    if (event->key() == Qt::Key_Backspace)
        return KeyKind::Backspace;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Ctrl together with Alt is let through to the checks below, because Windows reports AltGr
    // that way and it types characters.
    if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier))
        return KeyKind::Passed; // menu accelerators
    if ((modifiers & Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return KeyKind::ControlLetter;
    if (event->text().isEmpty() || !event->text().at(0).isPrint())
        return KeyKind::Passed;
    return KeyKind::Character;
}

QChar TNumEdit::typedCharacter(const QKeyEvent *event)
{
    const QChar typed = event->text().at(0);
    // Comma and point both count as the decimal key, whichever one the settings use.
    return typed == u',' || typed == u'.' ? decimalSeparator() : typed;
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    const KeyKind kind = classify(event);
    if (isReadOnly() || kind == KeyKind::Passed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    const QChar separator = decimalSeparator();
    const QChar typed = kind == KeyKind::Character ? typedCharacter(event) : QChar();
    const bool accepted = kind == KeyKind::Clipboard || kind == KeyKind::Backspace
        || (kind == KeyKind::Character && (isAsciiDigit(typed) || typed == u'-' || typed == separator));
    // Nothing may go in front of the minus: in "-5" with the caret at 0, a digit would give "1-5".
    // A typed minus is exempt, as it removes the sign.
    const bool inFrontOfMinus = value() < 0 && cursorPosition() == 0 && !hasSelectedText() && typed != u'-';
    if (!accepted || inFrontOfMinus || (typed == separator && m_decimals == 0)) {
        soundBeep();
        return;
    }
    if (typed == u'-') {
        toggleSign();
    } else if (typed == separator) {
        typeDecimalSeparator();
    } else if (kind == KeyKind::Character) {
        if (makeRoomForDigit())
            insert(QString(typed));
    } else {
        QLineEdit::keyPressEvent(event);
    }
}

// A fully selected text is replaced by a lone minus; a value of 0 otherwise stays as it is. The
// caret is kept by its distance from the end: "12|3" becomes "-12|3".
void TNumEdit::toggleSign()
{
    if (wholeTextSelected()) {
        insert(QStringLiteral("-"));
        return;
    }
    const qsizetype distanceFromEnd = text().size() - cursorPosition();
    const double current = value();
    if (current > 0)
        setText(u'-' + text());
    else if (current < 0)
        setText(text().mid(1));
    setCursorPosition(int(text().size() - distanceFromEnd));
}

// An existing separator is only stepped over. Otherwise the digits after the caret become decimals
// and the surplus is cut: with 2 decimals, "12|345" is shortened to "1234" and becomes "12,34".
void TNumEdit::typeDecimalSeparator()
{
    const QChar separator = decimalSeparator();
    const qsizetype existing = text().indexOf(separator);
    if (existing >= 0 && !wholeTextSelected()) {
        setCursorPosition(int(existing + 1));
        return;
    }
    const int caret = cursorPosition();
    if (!wholeTextSelected() && caret + m_decimals < text().size()) {
        setText(text().left(caret + m_decimals));
        setCursorPosition(caret);
    }
    insert(QString(separator));
}

// Once all decimals are filled, a digit typed among them pushes out the last one: 9 typed into
// "12,|34" gives "12,93". At the very end there is nothing to push out, so it beeps and refuses.
bool TNumEdit::makeRoomForDigit()
{
    const qsizetype separatorAt = text().indexOf(decimalSeparator());
    const int caret = cursorPosition();
    const bool complete = separatorAt >= 0 && caret > separatorAt && text().size() - separatorAt - 1 >= m_decimals;
    if (!complete || hasSelectedText())
        return true;
    if (caret == text().size()) {
        soundBeep();
        return false;
    }
    setText(text().chopped(1));
    setCursorPosition(caret);
    return true;
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    setText(FormatSettings::current().formatNumber(value(), m_decimals, false));
    selectAll();
    // The click that brings the focus is handled after this event and would clear the selection,
    // so mousePressEvent selects again once.
    m_selectAllOnClick = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (m_selectAllOnClick && event->button() == Qt::LeftButton)
        selectAll();
    m_selectAllOnClick = false;
}

// A value out of range takes the focus back, with a beep only if nobody listens to outOfRange.
// Switching windows or opening a popup skips the check.
void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_selectAllOnClick = false;
    if (!leavesWindowOnly(event->reason()) && isOutOfRange()) {
        if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::outOfRange)))
            emit outOfRange();
        else
            soundBeep();
        selectAll();
        setFocus(Qt::OtherFocusReason);
        return;
    }
    update();
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus())
        QLineEdit::paintEvent(event);
    else
        paintFormattedValue();
}

// Draws the frame and formattedText() itself, so display separators never enter the text that is
// edited.
void TNumEdit::paintFormattedValue()
{
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    constexpr int horizontalMargin = 2; // the edit's own margin beside the frame
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    area = area.marginsRemoved(textMargins()).adjusted(horizontalMargin, 0, -horizontalMargin, 0);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.setFont(font());
    painter.drawText(area, int(alignment()), formattedText());
}
