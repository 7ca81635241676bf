#pragma once

#include "Connection.h"
#include "ErpDatabase.h"

#include <QSqlDatabase>
#include <memory>

namespace cli {

// The tool's session on the ERP database for one command, with the module's connection
// "Data_Base" attached to it; both are closed when it goes.
class DatabaseSession
{
public:
    DatabaseSession(const erp::DatabaseUrl &url, erp::SessionMode mode = erp::SessionMode::ExistingDatabase);
    ~DatabaseSession();

    DatabaseSession(const DatabaseSession &) = delete;
    DatabaseSession &operator=(const DatabaseSession &) = delete;

    QSqlDatabase &session() { return m_session; }
    db::Connection &connection() { return *m_connection; }

private:
    QSqlDatabase m_session;
    std::unique_ptr<db::Connection> m_connection;
};

} // namespace cli
