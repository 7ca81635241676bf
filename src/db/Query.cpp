#include "Query.h"

#include "Connection.h"
#include "ModuleError.h"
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
    const QByteArray type = declaredType.trimmed().toUpper();
    if (!type.startsWith("NUMERIC(") && !type.startsWith("DECIMAL("))
        return -1;
    const qsizetype open = type.indexOf('(');
    const qsizetype close = type.indexOf(')', open);
    if (close < 0)
        return -1;
    const QList<QByteArray> sizes = type.mid(open + 1, close - open - 1).split(',');
    bool ok = sizes.size() <= 2;
    const int scale = sizes.size() == 2 ? sizes.at(1).trimmed().toInt(&ok) : 0;
    return ok ? scale : -1;
}

// The PostgreSQL driver reports a NUMERIC column's declared scale as the field's precision.
int postgresScale(const QSqlField &field)
{
    constexpr int numericTypeOid = 1700;
    return field.typeID() == numericTypeOid ? field.precision() : -1;
}

} // namespace

Query::Query(Connection &connection) : m_connection(&connection) {}

Query::Query(const QString &connectionName) : m_connection(&Connection::byName(connectionName)) {}

Query::Query(Connection &connection, const QString &sql) : m_connection(&connection)
{
    setSql(sql);
}

Query::~Query() = default;

void Query::setSql(const QStringList &lines)
{
    close();
    m_lines = lines;
    m_parsedValid = false;
    m_prepared = false;
    m_query.reset();
}

void Query::setSql(const QString &text)
{
    setSql(text.split(u'\n'));
}

void Query::addLine(const QString &line)
{
    QStringList lines = m_lines;
    lines << line;
    setSql(lines);
}

QStringList Query::parameterNames() const
{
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
    m_query = std::make_unique<QSqlQuery>(m_connection->database());
    m_query->setForwardOnly(true);
    // a statement without parameters runs as it stands (PostgreSQL cannot prepare DDL)
    if (!m_parsed.occurrences.isEmpty() && !m_query->prepare(m_parsed.positional))
        m_connection->fail(m_query->lastError());
    m_prepared = true;
    m_preparedInSession = m_connection->sessionNumber();
}

void Query::bindAll()
{
    const Dialect &dialect = m_connection->dialect();
    for (int i = 0; i < m_parsed.occurrences.size(); ++i) {
        const QVariant value = m_params.value(m_parsed.occurrences.at(i));
        const bool binary = value.typeId() == QMetaType::QByteArray;
        m_query->bindValue(i, dialect.toBindValue(value), binary ? QSql::In | QSql::Binary : QSql::In);
    }
}

void Query::run(bool returnsRows)
{
    close();
    m_connection->settleBulkWrites();
    // a session opened again after its link was lost knows none of the old one's prepared statements
    if (m_prepared && (!m_connection->isOpen() || m_preparedInSession != m_connection->sessionNumber()))
        m_prepared = false;
    prepare();
    bindAll();
    const Connection::StatementUndo undo = m_connection->beginStatement();
    const bool ok = m_parsed.occurrences.isEmpty() ? m_query->exec(m_parsed.positional) : m_query->exec();
    if (!ok) {
        const QSqlError error = m_query->lastError();
        m_query->finish();
        m_connection->undoStatement(undo);
        m_connection->fail(error);
    }
    m_rowsAffected = m_query->numRowsAffected();
    if (!returnsRows) {
        m_query->finish();
        return;
    }
    const QSqlRecord record = m_query->record();
    m_fieldNames.clear();
    m_fieldIndex.clear();
    m_declaredTypes.clear();
    m_declaredTypeIds.clear();
    m_fieldScales.clear();
    sqlite3_stmt *statement = nullptr;
    const QVariant handle = m_query->result()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
        statement = *static_cast<sqlite3_stmt *const *>(handle.data());
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        m_fieldNames << name;
        if (!m_fieldIndex.contains(name.toUpper()))
            m_fieldIndex.insert(name.toUpper(), i);
        const char *declared = statement ? sqlite3_column_decltype(statement, i) : nullptr;
        m_declaredTypes << QByteArray(declared ? declared : "");
        m_declaredTypeIds << m_connection->dialect().declaredTypeId(record.field(i).metaType().id(), m_declaredTypes.last());
        m_fieldScales << (statement ? declaredScale(m_declaredTypes.last()) : postgresScale(record.field(i)));
    }
    m_open = true;
    m_rowIndex = -1;
    m_eof = false;
    next();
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
    m_open = false;
    m_eof = true;
    m_rowIndex = 0;
    m_current.clear();
}

bool Query::next()
{
    if (!m_open || m_eof)
        return false;
    if (m_query->next()) {
        ++m_rowIndex;
        readRow();
        return true;
    }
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
        m_current[i] = dialect.fromColumn(m_query->value(i), m_declaredTypes.at(i));
}

int Query::fieldIndex(const QString &name) const
{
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
    return m_current.value(index);
}

QVector<QVariant> Query::row() const
{
    if (!m_open || m_eof)
        throw ModuleError(QStringLiteral("Não há registro corrente."));
    return m_current;
}

} // namespace db
