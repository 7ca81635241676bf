#pragma once

#include <QtGlobal>

namespace importer {

// What a long import is doing.
enum class ImportStep { Reading, Staging, Checking, Committing };

// Where the import core tells how far a run is: when it starts reading the file and when it starts
// checking the staged entries, and every Grain entries while it stages, checks and commits them. The import dialog shows it; the command
// line passes none.
class ImportProgress
{
public:
    static constexpr int Grain = 1000;

    virtual ~ImportProgress() = default;

    // done of total entries (total 0: not known yet). False asks the run to stop, which it does while
    // reading and staging only: it then ends as a refused file does, rolled back with nothing staged.
    virtual bool advance(ImportStep step, qint64 done, qint64 total) = 0;
};

// Thrown inside a run when the user asked it to stop; the run catches it.
struct ImportStopped
{
};

// Reports step after every Grain entries counted; the count and the stop request are kept.
class ProgressCounter
{
public:
    ProgressCounter(ImportProgress *progress, ImportStep step, qint64 total = 0)
        : m_progress(progress), m_step(step), m_total(total)
    {
    }

    // Counts one entry; false once the user asked to stop.
    bool count()
    {
        ++m_done;
        if (m_progress && m_done % ImportProgress::Grain == 0)
            m_goOn = m_progress->advance(m_step, m_done, m_total) && m_goOn;
        return m_goOn;
    }

private:
    ImportProgress *m_progress;
    ImportStep m_step;
    qint64 m_total;
    qint64 m_done = 0;
    bool m_goOn = true;
};

} // namespace importer
