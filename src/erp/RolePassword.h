#pragma once

#include <QString>

namespace erp {

// The role password is kept as SHA-256 of salt + password (hex), never in clear.
struct RolePasswordHash
{
    QString salt;
    QString hash;

    static RolePasswordHash create(const QString &password); // with a fresh random salt
    bool matches(const QString &password) const;
};

QString hashRolePassword(const QString &salt, const QString &password);

} // namespace erp
