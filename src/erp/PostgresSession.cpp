#include "PostgresSession.h"

#include "Connection.h"
#include "DatabaseFailure.h"
#include "ModuleError.h"
#include "SchemaDdl.h"
#include "SqlRunner.h"

#include <QUuid>
#include <libpq-fe.h>

namespace erp {

namespace {

const QString MaintenanceDatabase = QStringLiteral("postgres");
constexpr int ConnectTimeoutSeconds = 10;

// A value of a libpq connection string, quoted as libpq reads it.
QByteArray conninfoValue(const QString &value)
{
    return "'" + value.toUtf8().replace("\\", "\\\\").replace("'", "\\'") + "'";
}

// Why no session could be opened, in the module's words. The server's answer to a ping tells a server that is down
// or out of reach from one that is up and refused the user or the database; libpq's own text is never the user's.
ModuleError connectFailure(const DatabaseUrl &url, const ModuleError &error)
{
    const QString address = QStringLiteral("%1:%2").arg(url.host).arg(url.port);
    if (dynamic_cast<const DatabaseFailure *>(&error))
        return ModuleError(QStringLiteral("Não foi possível preparar a sessão no banco de dados %1: %2")
                               .arg(url.toString(), error.message()));
    const QByteArray conninfo = "host=" + conninfoValue(url.host) + " port=" + QByteArray::number(url.port)
        + " user=" + conninfoValue(url.user) + " dbname=" + conninfoValue(url.databaseName)
        + " connect_timeout=" + QByteArray::number(ConnectTimeoutSeconds);
    switch (PQping(conninfo.constData())) {
    case PQPING_NO_RESPONSE:
        return ModuleError(QStringLiteral("O servidor do banco de dados %1 não responde: ele não está em funcionamento ou "
                                          "não pode ser alcançado pela rede.")
                               .arg(address));
    case PQPING_REJECT:
        return ModuleError(QStringLiteral("O servidor do banco de dados %1 não está aceitando conexões agora (está "
                                          "iniciando, parando ou em recuperação). Tente novamente em alguns instantes.")
                               .arg(address));
    case PQPING_OK:
    case PQPING_NO_ATTEMPT:
        break;
    }
    const QString said = error.message();
    if (said.contains(QLatin1String("too many clients"), Qt::CaseInsensitive))
        return ModuleError(QStringLiteral("O servidor do banco de dados %1 não aceita mais conexões agora (chegou ao seu "
                                          "limite). Tente novamente em alguns instantes.")
                               .arg(address));
    if (said.contains(QStringLiteral("database \"%1\" does not exist").arg(url.databaseName)))
        return ModuleError(QStringLiteral("O banco de dados %1 não existe no servidor %2.").arg(url.databaseName, address));
    return ModuleError(QStringLiteral("O servidor do banco de dados %1 recusou o acesso do usuário %2 ao banco %3: "
                                      "confira o usuário, a senha (PGPASSWORD ou ~/.pgpass) e as regras de acesso do "
                                      "servidor.")
                           .arg(address, url.user, url.databaseName));
}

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
            session.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=extrato").arg(ConnectTimeoutSeconds));
        },
        prepare);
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

void preparePostgresSession(QSqlDatabase &session)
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

QString quotedIdentifier(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QSqlDatabase openPostgresSession(const DatabaseUrl &url, const QString &qtConnectionName, SessionMode mode)
{
    const auto unreachable = [&](const ModuleError &error) { return connectFailure(url, error); };
    try {
        return connect(url, url.databaseName, qtConnectionName, preparePostgresSession);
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
        return connect(url, url.databaseName, qtConnectionName, preparePostgresSession);
    } catch (const ModuleError &error) {
        throw unreachable(error);
    }
}

} // namespace erp
