// extrato-host run as a process. Runs that would open the statement screen are not started here (it
// waits for the user); the module's own behaviour is covered by ShellModuleTest.

#include "ErpDatabase.h"
#include "PostgresTestServer.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::DatabaseTest;
using testsupport::Engine;

struct HostRun
{
    int exitCode = -1;
    QString errors;
    QString output;
};

HostRun runHost(const QStringList &arguments)
{
    QProcess host;
    host.start(QStringLiteral(EXTRATO_HOST_PATH), arguments);
    if (!host.waitForFinished(60000)) {
        host.kill();
        host.waitForFinished();
        ADD_FAILURE() << "extrato-host did not finish";
    }
    return {host.exitCode(), QString::fromUtf8(host.readAllStandardError()), QString::fromUtf8(host.readAllStandardOutput())};
}

struct UsageCase
{
    const char *name;
    QStringList arguments;
    QString complaint;
};

TEST(HostArgumentsTest, WrongArgumentsAreRefusedWithTheUsageAndCode2)
{
    const std::vector<UsageCase> cases{
        {"no database", {}, QStringLiteral("Informe o banco de dados com --db URL.")},
        {"language not a number", {QStringLiteral("--db"), QStringLiteral("sqlite:x"), QStringLiteral("--language"), QStringLiteral("dois")},
         QStringLiteral("--language espera um número")},
        {"stray argument", {QStringLiteral("--db"), QStringLiteral("sqlite:x"), QStringLiteral("extra")},
         QStringLiteral("Argumento inesperado: extra")},
        {"unknown option", {QStringLiteral("--database"), QStringLiteral("sqlite:x")}, QStringLiteral("database")},
    };
    for (const UsageCase &usageCase : cases) {
        SCOPED_TRACE(usageCase.name);
        const HostRun run = runHost(usageCase.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errors.contains(usageCase.complaint)) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QStringLiteral("uso: extrato-host --db URL"))) << run.errors.toStdString();
    }
}

TEST(HostArgumentsTest, HelpListsEveryOptionAndRunsNothing)
{
    for (const char *help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const HostRun run = runHost({QString::fromLatin1(help)});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
        for (const char *option : {"--db URL", "--language N", "--non-modal", "--create-demo", "--module CAMINHO", "--help",
                                   "1 português (o padrão), 2 espanhol, 3 inglês", "Códigos de saída"})
            EXPECT_TRUE(run.output.contains(QString::fromUtf8(option))) << option << "\n" << run.output.toStdString();
    }
}

TEST(HostArgumentsTest, ADatabaseThatCannotBeOpenedEndsWithCode1)
{
    const HostRun run = runHost({QStringLiteral("--db"), QStringLiteral("sqlite:/nonexistent/extrato")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("extrato-host: "))) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("/nonexistent/extrato"))) << run.errors.toStdString();
}

class HostProcessTest : public DatabaseTest
{
protected:
    // "name=value" of each hand-over row in order, one per line
    std::string handOverRows()
    {
        QStringList rows;
        QSqlQuery query(database->session());
        query.exec(QStringLiteral("SELECT name, c_value FROM verta.verta_session ORDER BY n_value"));
        while (query.next())
            rows << query.value(0).toString() + u'=' + query.value(1).toString();
        return rows.join(u'\n').toStdString();
    }
};

TEST_P(HostProcessTest, AMissingModuleOrEntryPointEndsWithCode3AfterTheHandOverWasWritten)
{
    struct ModuleCase
    {
        const char *name;
        QString path;
        QString complaint;
    };
    const std::vector<ModuleCase> cases{
        {"no library", QStringLiteral("/nonexistent/libextratobancario.so"),
         QStringLiteral("Não foi possível carregar o módulo /nonexistent/libextratobancario.so")},
        {"no entry points", QStringLiteral(NOT_A_MODULE_PATH),
         QStringLiteral("O módulo %1 não exporta a função DBSync.").arg(QStringLiteral(NOT_A_MODULE_PATH))},
    };
    QStringList expectedRows{QStringLiteral("*BDE*SERVER NAME=") + database->url()};
    const QString user = erp::DatabaseUrl::parse(database->url()).user;
    if (!user.isEmpty())
        expectedRows << QStringLiteral("*BDE*USER NAME=") + user;
    expectedRows << QStringLiteral("*BDE*DEFAULT COMPANY=1") << QStringLiteral("*BDE*LANGUAGE=2");
    for (const ModuleCase &moduleCase : cases) {
        SCOPED_TRACE(moduleCase.name);
        const HostRun run = runHost({QStringLiteral("--db"), database->url(), QStringLiteral("--language"),
                                     QStringLiteral("2"), QStringLiteral("--module"), moduleCase.path});
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_TRUE(run.errors.contains(moduleCase.complaint)) << run.errors.toStdString();
        // written for the module, which never took them; the password is never among them
        EXPECT_EQ(handOverRows(), expectedRows.join(u'\n').toStdString());
    }
}

TEST_P(HostProcessTest, CreateDemoCreatesTheDemoDatabaseWhenItIsMissing)
{
    QTemporaryDir folder;
    QString url;
    QString postgresName;
    if (GetParam() == Engine::Sqlite) {
        url = QStringLiteral("sqlite:") + folder.path() + QStringLiteral("/demo");
    } else {
        postgresName = QStringLiteral("extrato_shell_demo_%1").arg(QCoreApplication::applicationPid());
        url = testsupport::PostgresTestServer::url(postgresName).toString();
    }
    const HostRun run = runHost({QStringLiteral("--db"), url, QStringLiteral("--create-demo"), QStringLiteral("--module"),
                                 QStringLiteral("/nonexistent/libextratobancario.so")});
    EXPECT_EQ(run.exitCode, 3) << run.errors.toStdString();
    {
        QSqlDatabase demo = erp::openSession(erp::DatabaseUrl::parse(url), QStringLiteral("demo-check"));
        QSqlQuery companies(demo);
        companies.exec(QStringLiteral("SELECT COUNT(*) FROM verta_fis.empresa"));
        ASSERT_TRUE(companies.next());
        EXPECT_EQ(companies.value(0).toInt(), 2);
    }
    erp::closeSession(QStringLiteral("demo-check"));
    if (!postgresName.isEmpty())
        testsupport::PostgresTestServer::dropDatabase(postgresName);
}

EXTRATO_DATABASE_TEST_SUITE(HostProcessTest);

} // namespace
