// Finding the failing row among rows sent together, over a fake server: it keeps the rows each statement
// wrote, refuses everything while a failure is not undone, and can lose its link at a chosen moment.
#include "BulkRecovery.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using db::RecoveredFailure;
using db::RowSpan;
using db::SentFailure;

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The code in brackets at the end is the SQLSTATE; Closed has none, as a broken link brings no
// answer from the server. The tests expect the message to steer the recovery: a Duplicate that
// repeats for one row is blamed on that row, DiskFull on the session, and Terminated counts as a
// lost link.
const QString Duplicate = QStringLiteral("duplicate key value violates unique constraint \"teste_pkey\"(23505)");
const QString Aborted =
    QStringLiteral("current transaction is aborted, commands ignored until end of transaction block(25P02)");
const QString DiskFull = QStringLiteral("could not extend file: No space left on device(53100)");
const QString Closed = QStringLiteral("server closed the connection unexpectedly");
const QString Terminated = QStringLiteral("terminating connection due to administrator command(57P01)");

// Rows the inserts of the batch carry at most.
constexpr int RowsPerInsert = 256;

// Plays the server side of db::BulkLink in memory. sendRow() and sendBatch() leave their outcome
// in m_answer, and readResults() hands it over once. A refused statement sets m_aborted, after
// which further statements are refused until undo() clears it; a lost link stays lost.
class FakeServer : public db::BulkLink
{
public:
    // Where things go wrong; -1: nowhere.
    struct Faults
    {
        int failingRow = -1;       // refused for a fault of its own
        int diskFullAt = -1;       // refused because the disk is full
        int linkLostAt = -1;       // the link breaks when this row is sent
        bool linkLostOnUndo = false;
        // Swaps the message of failingRow to Terminated. The link still counts as up, so the loss
        // shows in the message alone.
        bool terminatedAt = false; // the session ends at the failing row instead
    };

    FakeServer(int rows, Faults faults) : m_rows(rows), m_faults(faults) {}

    // The server ran the rows before `from` and refused the statement that carried the rows from `from` on.
    void failedAfter(int from)
    {
        m_kept.resize(from);
        std::iota(m_kept.begin(), m_kept.end(), 0);
        m_aborted = true;
    }
    void loseLink() { m_up = false; }

    const std::vector<int> &kept() const { return m_kept; }
    const std::vector<int> &sentAlone() const { return m_sentAlone; }
    int undone() const { return m_undone; }
    bool abandoned() const { return m_abandoned; }

    bool isUp() override { return m_up; }

    std::optional<QString> undo() override
    {
        if (m_faults.linkLostOnUndo)
            m_up = false;
        if (!m_up)
            return Closed;
        // m_kept stays as it is: a refused statement wrote nothing, so there are no rows to take
        // back.
        ++m_undone;
        m_aborted = false;
        return std::nullopt;
    }

    void abandon() override { m_abandoned = true; }

    void sendRow(int row) override
    {
        // Noted before the row runs, so a refused row, or one sent over a lost link, is listed
        // too.
        m_sentAlone.push_back(row);
        m_answer = run({row, 1});
    }

    void sendBatch() override
    {
        // 1000 rows go as 256, 256, 256 and 232. The first failure ends the loop, so later rows
        // are not tried.
        for (int from = 0; from < m_rows && !m_answer; from += RowsPerInsert)
            m_answer = run({from, std::min(RowsPerInsert, m_rows - from)});
    }

    std::optional<SentFailure> readResults() override { return std::exchange(m_answer, std::nullopt); }

private:
    // One statement of rows: all of them written, or none and the failure.
    std::optional<SentFailure> run(RowSpan rows)
    {
        // Row numbers start at 0, so a fault at -1 falls in no span.
        const auto carries = [rows](int row) { return row >= rows.from && row < rows.from + rows.count; };
        // The order matters: a lost link hides an aborted transaction, and that hides the faults
        // of the rows.
        if (carries(m_faults.linkLostAt))
            m_up = false;
        if (!m_up)
            return SentFailure{Closed, rows};
        if (m_aborted)
            return SentFailure{Aborted, rows};
        for (const auto &[row, message] : {std::pair{m_faults.failingRow, m_faults.terminatedAt ? Terminated : Duplicate},
                                           std::pair{m_faults.diskFullAt, DiskFull}})
            if (carries(row)) {
                m_aborted = true;
                return SentFailure{message, rows};
            }
        // Reached when no row of the statement failed, so a refused one leaves nothing behind. A
        // row written twice would appear twice.
        for (int row = rows.from; row < rows.from + rows.count; ++row)
            m_kept.push_back(row);
        return std::nullopt;
    }

    int m_rows;
    Faults m_faults;
    bool m_up = true;
    bool m_aborted = false;
    bool m_abandoned = false;
    int m_undone = 0;
    std::vector<int> m_kept;
    std::vector<int> m_sentAlone;
    std::optional<SentFailure> m_answer;
};

std::vector<int> rowsBefore(int row)
{
    std::vector<int> rows(row);
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

// What a failed COPY of every row, or a failed insert of the rows of one statement in a pipeline, leaves:
// the server and the failure it reported.
struct Sent
{
    bool copy;
    int failingRow;
};

// Puts the server in the state after the first failure and returns that failure, always as
// Duplicate; a test that wants another cause sets it in the faults or builds its own failure.
SentFailure failedSend(FakeServer &server, const Sent &sent, int rows)
{
    // A copy is one statement: no row is kept and the span covers them all, so it says nothing
    // about which row failed.
    if (sent.copy) {
        server.failedAfter(0);
        return {Duplicate, RowSpan{0, rows}};
    }
    // Integer division finds the start of the insert holding the row: 600 / 256 * 256 is 512, and
    // 999 gives 768 with the 232 rows left.
    const int from = sent.failingRow / RowsPerInsert * RowsPerInsert;
    server.failedAfter(from);
    return {Duplicate, RowSpan{from, std::min(RowsPerInsert, rows - from)}};
}

RecoveredFailure recovered(FakeServer &server, const Sent &sent, const SentFailure &failure)
{
    return sent.copy ? db::recoverCopy(server, failure) : db::recoverRows(server, failure);
}

TEST(BulkRecoveryTest, AFailingRowAmongManyIsNamedWithTheRowsBeforeItAsIfEachHadRunAlone)
{
    const int rows = 1000;
    const struct
    {
        const char *name;
        Sent sent;
    } cases[] = {
        {"in a pipeline, inside an insert", {false, 600}},
        {"in a pipeline, the first row of an insert", {false, 512}},
        {"in a pipeline, the last row of the last insert", {false, 999}},
        {"in a copy, the first row", {true, 0}},
        {"in a copy, inside an insert", {true, 600}},
        {"in a copy, the last row", {true, 999}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server(rows, {.failingRow = c.sent.failingRow});
        const SentFailure failure = failedSend(server, c.sent, rows);
        const RecoveredFailure found = recovered(server, c.sent, failure);
        EXPECT_EQ(found.kind, RecoveredFailure::Kind::Row);
        EXPECT_EQ(found.row, c.sent.failingRow);
        EXPECT_EQ(found.message, Duplicate);
        // After the pipeline failure at 600 the server holds 0 to 511; the recovery must add 512
        // to 599 without repeating or skipping one.
        EXPECT_EQ(server.kept(), rowsBefore(c.sent.failingRow)) << "each row before it once, in order";
        EXPECT_EQ(server.sentAlone().back(), c.sent.failingRow) << "nothing after it runs";
        EXPECT_FALSE(server.abandoned());
    }
}

TEST(BulkRecoveryTest, ALinkLostDuringTheRecoveryIsReportedAsLost)
{
    const int rows = 1000;
    // Row 550 lies in the failed insert (512 to 767) and row 300 in the second insert of the
    // copy's rows, both before row 600, so the link breaks before the failing row is reached.
    const struct
    {
        const char *name;
        Sent sent;
        FakeServer::Faults faults;
        QString message;
    } cases[] = {
        {"a row sent alone", {false, 600}, {.failingRow = 600, .linkLostAt = 550}, Closed},
        {"the rows of a copy sent again", {true, 600}, {.failingRow = 600, .linkLostAt = 300}, Closed},
        {"the undo", {false, 600}, {.failingRow = 600, .linkLostOnUndo = true}, Closed},
        {"the undo of a copy", {true, 600}, {.failingRow = 600, .linkLostOnUndo = true}, Closed},
        {"the server ending the session at the row", {false, 600}, {.failingRow = 600, .terminatedAt = true}, Terminated},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server(rows, c.faults);
        const RecoveredFailure found = recovered(server, c.sent, failedSend(server, c.sent, rows));
        EXPECT_EQ(found.kind, RecoveredFailure::Kind::Lost);
        EXPECT_EQ(found.message, c.message);
        // How many rows were kept depends on where the link broke, so the check is an upper limit.
        EXPECT_LE(int(server.kept().size()), c.sent.failingRow) << "nothing from the failing row on";
    }

    // found lost at once: nothing is sent again, and the transaction is given up
    FakeServer server(rows, {.failingRow = 600});
    const SentFailure failure = failedSend(server, {false, 600}, rows);
    server.loseLink();
    const RecoveredFailure found = db::recoverRows(server, failure);
    EXPECT_EQ(found.kind, RecoveredFailure::Kind::Lost);
    // The message stays the first failure's own, not the Closed that undo() answers on a dead
    // link.
    EXPECT_EQ(found.message, Duplicate);
    EXPECT_TRUE(server.abandoned());
    EXPECT_TRUE(server.sentAlone().empty());
}

// A failure that no row causes alone is the session's: told as it came, with every row written once.
TEST(BulkRecoveryTest, AFailureNoRowCausesIsTheSessionsOwn)
{
    const int rows = 1000;
    {
        SCOPED_TRACE("every row goes through alone");
        for (const bool copy : {false, true}) {
            // Without faults, no row can reproduce the Duplicate that failedSend() reports.
            FakeServer server(rows, {});
            const Sent sent{copy, 600};
            const SentFailure failure = failedSend(server, sent, rows);
            const RecoveredFailure found = recovered(server, sent, failure);
            EXPECT_EQ(found.kind, RecoveredFailure::Kind::NotTheRows);
            EXPECT_EQ(found.message, failure.message);
            // A copy has to be written again whole, 1000 rows; in a pipeline the recovery ends
            // with the failed insert, at 512 + 256 = 768.
            EXPECT_EQ(server.kept(), copy ? rowsBefore(rows) : rowsBefore(768));
        }
    }
    {
        SCOPED_TRACE("a row refused because the disk is full");
        // The first report is Duplicate; DiskFull appears when row 600 is sent again.
        FakeServer server(rows, {.diskFullAt = 600});
        const Sent sent{false, 600};
        const RecoveredFailure found = recovered(server, sent, failedSend(server, sent, rows));
        EXPECT_EQ(found.kind, RecoveredFailure::Kind::Session);
        EXPECT_EQ(found.message, DiskFull);
    }
    {
        SCOPED_TRACE("the database itself failed the statement of rows");
        FakeServer server(rows, {.failingRow = 600});
        failedSend(server, {false, 600}, rows);
        // The span names rows, but the first message is already the disk failure, so the recovery
        // must give up without sending a row alone.
        const RecoveredFailure found = db::recoverRows(server, {DiskFull, RowSpan{512, 256}});
        EXPECT_EQ(found.kind, RecoveredFailure::Kind::Session);
        EXPECT_TRUE(server.abandoned());
        EXPECT_TRUE(server.sentAlone().empty());
    }
    for (const bool copy : {false, true}) {
        SCOPED_TRACE("a statement of the session's own");
        FakeServer server(rows, {});
        const Sent sent{copy, 600};
        failedSend(server, sent, rows);
        // No span means that the failed statement carried no rows, so there is no row to search
        // for.
        const RecoveredFailure found = recovered(server, sent, {Aborted, std::nullopt});
        EXPECT_EQ(found.kind, RecoveredFailure::Kind::Session);
        EXPECT_EQ(found.message, Aborted);
        EXPECT_TRUE(server.abandoned());
        EXPECT_EQ(server.undone(), 0);
        EXPECT_TRUE(server.sentAlone().empty());
    }
    {
        SCOPED_TRACE("a copy that carried no rows of a batch");
        // With no rows, sendBatch() sends nothing and leaves no failure, so the original one
        // cannot be pinned on a row.
        FakeServer server(0, {});
        server.failedAfter(0);
        const RecoveredFailure found = db::recoverCopy(server, {Duplicate, RowSpan{0, 0}});
        EXPECT_EQ(found.kind, RecoveredFailure::Kind::NotTheRows);
        EXPECT_EQ(server.undone(), 1);
    }
}

} // namespace
