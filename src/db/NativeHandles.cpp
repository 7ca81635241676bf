/*
 * Fetches the raw libpq or SQLite pointer out of a Qt session and throws ModuleError when the
 * driver's handle has another type.
 */
#include "NativeHandles.h"

#include "ModuleError.h"

#include <QSqlDriver>
#include <QVariant>

namespace db {

namespace {

template<typename Handle>
Handle *nativeHandle(const QSqlDatabase &session, const char *typeName, const QString &engine)
{
    const QVariant handle = session.driver()->handle();
    // The type name must match before the cast below, which reads the variant's storage as a
    // pointer of that type.
    if (!handle.isValid() || qstrcmp(handle.typeName(), typeName) != 0)
        throw ModuleError(QStringLiteral("A sessão não é do %1.").arg(engine));
    return *static_cast<Handle *const *>(handle.constData());
}

} // namespace

pg_conn *postgresHandle(const QSqlDatabase &session)
{
    return nativeHandle<pg_conn>(session, "pg_conn*", QStringLiteral("PostgreSQL"));
}

sqlite3 *sqliteHandle(const QSqlDatabase &session)
{
    return nativeHandle<sqlite3>(session, "sqlite3*", QStringLiteral("SQLite"));
}

} // namespace db
