#pragma once

#include "ErpDatabase.h"

#include <QStringList>

namespace erp {

using Engine = DatabaseUrl::Engine;

// The statements that create the stand-in's schemas, tables, indexes, sequences and the one-row
// table dual, in order (PostgreSQL's stored routines come from PostgresRoutines).
QStringList schemaStatements(Engine engine);
// The statements that give one session its private tables; they may run again on the same session.
QStringList privateTableStatements(Engine engine);

} // namespace erp
