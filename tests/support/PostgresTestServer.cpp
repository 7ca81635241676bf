/*
 * Gives each test a PostgreSQL database by copying a template instead of building the schema each
 * time. createDatabase opens a short administrative session through withAdmin, has ensureTemplate
 * find or build the template under an advisory lock, and copies it under a new name. Templates
 * stay on the server for later runs, while dropDatabase removes a test's copy. Errors travel as
 * ModuleError, which the cleanup, unlocking and retry steps rely on.
 */
#include "PostgresTestServer.h"
#include "TestDatabase.h"

#include "ModuleError.h"
#include "PostgresSession.h"
#include "RolePassword.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <functional>

namespace testsupport {

namespace {

// Any fixed number: the lock that serialises the building of templates.
const qint64 TemplateLock = 7283650017;

erp::DatabaseUrl serverUrl()
{
    return erp::DatabaseUrl::parse(qEnvironmentVariable("EXTRATO_TEST_PG"));
}

void run(QSqlDatabase &admin, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(admin);
    // Statements without values are executed directly, because PostgreSQL cannot prepare commands
    // such as CREATE DATABASE. With values, a failed prepare skips the binding, and its error is
    // the one reported.
    const bool ok = values.isEmpty() ? query.exec(sql) : (query.prepare(sql) && [&] {
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec();
    }());
    if (!ok)
        throw ModuleError(sql + QStringLiteral(": ") + query.lastError().text());
}

bool databaseExists(QSqlDatabase &admin, const QString &name)
{
    QSqlQuery query(admin);
    query.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
    query.addBindValue(name);
    if (!query.exec())
        throw ModuleError(query.lastError().text());
    return query.next();
}

// Runs work on a session of the server's own database (the one EXTRATO_TEST_PG names).
void withAdmin(const std::function<void(QSqlDatabase &)> &work)
{
    static int serial = 0;
    const QString name = QStringLiteral("extrato-test-admin-%1").arg(++serial);
    const erp::DatabaseUrl url = serverUrl();
    {
        // The inner block makes this handle go before removeDatabase is called, since Qt warns
        // about a connection still in use otherwise.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        erp::configurePostgresSession(admin, url, url.databaseName);
        try {
            if (!admin.open())
                throw ModuleError(QStringLiteral("EXTRATO_TEST_PG: ") + admin.lastError().text());
            // Silences notices, such as the one DROP DATABASE IF EXISTS gives for a missing
            // database.
            run(admin, QStringLiteral("SET client_min_messages TO warning"));
            work(admin);
        } catch (const ModuleError &) {
            admin.close();
            // The handle is still in scope here, so it is emptied by hand before the connection is
            // removed.
            admin = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString templateName(bool demo)
{
    // the role password is part of what a template holds
    const QByteArray role = QCryptographicHash::hash(testsupport::rolePassword().toUtf8(), QCryptographicHash::Sha1).toHex();
    // For version V, a hash beginning abc123 and demo data, the name is extrato_tpl_V_abc123_demo;
    // another password leads to another template.
    return QStringLiteral("extrato_tpl_%1_%2%3")
        .arg(erp::schemaVersion(), QString::fromLatin1(role.left(6)), demo ? QStringLiteral("_demo") : QString());
}

void buildTemplate(QSqlDatabase &admin, const QString &name, bool demo)
{
    const QString building = name + QStringLiteral("_building");
    // Clears what an interrupted build may have left. The caller holds the lock, so no other
    // process that takes it is building under this name.
    run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
    run(admin, QStringLiteral("CREATE DATABASE %1").arg(building));
    const QString session = QStringLiteral("extrato-test-template");
    {
        QSqlDatabase database = erp::openSession(PostgresTestServer::url(building), session);
        erp::createSchema(database, testsupport::rolePassword());
        if (demo)
            erp::loadDemoData(database);
    }
    // PostgreSQL will not rename a database while a session is connected to it.
    erp::closeSession(session);
    // published under its final name only when complete
    run(admin, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
}

void ensureTemplate(QSqlDatabase &admin, const QString &name, bool demo)
{
    // Spares the usual case the lock.
    if (databaseExists(admin, name))
        return;
    run(admin, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(TemplateLock));
    try {
        // Asked again under the lock, because another process may have finished the template while
        // this one waited.
        if (!databaseExists(admin, name))
            buildTemplate(admin, name, demo);
    } catch (const ModuleError &) {
        // The lock belongs to the session, not to a transaction, so a failed build does not
        // release it by itself.
        run(admin, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(TemplateLock));
        throw;
    }
    run(admin, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(TemplateLock));
}

} // namespace

bool PostgresTestServer::configured()
{
    return !qEnvironmentVariableIsEmpty("EXTRATO_TEST_PG");
}

erp::DatabaseUrl PostgresTestServer::url(const QString &databaseName)
{
    erp::DatabaseUrl url = serverUrl();
    url.databaseName = databaseName;
    return url;
}

QString PostgresTestServer::createDatabase(bool demo)
{
    static int serial = 0;
    // Process 4242, first call, random number 77 gives extrato_test_4242_1_77. The serial
    // separates calls within a process, and the random part helps when a process number comes
    // round again.
    const QString name = QStringLiteral("extrato_test_%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(++serial)
                             .arg(QRandomGenerator::global()->bounded(100000));
    withAdmin([&](QSqlDatabase &admin) {
        const QString source = templateName(demo);
        ensureTemplate(admin, source, demo);
        // a template cannot be copied while another session is connected to it (a process that
        // is building it next door, or the server's autovacuum): try again for a while
        for (int attempt = 0;; ++attempt) {
            try {
                run(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, source));
                return;
            } catch (const ModuleError &) {
                // Attempts 0 to 50 make 51 tries with 50 pauses of 100 ms, about five seconds plus
                // the time of the tries. Any failure is retried, whatever its cause, and the last
                // one is passed on.
                if (attempt == 50)
                    throw;
                QThread::msleep(100);
            }
        }
    });
    return name;
}

void PostgresTestServer::dropDatabase(const QString &databaseName)
{
    // FORCE ends sessions still connected to the database, which would otherwise block the drop; a
    // database already gone is no error.
    withAdmin([&](QSqlDatabase &admin) { run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(databaseName)); });
}

} // namespace testsupport
