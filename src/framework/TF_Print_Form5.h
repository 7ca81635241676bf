#pragma once

#include "TF_Global_Form5.h"

#include <functional>

class QToolButton;

// A report-parameter dialog: "&Visualiza" and "&Imprime" run the derived screen's report actions
// behind a guard, so a second press while an action still runs does nothing.
class TF_Print_Form5 : public TF_Global_Form5
{
    Q_OBJECT

public:
    explicit TF_Print_Form5(QWidget *parent = nullptr);

public slots:
    // The report actions of the derived screen; nothing in the base. sender is the pressed button.
    virtual void B_VisualizaClick(QToolButton *sender);
    virtual void B_ImprimeClick(QToolButton *sender);
    virtual void B_SairClick();

protected:
    using ButtonHandler = std::function<void(QToolButton *sender)>;

    bool FormKeyPress(QKeyEvent *event) override;
    void translateTexts() override;

    // Runs handler for the pressed button unless an action of either button is still running.
    void clickGuarded(QToolButton *button, const ButtonHandler &handler);

    QToolButton *B_Visualiza;
    QToolButton *B_Imprime;
    QToolButton *B_Exportar;
    QToolButton *B_Envia;
    QToolButton *B_Sair;

    // The handlers the guard runs; by default the screen's B_VisualizaClick and B_ImprimeClick.
    ButtonHandler EventoVisualizaFilho;
    ButtonHandler EventoImprimeFilho;

private:
    bool BotaoClicado = false;
};
