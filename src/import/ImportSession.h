#pragma once

#include "Cents.h"
#include "ImportProgress.h"
#include "ImportRequest.h"
#include "InconsistencyTable.h"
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

// The review of an import without widgets: what the review screen shows, the history correction
// with its re-check, and the commit of the staged set as statements. It runs inside the transaction
// the import left open on the session connection.
class ImportSession
{
public:
    // items: the staged set as the import's check pass read it; progress: where the re-check and the
    // commit tell how far they are.
    ImportSession(db::Connection &connection, const ImportRequest &request, QByteArray fileBytes, QVector<StagedItem> items,
                  ImportProgress *progress = nullptr);

    const ImportRequest &request() const { return m_request; }

    QVector<StagedDay> stagedDays() const;
    QVector<StagedLine> linesOf(const QDate &day) const;
    std::optional<StagedTotals> totals() const;
    QVector<InconsistencySummary> inconsistencies() const;
    bool hasInconsistencies() const { return !inconsistencies().isEmpty(); }

    // The status line of the review for the current state.
    static QString statusText(bool withInconsistencies);

    enum class CheckOutcome { Checked, Refused };
    // Writes the new description to every staged line that shares the line's document, description,
    // day, account and bank, commits, and re-checks the staged set. A failing write rolls back and
    // throws; nothing else runs then.
    CheckOutcome correctHistory(const StagedLine &line, const QString &historico);
    // The check pass again over the current staged set (ValidaExtratoImportado); refused, after a
    // rollback and the warning, when a staged day is conciliated.
    CheckOutcome recheck();

    enum class CommitOutcome { Refused, Failed, Committed };
    // Every row of the staging query as the last check read it becomes an item of the header of its
    // account and day, created when missing, all in one transaction (B_GravaClick).
    CommitOutcome commit();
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
    void setStatedBalances(std::optional<StatedBalances> stated) { m_statedBalances = std::move(stated); }
    const std::optional<StatedBalances> &statedBalances() const { return m_statedBalances; }

    // Leaving the review: when the commit is possible the user confirms first; false keeps the
    // review open. Leaving rolls the session's transaction back.
    bool leave();

private:
    void desfazTransacao();
    CheckOutcome checkStaged();
    CommitOutcome commitStaged();
    void refuseExistingStatement(const QDate &day);
    void lockAccounts();
    // The session the import was staged in is gone (its link to the server broke): the staged set went
    // with it, and the user is told to import the file again.
    bool sessionLost();

    db::Connection &m_connection;
    ImportRequest m_request;
    QByteArray m_fileBytes;
    QVector<StagedItem> m_items;
    ImportProgress *m_progress;
    Written m_written;
    bool m_committed = false;
    quint64 m_sessionNumber;
    bool m_lost = false;
    std::optional<StatedBalances> m_statedBalances;
};

// Rolls back the connection's transaction when one is open.
void DesfazTransacao(db::Connection &connection);

} // namespace importer
