#pragma once

#include <QSqlDatabase>
#include <QList>
#include <QString>
#include <utility>

// The ERP database stand-in: every table, sequence and stored routine the module relies on,
// on SQLite (one file per schema in a folder) and on PostgreSQL.
namespace erp {

// "sqlite:DIR" or a libpq connection URI ("postgresql://user@h1:5432,h2:5433/dbname?sslmode=verify-full&..."). The
// password of PostgreSQL comes from PGPASSWORD or ~/.pgpass, never from the address.
struct DatabaseUrl
{
    enum class Engine { Sqlite, Postgres };
    Engine engine = Engine::Sqlite;
    QString directory;           // SQLite
    QString user;                // SQLite: the name the session works under ("sqlite:DIR?user=NAME"); OS user when empty
    QString databaseName;        // PostgreSQL; libpq's default (the user's name, or the service's) when empty
    // PostgreSQL: libpq's other connection keywords the address gives (host and port among them, each possibly a
    // list: "h1,h2", "5432,5433"), in libpq's order.
    QList<std::pair<QString, QString>> options;
    // SQLite: how long a session waits for another session's write before it gives up ("sqlite:DIR?wait=SECONDS").
    static constexpr int DefaultBusyWaitSeconds = 10;
    int busyWaitSeconds = DefaultBusyWaitSeconds;

    static DatabaseUrl parse(const QString &url); // throws ModuleError with one clear line
    // The address again; for PostgreSQL a URI that libpq reads as this one.
    QString toString() const;

    // PostgreSQL: the value of one of libpq's keywords the address gives; empty when it gives none.
    QString option(const QString &keyword) const;
    void setOption(const QString &keyword, const QString &value);
    // PostgreSQL: the servers the address names, as the user reads them ("h1:5432, h2:5433").
    QString servers() const;
};

// The name of the operating system's user running the program.
QString operatingSystemUser();

// Whether opening a session may bring the database into being: only init-db asks for that.
// SQLite: the folder and the schema files are created when missing; PostgreSQL: the database is
// created (from the server's maintenance database "postgres") when it does not exist.
enum class SessionMode { ExistingDatabase, CreateIfMissing };

// Opens a session under the given Qt connection name and prepares it for the module:
// on SQLite attaches the schema files (verta, verta_fin, verta_fis, verta_ger), registers the
// stored routines and creates the connection-private tables; on PostgreSQL creates the
// connection-private tables. Throws ModuleError when the database cannot be reached, and on
// SQLite, unless created, when the folder does not hold the schema files.
QSqlDatabase openSession(const DatabaseUrl &url, const QString &qtConnectionName,
                         SessionMode mode = SessionMode::ExistingDatabase);
// Readies a session that its connection opened again after the link to the server broke, exactly as openSession
// readied it: a db::Connection's reviver.
void readySessionAgain(QSqlDatabase &session);
// Closes the session and forgets its Qt connection name.
void closeSession(const QString &qtConnectionName);

bool schemaExists(QSqlDatabase &session);
// Creates every object of the stand-in; the database must not hold them yet. The role password
// of VERTA_USER is stored salted and hashed.
void createSchema(QSqlDatabase &session, const QString &rolePassword);
// A small, realistic data set: two companies, banks 001, 237, 341, 637, 748, agencies,
// accounts, histories with correspondence rules, movement kinds, statements in each status.
void loadDemoData(QSqlDatabase &session);

// A text that changes whenever the schema's definition changes (tests keep templates by it).
QString schemaVersion();

} // namespace erp
