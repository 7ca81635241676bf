/*
 * Runs the SQL texts for the company list, the statement list and the item lists against a test
 * database and compares the rows that come back. Each test first stores its registers, through the
 * rows helper or by plain INSERTs, then gives the SQL and its parameters to a db::DataSet, opens
 * it and reads whole columns as text. The expected lists are written in result order, so they
 * check the sorting along with the filtering and the computed fields.
 */
#include "DataSet.h"
#include "StatementQueries.h"
#include "StatementRows.h"
#include "TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>
#include <utility>

using testsupport::DatabaseTest;

namespace {

class StatementQueriesTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        rows = std::make_unique<testsupport::StatementRows>(*database);
    }

    // Takes the field from every record in result order. toString turns a null into an empty
    // string, so an expected QString() matches a null as well as an empty text.
    QStringList column(db::DataSet &dataSet, const QString &field)
    {
        QStringList values;
        for (int row = 0; row < dataSet.recordCount(); ++row)
            values << dataSet.value(row, dataSet.fieldIndex(field)).toString();
        return values;
    }

    std::unique_ptr<testsupport::StatementRows> rows;
};

TEST_P(StatementQueriesTest, CompaniesShowTheirCodeInTwoDigitsAfterASignPositionAndOnlyThoseTheUserMayUse)
{
    // The codes go in as 42, 1, 150 and must come out as 1, 42, 150; sorting by name would give
    // 42, 1, 150 again.
    rows->company(42, QStringLiteral("Alfa"), QVariant());
    rows->company(1, QStringLiteral("Beta"), 1);
    rows->company(150, QStringLiteral("Gama"));
    // no finance parameters
    database->exec(QStringLiteral("INSERT INTO VERTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Sem parâmetros')"));
    // no permission
    database->exec(QStringLiteral("INSERT INTO VERTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (8, 'Sem permissão')"));
    database->exec(QStringLiteral("INSERT INTO VERTA_FIN.PARAMETROS (CODIGO_EMPRESA) VALUES (8)"));

    db::DataSet companies;
    companies.setSql(statement::companyListSql());
    companies.open();
    // Code 1 is padded to 01 and 42 fits, both behind the blank kept for a sign; 150 needs three
    // digits and turns into ###.
    EXPECT_EQ(column(companies, QStringLiteral("RAZAO_SOCIAL")),
              (QStringList{QStringLiteral("( 01) Beta"), QStringLiteral("( 42) Alfa"), QStringLiteral("(###) Gama")}));
    EXPECT_EQ(column(companies, QStringLiteral("CODIGO_EMPRESA")), (QStringList{"1", "42", "150"}));
    EXPECT_EQ(column(companies, QStringLiteral("BLOQUEAR_ALTERACAO_EXTRATO_IMP")), (QStringList{"1", "0", "0"}));
}

TEST_P(StatementQueriesTest, ListOfAPeriodCountsItemsAndTotalsThemByTheKindsType)
{
    rows->basicAccount();
    rows->account(200, 10, QStringLiteral("777"), QStringLiteral("Outra"), 1);
    // Statements 1 and 3 lie on the first and the last day of the period, which both count as
    // inside; 4 and 5 lie one day outside at either end, and 6 has a fitting date but belongs to
    // account 200.
    rows->statement(1, 100, QDate(2024, 5, 1), QStringLiteral("C"), QStringLiteral("A"));
    rows->statement(2, 100, QDate(2024, 5, 15), QStringLiteral("D"));
    rows->statement(3, 100, QDate(2024, 5, 31), QStringLiteral("A"), QVariant());
    rows->statement(4, 100, QDate(2024, 4, 30));
    rows->statement(5, 100, QDate(2024, 6, 1));
    rows->statement(6, 200, QDate(2024, 5, 10));
    rows->item(11, 2, 1, QStringLiteral("DEB"), 10.10);
    rows->item(12, 2, 1, QStringLiteral("DEB"), 0.20);
    rows->item(13, 2, 1, QStringLiteral("CRE"), 0.10);
    rows->item(14, 2, 1, QStringLiteral("CRE"), 0.20);
    // A kind that is neither debit nor credit: the item raises the count of statement 2 to 5, but
    // its 99.99 enters neither total.
    rows->item(15, 2, 1, QStringLiteral("XXX"), 99.99);
    rows->item(16, 1, 1, QStringLiteral("CRE"), 5);

    db::DataSet list;
    list.setSql(statement::statementListSql());
    list.setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), 100);
    list.setParam(QStringLiteral("DATA_INICIAL"), QDate(2024, 5, 1));
    list.setParam(QStringLiteral("DATA_FINAL"), QDate(2024, 5, 31));
    list.open();

    ASSERT_EQ(list.recordCount(), 3);
    EXPECT_EQ(column(list, QStringLiteral("ID_EXTRATO_BANCARIO")), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(list, QStringLiteral("LANCAMENTO")), (QStringList{"1", "5", "0"}));
    EXPECT_EQ(column(list, QStringLiteral("DESC_ORIGEM")),
              (QStringList{QStringLiteral("Automático"), QStringLiteral("Manual"), QStringLiteral("Manual")}));
    EXPECT_EQ(column(list, QStringLiteral("DESCRICAO_SITUACAO")),
              (QStringList{QStringLiteral("Conciliado"), QStringLiteral("Divergente"), QStringLiteral("Aberto")}));
    list.moveTo(1);
    // The totals are compared exactly. Adding the credits 0.10 and 0.20 as binary doubles gives
    // 0.30000000000000004, which would fail below, so the sums have to come out as exact decimals.
    EXPECT_EQ(list.value(QStringLiteral("VALOR_DEBITO")).toDouble(), 10.30);
    EXPECT_EQ(list.value(QStringLiteral("VALOR_CREDITO")).toDouble(), 0.30);
    EXPECT_EQ(list.value(QStringLiteral("DATA_MOVIMENTO")), QVariant(QDate(2024, 5, 15)));
    EXPECT_EQ(list.value(QStringLiteral("NUMERO_CONTA")).toString(), QStringLiteral("54321"));
    EXPECT_EQ(list.value(QStringLiteral("NOME_BANCO")).toString(), QStringLiteral("Itaú"));
    EXPECT_EQ(list.value(QStringLiteral("NOME_AGENCIA")).toString(), QStringLiteral("Batel"));
    EXPECT_EQ(list.fieldType(QStringLiteral("DATA_CRIACAO")), db::FieldType::DateTime);
    // Statement 3 has no items and must still be listed, with a count and totals of 0.
    list.moveTo(2);
    EXPECT_EQ(list.value(QStringLiteral("VALOR_DEBITO")).toDouble(), 0.0);
    EXPECT_EQ(list.value(QStringLiteral("VALOR_CREDITO")).toDouble(), 0.0);

    // a period whose first day is after its last lists nothing
    list.close();
    // Were the bounds swapped into order, 1 May to 1 June would list statements 1, 2, 3 and 5.
    list.setParam(QStringLiteral("DATA_INICIAL"), QDate(2024, 6, 1));
    list.setParam(QStringLiteral("DATA_FINAL"), QDate(2024, 5, 1));
    list.open();
    EXPECT_TRUE(list.isEmpty());
}

// One statement's items as each item query of the screens lists them: one typed in, one imported, one whose history
// is missing and one whose movement kind is missing.
TEST_P(StatementQueriesTest, ItemQueriesListTheItemsWhoseRegistersTheyNeed)
{
    rows->basicAccount();
    rows->statement(1, 100, QDate(2024, 5, 2));
    rows->item(13, 1, 1, QStringLiteral("CRE"), 3, QStringLiteral("A"));
    rows->item(12, 1, 1, QStringLiteral("DEB"), 2);
    rows->item(14, 1, 99, QStringLiteral("DEB"), 4);  // history missing
    rows->item(15, 1, 1, QStringLiteral("ZZZ"), 5);   // kind missing

    // Item 15 is absent from both expected lists, since both queries need the kind. Item 14 is
    // absent from the first alone; the second shows it with an empty description, written as
    // QString().
    const struct
    {
        const char *query;
        QStringList sql;
        QString key;
        QList<std::pair<QString, QStringList>> columns;
    } cases[] = {
        {"entry screen: history and kind needed, a null origin read as typed", statement::itemListSql(),
         QStringLiteral("ID_EXTRATO_BANCARIO"),
         {{QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"), {"12", "13"}},
          {QStringLiteral("ORIGEM"), {"M", "A"}},
          {QStringLiteral("DESC_ORIGEM"), {QStringLiteral("Manual"), QStringLiteral("Automático")}},
          {QStringLiteral("DESCRICAO"), {QStringLiteral("Tarifa"), QStringLiteral("Tarifa")}}}},
        {"conference report: the kind needed only", statement::statementReportItemsSql(), QStringLiteral("id_extrato_bancario"),
         {{QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"), {"12", "13", "14"}},
          {QStringLiteral("DESCRICAO_HIST_BANCARIO"), {QStringLiteral("Tarifa"), QStringLiteral("Tarifa"), QString()}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        db::DataSet items;
        items.setSql(c.sql);
        items.setParam(c.key, 1);
        items.open();
        for (const auto &[field, values] : c.columns)
            EXPECT_EQ(column(items, field), values) << field.toStdString();
    }
}

EXTRATO_DATABASE_TEST_SUITE(StatementQueriesTest);

} // namespace
