#pragma once

#include "Dialect.h"
#include "SqlText.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>

struct sqlite3_stmt;

namespace db {

// What the rows of one bulk write have in common: its texts, and its native statement on SQLite.
struct BulkShape
{
    Dialect::Engine engine;
    ParsedSql statement;    // one row, as a statement of its own
    ParsedSql rowValues;    // the values of one row, for inserts of several rows
    QString insertInto;
    bool privateTarget = false;
    int maxRows = 1;
    QHash<int, QByteArray> sqlForRows; // PostgreSQL: the insert of so many rows
    bool copies = false;               // PostgreSQL: an insert whose many rows go by COPY
    sqlite3_stmt *sqlite = nullptr;

    BulkShape() = default;
    ~BulkShape();
    BulkShape(const BulkShape &) = delete;
    BulkShape &operator=(const BulkShape &) = delete;

    int occurrences() const { return int(statement.occurrences.size()); }

    // Rows of one insert at most: a commit owed after each row of a shared table cannot be shared.
    int rowsPerStatement(bool commitAfterEachRow) const { return commitAfterEachRow && !privateTarget ? 1 : maxRows; }

    // The statement of so many rows: the one-row statement, or an insert of several rows.
    const QByteArray &sqlFor(int rows);
};

// Rows gathered for PostgreSQL, as libpq takes their values.
struct BulkBatch
{
    std::shared_ptr<BulkShape> shape;
    bool commitAfterEachRow = false;
    QByteArray text;                 // text values, each followed by a zero byte
    QVector<qsizetype> at;           // per row and occurrence: offset in text, -1 for NULL, -2 - i for blobs[i]
    QVector<QByteArray> blobs;
    QVector<qint64> tags;

    int rows() const { return int(tags.size()); }

    // The text of value i of the rows (null for NULL); not for blobs.
    const char *textAt(qsizetype i) const
    {
        const qsizetype where = at.at(i);
        return where < 0 ? nullptr : text.constData() + where;
    }

    // libpq's arrays for rows [from, from + count).
    struct Arrays
    {
        QVector<const char *> values;
        QVector<int> lengths;
        QVector<int> formats;
    };
    Arrays arrays(int from, int count) const;
};

} // namespace db
