/*
 * Opens the ERP database for one command and holds the option texts that verbs share.
 * workOnErpDatabase reads the address, opens the session, checks for the tables and only then runs
 * the work, so the work can count on all three. The session closes after the work has given its
 * exit code.
 */
#include "DatabaseSession.h"

#include "DataBaseName.h"
#include "ModuleError.h"

namespace cli {

namespace {

// One fixed name serves for opening and closing, so only one DatabaseSession may live at a time.
const QString SessionName = QStringLiteral("extrato");

} // namespace

DatabaseSession::DatabaseSession(const erp::DatabaseUrl &url, erp::SessionMode mode)
    : m_session(erp::openSession(url, SessionName, mode)), m_connection(std::make_unique<db::Connection>(db::DataBaseName))
{
    m_connection->setReviver(erp::readySessionAgain);
    m_connection->attach(m_session);
}

DatabaseSession::~DatabaseSession()
{
    // Qt counts a named connection as in use while a QSqlDatabase copy of it exists, so both
    // members let go before the session is closed by name.
    m_connection.reset();
    m_session = QSqlDatabase();
    erp::closeSession(SessionName);
}

OptionHelp databaseOption()
{
    return {QStringLiteral("--db URL"),
            QStringLiteral("o banco de dados do ERP: sqlite:PASTA ou postgresql://usuário@servidor:porta,...,servidor:porta/banco"
                           "?opção=valor&... (as opções de conexão do PostgreSQL, como sslmode; a senha vem de PGPASSWORD "
                           "ou de ~/.pgpass)")};
}

QString layoutArgument()
{
    return QStringLiteral("--layout febraban|ofx|txt");
}

QString accountArgument()
{
    return QStringLiteral("--account CONTA");
}

OptionHelp layoutOption(const QString &meaning)
{
    return {layoutArgument(), meaning};
}

OptionHelp accountOption(const QString &whichAccount)
{
    return {accountArgument(), whichAccount + QStringLiteral(": o sequencial que extrato show lista, ou o número com o "
                                                             "dígito (54321-0) quando ele é de uma só conta")};
}

std::optional<erp::DatabaseUrl> databaseUrl(const Command &command, const Options &options)
{
    try {
        return erp::DatabaseUrl::parse(options.value(QStringLiteral("db")));
    } catch (const ModuleError &error) {
        // The user has been told at this point, so a caller that gets nothing just returns
        // UsageFailure.
        usageFailure(command, error.message());
        return std::nullopt;
    }
}

QString missingSchemaText(const erp::DatabaseUrl &url)
{
    // The single argument fills both places of %1.
    return QStringLiteral("o banco de dados em %1 não tem as tabelas do ERP; crie-as com \"extrato init-db --db %1\".")
        .arg(url.toString());
}

int workOnErpDatabase(const Command &command, const Options &options, const ErpWork &work, const FailureTeller &tell)
{
    const std::optional<erp::DatabaseUrl> url = databaseUrl(command, options);
    if (!url)
        return UsageFailure;
    DatabaseSession database(*url);
    if (!erp::schemaExists(database.session()))
        return tell(missingSchemaText(*url));
    return work(database, *url);
}

} // namespace cli
