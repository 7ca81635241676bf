/*
 * Gives a dialog one closing route: the button and the Sair1 action both end in the virtual
 * B_SairClick. The action clicks the button instead of calling close itself, so a disabled button
 * also stops Esc.
 */
#include "TF_Single_Form5.h"

#include "ExceptionHook.h"

#include <QAction>
#include <QToolButton>

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : TF_Global_Form5(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    B_Sair = addToolButton(QStringLiteral("B_Sair"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela"));
    connectGuarded(B_Sair, &QToolButton::clicked, this, &TF_Single_Form5::B_SairClick);

    Sair1 = new QAction(this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    connectGuarded(Sair1, &QAction::triggered, this, &TF_Single_Form5::Sair1Click);
    addAction(Sair1);
    // Builds the context menu from the widget's actions, so Sair1 appears there because of the
    // addAction above, which also makes its shortcut work.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    setKeyPreview(true);
    translateTexts();
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::Sair1Click()
{
    B_Sair->click();
}

bool TF_Single_Form5::FormKeyPress(QKeyEvent *event)
{
    return navigateOnEnter(EnterNavigation::MemosTakeEnter, event);
}

void TF_Single_Form5::translateTexts()
{
    B_Sair->setText(tr("&Sair"));
    Sair1->setText(tr("&Sair"));
}
