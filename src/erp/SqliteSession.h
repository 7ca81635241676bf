#pragma once

#include "ErpDatabase.h"

struct sqlite3;

namespace erp {

QSqlDatabase openSqliteSession(const DatabaseUrl &url, const QString &qtConnectionName, SessionMode mode);
// The SQLite handle under a Qt session.
sqlite3 *sqliteHandle(const QSqlDatabase &session);

} // namespace erp
