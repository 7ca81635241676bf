#pragma once

#include "CommandLine.h"
#include "Connection.h"
#include "ErpDatabase.h"

#include <QSqlDatabase>
#include <functional>
#include <memory>
#include <optional>

namespace cli {

// The tool's session on the ERP database for one command, with the module's connection
// db::DataBaseName attached to it; both are closed when it goes.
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

// The help of --db, which every verb on the database takes.
OptionHelp databaseOption();
// The help of the options that name a statement file's layout and a current account, as several verbs
// take them: the argument as usages show it, and the option with what it is to the verb.
QString layoutArgument(); // "--layout febraban|ofx|txt"
QString accountArgument(); // "--account CONTA"
OptionHelp layoutOption(const QString &meaning);
// whichAccount: how the verb calls the account, such as "a conta corrente".
OptionHelp accountOption(const QString &whichAccount);

// The address given with --db; a wrong one is reported as a wrong call of the command.
std::optional<erp::DatabaseUrl> databaseUrl(const Command &command, const Options &options);
// What is said of a database that does not hold the ERP's tables.
QString missingSchemaText(const erp::DatabaseUrl &url);

// A verb's work on the ERP's tables; gives the exit code.
using ErpWork = std::function<int(DatabaseSession &database, const erp::DatabaseUrl &url)>;
// How a verb tells a failure in its own form; gives the exit code.
using FailureTeller = std::function<int(const QString &text)>;
// What every verb on the ERP's tables starts with: the address --db gives, a session on it, the ERP's tables there;
// then the work. A wrong address is told as a wrong call (UsageFailure); a database without the ERP's tables is told by
// tell. A database that cannot be opened or read throws, as the session does.
int workOnErpDatabase(const Command &command, const Options &options, const ErpWork &work, const FailureTeller &tell = fail);

} // namespace cli
