#pragma once

#include <QDate>
#include <QLineEdit>

// The editor of a date cell: the date is typed as dd/mm/yyyy into a mask, digits only, or chosen
// in the calendar that the button at the right end or Alt+Down opens. An empty mask is no date.
class DateCellEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DateCellEdit(QWidget *parent = nullptr);

    // The date shown; null when the mask holds no digit. Text that is no date gives an invalid one.
    QDate date() const;
    void setDate(const QDate &date);
    bool isEmpty() const;

    void showCalendar();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
