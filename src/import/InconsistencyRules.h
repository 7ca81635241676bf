#pragma once

#include "Inconsistency.h"
#include "StagingRow.h"

#include <QList>

namespace importer {

// The checks of one staged row against the registers, in their fixed order; each rule that fires
// gives one inconsistency. Pure: writing the rows is the caller's.
class InconsistencyRules
{
public:
    struct Settings
    {
        int bankRule = 0;              // 0: no bank rule
        QString bankRuleSolution;
        db::Key selectedAccount = 0;   // the account chosen for the import
        QString suffixA;               // bank suffix of the history rule
        QString suffixB;               // bank suffix of the movement-kind rule
    };

    explicit InconsistencyRules(Settings settings) : m_settings(std::move(settings)) {}

    // Rules 1 to 7.
    QList<Inconsistency> check(const StagingRow &row) const;
    // Rule 8: a statement already exists for the file's account on the last day; the values are
    // those of the staging query's last row.
    static Inconsistency existingStatement(const StagingRow &lastRow);

private:
    Settings m_settings;
};

// A number as the messages show it: 15 and 15.0 both as "15"; null as nothing.
QString numberText(const QVariant &value);
// "dd/mm/yyyy"
QString shortDateText(const QDate &day);

} // namespace importer
