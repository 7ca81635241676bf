#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QVariant>

namespace db {

// What differs between the engines. SQL texts stay portable: the ERP stand-in gives both engines
// the same routine names (sysdate(), nextval(...), usuario_conectado(), ...), so the dialect only
// handles how values travel and how a transaction behaves.
class Dialect
{
public:
    enum class Engine { Sqlite, Postgres };

    static const Dialect &of(const QSqlDatabase &database);

    Engine engine() const { return m_engine; }
    bool isSqlite() const { return m_engine == Engine::Sqlite; }
    bool isPostgres() const { return m_engine == Engine::Postgres; }

    // Value as it must be bound: dates travel as ISO text without a 'T', so that they compare
    // with what the engine stores ("yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss").
    QVariant toBindValue(const QVariant &value) const;

    // A column value as read: SQLite keeps dates as text, turned back into QDate/QDateTime here
    // when the column's declared type says it holds a date.
    QVariant fromColumn(const QVariant &raw, const QByteArray &declaredType) const;
    // What a column holds by its declaration (the driver's type; on SQLite the declared type):
    // numbers, dates and moments; QMetaType::UnknownType where the declaration does not say.
    int declaredTypeId(int driverTypeId, const QByteArray &declaredType) const;

    // Tables private to each connection, named in the SQL texts as ordinary tables of the ERP
    // (the staging tables and the value list): upper-case qualified name -> name of the session's
    // temporary table.
    const QHash<QString, QString> &privateTables() const { return m_privateTables; }

    // PostgreSQL is reached over the network, where bytes the database already holds are best copied
    // inside it; SQLite reads and writes its own file, where copying means reading the bytes back.
    bool copiesStoredValuesInPlace() const { return m_engine == Engine::Postgres; }

    // PostgreSQL aborts a whole transaction when one statement fails; SQLite does not.
    bool failedStatementAbortsTransaction() const { return m_engine == Engine::Postgres; }

private:
    explicit Dialect(Engine engine);
    Engine m_engine;
    QHash<QString, QString> m_privateTables;
};

} // namespace db
