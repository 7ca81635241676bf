#pragma once

#include "Key.h"

#include <QString>
#include <QVariant>
#include <functional>

// What the import dialog takes from the statement browser that opens it: the selected account as the
// browser shows it, and the refresh of the browser's list for when the dialog closes.
struct ImportOrigin
{
    db::Key sequencialContaCorrente = 0; // the browser's selected account
    QVariant sequencialAgencia;         // its agency ("sequencial_agencia" of the browser's Q_Conta)
    QString bankCode;                   // the bank code label of the browser (L_Banco), as text
    // The browser's Q_Conta columns the review's header shows.
    QString contaDigito;                // "CONTADIGITO"
    QString codigoBanco;                // "CODIGO_BANCO"
    QString codigoAgencia;              // "CODIGO_AGENCIA"
    std::function<void()> refreshList;  // re-runs the browser's MainTable
};
