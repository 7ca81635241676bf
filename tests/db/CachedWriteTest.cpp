/*
 * Checks the order in which db::writeCachedUpdates runs its steps around a cached change, and what
 * is left when one of them throws. Each case edits one row, lets the steps log themselves into
 * ran, and compares that log, the stored table and the cache.
 */
#include "CachedWrite.h"
#include "Connection.h"
#include "DataSetFixture.h"
#include "ModuleError.h"

namespace {

using Steps = QStringList;

class CachedWriteTest : public DataSetFixture
{
};

struct Case
{
    const char *name;
    QString failingStep; // the step that throws; empty: none does
    // expected
    Steps ran;
    QStringList stored;
    // Whether the change still waits in the cache afterwards; true for each failing case.
    bool pending;
};

// Each step, and the asking for the lock, notes its name and whether a transaction was open; the failing one
// throws after noting.
TEST_P(CachedWriteTest, StepsRunAroundTheUpdatesInOneTransactionRolledBackOnAnyFailure)
{
    const QStringList written{"1:Alfa 2", "2:Beta", "3:Gama"};
    const QStringList asRead{"1:Alfa", "2:Beta", "3:Gama"};
    // onFailure is expected without the transaction suffix, so the rollback has to come before it.
    // A failure in beforeTransaction ends the run before the lock is asked for.
    const Case cases[] = {
        {"no failure", QString(), {"beforeTransaction", "lock", "beforeApply in transaction", "afterApply in transaction"}, written, false},
        {"the post before the transaction", "beforeTransaction", {"beforeTransaction", "onFailure"}, asRead, true},
        {"a check in the transaction", "beforeApply",
         {"beforeTransaction", "lock", "beforeApply in transaction", "onFailure"}, asRead, true},
        {"a step after the updates were applied", "afterApply",
         {"beforeTransaction", "lock", "beforeApply in transaction", "afterApply in transaction", "onFailure"}, asRead, true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // The case without a failure stores Alfa 2, so the row is set back before the next data
        // set reads it.
        database->exec(QStringLiteral("UPDATE verta_fin.teste_dataset SET nome = 'Alfa' WHERE codigo = 1"));
        auto dataSet = openDataSet();
        db::Connection &connection = dataSet->connection();
        dataSet->edit();
        dataSet->setValue(QStringLiteral("nome"), QStringLiteral("Alfa 2"));

        Steps ran;
        const auto step = [&](const QString &name) {
            // The name is copied because the returned function outlives the call that received it;
            // the log and the connection live until the case ends.
            return [&, name] {
                ran << (connection.inTransaction() ? name + QStringLiteral(" in transaction") : name);
                if (name == test.failingStep)
                    throw ModuleError(name);
            };
        };
        const db::CachedWriteSteps steps{
            .beforeTransaction =
                [&] {
                    // Posting before the step can throw puts the edit in the cache, so even the
                    // earliest failure leaves it pending.
                    dataSet->post();
                    step(QStringLiteral("beforeTransaction"))();
                },
            .beforeApply = step(QStringLiteral("beforeApply")),
            .afterApply = step(QStringLiteral("afterApply")),
            .onFailure = [&] { ran << (connection.inTransaction() ? QStringLiteral("onFailure in transaction") : QStringLiteral("onFailure")); },
        };
        const auto lock = [&]() -> std::optional<db::WriteLock> {
            // Logged without the transaction state, so the expected lists fix only its place among
            // the steps.
            ran << QStringLiteral("lock");
            return db::WriteLock{7, 1};
        };
        if (test.failingStep.isEmpty())
            db::writeCachedUpdates(*dataSet, lock, steps);
        else
            EXPECT_THROW(db::writeCachedUpdates(*dataSet, lock, steps), ModuleError);

        EXPECT_EQ(ran, test.ran);
        // Holds for success and failure alike: no case may leave a transaction open.
        EXPECT_FALSE(connection.inTransaction());
        EXPECT_EQ(tableRows(), test.stored);
        EXPECT_EQ(dataSet->updatesPending(), test.pending);
        EXPECT_EQ(cachedRows(*dataSet), written) << "a failed write keeps the change in the cache for another try";
    }
}

EXTRATO_DATABASE_TEST_SUITE(CachedWriteTest);

} // namespace
