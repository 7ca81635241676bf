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
QString structureRefusal();
// The refusal of a file cut short or altered: problem says what does not add up.
QString incompletenessRefusal(const QString &problem);

// A reader of a fixed-width layout over the file's text (File: FebrabanFile or TxtFile).
template<typename File>
class FixedWidthSource : public StatementSource
{
public:
    FixedWidthSource(File file, const Period &period) : m_file(std::move(file)), m_period(period) {}

    std::optional<QString> readFile() override
    {
        if (!m_file.readBalances())
            return structureRefusal();
        // a layout without trailers or counts cannot tell a whole file from a cut one
        if constexpr (requires { m_file.incompleteness(); }) {
            if (const std::optional<QString> problem = m_file.incompleteness())
                return incompletenessRefusal(*problem);
        }
        requireFitsStaging(m_file.balances());
        return std::nullopt;
    }

    qint64 entryCount() const override
    {
        qint64 count = 0;
        try {
            m_file.forEachEntry(m_period, [&count](const StatementEntry &) { ++count; });
        } catch (const ModuleError &) {
            // the staging meets the same entry, and stops with what is wrong in it
        }
        return count;
    }

    std::optional<StatedBalances> statedBalances() const override
    {
        // the TXT layout states an opening balance only: nothing to compare
        if constexpr (requires { m_file.stated(); })
            return m_file.stated();
        else
            return std::nullopt;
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
