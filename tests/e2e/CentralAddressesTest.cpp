// Addresses of the central database on servers of the test's own: a session verifies the server's certificate and
// goes encrypted, names itself after the program and its user unless the address names it, and finds the server
// that answers among several hosts. Skipped where the PostgreSQL server's programs are not installed.
#include "ErpDatabase.h"
#include "OwnPostgresServer.h"
#include "ShellTestApplication.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

using testsupport::OwnPostgresServer;

// The first value of the query on a session of the address.
QString askThrough(const QString &url, const QString &sql)
{
    const QString name = QStringLiteral("endereco");
    QString value;
    {
        QSqlDatabase session = erp::openSession(erp::DatabaseUrl::parse(url), name);
        QSqlQuery query(session);
        EXPECT_TRUE(query.exec(sql) && query.next()) << sql.toStdString();
        value = query.value(0).toString();
    }
    erp::closeSession(name);
    return value;
}

class CentralAddressesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (OwnPostgresServer::programs().isEmpty())
            GTEST_SKIP() << "the PostgreSQL server's programs are not installed";
        shelltest::application(); // the program's name
    }
};

TEST_F(CentralAddressesTest, ASessionVerifiesTheServersCertificateAndNamesItself)
{
    const std::unique_ptr<OwnPostgresServer> server = OwnPostgresServer::startWithTls();
    const QStringList verified{QStringLiteral("sslmode=verify-full"), QStringLiteral("sslrootcert=") + server->authorityCertificate()};
    const QString url = server->url(QStringLiteral("postgres"), verified);
    EXPECT_EQ(askThrough(url, QStringLiteral("SELECT ssl::text FROM pg_stat_ssl WHERE pid = pg_backend_pid()")), QStringLiteral("true"));
    EXPECT_EQ(askThrough(url, QStringLiteral("SELECT current_setting('application_name')")),
              QStringLiteral("shell-test (%1)").arg(erp::operatingSystemUser()));
    EXPECT_EQ(askThrough(server->url(QStringLiteral("postgres"), verified + QStringList{QStringLiteral("application_name=caixa%202")}),
                         QStringLiteral("SELECT current_setting('application_name')")),
              QStringLiteral("caixa 2"));
}

TEST_F(CentralAddressesTest, OfSeveralHostsTheSessionGoesToTheFirstThatAnswers)
{
    const std::unique_ptr<OwnPostgresServer> stopped = OwnPostgresServer::start();
    const std::unique_ptr<OwnPostgresServer> running = OwnPostgresServer::start();
    stopped->stopAtOnce();
    const QString url = QStringLiteral("postgresql://postgres@127.0.0.1:%1,127.0.0.1:%2/postgres").arg(stopped->port()).arg(running->port());
    EXPECT_EQ(askThrough(url, QStringLiteral("SELECT inet_server_port()")), QString::number(running->port()));
}

} // namespace
