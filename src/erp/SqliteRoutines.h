#pragma once

#include <QString>

struct sqlite3;

namespace erp {

// Registers the ERP's stored routines on one SQLite handle, as C++ functions. Their package state
// (company, permissions, clock offset, enabled role) belongs to that handle alone, as the state of
// an Oracle package belongs to its session; it goes away when the handle is closed.
void registerSqliteRoutines(sqlite3 *handle, const QString &connectedUser);

} // namespace erp
