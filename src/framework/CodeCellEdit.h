#pragma once

#include <QLineEdit>

// The editor of a code cell: the code is typed in, or chosen through a search that the button at
// the right end or F3 asks for.
class CodeCellEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CodeCellEdit(QWidget *parent = nullptr);

signals:
    void lookupRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
