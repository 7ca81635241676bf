#pragma once

#include "RepeatedText.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <memory>
#include <vector>

namespace db {

class Connection;

// Reads the rows of a query without parameters straight from the engine, for results of many rows:
// the values stay the engine's own until asked for, with no QVariant per value. On PostgreSQL the rows
// stream in as the server sends them (libpq's single-row mode), on SQLite from the native statement.
// Dates are read from their ISO text, as both engines give them.
class RowReader
{
public:
    RowReader(Connection &connection, const QString &sql);
    ~RowReader();

    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Moves to the next row; false once the rows are over.
    bool next();

    bool isNull(int column) const;
    // The value as the engine writes it as text (UTF-8), valid until the next row; empty for NULL.
    QByteArrayView utf8(int column) const;
    // Null for NULL; shared with the row before's text of the column when they are equal (see RepeatedText).
    QString text(int column) const;
    qint64 integer(int column) const; // 0 for NULL
    // A number in whole units of its last decimal (cents for 2 decimals), 0 for NULL: exact from the
    // decimal text PostgreSQL sends, rounded from the binary value SQLite keeps.
    qint64 fixedPoint(int column, int decimals) const;
    QDate date(int column) const;      // invalid for NULL

private:
    class Engine;
    bool m_textNumbers; // numbers come as decimal text
    class Postgres;
    class Sqlite;
    std::unique_ptr<Engine> m_engine;
    mutable std::vector<RepeatedText> m_lastTexts;
};

} // namespace db
