/*
 * Runs the insert, modify or delete statement of a data set for one cached row. apply() looks up
 * the statement for the kind, leaves when it has no keyword, prepares a Query if none fits the
 * connection, binds the row's values by parameter name and executes it. The Query stays for later
 * rows until setSql() replaces the text or the connection announces its close.
 */
#include "UpdateSql.h"

#include "Connection.h"
#include "ModuleError.h"
#include "Query.h"

namespace db {

namespace {

const QString OldPrefix = QStringLiteral("OLD_");

// The statement's first word, comments and blanks skipped; empty when there is none.
QString firstKeyword(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i].isSpace()) {
            ++i;
        } else if (text.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = text.indexOf(u'\n', i);
            i = end < 0 ? n : end + 1;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            qsizetype end = i;
            while (end < n && (text[end].isLetter() || text[end] == u'_'))
                ++end;
            // A statement starting with something else, such as "(", gives that one character, so
            // it does not count as empty and is still executed.
            return end > i ? text.mid(i, end - i).toUpper() : text.mid(i, 1);
        }
    }
    return {};
}

QVariant parameterValue(const QString &name, const UpdateRow &row)
{
    const QString key = name.toUpper();
    if (key.startsWith(OldPrefix)) {
        const int index = row.fieldIndex.value(key.mid(OldPrefix.size()), -1);
        if (index >= 0)
            return row.oldValues.value(index);
    }
    // Reached also by an OLD_ name without a matching field, so a field really called OLD_CODE is
    // still found under its full name.
    const int index = row.fieldIndex.value(key, -1);
    return index >= 0 ? row.newValues.value(index) : QVariant();
}

} // namespace

UpdateSql::UpdateSql(QObject *parent) : QObject(parent) {}

UpdateSql::~UpdateSql() = default;

const QStringList &UpdateSql::sql(Kind kind) const
{
    return m_statements[size_t(kind)].lines;
}

void UpdateSql::setSql(Kind kind, const QStringList &lines)
{
    Statement &target = statement(kind);
    target.lines = lines;
    target.query.reset();
}

void UpdateSql::apply(Kind kind, Connection &connection, const UpdateRow &row)
{
    Statement &target = statement(kind);
    const QString text = target.lines.join(u'\n');
    const QString keyword = firstKeyword(text);
    if (keyword.isEmpty())
        return;
    // preparedOn becomes null when its Connection is destroyed, so a new one at the same address
    // is not taken for it.
    if (!target.query || target.preparedOn != &connection) {
        target.query = std::make_unique<Query>(connection);
        target.query->setSql(target.lines);
        target.preparedOn = &connection;
        // UniqueConnection keeps repeated preparations from stacking up slots.
        connect(&connection, &Connection::beforeClose, this, &UpdateSql::releaseStatements, Qt::UniqueConnection);
    }
    Query &query = *target.query;
    for (const QString &name : query.parameterNames())
        query.setParam(name, parameterValue(name, row));
    query.exec();
    if ((keyword == QLatin1String("UPDATE") || keyword == QLatin1String("DELETE")) && query.rowsAffected() == 0)
        throw ModuleError(QStringLiteral("Falha na atualização: nenhum registro foi afetado."));
}

void UpdateSql::releaseStatements()
{
    for (Statement &statement : m_statements)
        statement.query.reset();
}

} // namespace db
