// Two workstations on one database, each on its own session and thread: a write that decides on what it
// reads waits for a write of the same account and then decides on what that one left; writes of other
// accounts go on; a busy embedded database is waited for and then reported in the module's words.
#include "ErpDatabase.h"
#include "DatabaseFailure.h"
#include "ModuleError.h"
#include "StatementLock.h"
#include "StatementRows.h"
#include "StatementUndo.h"
#include "TestDatabase.h"

#include <QDate>
#include <future>
#include <gtest/gtest.h>

using testsupport::DatabaseTest;
using testsupport::Engine;

namespace {

using namespace std::chrono_literals;

// Statements 1 (account 100) and 2 (account 101), both imported and open, two items each.
class WorkstationLocksTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        testsupport::StatementRows rows(*database);
        rows.basicAccount();
        rows.account(101, 10, QStringLiteral("777"), QStringLiteral("OUTRA"), 1);
        for (int statement : {1, 2}) {
            rows.statement(statement, 99 + statement, QDate(2024, 5, 2), QStringLiteral("A"), QStringLiteral("A"));
            rows.item(statement * 10 + 1, statement, 1, QStringLiteral("DEB"), 1, QStringLiteral("A"));
            rows.item(statement * 10 + 2, statement, 1, QStringLiteral("CRE"), 2, QStringLiteral("A"));
        }
    }

    // The undo of an import of the second workstation, run on a thread and a session of its own.
    std::future<statement::UndoOutcome> undoElsewhere(int idExtratoBancario, const QString &urlOptions = QString())
    {
        return std::async(std::launch::async, [this, idExtratoBancario, urlOptions] {
            const QString name = QStringLiteral("estacao2");
            statement::UndoOutcome outcome;
            {
                QSqlDatabase session = erp::openSession(erp::DatabaseUrl::parse(database->url() + urlOptions), name);
                m_second.attach(session);
                try {
                    outcome = statement::desfazerImportacao(m_second, idExtratoBancario);
                } catch (...) {
                    m_second.detach();
                    session = QSqlDatabase();
                    erp::closeSession(name);
                    throw;
                }
                m_second.detach();
            }
            erp::closeSession(name);
            return outcome;
        });
    }

    int items(int statement)
    {
        return database->scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM WHERE ID_EXTRATO_BANCARIO = :id"),
                                {{QStringLiteral("id"), statement}})
            .toInt();
    }

    // The first workstation's write of an account: its statement conciliated inside the locked transaction.
    void conciliate(int statement)
    {
        database->exec(QStringLiteral("UPDATE VERTA_FIN.EXTRATO_BANCARIO SET SITUACAO = 'C' WHERE ID_EXTRATO_BANCARIO = :id"),
                       {{QStringLiteral("id"), statement}});
    }

private:
    db::Connection m_second{QStringLiteral("Estacao2")};
};

TEST_P(WorkstationLocksTest, AnUndoWaitsForAWriteOfTheSameAccountAndDecidesOnWhatItLeft)
{
    db::TransactionGuard writing(database->connection(), statement::accountLock(100));
    conciliate(1);
    std::future<statement::UndoOutcome> undo = undoElsewhere(1);
    EXPECT_EQ(undo.wait_for(700ms), std::future_status::timeout) << "the undo did not wait for the write of its account";
    writing.commit();
    EXPECT_EQ(undo.get(), statement::UndoOutcome::Conciliated);
    EXPECT_EQ(items(1), 2);
}

TEST_P(WorkstationLocksTest, WritesOfAnotherAccountDoNotWait)
{
    if (GetParam() == Engine::Sqlite)
        GTEST_SKIP() << "the embedded database has one writer at a time";
    db::TransactionGuard writing(database->connection(), statement::accountLock(100));
    conciliate(1);
    std::future<statement::UndoOutcome> undo = undoElsewhere(2);
    ASSERT_EQ(undo.wait_for(10s), std::future_status::ready) << "an undo of another account waited";
    EXPECT_EQ(undo.get(), statement::UndoOutcome::Done);
    EXPECT_EQ(items(2), 0);
    writing.commit();
}

TEST_P(WorkstationLocksTest, ABusyEmbeddedDatabaseIsWaitedForThenReportedInTheModulesWords)
{
    if (GetParam() == Engine::Postgres)
        GTEST_SKIP() << "PostgreSQL waits for the lock of the account";
    db::TransactionGuard writing(database->connection(), statement::accountLock(100));
    conciliate(1);
    std::future<statement::UndoOutcome> undo = undoElsewhere(2, QStringLiteral("?wait=1"));
    try {
        undo.get();
        ADD_FAILURE() << "the busy database was not reported";
    } catch (const DatabaseBusy &busy) {
        EXPECT_EQ(busy.message(), QStringLiteral("O banco de dados está em uso por outra estação de trabalho. Aguarde alguns "
                                                 "instantes e tente novamente."));
    }
    writing.commit();
    EXPECT_EQ(items(2), 2);
}

} // namespace

EXTRATO_DATABASE_TEST_SUITE(WorkstationLocksTest);
