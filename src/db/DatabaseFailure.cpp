/*
 * Sorts engine failures into the FailureCause values and words each one for the user. failureCause
 * picks the path by engine: SQLite's numeric result code goes to sqliteFailureCause, PostgreSQL's
 * SQLSTATE to postgresFailureCause, with the end of the error text as a second source. An empty
 * optional means that no cause in the database itself was recognised. The DatabaseFailure
 * constructor turns a cause into its message; the functions share no state.
 */
#include "DatabaseFailure.h"

#include <sqlite3.h>

namespace db {

namespace {

QString causeText(FailureCause cause)
{
    switch (cause) {
    case FailureCause::Busy:
        return QStringLiteral("O banco de dados está em uso por outra estação de trabalho. Aguarde alguns instantes e "
                              "tente novamente.");
    case FailureCause::Lost:
        return QStringLiteral("A conexão com o banco de dados foi perdida. Ela será refeita na próxima ação.");
    case FailureCause::CannotOpen:
        return QStringLiteral("Os arquivos do banco de dados não puderam ser abertos: verifique se eles e a pasta deles "
                              "existem e têm permissão de leitura e de escrita.");
    case FailureCause::ReadOnlyFiles:
        return QStringLiteral("O banco de dados não pode ser gravado: os seus arquivos, ou a pasta deles, não têm "
                              "permissão de escrita, ou estão num disco só de leitura.");
    case FailureCause::ReadOnlyServer:
        return QStringLiteral("O servidor do banco de dados está aceitando apenas leituras (é um servidor em espera, ou "
                              "está em manutenção).");
    case FailureCause::NoPermission:
        return QStringLiteral("O usuário do banco de dados não tem permissão para esta operação. Peça-a ao administrador "
                              "do banco de dados.");
    case FailureCause::DiskFull:
        return QStringLiteral("Não há espaço livre no disco do banco de dados. Libere espaço e tente novamente.");
    case FailureCause::DiskError:
        return QStringLiteral("O disco do banco de dados não pôde ser lido ou gravado (está cheio, foi desconectado ou "
                              "tem defeito).");
    // Damaged leaves the switch and takes the closing return, so a cause added to the enum without
    // a case of its own would be reported as a damaged database.
    case FailureCause::Damaged:
        break;
    }
    return QStringLiteral("O banco de dados está danificado ou não é um banco de dados do módulo.");
}

} // namespace

std::optional<FailureCause> sqliteFailureCause(int resultCode)
{
    // The low byte is the primary code and extended codes add their detail above it: 266, a failed
    // read, is 256 + 10, so the mask leaves 10, SQLITE_IOERR.
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FailureCause::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return FailureCause::ReadOnlyFiles;
    case SQLITE_CANTOPEN:
        return FailureCause::CannotOpen;
    case SQLITE_FULL:
        return FailureCause::DiskFull;
    case SQLITE_IOERR:
        return FailureCause::DiskError;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return FailureCause::Damaged;
    default:
        return std::nullopt;
    }
}

std::optional<FailureCause> postgresFailureCause(QStringView sqlState)
{
    // An empty code ends here too, which lets failureCause go on to the error text.
    if (sqlState.size() != 5)
        return std::nullopt;
    // All of class 08 counts as a lost link, but class 57 only by these three codes: 57014, a
    // cancelled statement, leaves the connection usable and gets no cause.
    if (sqlState.startsWith(u"08") || sqlState == u"57P01" || sqlState == u"57P02" || sqlState == u"57P03")
        return FailureCause::Lost;
    if (sqlState == u"25006")
        return FailureCause::ReadOnlyServer;
    if (sqlState == u"42501")
        return FailureCause::NoPermission;
    if (sqlState == u"53100")
        return FailureCause::DiskFull;
    if (sqlState == u"58030")
        return FailureCause::DiskError;
    if (sqlState == u"XX001" || sqlState == u"XX002")
        return FailureCause::Damaged;
    return std::nullopt;
}

std::optional<FailureCause> failureCause(const QSqlError &error, bool sqlite)
{
    if (sqlite) {
        bool isCode = false;
        const int code = error.nativeErrorCode().toInt(&isCode);
        return isCode ? sqliteFailureCause(code) : std::nullopt;
    }
    if (const std::optional<FailureCause> cause = postgresFailureCause(error.nativeErrorCode()))
        return cause;
    // The view points into a temporary string that lives until this statement ends; that is
    // enough, since only the enum value is returned.
    return postgresFailureCause(sqlStateOf(error.databaseText()));
}

// The result is a view into failureText, not a copy, so the caller's characters must outlive it.
QStringView sqlStateOf(QStringView failureText)
{
    const QStringView text = failureText.trimmed();
    // Seven is five characters plus the parentheses; testing the size first keeps at() in range.
    if (text.size() < 7 || !text.endsWith(u')') || text.at(text.size() - 7) != u'(')
        return {};
    const QStringView state = text.sliced(text.size() - 6, 5);
    // Digits and capitals only, so a text ending in "(value)" is not taken for a state.
    for (const QChar c : state)
        if (!(c.isDigit() || (c >= u'A' && c <= u'Z')))
            return {};
    return state;
}

} // namespace db

DatabaseFailure::DatabaseFailure(db::FailureCause cause) : ModuleError(db::causeText(cause)), m_cause(cause) {}
