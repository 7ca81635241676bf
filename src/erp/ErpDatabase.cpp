/*
 * Opens, creates and fills the ERP database on either engine: the address picks the engine when a
 * session opens, the session's driver name does so afterwards. createSchema must run before
 * loadDemoData, and each runs in a transaction of its own that a ModuleError rolls back.
 * createSchema ends by storing the version text, and schemaExists takes that row as the sign of a
 * finished schema. The version is a hash over the definitions for both engines and the demo data.
 */
#include "ErpDatabase.h"

#include "DemoData.h"
#include "ModuleError.h"
#include "PostgresRoutines.h"
#include "PostgresSession.h"
#include "RolePassword.h"
#include "SchemaDdl.h"
#include "SqlRunner.h"
#include "SqliteSession.h"

#include <QCryptographicHash>
#include <QSqlError>

namespace erp {

namespace {

Engine engineOf(const QSqlDatabase &session)
{
    if (session.driverName() == QLatin1String("QSQLITE"))
        return Engine::Sqlite;
    if (session.driverName() == QLatin1String("QPSQL"))
        return Engine::Postgres;
    throw ModuleError(QStringLiteral("Banco de dados não suportado: %1").arg(session.driverName()));
}

// Runs work in one transaction of the session; a failure rolls everything back.
template <typename Work>
void inTransaction(QSqlDatabase &session, Work work)
{
    if (!session.transaction())
        throw ModuleError(oneLine(session.lastError().text()));
    try {
        work();
    } catch (const ModuleError &) {
        // The rollback comes before the rethrow, so the caller gets the error with the session
        // already out of the transaction.
        session.rollback();
        throw;
    }
    if (!session.commit())
        throw ModuleError(oneLine(session.lastError().text()));
}

} // namespace

QSqlDatabase openSession(const DatabaseUrl &url, const QString &qtConnectionName, SessionMode mode)
{
    return url.engine == DatabaseUrl::Engine::Sqlite ? openSqliteSession(url, qtConnectionName, mode)
                                                     : openPostgresSession(url, qtConnectionName, mode);
}

QString operatingSystemUser()
{
    // The first variable that is not empty wins: with USER empty and LOGNAME "ana", the result is
    // "ana".
    for (const char *variable : {"USER", "LOGNAME", "USERNAME"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return qEnvironmentVariable(variable);
    return QStringLiteral("VERTA");
}

// Runs the same preparation that openPostgresSession hands to connect, so a reopened session gets
// the same settings and private tables.
void readySessionAgain(QSqlDatabase &session)
{
    // an embedded session has no link to lose
    if (engineOf(session) == Engine::Postgres)
        preparePostgresSession(session);
}

void closeSession(const QString &qtConnectionName)
{
    {
        // The handle lives in an inner block because removeDatabase needs every QSqlDatabase copy
        // of the connection gone. The false keeps Qt from opening a closed connection just to
        // close it.
        QSqlDatabase session = QSqlDatabase::database(qtConnectionName, false);
        session.close();
    }
    QSqlDatabase::removeDatabase(qtConnectionName);
}

bool schemaExists(QSqlDatabase &session)
{
    // Each probe yields no row for a missing table instead of failing, as a direct SELECT from it
    // would.
    const QString marker = engineOf(session) == Engine::Sqlite
        ? QStringLiteral("SELECT 1 FROM verta.sqlite_master WHERE type = 'table' AND name = 'versao_esquema'")
        : QStringLiteral("SELECT 1 WHERE to_regclass('verta.versao_esquema') IS NOT NULL");
    if (selectValue(session, marker).isNull())
        return false;
    return !selectValue(session, QStringLiteral("SELECT 1 FROM verta.versao_esquema")).isNull();
}

void createSchema(QSqlDatabase &session, const QString &rolePassword)
{
    const Engine engine = engineOf(session);
    if (schemaExists(session))
        throw ModuleError(QStringLiteral("O banco de dados já tem as tabelas do ERP."));
    inTransaction(session, [&] {
        QStringList statements;
        if (engine == Engine::Postgres) {
            // the routines come first (the tables' defaults call them); their bodies name tables
            // that only exist further down
            statements << QStringLiteral("SET LOCAL check_function_bodies = false") << postgresRoutineStatements();
        }
        statements << schemaStatements(engine);
        for (const QString &statement : std::as_const(statements))
            execute(session, statement);
        // On PostgreSQL, habilita_papel_verta_user compares hash_senha with the lower-case hex
        // SHA-256 of salt followed by password in UTF-8, so the hash stored here must have that
        // form.
        const RolePasswordHash role = RolePasswordHash::create(rolePassword);
        execute(session, QStringLiteral("INSERT INTO verta.papel (nome, sal, hash_senha) VALUES ('VERTA_USER', ?, ?)"),
                {role.salt, role.hash});
        execute(session, QStringLiteral("INSERT INTO verta.versao_esquema (versao) VALUES (?)"), {schemaVersion()});
    });
}

void loadDemoData(QSqlDatabase &session)
{
    inTransaction(session, [&] { insertDemoData(session); });
}

QString schemaVersion()
{
    static const QString version = [] {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        // Both engines' statements go in whatever the session's engine, so a change for one alters
        // the version for both.
        const QStringList parts = schemaStatements(Engine::Sqlite) + schemaStatements(Engine::Postgres)
            + privateTableStatements(Engine::Sqlite) + privateTableStatements(Engine::Postgres) + postgresRoutineStatements()
            + QStringList{demoDataFingerprint()};
        for (const QString &part : parts)
            hash.addData(part.toUtf8());
        return QString::fromLatin1(hash.result().toHex().left(12));
    }();
    return version;
}

} // namespace erp
