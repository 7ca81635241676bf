#pragma once

#include "FebrabanFile.h"
#include "StagingColumns.h"
#include "StagingTables.h"
#include "StatementSource.h"
#include "TxtFile.h"

namespace importer {

// The refusal of a file whose lines do not have the layout's length.
void refuseStructure();

// A reader of a fixed-width layout over the file's text (File: FebrabanFile or TxtFile).
template<typename File>
class FixedWidthSource : public StatementSource
{
public:
    FixedWidthSource(File file, const Period &period) : m_file(std::move(file)), m_period(period) {}

    bool readFile() override
    {
        if (m_file.readBalances()) {
            requireFitsStaging(m_file.balances());
            return true;
        }
        refuseStructure();
        return false;
    }

    void stageEntries(StagingTables &staging) override
    {
        staging.setBalances(m_file.balances());
        m_file.forEachEntry(m_period, [&staging](const StatementEntry &entry) {
            requireFitsStaging(entry);
            staging.stage(entry);
        });
    }

private:
    File m_file;
    Period m_period;
};

} // namespace importer
