#pragma once

#include "BalanceChain.h"
#include "RepeatedTransactions.h"
#include "StatedBalances.h"

#include <QStringList>
#include <optional>

namespace importer {

// What a file says beside its entries that the user should see: the balances it states, the chain of its opening
// balance to the previous imported statement, and the transactions it repeats. Warnings, never refusals.
struct FileNotes
{
    std::optional<StatedBalances> balances;
    std::optional<BalanceChain> chain;
    QVector<RepeatedTransaction> repeated;

    // What the review warns of beside the totals: the balances' disagreements, then each repeated transaction.
    QStringList warnings() const
    {
        QStringList found;
        if (const std::optional<QString> disagreement = balances ? balances->disagreement() : std::nullopt)
            found << *disagreement;
        if (chain && chain->broken())
            found << chain->warning();
        for (const RepeatedTransaction &transaction : repeated)
            found << transaction.warning();
        return found;
    }
};

} // namespace importer
