#pragma once

#include "ImportProgress.h"
#include "ImportRequest.h"
#include "ImportSession.h"
#include "Notice.h"
#include "ReaderTraits.h"

#include <memory>
#include <optional>

namespace db {
class Connection;
}

namespace importer {

struct StagingRow;

// Sees each row of the staging query as the import's check reads it, before the review (whose staged set these
// rows are, when the review comes); called in order, on a thread of the check's own, so it may touch neither
// widgets nor the connection.
class StagedRowObserver
{
public:
    virtual ~StagedRowObserver() = default;
    virtual void staged(const StagingRow &row) = 0;
};

// How a run of the import ended.
enum class RunOutcome {
    InputRefused, // an input check refused; nothing ran
    Stopped,      // the reader refused the file, nothing was staged, or the user stopped the run; the dialog stays open
    Cancelled,    // OFX: a staged day is conciliated; rolled back, the dialog closes
    Staged,       // the staged set is checked and waits for its review
};

// What a run ended with: its outcome, what the user is to be told of it, and, when staged, the session
// that holds the import's open transaction for the review to drive (correct, re-check, commit or leave).
struct RunResult
{
    RunOutcome outcome = RunOutcome::Stopped;
    std::optional<Notice> notice;
    std::unique_ptr<ImportSession> session;
};

// The import sequence every reader runs around its own reading of the file: a fresh transaction,
// the first pass, the staging tables emptied and refilled, the staging query, the check pass and
// the existing-statement probe. A failure of the database or of a conversion is thrown as ModuleError;
// whatever the run holds is rolled back then, as on every way out but the staged one.
class ImportSequence
{
public:
    ImportSequence(db::Connection &connection, const ImportRequest &request, ReaderKind reader);

    // Where the run reports how far it is; the user may stop it while it reads, stages and checks.
    void setProgress(ImportProgress *progress) { m_progress = progress; }
    RunResult run(StagedRowObserver *observer = nullptr);

private:
    // Ends a run the user stopped as a refused file ends: rolled back, nothing of it staged.
    void stopped();

    db::Connection &m_connection;
    const ImportRequest &m_request;
    const ReaderTraits &m_traits;
    ImportProgress *m_progress = nullptr;
};

// The dialog's run (its OK button): the connection probe, the input checks, and the reader chosen by
// layout and bank, which runs the whole import up to its review.
RunResult runImport(const ImportRequest &request, ImportProgress *progress = nullptr, StagedRowObserver *observer = nullptr);

// The five readers of the dialog, each running the whole import of the request's file.
RunResult ImportarBradesco(const ImportRequest &request, ImportProgress *progress = nullptr, StagedRowObserver *observer = nullptr);
RunResult ImportarSofisa(const ImportRequest &request, ImportProgress *progress = nullptr, StagedRowObserver *observer = nullptr);
RunResult ImportarPadraoFebraban(const ImportRequest &request, ImportProgress *progress = nullptr,
                                 StagedRowObserver *observer = nullptr);
RunResult ImportarOFX(const ImportRequest &request, ImportProgress *progress = nullptr, StagedRowObserver *observer = nullptr);
RunResult ImportarTXT(const ImportRequest &request, ImportProgress *progress = nullptr, StagedRowObserver *observer = nullptr);

// The connection every part of the import works on ("Data_Base").
db::Connection &sessionConnection();

} // namespace importer
