#pragma once

#include "SqlText.h"

#include <QByteArray>
#include <QVector>
#include <optional>

namespace db {

// An insert of many rows sent by PostgreSQL's COPY: the rows land in a temporary table whose columns
// have the types the server gives the insert's placeholders, and one INSERT ... SELECT then runs the
// insert's own expressions over them in the order they came (a sequence's values follow it). Each value goes through the conversions
// it would go through bound to the insert, and the server reads COPY's text several times faster than
// the parameters of statements.
class CopiedInsert
{
public:
    // insertInto: "INSERT INTO table (columns)"; rowValues: "(expressions of one row)"; types: the type
    // OID of each placeholder of rowValues. Nothing when rowValues is not one parenthesised list, or a
    // type is not one of the server's own scalar types, or there is no placeholder.
    static std::optional<CopiedInsert> of(const QString &insertInto, const ParsedSql &rowValues, const QVector<unsigned> &types);

    // The statements, separated by ";": the landing table, COPY ... FROM STDIN, the insert, the landing
    // table dropped.
    const QByteArray &statements() const { return m_statements; }

    // Appends a row as COPY's text takes it: each placeholder's value (null: NULL).
    static void appendRow(QByteArray &out, const char *const *values, int count);

private:
    QByteArray m_statements;
};

} // namespace db
