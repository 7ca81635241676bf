#pragma once

#include "ImportProgress.h"
#include "ImportRequest.h"
#include "ReaderTraits.h"

namespace db {
class Connection;
}

namespace importer {

class ImportSession;
struct StagingRow;

// Where a reader hands its staged set over for review (the review screen, the command line, a test).
// The import's transaction stays open while it runs.
class ReviewHandOver
{
public:
    virtual ~ReviewHandOver() = default;
    // Each row of the staging query as the import's check reads it, before the review (whose staged
    // set these rows are, when the review comes); called in order, on a thread of the check's own, so
    // it may touch neither widgets nor the connection.
    virtual void staged(const StagingRow &) {}
    virtual void review(ImportSession &session) = 0;
};

// How a run of the import dialog ended.
enum class RunOutcome {
    InputRefused, // an input check refused; nothing ran
    Stopped,      // the reader refused the file, nothing was staged, or the user stopped the run; the dialog stays open
    Cancelled,    // OFX: a staged day is conciliated; rolled back, the dialog closes
    Reviewed,     // the review closed without a commit; the dialog stays open
    Committed,    // the review committed the statements; the dialog closes
};

// The import sequence every reader runs around its own reading of the file: a fresh transaction,
// the first pass, the staging tables emptied and refilled, the staging query, the check pass,
// the existing-statement probe and the hand-over to the review. A failure of the database or of
// a conversion is thrown as ModuleError; the transaction then stays open (the next run rolls it back).
class ImportSequence
{
public:
    ImportSequence(db::Connection &connection, const ImportRequest &request, ReaderKind reader);

    // Where the run reports how far it is; the user may stop it while it reads and stages.
    void setProgress(ImportProgress *progress) { m_progress = progress; }
    RunOutcome run(ReviewHandOver &review);

private:
    // Ends a run the user stopped as a refused file ends: rolled back, nothing of it staged.
    void stopped();

    db::Connection &m_connection;
    const ImportRequest &m_request;
    const ReaderTraits &m_traits;
    ImportProgress *m_progress = nullptr;
};

// The dialog's run (its OK button): the connection probe, the input checks, and the reader chosen by
// layout and bank, which runs the whole import.
RunOutcome runImport(const ImportRequest &request, ReviewHandOver &review, ImportProgress *progress = nullptr);

// The five readers of the dialog, each running the whole import of the request's file.
RunOutcome ImportarBradesco(const ImportRequest &request, ReviewHandOver &review, ImportProgress *progress = nullptr);
RunOutcome ImportarSofisa(const ImportRequest &request, ReviewHandOver &review, ImportProgress *progress = nullptr);
RunOutcome ImportarPadraoFebraban(const ImportRequest &request, ReviewHandOver &review, ImportProgress *progress = nullptr);
RunOutcome ImportarOFX(const ImportRequest &request, ReviewHandOver &review, ImportProgress *progress = nullptr);
RunOutcome ImportarTXT(const ImportRequest &request, ReviewHandOver &review, ImportProgress *progress = nullptr);

// The connection every part of the import works on ("Data_Base").
db::Connection &sessionConnection();

} // namespace importer
