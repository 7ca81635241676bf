/*
 * Creates a private database for a test on the chosen engine, gives SQL helpers over it and
 * removes it at the end. The constructor prepares a temporary folder with a new schema for SQLite,
 * or asks PostgresTestServer for a database, then attaches one db::Connection to the main session.
 * exec(), scalar() and column() all run through that connection. Each opened session is listed by
 * name, and release() undoes everything in turn: connection, sessions, database, folder. It serves
 * both the destructor and a constructor that fails halfway.
 */
#include "TestDatabase.h"

#include "ErpDatabase.h"
#include "ModuleError.h"
#include "PostgresTestServer.h"
#include "Query.h"

#include <QDir>
#include <QTemporaryDir>

namespace testsupport {

namespace {

// Test processes, and the programs they start, use the test databases' role password and never
// read or write the user's own configuration file.
const bool testEnvironment = [] {
    // Runs during static initialisation, before the tests start. A value already in the
    // environment wins, even an empty one.
    if (!qEnvironmentVariableIsSet("EXTRATO_ROLE_PASSWORD"))
        qputenv("EXTRATO_ROLE_PASSWORD", "verta");
    if (!qEnvironmentVariableIsSet("EXTRATO_CONFIG"))
        qputenv("EXTRATO_CONFIG", "/nonexistent/extrato-teste.conf");
    return true;
}();

} // namespace

QString rolePassword()
{
    Q_UNUSED(testEnvironment);
    return qEnvironmentVariable("EXTRATO_ROLE_PASSWORD");
}


std::vector<Engine> availableEngines()
{
    std::vector<Engine> engines{Engine::Sqlite};
    if (PostgresTestServer::configured())
        engines.push_back(Engine::Postgres);
    return engines;
}

std::string engineName(const ::testing::TestParamInfo<Engine> &info)
{
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

TestDatabase::TestDatabase(Engine engine, bool demo) : m_engine(engine)
{
    // The counter gives each object its own Qt connection name, so several databases can be open
    // in one process.
    static int serial = 0;
    m_mainSession = QStringLiteral("extrato-test-%1").arg(++serial);
    try {
        QSqlDatabase main;
        if (engine == Engine::Sqlite) {
            m_directory = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/extrato-test-XXXXXX"));
            if (!m_directory->isValid())
                throw ModuleError(QStringLiteral("Não foi possível criar uma pasta temporária: ") + m_directory->errorString());
            m_url = QStringLiteral("sqlite:") + m_directory->path();
            main = erp::openSession(erp::DatabaseUrl::parse(m_url), m_mainSession, erp::SessionMode::CreateIfMissing);
            // Listed before the schema is created, so a failure there still closes the session.
            m_sessions << m_mainSession;
            erp::createSchema(main, rolePassword());
            if (demo)
                erp::loadDemoData(main);
        } else {
            // Stored before the session opens, so that release() drops the database if opening
            // fails.
            m_postgresDatabase = PostgresTestServer::createDatabase(demo);
            m_url = PostgresTestServer::url(m_postgresDatabase).toString();
            main = erp::openSession(erp::DatabaseUrl::parse(m_url), m_mainSession);
            m_sessions << m_mainSession;
        }
        m_connection = std::make_unique<db::Connection>(db::DataBaseName);
        m_connection->setReviver(erp::readySessionAgain);
        m_connection->attach(main);
    } catch (...) {
        // No destructor runs for an object whose constructor threw, so the clean-up has to happen
        // here.
        release();
        throw;
    }
}

TestDatabase::~TestDatabase()
{
    release();
}

void TestDatabase::release()
{
    // The connection uses the main session, so it goes before that session closes.
    m_connection.reset();
    for (const QString &name : std::as_const(m_sessions))
        erp::closeSession(name);
    m_sessions.clear();
    // This comes after the sessions are closed because PostgreSQL normally refuses to drop a
    // database that still has some.
    if (!m_postgresDatabase.isEmpty()) {
        // An exception leaving a destructor would end the test program, so a failed drop becomes a
        // test failure.
        try {
            PostgresTestServer::dropDatabase(m_postgresDatabase);
        } catch (const ModuleError &error) {
            ADD_FAILURE() << "could not drop " << m_postgresDatabase.toStdString() << ": " << error.what();
        }
        m_postgresDatabase.clear();
    }
    m_directory.reset();
}

QString TestDatabase::url() const
{
    return m_url;
}

QSqlDatabase TestDatabase::session()
{
    // With false, the handle comes back as it is, without an attempt to reopen a closed session.
    return QSqlDatabase::database(m_mainSession, false);
}

QSqlDatabase TestDatabase::openSession(const QString &qtName)
{
    QSqlDatabase opened = erp::openSession(erp::DatabaseUrl::parse(m_url), qtName);
    m_sessions << qtName;
    return opened;
}

db::Connection &TestDatabase::connection()
{
    return *m_connection;
}

void TestDatabase::exec(const QString &sql, const QVariantMap &params)
{
    db::Query query(*m_connection, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.exec();
}

void TestDatabase::refuse(const QString &event, const QString &table)
{
    if (m_engine == Engine::Sqlite) {
        // The trigger name is fixed, so a second refusal on the same database would clash with it.
        exec(QStringLiteral("CREATE TRIGGER verta_fin.recusa BEFORE %1 ON %2 "
                            "BEGIN SELECT RAISE(ABORT, 'recusado pelo banco'); END")
                 .arg(event, table));
    } else {
        exec(QStringLiteral("CREATE FUNCTION verta_fin.recusa() RETURNS trigger LANGUAGE plpgsql AS "
                            "'BEGIN RAISE EXCEPTION ''recusado pelo banco''; END'"));
        exec(QStringLiteral("CREATE TRIGGER recusa BEFORE %1 ON verta_fin.%2 FOR EACH ROW "
                            "EXECUTE FUNCTION verta_fin.recusa()")
                 .arg(event, table));
    }
}

QVariant TestDatabase::scalar(const QString &sql, const QVariantMap &params)
{
    db::Query query(*m_connection, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
    return query.eof() ? QVariant() : query.value(0);
}

QStringList TestDatabase::column(const QString &sql, const QVariantMap &params)
{
    db::Query query(*m_connection, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    QStringList values;
    // toString() would turn a null into an empty string, so a marker keeps the two apart.
    for (query.open(); !query.eof(); query.next())
        values << (query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString());
    return values;
}

void DatabaseTest::SetUp()
{
    database = std::make_unique<TestDatabase>(GetParam());
}

void DatabaseTest::TearDown()
{
    database.reset();
}

} // namespace testsupport
