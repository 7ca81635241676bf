#include "ErpDatabase.h"
#include "ModuleError.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QVariant firstValue(QSqlDatabase session, const QString &sql)
{
    QSqlQuery query(session);
    EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
    return query.next() ? query.value(0) : QVariant();
}

TEST(DatabaseUrlTest, AddressesOfBothEnginesAreReadAndWrittenBack)
{
    const erp::DatabaseUrl folder = erp::DatabaseUrl::parse(QStringLiteral("sqlite:var/demo"));
    EXPECT_EQ(folder.engine, erp::DatabaseUrl::Engine::Sqlite);
    EXPECT_EQ(folder.directory, QStringLiteral("var/demo"));
    EXPECT_TRUE(folder.user.isEmpty());

    const erp::DatabaseUrl named = erp::DatabaseUrl::parse(QStringLiteral("sqlite:/srv/erp?user=ana.souza"));
    EXPECT_EQ(named.directory, QStringLiteral("/srv/erp"));
    EXPECT_EQ(named.user, QStringLiteral("ana.souza"));
    EXPECT_EQ(erp::DatabaseUrl::parse(named.toString()).user, named.user);
}

// libpq's connection URIs: several hosts, the options of libpq, a service; each written back as a URI that reads the
// same.
TEST(DatabaseUrlTest, PostgresAddressesAreLibpqConnectionUris)
{
    using Options = QList<std::pair<QString, QString>>;
    const struct
    {
        const char *address;
        const char *user;
        const char *databaseName;
        Options options;
        const char *servers;
        const char *writtenBack;
    } cases[] = {
        {"postgresql://verta@db.example:5433/erp", "verta", "erp", {{"host", "db.example"}, {"port", "5433"}},
         "db.example:5433", "postgresql://verta@db.example:5433/erp"},
        {"postgresql://localhost/erp", "", "erp", {{"host", "localhost"}}, "localhost:5432", "postgresql://localhost/erp"},
        {"postgresql://u@h1:5432,h2:5433/erp?sslmode=verify-full&sslrootcert=/etc/erp/ca.crt&target_session_attrs=read-write"
         "&connect_timeout=5&application_name=caixa%202",
         "u", "erp",
         {{"connect_timeout", "5"}, {"host", "h1,h2"}, {"port", "5432,5433"}, {"application_name", "caixa 2"},
          {"sslmode", "verify-full"}, {"sslrootcert", "/etc/erp/ca.crt"}, {"target_session_attrs", "read-write"}},
         "h1:5432, h2:5433",
         "postgresql://u@h1:5432,h2:5433/erp?connect_timeout=5&application_name=caixa%202&sslmode=verify-full"
         "&sslrootcert=/etc/erp/ca.crt&target_session_attrs=read-write"},
        {"postgres://[::1]:5432/erp", "", "erp", {{"host", "::1"}, {"port", "5432"}}, "::1:5432", "postgresql://[::1]:5432/erp"},
        {"postgresql:///erp?service=financeiro", "", "erp", {{"service", "financeiro"}}, "do serviço financeiro",
         "postgresql:///erp?service=financeiro"},
        {"postgresql://?host=/var/run/postgresql&user=ana", "ana", "", {{"host", "/var/run/postgresql"}},
         "/var/run/postgresql:5432", "postgresql:///?user=ana&host=/var/run/postgresql"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const erp::DatabaseUrl address = erp::DatabaseUrl::parse(QString::fromUtf8(c.address));
        EXPECT_EQ(address.engine, erp::DatabaseUrl::Engine::Postgres);
        EXPECT_EQ(address.user, QString::fromUtf8(c.user));
        EXPECT_EQ(address.databaseName, QString::fromUtf8(c.databaseName));
        EXPECT_EQ(address.options, c.options);
        EXPECT_EQ(address.servers(), QString::fromUtf8(c.servers));
        EXPECT_EQ(address.toString(), QString::fromUtf8(c.writtenBack));
        const erp::DatabaseUrl again = erp::DatabaseUrl::parse(address.toString());
        EXPECT_EQ(again.user, address.user);
        EXPECT_EQ(again.databaseName, address.databaseName);
        EXPECT_EQ(again.options, address.options);
    }
}

TEST(DatabaseUrlTest, BadAddressesAreRefusedWithOneLineThatSaysWhy)
{
    const struct
    {
        const char *address;
        const char *why;
    } cases[] = {
        {"", "use sqlite:PASTA ou postgresql://"},
        {"mysql://root@localhost/erp", "use sqlite:PASTA ou postgresql://"},
        {"sqlite:", "informe a pasta"},
        {"sqlite:var?senha=x", "as opções aceitas são"},
        {"postgresql://verta:segredo@localhost/erp", "a senha não pode vir no endereço"},
        {"postgresql://verta@localhost/erp?password=segredo", "a senha não pode vir no endereço"},
        {"postgresql://verta@localhost/erp?sslpassword=segredo", "a senha não pode vir no endereço"},
        {"postgresql://localhost/erp?sslmod=require", "a opção sslmod não é uma opção de conexão do PostgreSQL"},
        {"postgresql://localhost/erp?cor=azul&sslmode=require", "a opção cor não é uma opção de conexão do PostgreSQL"},
        {"postgresql://localhost/erp?application_name=a%3Bb", "o valor da opção application_name não pode conter \";\""},
        {"postgresql://localhost/erp?sslmode", "use postgresql://usuario@servidor:porta/banco?opção=valor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        try {
            erp::DatabaseUrl::parse(QString::fromUtf8(c.address));
            ADD_FAILURE() << "taken";
        } catch (const ModuleError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.why))) << error.what();
            EXPECT_FALSE(error.message().contains(u'\n')) << error.what();
            EXPECT_FALSE(error.message().contains(QLatin1String("segredo="))) << error.what();
            EXPECT_FALSE(error.message().contains(QLatin1String(":segredo"))) << error.what();
        }
    }
}

class SqliteFolderTest : public ::testing::Test
{
protected:
    QTemporaryDir directory;
    QString url() const { return QStringLiteral("sqlite:") + directory.path() + QStringLiteral("/erp"); }
};

TEST_F(SqliteFolderTest, AFolderWithoutTheFilesIsOnlyCreatedWhenAskedFor)
{
    const erp::DatabaseUrl address = erp::DatabaseUrl::parse(url());
    try {
        erp::openSession(address, QStringLiteral("sem-arquivos"));
        FAIL() << "opened a folder without the files";
    } catch (const ModuleError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("extrato init-db"))) << error.what();
    }
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("sem-arquivos")));
    EXPECT_FALSE(QFileInfo::exists(address.directory));

    {
        QSqlDatabase created = erp::openSession(address, QStringLiteral("criada"), erp::SessionMode::CreateIfMissing);
        EXPECT_FALSE(erp::schemaExists(created));
        erp::createSchema(created, testsupport::rolePassword());
        EXPECT_TRUE(erp::schemaExists(created));
        // every schema file keeps a write-ahead log
        for (const char *schema : {"verta", "verta_fin", "verta_fis", "verta_ger"})
            EXPECT_EQ(firstValue(created, QStringLiteral("PRAGMA %1.journal_mode").arg(QString::fromLatin1(schema))).toString(),
                      QStringLiteral("wal"));
    }
    erp::closeSession(QStringLiteral("criada"));
    for (const char *file : {"verta.db", "verta_fin.db", "verta_fis.db", "verta_ger.db"})
        EXPECT_TRUE(QFileInfo::exists(QDir(address.directory).filePath(QString::fromLatin1(file)))) << file;

    {
        QSqlDatabase reopened = erp::openSession(address, QStringLiteral("reaberta"));
        EXPECT_TRUE(erp::schemaExists(reopened));
    }
    erp::closeSession(QStringLiteral("reaberta"));
}

TEST_F(SqliteFolderTest, TheSessionWorksUnderTheUserOfTheAddress)
{
    {
        QSqlDatabase session = erp::openSession(erp::DatabaseUrl::parse(url() + QStringLiteral("?user=ana.souza")),
                                                QStringLiteral("com-usuario"), erp::SessionMode::CreateIfMissing);
        EXPECT_EQ(firstValue(session, QStringLiteral("SELECT usuario_conectado()")).toString(), QStringLiteral("ANA.SOUZA"));
    }
    erp::closeSession(QStringLiteral("com-usuario"));
}

} // namespace
