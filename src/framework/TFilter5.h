#pragma once

#include "TF_Global_Form5.h"

class QToolButton;

// A parameter dialog ended with "&OK" (SpeedButton2) or "&Cancela" (SpeedButton1).
class TFilter5 : public TF_Global_Form5
{
    Q_OBJECT

public:
    explicit TFilter5(QWidget *parent = nullptr);

public slots:
    // Ends the dialog with Accepted once the current control has let go of the focus.
    virtual void SpeedButton2Click();
    // Ends the dialog with Rejected.
    virtual void SpeedButton1Click();

protected:
    bool FormKeyPress(QKeyEvent *event) override;
    void translateTexts() override;

    QToolButton *SpeedButton2;
    QToolButton *SpeedButton1;

};
