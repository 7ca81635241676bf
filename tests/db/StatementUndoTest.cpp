/*
 * Checks the undo of an import and the undo of a reconciliation by what they return and by what
 * they leave in the database. SetUp stores one statement for each; a test then calls the undo on
 * the fixture's connection, sometimes after changing the stored rows or making the database refuse
 * one kind of write, and reads the tables again. An undo must leave no transaction open, whether
 * it succeeds, declines or throws.
 */
#include "ModuleError.h"
#include "StatementRows.h"
#include "StatementUndo.h"
#include "TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>

using testsupport::DatabaseTest;

namespace {

// Statement 1 imported and open with two items, statement 2 reconciled with one generated movement.
class StatementUndoTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        testsupport::StatementRows rows(*database);
        rows.basicAccount();
        rows.statement(1, 100, QDate(2024, 5, 2), QStringLiteral("A"), QStringLiteral("A"));
        rows.item(11, 1, 1, QStringLiteral("DEB"), 1, QStringLiteral("A"));
        rows.item(12, 1, 1, QStringLiteral("CRE"), 2, QStringLiteral("A"));
        rows.statement(2, 100, QDate(2024, 5, 3), QStringLiteral("C"));
        rows.item(21, 2, 1, QStringLiteral("DEB"), 3);
        database->exec(QStringLiteral("UPDATE VERTA_FIN.EXTRATO_BANCARIO SET DATA_CONCILIACAO = :d, USUARIO_CONCILIACAO = 'ANA' "
                                      "WHERE ID_EXTRATO_BANCARIO = 2"),
                       {{QStringLiteral("d"), QDateTime(QDate(2024, 5, 4), QTime(10, 0))}});
        // The tests look for this 900 again: it must be null after an undo that went through and
        // still 900 after one that was declined.
        database->exec(QStringLiteral("UPDATE VERTA_FIN.EXTRATO_BANCARIO_ITEM SET ID_MOVIMENTO_GERADO = 900 WHERE ID_EXTRATO_BANCARIO_ITEM = 21"));
    }

    // Serves the statement table and the item table alike, since both carry ID_EXTRATO_BANCARIO.
    // The table's name is put into the text because SQL takes no bound parameter for a name; the
    // id is bound.
    int count(const QString &table, int statement)
    {
        return database->scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.%1 WHERE ID_EXTRATO_BANCARIO = :id").arg(table),
                                {{QStringLiteral("id"), statement}})
            .toInt();
    }

    QString situacao(int statement)
    {
        return database->scalar(QStringLiteral("SELECT SITUACAO FROM VERTA_FIN.EXTRATO_BANCARIO WHERE ID_EXTRATO_BANCARIO = :id"),
                                {{QStringLiteral("id"), statement}})
            .toString();
    }
};

TEST_P(StatementUndoTest, UndoingAnImportRemovesTheStatementWithItsItems)
{
    EXPECT_EQ(statement::desfazerImportacao(database->connection(), 1), statement::UndoOutcome::Done);
    EXPECT_EQ(count(QStringLiteral("EXTRATO_BANCARIO"), 1), 0);
    EXPECT_EQ(count(QStringLiteral("EXTRATO_BANCARIO_ITEM"), 1), 0);
    EXPECT_EQ(count(QStringLiteral("EXTRATO_BANCARIO"), 2), 1);
    EXPECT_FALSE(database->connection().inTransaction());
}

TEST_P(StatementUndoTest, UndoingAnImportThatFailsHalfWayLeavesEverything)
{
    // The refused DELETE is that of the statement's row, so any items deleted before it in the
    // same transaction have to come back: 1 statement and 2 items are expected.
    database->refuse(QStringLiteral("DELETE"), QStringLiteral("extrato_bancario"));
    EXPECT_THROW(statement::desfazerImportacao(database->connection(), 1), ModuleError);
    EXPECT_EQ(count(QStringLiteral("EXTRATO_BANCARIO"), 1), 1);
    EXPECT_EQ(count(QStringLiteral("EXTRATO_BANCARIO_ITEM"), 1), 2);
    EXPECT_FALSE(database->connection().inTransaction());
}

TEST_P(StatementUndoTest, UndoingAReconciliationReopensTheStatement)
{
    EXPECT_EQ(statement::desfazerConciliacao(database->connection(), 2), statement::UndoOutcome::Done);
    EXPECT_EQ(situacao(2), QStringLiteral("A"));
    EXPECT_TRUE(database->scalar(QStringLiteral("SELECT ID_MOVIMENTO_GERADO FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM "
                                                "WHERE ID_EXTRATO_BANCARIO_ITEM = 21"))
                    .isNull());
    EXPECT_FALSE(database->connection().inTransaction());
}

TEST_P(StatementUndoTest, UndoingAReconciliationThatFailsHalfWayLeavesItReconciled)
{
    // Here the UPDATE of the items is refused, and a change of SITUACAO made before it must be
    // rolled back to C.
    database->refuse(QStringLiteral("UPDATE"), QStringLiteral("extrato_bancario_item"));
    EXPECT_THROW(statement::desfazerConciliacao(database->connection(), 2), ModuleError);
    EXPECT_EQ(situacao(2), QStringLiteral("C"));
    EXPECT_FALSE(database->connection().inTransaction());
}

// What another workstation did since the list was read decides: the undo reads the statement again under
// the account's lock and leaves alone what it may no longer touch.
TEST_P(StatementUndoTest, AnUndoDecidesOnTheStatementAsStoredNow)
{
    database->exec(QStringLiteral("UPDATE VERTA_FIN.EXTRATO_BANCARIO SET SITUACAO = 'C' WHERE ID_EXTRATO_BANCARIO = 1"));
    EXPECT_EQ(statement::desfazerImportacao(database->connection(), 1), statement::UndoOutcome::Conciliated);
    EXPECT_EQ(count(QStringLiteral("EXTRATO_BANCARIO_ITEM"), 1), 2);

    // Only SITUACAO changes here and item 21 keeps its 900, so an undo that went ahead although
    // the statement is open would show by clearing it.
    database->exec(QStringLiteral("UPDATE VERTA_FIN.EXTRATO_BANCARIO SET SITUACAO = 'A' WHERE ID_EXTRATO_BANCARIO = 2"));
    EXPECT_EQ(statement::desfazerConciliacao(database->connection(), 2), statement::UndoOutcome::AlreadyOpen);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT ID_MOVIMENTO_GERADO FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM "
                                              "WHERE ID_EXTRATO_BANCARIO_ITEM = 21"))
                  .toInt(),
              900);

    // Items go before statements, so that none is left pointing at a deleted one.
    database->exec(QStringLiteral("DELETE FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM"));
    database->exec(QStringLiteral("DELETE FROM VERTA_FIN.EXTRATO_BANCARIO"));
    // A statement that no longer exists is an outcome of its own, not an exception, and it is the
    // same for both undos.
    EXPECT_EQ(statement::desfazerImportacao(database->connection(), 1), statement::UndoOutcome::Gone);
    EXPECT_EQ(statement::desfazerConciliacao(database->connection(), 2), statement::UndoOutcome::Gone);
    EXPECT_FALSE(database->connection().inTransaction());
}

EXTRATO_DATABASE_TEST_SUITE(StatementUndoTest);

} // namespace
