#pragma once

#include "StatementReports.h"
#include "TF_Print_Form5.h"

class QRadioButton;

// The report screen of the statement browser: the listing of the browser's statements or the
// conference of its current statement, shown in the preview or printed.
class TF_ExtratoBancarioRelatorio : public TF_Print_Form5
{
    Q_OBJECT
public:
    // selecao: what the browser shows; its account becomes SequencialContaCorrente.
    explicit TF_ExtratoBancarioRelatorio(const statement::SelecaoExtrato &selecao, QWidget *parent = nullptr);

    // The browser's current account when the screen was opened.
    QVariant SequencialContaCorrente;

public slots:
    // Both buttons: "&Visualiza" shows the chosen report in the preview, "&Imprime" prints it.
    void B_VisualizaClick(QToolButton *sender) override;
    void B_ImprimeClick(QToolButton *sender) override;

private:
    report::Report relatorioEscolhido() const;

    QRadioButton *RB_Listagem;
    QRadioButton *RB_Conferencia;
    statement::SelecaoExtrato m_selecao;
};
