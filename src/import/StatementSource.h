#pragma once

namespace importer {

class StagingTables;

// What a reader adds to the common import sequence: the first pass over the file (balances and
// totals; for OFX the whole parse and the movement-kind check) and the second, which stages the
// entries of the period.
class StatementSource
{
public:
    virtual ~StatementSource() = default;

    // False when the reader refuses the file; it has shown its message, and the sequence rolls back.
    virtual bool readFile() = 0;
    virtual void stageEntries(StagingTables &staging) = 0;
};

} // namespace importer
