/*
 * Builds the listing or the conference from the selection copied at construction, then prints it
 * or shows it in the preview, with both buttons sharing one handler that tells them apart by the
 * sender.
 */
#include "TF_ExtratoBancarioRelatorio.h"

#include "ModuleError.h"
#include "ReportPrinter.h"
#include "ReportRenderer.h"
#include "TF_Preview.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TF_ExtratoBancarioRelatorio::TF_ExtratoBancarioRelatorio(const statement::SelecaoExtrato &selecao, QWidget *parent)
    : TF_Print_Form5(parent), SequencialContaCorrente(selecao.sequencialContaCorrente), m_selecao(selecao)
{
    setObjectName(QStringLiteral("F_ExtratoBancarioRelatorio"));
    setWindowTitle(QStringLiteral("Imprime Extrato Bancário"));

    auto *relatorio = new QGroupBox(QStringLiteral("Relatório"), clientArea());
    relatorio->setObjectName(QStringLiteral("RG_Relatorio"));
    RB_Listagem = new QRadioButton(QStringLiteral("Listagem"), relatorio);
    RB_Listagem->setObjectName(QStringLiteral("RB_Listagem"));
    // One option is checked from the start, so relatorioEscolhido can take "not Listagem" to mean
    // Conferência.
    RB_Listagem->setChecked(true);
    RB_Conferencia = new QRadioButton(QStringLiteral("Conferência"), relatorio);
    RB_Conferencia->setObjectName(QStringLiteral("RB_Conferencia"));
    auto *opcoes = new QVBoxLayout(relatorio);
    opcoes->addWidget(RB_Listagem);
    opcoes->addWidget(RB_Conferencia);

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(16, 12, 16, 16);
    layout->addWidget(relatorio);
    relatorio->setMinimumWidth(300);
}

// The listing needs the main table, so its absence throws before any preview or printer is opened.
// The listing takes its account from the public SequencialContaCorrente, while the conference
// works from m_selecao alone.
report::Report TF_ExtratoBancarioRelatorio::relatorioEscolhido() const
{
    if (RB_Listagem->isChecked()) {
        if (!m_selecao.mainTable)
            throw ModuleError(QStringLiteral("Não há lista de extratos para imprimir."));
        return statement::ppReport1(*m_selecao.mainTable, SequencialContaCorrente);
    }
    return statement::ppReportConferencia(m_selecao);
}

void TF_ExtratoBancarioRelatorio::B_VisualizaClick(QToolButton *sender)
{
    const report::Report relatorio = relatorioEscolhido();
    // Only B_Imprime prints; any other sender, null included, leads to the preview.
    if (sender == B_Imprime) {
        report::ReportPrinter::print(report::render(relatorio), this);
        return;
    }
    TF_Preview preview(this);
    preview.Execute(relatorio);
}

void TF_ExtratoBancarioRelatorio::B_ImprimeClick(QToolButton *sender)
{
    B_VisualizaClick(sender);
}
