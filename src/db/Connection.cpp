#include "Connection.h"

#include "BulkWrite.h"
#include "ModuleError.h"
#include "SqlError.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace db {

namespace {

const char *const TransactionProperty = "extrato.inTransaction";
const char *const SavepointProperty = "extrato.statementSavepoint";
const char *const WorkProperty = "extrato.transactionHasWork";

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
        db::releaseBulkWrites(*this);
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

void Connection::ensureOpen()
{
    if (!isOpen())
        open();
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
    QSqlQuery plain(database());
    if (!plain.exec(statement))
        throwSqlError(plain.lastError());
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
    // releasing the statement savepoint first keeps it from taking this one along later
    execPlain(statementSavepointActive() ? QStringLiteral("RELEASE SAVEPOINT extrato_stmt; SAVEPOINT %1").arg(name)
                                         : QStringLiteral("SAVEPOINT %1").arg(name));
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
    execPlain(statementSavepointActive() ? QStringLiteral("RELEASE SAVEPOINT extrato_stmt; SAVEPOINT extrato_stmt")
                                         : QStringLiteral("SAVEPOINT extrato_stmt"));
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
        throwSqlError(m_database.lastError());
    setTransactionFlag(true);
}

void Connection::commit()
{
    ensureOpen();
    settleBulkWrites();
    if (!inTransaction())
        throw ModuleError(QStringLiteral("Não há transação aberta na conexão %1.").arg(m_name));
    if (!m_database.commit())
        throwSqlError(m_database.lastError());
    setTransactionFlag(false);
}

void Connection::rollback()
{
    ensureOpen();
    settleBulkWrites();
    if (!inTransaction())
        throw ModuleError(QStringLiteral("Não há transação aberta na conexão %1.").arg(m_name));
    setTransactionFlag(false);
    if (!m_database.rollback())
        throwSqlError(m_database.lastError());
}

void Connection::commitPendingWork()
{
    ensureOpen();
    settleBulkWrites();
    if (!inTransaction())
        return; // every statement outside a transaction is committed on its own already
    if (dialect().isPostgres()) {
        // one round trip: this runs after every staged row of an import
        QSqlQuery plain(m_database);
        if (!plain.exec(QStringLiteral("COMMIT; BEGIN"))) {
            setTransactionFlag(false);
            throwSqlError(plain.lastError());
        }
    } else {
        if (!m_database.commit())
            throwSqlError(m_database.lastError());
        if (!m_database.transaction()) {
            setTransactionFlag(false);
            throwSqlError(m_database.lastError());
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

TransactionGuard::TransactionGuard(Connection &connection) : m_connection(connection)
{
    if (!m_connection.inTransaction())
        m_connection.startTransaction();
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
