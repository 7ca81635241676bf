/*
 * Turns the table and sequence descriptions of SchemaDefinition into DDL text for either engine;
 * it runs nothing itself. The full schema and a session's private tables take the same path
 * through tableStatements, told apart by the temporary flag. The statements must run in the order
 * returned: on PostgreSQL the schemas come first, a table precedes its indexes, and a parent table
 * precedes those that refer to it. Identifiers are written in lower case.
 */
#include "SchemaDdl.h"

#include "SchemaDefinition.h"

namespace erp {

namespace {

QString lower(const QString &name)
{
    return name.toLower();
}

QString columnList(const QStringList &columns)
{
    QStringList names;
    for (const QString &column : columns)
        names << lower(column);
    return names.join(QStringLiteral(", "));
}

// The meaning of size depends on the type: digits for Numeric, where 0 leaves the number
// unbounded, and characters for Text. Money ignores it and takes the shared precision and scale.
QString typeName(const Column &column, Engine engine)
{
    const bool sqlite = engine == Engine::Sqlite;
    switch (column.type) {
    case ColumnType::Integer:
        // "INTEGER PRIMARY KEY" would make SQLite number rows by itself, which PostgreSQL does not do
        return sqlite ? QStringLiteral("INT") : QStringLiteral("INTEGER");
    case ColumnType::BigInt:
        return QStringLiteral("BIGINT");
    case ColumnType::Numeric:
        return column.size > 0 ? QStringLiteral("NUMERIC(%1)").arg(column.size) : QStringLiteral("NUMERIC");
    case ColumnType::Money:
        return QStringLiteral("NUMERIC(%1,%2)").arg(MoneyPrecision).arg(MoneyScale);
    case ColumnType::Text:
        return QStringLiteral("VARCHAR(%1)").arg(column.size);
    case ColumnType::Date:
        return QStringLiteral("DATE");
    case ColumnType::Timestamp:
        return QStringLiteral("TIMESTAMP");
    case ColumnType::Blob:
        return sqlite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA");
    }
    return {};
}

// ATIVA, a text of size 1 with default 'S', becomes on SQLite: ativa VARCHAR(1) DEFAULT ('S')
// CONSTRAINT tamanho_maximo_ativa CHECK (length(ativa) <= 1). A null passes that check, as its
// length is null too.
QString columnDefinition(const Column &column, Engine engine)
{
    QString definition = lower(column.name) + u' ' + typeName(column, engine);
    if (column.notNull)
        definition += QStringLiteral(" NOT NULL");
    // SQLite takes a function call such as sysdate() as a default only inside parentheses;
    // PostgreSQL accepts them as well.
    if (!column.defaultValue.isEmpty())
        definition += QStringLiteral(" DEFAULT (%1)").arg(column.defaultValue);
    // SQLite keeps any length in a VARCHAR; the check gives it PostgreSQL's refusal of longer values
    if (engine == Engine::Sqlite && column.type == ColumnType::Text)
        definition += QStringLiteral(" CONSTRAINT tamanho_maximo_%1 CHECK (length(%1) <= %2)").arg(lower(column.name)).arg(column.size);
    return definition;
}

// The name a statement gives a table: SQLite creates it inside the schema's file and refers to
// tables of the same file without the schema; PostgreSQL always qualifies.
QString tableReference(const Table &table, Engine engine, bool creating)
{
    // TEMP in the CREATE statement already places the table, and PostgreSQL has no schema called
    // temp to qualify it with.
    if (table.schema == QLatin1String("temp"))
        return lower(table.name);
    if (engine == Engine::Sqlite && !creating)
        return lower(table.name);
    return lower(table.qualifiedName());
}

QString createTable(const Table &table, Engine engine, bool temporary)
{
    QStringList parts;
    for (const Column &column : table.columns)
        parts << columnDefinition(column, engine);
    if (!table.primaryKey.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(columnList(table.primaryKey));
    for (const ForeignKey &key : table.foreignKeys) {
        // The parent is looked up in the child's own schema on both engines, so a foreign key
        // cannot cross schemas. SQLite's grammar allows no schema after REFERENCES.
        const QString parent = engine == Engine::Sqlite ? lower(key.table) : lower(table.schema + u'.' + key.table);
        parts << QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)%4")
                     .arg(columnList(key.columns), parent, columnList(key.references),
                          key.cascadeDelete ? QStringLiteral(" ON DELETE CASCADE") : QString());
    }
    // IF NOT EXISTS lets the private tables be requested again in a session that already has them;
    // an ordinary table that exists makes its statement fail.
    return QStringLiteral("CREATE %1TABLE %2%3 (\n  %4\n)")
        .arg(temporary ? QStringLiteral("TEMP ") : QString(), temporary ? QStringLiteral("IF NOT EXISTS ") : QString(),
             tableReference(table, engine, true), parts.join(QStringLiteral(",\n  ")));
}

QString createIndex(const Table &table, const Index &index, Engine engine, bool temporary)
{
    const QString ifNotExists = temporary ? QStringLiteral("IF NOT EXISTS ") : QString();
    if (engine == Engine::Sqlite) {
        // SQLite wants the schema on the index name and a bare table name; PostgreSQL is the
        // reverse, as an index lives in its table's schema.
        const QString schema = temporary ? QStringLiteral("temp") : lower(table.schema);
        // SQLite has no INCLUDE, so carried columns are appended to the key. An index on A
        // carrying B becomes (a, b) here and (a) INCLUDE (b) on PostgreSQL.
        return QStringLiteral("CREATE INDEX %1%2.%3 ON %4 (%5)")
            .arg(ifNotExists, schema, lower(index.name), lower(table.name), columnList(index.columns + index.carried));
    }
    const QString target = temporary ? QStringLiteral("pg_temp.") + lower(table.name) : lower(table.qualifiedName());
    const QString carried = index.carried.isEmpty() ? QString() : QStringLiteral(" INCLUDE (%1)").arg(columnList(index.carried));
    return QStringLiteral("CREATE INDEX %1%2 ON %3 (%4)%5")
        .arg(ifNotExists, lower(index.name), target, columnList(index.columns), carried);
}

QStringList tableStatements(const Table &table, Engine engine, bool temporary)
{
    QStringList statements{createTable(table, engine, temporary)};
    for (const Index &index : table.indexes)
        statements << createIndex(table, index, engine, temporary);
    return statements;
}

QStringList sequenceStatements(Engine engine)
{
    QStringList statements;
    QStringList schemasWithTable;
    for (const Sequence &sequence : standInSequences()) {
        if (engine == Engine::Postgres) {
            statements << QStringLiteral("CREATE SEQUENCE %1.%2").arg(lower(sequence.schema), lower(sequence.name));
            continue;
        }
        // SQLite has no sequences: each schema file keeps the last value of its own in a table
        if (!schemasWithTable.contains(sequence.schema)) {
            // The two sequences of VERTA_FIN thus yield one CREATE TABLE followed by two INSERTs.
            schemasWithTable << sequence.schema;
            statements << QStringLiteral("CREATE TABLE %1.sequencia (\n  nome VARCHAR(30) NOT NULL PRIMARY KEY,\n"
                                         "  ultimo_valor BIGINT NOT NULL\n)")
                              .arg(lower(sequence.schema));
        }
        // The name is stored as data in upper case, and SQLite compares text case-sensitively by
        // default, so a lookup must use upper case too.
        statements << QStringLiteral("INSERT INTO %1.sequencia (nome, ultimo_valor) VALUES ('%2', 0)")
                          .arg(lower(sequence.schema), sequence.name.toUpper());
    }
    return statements;
}

} // namespace

QStringList schemaStatements(Engine engine)
{
    QStringList statements;
    if (engine == Engine::Postgres) {
        for (const QString &schema : schemaNames())
            statements << QStringLiteral("CREATE SCHEMA %1").arg(schema);
        statements << QStringLiteral("CREATE VIEW public.dual AS SELECT CAST('X' AS VARCHAR(1)) AS dummy");
    } else {
        // SQLite has no CREATE SCHEMA: the schema files must already be attached under their names
        // when these statements run.
        statements << QStringLiteral("CREATE VIEW verta.dual AS SELECT 'X' AS dummy");
    }
    for (const Table &table : standInTables())
        statements << tableStatements(table, engine, false);
    statements << sequenceStatements(engine);
    return statements;
}

QStringList privateTableStatements(Engine engine)
{
    QStringList statements;
    for (const Table &table : connectionPrivateTables())
        statements << tableStatements(table, engine, true);
    return statements;
}

} // namespace erp
