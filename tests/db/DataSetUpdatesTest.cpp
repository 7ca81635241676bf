/*
 * Checks how a data set holds edits in its cache and writes them to a table. A typical case opens
 * the data set on the three rows 1:Alfa, 2:Beta and 3:Gama, edits by position in the view, and
 * then compares the cached rows with what a separate read of the table returns. Saving takes three
 * steps in a fixed order: apply inside a transaction, commit the transaction, then commit the
 * cache. The cases cover failed applies, cancelling, changed keys, statements that do nothing,
 * binary values and writing without the cache.
 */
#include "Connection.h"
#include "DataSetFixture.h"
#include "ModuleError.h"

using db::DataSet;
using Status = db::DataSet::UpdateStatus;

namespace {

class DataSetUpdatesTest : public DataSetFixture
{
protected:
    // The screens' way of saving: apply inside a transaction, commit, then mark the cache committed.
    void save(DataSet &dataSet)
    {
        // The guard comes first so that an exception from applyUpdates leaves without a commit and
        // everything written so far is rolled back. commitUpdates comes last: if the cache were
        // marked committed before the transaction was, a failing commit would lose the pending
        // changes.
        db::TransactionGuard transaction(database->connection());
        dataSet.applyUpdates();
        transaction.commit();
        dataSet.commitUpdates();
    }

    static void setName(DataSet &dataSet, int row, const QString &nome)
    {
        // The row is a zero-based position in the view, not a codigo. Earlier deletions shift it,
        // so callers count only the rows still visible.
        dataSet.moveTo(row);
        dataSet.edit();
        dataSet.setValue(QStringLiteral("nome"), nome);
        dataSet.post();
    }

    static void appendRow(DataSet &dataSet, int codigo, const QVariant &nome)
    {
        // A null nome is passed on as it is, which lets a caller cache a row that the table will
        // refuse. With cached updates on, post only puts the row in the cache.
        dataSet.append();
        dataSet.setValue(QStringLiteral("codigo"), codigo);
        dataSet.setValue(QStringLiteral("nome"), nome);
        dataSet.post();
    }
};

TEST_P(DataSetUpdatesTest, CachedChangesReachTheTableOnlyWhenApplied)
{
    auto dataSet = openDataSet();
    setName(*dataSet, 0, QStringLiteral("Alfa 2"));
    appendRow(*dataSet, 4, QStringLiteral("Delta"));
    // Position 1 is Beta. Once it is deleted, Gama moves up to 1 and Delta to 2, which is the
    // numbering the status checks below use.
    dataSet->moveTo(1);
    dataSet->deleteRecord();

    EXPECT_TRUE(dataSet->updatesPending());
    EXPECT_EQ(cachedRows(*dataSet), QStringList({"1:Alfa 2", "3:Gama", "4:Delta"})) << "deleted rows leave the view";
    EXPECT_EQ(dataSet->updateStatus(0), Status::Modified);
    EXPECT_EQ(dataSet->updateStatus(1), Status::Unmodified);
    EXPECT_EQ(dataSet->updateStatus(2), Status::Inserted);
    EXPECT_EQ(tableRows(), QStringList({"1:Alfa", "2:Beta", "3:Gama"})) << "nothing written before applyUpdates";

    save(*dataSet);
    EXPECT_EQ(tableRows(), QStringList({"1:Alfa 2", "3:Gama", "4:Delta"}));
    EXPECT_FALSE(dataSet->updatesPending());
    for (int row = 0; row < dataSet->recordCount(); ++row)
        EXPECT_EQ(dataSet->updateStatus(row), Status::Unmodified);
    dataSet->moveTo(0);
    EXPECT_EQ(dataSet->oldValue(QStringLiteral("nome")).toString(), QStringLiteral("Alfa 2")) << "committed: old := new";
}

TEST_P(DataSetUpdatesTest, AFailingApplyLeavesTheCacheForARetryAndTheTableUnchanged)
{
    auto dataSet = openDataSet();
    setName(*dataSet, 0, QStringLiteral("Alfa 2"));
    dataSet->moveTo(2);
    dataSet->deleteRecord();
    appendRow(*dataSet, 4, QVariant()); // nome is NOT NULL

    {
        // The guard has its own scope because its destructor does the rollback, and the checks
        // that follow need that to have happened. The valid change to Alfa and the deletion of
        // Gama must be undone together with the refused insert.
        db::TransactionGuard transaction(database->connection());
        EXPECT_THROW(dataSet->applyUpdates(), ModuleError);
    } // rolled back
    EXPECT_FALSE(database->connection().inTransaction());
    EXPECT_EQ(tableRows(), QStringList({"1:Alfa", "2:Beta", "3:Gama"}));
    EXPECT_TRUE(dataSet->updatesPending());
    EXPECT_EQ(cachedRows(*dataSet), QStringList({"1:Alfa 2", "2:Beta", "4:"}));
    EXPECT_EQ(dataSet->updateStatus(0), Status::Modified);
    EXPECT_EQ(dataSet->updateStatus(2), Status::Inserted);

    dataSet->commitUpdates();
    EXPECT_TRUE(dataSet->updatesPending()) << "rows that were never written are not marked committed";

    // With Gama deleted, position 2 is the appended row with codigo 4. Giving it a nome makes its
    // insert valid, and the next save has to write all three changes, not just the corrected one.
    setName(*dataSet, 2, QStringLiteral("Delta"));
    save(*dataSet);
    EXPECT_EQ(tableRows(), QStringList({"1:Alfa 2", "2:Beta", "4:Delta"}));
    EXPECT_FALSE(dataSet->updatesPending());
}

TEST_P(DataSetUpdatesTest, CancelUpdatesBringsBackWhatWasRead)
{
    auto dataSet = openDataSet();
    // Positions shift through this sequence. Deleting Alfa leaves Beta at 0 and Gama 2 at 1, Novo
    // is appended at 2, and the second deletion at 0 takes Beta. Gama 2 is then at 0, and after
    // cancelUpdates the same row is current again at its old place, with the name it was read
    // with.
    setName(*dataSet, 2, QStringLiteral("Gama 2"));
    dataSet->moveTo(0);
    dataSet->deleteRecord();
    appendRow(*dataSet, 9, QStringLiteral("Novo"));
    dataSet->moveTo(0);
    dataSet->deleteRecord(); // Beta
    dataSet->moveTo(0);      // Gama 2

    dataSet->cancelUpdates();
    EXPECT_FALSE(dataSet->updatesPending());
    EXPECT_EQ(cachedRows(*dataSet), QStringList({"1:Alfa", "2:Beta", "3:Gama"}));
    EXPECT_EQ(dataSet->value(QStringLiteral("nome")).toString(), QStringLiteral("Gama")) << "the current row stays current";

    // Saving after a cancel must find nothing to write: neither the new name, the two deletions
    // nor the row with codigo 9 may reach the table.
    save(*dataSet);
    EXPECT_EQ(tableRows(), QStringList({"1:Alfa", "2:Beta", "3:Gama"}));
}

TEST_P(DataSetUpdatesTest, OldParametersFindTheRowByTheKeyItWasReadWith)
{
    auto dataSet = openDataSet();
    // Beta goes from 2 to 20 before Alfa goes from 1 to 2. Each update must look for the key as
    // read, since a search for Beta under 20 would find nothing. Order counts too: were Alfa
    // written first, codigo 2 would still belong to Beta.
    dataSet->moveTo(1);
    dataSet->edit();
    dataSet->setValue(QStringLiteral("codigo"), 20);
    dataSet->post();
    dataSet->moveTo(0);
    dataSet->edit();
    dataSet->setValue(QStringLiteral("codigo"), 2); // the key row 2 gave up
    dataSet->post();
    save(*dataSet);
    EXPECT_EQ(tableRows(), QStringList({"2:Alfa", "3:Gama", "20:Beta"}));

    // Position 0 is Alfa, now stored under codigo 2. The delete has to look for 2; a data set
    // still holding the key 1 from the first read would miss the row.
    dataSet->moveTo(0);
    dataSet->deleteRecord();
    save(*dataSet);
    EXPECT_EQ(tableRows(), QStringList({"3:Gama", "20:Beta"})) << "the committed key is the old key from then on";
}

TEST_P(DataSetUpdatesTest, UnknownParametersBindNullAndCommentStatementsWriteNothing)
{
    // Statements made only of comments count as applied, so the cache is committed while the table
    // stays as it was. The object is declared before the data set variable that receives its
    // address, so it is destroyed after it.
    db::UpdateSql memoryOnly;
    memoryOnly.setInsertSql({QStringLiteral("/* inserido para permitir inserir */")});
    memoryOnly.setModifySql({QStringLiteral("/* inserido para permitir alterar */")});
    memoryOnly.setDeleteSql({QStringLiteral("  /* inserido para permitir excluir */"), QStringLiteral("-- nada")});
    auto dataSet = openDataSet();
    dataSet->setUpdateSql(&memoryOnly);
    setName(*dataSet, 0, QStringLiteral("Alfa 2"));
    appendRow(*dataSet, 4, QStringLiteral("Delta"));
    dataSet->moveTo(1);
    dataSet->deleteRecord();
    save(*dataSet);
    EXPECT_EQ(tableRows(), QStringList({"1:Alfa", "2:Beta", "3:Gama"}));
    EXPECT_EQ(cachedRows(*dataSet), QStringList({"1:Alfa 2", "3:Gama", "4:Delta"}));

    // The parameter :NAO_E_CAMPO matches no field, so it binds NULL instead of failing. The 7
    // given to valor below is therefore not what gets stored.
    updates.setInsertSql({QStringLiteral("INSERT INTO verta_fin.teste_dataset (codigo, nome, valor) "
                                         "VALUES (:CODIGO, :NOME, :NAO_E_CAMPO)")});
    dataSet->setUpdateSql(&updates);
    dataSet->append();
    dataSet->setValue(QStringLiteral("codigo"), 5);
    dataSet->setValue(QStringLiteral("nome"), QStringLiteral("Eta"));
    dataSet->setValue(QStringLiteral("valor"), 7);
    save(*dataSet);
    EXPECT_TRUE(database->scalar(QStringLiteral("SELECT valor FROM verta_fin.teste_dataset WHERE codigo = 5")).isNull());
}

TEST_P(DataSetUpdatesTest, ValuesWithQuotesAndSqlAreStoredLiterally)
{
    // The texts imitate a closing quote, a second statement, parameter names and a statement that
    // is only a comment. Each must come back unchanged, and the final count of 3 + 4 rows shows
    // that the DELETE inside one of them never ran.
    const QStringList hostile{
        QStringLiteral("O'Brien"),
        QStringLiteral("x'); DELETE FROM verta_fin.teste_dataset; --"),
        QStringLiteral(":NOME :OLD_CODIGO"),
        QStringLiteral("/* nada */"),
    };
    auto dataSet = openDataSet();
    for (int i = 0; i < hostile.size(); ++i)
        appendRow(*dataSet, 10 + i, hostile.at(i));
    save(*dataSet);
    for (int i = 0; i < hostile.size(); ++i)
        EXPECT_EQ(database->scalar(QStringLiteral("SELECT nome FROM verta_fin.teste_dataset WHERE codigo = :c"),
                                   {{QStringLiteral("c"), 10 + i}})
                      .toString(),
                  hostile.at(i));
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.teste_dataset")).toInt(), 3 + hostile.size());
}

TEST_P(DataSetUpdatesTest, AnUpdateThatFindsNoRowFails)
{
    auto dataSet = openDataSet();
    // The key is changed behind the data set, which still holds 3 as the old key. Its update then
    // matches no row, and that must raise an error: otherwise the change would be marked committed
    // without having been stored.
    database->exec(QStringLiteral("UPDATE verta_fin.teste_dataset SET codigo = 30 WHERE codigo = 3"));
    setName(*dataSet, 2, QStringLiteral("Gama 2"));
    {
        db::TransactionGuard transaction(database->connection());
        EXPECT_THROW(dataSet->applyUpdates(), ModuleError);
    }
    EXPECT_TRUE(dataSet->updatesPending());
    EXPECT_EQ(tableRows(), QStringList({"1:Alfa", "2:Beta", "30:Gama"}));
}

TEST_P(DataSetUpdatesTest, LargeObjectsAreWrittenAsBytes)
{
    // The length is explicit because the data starts with a zero byte, where a length taken from
    // the text would stop. Nine also counts the literal's terminating zero, so the value has zero
    // bytes at both ends.
    const QByteArray bytes("\x00\x01\xff'\\fim", 9);
    auto dataSet = openDataSet();
    dataSet->edit();
    dataSet->setValue(QStringLiteral("arquivo"), bytes);
    dataSet->post();
    save(*dataSet);
    // Reading again makes the comparison below test the stored bytes and not the value still in
    // the cache.
    dataSet->refresh();
    EXPECT_EQ(dataSet->fieldType(QStringLiteral("arquivo")), db::FieldType::Blob);
    EXPECT_EQ(dataSet->value(QStringLiteral("arquivo")).toByteArray(), bytes);
    EXPECT_EQ(dataSet->displayText(QStringLiteral("arquivo")), QStringLiteral("(BLOB)"));
}

TEST_P(DataSetUpdatesTest, WithoutCachedUpdatesPostAndDeleteWriteAtOnce)
{
    auto dataSet = openDataSet();
    dataSet->setCachedUpdates(false);
    setName(*dataSet, 0, QStringLiteral("Alfa 2"));
    EXPECT_EQ(tableRows(), QStringList({"1:Alfa 2", "2:Beta", "3:Gama"}));
    EXPECT_FALSE(dataSet->updatesPending());
    EXPECT_EQ(dataSet->oldValue(QStringLiteral("nome")).toString(), QStringLiteral("Alfa 2"));

    dataSet->moveTo(1);
    dataSet->deleteRecord();
    EXPECT_EQ(tableRows(), QStringList({"1:Alfa 2", "3:Gama"}));

    dataSet->append();
    dataSet->setValue(QStringLiteral("codigo"), 4);
    // The refused row keeps its codigo 4 as well as its state, so only nome has to be set before
    // the second post.
    EXPECT_THROW(dataSet->post(), ModuleError); // nome is NOT NULL
    EXPECT_EQ(dataSet->state(), DataSet::State::Insert) << "a failed write keeps the row being edited";
    dataSet->setValue(QStringLiteral("nome"), QStringLiteral("Delta"));
    dataSet->post();
    EXPECT_EQ(tableRows(), QStringList({"1:Alfa 2", "3:Gama", "4:Delta"}));
}

TEST_P(DataSetUpdatesTest, CachedUpdatesCannotBeTurnedOffWithChangesPending)
{
    auto dataSet = openDataSet();
    setName(*dataSet, 0, QStringLiteral("Alfa 2"));
    // Turning the cache off is refused while a change waits, and the setting must still be on
    // after the exception.
    EXPECT_THROW(dataSet->setCachedUpdates(false), ModuleError);
    EXPECT_TRUE(dataSet->cachedUpdates());
}

TEST_P(DataSetUpdatesTest, ThousandsOfRowsAreReadAppliedAndCommitted)
{
    DataSet dataSet;
    dataSet.setSql(QStringLiteral("SELECT codigo, nome, valor, data, arquivo FROM verta_fin.teste_dataset ORDER BY codigo"));
    dataSet.setUpdateSql(&updates);
    dataSet.open();
    const int count = 3000;
    // The new keys run from 100 to 3099, clear of the three rows already there.
    for (int i = 0; i < count; ++i)
        appendRow(dataSet, 100 + i, QStringLiteral("Linha %1").arg(i));
    save(dataSet);
    dataSet.refresh();
    EXPECT_EQ(dataSet.recordCount(), 3 + count);
    // There is no call to next here: deleting a row makes the following one current, and eof is
    // reached when the last is gone. Advancing as well would skip every second row.
    for (dataSet.first(); !dataSet.eof();)
        dataSet.deleteRecord();
    EXPECT_TRUE(dataSet.eof());
    save(dataSet);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.teste_dataset")).toInt(), 0);
}

EXTRATO_DATABASE_TEST_SUITE(DataSetUpdatesTest);

} // namespace
