#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <memory>

namespace db {

class Connection;
class Query;

// One cached row as the update statements see it.
struct UpdateRow
{
    const QHash<QString, int> &fieldIndex; // upper-cased field name -> position
    const QVector<QVariant> &newValues;
    const QVector<QVariant> &oldValues;     // the values the row was read with
};

// The insert, modify and delete statements that write a data set's cached rows.
// In a statement ":FIELD" takes the row's current value of FIELD and ":OLD_FIELD" the value it was
// read with (names without regard to case); a parameter that names no field binds null.
// A statement that is only a comment executes nothing, so a data set can change rows in memory only.
class UpdateSql : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Insert, Modify, Delete };

    explicit UpdateSql(QObject *parent = nullptr);
    ~UpdateSql() override;

    const QStringList &insertSql() const { return sql(Kind::Insert); }
    const QStringList &modifySql() const { return sql(Kind::Modify); }
    const QStringList &deleteSql() const { return sql(Kind::Delete); }
    void setInsertSql(const QStringList &lines) { setSql(Kind::Insert, lines); }
    void setModifySql(const QStringList &lines) { setSql(Kind::Modify, lines); }
    void setDeleteSql(const QStringList &lines) { setSql(Kind::Delete, lines); }

    const QStringList &sql(Kind kind) const;
    void setSql(Kind kind, const QStringList &lines);

    // Runs the statement of that kind for one row. A plain UPDATE or DELETE that touches no row
    // fails: the row changed under us and writing nothing must not pass for success.
    void apply(Kind kind, Connection &connection, const UpdateRow &row);

private:
    // Prepared statements die with the session they were prepared on.
    void releaseStatements();

    struct Statement
    {
        QStringList lines;
        std::unique_ptr<Query> query; // kept prepared while text and connection stay the same
        QPointer<Connection> preparedOn;
    };
    Statement &statement(Kind kind) { return m_statements[size_t(kind)]; }

    std::array<Statement, 3> m_statements;
};

} // namespace db
