#pragma once

#include "TF_Global_Form5.h"

class QAction;
class QToolButton;

// A single dialog with a "&Sair" button. Esc (the context menu item Sair1) presses that button, so
// a derived screen's B_SairClick governs Esc too.
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT

public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);

public slots:
    virtual void B_SairClick();
    void Sair1Click();

protected:
    bool FormKeyPress(QKeyEvent *event) override;
    void translateTexts() override;

    QToolButton *B_Sair;
    QAction *Sair1;

};
