#pragma once

#include "Cents.h"
#include "Key.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace importer {

using db::Cents;

// One row of the staging query: a group of staged entries resolved against the registers.
struct StagingRow
{
    qint64 banco = 0;
    QString agencia;                  // agency code, "-" and its digit when there is one
    QString conta;                    // account number, "-" and its digit when there is one
    Cents saldoInicial;
    Cents totalDebito;
    Cents totalCredito;
    QVariant sequencialAgencia;       // null when the agency is not registered
    QVariant sequencialContaCorrente; // null when the account is not registered
    QDate dataLancamento;
    QString numeroDocumento;          // null when the entry has none
    QString tipo;
    Cents valor;                      // the sum of the group
    QString descTipo;
    QString contaDebitoCredito;       // null, or the history field that has no movement kind
    QVariant codigoHistoricoBancario;
    QString codigoEspecieMovimento;
    QVariant codigoObjetoCusto;
    QVariant codigoEmpenho;
    QString historico;                // upper case
    QString tipoEspecieMovimento;
    QString descTipoEspecieMovimento;
    Cents totalCreditoImportado;
    Cents totalDebitoImportado;

    // The account of the row, 0 when it is not registered.
    db::Key account() const { return db::keyOf(sequencialContaCorrente); }
};

// What the commit takes of a staging-query row: kept from the last check for the walk.
struct StagedItem
{
    db::Key account = 0;
    QDate day;
    QString documento;
    Cents valor;
    std::optional<qint64> codigoHistoricoBancario;
    QString codigoEspecieMovimento;
    std::optional<qint64> codigoEmpenho;
    std::optional<qint64> codigoObjetoCusto;

    static StagedItem of(const StagingRow &row)
    {
        const auto code = [](const QVariant &value) {
            return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
        };
        return {row.account(), row.dataLancamento, row.numeroDocumento, row.valor, code(row.codigoHistoricoBancario),
                row.codigoEspecieMovimento, code(row.codigoEmpenho), code(row.codigoObjetoCusto)};
    }
};

} // namespace importer
