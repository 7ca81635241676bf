/*
 * Runs SQL text with named parameters on a connection and walks the result one row at a time. Both
 * open() and exec() go through run(), which closes the previous result, prepares if needed and
 * hands over to the PostgreSQL or the SQLite path. Each path fills the parallel lists of column
 * names, types and scales; for open(), next() then copies the first row into m_current, which the
 * value methods read. Changing the text drops the parsed form and the prepared statement, while
 * parameter values live on in m_params.
 */
#include "Query.h"

#include "Connection.h"
#include "ModuleError.h"
#include "NativeHandles.h"
#include "PostgresStatement.h"
#include "SqlError.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

namespace db {

namespace {

// "NUMERIC(15,2)" gives 2, "NUMERIC(10)" 0; anything else -1.
int declaredScale(const QByteArray &declaredType)
{
    // Trimming and upper-casing let " numeric(15, 2)" match too. The text between the parentheses,
    // "15, 2", splits into "15" and " 2", giving 2. A bare "NUMERIC" has no parenthesis and gives
    // -1.
    const QByteArray type = declaredType.trimmed().toUpper();
    if (!type.startsWith("NUMERIC(") && !type.startsWith("DECIMAL("))
        return -1;
    const qsizetype open = type.indexOf('(');
    const qsizetype close = type.indexOf(')', open);
    if (close < 0)
        return -1;
    const QList<QByteArray> sizes = type.mid(open + 1, close - open - 1).split(',');
    // More than two sizes, or a second one that is not a number, clears ok and ends in -1 rather
    // than a wrong scale.
    bool ok = sizes.size() <= 2;
    const int scale = sizes.size() == 2 ? sizes.at(1).trimmed().toInt(&ok) : 0;
    return ok ? scale : -1;
}

} // namespace

// Only a pointer is kept, so the connection has to outlive the query.
Query::Query(Connection &connection) : m_connection(&connection) {}

Query::Query(const QString &connectionName) : m_connection(&Connection::byName(connectionName)) {}

Query::Query(Connection &connection, const QString &sql) : m_connection(&connection)
{
    setSql(sql);
}

Query::~Query() = default;

// Both engine objects go with the old text, so the next run() parses and prepares afresh. m_params
// is left alone on purpose: values set earlier serve the new text where the names recur.
void Query::setSql(const QStringList &lines)
{
    close();
    m_lines = lines;
    m_parsedValid = false;
    m_prepared = false;
    m_query.reset();
    m_postgres.reset();
}

void Query::setSql(const QString &text)
{
    setSql(text.split(u'\n'));
}

void Query::addLine(const QString &line)
{
    // Works on a copy and goes through setSql(), so every added line closes the query and drops
    // what was prepared.
    QStringList lines = m_lines;
    lines << line;
    setSql(lines);
}

QStringList Query::parameterNames() const
{
    // Before the first prepare() the text is parsed on each call and the outcome is not stored;
    // afterwards the stored names are used.
    if (!m_parsedValid)
        return parseNamedParameters(text()).names;
    return m_parsed.names;
}

bool Query::hasParameter(const QString &name) const
{
    for (const QString &existing : parameterNames())
        if (existing.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Query::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toUpper(), value);
}

void Query::setBlobParam(const QString &name, const QByteArray &bytes)
{
    m_params.insert(name.toUpper(), QVariant(bytes));
}

QVariant Query::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

void Query::prepare()
{
    if (m_prepared)
        return;
    if (!m_parsedValid) {
        m_parsed = parseNamedParameters(text(), m_connection->dialect().privateTables());
        m_parsedValid = true;
    }
    if (m_connection->dialect().isPostgres()) {
        m_postgres = std::make_unique<PostgresStatement>();
        m_postgresSql = numberedPlaceholders(m_parsed).toUtf8();
    } else {
        m_query = std::make_unique<QSqlQuery>(m_connection->database());
        // Forward-only keeps Qt from caching the rows already read, which is why first() has to
        // run the statement again to go back.
        m_query->setForwardOnly(true);
        // Text without parameters is not prepared here: runOnSqlite() hands it straight to exec().
        // When preparing fails, m_prepared stays false and the next run tries again.
        if (!m_parsed.occurrences.isEmpty() && !m_query->prepare(m_parsed.positional))
            m_connection->fail(m_query->lastError());
    }
    m_prepared = true;
    m_preparedInSession = m_connection->sessionNumber();
}

// Gives one value for each entry of occurrences, so a parameter listed twice there is bound twice;
// runOnSqlite() relies on this order to bind by position. A name without a value goes to the
// dialect as an invalid QVariant.
QVector<QVariant> Query::boundValues() const
{
    const Dialect &dialect = m_connection->dialect();
    QVector<QVariant> values;
    values.reserve(m_parsed.occurrences.size());
    for (const QString &name : m_parsed.occurrences)
        values << dialect.toBindValue(m_params.value(name));
    return values;
}

void Query::run(bool returnsRows)
{
    close();
    m_connection->settleBulkWrites();
    // a session opened again after its link was lost knows none of the old one's prepared statements
    if (m_prepared && (!m_connection->isOpen() || m_preparedInSession != m_connection->sessionNumber()))
        m_prepared = false;
    // Returns at once if the statement is still good for this session. Otherwise the engine object
    // is rebuilt, but the parsed text is reused, since only setSql() invalidates it.
    prepare();
    // Cleared before the statement runs, so a failing run leaves no columns of the previous one
    // behind.
    m_fieldNames.clear();
    m_fieldIndex.clear();
    m_declaredTypes.clear();
    m_declaredTypeIds.clear();
    m_fieldScales.clear();
    if (m_postgres)
        runOnPostgres();
    else
        runOnSqlite(returnsRows);
    if (!returnsRows)
        return;
    // the first of equal names is the one found by name
    for (int i = int(m_fieldNames.size()) - 1; i >= 0; --i)
        m_fieldIndex.insert(m_fieldNames.at(i).toUpper(), i);
    m_open = true;
    // next() moves this to 0 on the first row. With no rows it also becomes 0, but with m_eof set,
    // and that pair is what isEmpty() tests; after one row the end leaves it at 1.
    m_rowIndex = -1;
    m_eof = false;
    next();
}

void Query::runOnPostgres()
{
    // Taken before the held commands are collected and sent, so that a failure can be undone back
    // to this point before it is reported.
    const Connection::StatementUndo undo = m_connection->beginStatement();
    QSqlDatabase &session = m_connection->database();
    if (const std::optional<QString> failure =
            m_postgres->run(postgresHandle(session), m_connection->takeHeldCommands(), m_postgresSql, boundValues())) {
        m_connection->undoStatement(undo);
        m_connection->fail(*failure);
    }
    m_rowsAffected = m_postgres->rowsAffected();
    m_postgresRow = -1;
    const Dialect &dialect = m_connection->dialect();
    for (const PostgresStatement::Field &field : m_postgres->fields()) {
        m_fieldNames << field.name;
        // PostgreSQL columns carry no declared text; the empty entry keeps this list in step with
        // the names.
        m_declaredTypes << QByteArray();
        m_declaredTypeIds << dialect.declaredTypeId(field.type.id(), QByteArray());
        m_fieldScales << field.scale;
    }
}

void Query::runOnSqlite(bool returnsRows)
{
    const QVector<QVariant> values = boundValues();
    for (int i = 0; i < values.size(); ++i)
        m_query->bindValue(i, values.at(i), values.at(i).typeId() == QMetaType::QByteArray ? QSql::In | QSql::Binary : QSql::In);
    const bool ok = m_parsed.occurrences.isEmpty() ? m_query->exec(m_parsed.positional) : m_query->exec();
    if (!ok) {
        // Copied before finish(), which can clear the query's last error.
        const QSqlError error = m_query->lastError();
        m_query->finish();
        m_connection->fail(error);
    }
    m_rowsAffected = m_query->numRowsAffected();
    if (!returnsRows) {
        m_query->finish();
        return;
    }
    const QSqlRecord record = m_query->record();
    sqlite3_stmt *statement = nullptr;
    const QVariant handle = m_query->result()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
        statement = *static_cast<sqlite3_stmt *const *>(handle.data());
    for (int i = 0; i < record.count(); ++i) {
        m_fieldNames << record.fieldName(i);
        // SQLite gives null for a column that is an expression, such as a SUM; it is stored as an
        // empty type and so has scale -1.
        const char *declared = statement ? sqlite3_column_decltype(statement, i) : nullptr;
        m_declaredTypes << QByteArray(declared ? declared : "");
        m_declaredTypeIds << m_connection->dialect().declaredTypeId(record.field(i).metaType().id(), m_declaredTypes.last());
        m_fieldScales << declaredScale(m_declaredTypes.last());
    }
}

void Query::open()
{
    run(true);
}

void Query::exec()
{
    run(false);
}

void Query::close()
{
    if (m_query && m_query->isActive())
        m_query->finish();
    if (m_postgres)
        m_postgres->clear();
    m_open = false;
    m_eof = true;
    m_rowIndex = 0;
    m_current.clear();
}

bool Query::next()
{
    if (!m_open || m_eof)
        return false;
    if (m_postgres) {
        if (++m_postgresRow < m_postgres->rowCount()) {
            ++m_rowIndex;
            readRow();
            return true;
        }
        ++m_rowIndex;
        m_eof = true;
        m_current.clear();
        // The result is released as soon as the rows end. Names, types and scales are the query's
        // own copies and stay available.
        m_postgres->clear();
        return false;
    }
    if (m_query->next()) {
        ++m_rowIndex;
        readRow();
        return true;
    }
    // QSqlQuery::next() returns false both at the end and on an error; only the last error tells
    // them apart.
    if (m_query->lastError().isValid())
        m_connection->fail(m_query->lastError());
    ++m_rowIndex;
    m_eof = true;
    m_current.clear();
    m_query->finish();
    return false;
}

void Query::first()
{
    // Already on the first row, or at the end of an empty result, nothing is done. In any other
    // state, closed included, the statement runs again with the current parameter values.
    if (m_open && m_rowIndex == 0)
        return;
    run(true);
}

void Query::readRow()
{
    const Dialect &dialect = m_connection->dialect();
    const int count = int(m_fieldNames.size());
    m_current.resize(count);
    for (int i = 0; i < count; ++i)
        m_current[i] = m_postgres ? m_postgres->value(m_postgresRow, i) : dialect.fromColumn(m_query->value(i), m_declaredTypes.at(i));
}

int Query::fieldIndex(const QString &name) const
{
    // With columns id, total and ID, the name "Id" finds index 0. After exec() the map is empty
    // and the answer is -1.
    return m_fieldIndex.value(name.toUpper(), -1);
}

QVariant Query::value(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw ModuleError(QStringLiteral("Campo %1 não encontrado.").arg(name));
    return value(index);
}

QVariant Query::value(int index) const
{
    if (!m_open || m_eof)
        throw ModuleError(QStringLiteral("Não há registro corrente."));
    // An index outside the row gives an invalid QVariant, whereas an unknown name throws.
    return m_current.value(index);
}

QVector<QVariant> Query::row() const
{
    if (!m_open || m_eof)
        throw ModuleError(QStringLiteral("Não há registro corrente."));
    return m_current;
}

} // namespace db
