#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

struct pg_conn;
struct pg_result;

namespace db {

// A failed result as Qt's driver words it: the engine's message and its SQLSTATE ("...(42501)").
QString failureText(const pg_result *result);

// Enters libpq's pipeline mode and sends the commands, then the statement with its values (as text, bytes
// as they are), then the synchronisation point; false when libpq could not send them. The caller reads the
// answers and leaves pipeline mode.
bool sendAfterCommands(pg_conn *handle, const QByteArrayList &commands, const QByteArray &sql,
                       const QVector<QVariant> &values = {});

// One statement on a PostgreSQL session in a single round trip: the commands the connection held back
// (its savepoints) travel with it in libpq's pipeline mode, and its values are bound as parameters of
// an unnamed statement, never spliced. Qt's driver would take three round trips (prepare, execute,
// deallocate) and one more for each command. The result is read whole, and its values come as Qt's
// driver gives them, so that callers see the same types either way.
class PostgresStatement
{
public:
    struct Field
    {
        QString name;
        QMetaType type;
        int scale = -1; // the declared decimals of a NUMERIC(p,s) column, -1 otherwise
    };

    PostgresStatement() = default;
    ~PostgresStatement();

    PostgresStatement(const PostgresStatement &) = delete;
    PostgresStatement &operator=(const PostgresStatement &) = delete;

    // Runs the commands and then the statement; the engine's message (as Qt's driver words it) when any
    // of them failed, after which the server has run nothing behind the failing one.
    std::optional<QString> run(pg_conn *handle, const QByteArrayList &commands, const QByteArray &sql,
                               const QVector<QVariant> &values);
    void clear();

    const QVector<Field> &fields() const { return m_fields; }
    int rowCount() const { return m_rows; }
    int rowsAffected() const;
    QVariant value(int row, int column) const;

private:
    void keep(pg_result *part);

    QVector<pg_result *> m_parts; // the result, in one or more parts
    QVector<int> m_firstRows;     // the first row of each part
    int m_rows = 0;
    QVector<Field> m_fields;
};

} // namespace db
