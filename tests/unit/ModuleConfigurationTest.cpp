#include "Connection.h"
#include "ModuleConfiguration.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ModuleConfiguration, AMissingRolePasswordIsGeneratedAndKeptForTheOwnerOnly)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("conf/extrato.conf"));
    qputenv("EXTRATO_CONFIG", path.toLocal8Bit());
    qunsetenv("EXTRATO_ROLE_PASSWORD");

    ModuleConfiguration configuration = ModuleConfiguration::load();
    EXPECT_TRUE(configuration.rolePassword.isEmpty());
    const QString generated = configuration.ensureRolePassword();
    EXPECT_EQ(generated.size(), 24);
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    ModuleConfiguration again = ModuleConfiguration::load();
    EXPECT_EQ(again.rolePassword, generated);
    EXPECT_EQ(again.ensureRolePassword(), generated);

    // the environment wins over the file
    qputenv("EXTRATO_ROLE_PASSWORD", "do-ambiente");
    EXPECT_EQ(ModuleConfiguration::load().ensureRolePassword(), QStringLiteral("do-ambiente"));
}

// Read as the module reads it: through the connection's lookup by key, which takes a key's first line.
TEST(ModuleConfiguration, TheOwnParameterListCarriesTheConfiguredServerAndDefaultCompany)
{
    ModuleConfiguration configuration;
    configuration.serverName = QStringLiteral("sqlite:/tmp/erp");
    configuration.userName = QStringLiteral("financeiro");
    configuration.password = QStringLiteral("segredo");
    db::Connection connection(QStringLiteral("modulo"));
    connection.setParameters(configuration.databaseParameters());
    EXPECT_EQ(connection.parameter(QStringLiteral("SERVER NAME")), QStringLiteral("sqlite:/tmp/erp"));
    EXPECT_EQ(connection.parameter(QStringLiteral("USER NAME")), QStringLiteral("financeiro"));
    EXPECT_EQ(connection.parameter(QStringLiteral("PASSWORD")), QStringLiteral("segredo"));
    EXPECT_EQ(connection.parameter(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));

    // every line a key=value of a key of its own: a second line of a key would never be read
    QSet<QString> keys;
    for (const QString &line : connection.parameters()) {
        SCOPED_TRACE(line.toStdString());
        ASSERT_TRUE(line.contains(u'='));
        EXPECT_FALSE(keys.contains(line.section(u'=', 0, 0).toUpper()));
        keys.insert(line.section(u'=', 0, 0).toUpper());
    }
}
