/*
 * Gives LookupDialog its own list of operators and search captions, and passes Open on to the
 * base's choose with an empty sort field.
 */
#include "TF_PesquisaGlobal2.h"

#include <QAction>
#include <QToolButton>

TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : LookupDialog({{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("="),
                     QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")},
                    true},
                   parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    // Called here because the base constructor cannot reach this class's override.
    translateTexts();
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2()
{
    // Only the instance the global pointer stands for clears it; destroying another one leaves it
    // alone.
    if (F_PesquisaGlobal2 == this)
        F_PesquisaGlobal2 = nullptr;
}

void TF_PesquisaGlobal2::translateTexts()
{
    // The base goes first, so that the captions set below are the ones that stay.
    LookupDialog::translateTexts();
    B_Localiza->setText(tr("&Pesquisar"));
    Pesquisar1->setText(tr("&Pesquisar"));
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style)
{
    return choose(SQL, QString(), ResultField, DefaultField, DefaultOperator, Style);
}
