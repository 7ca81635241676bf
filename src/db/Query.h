#pragma once

#include "DataBaseName.h"
#include "SqlText.h"

#include <QByteArray>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace db {

class Connection;
class PostgresStatement;

// A statement on a named connection: SQL text as a list of lines, named parameters parsed by us
// and always bound (never spliced), forward reading of the result with fields by name.
// On SQLite the prepared statement is kept and reused while the text stays the same; on PostgreSQL
// each run is one round trip (see PostgresStatement).
class Query
{
public:
    explicit Query(Connection &connection);
    explicit Query(const QString &connectionName = DataBaseName);
    Query(Connection &connection, const QString &sql);
    virtual ~Query();

    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Connection &connection() const { return *m_connection; }

    // The text. Changing it closes the query; parameter values of names still present are kept.
    const QStringList &sql() const { return m_lines; }
    void setSql(const QStringList &lines);
    void setSql(const QString &text);
    void addLine(const QString &line);
    QString text() const { return m_lines.join(u'\n'); }

    QStringList parameterNames() const;
    bool hasParameter(const QString &name) const;
    void setParam(const QString &name, const QVariant &value);
    void setBlobParam(const QString &name, const QByteArray &bytes);
    QVariant param(const QString &name) const;

    // Runs a statement that returns rows and stands on the first one.
    void open();
    // Runs a statement that returns no rows.
    void exec();
    void close();
    bool isOpen() const { return m_open; }

    bool eof() const { return m_eof; }
    bool isEmpty() const { return m_open && m_rowIndex == 0 && m_eof; }
    bool next();
    void first();
    int rowIndex() const { return m_rowIndex; }
    int rowsAffected() const { return m_rowsAffected; }

    int fieldCount() const { return int(m_fieldNames.size()); }
    QString fieldName(int index) const { return m_fieldNames.value(index); }
    // The decimals of an exact decimal column (NUMERIC(p,s) gives s) as the engine declares it;
    // -1 for any other column, and for a computed decimal whose scale the engine does not tell.
    int fieldScale(int index) const { return m_fieldScales.value(index, -1); }
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    // Value of the current row; an unknown field name is an error.
    QVariant value(const QString &name) const;
    QVariant value(int index) const;
    // All values of the current row, in field order.
    QVector<QVariant> row() const;
    // What the column is declared to hold, as a QMetaType id, when the engine tells it plainly:
    // numbers and dates; QMetaType::UnknownType otherwise. Known also when no row came back.
    int declaredTypeId(int index) const { return m_declaredTypeIds.value(index, QMetaType::UnknownType); }

protected:
    void run(bool returnsRows);

private:
    void prepare();
    QVector<QVariant> boundValues() const;
    void runOnPostgres();
    void runOnSqlite(bool returnsRows);
    void readRow();

    Connection *m_connection;
    QStringList m_lines;
    ParsedSql m_parsed;
    bool m_parsedValid = false;
    QHash<QString, QVariant> m_params; // key: upper-cased name
    std::unique_ptr<QSqlQuery> m_query;                 // SQLite
    std::unique_ptr<PostgresStatement> m_postgres;      // PostgreSQL
    QByteArray m_postgresSql;
    int m_postgresRow = -1;
    bool m_prepared = false;
    quint64 m_preparedInSession = 0; // the connection's session the statement was prepared in
    bool m_open = false;
    bool m_eof = true;
    int m_rowIndex = 0;
    int m_rowsAffected = 0;
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex; // key: upper-cased name
    QVector<QByteArray> m_declaredTypes;
    QVector<int> m_declaredTypeIds;
    QVector<int> m_fieldScales;
    QVector<QVariant> m_current;
};

} // namespace db
