#pragma once

#include <QtGlobal>

namespace importer {

// What a long import is doing.
enum class ImportStep {
    Reading,    // the file read and tested whole
    Staging,    // its entries staged
    Checking,   // the staged entries checked against the registers
    Rechecking, // the same after a correction in the review
    Committing, // the statements and their items written
    Confirming, // what was written made lasting by the database
};

// Whether the user may stop a run at step. A stop rolls back all the run did: nothing of the file is
// staged, no statement is written. A re-check is not stopped (the staged set must stay checked), nor
// the database's confirmation of a commit, which either keeps all or nothing.
constexpr bool stoppable(ImportStep step)
{
    return step != ImportStep::Rechecking && step != ImportStep::Confirming;
}

// Where the import core tells how far a run is: when each step begins, and every Grain entries of a
// step that counts them. The import dialog shows it; the command line prints it.
class ImportProgress
{
public:
    static constexpr int Grain = 1000;

    virtual ~ImportProgress() = default;

    // done of total entries (total 0: not known, or not counted). False asks the run to stop; it is
    // asked only at a step that stoppable() allows.
    virtual bool advance(ImportStep step, qint64 done, qint64 total) = 0;
};

// Thrown inside a run when the user asked it to stop; the run catches it.
struct ImportStopped
{
};

// Tells that step begins; throws ImportStopped when the user asked to stop.
inline void beginStep(ImportProgress *progress, ImportStep step, qint64 total = 0)
{
    if (progress && !progress->advance(step, 0, total) && stoppable(step))
        throw ImportStopped();
}

// The entries of a step counted, reported every Grain; the step's beginning is reported when it is made.
class ProgressCounter
{
public:
    ProgressCounter(ImportProgress *progress, ImportStep step, qint64 total = 0)
        : m_progress(progress), m_step(step), m_total(total)
    {
        beginStep(progress, step, total);
    }

    // Counts one entry; throws ImportStopped once the user asked to stop.
    void count()
    {
        ++m_done;
        if (m_progress && m_done % ImportProgress::Grain == 0 && !m_progress->advance(m_step, m_done, m_total)
            && stoppable(m_step))
            throw ImportStopped();
    }

private:
    ImportProgress *m_progress;
    ImportStep m_step;
    qint64 m_total;
    qint64 m_done = 0;
};

} // namespace importer
