#pragma once

#include "MonthSheet.h"

#include <QColor>
#include <QWidget>
#include <optional>

// The month of the listed account at a glance, beside the statement list: each day coloured by the status
// of its statements, the working days without one marked, and the day's credits and debits as bars.
// The arrows move the selected day (a week up and down), Page Up and Page Down the month, Home and End
// go to the month's first and last day, Enter opens the day's statement; the selection stays within the
// listed period.
class StatementMonthView : public QWidget
{
    Q_OBJECT
public:
    explicit StatementMonthView(QWidget *parent = nullptr);

    // The statements of the list and its period; today decides which working days are missing.
    void setStatements(const QVector<statement::ListedStatement> &statements, const QDate &periodFirst,
                       const QDate &periodLast, const QDate &today);
    // Shows the month of day with day selected, without telling it back.
    void select(const QDate &day);

    QDate selectedDay() const { return m_selected; }
    const statement::MonthSheet &sheet() const { return m_sheet; }
    // The frame of a day in the widget; empty for a day outside the month shown.
    QRect dayRect(const QDate &day) const;

    // The text colour of a statement of each status (the list's too): blue open, red divergent, green
    // reconciled; none without a statement.
    static std::optional<QColor> statusColour(statement::DayStatus status);
    // The background of a day of each status: its text colour, lightened.
    static QColor background(statement::DayStatus status);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user moved to a day with a statement: row is the list's row of its first statement.
    void statementChosen(int row);
    // Enter or a double click on a day with a statement.
    void statementOpened(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void moveTo(QDate day);
    QDate dayAt(const QPoint &point) const;
    QRect gridRect() const;
    void paintDay(QPainter &painter, const statement::MonthDay &day) const;
    void paintLegend(QPainter &painter, int top) const;
    QString describe(const statement::MonthDay &day) const;

    QVector<statement::ListedStatement> m_statements;
    QDate m_periodFirst;
    QDate m_periodLast;
    QDate m_today;
    QDate m_selected;
    statement::MonthSheet m_sheet;
};
