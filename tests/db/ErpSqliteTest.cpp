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

    const erp::DatabaseUrl server = erp::DatabaseUrl::parse(QStringLiteral("postgresql://verta@db.example:5433/erp"));
    EXPECT_EQ(server.engine, erp::DatabaseUrl::Engine::Postgres);
    EXPECT_EQ(server.host, QStringLiteral("db.example"));
    EXPECT_EQ(server.port, 5433);
    EXPECT_EQ(server.user, QStringLiteral("verta"));
    EXPECT_EQ(server.databaseName, QStringLiteral("erp"));
    EXPECT_EQ(server.toString(), QStringLiteral("postgresql://verta@db.example:5433/erp"));
    EXPECT_EQ(erp::DatabaseUrl::parse(QStringLiteral("postgresql://localhost/erp")).port, 5432);
}

TEST(DatabaseUrlTest, BadAddressesAreRefusedWithOneLine)
{
    for (const char *bad : {"", "mysql://root@localhost/erp", "sqlite:", "sqlite:var?senha=x", "postgresql://verta:segredo@localhost/erp",
                            "postgresql://localhost/", "postgresql://localhost/erp?sslmode=disable", "postgresql://localhost/a;b"}) {
        try {
            erp::DatabaseUrl::parse(QString::fromLatin1(bad));
            ADD_FAILURE() << "taken: " << bad;
        } catch (const ModuleError &error) {
            EXPECT_FALSE(error.message().contains(u'\n')) << bad;
            EXPECT_FALSE(error.message().contains(QLatin1String("segredo"))) << bad;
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
