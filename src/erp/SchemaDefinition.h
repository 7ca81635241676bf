#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The stand-in's objects described once, independently of the engine; SchemaDdl turns them into
// the statements of each engine.
namespace erp {

enum class ColumnType { Integer, BigInt, Numeric, Money, Text, Date, Timestamp, Blob };

// Amounts of money: digits in all and after the decimal point.
constexpr int MoneyPrecision = 15;
constexpr int MoneyScale = 2;

struct Column
{
    QString name;
    ColumnType type = ColumnType::Integer;
    int size = 0;             // characters of a Text, digits of a Numeric
    bool notNull = false;
    QString defaultValue;     // an SQL expression both engines understand, or empty
};

struct ForeignKey
{
    QStringList columns;
    QString table;            // a table of the same schema
    QStringList references;
    bool cascadeDelete = false;
};

struct Index
{
    QString name;
    QStringList columns;
    // Columns the index holds for reads that need no row, without ordering by them: PostgreSQL keeps
    // them beside the key (an insert then finds its place by the key alone); SQLite, which cannot,
    // appends them to the key.
    QStringList carried = {};
};

struct Table
{
    QString schema;           // "temp" for the connection-private tables
    QString name;
    QList<Column> columns;
    QStringList primaryKey;
    QList<ForeignKey> foreignKeys;
    QList<Index> indexes;

    QString qualifiedName() const { return schema + u'.' + name; }
};

struct Sequence
{
    QString schema;
    QString name;
};

// The schemas of the ERP, in the order SQLite attaches their files.
const QStringList &schemaNames();
// Every ordinary table of the stand-in, parents before children.
const QList<Table> &standInTables();
// The tables each session gets for itself (staging tables and the value list).
const QList<Table> &connectionPrivateTables();
// A column of one of those tables, by table and column name (without regard to case); none when there is no such.
const Column *connectionPrivateColumn(const QString &table, const QString &column);
const QList<Sequence> &standInSequences();

} // namespace erp
