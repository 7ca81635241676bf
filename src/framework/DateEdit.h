#pragma once

#include <QDateEdit>

// A date box as the screens use it: dd/mm/yyyy with a calendar to pick from. A day is typed before
// its month, so a day of 29 to 31 that the shown month lacks (31 while June is shown) waits for the
// month typed next instead of being cut to the shown month's last day; left without a month that has
// it, the box goes back to its last valid date. A lone 3 waits likewise while February is shown,
// and is the 3rd when the box is left. Entered with Shift+Tab as with Tab, the day is selected, so a
// whole date is typed day first whichever way the box was entered; a click on a section selects that
// section, so what is typed next replaces it.
class DateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
