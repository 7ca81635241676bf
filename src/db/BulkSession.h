#pragma once

#include "BulkRows.h"
#include "CopiedInsert.h"
#include "PostgresPipeline.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <memory>
#include <optional>

namespace db {

class BulkWrite;
class Connection;

// What the bulk writes of one database session hold back: on PostgreSQL the pipeline of statements not yet
// answered, the COPY whose answer is still to come and the rows not yet sent, on SQLite a commit owed. A child
// of the session's driver. A failure on PostgreSQL is traced to its row by recoverRows and recoverCopy over the
// session's own link.
class BulkSession : public QObject
{
public:
    static BulkSession *find(QSqlDatabase &session);
    static BulkSession &of(QSqlDatabase &session);

    // The writer whose rows are gathered now; the rows another writer gathered are sent first.
    void gatherFor(BulkWrite *writer);
    void forget(BulkWrite *writer);
    void oweCommit() { m_commitOwed = true; }

    // Sends the rows by COPY when the server can take them so; false when it cannot.
    bool copy(Connection &connection, const std::shared_ptr<const BulkBatch> &batch);
    // Sends COPY's binary form of one row of one value; the server stores it while we go on.
    void copyBytes(Connection &connection, const QByteArray &copyStatement, const QByteArray &bytes);
    // Sends the rows as inserts: as many rows to an insert as the largest power of two that fits, so
    // that a handful of prepared statements serves every count.
    void sendAsInserts(Connection &connection, const std::shared_ptr<const BulkBatch> &batch);

    // Writes everything held back; a failure is thrown, a row's as BulkRowError.
    void settle(Connection &connection);

private:
    friend class PostgresBulkLink;

    explicit BulkSession(QObject *driver) : QObject(driver) {}

    PostgresPipeline &pipeline(pg_conn *connection);
    // The name of the prepared statement of this text, prepared in the pipeline the first time.
    QByteArray prepared(PostgresPipeline &pipeline, const QByteArray &sql, int parameters);
    const std::optional<CopiedInsert> &copiedInsert(Connection &connection, pg_conn *handle, BulkShape &shape);
    void settleForCopy(Connection &connection);
    pg_conn *beginCopy(Connection &connection, const QByteArray &statements, bool commitAfterEachRow, PostgresPipeline::Token token);
    void endCopy(Connection &connection, pg_conn *handle, bool sent, bool commitAfterEachRow);
    bool takeCopyAnswers(pg_conn *handle, bool untilCopy);
    // Takes the answer to the COPY sent last, if any; true when it failed: nothing sent after it may
    // then run, and settle() reports the failure.
    bool copyFailed(Connection &connection);
    [[noreturn]] void reportCopyFailure(Connection &connection);
    void sendRows(Connection &connection, const std::shared_ptr<const BulkBatch> &batch, int from, int count);
    // Waits for the pipeline's answers and leaves it: its first failure.
    std::optional<PostgresPipeline::Failure> closePipeline();
    void finishPipeline(Connection &connection);

    pg_conn *m_postgres = nullptr;
    QHash<QByteArray, QByteArray> m_prepared;
    std::unique_ptr<PostgresPipeline> m_pipeline;
    BulkWrite *m_gatherer = nullptr;
    bool m_commitOwed = false;
    QHash<QByteArray, std::optional<CopiedInsert>> m_copied; // by the one-row insert
    PostgresPipeline::Token m_copy;                          // the COPY whose answer is still to come
    std::optional<PostgresPipeline::Failure> m_copyFailure;
};

} // namespace db
