/*
 * Builds the statement dialog and keeps the global pointer on the newest one.
 */
#include "TF_ExtratoBancario.h"

TF_ExtratoBancario *F_ExtratoBancario = nullptr;

TF_ExtratoBancario::TF_ExtratoBancario(QWidget *parent) : QDialog(parent)
{
    F_ExtratoBancario = this;
    setObjectName(QStringLiteral("F_ExtratoBancario"));
    setWindowTitle(QStringLiteral("Lançamento de Extrato Bancário"));
}

TF_ExtratoBancario::~TF_ExtratoBancario()
{
    // An older screen going away must not clear the pointer a newer one has taken.
    if (F_ExtratoBancario == this)
        F_ExtratoBancario = nullptr;
}
