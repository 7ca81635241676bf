#include "PostgresSession.h"

#include "Connection.h"
#include "DatabaseFailure.h"
#include "ModuleError.h"
#include "SchemaDdl.h"
#include "SqlRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <vector>
#include <libpq-fe.h>

namespace erp {

namespace {

const QString MaintenanceDatabase = QStringLiteral("postgres");
const QString DefaultConnectTimeoutSeconds = QStringLiteral("10");

using Settings = QList<std::pair<QByteArray, QByteArray>>;

// Everything libpq is told to open a session of the address on the database: its keywords, a connect timeout unless
// the address or PGCONNECT_TIMEOUT gives one, and the program's name and its user as the session's name unless the
// address or PGAPPNAME gives one (a database administrator sees who holds what).
Settings connectionSettings(const DatabaseUrl &url, const QString &databaseName)
{
    Settings settings;
    if (!url.user.isEmpty())
        settings.append({"user", url.user.toUtf8()});
    if (!databaseName.isEmpty())
        settings.append({"dbname", databaseName.toUtf8()});
    for (const auto &[keyword, value] : url.options)
        settings.append({keyword.toUtf8(), value.toUtf8()});
    if (url.option(QStringLiteral("connect_timeout")).isEmpty() && qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT"))
        settings.append({"connect_timeout", DefaultConnectTimeoutSeconds.toUtf8()});
    const QString program = QCoreApplication::applicationName();
    settings.append({"fallback_application_name", QStringLiteral("%1 (%2)").arg(program, operatingSystemUser()).toUtf8()});
    return settings;
}

// The settings with some of them changed.
Settings changed(Settings settings, const Settings &changes)
{
    for (const auto &[keyword, value] : changes) {
        const auto same = std::find_if(settings.begin(), settings.end(), [&](const auto &setting) { return setting.first == keyword; });
        if (same == settings.end())
            settings.append({keyword, value});
        else
            same->second = value;
    }
    return settings;
}

// libpq's keyword and value arrays of the settings, each ending in a null.
struct SettingArrays
{
    explicit SettingArrays(const Settings &settings)
    {
        for (const auto &[keyword, value] : settings) {
            keywords.push_back(keyword.constData());
            values.push_back(value.constData());
        }
        keywords.push_back(nullptr);
        values.push_back(nullptr);
    }
    std::vector<const char *> keywords;
    std::vector<const char *> values;
};

// libpq's answer to a ping with the settings, some of them changed.
PGPing ping(const Settings &settings, const Settings &changes = {})
{
    const Settings tried = changed(settings, changes);
    const SettingArrays arrays(tried);
    return PQpingParams(arrays.keywords.data(), arrays.values.data(), 0);
}

ModuleError notAnswering(const DatabaseUrl &url)
{
    return ModuleError(QStringLiteral("O servidor do banco de dados %1 não responde: ele não está em funcionamento ou "
                                      "não pode ser alcançado pela rede.")
                           .arg(url.servers()));
}

// The file of the authority whose certificates the address trusts: sslrootcert, or libpq's default.
QString rootCertificate(const DatabaseUrl &url)
{
    const QString given = url.option(QStringLiteral("sslrootcert"));
    if (!given.isEmpty())
        return given;
    const QString fromEnvironment = qEnvironmentVariable("PGSSLROOTCERT");
    return fromEnvironment.isEmpty() ? QDir::homePath() + QStringLiteral("/.postgresql/root.crt") : fromEnvironment;
}

// Why a server that answers a plain ping refused the encrypted connection the address asks for: tried again with less
// asked of the server each time, the first step that gets an answer tells what failed.
ModuleError encryptionFailure(const DatabaseUrl &url, const Settings &settings, const QString &sslMode)
{
    const QString servers = url.servers();
    // where an authority's file is, libpq checks the certificate even under require: this step names one that is not
    const QByteArray noAuthority = QFile::encodeName(QDir::temp().filePath(QStringLiteral("extrato-sem-autoridade-")
                                                                           + QUuid::createUuid().toString(QUuid::Id128)));
    if (ping(settings, {{"sslmode", "require"}, {"sslrootcert", noAuthority}}) == PQPING_NO_RESPONSE)
        return ModuleError(QStringLiteral("O servidor do banco de dados %1 não aceita conexões cifradas (TLS), que o "
                                          "endereço exige (sslmode=%2).")
                               .arg(servers, sslMode));
    if (sslMode == QLatin1String("require"))
        return notAnswering(url);
    const QString authority = rootCertificate(url);
    if (!QFileInfo(authority).isReadable())
        return ModuleError(QStringLiteral("O certificado da autoridade certificadora %1 (sslrootcert), com que o "
                                          "servidor do banco de dados %2 seria conferido, não existe ou não pode ser lido.")
                               .arg(authority, servers));
    if (ping(settings, {{"sslmode", "verify-ca"}}) == PQPING_NO_RESPONSE)
        return ModuleError(QStringLiteral("O certificado do servidor do banco de dados %1 não foi emitido pela autoridade "
                                          "certificadora de %2 (sslrootcert): não há como confirmar que o servidor é "
                                          "quem diz ser, e a conexão foi recusada.")
                               .arg(servers, authority));
    return ModuleError(QStringLiteral("O certificado do servidor do banco de dados não vale para o nome %1, com que o "
                                      "endereço o chama (sslmode=verify-full): não há como confirmar que o servidor é "
                                      "quem diz ser, e a conexão foi recusada.")
                           .arg(url.option(QStringLiteral("host"))));
}

// Whether a session opens with the settings, some of them changed.
bool opens(const Settings &settings, const Settings &changes)
{
    const Settings tried = changed(settings, changes);
    const SettingArrays arrays(tried);
    PGconn *session = PQconnectdbParams(arrays.keywords.data(), arrays.values.data(), 0);
    const bool opened = PQstatus(session) == CONNECTION_OK;
    PQfinish(session);
    return opened;
}

// Why no session could be opened, in the module's words. The server's answer to a ping tells a server that is down
// or out of reach from one that is up and refused the user or the database; an encrypted connection that failed is
// tried again step by step; libpq's own text is never the user's.
ModuleError connectFailure(const DatabaseUrl &url, const ModuleError &error)
{
    const QString address = url.servers();
    if (dynamic_cast<const DatabaseFailure *>(&error))
        return ModuleError(QStringLiteral("Não foi possível preparar a sessão no banco de dados %1: %2")
                               .arg(url.toString(), error.message()));
    const Settings settings = connectionSettings(url, url.databaseName);
    switch (ping(settings)) {
    case PQPING_NO_RESPONSE: {
        const QString sslMode = url.option(QStringLiteral("sslmode"));
        const bool encryptionRequired = sslMode == QLatin1String("require") || sslMode.startsWith(QLatin1String("verify-"));
        if (!encryptionRequired || ping(settings, {{"sslmode", "disable"}}) == PQPING_NO_RESPONSE)
            return notAnswering(url);
        return encryptionFailure(url, settings, sslMode);
    }
    case PQPING_REJECT:
        return ModuleError(QStringLiteral("O servidor do banco de dados %1 não está aceitando conexões agora (está "
                                          "iniciando, parando ou em recuperação). Tente novamente em alguns instantes.")
                               .arg(address));
    case PQPING_NO_ATTEMPT:
        return ModuleError(QStringLiteral("O endereço do banco de dados %1 tem uma opção de valor que o PostgreSQL não "
                                          "aceita: confira os valores das opções.")
                               .arg(url.toString()));
    case PQPING_OK:
        break;
    }
    const QString sessionKind = url.option(QStringLiteral("target_session_attrs"));
    if (!sessionKind.isEmpty() && sessionKind != QLatin1String("any") && opens(settings, {{"target_session_attrs", "any"}}))
        return ModuleError(QStringLiteral("Nenhum dos servidores do banco de dados %1 aceita agora sessões como o "
                                          "endereço pede (target_session_attrs=%2): um servidor em espera ainda não "
                                          "assumiu, ou o principal está em manutenção. Tente novamente em alguns "
                                          "instantes.")
                               .arg(address, sessionKind));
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
    return openPreparedSession(
        QStringLiteral("QPSQL"), qtConnectionName, [&](QSqlDatabase &session) { configurePostgresSession(session, url, databaseName); },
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

void configurePostgresSession(QSqlDatabase &session, const DatabaseUrl &url, const QString &databaseName)
{
    QStringList options;
    for (const auto &[keyword, value] : connectionSettings(url, databaseName)) {
        if (keyword == "host")
            session.setHostName(QString::fromUtf8(value));
        else if (keyword == "user")
            session.setUserName(QString::fromUtf8(value));
        else if (keyword == "dbname")
            session.setDatabaseName(QString::fromUtf8(value));
        else // quoted as libpq reads a value; the address holds no ";", which ends an option for Qt's driver
            options << QString::fromUtf8(keyword) + QStringLiteral("='")
                    + QString::fromUtf8(value).replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'")) + u'\'';
    }
    session.setConnectOptions(options.join(u';'));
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
