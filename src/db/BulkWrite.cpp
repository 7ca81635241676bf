#include "BulkWrite.h"

#include "BulkRows.h"
#include "BulkSession.h"
#include "Connection.h"
#include "NativeHandles.h"
#include "SqlText.h"

#include <QRegularExpression>
#include <QStringEncoder>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>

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
// Bytes stored from this size on go by COPY, which costs round trips of its own; fewer go as an insert
// in the pipeline, which libpq holds whole until it is sent.
constexpr qsizetype MinBytesPerCopy = 1 << 20;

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
    m_shape = std::make_shared<BulkShape>();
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
        m_gathered = std::make_shared<BulkBatch>();
        m_gathered->shape = m_shape;
        if (m_shape->copies && m_textPerRow > 0) {
            // room for a copy's rows, as many and as long as the last copy's: no copying as they grow
            const int rows = std::clamp(m_copiedRows, FirstRowsPerCopy, MaxRowsPerCopy);
            m_gathered->text.reserve(rows * m_textPerRow);
            m_gathered->at.reserve(qsizetype(rows) * m_nameOfOccurrence.size());
            m_gathered->tags.reserve(rows);
        }
    }
    BulkBatch &batch = *m_gathered;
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
    const std::shared_ptr<const BulkBatch> batch = std::move(m_gathered);
    if (BulkSession::of(m_connection.database()).copy(m_connection, batch)) {
        m_copiedRows += batch->rows();
        m_textPerRow = batch->text.size() / batch->rows() + 1;
    } else
        sendAsInserts(batch);
}

void BulkWrite::sendAsInserts(const std::shared_ptr<const BulkBatch> &batch)
{
    BulkSession::of(m_connection.database()).sendAsInserts(m_connection, batch);
}

} // namespace db
