#pragma once

#include "ErpDatabase.h"

namespace erp {

QSqlDatabase openPostgresSession(const DatabaseUrl &url, const QString &qtConnectionName, SessionMode mode);
// The module's settings and private tables of a new session.
void preparePostgresSession(QSqlDatabase &session);
// A name PostgreSQL takes as an identifier exactly as written.
QString quotedIdentifier(const QString &name);

} // namespace erp
