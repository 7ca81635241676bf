/*
 * Queues statements on a libpq connection and matches the answers, which come back in sending
 * order, to a deque of awaited entries. Sends pass through queued, which records the entry; pump
 * pushes data out and reads answers to bound the bytes in flight; finish adds the synchronisation
 * point, drains the deque and returns the first failure. Once lost has marked the connection
 * broken, later calls queue nothing more. The caller has to end with finish, as the destructor
 * restores nothing.
 */
#include "PostgresPipeline.h"

#include "PostgresStatement.h"
#include "SqlError.h"

#include <libpq-fe.h>
#include <poll.h>

namespace db {

PostgresPipeline::PostgresPipeline(pg_conn *connection) : m_connection(connection)
{
    m_wasNonBlocking = PQisnonblocking(m_connection) == 1;
    if (PQenterPipelineMode(m_connection) != 1) {
        lost(QString::fromUtf8(PQerrorMessage(m_connection)));
        return;
    }
    // a blocking send could wait for the server while the server waits for us to read its answers
    PQsetnonblocking(m_connection, 1);
}

// The connection is not touched here: a pipeline is only abandoned when its connection is gone.
PostgresPipeline::~PostgresPipeline() = default;

void PostgresPipeline::lost(const QString &message)
{
    m_broken = true;
    if (!m_failure)
        m_failure = Failure{engineText(message), nullptr};
}

void PostgresPipeline::queued(bool sent, Token token, qsizetype bytes, bool sync)
{
    if (!sent) {
        lost(QString::fromUtf8(PQerrorMessage(m_connection)));
        return;
    }
    m_awaited.push_back({std::move(token), bytes, sync});
    m_awaitedBytes += bytes;
    // A synchronisation point makes the server flush by itself; any other entry leaves a flush
    // request for pump to send.
    m_flushed = sync;
}

void PostgresPipeline::prepare(const QByteArray &name, const QByteArray &sql, int parameterCount)
{
    if (m_broken)
        return;
    queued(PQsendPrepare(m_connection, name.constData(), sql.constData(), parameterCount, nullptr) == 1, nullptr, 0);
}

void PostgresPipeline::executePrepared(const QByteArray &name, int parameterCount, const char *const *values,
                                       const int *lengths, const int *formats, Token token, qsizetype bytes)
{
    if (m_broken)
        return;
    queued(PQsendQueryPrepared(m_connection, name.constData(), parameterCount, values, lengths, formats, 0) == 1,
           std::move(token), bytes);
}

void PostgresPipeline::execute(const char *sql)
{
    if (m_broken)
        return;
    queued(PQsendQueryParams(m_connection, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1, nullptr, 0);
}

void PostgresPipeline::pump(qsizetype limit)
{
    if (m_broken)
        return;
    if (!m_flushed) {
        // the server holds its answers back until it is asked for them
        if (PQsendFlushRequest(m_connection) != 1)
            lost(QString::fromUtf8(PQerrorMessage(m_connection)));
        m_flushed = true;
    }
    take(false);
    // With a limit of 1000 and three statements of 400 bytes awaited, 1200 is over, so it waits
    // until the first answer brings the sum to 800.
    while (!m_broken && m_awaitedBytes > limit)
        take(true);
}

std::optional<PostgresPipeline::Failure> PostgresPipeline::finish()
{
    if (!m_broken)
        queued(PQpipelineSync(m_connection) == 1, nullptr, 0, true);
    // libpq refuses to leave pipeline mode while results are unread, so the deque has to empty
    // first.
    while (!m_broken && !m_awaited.empty())
        take(true);
    if (!m_broken && PQexitPipelineMode(m_connection) != 1)
        lost(QString::fromUtf8(PQerrorMessage(m_connection)));
    PQsetnonblocking(m_connection, m_wasNonBlocking ? 1 : 0);
    m_awaited.clear();
    m_awaitedBytes = 0;
    return m_failure;
}

void PostgresPipeline::take(bool wait)
{
    const int unsent = PQflush(m_connection);
    if (unsent < 0) {
        lost(QString::fromUtf8(PQerrorMessage(m_connection)));
        return;
    }
    // Answers already in libpq's buffer are read first, as poll would not report them and could
    // wait without end. POLLOUT is asked for just while data is unsent, otherwise a writable
    // socket would end the wait at once.
    if (wait && !readAnswers()) {
        pollfd socket{PQsocket(m_connection), short(POLLIN | (unsent == 1 ? POLLOUT : 0)), 0};
        if (poll(&socket, 1, -1) < 0) {
            lost(QStringLiteral("poll: %1").arg(errno));
            return;
        }
    }
    if (PQconsumeInput(m_connection) != 1) {
        lost(QString::fromUtf8(PQerrorMessage(m_connection)));
        return;
    }
    readAnswers();
}

// Takes every answer that has fully come; true when at least one did.
bool PostgresPipeline::readAnswers()
{
    bool took = false;
    while (!m_awaited.empty() && PQisBusy(m_connection) == 0) {
        PGresult *result = PQgetResult(m_connection);
        // A null before any result means there is nothing more to read; after one it closes the
        // front entry, whose bytes are released at that point.
        if (!result) {
            // the end of one statement's answer
            if (!m_answerStarted)
                break;
            m_answerStarted = false;
            m_awaitedBytes -= m_awaited.front().bytes;
            m_awaited.pop_front();
            took = true;
            continue;
        }
        const ExecStatusType status = PQresultStatus(result);
        // The synchronisation result has no closing null, so its entry is removed here.
        if (status == PGRES_PIPELINE_SYNC) {
            m_awaited.pop_front();
            took = true;
        } else {
            m_answerStarted = true;
            // Statements skipped behind a failure come as PGRES_PIPELINE_ABORTED: their entries
            // go, but the first failure stays.
            if (status == PGRES_FATAL_ERROR && !m_failure)
                m_failure = Failure{engineText(failureText(result)), m_awaited.front().token};
        }
        PQclear(result);
    }
    return took;
}

} // namespace db
