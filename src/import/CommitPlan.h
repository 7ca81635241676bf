#pragma once

#include "ConciliatedDays.h"
#include "Key.h"
#include "StagingRow.h"

#include <QDate>
#include <QHash>
#include <QVector>
#include <optional>

namespace importer {

// What a commit writes: every staged day, or only the days on which the account has no statement (the others
// stay as they are; a day that got one from another workstation meanwhile is left out too).
enum class CommitScope { WholeFile, NewDaysOnly };

// The statements of each account on the days of the commit walk, read under its lock.
using ExistingHeaders = QHash<db::Key, QHash<QDate, ExistingHeader>>;

// The statement that a run of staged items of one account and day goes into.
struct PlannedHeader
{
    db::Key account = 0;
    QDate day;
    std::optional<db::Key> existing; // the account's statement of the day; none: the walk creates one
};

// A staged item the walk writes: its place among the staged items and its header's place in the plan.
struct PlannedItem
{
    qsizetype staged = 0;
    qsizetype header = 0;
};

// How the commit walk writes the staged items: every header first, in the order of the runs, then every
// item, in the staged order.
struct CommitPlan
{
    QVector<PlannedHeader> headers;
    QVector<PlannedItem> items;
    // The days of conciliated statements that items go into, one for each run, in the order of the runs:
    // their conciliation is opened again.
    QVector<QDate> reopenedDays;

    // How many headers the walk creates.
    int newHeaders() const;
};

// Each run of consecutive staged items of one account and day goes into the account's statement of the day,
// or into a new one (one for each run, in the staged order). With only the new days, the items of days that
// have a statement are left out; nothing then when every staged day has one.
std::optional<CommitPlan> planCommit(const QVector<StagedItem> &staged, const ExistingHeaders &existing, CommitScope scope);

} // namespace importer
