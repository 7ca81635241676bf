#pragma once

#include "Cents.h"
#include "CheckPass.h"
#include "ImportProgress.h"
#include "ImportRequest.h"
#include "InconsistencyTable.h"
#include "Notice.h"
#include "StatedBalances.h"
#include "StagingRow.h"

#include <QByteArray>
#include <QDate>
#include <QVector>
#include <optional>

namespace db {
class Connection;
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

    // The staged set as the import's check pass read it, with the file it came from and the balances the file
    // states. fileBytes: nothing when the file was staged beside the entries (StagingTables::stageFile).
    void setChecked(std::optional<QByteArray> fileBytes, CheckedSet checked, std::optional<StatedBalances> stated);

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
    // The check pass again over the current staged set (ValidaExtratoImportado); refused, rolled back and
    // with its warning, when a staged day is conciliated.
    CheckResult recheck();

    enum class CommitOutcome { Refused, Stopped, Failed, Committed };
    using CommitResult = StepResult<CommitOutcome>;
    // Every row of the staging query as the last check read it becomes an item of the header of its
    // account and day, created when missing, all in one transaction (B_GravaClick). Stopped by the user
    // (the progress), nothing is written.
    CommitResult commit();
    struct Written
    {
        int statements = 0;
        int items = 0;
    };
    // What the last successful commit wrote.
    const Written &written() const { return m_written; }
    bool committed() const { return m_committed; }

    // The balances the file states, shown beside the totals; a disagreement of them is a warning, never a
    // reason to refuse the commit.
    const std::optional<StatedBalances> &statedBalances() const { return m_statedBalances; }

    // The question the user answers Yes to before leaving, asked when the commit is possible.
    std::optional<Notice> leaveQuestion() const;
    // Leaving the review: rolls the session's transaction back.
    void leave();

private:
    void desfazTransacao();
    CheckResult checkStaged();
    CommitResult commitStaged();
    void lockAccounts();
    // The staged lines of the line's document, description, day, account and bank get the new description,
    // committed; a failing write rolls back and throws.
    void writeHistory(const StagedLine &line, const QString &historico);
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
    std::optional<StatedBalances> m_statedBalances;
    mutable std::optional<QVector<InconsistencySummary>> m_inconsistencies; // none yet: ask the database
};

// Rolls back the connection's transaction when one is open.
void DesfazTransacao(db::Connection &connection);

} // namespace importer
