/*
 * Streams the rows of a parameterless query and converts single columns on request. RowReader
 * picks one of two engines at construction, and its typed getters build on the engine's isNull(),
 * utf8() and number() for the current row. Call next() before reading the first row, and again for
 * each further one; the views it hands out die with the row. On PostgreSQL the connection stays in
 * pipeline mode until the rows end or the reader is destroyed.
 */
#include "RowReader.h"

#include "Connection.h"
#include "ModuleError.h"
#include "NativeHandles.h"
#include "PostgresStatement.h"
#include "SqlError.h"
#include "SqlText.h"

#include <cmath>
#include <libpq-fe.h>
#include <limits>
#include <sqlite3.h>

namespace db {

// What the typed getters need from an engine. number() by default parses the text form; an engine
// that holds binary numbers overrides it.
class RowReader::Engine
{
public:
    virtual ~Engine() = default;
    virtual bool next() = 0;
    virtual bool isNull(int column) const = 0;
    virtual QByteArrayView utf8(int column) const = 0;
    virtual double number(int column) const { return utf8(column).toDouble(); }
};

// The rows stream in single-row mode. The commands the connection held back go first, in the same
// round trip (pipeline mode); single-row mode can only be asked for once the query is the one the
// connection is reading, that is after the commands' answers.
class RowReader::Postgres : public Engine
{
public:
    Postgres(Connection &connection, const QByteArray &text)
        : m_connection(connection), m_handle(postgresHandle(connection.database()))
    {
        m_undo = connection.beginStatement();
        const QByteArrayList commands = connection.takeHeldCommands();
        // Set before sending so that drain(), called by fail(), also reads pending answers. A
        // throwing constructor does not run this class's destructor, so fail() must do the
        // cleaning itself.
        m_running = true;
        if (!sendAfterCommands(m_handle, commands, text))
            fail(QString::fromUtf8(PQerrorMessage(m_handle)));
        QString failure;
        // The answers to each command end with a null, so the inner loop consumes exactly one
        // command. After two commands the next answer is the query's. Only the first failure is
        // kept, as the ones behind it are merely aborted.
        for (qsizetype i = 0; i < commands.size(); ++i) {
            while (PGresult *result = PQgetResult(m_handle)) {
                if (PQresultStatus(result) == PGRES_FATAL_ERROR && failure.isNull())
                    failure = QString::fromUtf8(PQresultErrorMessage(result));
                PQclear(result);
            }
        }
        if (!failure.isNull())
            fail(failure);
        if (PQsetSingleRowMode(m_handle) != 1)
            fail(QString::fromUtf8(PQerrorMessage(m_handle)));
    }

    ~Postgres() override
    {
        PQclear(m_row);
        // the rows not read are drained, so the connection is free for the next statement
        drain();
    }

    bool next() override
    {
        PQclear(m_row);
        m_row = nullptr;
        if (!m_running)
            return false;
        PGresult *result = PQgetResult(m_handle);
        // In single-row mode each row arrives as its own PGRES_SINGLE_TUPLE. Any other status, or
        // a null, ends the rows, and an error may still come after rows were delivered.
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_COMMAND_OK;
        if (status == PGRES_SINGLE_TUPLE) {
            m_row = result;
            return true;
        }
        // The message belongs to the result, so it is copied before PQclear().
        const QString message = status == PGRES_FATAL_ERROR ? QString::fromUtf8(PQresultErrorMessage(result)) : QString();
        PQclear(result);
        drain();
        if (!message.isNull())
            fail(message);
        return false;
    }

    bool isNull(int column) const override { return PQgetisnull(m_row, 0, column) == 1; }

    QByteArrayView utf8(int column) const override
    {
        return QByteArrayView(PQgetvalue(m_row, 0, column), PQgetlength(m_row, 0, column));
    }

private:
    // Reads up to the pipeline's synchronisation point and leaves pipeline mode. Between the answers of
    // two statements comes one null; two in a row mean nothing more is coming (a broken link).
    void drain()
    {
        int nulls = 0;
        while (m_running && nulls < 2 && PQstatus(m_handle) == CONNECTION_OK) {
            PGresult *result = PQgetResult(m_handle);
            // After the last row's closing result come one null (nulls is 1) and then the
            // synchronisation result, which sets nulls back to 0 and ends the loop.
            nulls = result ? 0 : nulls + 1;
            if (result && PQresultStatus(result) == PGRES_PIPELINE_SYNC)
                m_running = false;
            PQclear(result);
        }
        m_running = false;
        PQexitPipelineMode(m_handle);
    }

    [[noreturn]] void fail(const QString &message)
    {
        // Leaving pipeline mode comes first, because libpq refuses ordinary PQexec() calls while
        // it is on. A repeated drain() finds m_running false and reads nothing.
        drain();
        m_connection.undoStatement(m_undo);
        m_connection.fail(message);
    }

    Connection &m_connection;
    PGconn *m_handle;
    Connection::StatementUndo m_undo;
    PGresult *m_row = nullptr;
    bool m_running = false;
};

class RowReader::Sqlite : public Engine
{
public:
    Sqlite(Connection &connection, const QByteArray &text) : m_connection(connection), m_handle(sqliteHandle(connection.database()))
    {
        // On failure SQLite leaves the statement null, so there is nothing to finalise. Only the
        // first statement of the text is compiled.
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            m_connection.fail(QString::fromUtf8(sqlite3_errmsg(m_handle)));
    }

    ~Sqlite() override { sqlite3_finalize(m_statement); }

    bool next() override
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_connection.fail(QString::fromUtf8(sqlite3_errmsg(m_handle)));
        return false;
    }

    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

    double number(int column) const override { return sqlite3_column_double(m_statement, column); }

    QByteArrayView utf8(int column) const override
    {
        // The text is fetched before the byte count, since the fetch may convert the value and the
        // count must be that of the UTF-8 form. NULL gives a null pointer and 0 bytes.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
    }

private:
    Connection &m_connection;
    sqlite3 *m_handle;
    sqlite3_stmt *m_statement = nullptr;
};

RowReader::RowReader(Connection &connection, const QString &sql)
{
    connection.settleBulkWrites();
    const Dialect &dialect = connection.dialect();
    const ParsedSql parsed = parseNamedParameters(sql, dialect.privateTables());
    // Nothing here binds values, so a text with parameters is refused before it reaches the
    // engine.
    if (!parsed.occurrences.isEmpty())
        throw ModuleError(QStringLiteral("Consulta com parâmetros não suportada aqui."));
    const QByteArray text = parsed.positional.toUtf8();
    m_textNumbers = dialect.isPostgres();
    if (dialect.isPostgres())
        m_engine = std::make_unique<Postgres>(connection, text);
    else
        m_engine = std::make_unique<Sqlite>(connection, text);
}

RowReader::~RowReader() = default;

bool RowReader::next()
{
    return m_engine->next();
}

bool RowReader::isNull(int column) const
{
    return m_engine->isNull(column);
}

QByteArrayView RowReader::utf8(int column) const
{
    return m_engine->utf8(column);
}

QString RowReader::text(int column) const
{
    if (isNull(column))
        return {};
    // Grown on demand: reading column 3 first makes four entries. A NULL leaves the remembered
    // text untouched, so equal texts on either side of it still share one string.
    if (column >= qsizetype(m_lastTexts.size()))
        m_lastTexts.resize(size_t(column) + 1);
    return m_lastTexts[size_t(column)].of(utf8(column));
}

qint64 RowReader::integer(int column) const
{
    if (isNull(column))
        return 0;
    const QByteArrayView value = utf8(column);
    // "123" parses directly; "123.00" fails as an integer and goes through double, where a
    // fraction other than zero is cut off ("7.9" gives 7).
    bool ok = false;
    const qint64 whole = value.toLongLong(&ok);
    // a whole number kept as NUMERIC may come with decimals of zeros ("123.00", "123.0")
    return ok ? whole : qint64(value.toDouble());
}

qint64 RowReader::fixedPoint(int column, int decimals) const
{
    if (isNull(column))
        return 0;
    // Ten to the power of decimals, 100 for 2. decimals must not exceed 18, as the next power no
    // longer fits in qint64.
    qint64 unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    // Digits are gathered without floating point. "-12.5" with 2 decimals gives whole 12 and
    // fraction 5, padded to 50, so 12 * 100 + 50 is negated to -1250. In "1.230" the surplus zero
    // is skipped, giving 123; "1.239" stops at the 9 and falls through to the rounding below,
    // giving 124.
    if (m_textNumbers) {
        const QByteArrayView text = utf8(column);
        const bool negative = text.startsWith('-');
        qsizetype i = negative ? 1 : 0;
        qint64 whole = 0;
        for (; i < text.size() && text.at(i) >= '0' && text.at(i) <= '9'; ++i)
            whole = whole * 10 + (text.at(i) - '0');
        qint64 fraction = 0;
        int taken = 0;
        if (i < text.size() && text.at(i) == '.') {
            for (++i; i < text.size() && text.at(i) >= '0' && text.at(i) <= '9'; ++i) {
                if (taken == decimals) {
                    if (text.at(i) != '0')
                        break; // more decimals than asked for: rounded below
                    continue;
                }
                fraction = fraction * 10 + (text.at(i) - '0');
                ++taken;
            }
        }
        if (i == text.size() && whole < (std::numeric_limits<qint64>::max() / unit) - 1) {
            for (; taken < decimals; ++taken)
                fraction *= 10;
            const qint64 value = whole * unit + fraction;
            return negative ? -value : value;
        }
    }
    // Rounding matters: 0.29 * 100 is slightly below 29 in binary, and truncation would give 28.
    return qint64(std::llround(m_engine->number(column) * double(unit)));
}

QDate RowReader::date(int column) const
{
    if (isNull(column))
        return {};
    const QByteArrayView value = utf8(column);
    if (value.size() < 10)
        return {};
    // Reads fixed positions, so "2024-03-15 10:20:00" gives 2024, 3 and 15 and the time is
    // ignored.
    const auto digits = [&value](int from, int count) {
        int number = 0;
        for (int i = from; i < from + count; ++i)
            number = number * 10 + (value.at(i) - '0');
        return number;
    };
    return QDate(digits(0, 4), digits(5, 2), digits(8, 2));
}

} // namespace db
