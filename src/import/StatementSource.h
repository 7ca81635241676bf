#pragma once

#include "RepeatedTransactions.h"
#include "StatedBalances.h"

#include <QString>
#include <optional>

namespace importer {

class StagingTables;

// What a reader adds to the common import sequence: the first pass over the file (balances and
// totals; for OFX the whole parse and the movement-kind check) and the second, which stages the
// entries of the period.
class StatementSource
{
public:
    virtual ~StatementSource() = default;

    // The text of the error with which the reader refuses the file, if it does; the sequence rolls back then.
    virtual std::optional<QString> readFile() = 0;
    // After readFile: how many entries stageEntries stages, all going well (it tells how far the staging is).
    virtual qint64 entryCount() const = 0;
    virtual void stageEntries(StagingTables &staging) = 0;
    // After readFile: the balances the file states, for the user to compare; nothing for a layout that states none.
    virtual std::optional<StatedBalances> statedBalances() const { return std::nullopt; }
    // After readFile: the transactions of the period the file holds more than once, for the user to check.
    virtual QVector<RepeatedTransaction> repeatedTransactions() const { return {}; }
};

} // namespace importer
