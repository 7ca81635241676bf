/*
 * Runs the command-line program as a separate process and judges it by exit code, standard output
 * and standard error. One test creates a database, runs the creation again and lists the content,
 * for each available engine. The others need no engine: wrong calls must end with code 2, failures
 * while working with code 1, and requests for help with code 0. The expected texts are part of
 * what is tested, so a change to the program's wording or column order has to be made here as
 * well.
 */
#include "ErpDatabase.h"
#include "PostgresTestServer.h"
#include "ProgramRun.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::Engine;

namespace {

using Outcome = testsupport::ProgramRun;

Outcome extrato(const QStringList &arguments)
{
    // EXTRATO_CLI must expand to a string literal, because QStringLiteral accepts nothing else.
    return testsupport::runProgram(QStringLiteral(EXTRATO_CLI), arguments, 120000);
}

// The address of a database that does not exist yet, removed again at the end.
class FreshDatabaseTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps test programs running at the same time from sharing a
        // database. On the other engine the name stays empty, which TearDown uses to tell the two
        // apart.
        if (GetParam() == Engine::Postgres)
            m_postgresName = QStringLiteral("extrato_cli_%1").arg(QCoreApplication::applicationPid());
        else
            ASSERT_TRUE(m_directory.isValid());
    }
    void TearDown() override
    {
        // GoogleTest calls this after a failed assertion in the test body too, so the database is
        // dropped even when the test stopped early.
        if (!m_postgresName.isEmpty())
            testsupport::PostgresTestServer::dropDatabase(m_postgresName);
    }
    QString url() const
    {
        // The SQLite path lies inside the temporary directory but is not created here, since
        // init-db is expected to do that. The directory is removed along with the fixture.
        return GetParam() == Engine::Postgres ? testsupport::PostgresTestServer::url(m_postgresName).toString()
                                              : QStringLiteral("sqlite:") + m_directory.path() + QStringLiteral("/erp");
    }
    // Runs one statement on a session of the database.
    void change(const QString &sql)
    {
        {
            QSqlDatabase session = erp::openSession(erp::DatabaseUrl::parse(url()), QStringLiteral("verificacao"));
            QSqlQuery query(session);
            EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        }
        // The inner block ends first so that the query and the session handle are gone by now. Qt
        // expects no object to be using a connection when it is removed.
        erp::closeSession(QStringLiteral("verificacao"));
    }

private:
    QTemporaryDir m_directory;
    QString m_postgresName;
};

TEST_P(FreshDatabaseTest, InitDbCreatesTheDatabaseOnceAndShowListsIt)
{
    const Outcome created = extrato({QStringLiteral("init-db"), QStringLiteral("--db"), url(), QStringLiteral("--demo")});
    // Without a database the rest of the test has no meaning, so this check stops it, whereas
    // those on the messages let it go on.
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    EXPECT_TRUE(created.out.startsWith(QLatin1String("Banco de dados criado em "))) << created.out.toStdString();
    EXPECT_TRUE(created.err.isEmpty()) << created.err.toStdString();

    // a second run leaves the database as it is: the statement removed here stays removed
    change(QStringLiteral("DELETE FROM verta_fin.extrato_bancario WHERE data_movimento = '2024-05-07'"));
    // This call writes the option as --db=URL and the first one as --db URL; both forms must be
    // accepted.
    const Outcome again = extrato({QStringLiteral("init-db"), QStringLiteral("--db=") + url(), QStringLiteral("--demo")});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.startsWith(QStringLiteral("O banco de dados já existe em "))) << again.out.toStdString();

    const Outcome shown = extrato({QStringLiteral("show"), QStringLiteral("--db"), url()});
    ASSERT_EQ(shown.code, 0) << shown.err.toStdString();
    // With MultilineOption, ^ and $ match at each line, so a pattern must describe a whole line of
    // the output. The \s+ between the columns leaves their width free, while their order and
    // contents are fixed.
    for (const char *line : {R"(^\s+1\s+Distribuidora Serra Azul Ltda$)",
                             // the key extrato import --account takes comes first
                             R"(^\s+Sequencial\s+Empresa\s+Banco\s+Agência\s+Conta\s+Nome\s+Ativa$)",
                             R"(^\s+2\s+1\s+237\s+1234-5\s+0012345-6\s+Bradesco - Cobrança\s+sim$)",
                             R"(^\s+7\s+1\s+237\s+1234-5\s+0098765-0\s+Bradesco - Conta Encerrada\s+não$)",
                             R"(^\s+0012345-6\s+02/05/2024\s+Conciliado\s+Automático\s+3\s+858,27\s+1\.500,00$)",
                             R"(^\s+41235-8\s+02/05/2024\s+Aberto\s+Manual\s+2\s+8,50\s+500,00$)"})
        EXPECT_TRUE(shown.out.contains(QRegularExpression(QString::fromUtf8(line), QRegularExpression::MultilineOption)))
            << line << "\n" << shown.out.toStdString();
    // The statement deleted above is the one for this date. Had the second init-db loaded the
    // demonstration data again, it would be listed here.
    EXPECT_FALSE(shown.out.contains(QLatin1String("07/05/2024")));
}

TEST(ExtratoCommandTest, WrongCallsExitWithTwoAndTheUsage)
{
    // Each call is wrong in its own way: no verb, an unknown verb, --db missing or without a
    // value, an unsupported scheme, a value given to a plain switch, an unknown option and a
    // surplus argument.
    const QList<QStringList> calls{
        {},
        {QStringLiteral("desconhecido")},
        {QStringLiteral("init-db")},
        {QStringLiteral("init-db"), QStringLiteral("--db")},
        {QStringLiteral("init-db"), QStringLiteral("--db"), QStringLiteral("mysql://root@localhost/erp")},
        {QStringLiteral("init-db"), QStringLiteral("--db"), QStringLiteral("sqlite:x"), QStringLiteral("--demo=sim")},
        {QStringLiteral("init-db"), QStringLiteral("--db"), QStringLiteral("sqlite:x"), QStringLiteral("--outra")},
        {QStringLiteral("show"), QStringLiteral("--db"), QStringLiteral("sqlite:x"), QStringLiteral("sobra")},
    };
    for (const QStringList &call : calls) {
        const Outcome run = extrato(call);
        EXPECT_EQ(run.code, 2) << call.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << call.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String("extrato"))) << call.join(u' ').toStdString();
    }
    // Several calls name the relative path x. No such file may appear, because a wrong call has to
    // be rejected before any database is created.
    EXPECT_FALSE(QFile::exists(QStringLiteral("x")));
}

// Every verb the tool lists answers --help, wherever it stands among the arguments, with its own usage, each option
// of that usage explained, and its exit codes, without running.
TEST(ExtratoCommandTest, EveryVerbAnswersHelpWithItsUsageOptionsAndExitCodes)
{
    const Outcome list = extrato({QStringLiteral("--help")});
    ASSERT_EQ(list.code, 0);
    EXPECT_TRUE(list.out.endsWith(u'\n'));
    QStringList verbs;
    // The verbs are taken from the program's own list, so a new verb is tested as soon as it is
    // listed in this form: two spaces, extrato, the verb and more text.
    const QRegularExpression listed(QStringLiteral(R"(^  extrato (\S+) (.*)$)"), QRegularExpression::MultilineOption);
    for (auto match = listed.globalMatch(list.out); match.hasNext();)
        verbs << match.next().captured(1);
    // If the list changed its layout, no verb would be captured and the loop below would pass
    // without testing anything. Requiring a known verb prevents that.
    ASSERT_TRUE(verbs.contains(QStringLiteral("import"))) << list.out.toStdString();
    for (const QString &verb : std::as_const(verbs)) {
        SCOPED_TRACE(verb.toStdString());
        // The second call is complete enough to run and has -h at the very end, so help must win
        // over carrying out the verb.
        for (const QStringList &call : {QStringList{verb, QStringLiteral("--help")},
                                        QStringList{verb, QStringLiteral("--db"), QStringLiteral("sqlite:x"), QStringLiteral("-h")}}) {
            const Outcome help = extrato(call);
            EXPECT_EQ(help.code, 0);
            EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
            EXPECT_TRUE(help.out.startsWith(QStringLiteral("uso: extrato ") + verb + u' ')) << help.out.toStdString();
            EXPECT_TRUE(help.out.endsWith(u'\n'));
            const qsizetype options = help.out.indexOf(QStringLiteral("\nopções:\n"));
            const qsizetype exitCodes = help.out.indexOf(QStringLiteral("\ncódigos de saída:\n"));
            // indexOf returns -1 for a missing heading. Both positions must be valid and in this
            // order before they are used to cut out the sections below, hence the assertions that
            // stop the test.
            ASSERT_GT(options, 0) << help.out.toStdString();
            ASSERT_GT(exitCodes, options) << help.out.toStdString();
            for (const QString &code : {QStringLiteral("  0  "), QStringLiteral("  1  "), QStringLiteral("  2  ")})
                EXPECT_TRUE(help.out.mid(exitCodes).contains(code)) << code.toStdString();
            // each option of the usage line is explained
            const QString usage = help.out.section(u'\n', 0, 0);
            const QRegularExpression option(QStringLiteral(R"(--[a-z-]+)"));
            for (auto match = option.globalMatch(usage); match.hasNext();) {
                const QString name = match.next().captured();
                // The search is limited to the text between the two headings, so the mention in
                // the usage line does not count. The option has to start a line of its own, after
                // two spaces.
                EXPECT_TRUE(help.out.mid(options, exitCodes - options).contains(QStringLiteral("\n  ") + name))
                    << name.toStdString();
            }
        }
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("x")));
}

TEST(ExtratoCommandTest, FailuresExitWithOneAndOneClearLine)
{
    QTemporaryDir directory;
    // An ordinary file takes the place where a folder would be needed, so init-db cannot create
    // anything below it.
    QFile plainFile(directory.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    // The cases are a database that was never created, a path below a plain file, and a server
    // address on port 1, where no server is expected. The mention is what the message must contain
    // to be useful: the command to run, the word for folder, or the host.
    const struct
    {
        QStringList call;
        const char *mention;
    } cases[] = {
        {{QStringLiteral("show"), QStringLiteral("--db"), QStringLiteral("sqlite:") + directory.filePath(QStringLiteral("vazia"))}, "init-db"},
        {{QStringLiteral("init-db"), QStringLiteral("--db"), QStringLiteral("sqlite:") + plainFile.fileName() + QStringLiteral("/erp")},
         "pasta"},
        {{QStringLiteral("show"), QStringLiteral("--db"), QStringLiteral("postgresql://verta@127.0.0.1:1/erp")}, "127.0.0.1"},
    };
    for (const auto &failure : cases) {
        const Outcome run = extrato(failure.call);
        EXPECT_EQ(run.code, 1) << failure.call.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        // Trimming removes the final line break, so no remaining break means a single line. An
        // empty message would pass this check but not the next one.
        EXPECT_EQ(run.err.trimmed().count(u'\n'), 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(failure.mention))) << run.err.toStdString();
    }
}

} // namespace

// Only the tests that need a database are repeated for each engine on hand; the others are plain
// tests and run once.
INSTANTIATE_TEST_SUITE_P(Engines, FreshDatabaseTest, ::testing::ValuesIn(testsupport::availableEngines()), testsupport::engineName);
