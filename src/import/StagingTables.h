#pragma once

#include "ImportProgress.h"
#include "ReaderTraits.h"
#include "StatementEntry.h"

#include <memory>
#include <optional>

namespace db {
class BulkWrite;
class Connection;
}

namespace importer {

// The staging table of entries as one reader writes it: emptied together with the inconsistency
// table at the start of an import, then one insert per entry with the reader's value expressions and
// comment tag, committing the connection's pending work after each insert where the reader does (as a
// server-side block ending in "commit;"). The inserts go as a bulk write: finish() sees them all written.
class StagingTables
{
public:
    StagingTables(db::Connection &connection, const ReaderTraits &traits);
    ~StagingTables();

    void empty();
    // The imported file in place of the last one staged, kept beside its entries for the commit to copy
    // to each new statement inside the database; it travels while the entries are read.
    void stageFile(const QByteArray &bytes);
    // The file-wide values of every insert; set before the first.
    void setBalances(const FileBalances &balances) { m_balances = balances; }
    void stage(const StatementEntry &entry);
    // Every entry staged so far is written. An entry the database refuses (here or in stage()) is reported
    // with its line, after the entries before it were staged as if each had been written on its own.
    void finish();
    int stagedCount() const { return m_staged; }
    // Where the staged count of total entries is reported, from now on; a stop asked for there ends the
    // staging with ImportStopped.
    void setProgress(ImportProgress *progress, qint64 total) { m_progress.emplace(progress, ImportStep::Staging, total); }

    // The text of the reader's insert: the whole statement; the table with its columns; the values of
    // one entry.
    static QString insertSql(const ReaderTraits &traits);
    static QString insertInto(const ReaderTraits &traits);
    static QString insertValues(const ReaderTraits &traits);

private:
    struct Parameters;

    db::Connection &m_connection;
    const ReaderTraits &m_traits;
    std::unique_ptr<db::BulkWrite> m_insert;
    std::unique_ptr<Parameters> m_parameters;
    FileBalances m_balances;
    int m_staged = 0;
    std::optional<ProgressCounter> m_progress;
};

// A text as the ERP's database keeps it: an empty text is null.
QVariant textValue(const QString &text);

} // namespace importer
