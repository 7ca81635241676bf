/*
 * Prepares what a bulk write sends for a group of rows: the SQL text for a given row count, and
 * parallel arrays of values, lengths and formats for a span of a batch. Placeholder numbers run on
 * from row to row, and the arrays follow the same row order.
 */
#include "BulkRows.h"

#include <sqlite3.h>

namespace db {

BulkShape::~BulkShape()
{
    if (sqlite)
        sqlite3_finalize(sqlite);
}

const QByteArray &BulkShape::sqlFor(int rows)
{
    // Texts are kept by row count, so each size is built once.
    auto known = sqlForRows.find(rows);
    if (known != sqlForRows.end())
        return known.value();
    QString sql;
    if (rows == 1) {
        sql = numberedPlaceholders(statement);
    } else {
        sql = insertInto + QStringLiteral(" VALUES ");
        const int perRow = int(rowValues.occurrences.size());
        // With 3 values per row, the rows start at placeholders 1, 4 and 7.
        for (int row = 0; row < rows; ++row)
            sql += (row ? QStringLiteral(",\n") : QString()) + numberedPlaceholders(rowValues, 1 + row * perRow);
    }
    return sqlForRows.insert(rows, sql.toUtf8()).value();
}

// The pointers lead into text and blobs, so the batch must stay unchanged while they are in use.
BulkBatch::Arrays BulkBatch::arrays(int from, int count) const
{
    const int perRow = shape->occurrences();
    Arrays out;
    out.values.reserve(count * perRow);
    out.lengths.reserve(count * perRow);
    out.formats.reserve(count * perRow);
    for (qsizetype i = qsizetype(from) * perRow; i < qsizetype(from + count) * perRow; ++i) {
        const qsizetype where = at.at(i);
        // An entry of 0 or more is an offset into text, -1 is null, and lower ones number the
        // blobs: -2 is blob 0, -3 is blob 1.
        if (where <= -2) {
            const QByteArray &blob = blobs.at(-2 - where);
            out.values << blob.constData();
            out.lengths << int(blob.size());
            out.formats << 1;
        } else {
            out.values << (where < 0 ? nullptr : text.constData() + where);
            out.lengths << 0;
            out.formats << 0;
        }
    }
    return out;
}

} // namespace db
