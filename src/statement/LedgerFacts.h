#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace statement {

// What the chart of accounts says about a commitment for the selected company (Q_ContaContabil): the
// ledger account whose code is the commitment, among the accounts of the company and of the companies
// of which it is a branch (the company's own account first). Without such an account every number is 0.
struct LedgerFacts
{
    bool found = false;
    qint64 codigoEmpenho = 0;
    int possuiCentroCusto = 0;       // postings to the account carry a cost object
    qint64 possuiObjetoCusto = 0;    // cost objects in the account's apportionment table
    qint64 codigoObjetoCusto = 0;    // the only one of them when there is exactly one
    qint64 codigoContaContabil = 0;  // the account's key
    qint64 conta = 0;                // the account's code
    QString descricao;               // the only cost object's description

    // `empenho` as the item holds it: empty or not a number reads as 0.
    static LedgerFacts read(const QVariant &empenho, int codigoEmpresa);
};

// The cost-object membership query of the chart in use, for the item's cost object and commitment
// (a missing commitment counts as 0): `ativo` of its first row, or none when it has no row.
std::optional<int> costObjectMembership(bool planoContasUnificado, const QVariant &objetoCusto, const QVariant &empenho);

// Whether the cost object is an active one in the apportionment table of the ledger account.
bool costObjectApportioned(qint64 codigoContaContabil, const QVariant &objetoCusto);

// Whether the commitment is active, usable by the finance module, and the code of a leaf ledger account
// of the company or of a company of which it is a branch.
bool commitmentIsLedgerAccount(const QVariant &empenho, int codigoEmpresa);

} // namespace statement
