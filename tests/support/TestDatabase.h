#pragma once

#include "Connection.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class QTemporaryDir;

namespace testsupport {

// The role password the test databases are created with: EXTRATO_ROLE_PASSWORD, or "verta".
QString rolePassword();


enum class Engine { Sqlite, Postgres };

// Sqlite always; Postgres too when EXTRATO_TEST_PG is set (a libpq URI of a server where the user
// may CREATE DATABASE).
std::vector<Engine> availableEngines();
std::string engineName(const ::testing::TestParamInfo<Engine> &info); // "Sqlite" / "Postgres"

// A fresh stand-in database of its own: on SQLite a folder under the system's temporary folder,
// on PostgreSQL a database copied from a template kept per schema version.
class TestDatabase
{
public:
    explicit TestDatabase(Engine engine, bool demo = false);
    ~TestDatabase(); // closes every session it opened and removes the database

    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    Engine engine() const { return m_engine; }
    QString url() const; // for erp::openSession / the command-line tool
    QSqlDatabase session(); // the main session
    QSqlDatabase openSession(const QString &qtName); // one more session on the same database
    db::Connection &connection(); // db::Connection db::DataBaseName attached to session()
    void exec(const QString &sql, const QVariantMap &params = {}); // through db::Query, on session()
    QVariant scalar(const QString &sql, const QVariantMap &params = {});
    QStringList column(const QString &sql, const QVariantMap &params = {}); // the first column's rows, nulls as <null>
    // Makes the database refuse an event ("INSERT", "UPDATE", "DELETE") on a verta_fin table with
    // "recusado pelo banco", as a constraint of the ERP would.
    void refuse(const QString &event, const QString &table);

private:
    void release();

    Engine m_engine;
    QString m_url;
    std::unique_ptr<QTemporaryDir> m_directory; // SQLite
    QString m_postgresDatabase;                 // PostgreSQL
    QString m_mainSession;
    QStringList m_sessions;
    std::unique_ptr<db::Connection> m_connection;
};

class DatabaseTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<TestDatabase> database;
};

} // namespace testsupport

#define EXTRATO_DATABASE_TEST_SUITE(Suite)                                                                               \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(testsupport::availableEngines()), testsupport::engineName)
