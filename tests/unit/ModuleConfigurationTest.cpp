#include "ModuleConfiguration.h"

#include <QFile>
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

TEST(ModuleConfiguration, TheOwnParameterListCarriesTheConfiguredServerAndDefaultCompany)
{
    ModuleConfiguration configuration;
    configuration.serverName = QStringLiteral("sqlite:/tmp/erp");
    configuration.userName = QStringLiteral("financeiro");
    const QStringList parameters = configuration.databaseParameters();
    EXPECT_TRUE(parameters.contains(QStringLiteral("SERVER NAME=sqlite:/tmp/erp")));
    EXPECT_TRUE(parameters.contains(QStringLiteral("USER NAME=financeiro")));
    EXPECT_TRUE(parameters.contains(QStringLiteral("DEFAULT COMPANY=1")));
    EXPECT_EQ(parameters.size(), 21);
}
