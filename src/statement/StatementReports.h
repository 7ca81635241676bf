#pragma once

#include "ReportLayout.h"

#include <QImage>
#include <QString>
#include <QVariant>

namespace db {
class DataSet;
}

namespace statement {

// The company logo of the conference report, read when it is first needed and kept for the life of
// the statement browser: later prints of the same screen show the first picture.
class LogotipoUmaVez
{
public:
    const QImage &imagem();

private:
    bool m_carregado = false;
    QImage m_imagem;
};

// What the statement reports read from the statement browser; the browser fills it when its print
// button opens the report screen.
struct SelecaoExtrato
{
    QVariant sequencialContaCorrente;    // Sequencial_Conta_Corrente
    QString empresa;                     // RAZAO_SOCIAL of the company list's current row
    const db::DataSet *mainTable = nullptr; // the statement list; its current row is the current statement
    // the account labels of the browser
    QString codigoBanco;
    QString nomeBanco;
    QString codigoAgencia;
    QString nomeAgencia;
    LogotipoUmaVez *logotipo = nullptr;  // owned by the browser
};

// ppReport1, "Listagem Lançamento de Extrato Bancário": every row of the browser's list under the
// block of the account, which Q_Conta reads again for sequencialContaCorrente.
report::Report ppReport1(const db::DataSet &mainTable, const QVariant &sequencialContaCorrente);

// ppReportConferencia, "Conferência Extrato Bancário": the items of the list's current statement
// (Q_ExtratoBancario) under the logo and the statement's identification.
report::Report ppReportConferencia(const SelecaoExtrato &selecao);

} // namespace statement
