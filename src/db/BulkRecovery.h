#pragma once

#include <QString>
#include <optional>

namespace db {

// Rows of one batch of a bulk write, numbered from 0, that went to the server in one statement.
struct RowSpan
{
    int from = 0;
    int count = 0;
};

// The failure of something a bulk write sent to PostgreSQL: the engine's text (ending in the SQLSTATE the
// server gave, as the connection keeps it), and the rows when a statement of rows failed; nothing for a
// statement of the session's own (a savepoint, a commit).
struct SentFailure
{
    QString message;
    std::optional<RowSpan> rows;
};

// What finding the failing row among rows sent together needs of the session they went over. The rows are
// those of one batch.
class BulkLink
{
public:
    virtual ~BulkLink() = default;

    // Whether the link to the server holds.
    virtual bool isUp() = 0;
    // Undoes what the rows sent last did, which their failure left aborted: the server is back to what was
    // before them. The failure's text when the server refused.
    virtual std::optional<QString> undo() = 0;
    // Gives up the transaction that a failure of the session itself ended: what it held is lost.
    virtual void abandon() = 0;
    // Sends one row to run alone, as its writer asked each row to run: inside a transaction in a savepoint
    // of its own (a failing row undone alone), committed after it when asked.
    virtual void sendRow(int row) = 0;
    // Sends every row of the batch again, as inserts of several rows each.
    virtual void sendBatch() = 0;
    // Waits for the answers to what was sent: the first failure, behind which nothing ran.
    virtual std::optional<SentFailure> readResults() = 0;
};

// What the recovery found out about a failure.
struct RecoveredFailure
{
    enum class Kind {
        Row,        // a row run alone failed for a fault of its own (a constraint, a value); the rows before it stand
        Session,    // the database itself failed, or a statement of the session's own
        Lost,       // the link to the server broke
        NotTheRows, // every row went through alone: the failure was not theirs
    };
    Kind kind;
    QString message;
    int row = -1; // of Row
};

// After a failure in a pipeline the server has run everything before it and nothing after it. The rows sent
// with the failing statement are undone and sent again one at a time, until the one that fails.
RecoveredFailure recoverRows(BulkLink &link, const SentFailure &failure);
// A COPY that failed is undone and its rows, if it carried rows of a batch, go again as inserts: the failing
// one is then found among the few rows of one insert.
RecoveredFailure recoverCopy(BulkLink &link, const SentFailure &failure);

} // namespace db
