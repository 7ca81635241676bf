#pragma once

#include "Cents.h"
#include "CheckPass.h"
#include "CommitPlan.h"
#include "ImportProgress.h"
#include "ImportRequest.h"
#include "InconsistencyTable.h"
#include "Notice.h"
#include "DayOverlap.h"
#include "FileNotes.h"
#include "HistorySuggestion.h"
#include "RememberedCorrection.h"
#include "StagingRow.h"

#include <QByteArray>
#include <QDate>
#include <QVector>
#include <optional>

namespace db {
class Connection;
class Query;
}

namespace importer {

using db::Cents;

// A staged day of the review (Q_Data_Inconsistencias), with its 1-based position.
struct StagedDay
{
    QDate data;
    int tabIndex = 0;
};

// A staged line of one day (Q_MovimentoExtrato) with its marker: 'E' when an inconsistency of its
// document and day carries its very description, 'I' when one carries another description, 'N'
// otherwise (and always when a correspondence rule of its bank recognises it).
struct StagedLine
{
    QVariant banco;
    QVariant conta;
    QString digitoConta;
    QDate dataLancamento;
    Cents valor;
    QString tipo;
    QString descTipo;
    QString historico;
    QString numeroDocumento;
    QChar inconsistencia;
};

// Totals of the whole staged set (Q_Total).
struct StagedTotals
{
    Cents totalDebito;
    Cents totalCredito;
    int qtdeLancamento = 0;
};

// What a step of the review ended with, and what the user is to be told of it.
template<typename Outcome>
struct StepResult
{
    Outcome outcome;
    std::optional<Notice> notice;
};

// An import from its first staged row to its commit or its leave, without widgets: it holds the import's
// transaction on the session connection (begun when it is made, rolled back when it goes unless committed), and
// it is what the review shows and drives: the history correction with its re-check, the commit of the staged
// set as statements, the leave.
class ImportSession
{
public:
    // Rolls back what the connection still holds and begins the import's transaction. progress: where the
    // re-check and the commit tell how far they are.
    ImportSession(db::Connection &connection, const ImportRequest &request, ImportProgress *progress = nullptr);
    ~ImportSession();
    ImportSession(const ImportSession &) = delete;
    ImportSession &operator=(const ImportSession &) = delete;

    // The staged set as the import's check pass read it, with the file it came from and what the file says beside
    // its entries. fileBytes: nothing when the file was staged beside the entries (StagingTables::stageFile).
    void setChecked(std::optional<QByteArray> fileBytes, CheckedSet checked, FileNotes notes);

    const ImportRequest &request() const { return m_request; }

    QVector<StagedDay> stagedDays() const;
    QVector<StagedLine> linesOf(const QDate &day) const;
    std::optional<StagedTotals> totals() const;
    // Asked of the database once after each check, and only when the check wrote any.
    QVector<InconsistencySummary> inconsistencies() const;
    bool hasInconsistencies() const { return !inconsistencies().isEmpty(); }
    // Whether the last check wrote any inconsistency; asks nothing of the database.
    bool checkWroteInconsistencies() const { return !m_inconsistencies || !m_inconsistencies->isEmpty(); }

    // The status line of the review for the current state.
    static QString statusText(bool withInconsistencies);

    enum class CheckOutcome { Checked, Refused };
    using CheckResult = StepResult<CheckOutcome>;
    // Writes the new description to every staged line that shares the line's document, description,
    // day, account and bank, commits, and re-checks the staged set. A failing write rolls back and
    // throws; nothing else runs then.
    CheckResult correctHistory(const StagedLine &line, const QString &historico);
    // The same correction of every staged line whose description is the text (compared upper-cased and without
    // the blanks around it), then one re-check.
    CheckResult correctText(const QString &historico, const QString &corrected);
    // The check pass again over the current staged set (ValidaExtratoImportado); refused, rolled back and
    // with its warning, when a staged day is conciliated.
    CheckResult recheck();

    enum class CommitOutcome { Refused, Stopped, Failed, Committed };
    using CommitResult = StepResult<CommitOutcome>;
    using CommitScope = importer::CommitScope;
    // Every row of the staging query as the last check read it becomes an item of the header of its
    // account and day, created when missing, all in one transaction (B_GravaClick), with the remembered
    // corrections' rules. Stopped by the user (the progress), nothing is written.
    CommitResult commit(CommitScope scope = CommitScope::WholeFile);
    // The staged days on which the account already has a statement, each compared with it; read without locks,
    // for the question asked before the commit. None once the link broke: the commit then says so.
    QVector<OverlapDay> overlap();
    // How many staged days the account has no statement on, of those overlap() gave.
    int newDays(const QVector<OverlapDay> &overlap) const;

    // Asks to remember a correction as a correspondence rule of the bank, written with the commit; what refuses
    // it, in the user's words, or nothing when it is kept.
    std::optional<QString> remember(const RememberedCorrection &correction);
    // The corrections kept to be remembered; after a commit, those it wrote.
    const QVector<RememberedCorrection> &remembered() const { return m_remembered; }
    // The bank of the file's account; 0 when its code is not a number.
    qint64 bank() const;
    // The known text of the bank that a text no rule recognises most likely means (see suggestHistory).
    std::optional<QString> suggestion(const QString &historico, QChar tipo);
    struct Written
    {
        int statements = 0;
        int items = 0;
    };
    // What the last successful commit wrote.
    const Written &written() const { return m_written; }
    bool committed() const { return m_committed; }

    // What the file says beside its entries, shown beside the totals: warnings, never reasons to refuse the commit.
    const FileNotes &fileNotes() const { return m_notes; }

    // The question the user answers Yes to before leaving, asked when the commit is possible.
    std::optional<Notice> leaveQuestion() const;
    // Leaving the review: rolls the session's transaction back.
    void leave();

private:
    void desfazTransacao();
    CheckResult checkStaged();
    CommitResult commitStaged(CommitScope scope);
    void lockAccounts();
    QVector<RememberedCorrection> rememberInCommit();
    bool holdsCommit(CommitScope scope) const;
    // The staged lines of the line's document, description, day, account and bank get the new description,
    // committed; a failing write rolls back and throws.
    void writeHistory(const StagedLine &line, const QString &historico);
    // Runs a write of the staged lines and commits it; a failing write rolls back and throws.
    void writeStaged(db::Query &update);
    // The step, unless the session is lost or its link breaks during the step: then what tells of it (LostNotice).
    template<typename Result, typename Step>
    Result unlessLost(Result lost, Step step);
    // The session the import was staged in is gone (its link to the server broke): the staged set went
    // with it, and the user is told to import the file again (LostNotice).
    bool sessionLost();
    void keepChecked(CheckedSet &checked);

    db::Connection &m_connection;
    ImportRequest m_request;
    std::optional<QByteArray> m_fileBytes;
    QVector<StagedItem> m_items;
    ImportProgress *m_progress;
    Written m_written;
    bool m_committed = false;
    quint64 m_sessionNumber;
    bool m_lost = false;
    FileNotes m_notes;
    QVector<RememberedCorrection> m_remembered;
    std::optional<QVector<KnownText>> m_knownTexts; // of the file's bank, read once
    mutable std::optional<QVector<InconsistencySummary>> m_inconsistencies; // none yet: ask the database
};

// Rolls back the connection's transaction when one is open.
void DesfazTransacao(db::Connection &connection);

} // namespace importer
