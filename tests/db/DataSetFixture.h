#pragma once

#include "DataSet.h"
#include "Query.h"
#include "TestDatabase.h"
#include "UpdateSql.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

// A small table of the test database with three rows, a data set over it and the update
// statements that write it back.
class DataSetFixture : public testsupport::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        const bool postgres = GetParam() == testsupport::Engine::Postgres;
        database->exec(QStringLiteral("CREATE TABLE verta_fin.teste_dataset (codigo INTEGER NOT NULL PRIMARY KEY, "
                                      "nome VARCHAR(60) NOT NULL, valor NUMERIC(15,2), data DATE, arquivo %1)")
                           .arg(postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB")));
        addRow(1, QStringLiteral("Alfa"), 10.5, QDate(2024, 1, 5));
        addRow(2, QStringLiteral("Beta"), -3, QDate(2024, 2, 29));
        addRow(3, QStringLiteral("Gama"), QVariant(), QVariant());

        updates.setInsertSql({QStringLiteral("INSERT INTO verta_fin.teste_dataset (codigo, nome, valor, data, arquivo)"),
                              QStringLiteral("VALUES (:CODIGO, :NOME, :VALOR, :DATA, :ARQUIVO)")});
        updates.setModifySql({QStringLiteral("UPDATE verta_fin.teste_dataset"),
                              QStringLiteral("SET codigo = :Codigo, nome = :nome, valor = :VALOR, data = :DATA, arquivo = :ARQUIVO"),
                              QStringLiteral("WHERE codigo = :old_codigo")});
        updates.setDeleteSql({QStringLiteral("DELETE FROM verta_fin.teste_dataset WHERE codigo = :OLD_CODIGO")});
    }

    void addRow(int codigo, const QString &nome, const QVariant &valor, const QVariant &data)
    {
        database->exec(QStringLiteral("INSERT INTO verta_fin.teste_dataset (codigo, nome, valor, data) "
                                      "VALUES (:codigo, :nome, :valor, :data)"),
                       {{QStringLiteral("codigo"), codigo},
                        {QStringLiteral("nome"), nome},
                        {QStringLiteral("valor"), valor},
                        {QStringLiteral("data"), data}});
    }

    // A data set over the table in key order, with the fixture's update statements.
    std::unique_ptr<db::DataSet> openDataSet()
    {
        auto dataSet = std::make_unique<db::DataSet>();
        dataSet->setSql({QStringLiteral("SELECT codigo, nome, valor, data, arquivo"),
                         QStringLiteral("FROM verta_fin.teste_dataset"),
                         QStringLiteral("ORDER BY codigo")});
        dataSet->setUpdateSql(&updates);
        dataSet->open();
        return dataSet;
    }

    // "codigo:nome" of every row of the table, in key order.
    QStringList tableRows()
    {
        db::Query query(database->connection(),
                        QStringLiteral("SELECT codigo, nome FROM verta_fin.teste_dataset ORDER BY codigo"));
        QStringList rows;
        for (query.open(); !query.eof(); query.next())
            rows << query.value(0).toString() + u':' + query.value(1).toString();
        return rows;
    }

    // "codigo:nome" of every row of the data set, in its order; the current row stays where it was.
    static QStringList cachedRows(const db::DataSet &dataSet)
    {
        QStringList rows;
        const int codigo = dataSet.fieldIndex(QStringLiteral("codigo"));
        const int nome = dataSet.fieldIndex(QStringLiteral("nome"));
        for (int row = 0; row < dataSet.recordCount(); ++row)
            rows << dataSet.value(row, codigo).toString() + u':' + dataSet.value(row, nome).toString();
        return rows;
    }

    db::UpdateSql updates;
};
