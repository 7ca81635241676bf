#pragma once

#include "BatchPipeline.h"
#include "FebrabanFile.h"
#include "ModuleError.h"
#include "StagingColumns.h"
#include "StagingTables.h"
#include "StatementSource.h"
#include "TxtFile.h"

#include <vector>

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

    // The lines are cut into entries on a thread of their own while the entries go to the database on
    // this one; a line that fails stops the staging after the entries before it.
    void stageEntries(StagingTables &staging) override
    {
        staging.setBalances(m_file.balances());
        using Entries = std::vector<StatementEntry>;
        BatchFeed<Entries> entries([this](const typename BatchFeed<Entries>::Send &send) {
            Entries batch;
            const auto sendRest = [&] {
                if (!batch.empty())
                    send(batch);
            };
            try {
                m_file.forEachEntry(m_period, [&](const StatementEntry &entry) {
                    requireFitsStaging(entry);
                    batch.push_back(entry);
                    if (batch.size() == EntriesPerBatch)
                        send(batch);
                });
            } catch (const ModuleError &) {
                sendRest();
                throw;
            }
            sendRest();
        });
        for (Entries batch; entries.next(batch);) {
            for (const StatementEntry &entry : batch)
                staging.stage(entry);
        }
    }

private:
    static constexpr size_t EntriesPerBatch = 256;

    File m_file;
    Period m_period;
};

} // namespace importer
