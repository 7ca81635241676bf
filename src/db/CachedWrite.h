#pragma once

#include "Connection.h"

#include <functional>
#include <optional>

namespace db {

class DataSet;

// What a write of a data set's cached updates does beside applying them (writeCachedUpdates); a step left
// empty does nothing.
struct CachedWriteSteps
{
    // Before the transaction begins, so before its lock is waited for: a post whose checks may ask the user.
    std::function<void()> beforeTransaction = {};
    // In the transaction, before the updates are applied: the checks of what is stored now, a delete.
    std::function<void()> beforeApply = {};
    // In the transaction, after the updates were applied.
    std::function<void()> afterApply = {};
    // After the transaction was rolled back, before the failure goes on to the caller.
    std::function<void()> onFailure = {};
};

// The lock a write holds, asked for when its transaction begins; none: the transaction holds no lock.
using WriteLockOf = std::function<std::optional<WriteLock>()>;

// Writes the data set's cached updates in one transaction on its connection (begun when none is open) that
// holds the lock before anything in it is read, and commits it; the cache then takes the updates as stored.
// On any failure the transaction is rolled back, onFailure runs and the failure goes on: the cache keeps
// the updates for another try.
void writeCachedUpdates(DataSet &dataSet, const WriteLockOf &lock, const CachedWriteSteps &steps);

} // namespace db
