/*
 * Derives a role's salt and its SHA-256 hex digest, and checks a password by hashing it again with
 * the stored salt.
 */
#include "RolePassword.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace erp {

QString hashRolePassword(const QString &salt, const QString &password)
{
    return QString::fromLatin1(QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

RolePasswordHash RolePasswordHash::create(const QString &password)
{
    // Sixteen bytes fill four 32-bit words, giving 32 hex characters of salt.
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    const QString salt = QString::fromLatin1(bytes.toHex());
    return {salt, hashRolePassword(salt, password)};
}

bool RolePasswordHash::matches(const QString &password) const
{
    return hashRolePassword(salt, password) == hash;
}

} // namespace erp
