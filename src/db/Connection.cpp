#include "Connection.h"

#include "BulkWrite.h"
#include "DatabaseFailure.h"
#include "ModuleError.h"
#include "NativeHandles.h"
#include "PostgresStatement.h"
#include "SqlError.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace db {

namespace {

const char *const TransactionProperty = "extrato.inTransaction";
const char *const SavepointProperty = "extrato.statementSavepoint";
const char *const WorkProperty = "extrato.transactionHasWork";
const char *const HeldProperty = "extrato.heldCommands";

QHash<QString, Connection *> &registry()
{
    static QHash<QString, Connection *> connections;
    return connections;
}

Connection::Opener &opener()
{
    static Connection::Opener instance;
    return instance;
}

// PostgreSQL's advisory locks take two 32-bit keys.
qint32 lockKey(qint64 key)
{
    return qint32(key ^ (key >> 32));
}

const QByteArray AdvisoryLock = QByteArrayLiteral("SELECT pg_advisory_xact_lock($1, $2)");

} // namespace

Connection::Connection(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{
    registry().insert(name.toUpper(), this);
}

Connection::~Connection()
{
    close();
    auto it = registry().find(m_name.toUpper());
    if (it != registry().end() && it.value() == this)
        registry().erase(it);
}

void Connection::setParameters(const QStringList &parameters)
{
    if (isOpen())
        throw ModuleError(QStringLiteral("A lista de parâmetros só pode ser trocada com a conexão fechada."));
    m_parameters = parameters;
}

QString Connection::parameter(const QString &key) const
{
    for (const QString &line : m_parameters) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void Connection::attach(const QSqlDatabase &host)
{
    if (!host.isOpen())
        throw ModuleError(QStringLiteral("A conexão do sistema principal não está aberta."));
    if (isOpen())
        settleBulkWrites();
    close();
    m_database = host;
    m_attached = true;
}

void Connection::detach()
{
    if (!m_attached)
        return;
    settleBeforeLeaving();
    Q_EMIT beforeClose();
    if (m_database.isValid())
        db::releaseBulkWrites(m_database);
    m_database = QSqlDatabase();
    m_attached = false;
}

void Connection::setOpener(Opener newOpener)
{
    opener() = std::move(newOpener);
}

void Connection::open()
{
    if (isOpen())
        return;
    if (!opener())
        throw ModuleError(QStringLiteral("Não há como abrir a conexão %1.").arg(m_name));
    m_ownConnectionName = QStringLiteral("extrato-%1-%2").arg(m_name, QUuid::createUuid().toString(QUuid::Id128));
    m_database = opener()(m_parameters, m_ownConnectionName);
    m_ownOpen = true;
    Q_EMIT afterConnect();
}

void Connection::close()
{
    if (m_attached) {
        detach();
        return;
    }
    if (!m_ownOpen)
        return;
    settleBeforeLeaving();
    Q_EMIT beforeClose();
    m_database.close();
    m_database = QSqlDatabase();
    m_ownOpen = false;
    QSqlDatabase::removeDatabase(m_ownConnectionName);
}

bool Connection::isOpen() const
{
    return (m_attached || m_ownOpen) && m_database.isOpen();
}

void Connection::setReviver(Reviver reviver)
{
    m_reviver = std::move(reviver);
}

void Connection::ensureOpen()
{
    if (!m_attached && !m_ownOpen)
        open();
    else if (m_lossReported)
        revive();
    else if (!m_database.isOpen())
        reportLoss();
}

// Qt's driver may close a session whose link it found broken.
bool Connection::linkBroken()
{
    if ((!m_attached && !m_ownOpen) || !m_database.isValid() || !Dialect::of(m_database).isPostgres())
        return false;
    if (m_database.isOpen() && PQstatus(postgresHandle(m_database)) != CONNECTION_BAD)
        return false;
    if (!m_lossReported) {
        m_lossReported = true;
        ++m_sessionNumber;
    }
    return true;
}

void Connection::reportLoss()
{
    // the server may have said that it ends the session before the link shows it broken
    if (!linkBroken() && !m_lossReported) {
        m_lossReported = true;
        ++m_sessionNumber;
    }
    // the server ended the transaction with the session
    m_database.driver()->setProperty(TransactionProperty, false);
    throw ConnectionLost();
}

// The session is opened again in place, so that whoever shares it (the host) has it back too. Nothing
// of the old session is sent on the new one: the bulk writes it held back go with it.
void Connection::revive()
{
    m_lossReported = false;
    db::releaseBulkWrites(m_database);
    m_database.close();
    if (!m_database.open()) {
        m_lossReported = true;
        throw ConnectionLost();
    }
    setTransactionFlag(false);
    if (m_reviver)
        m_reviver(m_database);
    Q_EMIT afterConnect();
}

void Connection::fail(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText();
    const bool sqlite = isOpen() && Dialect::of(m_database).isSqlite();
    // Qt's driver gives no code for a failed commit or rollback: the session's last one is theirs
    if (sqlite && error.nativeErrorCode().isEmpty())
        fail(sqliteFailureCause(sqlite3_extended_errcode(sqliteHandle(m_database))), text);
    fail(failureCause(error, sqlite), text);
}

void Connection::fail(const QString &engineMessage)
{
    fail(causeOf(engineMessage), engineMessage);
}

std::optional<FailureCause> Connection::causeOf(const QString &engineMessage)
{
    if (isOpen() && Dialect::of(m_database).isSqlite())
        return sqliteFailureCause(sqlite3_extended_errcode(sqliteHandle(m_database)));
    return postgresFailureCause(sqlStateOf(engineMessage));
}

void Connection::fail(std::optional<FailureCause> cause, const QString &engineMessage)
{
    if (linkBroken() || cause == FailureCause::Lost)
        reportLoss();
    if (cause == FailureCause::Busy)
        throw DatabaseBusy();
    if (cause)
        throw DatabaseFailure(*cause);
    const QString text = engineText(engineMessage);
    if (text.isEmpty())
        throw ModuleError(QStringLiteral("O banco de dados recusou a operação sem informar o motivo."));
    throw ModuleError(text);
}

QSqlDatabase &Connection::database()
{
    ensureOpen();
    return m_database;
}

const Dialect &Connection::dialect()
{
    return Dialect::of(database());
}

void Connection::settleBulkWrites()
{
    db::settleBulkWrites(*this);
}

void Connection::settleBeforeLeaving() noexcept
{
    if (!isOpen())
        return;
    try {
        settleBulkWrites();
    } catch (const ModuleError &) {
        // the session is being let go: what it held back fails with it, and nobody is left to tell
    }
}

bool Connection::inTransaction() const
{
    return isOpen() && m_database.driver()->property(TransactionProperty).toBool();
}

void Connection::setTransactionFlag(bool on)
{
    m_database.driver()->setProperty(TransactionProperty, on);
    setStatementSavepointActive(false);
    setTransactionHasWork(false);
    // what was held back belonged to the transaction that ended
    m_database.driver()->setProperty(HeldProperty, QVariant());
}

void Connection::hold(const QByteArray &command)
{
    QByteArrayList held = m_database.driver()->property(HeldProperty).value<QByteArrayList>();
    held << command;
    m_database.driver()->setProperty(HeldProperty, QVariant::fromValue(held));
}

QByteArrayList Connection::takeHeldCommands()
{
    if (!isOpen())
        return {};
    const QByteArrayList held = m_database.driver()->property(HeldProperty).value<QByteArrayList>();
    if (held.isEmpty())
        return {};
    m_database.driver()->setProperty(HeldProperty, QVariant());
    // savepoints of a transaction that ended meanwhile (a host sharing the session may end it) are moot
    if (PQtransactionStatus(postgresHandle(m_database)) == PQTRANS_IDLE)
        return {};
    return held;
}

bool Connection::transactionHasWork() const
{
    return m_database.driver()->property(WorkProperty).toBool();
}

void Connection::setTransactionHasWork(bool on)
{
    m_database.driver()->setProperty(WorkProperty, on);
}

void Connection::execPlain(const QString &statement)
{
    settleBulkWrites();
    // a plain statement may be several: the held commands go first, in the same round trip
    const QByteArrayList held = takeHeldCommands();
    const QString text = held.isEmpty() ? statement : QString::fromUtf8(held.join("; ")) + QStringLiteral("; ") + statement;
    QSqlQuery plain(database());
    if (!plain.exec(text))
        fail(plain.lastError());
}

void Connection::runAdvisoryLock(const QByteArrayList &commands, const WriteLock &writeLock)
{
    PostgresStatement statement;
    if (const std::optional<QString> failure = statement.run(postgresHandle(m_database), commands, AdvisoryLock,
                                                             {writeLock.family, lockKey(writeLock.key)}))
        fail(*failure);
    // a statement that fails from here on is undone by its own savepoint: restarting the transaction
    // would let the lock go
    setTransactionHasWork(true);
}

bool Connection::statementSavepointActive() const
{
    return m_database.driver()->property(SavepointProperty).toBool();
}

void Connection::setStatementSavepointActive(bool on)
{
    m_database.driver()->setProperty(SavepointProperty, on);
}

void Connection::setSavepoint(const QString &name)
{
    settleBulkWrites();
    if (dialect().isPostgres()) {
        // releasing the statement savepoint first keeps it from taking this one along later
        if (statementSavepointActive())
            hold("RELEASE SAVEPOINT extrato_stmt");
        hold("SAVEPOINT " + name.toUtf8());
    } else {
        execPlain(QStringLiteral("SAVEPOINT %1").arg(name));
    }
    setStatementSavepointActive(false);
    setTransactionHasWork(true);
}

void Connection::rollbackToSavepoint(const QString &name)
{
    execPlain(QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(name));
    setStatementSavepointActive(false);
}

void Connection::releaseSavepoint(const QString &name)
{
    settleBulkWrites();
    if (dialect().isPostgres())
        hold("RELEASE SAVEPOINT " + name.toUtf8());
    else
        execPlain(QStringLiteral("RELEASE SAVEPOINT %1").arg(name));
    setStatementSavepointActive(false);
}

Connection::StatementUndo Connection::beginStatement()
{
    settleBulkWrites();
    if (!dialect().failedStatementAbortsTransaction() || !inTransaction())
        return StatementUndo::NotNeeded;
    if (!transactionHasWork()) {
        // nothing to keep yet: a failure is undone by starting the transaction afresh, which
        // saves the savepoint's round trip on the first statement after every commit
        setTransactionHasWork(true);
        return StatementUndo::RestartTransaction;
    }
    // the statement carries them to the server (takeHeldCommands)
    if (statementSavepointActive())
        hold("RELEASE SAVEPOINT extrato_stmt");
    hold("SAVEPOINT extrato_stmt");
    setStatementSavepointActive(true);
    return StatementUndo::Savepoint;
}

void Connection::undoStatement(StatementUndo undo)
{
    QSqlQuery plain(database());
    switch (undo) {
    case StatementUndo::NotNeeded:
        return;
    case StatementUndo::RestartTransaction:
        if (plain.exec(QStringLiteral("ROLLBACK; BEGIN")))
            setTransactionHasWork(false);
        return;
    case StatementUndo::Savepoint:
        if (!plain.exec(QStringLiteral("ROLLBACK TO SAVEPOINT extrato_stmt")))
            setStatementSavepointActive(false);
        return;
    }
}

void Connection::startTransaction()
{
    ensureOpen();
    settleBulkWrites();
    if (inTransaction())
        throw ModuleError(QStringLiteral("Já existe uma transação aberta na conexão %1.").arg(m_name));
    if (!m_database.transaction())
        fail(m_database.lastError());
    setTransactionFlag(true);
}

void Connection::startTransaction(const WriteLock &writeLock)
{
    ensureOpen();
    settleBulkWrites();
    if (inTransaction())
        throw ModuleError(QStringLiteral("Já existe uma transação aberta na conexão %1.").arg(m_name));
    if (dialect().isSqlite()) {
        // waits (the session's busy timeout) until no other session is writing
        execPlain(QStringLiteral("BEGIN IMMEDIATE"));
        setTransactionFlag(true);
        return;
    }
    // the transaction's start and its lock go in one round trip
    setTransactionFlag(true);
    try {
        runAdvisoryLock({QByteArrayLiteral("BEGIN")}, writeLock);
    } catch (const ModuleError &) {
        if (isOpen() && PQtransactionStatus(postgresHandle(m_database)) != PQTRANS_IDLE)
            m_database.rollback();
        setTransactionFlag(false);
        throw;
    }
}

void Connection::lock(const WriteLock &writeLock)
{
    if (!dialect().isPostgres())
        return;
    settleBulkWrites();
    runAdvisoryLock(takeHeldCommands(), writeLock);
}

void Connection::commit()
{
    ensureOpen();
    settleBulkWrites();
    if (!inTransaction())
        throw ModuleError(QStringLiteral("Não há transação aberta na conexão %1.").arg(m_name));
    if (!m_database.commit())
        fail(m_database.lastError());
    setTransactionFlag(false);
}

void Connection::rollback()
{
    if (inTransaction() && linkBroken()) {
        // the server rolled it back when the session ended
        m_database.driver()->setProperty(TransactionProperty, false);
        return;
    }
    if (inTransaction() && Dialect::of(m_database).isSqlite() && sqlite3_get_autocommit(sqliteHandle(m_database))) {
        // SQLite rolled it back itself when a write failed (a full disk, an I/O error)
        setTransactionFlag(false);
        return;
    }
    ensureOpen();
    settleBulkWrites();
    if (!inTransaction())
        throw ModuleError(QStringLiteral("Não há transação aberta na conexão %1.").arg(m_name));
    setTransactionFlag(false);
    if (!m_database.rollback())
        fail(m_database.lastError());
}

void Connection::commitPendingWork()
{
    ensureOpen();
    settleBulkWrites();
    if (!inTransaction())
        return; // every statement outside a transaction is committed on its own already
    if (dialect().isPostgres()) {
        // one round trip: this runs after every staged row of an import
        m_database.driver()->setProperty(HeldProperty, QVariant());
        QSqlQuery plain(m_database);
        if (!plain.exec(QStringLiteral("COMMIT; BEGIN"))) {
            setTransactionFlag(false);
            fail(plain.lastError());
        }
    } else {
        if (!m_database.commit())
            fail(m_database.lastError());
        if (!m_database.transaction()) {
            setTransactionFlag(false);
            fail(m_database.lastError());
        }
    }
    setStatementSavepointActive(false);
    setTransactionHasWork(false);
}

Connection *Connection::find(const QString &name)
{
    return registry().value(name.toUpper(), nullptr);
}

Connection &Connection::byName(const QString &name)
{
    if (Connection *connection = find(name))
        return *connection;
    throw ModuleError(QStringLiteral("Conexão %1 não encontrada.").arg(name));
}

TransactionGuard::TransactionGuard(Connection &connection, const std::optional<WriteLock> &lock) : m_connection(connection)
{
    if (!lock) {
        if (!m_connection.inTransaction())
            m_connection.startTransaction();
    } else if (m_connection.inTransaction())
        m_connection.lock(*lock);
    else
        m_connection.startTransaction(*lock);
}

TransactionGuard::~TransactionGuard()
{
    if (!m_done && m_connection.inTransaction()) {
        try {
            m_connection.rollback();
        } catch (const ModuleError &) {
            // the failure that unwinds us is the one to report
        }
    }
}

void TransactionGuard::commit()
{
    m_connection.commit();
    m_done = true;
}

} // namespace db
