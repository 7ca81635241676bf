#pragma once

#include "ModuleError.h"

#include <QSqlError>
#include <QStringView>
#include <optional>

namespace db {

// What went wrong with the database itself, rather than with what was asked of it.
enum class FailureCause {
    Busy,           // another session held the database longer than the wait allows
    Lost,           // the link to the server broke
    CannotOpen,     // the database's files cannot be opened
    ReadOnlyFiles,  // the database's files, their folder or their disk cannot be written
    ReadOnlyServer, // the server takes only reads (a standby, a read-only transaction)
    NoPermission,   // the server's user may not do this
    DiskFull,
    DiskError,      // the disk could not be read or written
    Damaged,        // the file is damaged or is not a database
};

// The cause of an engine's failure: SQLite's result code (extended codes are taken by their primary code) or
// PostgreSQL's SQLSTATE; nothing for a failure of the statement itself (a constraint, a syntax, a value).
std::optional<FailureCause> sqliteFailureCause(int resultCode);
std::optional<FailureCause> postgresFailureCause(QStringView sqlState);

// The cause of a failure Qt's driver reported (QSQLITE or QPSQL).
std::optional<FailureCause> failureCause(const QSqlError &error, bool sqlite);

// The SQLSTATE a PostgreSQL failure text ends with, as the engine's texts are kept here ("...(42501)"); empty when
// it carries none.
QStringView sqlStateOf(QStringView failureText);

} // namespace db

// A failure of the database itself, in the module's words: the engine's text is never the user's.
class DatabaseFailure : public ModuleError
{
public:
    explicit DatabaseFailure(db::FailureCause cause);

    db::FailureCause cause() const { return m_cause; }

private:
    db::FailureCause m_cause;
};

// The database could not be written because another session held it longer than the wait allows.
class DatabaseBusy : public DatabaseFailure
{
public:
    DatabaseBusy() : DatabaseFailure(db::FailureCause::Busy) {}
};

// The session's link to the database server broke (a restart, an administrator, a time limit of the
// server): what its open transaction held is gone; the connection is made again for the next action.
class ConnectionLost : public DatabaseFailure
{
public:
    ConnectionLost() : DatabaseFailure(db::FailureCause::Lost) {}
};
