#include "SqlRunner.h"

#include "DatabaseFailure.h"
#include "ModuleError.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <exception>
#include <optional>

namespace erp {

namespace {

// The database's own failures (a file that cannot be written, a full disk, a damaged file...) in the module's
// words; any other in the engine's.
[[noreturn]] void fail(const QSqlError &error, const QSqlDriver *driver)
{
    if (const std::optional<db::FailureCause> cause = db::failureCause(error, driver->dbmsType() == QSqlDriver::SQLite))
        throw DatabaseFailure(*cause);
    throw ModuleError(oneLine(error.databaseText().isEmpty() ? error.text() : error.databaseText()));
}

[[noreturn]] void fail(const QSqlQuery &query)
{
    fail(query.lastError(), query.driver());
}

void run(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    // without values the text runs as it stands: PostgreSQL cannot prepare DDL
    if (values.isEmpty()) {
        if (!query.exec(sql))
            fail(query);
        return;
    }
    if (!query.prepare(sql))
        fail(query);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        fail(query);
}

} // namespace

QString oneLine(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(text).replace(blanks, QStringLiteral(" ")).trimmed();
}

void execute(QSqlDatabase &session, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(session);
    run(query, sql, values);
}

QVariant selectValue(QSqlDatabase &session, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(session);
    query.setForwardOnly(true);
    run(query, sql, values);
    return query.next() ? query.value(0) : QVariant();
}

QSqlDatabase openPreparedSession(const QString &driver, const QString &qtConnectionName,
                                 const std::function<void(QSqlDatabase &)> &configure,
                                 const std::function<void(QSqlDatabase &)> &prepare)
{
    std::exception_ptr failure;
    {
        QSqlDatabase session = QSqlDatabase::addDatabase(driver, qtConnectionName);
        try {
            configure(session);
            if (!session.open())
                fail(session.lastError(), session.driver());
            prepare(session);
            return session;
        } catch (const ModuleError &) {
            failure = std::current_exception();
            session.close();
        }
    }
    // no handle of the session is left: its name can go
    QSqlDatabase::removeDatabase(qtConnectionName);
    std::rethrow_exception(failure);
}

} // namespace erp
