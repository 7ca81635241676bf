/*
 * Tests the layer that runs SQL through named parameters, on a scratch table created for each
 * test. Queries bind values by name and read rows through a cursor, while server blocks run
 * several steps as one unit inside the caller's transaction. Many tests share a single session
 * between the connection under test and the helper that checks the result, so uncommitted work is
 * visible to both. The last tests compare the values read with those of Qt's own PostgreSQL driver
 * and mix the two ways of reading on one session.
 */
#include "Connection.h"
#include "ModuleError.h"
#include "Query.h"
#include "ServerBlock.h"
#include "TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <gtest/gtest.h>

using testsupport::DatabaseTest;

namespace {

class DatabaseLayerTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the next statement already uses the database.
        // Only the type of the binary column depends on the engine: BYTEA on PostgreSQL, BLOB
        // otherwise.
        DatabaseTest::SetUp();
        database->exec(QStringLiteral("CREATE TABLE verta_fin.teste_camada (id INTEGER, texto VARCHAR(200), dia DATE, "
                                      "momento TIMESTAMP, valor NUMERIC(15,2), arquivo %1)")
                           .arg(GetParam() == testsupport::Engine::Postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB")));
    }

    // The condition is joined to the statement as text, not bound, so pass only constant SQL. The
    // default, 1 = 1, counts all rows.
    int count(const QString &where = QStringLiteral("1 = 1"))
    {
        return database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.teste_camada WHERE ") + where).toInt();
    }
};

TEST_P(DatabaseLayerTest, TypedValuesTravelBoundAndNeverChangeTheStatement)
{
    const QStringList hostile{
        QStringLiteral("x'); DELETE FROM verta_fin.teste_camada; --"),
        QStringLiteral("' OR '1'='1"),
        QStringLiteral(":id and :texto"),
        QStringLiteral("\"; DROP TABLE verta_fin.teste_camada; /*"),
    };
    // One query object serves all the rows: setting a parameter again replaces its value before
    // the next exec.
    db::Query insert(database->connection(), QStringLiteral("INSERT INTO verta_fin.teste_camada (id, texto) VALUES (:id, :texto)"));
    for (int i = 0; i < hostile.size(); ++i) {
        insert.setParam(QStringLiteral("id"), i);
        insert.setParam(QStringLiteral("texto"), hostile.at(i));
        insert.exec();
    }
    db::Query select(database->connection(), QStringLiteral("SELECT id, texto FROM verta_fin.teste_camada WHERE texto = :texto"));
    // Each text must find its own row and no other. If ' OR '1'='1 became part of the statement,
    // the condition would match more than one row and the eof check after next would fail.
    for (int i = 0; i < hostile.size(); ++i) {
        select.setParam(QStringLiteral("texto"), hostile.at(i));
        select.open();
        ASSERT_FALSE(select.eof()) << hostile.at(i).toStdString();
        // The field is asked for as ID although the statement selects id, so the lookup must
        // ignore case.
        EXPECT_EQ(select.value(QStringLiteral("ID")).toInt(), i);
        select.next();
        EXPECT_TRUE(select.eof());
    }
    // All four rows are still there, so neither the DELETE nor the DROP TABLE in the texts was
    // executed.
    EXPECT_EQ(count(), hostile.size());
}

TEST_P(DatabaseLayerTest, EveryOccurrenceOfANameTakesTheSameValue)
{
    // The name appears once as :N and once as :n, and is set a single time. Both places must
    // receive 21, which gives id 21 and valor 21 * 2 = 42.
    db::Query query(database->connection(),
                    QStringLiteral("INSERT INTO verta_fin.teste_camada (id, valor) VALUES (:N, CAST(:n AS NUMERIC) * 2)"));
    query.setParam(QStringLiteral("n"), 21);
    query.exec();
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT valor FROM verta_fin.teste_camada WHERE id = 21")).toDouble(), 42.0);
}

TEST_P(DatabaseLayerTest, DatesLargeObjectsAndNullsRoundTrip)
{
    // The explicit length keeps the bytes after the leading zero. Here 8 covers exactly the
    // written characters, without the literal's terminator.
    QByteArray bytes("\x00\x01\xff'\\end", 8);
    db::Query insert(database->connection(),
                     QStringLiteral("INSERT INTO verta_fin.teste_camada (id, dia, momento, arquivo, texto) "
                                    "VALUES (1, :dia, :momento, :arquivo, :texto)"));
    insert.setParam(QStringLiteral("dia"), QDate(2024, 12, 31));
    insert.setParam(QStringLiteral("momento"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    insert.setBlobParam(QStringLiteral("arquivo"), bytes);
    // An invalid QVariant stands for NULL, which the isNull check below confirms after the round
    // trip.
    insert.setParam(QStringLiteral("texto"), QVariant());
    insert.exec();

    db::Query select(database->connection(), QStringLiteral("SELECT dia, momento, arquivo, texto FROM verta_fin.teste_camada "
                                                            "WHERE dia = :dia"));
    // Finding the row by a bound date also proves that the date was stored in a form that compares
    // equal, not merely one that reads back the same.
    select.setParam(QStringLiteral("dia"), QDate(2024, 12, 31));
    select.open();
    ASSERT_FALSE(select.eof());
    EXPECT_EQ(select.value(QStringLiteral("dia")).toDate(), QDate(2024, 12, 31));
    EXPECT_EQ(select.value(QStringLiteral("MOMENTO")).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    EXPECT_EQ(select.value(QStringLiteral("arquivo")).toByteArray(), bytes);
    EXPECT_TRUE(select.value(QStringLiteral("texto")).isNull());
    // A misspelt field must raise an error. Returning an invalid value would make it look the same
    // as a NULL column.
    EXPECT_THROW(select.value(QStringLiteral("inexistente")), ModuleError);
}

TEST_P(DatabaseLayerTest, ACommitStepCommitsAllPendingWorkAndTheTransactionGoesOn)
{
    db::Connection &connection = database->connection();
    connection.startTransaction();
    database->exec(QStringLiteral("INSERT INTO verta_fin.teste_camada (id) VALUES (1)"));
    db::ServerBlock block(connection);
    // The commit step applies to the whole session, so it also makes row 1 permanent, although
    // that was inserted before the block. The block must then leave a transaction open, because
    // the rollback below has to catch row 3.
    block.add(QStringLiteral("INSERT INTO verta_fin.teste_camada (id) VALUES (:id)")).addCommit();
    block.setParam(QStringLiteral("id"), 2);
    block.exec();
    EXPECT_TRUE(connection.inTransaction());
    database->exec(QStringLiteral("INSERT INTO verta_fin.teste_camada (id) VALUES (3)"));
    connection.rollback();
    EXPECT_EQ(count(), 2); // 1 and 2 were committed by the block, 3 was rolled back
}

TEST_P(DatabaseLayerTest, AFailingBlockUndoesItsOwnStepsOnlyAndTheTransactionStaysUsable)
{
    db::Connection &connection = database->connection();
    connection.startTransaction();
    database->exec(QStringLiteral("INSERT INTO verta_fin.teste_camada (id) VALUES (1)"));
    db::ServerBlock block(connection);
    // The first step is valid and the second names a table that does not exist, so row 2 has to be
    // undone although its own insert worked. Row 1 came before the block and must survive.
    // PostgreSQL refuses further statements after an error until a rollback, at least to a
    // savepoint, so the insert of row 4 shows that the block has cleaned up.
    block.add(QStringLiteral("INSERT INTO verta_fin.teste_camada (id) VALUES (2)"))
        .add(QStringLiteral("INSERT INTO verta_fin.tabela_que_nao_existe (id) VALUES (3)"));
    EXPECT_THROW(block.exec(), ModuleError);
    // the failed statement did not poison the transaction
    database->exec(QStringLiteral("INSERT INTO verta_fin.teste_camada (id) VALUES (4)"));
    connection.commit();
    // The two counts work together: two rows in total, and two among ids 1 and 4, leave no room
    // for row 2.
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count(QStringLiteral("id IN (1, 4)")), 2);
}

TEST_P(DatabaseLayerTest, AFailureCarriesTheEnginesMessageWithoutEchoingTheStatement)
{
    db::Query query(database->connection(), QStringLiteral("INSERT INTO verta_fin.tabela_que_nao_existe (id) VALUES (:id)"));
    query.setParam(QStringLiteral("id"), 1);
    try {
        query.exec();
        // Reached only when exec did not throw; FAIL ends the test here.
        FAIL();
    } catch (const ModuleError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("tabela_que_nao_existe"))) << error.what();
        // PostgreSQL puts ERROR: before its message and may add a LINE excerpt of the statement
        // with a caret under the fault. These must be gone, while the name of the table remains.
        EXPECT_FALSE(error.message().startsWith(QStringLiteral("ERROR:"))) << error.what();
        EXPECT_FALSE(error.message().contains(QStringLiteral("\nLINE "))) << error.what();
        EXPECT_FALSE(error.message().contains(u'^')) << error.what();
    }
}

TEST_P(DatabaseLayerTest, TransactionGuardRollsBackUnlessCommitted)
{
    {
        // Leaving the scope without commit must both undo the insert and end the transaction. The
        // second scope does the same work but commits, and its destructor must then leave the row
        // alone.
        db::TransactionGuard guard(database->connection());
        database->exec(QStringLiteral("INSERT INTO verta_fin.teste_camada (id) VALUES (1)"));
    }
    EXPECT_FALSE(database->connection().inTransaction());
    EXPECT_EQ(count(), 0);
    {
        db::TransactionGuard guard(database->connection());
        database->exec(QStringLiteral("INSERT INTO verta_fin.teste_camada (id) VALUES (1)"));
        guard.commit();
    }
    EXPECT_EQ(count(), 1);
}

TEST_P(DatabaseLayerTest, ConnectionsAreFoundByNameWithoutRegardToCase)
{
    // Comparing addresses proves that both spellings lead to the same object. For an unknown name
    // find returns nullptr, while byName throws.
    EXPECT_EQ(db::Connection::find(QStringLiteral("data_base")), &database->connection());
    EXPECT_EQ(&db::Connection::byName(QStringLiteral("DATA_BASE")), &database->connection());
    EXPECT_EQ(db::Connection::find(QStringLiteral("outra")), nullptr);
    EXPECT_THROW(db::Connection::byName(QStringLiteral("outra")), ModuleError);
}

TEST_P(DatabaseLayerTest, AnAttachedConnectionSharesTheHostSessionAndDetachingLeavesItOpen)
{
    // A QSqlDatabase is a handle, so this copy refers to the same underlying session as the
    // fixture's connection.
    QSqlDatabase host = database->session();
    db::Connection module(QStringLiteral("Modulo_Teste"));
    module.attach(host);
    module.startTransaction();
    db::Query(module, QStringLiteral("INSERT INTO verta_fin.teste_camada (id) VALUES (7)")).exec();
    // the host's own data set sees the uncommitted row: one session, one transaction
    EXPECT_EQ(count(QStringLiteral("id = 7")), 1);
    // The transaction was started through the module, yet the host's connection must report it
    // too. Otherwise the host might try to begin a second one on the same session.
    EXPECT_TRUE(database->connection().inTransaction());
    module.rollback();
    module.detach();
    EXPECT_TRUE(host.isOpen());
    EXPECT_EQ(count(QStringLiteral("id = 7")), 0);
}

TEST_P(DatabaseLayerTest, ReadingForwardAndBackToTheFirstRow)
{
    database->exec(QStringLiteral("INSERT INTO verta_fin.teste_camada (id) VALUES (1)"));
    database->exec(QStringLiteral("INSERT INTO verta_fin.teste_camada (id) VALUES (2)"));
    db::Query query(database->connection(), QStringLiteral("SELECT id FROM verta_fin.teste_camada ORDER BY id"));
    query.open();
    // After open the first row is already current, unlike a QSqlQuery, which starts before it.
    // Calling next first would skip a row.
    EXPECT_EQ(query.value(0).toInt(), 1);
    EXPECT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 2);
    EXPECT_FALSE(query.next());
    EXPECT_TRUE(query.eof());
    query.first();
    EXPECT_EQ(query.value(0).toInt(), 1);

    db::Query empty(database->connection(), QStringLiteral("SELECT id FROM verta_fin.teste_camada WHERE id > 9"));
    empty.open();
    EXPECT_TRUE(empty.isEmpty());
}

// On PostgreSQL a statement travels on libpq itself, in one round trip; what it reads must come with the
// types and values Qt's driver gives, which the screens and reports were written against.
TEST_P(DatabaseLayerTest, PostgresValuesComeAsQtsDriverGivesThem)
{
    if (GetParam() != testsupport::Engine::Postgres)
        GTEST_SKIP() << "the types of Qt's PostgreSQL driver";
    // The type is listed apart from the value because a NULL still has to carry the type of its
    // column. The sign matters for BIGINT: 4 is expected as ULongLong, -5 as LongLong. A
    // NUMERIC(15,2) arrives as a double already rounded, 12.345 as 12.35.
    const struct
    {
        const char *expression;
        int typeId;
        QVariant value;
    } cases[] = {
        {"CAST(2 AS SMALLINT)", QMetaType::Int, 2},
        {"CAST(-3 AS INTEGER)", QMetaType::Int, -3},
        {"CAST(4 AS BIGINT)", QMetaType::ULongLong, qulonglong(4)},
        {"CAST(-5 AS BIGINT)", QMetaType::LongLong, qlonglong(-5)},
        {"CAST(12.345 AS NUMERIC(15,2))", QMetaType::Double, 12.35},
        {"CAST(1.5 AS DOUBLE PRECISION)", QMetaType::Double, 1.5},
        {"TRUE", QMetaType::Bool, true},
        {"DATE '2024-02-29'", QMetaType::QDate, QDate(2024, 2, 29)},
        {"TIMESTAMP '2024-01-02 03:04:05.678'", QMetaType::QDateTime, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678))},
        {"TIME '10:11:12'", QMetaType::QTime, QTime(10, 11, 12)},
        {"CAST('Débito' AS VARCHAR(10))", QMetaType::QString, QStringLiteral("Débito")},
        {"decode('00ff27', 'hex')", QMetaType::QByteArray, QByteArray("\x00\xff'", 3)},
        {"CAST(NULL AS NUMERIC)", QMetaType::Double, QVariant()},
        {"CAST(NULL AS DATE)", QMetaType::QDate, QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        // PostgreSQL has no dual table of its own, so this statement relies on the test database
        // providing one.
        db::Query query(database->connection(), QStringLiteral("SELECT %1 AS v FROM dual").arg(QString::fromUtf8(c.expression)));
        query.open();
        ASSERT_FALSE(query.eof());
        const QVariant value = query.value(0);
        // Comparing two QVariants may convert between numeric types, so equal values alone would
        // not reveal a wrong type.
        EXPECT_EQ(value.typeId(), c.typeId);
        EXPECT_EQ(value.isNull(), c.value.isNull());
        // A typed NULL does not compare equal to the invalid QVariant in the table, so for NULLs
        // the type and isNull checks have to do.
        if (!c.value.isNull()) {
            EXPECT_EQ(value, c.value);
        }
    }
    db::Query scaled(database->connection(), QStringLiteral("SELECT valor, id FROM verta_fin.teste_camada"));
    scaled.open();
    // The table is empty in this test, so scale and type must come from the description of the
    // result, not from a row. NUMERIC(15,2) gives 2, and -1 is the answer for an INTEGER, which
    // has no scale.
    EXPECT_EQ(scaled.fieldScale(0), 2);
    EXPECT_EQ(scaled.fieldScale(1), -1);
    EXPECT_EQ(scaled.declaredTypeId(1), QMetaType::Int);
}

// Qt's driver reads a forward-only query a row at a time, and libpq keeps that way of reading for the next
// statement sent as this layer sends them: every row must still arrive.
TEST_P(DatabaseLayerTest, AQueryAfterAForwardOnlyQueryOfQtsDriverReadsEveryRow)
{
    for (int id = 1; id <= 3; ++id)
        database->exec(QStringLiteral("INSERT INTO verta_fin.teste_camada (id) VALUES (%1)").arg(id));
    {
        QSqlQuery driverQuery(database->session());
        driverQuery.setForwardOnly(true);
        ASSERT_TRUE(driverQuery.exec(QStringLiteral("SELECT id FROM verta_fin.teste_camada")));
        // Only one of the three rows is fetched before the driver's query is destroyed, so the
        // session is left with a forward-only result that was not read to the end.
        ASSERT_TRUE(driverQuery.next());
    }
    EXPECT_EQ(database->column(QStringLiteral("SELECT id FROM verta_fin.teste_camada ORDER BY id")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    db::Query update(database->connection(), QStringLiteral("UPDATE verta_fin.teste_camada SET texto = 'x' WHERE id > 1"));
    update.exec();
    // A write sent in the same situation must also report its count correctly: ids 2 and 3 match,
    // so 2.
    EXPECT_EQ(update.rowsAffected(), 2);
}

} // namespace

EXTRATO_DATABASE_TEST_SUITE(DatabaseLayerTest);
