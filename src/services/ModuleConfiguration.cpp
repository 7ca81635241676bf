/*
 * Collects the module's settings from the environment and an INI file, makes a role password when
 * there is none, and formats the connection's parameters. load fills a plain value object that
 * keeps no link to the file. ensureRolePassword is the one method that writes back, and it asks
 * filePath again, so EXTRATO_CONFIG must not change between the two calls.
 */
#include "ModuleConfiguration.h"

#include "ModuleError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

namespace {

// A variable that is set but empty counts as missing, so it cannot blank out a value of the file.
// A key found in neither place gives an empty string.
QString setting(QSettings &file, const char *environment, const QString &key)
{
    const QByteArray value = qgetenv(environment);
    if (!value.isEmpty())
        return QString::fromLocal8Bit(value);
    return file.value(QStringLiteral("modulo/") + key).toString();
}

} // namespace

QString ModuleConfiguration::filePath()
{
    const QString path = qEnvironmentVariable("EXTRATO_CONFIG");
    return path.isEmpty() ? QDir::homePath() + QStringLiteral("/.config/extrato/extrato.conf") : path;
}

ModuleConfiguration ModuleConfiguration::load()
{
    QSettings file(filePath(), QSettings::IniFormat);
    ModuleConfiguration configuration;
    configuration.serverName = setting(file, "EXTRATO_DB_SERVER", QStringLiteral("servidor"));
    configuration.userName = setting(file, "EXTRATO_DB_USER", QStringLiteral("usuario"));
    configuration.password = setting(file, "EXTRATO_DB_PASSWORD", QStringLiteral("senha"));
    configuration.rolePassword = setting(file, "EXTRATO_ROLE_PASSWORD", QStringLiteral("senha_papel"));
    configuration.supportSite = setting(file, "EXTRATO_SUPPORT_SITE", QStringLiteral("site_suporte"));
    return configuration;
}

QString ModuleConfiguration::ensureRolePassword()
{
    if (!rolePassword.isEmpty())
        return rolePassword;
    // Leaves out l, I, O, 0 and 1, which are easily misread. Of the 57 characters, bounded picks
    // an index from 0 to 56, so at stays within the text.
    static const QString alphabet = QStringLiteral("abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString generated;
    for (int i = 0; i < 24; ++i)
        generated += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    const QString path = filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QSettings file(path, QSettings::IniFormat);
        file.setValue(QStringLiteral("modulo/senha_papel"), generated);
        // Forces the write now, so that status can report a failure. Left to the destructor, the
        // write would fail without anyone hearing of it.
        file.sync();
        if (file.status() != QSettings::NoError)
            throw ModuleError(QStringLiteral("Não foi possível gravar a configuração em %1.").arg(path));
    }
    // Comes after the inner block, so the QSettings object has finished with the file before its
    // permissions change.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Set only once the file is written: after a throw above the member is still empty, and the
    // next call generates and tries again.
    rolePassword = generated;
    return rolePassword;
}

QStringList ModuleConfiguration::databaseParameters() const
{
    // A setting that is empty still yields its entry, such as "USER NAME=" with nothing after the
    // sign. "DEFAULT COMPANY" is the name Database1AfterConnect looks up.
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
