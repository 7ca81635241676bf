#pragma once

#include <QSqlError>

namespace db {

// Throws the engine's failure as a ModuleError carrying the engine's own text, without what only
// points into the statement (PostgreSQL's "ERROR:" prefix, its "LINE n:" echo and caret).
[[noreturn]] void throwSqlError(const QSqlError &error);

// An engine's failure text as the user reads it (see throwSqlError).
QString engineText(const QString &raw);

} // namespace db
