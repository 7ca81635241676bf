#pragma once

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class DataSet;
class Query;
}

namespace report {

// The rows a report prints: field names and values, read once from a query or a data set so the
// report can lay its pages out again without going back to the database.
class RowSet
{
public:
    RowSet() = default;
    RowSet(const QStringList &fields, QVector<QVector<QVariant>> rows);

    // The rows of an open query from its current row to the end.
    static RowSet fromQuery(db::Query &query);
    // Every row of the data set's cache, in its order; the current row shows its edited values.
    static RowSet fromDataSet(const db::DataSet &dataSet);

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const QStringList &fields() const { return m_fields; }
    // Field names are compared without regard to case; a missing field or row gives null.
    QVariant value(int row, const QString &field) const;

private:
    QStringList m_fields;
    QHash<QString, int> m_index; // key: upper-cased name
    QVector<QVector<QVariant>> m_rows;
};

} // namespace report
