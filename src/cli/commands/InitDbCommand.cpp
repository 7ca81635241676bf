// extrato init-db: creates the ERP database stand-in, optionally with the demo data.
#include "CommandLine.h"
#include "DatabaseSession.h"
#include "ErpDatabase.h"
#include "ModuleConfiguration.h"
#include "ModuleError.h"

namespace {

// Options and URL are checked before the database is opened, so a wrong call returns UsageFailure
// without creating anything.
int initDb(const cli::Command &command, const QStringList &arguments)
{
    const std::optional<cli::Options> options =
        cli::Options::parse(command, arguments, {{QStringLiteral("db"), true, true}, {QStringLiteral("demo"), false, false}});
    if (!options)
        return cli::UsageFailure;
    const std::optional<erp::DatabaseUrl> url = cli::databaseUrl(command, *options);
    if (!url)
        return cli::UsageFailure;
    // CreateIfMissing lets the database be absent, so the schema test that follows has to tell a
    // new database from one already set up.
    cli::DatabaseSession database(*url, erp::SessionMode::CreateIfMissing);
    // This return comes before --demo is read: a second run succeeds, changes nothing and adds no
    // demo data to an existing schema.
    if (erp::schemaExists(database.session())) {
        cli::standardOutput() << "O banco de dados já existe em " << url->toString() << "; nada foi alterado.\n";
        return cli::Success;
    }
    // The role password is obtained before createSchema starts, being its argument. The schema has
    // to exist before the demo data is loaded into it.
    erp::createSchema(database.session(), ModuleConfiguration::load().ensureRolePassword());
    const bool demo = options->isSet(QStringLiteral("demo"));
    if (demo)
        erp::loadDemoData(database.session());
    cli::standardOutput() << "Banco de dados criado em " << url->toString()
                          << (demo ? " com os dados de demonstração.\n" : ".\n");
    return cli::Success;
}

// The lambda names InitDb inside its own initializer, which works because it reads the object only
// when run is called.
const cli::Command InitDb{
    .verb = QStringLiteral("init-db"),
    .usage = QStringLiteral("--db URL [--demo]"),
    .summary = QStringLiteral("cria as tabelas e rotinas do ERP (e os dados de demonstração com --demo); um banco já criado "
                              "fica como está"),
    .options = {cli::databaseOption(),
                {QStringLiteral("--demo"), QStringLiteral("carrega também os dados de demonstração (empresas, contas, "
                                                          "históricos, extratos)")}},
    .exitCodes = {{cli::Success, QStringLiteral("banco criado, ou já existente e deixado como estava")},
                  {cli::Failure, QStringLiteral("o banco não pôde ser criado")},
                  {cli::UsageFailure, QStringLiteral("chamada errada")}},
    .run = [](const QStringList &arguments) { return initDb(InitDb, arguments); },
};
// Must stay below InitDb: objects of one source file are initialized from top to bottom, so the
// command is complete when it is registered.
const cli::CommandRegistration registration(InitDb);

} // namespace
