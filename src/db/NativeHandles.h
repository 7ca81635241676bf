#pragma once

#include <QSqlDatabase>

struct pg_conn;
struct sqlite3;

namespace db {

// The engine's own handle behind a Qt session, for the paths that bypass Qt's driver; a session of
// another engine is an error.
pg_conn *postgresHandle(const QSqlDatabase &session);
sqlite3 *sqliteHandle(const QSqlDatabase &session);

} // namespace db
