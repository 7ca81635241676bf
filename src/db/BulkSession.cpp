#include "BulkSession.h"

#include "BulkRecovery.h"
#include "BulkWrite.h"
#include "Connection.h"
#include "NativeHandles.h"
#include "PostgresStatement.h"
#include "SqlError.h"

#include <QSqlDriver>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <limits>

namespace db {

namespace {

// The data of a COPY goes to libpq in pieces of this size: it never holds much more at a time.
constexpr int CopyPiece = 1 << 16;
// What the rows sent but not yet answered may weigh before the sender waits for the server.
constexpr qsizetype MaxAwaitedBytes = 8 << 20;
// The statements of a pipeline are planned once for every row they are run for: a plan made for the
// values of the first rows costs more than it saves, and copies each of them (a whole file, say) a few
// times over.
constexpr const char *PlanOnce = "SET plan_cache_mode = force_generic_plan";
constexpr const char *PlanAsUsual = "RESET plan_cache_mode";

// The rows of one statement sent together, kept until the server answers so that a failure can be
// traced to its row.
struct SentRows
{
    std::shared_ptr<const BulkBatch> batch;
    int from = 0;
    int count = 0;
};

// The failure of the connection itself, as libpq tells it.
PostgresPipeline::Failure connectionFailure(PGconn *handle)
{
    return {engineText(QString::fromUtf8(PQerrorMessage(handle))), nullptr};
}

std::shared_ptr<const BulkBatch> batchOf(const PostgresPipeline::Failure &failure)
{
    const auto *sent = static_cast<const SentRows *>(failure.token.get());
    return sent ? sent->batch : nullptr;
}

SentFailure sentFailure(const PostgresPipeline::Failure &failure)
{
    const auto *sent = static_cast<const SentRows *>(failure.token.get());
    if (!sent)
        return {failure.message, std::nullopt};
    return {failure.message, RowSpan{sent->from, sent->count}};
}

} // namespace

// The session's own link, as the recovery of rows that failed together goes over it: each statement runs
// alone, no pipeline open; a row runs as the one-row statement of its batch.
class PostgresBulkLink final : public BulkLink
{
public:
    // Yes when the failure kept a pipeline from its last statement, which puts plans back as usual.
    enum class PlanOwed { No, Yes };

    PostgresBulkLink(BulkSession &session, Connection &connection, PGconn *handle, std::shared_ptr<const BulkBatch> batch,
                     PlanOwed planOwed = PlanOwed::No)
        : m_session(session), m_connection(connection), m_handle(handle), m_batch(std::move(batch)),
          m_planOwed(planOwed == PlanOwed::Yes)
    {
    }

    bool isUp() override { return PQstatus(m_handle) == CONNECTION_OK; }

    // Undoes the rows sent last, whose savepoint (or transaction, outside one) a failure has aborted.
    std::optional<QString> undo() override
    {
        m_connection.setTransactionHasWork(true);
        const std::optional<QString> refused = m_connection.inTransaction()
                                                   ? run({"ROLLBACK TO SAVEPOINT extrato_bulk", "RELEASE SAVEPOINT extrato_bulk"})
                                                   : run({"ROLLBACK"});
        if (refused || !m_planOwed)
            return refused;
        m_planOwed = false;
        return run({PlanAsUsual});
    }

    void abandon() override
    {
        if (isUp()) {
            if (PQtransactionStatus(m_handle) != PQTRANS_IDLE)
                PQclear(PQexec(m_handle, "ROLLBACK"));
            PQclear(PQexec(m_handle, PlanAsUsual));
        }
        if (m_connection.inTransaction())
            m_connection.setTransactionFlag(false);
    }

    void sendRow(int row) override { m_answer = runAlone(row); }

    void sendBatch() override
    {
        m_session.sendAsInserts(m_connection, m_batch);
        m_batchSent = true;
    }

    std::optional<SentFailure> readResults() override
    {
        if (!std::exchange(m_batchSent, false))
            return std::exchange(m_answer, std::nullopt);
        const std::optional<PostgresPipeline::Failure> failure = m_session.closePipeline();
        if (!failure)
            return std::nullopt;
        m_planOwed = true;
        return sentFailure(*failure);
    }

    // Throws what the recovery found as the connection words it, a row's failure with the row's tag.
    [[noreturn]] void report(const RecoveredFailure &found)
    {
        switch (found.kind) {
        case RecoveredFailure::Kind::Row:
            throw BulkRowError(found.message, m_batch->tags.at(found.row));
        case RecoveredFailure::Kind::Lost:
            m_connection.fail(FailureCause::Lost, found.message);
        case RecoveredFailure::Kind::Session:
        case RecoveredFailure::Kind::NotTheRows:
            break;
        }
        m_connection.fail(found.message);
    }

private:
    // Statements without parameters, in order until the server refuses one: the refusal's text.
    std::optional<QString> run(std::initializer_list<const char *> statements)
    {
        for (const char *sql : statements) {
            PGresult *result = PQexec(m_handle, sql);
            const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
            const QString message = ok ? QString() : failureText(result);
            PQclear(result);
            if (!ok)
                return message;
        }
        return std::nullopt;
    }

    // Runs the row as its writer asked each row to run: in a savepoint of its own inside a transaction, and
    // committed after it when asked.
    std::optional<SentFailure> runAlone(int row)
    {
        const bool inTransaction = m_connection.inTransaction();
        const auto ownStatement = [](const QString &message) { return SentFailure{message, std::nullopt}; };
        if (inTransaction)
            if (const std::optional<QString> refused = run({"SAVEPOINT extrato_bulk"}))
                return ownStatement(*refused);
        const QByteArray &sql = m_batch->shape->sqlFor(1);
        const BulkBatch::Arrays arrays = m_batch->arrays(row, 1);
        PGresult *result = PQexecParams(m_handle, sql.constData(), m_batch->shape->occurrences(), nullptr,
                                        arrays.values.constData(), arrays.lengths.constData(), arrays.formats.constData(), 0);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        const QString message = ok ? QString() : engineText(failureText(result));
        PQclear(result);
        if (!ok) {
            if (inTransaction)
                if (const std::optional<QString> refused =
                        run({"ROLLBACK TO SAVEPOINT extrato_bulk", "RELEASE SAVEPOINT extrato_bulk"}))
                    return ownStatement(*refused);
            return SentFailure{message, RowSpan{row, 1}};
        }
        if (!inTransaction)
            return std::nullopt;
        if (const std::optional<QString> refused = run({"RELEASE SAVEPOINT extrato_bulk"}))
            return ownStatement(*refused);
        if (m_batch->commitAfterEachRow) {
            if (const std::optional<QString> refused = run({"COMMIT", "BEGIN"}))
                return ownStatement(*refused);
            m_connection.setStatementSavepointActive(false);
        }
        return std::nullopt;
    }

    BulkSession &m_session;
    Connection &m_connection;
    PGconn *m_handle;
    std::shared_ptr<const BulkBatch> m_batch;
    bool m_planOwed;
    std::optional<SentFailure> m_answer; // of the row sent alone
    bool m_batchSent = false;
};

BulkSession *BulkSession::find(QSqlDatabase &session)
{
    return session.driver()->findChild<BulkSession *>();
}

BulkSession &BulkSession::of(QSqlDatabase &session)
{
    BulkSession *existing = find(session);
    return existing ? *existing : *new BulkSession(session.driver());
}

PostgresPipeline &BulkSession::pipeline(PGconn *connection)
{
    Q_ASSERT(!m_copy);
    if (connection != m_postgres) {
        // the driver was opened again: the old connection took its statements with it
        m_pipeline.reset();
        m_prepared.clear();
        m_postgres = connection;
    }
    if (!m_pipeline) {
        m_pipeline = std::make_unique<PostgresPipeline>(connection);
        m_pipeline->execute(PlanOnce);
    }
    return *m_pipeline;
}

QByteArray BulkSession::prepared(PostgresPipeline &pipeline, const QByteArray &sql, int parameters)
{
    auto known = m_prepared.constFind(sql);
    if (known != m_prepared.constEnd())
        return known.value();
    // numbered across the process: a session released and taken up again keeps the statements it prepared
    static std::atomic<int> preparedCount = 0;
    const QByteArray name = "extrato_bulk_" + QByteArray::number(++preparedCount);
    pipeline.prepare(name, sql, parameters);
    m_prepared.insert(sql, name);
    return name;
}

void BulkSession::gatherFor(BulkWrite *writer)
{
    if (m_gatherer && m_gatherer != writer)
        m_gatherer->sendGathered();
    m_gatherer = writer;
}

void BulkSession::forget(BulkWrite *writer)
{
    if (m_gatherer == writer)
        m_gatherer = nullptr;
}

void BulkSession::settle(Connection &connection)
{
    if (m_gatherer) {
        BulkWrite *gatherer = m_gatherer;
        m_gatherer = nullptr;
        gatherer->sendGathered();
    }
    if (copyFailed(connection))
        reportCopyFailure(connection);
    if (m_commitOwed) {
        m_commitOwed = false;
        connection.commitPendingWork();
    }
    finishPipeline(connection);
}

// The types the server gives the one-row insert's placeholders, asked for once per session.
const std::optional<CopiedInsert> &BulkSession::copiedInsert(Connection &connection, PGconn *handle, BulkShape &shape)
{
    const QByteArray sql = shape.sqlFor(1);
    auto known = m_copied.constFind(sql);
    if (known != m_copied.constEnd())
        return known.value();
    // in one round trip: the insert prepared as the unnamed statement, and described
    QVector<unsigned> types;
    std::optional<QString> failure;
    const bool sent = PQenterPipelineMode(handle) == 1 && PQsendPrepare(handle, "", sql.constData(), 0, nullptr) == 1
                      && PQsendDescribePrepared(handle, "") == 1 && PQpipelineSync(handle) == 1;
    if (!sent)
        failure = QString::fromUtf8(PQerrorMessage(handle));
    for (int answer = 0; sent;) {
        PGresult *result = PQgetResult(handle);
        if (!result && PQstatus(handle) != CONNECTION_OK) {
            failure = failure.value_or(QString::fromUtf8(PQerrorMessage(handle)));
            break;
        }
        if (!result) {
            ++answer; // the end of one statement's answers
            continue;
        }
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_FATAL_ERROR && !failure)
            failure = failureText(result);
        if (answer == 1 && status == PGRES_COMMAND_OK) {
            // the row's own placeholders come last, after those of "INSERT INTO ..."
            const int rowPlaceholders = int(shape.rowValues.placeholders.size());
            for (int i = PQnparams(result) - rowPlaceholders; i < PQnparams(result); ++i)
                types << PQparamtype(result, i);
        }
        PQclear(result);
        if (status == PGRES_PIPELINE_SYNC)
            break;
    }
    PQexitPipelineMode(handle);
    if (failure) {
        PostgresBulkLink link(*this, connection, handle, nullptr);
        link.report(recoverRows(link, {engineText(*failure), std::nullopt}));
    }
    return m_copied.insert(sql, CopiedInsert::of(shape.insertInto, shape.rowValues, types)).value();
}

bool BulkSession::copy(Connection &connection, const std::shared_ptr<const BulkBatch> &batch)
{
    settleForCopy(connection);
    PGconn *handle = postgresHandle(connection.database());
    const std::optional<CopiedInsert> &copied = copiedInsert(connection, handle, *batch->shape);
    if (!copied)
        return false;
    beginCopy(connection, copied->statements(), batch->commitAfterEachRow,
              std::make_shared<SentRows>(SentRows{batch, 0, batch->rows()}));
    const int perRow = batch->shape->occurrences();
    QVector<const char *> values(perRow);
    QByteArray text;
    bool sent = true;
    for (int row = 0; row < batch->rows() && sent; ++row) {
        for (int i = 0; i < perRow; ++i)
            values[i] = batch->textAt(qsizetype(row) * perRow + i);
        CopiedInsert::appendRow(text, values.constData(), perRow);
        if (text.size() >= CopyPiece || row == batch->rows() - 1) {
            sent = PQputCopyData(handle, text.constData(), int(text.size())) == 1;
            text.clear();
        }
    }
    endCopy(connection, handle, sent, batch->commitAfterEachRow);
    return true;
}

void BulkSession::copyBytes(Connection &connection, const QByteArray &copyStatement, const QByteArray &bytes)
{
    settleForCopy(connection);
    // no rows to send again should it fail
    PGconn *handle = beginCopy(connection, copyStatement, false, std::make_shared<SentRows>());
    // COPY's binary form: its signature, no flags and no header extension; one row of one value; the end
    QByteArray frame("PGCOPY\n\377\r\n\0", 11);
    const auto append = [&frame](auto number) {
        for (int shift = 8 * int(sizeof number) - 8; shift >= 0; shift -= 8)
            frame += char((number >> shift) & 0xff);
    };
    append(qint32(0));
    append(qint32(0));
    append(qint16(1));
    append(qint32(bytes.size()));
    bool sent = bytes.size() <= std::numeric_limits<qint32>::max() && PQputCopyData(handle, frame.constData(), int(frame.size())) == 1;
    for (qsizetype at = 0; sent && at < bytes.size(); at += CopyPiece)
        sent = PQputCopyData(handle, bytes.constData() + at, int(std::min<qsizetype>(CopyPiece, bytes.size() - at))) == 1;
    frame.clear();
    append(qint16(-1));
    sent = sent && PQputCopyData(handle, frame.constData(), int(frame.size())) == 1;
    endCopy(connection, handle, sent, false);
}

// Neither a pipeline nor a COPY may be waiting for the server when a COPY's query is sent.
void BulkSession::settleForCopy(Connection &connection)
{
    finishPipeline(connection);
    if (copyFailed(connection))
        reportCopyFailure(connection);
}

// Sends statements, one of them COPY ... FROM STDIN, as one query, as the inserts would run: in a
// savepoint of their own, or in a transaction of their own. Returns when the server takes COPY's data.
pg_conn *BulkSession::beginCopy(Connection &connection, const QByteArray &statements, bool commitAfterEachRow,
                               PostgresPipeline::Token token)
{
    PGconn *handle = postgresHandle(connection.database());
    const bool inTransaction = connection.inTransaction();
    QByteArrayList query = connection.takeHeldCommands();
    query << (inTransaction ? "SAVEPOINT extrato_bulk" : "BEGIN") << statements;
    if (!inTransaction)
        query << "COMMIT";
    else if (commitAfterEachRow)
        query << "COMMIT" << "BEGIN";
    else
        query << "RELEASE SAVEPOINT extrato_bulk";
    m_copy = std::move(token);
    // the statements before COPY answer first; a failure among them ends the query
    if (PQsendQuery(handle, query.join(";\n").constData()) != 1 || !takeCopyAnswers(handle, true)) {
        m_copy.reset();
        if (!m_copyFailure)
            m_copyFailure = connectionFailure(handle);
        reportCopyFailure(connection);
    }
    return handle;
}

// Ends COPY's data; its answers, a failure among them, are taken before anything else is sent.
void BulkSession::endCopy(Connection &connection, PGconn *handle, bool sent, bool commitAfterEachRow)
{
    PQputCopyEnd(handle, sent ? nullptr : "envio interrompido");
    if (!connection.inTransaction())
        return;
    if (commitAfterEachRow)
        connection.setStatementSavepointActive(false);
    connection.setTransactionHasWork(!commitAfterEachRow);
}

// Takes the answers of the COPY's query, up to COPY itself when untilCopy; true when it got there.
bool BulkSession::takeCopyAnswers(PGconn *handle, bool untilCopy)
{
    while (PGresult *result = PQgetResult(handle)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_FATAL_ERROR && !m_copyFailure)
            m_copyFailure = PostgresPipeline::Failure{engineText(QString::fromUtf8(PQresultErrorMessage(result))), m_copy};
        PQclear(result);
        if (untilCopy && status == PGRES_COPY_IN)
            return true;
    }
    return false;
}

bool BulkSession::copyFailed(Connection &connection)
{
    if (m_copy) {
        PGconn *handle = postgresHandle(connection.database());
        takeCopyAnswers(handle, false);
        m_copy.reset();
        if (PQstatus(handle) != CONNECTION_OK && !m_copyFailure)
            m_copyFailure = connectionFailure(handle);
    }
    return m_copyFailure.has_value();
}

void BulkSession::reportCopyFailure(Connection &connection)
{
    const PostgresPipeline::Failure failure = std::move(*m_copyFailure);
    m_copyFailure.reset();
    PostgresBulkLink link(*this, connection, postgresHandle(connection.database()), batchOf(failure));
    link.report(recoverCopy(link, sentFailure(failure)));
}

void BulkSession::sendAsInserts(Connection &connection, const std::shared_ptr<const BulkBatch> &batch)
{
    const int rows = batch->rows();
    const int most = batch->shape->rowsPerStatement(batch->commitAfterEachRow);
    for (int from = 0; from < rows;) {
        int count = 1;
        while (count * 2 <= rows - from && count * 2 <= most)
            count *= 2;
        sendRows(connection, batch, from, count);
        from += count;
    }
}

void BulkSession::sendRows(Connection &connection, const std::shared_ptr<const BulkBatch> &batch, int from, int count)
{
    // rows after a COPY that failed never run: its failure is reported when the writes are settled
    if (copyFailed(connection))
        return;
    PostgresPipeline &pipeline = this->pipeline(postgresHandle(connection.database()));
    const QByteArray name = prepared(pipeline, batch->shape->sqlFor(count), count * batch->shape->occurrences());
    const BulkBatch::Arrays arrays = batch->arrays(from, count);
    // Outside a transaction each statement gets one of its own, so that a failure stops everything
    // queued behind it; inside one a savepoint lets a failure be undone alone.
    const bool inTransaction = connection.inTransaction();
    for (const QByteArray &command : connection.takeHeldCommands())
        pipeline.execute(command.constData());
    pipeline.execute(inTransaction ? "SAVEPOINT extrato_bulk" : "BEGIN");
    // the rows stay with the pipeline until the server answers, also when their writer is gone by then
    const bool last = from + count == batch->rows();
    pipeline.executePrepared(name, int(arrays.values.size()), arrays.values.constData(), arrays.lengths.constData(),
                             arrays.formats.constData(), std::make_shared<SentRows>(SentRows{batch, from, count}),
                             last ? batch->text.size() : 0);
    if (!inTransaction) {
        pipeline.execute("COMMIT");
    } else if (batch->commitAfterEachRow) {
        pipeline.execute("COMMIT");
        pipeline.execute("BEGIN");
        connection.setStatementSavepointActive(false);
        connection.setTransactionHasWork(false);
    } else {
        pipeline.execute("RELEASE SAVEPOINT extrato_bulk");
        connection.setTransactionHasWork(true);
    }
    pipeline.pump(MaxAwaitedBytes);
}

std::optional<PostgresPipeline::Failure> BulkSession::closePipeline()
{
    if (!m_pipeline)
        return std::nullopt;
    const std::unique_ptr<PostgresPipeline> pipeline = std::move(m_pipeline);
    pipeline->execute(PlanAsUsual);
    std::optional<PostgresPipeline::Failure> failure = pipeline->finish();
    if (failure) {
        // statements queued after the failure were never prepared
        m_prepared.clear();
    }
    return failure;
}

void BulkSession::finishPipeline(Connection &connection)
{
    const std::optional<PostgresPipeline::Failure> failure = closePipeline();
    if (!failure)
        return;
    PostgresBulkLink link(*this, connection, m_postgres, batchOf(*failure), PostgresBulkLink::PlanOwed::Yes);
    link.report(recoverRows(link, sentFailure(*failure)));
}

void settleBulkWrites(Connection &connection)
{
    if (BulkSession *session = BulkSession::find(connection.database()))
        session->settle(connection);
}

void releaseBulkWrites(QSqlDatabase &session)
{
    delete BulkSession::find(session);
}

} // namespace db
