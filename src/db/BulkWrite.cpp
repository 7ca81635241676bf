#include "BulkWrite.h"

#include "Connection.h"
#include "CopiedInsert.h"
#include "NativeHandles.h"
#include "PostgresPipeline.h"
#include "PostgresStatement.h"
#include "SqlError.h"
#include "SqlText.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QStringEncoder>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <atomic>

namespace db {

namespace {

// Rows of one PostgreSQL insert at most (fewer when the row has many parameters).
constexpr int MaxRowsPerInsert = 256;
// An insert's rows go by COPY from FirstRowsPerCopy on (see CopiedInsert): the server reads COPY's
// text several times faster than an insert's parameters. Fewer rows go as inserts, which need no round
// trip of their own. Each next COPY of a writer takes as many rows as it has copied before, up to
// MaxRowsPerCopy: a long run costs few round trips, and few rows are held at a time.
constexpr int FirstRowsPerCopy = 16384;
constexpr int MaxRowsPerCopy = 65536;
// The data of a COPY goes to libpq in pieces of this size: it never holds much more at a time.
constexpr int CopyPiece = 1 << 16;
// Bytes stored from this size on go by COPY, which costs round trips of its own; fewer go as an insert
// in the pipeline, which libpq holds whole until it is sent.
constexpr qsizetype MinBytesPerCopy = 1 << 20;
// What the rows sent but not yet answered may weigh before the sender waits for the server.
constexpr qsizetype MaxAwaitedBytes = 8 << 20;
// The statements of a pipeline are planned once for every row they are run for: a plan made for the
// values of the first rows costs more than it saves, and copies each of them (a whole file, say) a few
// times over.
constexpr const char *PlanOnce = "SET plan_cache_mode = force_generic_plan";
constexpr const char *PlanAsUsual = "RESET plan_cache_mode";

// A statement run alone while no pipeline is open; a failure is thrown as the connection words it.
void runPlain(Connection &connection, PGconn *handle, const char *sql)
{
    PGresult *result = PQexec(handle, sql);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const QString message = ok ? QString() : failureText(result);
    PQclear(result);
    if (!ok)
        connection.fail(message);
}

// The failure of the connection itself, as libpq tells it.
PostgresPipeline::Failure connectionFailure(PGconn *handle)
{
    return {engineText(QString::fromUtf8(PQerrorMessage(handle))), nullptr};
}

// A row's failure is its own (a constraint, a value) unless the database itself failed (a full disk, a read-only
// file, a lost link): that is thrown as what it is.
[[noreturn]] void throwRowFailure(Connection &connection, std::optional<FailureCause> cause, const QString &message,
                                  qint64 tag)
{
    if (cause)
        connection.fail(cause, message);
    throw BulkRowError(message, tag);
}

// The table an "INSERT INTO table (...)" writes, upper-cased.
QString insertTarget(const QString &insertInto)
{
    static const QRegularExpression target(QStringLiteral("^\\s*(?:/\\*.*?\\*/\\s*)*INSERT\\s+INTO\\s+([\\w.]+)"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = target.match(insertInto);
    return match.hasMatch() ? match.captured(1).toUpper() : QString();
}

} // namespace

// What the rows of one statement have in common: its texts, and its native statement on SQLite.
struct BulkWrite::Shape
{
    Dialect::Engine engine;
    ParsedSql statement;    // one row, as a statement of its own
    ParsedSql rowValues;    // the values of one row, for inserts of several rows
    QString insertInto;
    bool privateTarget = false;
    int maxRows = 1;
    QHash<int, QByteArray> sqlForRows; // PostgreSQL: the insert of so many rows
    bool copies = false;               // PostgreSQL: an insert whose many rows go by COPY
    sqlite3_stmt *sqlite = nullptr;

    int occurrences() const { return int(statement.occurrences.size()); }

    // Rows of one insert at most: a commit owed after each row of a shared table cannot be shared.
    int rowsPerStatement(bool commitAfterEachRow) const { return commitAfterEachRow && !privateTarget ? 1 : maxRows; }

    const QByteArray &sqlFor(int rows)
    {
        auto known = sqlForRows.find(rows);
        if (known != sqlForRows.end())
            return known.value();
        QString sql;
        if (rows == 1) {
            sql = numberedPlaceholders(statement);
        } else {
            sql = insertInto + QStringLiteral(" VALUES ");
            const int perRow = int(rowValues.occurrences.size());
            for (int row = 0; row < rows; ++row)
                sql += (row ? QStringLiteral(",\n") : QString()) + numberedPlaceholders(rowValues, 1 + row * perRow);
        }
        return sqlForRows.insert(rows, sql.toUtf8()).value();
    }

    ~Shape()
    {
        if (sqlite)
            sqlite3_finalize(sqlite);
    }
};

// Rows gathered for PostgreSQL, as libpq takes their values.
struct BulkWrite::Batch
{
    std::shared_ptr<Shape> shape;
    bool commitAfterEachRow = false;
    QByteArray text;                 // text values, each followed by a zero byte
    QVector<qsizetype> at;           // per row and occurrence: offset in text, -1 for NULL, -2 - i for blobs[i]
    QVector<QByteArray> blobs;
    QVector<qint64> tags;

    int rows() const { return int(tags.size()); }

    // The text of value i of the rows (null for NULL); not for blobs.
    const char *textAt(qsizetype i) const
    {
        const qsizetype where = at.at(i);
        return where < 0 ? nullptr : text.constData() + where;
    }

    // libpq's arrays for rows [from, from + count).
    struct Arrays
    {
        QVector<const char *> values;
        QVector<int> lengths;
        QVector<int> formats;
    };
    Arrays arrays(int from, int count) const
    {
        const int perRow = shape->occurrences();
        Arrays out;
        out.values.reserve(count * perRow);
        out.lengths.reserve(count * perRow);
        out.formats.reserve(count * perRow);
        for (qsizetype i = qsizetype(from) * perRow; i < qsizetype(from + count) * perRow; ++i) {
            const qsizetype where = at.at(i);
            if (where <= -2) {
                const QByteArray &blob = blobs.at(-2 - where);
                out.values << blob.constData();
                out.lengths << int(blob.size());
                out.formats << 1;
            } else {
                out.values << (where < 0 ? nullptr : text.constData() + where);
                out.lengths << 0;
                out.formats << 0;
            }
        }
        return out;
    }
};

namespace {

// The rows of one statement sent together, kept until the server answers so that a failure can be
// traced to its row.
struct SentRows
{
    std::shared_ptr<const void> batch; // BulkWrite::Batch
    int from = 0;
    int count = 0;
};

} // namespace

// What the bulk writes of one database session hold back: on PostgreSQL the pipeline of statements
// not yet answered and the rows not yet sent, on SQLite a commit owed. A child of the session's driver.
class BulkSession : public QObject
{
public:
    static BulkSession *find(QSqlDatabase &session) { return session.driver()->findChild<BulkSession *>(); }

    static BulkSession &of(QSqlDatabase &session)
    {
        BulkSession *existing = find(session);
        return existing ? *existing : *new BulkSession(session.driver());
    }

    PostgresPipeline &pipeline(PGconn *connection)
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

    // The name of the prepared statement of this text, prepared in the pipeline the first time.
    QByteArray prepared(PostgresPipeline &pipeline, const QByteArray &sql, int parameters)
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

    void gatherFor(BulkWrite *writer)
    {
        if (m_gatherer && m_gatherer != writer)
            m_gatherer->sendGathered();
        m_gatherer = writer;
    }

    void forget(BulkWrite *writer)
    {
        if (m_gatherer == writer)
            m_gatherer = nullptr;
    }

    void oweCommit() { m_commitOwed = true; }

    // Sends the rows by COPY when the server can take them so; false when it cannot.
    bool copy(Connection &connection, const std::shared_ptr<const BulkWrite::Batch> &batch);
    // Sends COPY's binary form of one row of one value; the server stores it while we go on.
    void copyBytes(Connection &connection, const QByteArray &copyStatement, const QByteArray &bytes);
    // Sends the rows as inserts: as many rows to an insert as the largest power of two that fits, so
    // that a handful of prepared statements serves every count.
    void sendAsInserts(Connection &connection, const std::shared_ptr<const BulkWrite::Batch> &batch);
    // Takes the answer to the COPY sent last, if any; true when it failed: nothing sent after it may
    // then run, and settle() reports the failure.
    bool copyFailed(Connection &connection);

    void settle(Connection &connection);

private:
    explicit BulkSession(QObject *driver) : QObject(driver) {}

    const std::optional<CopiedInsert> &copiedInsert(Connection &connection, PGconn *handle, BulkWrite::Shape &shape);
    void settleForCopy(Connection &connection);
    PGconn *beginCopy(Connection &connection, const QByteArray &statements, bool commitAfterEachRow, PostgresPipeline::Token token);
    void endCopy(Connection &connection, PGconn *handle, bool sent, bool commitAfterEachRow);
    bool takeCopyAnswers(PGconn *handle, bool untilCopy);
    [[noreturn]] void reportCopyFailure(Connection &connection);
    void sendRows(Connection &connection, const std::shared_ptr<const BulkWrite::Batch> &batch, int from, int count);
    void finishPipeline(Connection &connection);
    void undoSent(Connection &connection, PGconn *handle);
    [[noreturn]] void recover(Connection &connection, PGconn *handle, const PostgresPipeline::Failure &failure);

    PGconn *m_postgres = nullptr;
    QHash<QByteArray, QByteArray> m_prepared;
    std::unique_ptr<PostgresPipeline> m_pipeline;
    BulkWrite *m_gatherer = nullptr;
    bool m_commitOwed = false;
    QHash<QByteArray, std::optional<CopiedInsert>> m_copied; // by the one-row insert
    PostgresPipeline::Token m_copy;                          // the COPY whose answer is still to come
    std::optional<PostgresPipeline::Failure> m_copyFailure;
};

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
const std::optional<CopiedInsert> &BulkSession::copiedInsert(Connection &connection, PGconn *handle, BulkWrite::Shape &shape)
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
    if (failure)
        recover(connection, handle, {engineText(*failure), nullptr});
    return m_copied.insert(sql, CopiedInsert::of(shape.insertInto, shape.rowValues, types)).value();
}

bool BulkSession::copy(Connection &connection, const std::shared_ptr<const BulkWrite::Batch> &batch)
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
PGconn *BulkSession::beginCopy(Connection &connection, const QByteArray &statements, bool commitAfterEachRow,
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

// A COPY that failed is undone and its rows, if it sent rows of a writer, go again as inserts: the
// failing one is then found among the few rows of one insert, and the rows before it stand as if each
// had run alone.
void BulkSession::reportCopyFailure(Connection &connection)
{
    const PostgresPipeline::Failure failure = std::move(*m_copyFailure);
    m_copyFailure.reset();
    PGconn *handle = postgresHandle(connection.database());
    if (!failure.token)
        recover(connection, handle, failure);
    undoSent(connection, handle);
    if (const std::shared_ptr<const void> &batch = static_cast<const SentRows *>(failure.token.get())->batch) {
        sendAsInserts(connection, std::static_pointer_cast<const BulkWrite::Batch>(batch));
        finishPipeline(connection);
        // every row went through as an insert: the failure was not theirs
    }
    connection.fail(failure.message);
}

void BulkSession::sendAsInserts(Connection &connection, const std::shared_ptr<const BulkWrite::Batch> &batch)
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

void BulkSession::sendRows(Connection &connection, const std::shared_ptr<const BulkWrite::Batch> &batch, int from, int count)
{
    // rows after a COPY that failed never run: its failure is reported when the writes are settled
    if (copyFailed(connection))
        return;
    PostgresPipeline &pipeline = this->pipeline(postgresHandle(connection.database()));
    const QByteArray name = prepared(pipeline, batch->shape->sqlFor(count), count * batch->shape->occurrences());
    const BulkWrite::Batch::Arrays arrays = batch->arrays(from, count);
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

void BulkSession::finishPipeline(Connection &connection)
{
    if (!m_pipeline)
        return;
    const std::unique_ptr<PostgresPipeline> pipeline = std::move(m_pipeline);
    pipeline->execute(PlanAsUsual);
    const std::optional<PostgresPipeline::Failure> failure = pipeline->finish();
    if (!failure)
        return;
    // statements queued after the failure were never prepared
    m_prepared.clear();
    recover(connection, m_postgres, *failure);
}

// After a failure the server has run everything before it and nothing after it. The rows sent with the
// failing one are undone and run again one by one, each on its own as the caller asked for, until the
// one that fails; its failure is thrown with its tag.
void BulkSession::recover(Connection &connection, PGconn *handle, const PostgresPipeline::Failure &failure)
{
    const auto *sent = static_cast<const SentRows *>(failure.token.get());
    const bool inTransaction = connection.inTransaction();
    if (!sent || PQstatus(handle) != CONNECTION_OK || connection.causeOf(failure.message)) {
        // a statement of the pipeline's own, the connection or the database itself, not a row: what the transaction
        // held is lost
        if (PQstatus(handle) == CONNECTION_OK) {
            if (PQtransactionStatus(handle) != PQTRANS_IDLE)
                PQclear(PQexec(handle, "ROLLBACK"));
            PQclear(PQexec(handle, PlanAsUsual));
        }
        if (inTransaction)
            connection.setTransactionFlag(false);
        connection.fail(failure.message);
    }
    const auto &batch = *static_cast<const BulkWrite::Batch *>(sent->batch.get());
    undoSent(connection, handle);
    // the failure kept the pipeline from its last statement
    runPlain(connection, handle, PlanAsUsual);
    const QByteArray sql = batch.shape->sqlFor(1);
    const int parameters = batch.shape->occurrences();
    for (int row = sent->from; row < sent->from + sent->count; ++row) {
        if (inTransaction)
            runPlain(connection, handle, "SAVEPOINT extrato_bulk");
        const BulkWrite::Batch::Arrays arrays = batch.arrays(row, 1);
        PGresult *result = PQexecParams(handle, sql.constData(), parameters, nullptr, arrays.values.constData(),
                                        arrays.lengths.constData(), arrays.formats.constData(), 0);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        const QString message = ok ? QString() : engineText(failureText(result));
        PQclear(result);
        if (!ok) {
            if (inTransaction) {
                runPlain(connection, handle, "ROLLBACK TO SAVEPOINT extrato_bulk");
                runPlain(connection, handle, "RELEASE SAVEPOINT extrato_bulk");
            }
            throwRowFailure(connection, connection.causeOf(message), message, batch.tags.at(row));
        }
        if (inTransaction)
            runPlain(connection, handle, "RELEASE SAVEPOINT extrato_bulk");
        if (inTransaction && batch.commitAfterEachRow) {
            runPlain(connection, handle, "COMMIT");
            runPlain(connection, handle, "BEGIN");
            connection.setStatementSavepointActive(false);
        }
    }
    // every row went through on its own: the failure was not theirs
    connection.fail(failure.message);
}

// Undoes the rows sent last, whose savepoint (or transaction, outside one) a failure has aborted.
void BulkSession::undoSent(Connection &connection, PGconn *handle)
{
    connection.setTransactionHasWork(true);
    if (connection.inTransaction()) {
        runPlain(connection, handle, "ROLLBACK TO SAVEPOINT extrato_bulk");
        runPlain(connection, handle, "RELEASE SAVEPOINT extrato_bulk");
    } else {
        runPlain(connection, handle, "ROLLBACK");
    }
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

void insertBytes(Connection &connection, const QString &table, const QString &column, const QByteArray &bytes)
{
    const Dialect &dialect = connection.dialect();
    if (dialect.engine() == Dialect::Engine::Postgres && bytes.size() >= MinBytesPerCopy) {
        const ParsedSql copy = parseNamedParameters(QStringLiteral("COPY %1 (%2) FROM STDIN (FORMAT binary)").arg(table, column),
                                                    dialect.privateTables());
        BulkSession::of(connection.database()).copyBytes(connection, copy.positional.toUtf8(), bytes);
        return;
    }
    BulkWrite insert(connection, QStringLiteral("INSERT INTO %1 (%2) VALUES (:bytes)").arg(table, column));
    insert.setBytes(0, bytes);
    insert.addRow();
}

BulkWrite::BulkWrite(Connection &connection, const QString &statement) : m_connection(connection)
{
    m_shape = std::make_shared<Shape>();
    const Dialect &dialect = connection.dialect();
    m_shape->engine = dialect.engine();
    m_shape->statement = parseNamedParameters(statement, dialect.privateTables());
    m_names = m_shape->statement.names;
    for (const QString &occurrence : std::as_const(m_shape->statement.occurrences)) {
        int index = 0;
        while (m_names.at(index).toUpper() != occurrence)
            ++index;
        m_nameOfOccurrence << index;
    }
    m_row.resize(m_names.size());
    if (m_shape->engine == Dialect::Engine::Sqlite) {
        const QByteArray sql = m_shape->statement.positional.toUtf8();
        sqlite3 *handle = sqliteHandle(connection.database());
        if (sqlite3_prepare_v3(handle, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_shape->sqlite, nullptr)
            != SQLITE_OK)
            connection.fail(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
}

BulkWrite::BulkWrite(Connection &connection, const QString &insertInto, const QString &rowValues)
    : BulkWrite(connection, insertInto + QStringLiteral(" VALUES ") + rowValues)
{
    const Dialect &dialect = connection.dialect();
    m_shape->insertInto = parseNamedParameters(insertInto, dialect.privateTables()).positional;
    m_shape->rowValues = parseNamedParameters(rowValues, dialect.privateTables());
    m_shape->privateTarget = dialect.privateTables().contains(insertTarget(insertInto));
    m_shape->copies = m_shape->engine == Dialect::Engine::Postgres;
    const int perRow = std::max(1, m_shape->occurrences());
    // PostgreSQL takes at most 65535 parameters in one statement
    m_shape->maxRows = std::min(MaxRowsPerInsert, 65535 / perRow);
}

BulkWrite::~BulkWrite()
{
    if (m_shape->engine != Dialect::Engine::Postgres || !m_connection.isOpen())
        return;
    // rows not yet sent still go, in their place among the session's statements: as inserts, whose
    // failure is told when the writes are settled (a COPY may have to tell one at once)
    if (m_gathered)
        sendAsInserts(std::move(m_gathered));
    if (BulkSession *session = BulkSession::find(m_connection.database()))
        session->forget(this);
}

int BulkWrite::parameter(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw ModuleError(QStringLiteral("Parâmetro %1 não encontrado.").arg(name));
}

void BulkWrite::setNull(int parameter)
{
    m_row[parameter].kind = Value::Kind::Null;
}

void BulkWrite::setInteger(int parameter, qint64 value)
{
    Value &v = m_row[parameter];
    v.kind = Value::Kind::Integer;
    v.integer = value;
}

void BulkWrite::setNumber(int parameter, double value)
{
    Value &v = m_row[parameter];
    v.kind = Value::Kind::Number;
    v.number = value;
}

void BulkWrite::setText(int parameter, const QString &text)
{
    Value &v = m_row[parameter];
    if (text.isNull()) {
        v.kind = Value::Kind::Null;
        return;
    }
    v.kind = Value::Kind::Text;
    // into the bytes the parameter already holds: rows are many, their texts short
    v.bytes.resize(text.size() * 3);
    char *out = v.bytes.data();
    const QChar *in = text.constData();
    qsizetype i = 0;
    for (; i < text.size() && in[i].unicode() < 0x80; ++i)
        *out++ = char(in[i].unicode());
    if (i < text.size())
        out = QStringEncoder(QStringEncoder::Utf8).appendToBuffer(out, QStringView(text).mid(i));
    v.bytes.truncate(out - v.bytes.constData());
}

void BulkWrite::setDate(int parameter, const QDate &date)
{
    Value &v = m_row[parameter];
    if (!date.isValid()) {
        v.kind = Value::Kind::Null;
        return;
    }
    // as the dialect binds a date: ISO text, which both engines compare with what they store
    v.kind = Value::Kind::Text;
    v.bytes.resize(10);
    char *out = v.bytes.data();
    const auto put = [&out](int number, int width) {
        for (int i = width - 1; i >= 0; --i, number /= 10)
            out[i] = char('0' + number % 10);
        out += width;
    };
    put(date.year(), 4);
    *out++ = '-';
    put(date.month(), 2);
    *out++ = '-';
    put(date.day(), 2);
}

void BulkWrite::setBytes(int parameter, const QByteArray &bytes)
{
    Value &v = m_row[parameter];
    v.kind = Value::Kind::Bytes;
    v.bytes = bytes;
}

void BulkWrite::addRow(qint64 tag)
{
    if (m_shape->engine == Dialect::Engine::Sqlite)
        addSqliteRow(tag);
    else
        addPostgresRow(tag);
}

void BulkWrite::flush()
{
    settleBulkWrites(m_connection);
}

void BulkWrite::addSqliteRow(qint64 tag)
{
    sqlite3_stmt *statement = m_shape->sqlite;
    for (int i = 0; i < m_nameOfOccurrence.size(); ++i) {
        const Value &v = m_row.at(m_nameOfOccurrence.at(i));
        switch (v.kind) {
        case Value::Kind::Null:
            sqlite3_bind_null(statement, i + 1);
            break;
        case Value::Kind::Integer:
            sqlite3_bind_int64(statement, i + 1, v.integer);
            break;
        case Value::Kind::Number:
            sqlite3_bind_double(statement, i + 1, v.number);
            break;
        case Value::Kind::Text:
            sqlite3_bind_text(statement, i + 1, v.bytes.constData(), int(v.bytes.size()), SQLITE_STATIC);
            break;
        case Value::Kind::Bytes:
            sqlite3_bind_blob(statement, i + 1, v.bytes.constData(), int(v.bytes.size()), SQLITE_STATIC);
            break;
        }
    }
    const int rc = sqlite3_step(statement);
    const QString message = rc == SQLITE_DONE || rc == SQLITE_ROW ? QString()
                                                                  : QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement)));
    if (!message.isNull()) {
        const std::optional<FailureCause> cause = m_connection.causeOf(message);
        sqlite3_reset(statement);
        // the rows before it get the commits they are owed
        settleBulkWrites(m_connection);
        throwRowFailure(m_connection, cause, message, tag);
    }
    sqlite3_reset(statement);
    if (!m_commitAfterEachRow || !m_connection.inTransaction())
        return;
    if (m_shape->privateTarget)
        BulkSession::of(m_connection.database()).oweCommit();
    else
        m_connection.commitPendingWork();
}

void BulkWrite::addPostgresRow(qint64 tag)
{
    BulkSession::of(m_connection.database()).gatherFor(this);
    if (!m_gathered) {
        m_gathered = std::make_shared<Batch>();
        m_gathered->shape = m_shape;
        if (m_shape->copies && m_textPerRow > 0) {
            // room for a copy's rows, as many and as long as the last copy's: no copying as they grow
            const int rows = std::clamp(m_copiedRows, FirstRowsPerCopy, MaxRowsPerCopy);
            m_gathered->text.reserve(rows * m_textPerRow);
            m_gathered->at.reserve(qsizetype(rows) * m_nameOfOccurrence.size());
            m_gathered->tags.reserve(rows);
        }
    }
    Batch &batch = *m_gathered;
    batch.commitAfterEachRow = m_commitAfterEachRow;
    for (const int name : std::as_const(m_nameOfOccurrence)) {
        const Value &v = m_row.at(name);
        switch (v.kind) {
        case Value::Kind::Null:
            batch.at << -1;
            continue;
        case Value::Kind::Bytes:
            batch.at << -2 - batch.blobs.size();
            batch.blobs << v.bytes;
            continue;
        case Value::Kind::Integer: {
            batch.at << batch.text.size();
            char digits[24];
            const char *end = std::to_chars(digits, digits + sizeof digits, v.integer).ptr;
            batch.text.append(digits, end - digits);
            break;
        }
        case Value::Kind::Number:
            batch.at << batch.text.size();
            batch.text += QByteArray::number(v.number, 'g', QLocale::FloatingPointShortest);
            break;
        case Value::Kind::Text:
            batch.at << batch.text.size();
            batch.text += v.bytes;
            break;
        }
        batch.text += '\0';
    }
    batch.tags << tag;
    if (copies()) {
        if (batch.rows() >= std::clamp(m_copiedRows, FirstRowsPerCopy, MaxRowsPerCopy))
            sendCopy();
    } else if (batch.rows() >= rowsPerStatement()) {
        sendGathered();
    }
}

bool BulkWrite::copies() const
{
    return m_shape->copies && rowsPerStatement() > 1 && m_gathered && m_gathered->blobs.isEmpty();
}

int BulkWrite::rowsPerStatement() const
{
    return m_shape->rowsPerStatement(m_commitAfterEachRow);
}

// Sends the gathered rows, by COPY when they are many.
void BulkWrite::sendGathered()
{
    if (copies() && m_gathered->rows() >= FirstRowsPerCopy)
        sendCopy();
    else if (m_gathered)
        sendAsInserts(std::move(m_gathered));
}

void BulkWrite::sendCopy()
{
    const std::shared_ptr<const Batch> batch = std::move(m_gathered);
    if (BulkSession::of(m_connection.database()).copy(m_connection, batch)) {
        m_copiedRows += batch->rows();
        m_textPerRow = batch->text.size() / batch->rows() + 1;
    } else
        sendAsInserts(batch);
}

void BulkWrite::sendAsInserts(const std::shared_ptr<const Batch> &batch)
{
    BulkSession::of(m_connection.database()).sendAsInserts(m_connection, batch);
}

} // namespace db
