#include "SqlRunner.h"

#include "ModuleError.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace erp {

namespace {

[[noreturn]] void fail(const QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    throw ModuleError(oneLine(text));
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
    std::optional<ModuleError> failure;
    {
        QSqlDatabase session = QSqlDatabase::addDatabase(driver, qtConnectionName);
        try {
            configure(session);
            if (!session.open()) {
                const QSqlError error = session.lastError();
                throw ModuleError(oneLine(error.databaseText().isEmpty() ? error.text() : error.databaseText()));
            }
            prepare(session);
            return session;
        } catch (const ModuleError &error) {
            failure = error;
            session.close();
        }
    }
    // no handle of the session is left: its name can go
    QSqlDatabase::removeDatabase(qtConnectionName);
    throw *failure;
}

} // namespace erp
