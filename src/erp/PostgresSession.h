#pragma once

#include "ErpDatabase.h"

namespace erp {

QSqlDatabase openPostgresSession(const DatabaseUrl &url, const QString &qtConnectionName, SessionMode mode);
// Sets the Qt session up to open a session of the address on the database: libpq's keywords the address gives, and
// the module's own defaults (a connect timeout, the session's name).
void configurePostgresSession(QSqlDatabase &session, const DatabaseUrl &url, const QString &databaseName);
// The module's settings and private tables of a new session.
void preparePostgresSession(QSqlDatabase &session);
// A name PostgreSQL takes as an identifier exactly as written.
QString quotedIdentifier(const QString &name);

} // namespace erp
