/*
 * Sets up the tool buttons of a report-parameter dialog and takes each press of the view and print
 * buttons through the same steps. A click runs inside ExceptionHook::guard, which calls
 * clickGuarded, which calls the stored handler, which by default calls the virtual slot of the
 * derived screen. BotaoClicado is shared by both buttons, so a running preview also blocks
 * printing.
 */
#include "TF_Print_Form5.h"

#include "ExceptionHook.h"

#include <QLayout>
#include <QPointer>
#include <QScopeGuard>
#include <QToolButton>

TF_Print_Form5::TF_Print_Form5(QWidget *parent) : TF_Global_Form5(parent)
{
    setWindowTitle(QStringLiteral("Relatorio"));
    // The dialog keeps its layout's size hint: the user cannot resize it, and it adapts when a
    // hidden button is shown.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    B_Visualiza = addToolButton(QStringLiteral("B_Visualiza"));
    B_Visualiza->setToolTip(QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime = addToolButton(QStringLiteral("B_Imprime"));
    B_Imprime->setToolTip(QStringLiteral("Imprimir o relatório"));
    B_Exportar = addToolButton(QStringLiteral("B_Exportar"));
    B_Exportar->setToolTip(QStringLiteral("Exportar"));
    B_Exportar->hide();
    B_Envia = addToolButton(QStringLiteral("B_Envia"));
    B_Envia->setToolTip(QStringLiteral("Enviar E-mail"));
    B_Envia->hide();
    B_Sair = addToolButton(QStringLiteral("B_Sair"));
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    // The virtual call happens at the click, so an override in the derived screen is reached
    // although this is set in the base constructor.
    EventoVisualizaFilho = [this](QToolButton *sender) { B_VisualizaClick(sender); };
    EventoImprimeFilho = [this](QToolButton *sender) { B_ImprimeClick(sender); };
    connect(B_Visualiza, &QToolButton::clicked, this,
            [this] { ExceptionHook::guard([this] { clickGuarded(B_Visualiza, EventoVisualizaFilho); }); });
    connect(B_Imprime, &QToolButton::clicked, this,
            [this] { ExceptionHook::guard([this] { clickGuarded(B_Imprime, EventoImprimeFilho); }); });
    connectGuarded(B_Sair, &QToolButton::clicked, this, &TF_Print_Form5::B_SairClick);

    setKeyPreview(true);
    translateTexts();
}

void TF_Print_Form5::B_VisualizaClick(QToolButton *)
{
}

void TF_Print_Form5::B_ImprimeClick(QToolButton *)
{
}

void TF_Print_Form5::B_SairClick()
{
    close();
}

void TF_Print_Form5::clickGuarded(QToolButton *button, const ButtonHandler &handler)
{
    // Read before takeFocusAway, which would lose it. QPointer turns null if the handler destroys
    // the widget.
    const QPointer<QWidget> focused = focusWidget();
    // A control that refuses its value (a number out of range) must not reach the report.
    if (!takeFocusAway() || BotaoClicado)
        return;
    BotaoClicado = true;
    // Runs on every way out, also when handler throws; otherwise the flag would stay set and both
    // buttons would remain dead.
    const auto release = qScopeGuard([this, focused] {
        BotaoClicado = false;
        // the keys go on where they were: to the option or field the report was chosen with
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
    });
    handler(button);
}

bool TF_Print_Form5::FormKeyPress(QKeyEvent *event)
{
    return navigateOnEnter(EnterNavigation::MemosTakeEnter, event);
}

void TF_Print_Form5::translateTexts()
{
    B_Visualiza->setText(tr("&Visualiza"));
    B_Imprime->setText(tr("&Imprime"));
    B_Exportar->setText(tr("E&xportar"));
    B_Envia->setText(tr("&Envia"));
    B_Sair->setText(tr("&Sair"));
}
