#include "SqliteSession.h"

#include "DatabaseFailure.h"
#include "ModuleError.h"
#include "NativeHandles.h"
#include "SchemaDdl.h"
#include "SchemaDefinition.h"
#include "SqlRunner.h"
#include "SqliteRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <sqlite3.h>
#include <unistd.h>

namespace erp {

namespace {

QString connectedUser(const DatabaseUrl &url)
{
    return url.user.isEmpty() ? operatingSystemUser() : url.user;
}

QString schemaFile(const QDir &directory, const QString &schema)
{
    return directory.absoluteFilePath(schema + QStringLiteral(".db"));
}

// A file that is not a database is refused before it is attached: SQLite would take an empty file for a new
// database and write to it.
void checkHeader(const QString &file)
{
    static const QByteArray header("SQLite format 3", 16); // with its closing zero
    QFile database(file);
    if (!database.open(QIODevice::ReadOnly))
        throw DatabaseFailure(db::FailureCause::CannotOpen);
    const QByteArray start = database.read(header.size());
    if (start.isEmpty())
        throw ModuleError(QStringLiteral("O arquivo %1 está vazio: não é um banco de dados do módulo. Restaure-o da cópia "
                                         "de segurança.")
                              .arg(file));
    if (start != header)
        throw ModuleError(QStringLiteral("O arquivo %1 não é um banco de dados do módulo: está danificado ou é de outro "
                                         "programa. Restaure-o da cópia de segurança.")
                              .arg(file));
}

// The module writes to every schema file, to their journals beside them, and creates the journals in the folder:
// a database that cannot take that is refused by name before anything is read. (access() also tells a read-only
// disk, which the permission bits do not.)
void checkWritable(const QDir &directory)
{
    QStringList paths{directory.absolutePath()};
    for (const QString &schema : schemaNames())
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            paths << schemaFile(directory, schema) + suffix;
    for (const QString &path : std::as_const(paths))
        if (QFileInfo::exists(path) && access(QFile::encodeName(path).constData(), W_OK) != 0)
            throw ModuleError(QStringLiteral("O banco de dados não pode ser gravado: não há permissão de escrita em %1, ou "
                                             "ele está num disco só de leitura.")
                                  .arg(path));
}

void checkFolder(const DatabaseUrl &url, const QDir &directory, SessionMode mode)
{
    if (mode == SessionMode::CreateIfMissing && !QDir().mkpath(directory.absolutePath()))
        throw ModuleError(QStringLiteral("Não foi possível criar a pasta %1.").arg(directory.absolutePath()));
    for (const QString &schema : schemaNames()) {
        const QString file = schemaFile(directory, schema);
        if (!QFileInfo::exists(file) && mode == SessionMode::CreateIfMissing)
            continue;
        if (!QFileInfo::exists(file))
            throw ModuleError(QStringLiteral("Não há banco de dados em %1 (falta o arquivo %2.db). Crie-o com "
                                             "\"extrato init-db --db %3\".")
                                  .arg(directory.absolutePath(), schema, url.toString()));
        checkHeader(file);
    }
    checkWritable(directory);
}

// One file per schema, attached to a session whose main database lives in memory.
// Journal: WAL with synchronous=NORMAL on every file: the import commits after each staged
// line, and in WAL a commit costs no fsync while readers of other sessions are not blocked.
// busy_timeout lets sessions of several workstations wait for each other's writes instead of
// failing at once (the address's wait option). Foreign keys are enforced (they only tie tables of the same schema).
// Temporary tables and sorts larger than the page cache go to temporary files, where a large sort
// is cut into runs that a helper thread sorts while the session goes on (the staging query sorts
// every staged entry twice): faster on two cores than one sort in memory, and lighter.
void prepare(QSqlDatabase &session, const QDir &directory, int busyWaitSeconds)
{
    execute(session, QStringLiteral("PRAGMA busy_timeout = %1").arg(busyWaitSeconds * 1000));
    execute(session, QStringLiteral("PRAGMA foreign_keys = ON"));
    execute(session, QStringLiteral("PRAGMA temp_store = FILE"));
    execute(session, QStringLiteral("PRAGMA threads = 1"));
    // LIKE tells upper from lower case, as on the ERP's database and PostgreSQL
    execute(session, QStringLiteral("PRAGMA case_sensitive_like = ON"));
    for (const QString &schema : schemaNames()) {
        const QString file = schemaFile(directory, schema);
        try {
            execute(session, QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema), {file});
            execute(session, QStringLiteral("PRAGMA %1.journal_mode = WAL").arg(schema));
            execute(session, QStringLiteral("PRAGMA %1.synchronous = NORMAL").arg(schema));
        } catch (const DatabaseFailure &error) {
            throw ModuleError(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(file, error.message()));
        }
    }
}

} // namespace

QSqlDatabase openSqliteSession(const DatabaseUrl &url, const QString &qtConnectionName, SessionMode mode)
{
    const QDir directory(url.directory);
    checkFolder(url, directory, mode);
    return openPreparedSession(
        QStringLiteral("QSQLITE"), qtConnectionName,
        [](QSqlDatabase &session) { session.setDatabaseName(QStringLiteral(":memory:")); },
        [&](QSqlDatabase &session) {
            prepare(session, directory, url.busyWaitSeconds);
            registerSqliteRoutines(db::sqliteHandle(session), connectedUser(url));
            for (const QString &statement : privateTableStatements(Engine::Sqlite))
                execute(session, statement);
        });
}

} // namespace erp
