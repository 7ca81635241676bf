/*
 * Gathers the connection settings from environment variables and an INI file, and turns part of
 * them into a parameter list for the database. load fills a configuration by asking setting for
 * one value at a time, with the environment taking precedence over the file. databaseParameters
 * then joins the server, user and password with fixed entries; the role password and support site
 * stay out of that list.
 */
#include "ModuleConfiguration.h"

#include <QDir>
#include <QSettings>

namespace {

QString setting(QSettings &file, const char *environment, const QString &key)
{
    // A variable set to an empty string counts as not set, so it cannot be used to blank out a
    // value from the file.
    const QByteArray value = qgetenv(environment);
    if (!value.isEmpty())
        return QString::fromLocal8Bit(value);
    // A key missing from the file, or a missing file, yields an empty string and no error.
    return file.value(QStringLiteral("modulo/") + key).toString();
}

} // namespace

ModuleConfiguration ModuleConfiguration::load()
{
    // EXTRATO_CONFIG replaces the whole path, file name included; the default lies under the
    // user's home directory.
    QString path = qEnvironmentVariable("EXTRATO_CONFIG");
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/.config/extrato/extrato.conf");
    QSettings file(path, QSettings::IniFormat);
    ModuleConfiguration configuration;
    configuration.serverName = setting(file, "EXTRATO_DB_SERVER", QStringLiteral("servidor"));
    configuration.userName = setting(file, "EXTRATO_DB_USER", QStringLiteral("usuario"));
    configuration.password = setting(file, "EXTRATO_DB_PASSWORD", QStringLiteral("senha"));
    configuration.rolePassword = setting(file, "EXTRATO_ROLE_PASSWORD", QStringLiteral("senha_papel"));
    configuration.supportSite = setting(file, "EXTRATO_SUPPORT_SITE", QStringLiteral("site_suporte"));
    return configuration;
}

QStringList ModuleConfiguration::databaseParameters() const
{
    // Each entry has the form NAME=value. The three configured values are appended unchanged, and
    // an empty one still produces its entry, such as "USER NAME=".
    return {
        QStringLiteral("SERVER NAME=") + serverName,
        QStringLiteral("USER NAME=") + userName,
        QStringLiteral("PASSWORD=") + password,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}
