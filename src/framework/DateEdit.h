#pragma once

#include "DateSections.h"

#include <QLineEdit>

// The date box of every screen and of the grids' date cells: dd/mm/yyyy typed as people type it
// ("15/09/2022", "15092022", "15/9/2022"), section by section (DateSections), with a calendar to pick
// from (F4, Alt+Down or the button at its right end).
//
// What is typed is checked when the box is left for another control, never while it is typed: a date
// that does not exist is refused with a message that says why, and the focus stays in the box with
// the wrong section selected. Tab and Shift+Tab leave the box; Left and Right (and the separators)
// move between its sections; Esc drops what was typed and shows the date the box holds again.
class DateEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DateEdit(QWidget *parent = nullptr);

    // The date the box holds: the last one it accepted. Null only in a box that may be left empty.
    QDate date() const { return m_date; }
    void setDate(const QDate &date);

    // A box that may be left empty, holding no date (a cell of a date column that takes none).
    void setEmptyAllowed(bool allowed) { m_emptyAllowed = allowed; }
    // Off for a grid cell's editor: the grid checks what was typed (reading()) when the cell is left.
    void setCheckedOnLeaving(bool checked) { m_checkedOnLeaving = checked; }

    // What is typed now: a date, no date, or why it is none.
    DateSections::Reading reading() const;

    void showCalendar();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The date the box holds changed: typed and left, picked in the calendar, or set.
    void dateChanged(const QDate &date);
    // The box was left for another control holding a date it accepted, changed or not.
    void dateConfirmed(const QDate &date);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // Takes the date as the one the box holds and shows it.
    void hold(const QDate &date);
    bool typedSomething() const { return !(m_sections == DateSections::of(m_date)); }
    // Shows the sections, the current one selected (or the cursor behind what was typed in it).
    void showSections();
    void typeText(const QString &text);
    void selectClickedSection();
    // Keeps the focus after a refusal and tells why once the focus is back.
    void refuse(const DateSections::Reading &reading);

    DateSections m_sections;
    QDate m_date;
    bool m_emptyAllowed = false;
    bool m_checkedOnLeaving = true;
    // the focus comes back after a refusal: what was typed stays, the wrong section selected
    bool m_keepSections = false;
};
