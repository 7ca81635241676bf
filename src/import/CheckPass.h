#pragma once

#include "ImportProgress.h"
#include "InconsistencyRules.h"
#include "StagingRow.h"

#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace importer {

// A staged set as the check pass found it.
struct CheckedSet
{
    int rows = 0;                        // rows of the staging query
    db::Key fileAccount = 0;             // the first row's account, 0 when it has none
    QStringList conciliatedDays;         // the conciliated-days list after the pass
    QVector<StagedItem> items;           // what the commit writes, in the query's order
    std::optional<StagingRow> lastRow;   // the values the existing-statement rule quotes
    bool lastDayHasStatement = false;    // the file's account has a statement on the last staged day
    bool inconsistenciesWritten = false; // the pass wrote to the inconsistency table
};

// The inconsistency check of a staged set, shared by the import and the review's re-check: the
// staging query read once, the rules row by row, the conciliated days, then the existing-statement
// probe on the last day. Rows are written after the query has been read, so no statement runs while
// its result is still open.
class CheckPass
{
public:
    // progress: where the pass tells how far it is, as the step given (a first check, or a re-check).
    CheckPass(db::Connection &connection, InconsistencyRules rules, ImportProgress *progress = nullptr,
              ImportStep step = ImportStep::Checking);

    // Reads the staging query, handing each row to observe as it comes (on a thread of its own: observe
    // may touch neither widgets nor the connection). When it has rows: empties the
    // conciliated-days list, writes one inconsistency per rule that fires on each row (each committed)
    // and lists the days whose statement of the file's account is conciliated. An empty staged set
    // writes nothing. expectedRows: about how many rows the query gives (room is made for them).
    CheckedSet examine(qsizetype expectedRows, const std::function<void(const StagingRow &)> &observe = {});
    // Rule 8: a statement of the file's account on the last staged day, reported with the values of
    // the last row.
    void probeLastDay(CheckedSet &set);

private:
    db::Connection &m_connection;
    InconsistencyRules m_rules;
    ImportProgress *m_progress;
    ImportStep m_step;
};

} // namespace importer
