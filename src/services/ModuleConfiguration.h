#pragma once

#include <QString>
#include <QStringList>

// The module's configuration settings: database server alias, user and password, the password of
// the database role VERTA_USER, and the support site's address. Each comes from an environment
// variable or, when that is not set, from the INI file named by EXTRATO_CONFIG (default
// ~/.config/extrato/extrato.conf), section [modulo]. Nothing secret is built in.
class ModuleConfiguration
{
public:
    static ModuleConfiguration load();

    QString serverName;    // EXTRATO_DB_SERVER  / servidor   (a database URL)
    QString userName;      // EXTRATO_DB_USER    / usuario
    QString password;      // EXTRATO_DB_PASSWORD / senha
    QString rolePassword;  // EXTRATO_ROLE_PASSWORD / senha_papel
    QString supportSite;   // EXTRATO_SUPPORT_SITE / site_suporte

    // The role password of the configuration. When none is configured, a new random one is made,
    // written to the configuration file (readable by its owner only) and returned, so the database
    // created with it and the module agree without any password written in the code.
    QString ensureRolePassword();
    static QString filePath();

    // The connection's own parameter list, used only when the module opens the connection itself.
    QStringList databaseParameters() const;
};
