#pragma once

#include <QString>
#include <QVariant>

// Conditions that the item searches and the item checks share. Each takes the SQL expression of its
// value: a bound parameter (":codigo_empresa") in the checks, a number read from the database and
// written as a decimal number in the searches, whose text the lookup dialog receives whole.
namespace statement::itemsql {

inline QString number(qint64 value)
{
    return QString::number(value);
}

// ValorCampo for a code of the item: the column of the register's row with that key, or null (without
// asking the database when the code is no whole number).
QVariant valorPorCodigo(const QString &table, const QString &column, const QString &keyColumn, const QVariant &code);

// The ledger account `cc` belongs to the company or to a company of which the company is a branch.
QString ledgerAccountOfCompany(const QString &empresa);
// The commitment `e` is active and usable by the finance module; with the unified chart it is also
// the code of a leaf ledger account of the company (or of a company of which it is a branch).
QString usableCommitment(bool planoContasUnificado, const QString &empresa);
// The cost object `O` is active.
QString activeCostObject();
// The cost object `O` is in the apportionment table of the ledger account.
QString apportionedToLedgerAccount(const QString &contaContabil);
// The cost object `O` is listed for the commitment (classic chart).
QString listedForCommitment(const QString &empenho);

} // namespace statement::itemsql
