/*
 * Tests how bank statements are written and added up, on tables filled with the few register rows
 * they refer to. Typed statements go through the insert, update and delete texts of the statement
 * namespace, with parameters bound by name. Imported ones go through ImportedStatementWriter,
 * where insertHeader() returns the new key that insertItem() then needs. Results are read back
 * with plain SELECTs, so the stored columns are checked and not the writer's own view of them.
 * Typed amounts are bound as doubles, imported ones are passed as Cents.
 */
#include "ModuleError.h"
#include "Query.h"
#include "StatementModel.h"
#include "TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using db::Cents;

using testsupport::DatabaseTest;

namespace {

// A bank, agency, account and the movement kinds the statements below point to.
class StatementModelTest : public DatabaseTest
{
protected:
    // The base SetUp has to come first because it provides the database used below. The rows then
    // go in from parent to child, company and bank before agency and agency before account, so
    // that each one refers to rows already there.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database->exec(QStringLiteral("INSERT INTO VERTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Alfa')"));
        database->exec(QStringLiteral("INSERT INTO VERTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú')"));
        database->exec(QStringLiteral("INSERT INTO VERTA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, "
                                      "DIGITO, NOME) VALUES (10, 341, '1234', '5', 'Centro')"));
        database->exec(QStringLiteral("INSERT INTO VERTA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, "
                                      "NUMERO_CONTA, DIGITO, NOME, CODIGO_EMPRESA, ATIVA) "
                                      "VALUES (100, 10, '54321', '0', 'Movimento', 1, 'S')"));
        // XXX is a kind without a type, needed by the totals test. The pairs hold plain character
        // pointers, so the three share one type and fit in a single list.
        for (const auto &[code, type] : {std::pair{"DEB", "D"}, std::pair{"CRE", "C"}, std::pair{"XXX", ""}}) {
            // *type looks at the first character: for "" that is the terminator, so a null is
            // bound and TIPO is stored as NULL and not as an empty text.
            database->exec(QStringLiteral("INSERT INTO VERTA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, TIPO, COMPENSACAO) "
                                          "VALUES (:c, :t, 0)"),
                           {{QStringLiteral("c"), QString::fromLatin1(code)},
                            {QStringLiteral("t"), *type ? QVariant(QString::fromLatin1(type)) : QVariant()}});
        }
        database->exec(QStringLiteral("INSERT INTO VERTA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO) "
                                      "VALUES (1, 'Tarifa')"));
    }

    // The statement passed in has to name its placeholder :id, since that is the one value bound,
    // and should select a single value.
    QVariant column(const QString &sql, db::Key id) { return database->scalar(sql, {{QStringLiteral("id"), id}}); }
};

// Takes one header through insert, update and delete. The OLD_ parameter holds the key the row was
// read with and finds the row, apart from the new values being written.
TEST_P(StatementModelTest, TypedHeaderIsWrittenWithTheDayOnlyAndUpdatedByTheKeyItWasReadWith)
{
    db::Query insert(database->connection(), statement::headerInsertSql());
    insert.setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), 1);
    insert.setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), 100);
    // The time is given on purpose: 15:30 must be gone once the row is stored.
    insert.setParam(QStringLiteral("DATA_MOVIMENTO"), QDateTime(QDate(2024, 5, 6), QTime(15, 30)));
    insert.setParam(QStringLiteral("SITUACAO"), QStringLiteral("A"));
    insert.setParam(QStringLiteral("ORIGEM"), QStringLiteral("M"));
    insert.exec();
    // Comparing toDate() would pass even if the time had been kept. The count below is the
    // stricter check, since a stored 15:30 would not equal the bare date.
    EXPECT_EQ(column(QStringLiteral("SELECT DATA_MOVIMENTO FROM VERTA_FIN.EXTRATO_BANCARIO WHERE ID_EXTRATO_BANCARIO = :id"), 1)
                  .toDate(),
              QDate(2024, 5, 6));
    // the day of a header without time matches a date-only probe
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO WHERE DATA_MOVIMENTO = :d"),
                               {{QStringLiteral("d"), QDate(2024, 5, 6)}})
                  .toInt(),
              1);

    db::Query update(database->connection(), statement::headerUpdateSql());
    update.setParam(QStringLiteral("OLD_ID_EXTRATO_BANCARIO"), 1);
    update.setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), 100);
    update.setParam(QStringLiteral("SITUACAO"), QStringLiteral("D"));
    update.exec();
    EXPECT_EQ(column(QStringLiteral("SELECT SITUACAO FROM VERTA_FIN.EXTRATO_BANCARIO WHERE ID_EXTRATO_BANCARIO = :id"), 1)
                  .toString(),
              QStringLiteral("D"));

    db::Query remove(database->connection(), statement::headerDeleteSql());
    remove.setParam(QStringLiteral("OLD_ID_EXTRATO_BANCARIO"), 1);
    remove.exec();
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO")).toInt(), 0);
}

// Insert and update both round to two decimals, 10.456 to 10.46 and 3.333 to 3.33, so the caller
// need not round before binding.
TEST_P(StatementModelTest, TypedItemsAreRoundedAndHaveNoOrigin)
{
    // The header comes first because the item below refers to its key 1.
    database->exec(QStringLiteral("INSERT INTO VERTA_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "
                                  "DATA_MOVIMENTO, SITUACAO) VALUES (1, 100, :d, 'A')"),
                   {{QStringLiteral("d"), QDate(2024, 5, 6)}});
    db::Query insert(database->connection(), statement::itemInsertSql());
    insert.setParam(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"), 11);
    insert.setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), 1);
    insert.setParam(QStringLiteral("CODIGO_HISTORICO_BANCARIO"), 1);
    insert.setParam(QStringLiteral("DOCUMENTO"), QStringLiteral("."));
    insert.setParam(QStringLiteral("VALOR"), 10.456);
    insert.setParam(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), QStringLiteral("DEB"));
    insert.exec();
    EXPECT_DOUBLE_EQ(column(QStringLiteral("SELECT VALOR FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM WHERE ID_EXTRATO_BANCARIO_ITEM = :id"), 11)
                         .toDouble(),
                     10.46);
    // The insert is given no origin and the column stays NULL, whereas imported items carry "A".
    // That is how the two can be told apart in the table.
    EXPECT_TRUE(column(QStringLiteral("SELECT ORIGEM FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM WHERE ID_EXTRATO_BANCARIO_ITEM = :id"), 11)
                    .isNull());

    // An item is found by two keys, its own and that of its statement, both as they were read.
    db::Query update(database->connection(), statement::itemUpdateSql());
    update.setParam(QStringLiteral("OLD_ID_EXTRATO_BANCARIO_ITEM"), 11);
    update.setParam(QStringLiteral("OLD_ID_EXTRATO_BANCARIO"), 1);
    update.setParam(QStringLiteral("CODIGO_HISTORICO_BANCARIO"), 1);
    update.setParam(QStringLiteral("VALOR"), 3.333);
    update.setParam(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), QStringLiteral("CRE"));
    update.exec();
    EXPECT_DOUBLE_EQ(column(QStringLiteral("SELECT VALOR FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM WHERE ID_EXTRATO_BANCARIO_ITEM = :id"), 11)
                         .toDouble(),
                     3.33);

    db::Query remove(database->connection(), statement::itemDeleteSql());
    remove.setParam(QStringLiteral("OLD_ID_EXTRATO_BANCARIO_ITEM"), 11);
    remove.setParam(QStringLiteral("OLD_ID_EXTRATO_BANCARIO"), 2); // another statement's key: nothing goes
    remove.exec();
    // Item 11 exists but belongs to statement 1, so the delete with statement 2 matches no row and
    // raises no error either.
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM")).toInt(), 1);
}

// The writer sets situation and origin itself, and both are "A". Commitment and cost object codes
// of 0 are stored as NULL just like a missing value, so that no item points to a register row 0;
// the 7 is kept as it is.
TEST_P(StatementModelTest, ImportedStatementsCarryTheFileAndStoreZeroCodesAsNull)
{
    statement::ImportedStatementWriter writer(database->connection());
    // The length is given because the content holds a zero byte, at which a plain C string would
    // end. It is 9 bytes for each of the two lines with their line ends, plus the last two bytes,
    // 20 in all. The file must come back with those bytes intact.
    const QByteArray file("linha 1\r\nlinha 2\r\n\x00\xff", 20);
    const db::Key first = writer.insertHeader(100, QDate(2024, 5, 6), file);
    const db::Key second = writer.insertHeader(100, QDate(2024, 5, 7), file);
    // The keys come from the sequence, one per header, and rows are read back by key below, so the
    // first day is expected first.
    EXPECT_EQ(second, first + 1);
    writer.insertItem(first, {1, QStringLiteral("123"), Cents(1001), QStringLiteral("DEB"), 0, 0});
    writer.insertItem(first, {1, QStringLiteral("124"), Cents(2000), QStringLiteral("CRE"), QVariant(), 7});

    db::Query header(database->connection(),
                     QStringLiteral("SELECT SITUACAO, ORIGEM, DATA_MOVIMENTO, ARQUIVO_IMPORTADO FROM VERTA_FIN.EXTRATO_BANCARIO "
                                    "ORDER BY ID_EXTRATO_BANCARIO"));
    header.open();
    for (const QDate &day : {QDate(2024, 5, 6), QDate(2024, 5, 7)}) {
        // ASSERT and not EXPECT, so that a missing header ends the test before values are read
        // past the last row.
        ASSERT_FALSE(header.eof());
        EXPECT_EQ(header.value(QStringLiteral("SITUACAO")).toString(), QStringLiteral("A"));
        EXPECT_EQ(header.value(QStringLiteral("ORIGEM")).toString(), QStringLiteral("A"));
        EXPECT_EQ(header.value(QStringLiteral("DATA_MOVIMENTO")).toDate(), day);
        EXPECT_EQ(header.value(QStringLiteral("ARQUIVO_IMPORTADO")).toByteArray(), file); // every header its own copy
        header.next();
    }

    // Sorting by document puts 123 before 124, which fixes which row is the one with zeros and
    // which the one with 7.
    db::Query items(database->connection(),
                    QStringLiteral("SELECT ORIGEM, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM "
                                   "ORDER BY DOCUMENTO"));
    items.open();
    EXPECT_EQ(items.value(QStringLiteral("ORIGEM")).toString(), QStringLiteral("A"));
    EXPECT_TRUE(items.value(QStringLiteral("CODIGO_EMPENHO")).isNull());
    EXPECT_TRUE(items.value(QStringLiteral("CODIGO_OBJETO_CUSTO")).isNull());
    items.next();
    EXPECT_TRUE(items.value(QStringLiteral("CODIGO_EMPENHO")).isNull());
    EXPECT_EQ(items.value(QStringLiteral("CODIGO_OBJETO_CUSTO")).toInt(), 7);
    // Converted to Cents first, so that 20.00 is compared as a whole number of cents and not as a
    // floating-point value.
    EXPECT_EQ(Cents::fromVariant(items.value(QStringLiteral("VALOR"))), Cents(2000));
}

// The type of the movement kind decides the side: the two DEB items give 1010 + 20 = 1030 as debit
// and the CRE item 500 as credit. The 9900 of XXX, which has no type, goes to neither side but is
// still counted, hence four items.
TEST_P(StatementModelTest, TotalsFollowTheMovementKindsType)
{
    statement::ImportedStatementWriter writer(database->connection());
    const db::Key id = writer.insertHeader(100, QDate(2024, 5, 6), QByteArray("x"));
    // A second statement without items shows that the totals are limited to the key asked for and
    // that nothing to add up gives zero. SQL returns NULL for a sum over no rows, so the totals
    // must not pass that on.
    const db::Key empty = writer.insertHeader(100, QDate(2024, 5, 7), QByteArray("x"));
    writer.insertItem(id, {1, QStringLiteral("1"), Cents(1010), QStringLiteral("DEB"), 0, 0});
    writer.insertItem(id, {1, QStringLiteral("2"), Cents(20), QStringLiteral("DEB"), 0, 0});
    writer.insertItem(id, {1, QStringLiteral("3"), Cents(500), QStringLiteral("CRE"), 0, 0});
    writer.insertItem(id, {1, QStringLiteral("4"), Cents(9900), QStringLiteral("XXX"), 0, 0}); // kind without type

    const statement::StatementTotals totals = statement::totalsOf(database->connection(), id);
    EXPECT_EQ(totals.items, 4);
    EXPECT_EQ(totals.debito, Cents(1030));
    EXPECT_EQ(totals.credito, Cents(500));
    const statement::StatementTotals none = statement::totalsOf(database->connection(), empty);
    EXPECT_EQ(none.items, 0);
    EXPECT_EQ(none.debito, Cents());
    EXPECT_EQ(none.credito, Cents());
}

// An import that gets no key must end with the error naming the sequence and leave no header
// behind.
TEST_P(StatementModelTest, AMissingHeaderSequenceWritesNothing)
{
    // The engines keep sequences differently: Postgres has a real one to drop, while for the other
    // it is a row in verta_fin.sequencia. Removing it either way has to lead to the same message.
    database->exec(GetParam() == testsupport::Engine::Postgres
                       ? QStringLiteral("DROP SEQUENCE VERTA_FIN.SQ_EXTRATO_BANCARIO")
                       : QStringLiteral("DELETE FROM verta_fin.sequencia WHERE nome = 'SQ_EXTRATO_BANCARIO'"));
    statement::ImportedStatementWriter writer(database->connection());
    try {
        writer.insertHeader(100, QDate(2024, 5, 6), QByteArray("x"));
        // Reached when insertHeader() did not throw. FAIL() then reports it and leaves the test,
        // so the empty table below is checked after the expected error.
        FAIL();
    } catch (const ModuleError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Sequence VERTA_FIN.SQ_EXTRATO_BANCARIO não existe!"));
    }
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO")).toInt(), 0);
}

} // namespace

EXTRATO_DATABASE_TEST_SUITE(StatementModelTest);
