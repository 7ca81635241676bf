#pragma once

#include <QStringList>

namespace erp {

// The ERP's stored routines on PostgreSQL, created in the public schema so the module calls them
// by their flat names. Package state lives in custom settings of the session ("verta.*"), which
// belong to one connection as an Oracle package's state does. Unlike a package variable, a setting
// changed inside a transaction that is rolled back returns to its former value.
QStringList postgresRoutineStatements();

} // namespace erp
