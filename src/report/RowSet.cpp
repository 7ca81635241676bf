/*
 * Copies rows and field names out of a query or data set into memory, then serves values by row
 * number and field name. Lookups go through an index of upper-cased names built by the
 * constructor.
 */
#include "RowSet.h"

#include "DataSet.h"
#include "Query.h"

namespace report {

RowSet::RowSet(const QStringList &fields, QVector<QVector<QVariant>> rows) : m_fields(fields), m_rows(std::move(rows))
{
    // If two fields differ at most in case, the later one replaces the earlier in the index.
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields.at(i).toUpper(), i);
}

// Advances the caller's query to its end, so its rows cannot be read from it again without
// repositioning or reopening it.
RowSet RowSet::fromQuery(db::Query &query)
{
    QStringList fields;
    for (int i = 0; i < query.fieldCount(); ++i)
        fields << query.fieldName(i);
    QVector<QVector<QVariant>> rows;
    for (; !query.eof(); query.next())
        rows << query.row();
    return RowSet(fields, std::move(rows));
}

RowSet RowSet::fromDataSet(const db::DataSet &dataSet)
{
    QStringList fields;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        fields << dataSet.fieldName(i);
    QVector<QVector<QVariant>> rows;
    rows.reserve(dataSet.recordCount());
    for (int row = 0; row < dataSet.recordCount(); ++row) {
        QVector<QVariant> values;
        values.reserve(fields.size());
        for (int field = 0; field < fields.size(); ++field)
            values << dataSet.value(row, field);
        rows << values;
    }
    return RowSet(fields, std::move(rows));
}

QVariant RowSet::value(int row, const QString &field) const
{
    const int index = m_index.value(field.toUpper(), -1);
    if (index < 0 || row < 0 || row >= m_rows.size())
        return {};
    // A row shorter than the field list gives null here instead of failing.
    return m_rows.at(row).value(index);
}

} // namespace report
