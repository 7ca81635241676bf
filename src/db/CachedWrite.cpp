/*
 * Applies a data set's cached updates and the caller's optional steps in one guarded transaction,
 * marking the cache as stored only after the commit.
 */
#include "CachedWrite.h"

#include "DataSet.h"

namespace db {

namespace {

void run(const std::function<void()> &step)
{
    if (step)
        step();
}

} // namespace

void writeCachedUpdates(DataSet &dataSet, const WriteLockOf &lock, const CachedWriteSteps &steps)
{
    try {
        run(steps.beforeTransaction);
        TransactionGuard transaction(dataSet.connection(), lock());
        run(steps.beforeApply);
        dataSet.applyUpdates();
        run(steps.afterApply);
        transaction.commit();
    } catch (...) {
        // Unwinding has already destroyed the guard, so its rollback precedes this step.
        run(steps.onFailure);
        throw;
    }
    dataSet.commitUpdates();
}

} // namespace db
