/*
 * Ends a parameter dialog with Accepted or Rejected after asking the focused control to give up
 * the focus. That step lets the control finish its input before the caller reads it.
 */
#include "TFilter5.h"

#include "ExceptionHook.h"

#include <QToolButton>

TFilter5::TFilter5(QWidget *parent) : TF_Global_Form5(parent)
{
    SpeedButton2 = addToolButton(QStringLiteral("SpeedButton2"));
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"));
    connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TFilter5::SpeedButton2Click);
    connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TFilter5::SpeedButton1Click);
    setKeyPreview(true);
    translateTexts();
}

void TFilter5::SpeedButton2Click()
{
    // A control that refuses its value (a number out of range) keeps the dialog open.
    if (takeFocusAway())
        accept();
}

void TFilter5::SpeedButton1Click()
{
    // The answer is ignored on purpose of cancelling: a refused value does not hold the dialog
    // open here.
    takeFocusAway();
    reject();
}

bool TFilter5::FormKeyPress(QKeyEvent *event)
{
    return navigateOnEnter(EnterNavigation::MemosAreLeft, event);
}

void TFilter5::translateTexts()
{
    SpeedButton2->setText(tr("&OK"));
    SpeedButton1->setText(tr("&Cancela"));
}
