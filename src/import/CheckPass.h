#pragma once

#include "ConciliatedDays.h"
#include "InconsistencyRules.h"
#include "InconsistencyTable.h"
#include "StagingRow.h"

#include <QVector>

namespace db {
class Connection;
}

namespace importer {

// The inconsistency check of a staged set, shared by the import and the review's re-check: the
// rules row by row with the conciliated days, then the existing-statement probe on the last day.
class CheckPass
{
public:
    CheckPass(db::Connection &connection, InconsistencyRules rules);

    // The account of the staged set: the first row's, 0 when it has none.
    static double fileAccount(const QVector<StagingRow> &rows);

    // Empties the conciliated-days list, writes one inconsistency per rule that fires on each row
    // (each committed) and collects the conciliated days. Returns the days found.
    QStringList examine(const QVector<StagingRow> &rows);
    // Rule 8: a statement of the file's account on the last staged day, reported with the
    // values of the last row.
    void probeLastDay(const QVector<StagingRow> &rows);

private:
    db::Connection &m_connection;
    InconsistencyRules m_rules;
    InconsistencyTable m_inconsistencies;
    ConciliatedDays m_conciliated;
};

// The number of staged days and the last one (UltimoDiaImportado).
struct StagedDays
{
    int count = 0;
    QDate last;
};
StagedDays stagedDays(db::Connection &connection);

} // namespace importer
