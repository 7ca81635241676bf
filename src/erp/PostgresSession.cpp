#include "PostgresSession.h"

#include "Connection.h"
#include "ModuleError.h"
#include "SchemaDdl.h"
#include "SqlRunner.h"

#include <QUuid>

namespace erp {

namespace {

const QString MaintenanceDatabase = QStringLiteral("postgres");

QSqlDatabase connect(const DatabaseUrl &url, const QString &databaseName, const QString &qtConnectionName,
                     const std::function<void(QSqlDatabase &)> &prepare)
{
    // libpq finds the password itself, in PGPASSWORD or ~/.pgpass
    return openPreparedSession(
        QStringLiteral("QPSQL"), qtConnectionName,
        [&](QSqlDatabase &session) {
            session.setHostName(url.host);
            session.setPort(url.port);
            session.setUserName(url.user);
            session.setDatabaseName(databaseName);
            session.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=extrato"));
        },
        prepare);
}

void prepareForModule(QSqlDatabase &session)
{
    // "already exists, skipping" notices of the private tables would reach the user's terminal
    execute(session, QStringLiteral("SET client_min_messages TO warning"));
    // an import stages, groups and sorts its whole file in the session's private tables: room for
    // them in memory (temporary buffers can only be sized before the first private table is touched)
    execute(session, QStringLiteral("SET temp_buffers = '64MB'"));
    execute(session, QStringLiteral("SET work_mem = '64MB'"));
    // the planner knows nothing of the private tables' rows and may take an import's queries for big
    // enough to compile: that costs more than running them
    execute(session, QStringLiteral("SET jit = off"));
    // an imported file is stored beside each day's statement: lz4 compresses it several times faster
    // than the default, where the server was built with it (readers get the same bytes either way)
    execute(session, QStringLiteral("SELECT set_config('default_toast_compression', 'lz4', false) FROM pg_settings\n"
                                    " WHERE name = 'default_toast_compression' AND 'lz4' = ANY(enumvals)"));
    for (const QString &statement : privateTableStatements(Engine::Postgres))
        execute(session, statement);
}

// Creates the database of the address through the server's maintenance database; false when it
// already exists (the first failure was then about something else).
bool createDatabase(const DatabaseUrl &url)
{
    const QString name = QStringLiteral("extrato-maintenance-") + QUuid::createUuid().toString(QUuid::Id128);
    bool created = false;
    {
        QSqlDatabase maintenance = connect(url, MaintenanceDatabase, name, [](QSqlDatabase &) {});
        try {
            if (selectValue(maintenance, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {url.databaseName}).isNull()) {
                execute(maintenance, QStringLiteral("CREATE DATABASE ") + quotedIdentifier(url.databaseName));
                created = true;
            }
        } catch (const ModuleError &) {
            maintenance.close();
            maintenance = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        maintenance.close();
    }
    QSqlDatabase::removeDatabase(name);
    return created;
}

} // namespace

QString quotedIdentifier(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QSqlDatabase openPostgresSession(const DatabaseUrl &url, const QString &qtConnectionName, SessionMode mode)
{
    const auto unreachable = [&](const ModuleError &error) {
        return ModuleError(QStringLiteral("Não foi possível conectar ao banco de dados %1: %2").arg(url.toString(), error.message()));
    };
    // a session whose link broke is opened again by its connection and readied as it was here
    db::Connection::setReviver(prepareForModule);
    try {
        return connect(url, url.databaseName, qtConnectionName, prepareForModule);
    } catch (const ModuleError &error) {
        if (mode != SessionMode::CreateIfMissing)
            throw unreachable(error);
        bool created = false;
        try {
            created = createDatabase(url);
        } catch (const ModuleError &maintenanceError) {
            throw unreachable(maintenanceError);
        }
        if (!created)
            throw unreachable(error);
    }
    try {
        return connect(url, url.databaseName, qtConnectionName, prepareForModule);
    } catch (const ModuleError &error) {
        throw unreachable(error);
    }
}

} // namespace erp
