/*
 * Runs a list of statements in order, split into groups by commit steps. Each statement is a Query
 * of its own on the shared connection, and a parameter is handed to every query that names it.
 * exec() finds the groups and runSteps() makes each of them all-or-nothing.
 */
#include "ServerBlock.h"

#include "Connection.h"
#include "ModuleError.h"


namespace db {

ServerBlock::ServerBlock(Connection &connection) : m_connection(connection) {}

ServerBlock::ServerBlock(const QString &connectionName) : m_connection(Connection::byName(connectionName)) {}

ServerBlock &ServerBlock::add(const QString &statement)
{
    m_steps.push_back({std::make_unique<Query>(m_connection, statement)});
    return *this;
}

ServerBlock &ServerBlock::addCommit()
{
    m_steps.push_back({nullptr});
    return *this;
}

void ServerBlock::setParam(const QString &name, const QVariant &value)
{
    // Reaches only the steps added so far, so statements have to be added before their parameters
    // are set. A name that no step uses is ignored.
    for (Step &step : m_steps)
        if (step.query && step.query->hasParameter(name))
            step.query->setParam(name, value);
}

void ServerBlock::setBlobParam(const QString &name, const QByteArray &bytes)
{
    for (Step &step : m_steps)
        if (step.query && step.query->hasParameter(name))
            step.query->setBlobParam(name, bytes);
}

void ServerBlock::exec()
{
    size_t start = 0;
    // Goes one past the end so the last group runs too. For A, B, commit, C it runs [0, 2),
    // commits, then runs [3, 4).
    for (size_t i = 0; i <= m_steps.size(); ++i) {
        if (i < m_steps.size() && m_steps[i].query)
            continue;
        runSteps(start, i);
        if (i < m_steps.size())
            m_connection.commitPendingWork();
        start = i + 1;
    }
}

// Runs the statements [from, to) as one unit. A single statement is atomic by itself; several
// are wrapped in a savepoint inside a transaction, or in a transaction of their own outside one.
void ServerBlock::runSteps(size_t from, size_t to)
{
    if (to - from == 1) {
        m_steps[from].query->exec();
        return;
    }
    if (to == from)
        return;
    const bool ownTransaction = !m_connection.inTransaction();
    if (ownTransaction)
        m_connection.startTransaction();
    else
        m_connection.setSavepoint(QStringLiteral("extrato_block"));
    try {
        for (size_t i = from; i < to; ++i)
            m_steps[i].query->exec();
    } catch (const ModuleError &) {
        if (ownTransaction)
            m_connection.rollback();
        else
            m_connection.rollbackToSavepoint(QStringLiteral("extrato_block"));
        // Passes the same exception on after the undo; groups committed earlier stay committed.
        throw;
    }
    if (ownTransaction)
        m_connection.commit();
    else
        m_connection.releaseSavepoint(QStringLiteral("extrato_block"));
}

} // namespace db
