#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <memory>
#include <optional>

struct pg_conn;

namespace db {

// Statements sent over one PostgreSQL connection without waiting for each answer (libpq's pipeline
// mode): the answers are read as they come, so a run of statements costs one round trip in all.
// Nothing throws while statements are queued; the first failure is reported by finish(), after which
// the server has run nothing that was queued behind it.
class PostgresPipeline
{
public:
    // What a queued statement carries so that its failure can be traced back (may be null).
    using Token = std::shared_ptr<const void>;

    struct Failure
    {
        QString message;
        Token token;
    };

    explicit PostgresPipeline(pg_conn *connection);
    ~PostgresPipeline();

    PostgresPipeline(const PostgresPipeline &) = delete;
    PostgresPipeline &operator=(const PostgresPipeline &) = delete;

    void prepare(const QByteArray &name, const QByteArray &sql, int parameterCount);
    // values: one per parameter, null for NULL; lengths and formats as libpq takes them. bytes: what
    // the statement's values weigh, held until its answer comes.
    void executePrepared(const QByteArray &name, int parameterCount, const char *const *values, const int *lengths,
                         const int *formats, Token token, qsizetype bytes);
    // A statement without parameters ("COMMIT", "SAVEPOINT ...").
    void execute(const char *sql);

    // Sends what it can and takes the answers that have come; waits while the statements awaiting
    // an answer weigh more than the limit.
    void pump(qsizetype limit);
    // Waits for every answer and leaves pipeline mode.
    std::optional<Failure> finish();

private:
    struct Awaited
    {
        Token token;
        qsizetype bytes = 0;
        bool sync = false;
    };

    void queued(bool sent, Token token, qsizetype bytes, bool sync = false);
    void take(bool wait);
    bool readAnswers();
    void lost(const QString &message);

    pg_conn *m_connection;
    bool m_wasNonBlocking = false;
    std::deque<Awaited> m_awaited;
    qsizetype m_awaitedBytes = 0;
    bool m_answerStarted = false;
    bool m_flushed = true;
    std::optional<Failure> m_failure;
    bool m_broken = false;
};

} // namespace db
