/*
 * Plans a commit in one walk over the staged items, without touching the database: each item is
 * matched to the statement of its account and day, and a header is planned whenever the account or
 * day changes. Items refer to headers by position, so the order of both lists must be kept.
 */
#include "CommitPlan.h"

#include <algorithm>

namespace importer {

namespace {

const ExistingHeader *existingHeader(const ExistingHeaders &existing, const StagedItem &item)
{
    const auto account = existing.constFind(item.account);
    if (account == existing.constEnd())
        return nullptr;
    const auto header = account->constFind(item.day);
    return header == account->constEnd() ? nullptr : &*header;
}

} // namespace

int CommitPlan::newHeaders() const
{
    return int(std::count_if(headers.cbegin(), headers.cend(), [](const PlannedHeader &header) { return !header.existing; }));
}

std::optional<CommitPlan> planCommit(const QVector<StagedItem> &staged, const ExistingHeaders &existing, CommitScope scope)
{
    CommitPlan plan;
    plan.items.reserve(staged.size());
    const StagedItem *previous = nullptr;
    for (qsizetype i = 0; i < staged.size(); ++i) {
        const StagedItem &item = staged.at(i);
        const ExistingHeader *header = existingHeader(existing, item);
        if (scope == CommitScope::NewDaysOnly && header)
            continue;
        // The comparison is with the last item kept, not the last one staged. With no existing
        // statements, days 1, 1, 2, 1 of one account give three headers, and the items point to 0,
        // 0, 1, 2.
        if (!previous || item.account != previous->account || item.day != previous->day) {
            if (!header) {
                plan.headers.append({item.account, item.day, std::nullopt});
            } else {
                plan.headers.append({item.account, item.day, header->id});
                if (header->conciliated)
                    plan.reopenedDays.append(item.day);
            }
        }
        plan.items.append({i, plan.headers.size() - 1});
        previous = &item;
    }
    // An empty staged set also ends here, whereas WholeFile returns an empty plan for it.
    if (scope == CommitScope::NewDaysOnly && plan.items.isEmpty())
        return std::nullopt;
    return plan;
}

} // namespace importer
