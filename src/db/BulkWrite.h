#pragma once

#include "ModuleError.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace db {

class Connection;
class BulkSession;
struct BulkBatch;
struct BulkShape;

// The failure of one row of a bulk write: the engine's text and the tag the row was added with.
class BulkRowError : public ModuleError
{
public:
    BulkRowError(const QString &message, qint64 tag) : ModuleError(message), m_tag(tag) {}
    qint64 tag() const { return m_tag; }

private:
    qint64 m_tag;
};

// One write statement run for many rows, as fast as the engine allows, with the effect of running it
// once per row, in the order the rows were added, before any other statement of the connection runs.
// On PostgreSQL the rows travel on the session's own libpq connection without waiting for each
// answer, several rows to an insert, or thousands at a time by COPY; on SQLite the native statement
// stays prepared and the values are bound without going through QVariant.
//
// A row that fails is reported as BulkRowError with its tag; the rows before it are then written as
// if each had run on its own (committed when asked), and nothing after it is. On PostgreSQL a
// failure may only surface when the rows are flushed.
class BulkWrite
{
public:
    // statement: any write with named parameters, run once per row.
    BulkWrite(Connection &connection, const QString &statement);
    // insertInto: "INSERT INTO table (columns)"; rowValues: "(expressions of one row)". The engine may
    // take several rows in one statement.
    BulkWrite(Connection &connection, const QString &insertInto, const QString &rowValues);
    ~BulkWrite();

    BulkWrite(const BulkWrite &) = delete;
    BulkWrite &operator=(const BulkWrite &) = delete;

    // Every row commits all pending work of the connection, as a server block ending in a commit step
    // does. Rows of a table private to the session may share a commit: nobody else sees them, and a
    // failure still leaves exactly the rows before it committed.
    void setCommitAfterEachRow(bool on) { m_commitAfterEachRow = on; }

    // The named parameters in order of first appearance; the setters take their index.
    const QStringList &parameterNames() const { return m_names; }
    int parameter(const QString &name) const;

    void setNull(int parameter);
    void setInteger(int parameter, qint64 value);
    void setNumber(int parameter, double value);
    // A null text is NULL.
    void setText(int parameter, const QString &text);
    // An invalid date is NULL.
    void setDate(int parameter, const QDate &date);
    // Bound as binary, never as text; the bytes are shared, not copied.
    void setBytes(int parameter, const QByteArray &bytes);

    // Ends the row; tag names it in a failure.
    void addRow(qint64 tag = 0);
    // Writes every row added so far.
    void flush();

private:
    friend class BulkSession;
    struct Value
    {
        enum class Kind { Null, Integer, Number, Text, Bytes } kind = Kind::Null;
        qint64 integer = 0;
        double number = 0;
        QByteArray bytes; // UTF-8 for a text
    };

    void addSqliteRow(qint64 tag);
    void addPostgresRow(qint64 tag);
    int rowsPerStatement() const;
    bool copies() const;
    void sendGathered();
    void sendCopy();
    void sendAsInserts(const std::shared_ptr<const BulkBatch> &batch);

    Connection &m_connection;
    bool m_commitAfterEachRow = false;
    QStringList m_names;
    QVector<int> m_nameOfOccurrence;
    QVector<Value> m_row;
    std::shared_ptr<BulkShape> m_shape;
    std::shared_ptr<BulkBatch> m_gathered; // PostgreSQL: rows not yet sent
    int m_copiedRows = 0;
    qsizetype m_textPerRow = 0; // of the last copy
};

// Writes what bulk writes of the connection's session hold back; the connection calls it before
// anything else runs on the session.
void settleBulkWrites(Connection &connection);

// Drops what bulk writes keep beside the connection's session. A connection lets a session it was
// lent go with it: the session outlives the module whose code that state belongs to.
void releaseBulkWrites(QSqlDatabase &session);

// Stores bytes as the value of column in a new row of table, as a bulk write's insert would: the
// server stores them while the caller goes on, and a failure is told, as a ModuleError, when the
// session's bulk writes are next settled (at once on SQLite). On PostgreSQL many bytes travel by COPY in
// its binary form, a piece at a time.
void insertBytes(Connection &connection, const QString &table, const QString &column, const QByteArray &bytes);

} // namespace db
