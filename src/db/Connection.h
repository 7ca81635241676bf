#pragma once

#include "DataBaseName.h"
#include "DatabaseFailure.h"
#include "Dialect.h"

#include <QObject>
#include <QSqlDatabase>
#include <QByteArrayList>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {

// What a write transaction locks before it reads what it decides on: a second transaction asking for
// the same lock waits until the first one ends. On SQLite the database has one writer at a time, so
// the transaction is begun as the writer and the family and key do not matter; on PostgreSQL it is an
// advisory lock of the transaction, and transactions of other keys go on side by side.
struct WriteLock
{
    qint32 family = 0;
    qint64 key = 0;
};

// A named database connection (the module's is DataBaseName). It is either attached to a connection the host
// already opened (sharing that session and its transaction; detaching only forgets it) or
// opened by itself from its key=value parameter list, after which the after-connect steps run.
class Connection : public QObject
{
    Q_OBJECT
public:
    // Opens a session from a parameter list; installed by whoever knows how to reach the ERP.
    using Opener = std::function<QSqlDatabase(const QStringList &parameters, const QString &qtConnectionName)>;

    explicit Connection(const QString &name, QObject *parent = nullptr);
    ~Connection() override;

    const QString &name() const { return m_name; }

    const QStringList &parameters() const { return m_parameters; }
    // The list can only be replaced while the connection is closed.
    void setParameters(const QStringList &parameters);
    QString parameter(const QString &key) const;

    void attach(const QSqlDatabase &host);
    void detach();
    bool isAttached() const { return m_attached; }

    static void setOpener(Opener opener);
    void open();
    void close();
    bool isOpen() const;

    // Explicit transactions; the "in transaction" flag belongs to the session, so it is shared
    // with the host when attached.
    void startTransaction();
    // Starts a transaction that holds the lock from its first statement on.
    void startTransaction(const WriteLock &lock);
    // Takes the lock inside the open transaction (PostgreSQL; a SQLite transaction cannot become the
    // writer after it has read, so there it is begun with the lock instead).
    void lock(const WriteLock &lock);
    void commit();
    void rollback();
    bool inTransaction() const;
    // A block's "commit" step: commits all pending work; an open transaction goes on afresh.
    void commitPendingWork();

    // Savepoints, named by the caller. On PostgreSQL each statement inside a transaction also
    // runs after a savepoint of its own, so a failing statement undoes only itself
    // (PostgreSQL would otherwise abort the whole transaction).
    void setSavepoint(const QString &name);
    void rollbackToSavepoint(const QString &name);
    void releaseSavepoint(const QString &name);
    // How a statement about to run can be undone alone when it fails.
    enum class StatementUndo { NotNeeded, RestartTransaction, Savepoint };
    // On PostgreSQL the savepoint commands are held back (nothing needs their answer) and go to the
    // server with the session's next statement: whoever sends one takes them and sends them first.
    StatementUndo beginStatement();
    void undoStatement(StatementUndo undo);
    QByteArrayList takeHeldCommands();

    QSqlDatabase &database();
    const Dialect &dialect();

    // Throws the failure of a statement of this session: DatabaseBusy when SQLite gave up waiting for
    // another session, ConnectionLost when the link to the server broke, a DatabaseFailure naming the cause when
    // the database itself failed (a file or server that cannot be written, a full disk, a damaged file, a
    // permission refused), otherwise the engine's text.
    [[noreturn]] void fail(const QSqlError &error);
    [[noreturn]] void fail(const QString &engineMessage);
    [[noreturn]] void fail(std::optional<FailureCause> cause, const QString &engineMessage);
    // The cause of a failure this session's engine just reported in the text (SQLite: the session's last result
    // code; PostgreSQL: the SQLSTATE the text ends with); nothing for a failure of the statement itself.
    std::optional<FailureCause> causeOf(const QString &engineMessage);
    // Counts the sessions this connection has had: a lost session is opened again (with its set-up and
    // the after-connect steps) at the next use after its loss was reported, and whatever was kept in the
    // old one (private tables, an open transaction) is gone.
    quint64 sessionNumber() const { return m_sessionNumber; }
    // Readies a session opened again after its link was lost, as it was readied when first opened;
    // installed by whoever knows how to set up the ERP's sessions. It belongs to the connection, not to the
    // process: a loaded module carries its own copy of this layer beside the host's.
    using Reviver = std::function<void(QSqlDatabase &session)>;
    void setReviver(Reviver reviver);

    // Rows that bulk writes hold back for speed are written before anything else runs on the
    // session; statements of this layer call it first.
    void settleBulkWrites();

    // Every connection registered by name; lookups ignore case.
    static Connection *find(const QString &name);
    static Connection &byName(const QString &name);

Q_SIGNALS:
    void afterConnect();   // only when opened by the module itself
    void beforeClose();    // data sets on this connection close themselves

private:
    friend class BulkSession;
    friend class BulkWrite;
    friend class PostgresBulkLink;

    void ensureOpen();
    bool linkBroken();
    [[noreturn]] void reportLoss();
    void revive();
    void settleBeforeLeaving() noexcept;
    void setTransactionFlag(bool on);
    void execPlain(const QString &statement);
    void hold(const QByteArray &command);
    void runAdvisoryLock(const QByteArrayList &commands, const WriteLock &lock);
    bool statementSavepointActive() const;
    void setStatementSavepointActive(bool on);
    bool transactionHasWork() const;
    void setTransactionHasWork(bool on);

    QString m_name;
    QStringList m_parameters;
    QSqlDatabase m_database;
    QString m_ownConnectionName;
    bool m_attached = false;
    bool m_ownOpen = false;
    bool m_lossReported = false;
    Reviver m_reviver;
    quint64 m_sessionNumber = 1;
};

// Starts a transaction when none is open and rolls it back on scope exit unless committed.
class TransactionGuard
{
public:
    // With a lock the transaction holds it: begun with it, or, when one is open already, taking it there.
    explicit TransactionGuard(Connection &connection, const std::optional<WriteLock> &lock = std::nullopt);
    ~TransactionGuard();
    void commit();

    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

private:
    Connection &m_connection;
    bool m_done = false;
};

} // namespace db
