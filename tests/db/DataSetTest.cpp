/*
 * Takes a data set through its life, from opening and walking the rows to editing, posting,
 * applying and closing, and checks its state, position, rows and events on the way. Edits are kept
 * in the data set until applyUpdates writes them, so most checks here need no look at the table.
 * The event and refusal tests are driven by tables of cases: a prepare step brings a freshly
 * opened data set to the wanted state, then the observer or handler is installed, and the action's
 * effect is compared with a list of event names or with a snapshot taken before it.
 */
#include "Connection.h"
#include "DataSetFixture.h"
#include "DatabaseFailure.h"
#include "ModuleError.h"

#include <functional>

using db::DataSet;
using State = db::DataSet::State;

namespace {

class DataSetTest : public DataSetFixture
{
};

TEST_P(DataSetTest, OpenReadsEveryRowAndNavigatesLikeADelphiDataSet)
{
    auto dataSet = openDataSet();
    ASSERT_TRUE(dataSet->isOpen());
    EXPECT_EQ(dataSet->state(), State::Browse);
    EXPECT_EQ(dataSet->recordCount(), 3);
    EXPECT_EQ(dataSet->fieldCount(), 5);
    EXPECT_EQ(dataSet->fieldIndex(QStringLiteral("NoMe")), 1);
    // Asking for the index of an unknown name gives -1, while reading a value by such a name
    // throws, as checked further down.
    EXPECT_EQ(dataSet->fieldIndex(QStringLiteral("nenhum")), -1);
    EXPECT_EQ(dataSet->fieldType(QStringLiteral("codigo")), db::FieldType::Integer);
    EXPECT_EQ(dataSet->fieldType(QStringLiteral("nome")), db::FieldType::Text);
    EXPECT_EQ(dataSet->fieldType(QStringLiteral("valor")), db::FieldType::Money);
    EXPECT_EQ(dataSet->fieldType(QStringLiteral("data")), db::FieldType::Date);

    // Just after opening, bof is set on row 0; it tells how the row was reached, not merely which
    // row is current.
    EXPECT_TRUE(dataSet->bof());
    EXPECT_FALSE(dataSet->eof());
    EXPECT_EQ(dataSet->currentRow(), 0);
    EXPECT_EQ(dataSet->value(QStringLiteral("NOME")).toString(), QStringLiteral("Alfa"));
    EXPECT_EQ(dataSet->value(QStringLiteral("data")).toDate(), QDate(2024, 1, 5));
    EXPECT_THROW(dataSet->value(QStringLiteral("nenhum")), ModuleError);

    QStringList walked;
    // eof turns true only when next is called on the last row, not on arriving there. Otherwise
    // this loop would leave out Gama.
    for (dataSet->first(); !dataSet->eof(); dataSet->next())
        walked << dataSet->value(QStringLiteral("nome")).toString();
    EXPECT_EQ(walked, QStringList({"Alfa", "Beta", "Gama"}));
    EXPECT_EQ(dataSet->currentRow(), 2) << "eof stays on the last row";
    EXPECT_TRUE(dataSet->isNull(QStringLiteral("valor")));

    walked.clear();
    // The mirror of the loop above: bof is set by a prior that finds no earlier row.
    for (dataSet->last(); !dataSet->bof(); dataSet->prior())
        walked << dataSet->value(QStringLiteral("nome")).toString();
    EXPECT_EQ(walked, QStringList({"Gama", "Beta", "Alfa"}));

    // The backward walk left bof set; moving to a middle row must clear it.
    dataSet->moveTo(1);
    EXPECT_FALSE(dataSet->bof());
    EXPECT_FALSE(dataSet->eof());
    EXPECT_EQ(dataSet->value(QStringLiteral("valor")).toDouble(), -3.0);
    // Valid rows are 0 to 2. A row out of range is an error and is not brought back to the nearest
    // one.
    EXPECT_THROW(dataSet->moveTo(3), ModuleError);

    dataSet->close();
    EXPECT_FALSE(dataSet->isOpen());
    EXPECT_EQ(dataSet->recordCount(), 0);
    // A closed data set still answers recordCount with 0, but moving in it throws.
    EXPECT_THROW(dataSet->next(), ModuleError);
}

TEST_P(DataSetTest, NumberAndDateColumnsAreKnownByTheirDeclarationAlsoWithoutRows)
{
    db::DataSet dataSet;
    // No key is below 0, so there is no value to judge a type by, and the subselect puts the
    // columns one step away from the table.
    dataSet.setSql({QStringLiteral("SELECT * FROM (SELECT codigo, nome, valor, data FROM verta_fin.teste_dataset) t"),
                    QStringLiteral("WHERE codigo < 0")});
    dataSet.open();
    ASSERT_TRUE(dataSet.isEmpty());
    EXPECT_EQ(dataSet.fieldType(QStringLiteral("codigo")), db::FieldType::Integer);
    EXPECT_EQ(dataSet.fieldType(QStringLiteral("valor")), db::FieldType::Money);
    EXPECT_EQ(dataSet.fieldType(QStringLiteral("data")), db::FieldType::Date);
    // typed text is converted by the column's class from the first new row on
    dataSet.append();
    dataSet.setValue(QStringLiteral("data"), QStringLiteral("29/02/2024"));
    // Compared as QVariant, so the type must be a date too, not just text that converts to one.
    EXPECT_EQ(dataSet.value(QStringLiteral("data")), QVariant(QDate(2024, 2, 29)));
}

TEST_P(DataSetTest, ParametersAreBoundByNameAndRefreshReadsAgain)
{
    DataSet dataSet;
    // The name is reported as written in the statement, but it can be set in any case.
    dataSet.setSql(QStringLiteral("SELECT nome FROM verta_fin.teste_dataset WHERE codigo >= :Minimo ORDER BY codigo"));
    EXPECT_EQ(dataSet.parameterNames(), QStringList({"Minimo"}));
    dataSet.setParam(QStringLiteral("MINIMO"), 2);
    dataSet.open();
    EXPECT_EQ(dataSet.recordCount(), 2);

    addRow(4, QStringLiteral("Delta"), 1, QVariant());
    // Leaves row 0, so that finding row 0 after the refresh proves the position was reset.
    dataSet.next();
    dataSet.refresh();
    EXPECT_EQ(dataSet.recordCount(), 3);
    EXPECT_EQ(dataSet.currentRow(), 0) << "refresh keeps nothing, not even the position";

    // No key reaches 9, so the result is empty: bof and eof are both set, the row is -1, and a
    // field reads as null instead of throwing. Deleting still throws, since there is no record to
    // delete.
    dataSet.setParam(QStringLiteral("minimo"), 9);
    dataSet.refresh();
    EXPECT_TRUE(dataSet.isEmpty());
    EXPECT_TRUE(dataSet.bof());
    EXPECT_TRUE(dataSet.eof());
    EXPECT_EQ(dataSet.currentRow(), -1);
    EXPECT_TRUE(dataSet.value(QStringLiteral("nome")).isNull());
    EXPECT_THROW(dataSet.deleteRecord(), ModuleError);
}

TEST_P(DataSetTest, SettingAFieldNeedsInsertOrEditState)
{
    auto dataSet = openDataSet();
    // In Browse state a value is refused; setting one does not start an edit by itself.
    EXPECT_THROW(dataSet->setValue(QStringLiteral("nome"), QStringLiteral("x")), ModuleError);

    dataSet->edit();
    EXPECT_EQ(dataSet->state(), State::Edit);
    dataSet->setValue(QStringLiteral("nome"), QStringLiteral("Alfa 2"));
    EXPECT_EQ(dataSet->value(QStringLiteral("nome")).toString(), QStringLiteral("Alfa 2"));
    // oldValue keeps what the field held before the edit, while value already gives the new text.
    EXPECT_EQ(dataSet->oldValue(QStringLiteral("nome")).toString(), QStringLiteral("Alfa"));
    dataSet->cancel();
    EXPECT_EQ(dataSet->state(), State::Browse);
    EXPECT_EQ(dataSet->value(QStringLiteral("nome")).toString(), QStringLiteral("Alfa"));

    dataSet->insert();
    EXPECT_EQ(dataSet->state(), State::Insert);
    EXPECT_EQ(dataSet->currentRow(), 0) << "insert puts the new row before the current one";
    EXPECT_EQ(dataSet->recordCount(), 4);
    for (int field = 0; field < dataSet->fieldCount(); ++field)
        EXPECT_TRUE(dataSet->value(0, field).isNull()) << "a new row starts with null fields";
    // Cancelling an insert removes the new row and returns to the one it was put in front of.
    dataSet->cancel();
    EXPECT_EQ(dataSet->recordCount(), 3);
    EXPECT_EQ(dataSet->value(QStringLiteral("nome")).toString(), QStringLiteral("Alfa"));

    // Starts from a middle row to show that append goes to the end wherever the current row is.
    dataSet->moveTo(1);
    dataSet->append();
    EXPECT_EQ(dataSet->currentRow(), 3);
    dataSet->setValue(QStringLiteral("codigo"), 7);
    dataSet->setValue(QStringLiteral("valor"), QStringLiteral("1.234,5"));
    dataSet->setValue(QStringLiteral("data"), QStringLiteral("31/12/2024"));
    dataSet->setValue(QStringLiteral("nome"), QString());
    EXPECT_EQ(dataSet->value(QStringLiteral("valor")).toDouble(), 1234.5) << "typed text in Brazilian notation";
    EXPECT_EQ(dataSet->value(QStringLiteral("data")).toDate(), QDate(2024, 12, 31));
    EXPECT_TRUE(dataSet->isNull(QStringLiteral("nome"))) << "empty text is null";
    EXPECT_THROW(dataSet->setValue(QStringLiteral("valor"), QStringLiteral("dez")), ModuleError);
    // The refused text above left the row in Insert state with its other fields intact, so it can
    // still be posted. Posting a null nome works although the column is NOT NULL, because post
    // does not reach the database.
    dataSet->post();
    EXPECT_EQ(dataSet->state(), State::Browse);
    EXPECT_EQ(dataSet->updateStatus(), DataSet::UpdateStatus::Inserted);
}

TEST_P(DataSetTest, LeavingARecordPostsItWhenChangedAndDropsAnUntouchedNewOne)
{
    auto dataSet = openDataSet();
    dataSet->edit();
    dataSet->setValue(QStringLiteral("nome"), QStringLiteral("Alfa 2"));
    // Moving off a changed row posts it. The current row is now 1, so the posted one is asked for
    // by its number.
    dataSet->next();
    EXPECT_EQ(dataSet->state(), State::Browse);
    EXPECT_EQ(dataSet->updateStatus(0), DataSet::UpdateStatus::Modified);
    EXPECT_EQ(dataSet->value(0, 1).toString(), QStringLiteral("Alfa 2"));

    dataSet->append();
    dataSet->moveTo(0);
    EXPECT_EQ(dataSet->recordCount(), 3) << "a new row nobody typed into is dropped";
    EXPECT_EQ(dataSet->currentRow(), 0);

    // The insert makes the order Alfa, new row, Beta, Gama, so row 2 means Beta. Leaving drops the
    // untouched new row and Beta slides to row 1; the move must follow the record and not the
    // number, or it would end on Gama.
    dataSet->moveTo(1);
    dataSet->insert();
    dataSet->moveTo(2);
    EXPECT_EQ(dataSet->currentRow(), 1) << "the row asked for, wherever dropping the new row left it";
    EXPECT_EQ(dataSet->value(QStringLiteral("nome")).toString(), QStringLiteral("Beta"));
}

TEST_P(DataSetTest, NewRecordHandlerSeesInsertStateAndItsDefaultsDoNotCountAsTyping)
{
    auto dataSet = openDataSet();
    // Starts as Inactive, so the check below also fails if the handler is not called.
    State stateInHandler = State::Inactive;
    QObject::connect(dataSet.get(), &DataSet::onNewRecord, [&] {
        stateInHandler = dataSet->state();
        // setValue works here only because the state is already Insert when the signal comes.
        dataSet->setValue(QStringLiteral("valor"), 0);
    });
    dataSet->append();
    EXPECT_EQ(stateInHandler, State::Insert);
    EXPECT_EQ(dataSet->value(QStringLiteral("valor")).toInt(), 0);
    EXPECT_FALSE(dataSet->modified());
    // With only a default in it the row counts as untouched, so moving away drops it and three
    // rows remain.
    dataSet->first();
    EXPECT_EQ(dataSet->recordCount(), 3);
}

TEST_P(DataSetTest, EditOnAnEmptyDataSetInserts)
{
    database->exec(QStringLiteral("DELETE FROM verta_fin.teste_dataset"));
    auto dataSet = openDataSet();
    // There is no row to edit, so edit starts a new one instead of failing.
    dataSet->edit();
    EXPECT_EQ(dataSet->state(), State::Insert);
    EXPECT_EQ(dataSet->recordCount(), 1);
}

using Before = DataSet::BeforeEvent;

// The "before" handlers of the data set, by name.
const std::vector<std::pair<const char *, Before>> BeforeEvents{
    {"beforeOpen", Before::Open}, {"beforeClose", Before::Close},   {"beforeInsert", Before::Insert},
    {"beforeEdit", Before::Edit}, {"beforePost", Before::Post},     {"beforeCancel", Before::Cancel},
    {"beforeDelete", Before::Delete},
};

// Every event of the data set, its "before" handlers asked and its signals, recorded by name in the
// order they come.
struct EventLog
{
    // The handlers and connections hold the address of this object, so a log must stay where it
    // was built and not be copied. It records only what happens after it is attached.
    explicit EventLog(DataSet &dataSet)
    {
        for (const auto &[name, event] : BeforeEvents) {
            const QString text = QString::fromLatin1(name);
            // A default Decision lets the action go on, so the log watches without stopping
            // anything.
            dataSet.setBeforeHandler(event, [this, text] {
                names << text;
                return DataSet::Decision();
            });
        }
        // These signals take no arguments, so their member pointers share one type and a single
        // loop can connect them.
        const std::vector<std::pair<const char *, void (DataSet::*)()>> notifications{
            {"afterOpen", &DataSet::afterOpen},     {"afterClose", &DataSet::afterClose},
            {"afterScroll", &DataSet::afterScroll}, {"afterInsert", &DataSet::afterInsert},
            {"onNewRecord", &DataSet::onNewRecord}, {"afterEdit", &DataSet::afterEdit},
            {"afterPost", &DataSet::afterPost},     {"afterCancel", &DataSet::afterCancel},
            {"afterDelete", &DataSet::afterDelete},
        };
        for (const auto &[name, signal] : notifications) {
            const QString text = QString::fromLatin1(name);
            // The data set is also the context object, so the slot runs directly in its thread and
            // the names are kept in the order of emission.
            QObject::connect(&dataSet, signal, &dataSet, [this, text] { names << text; });
        }
    }
    QStringList names;
};

// What prepare does is not recorded; expected lists only the events of action.
struct EventCase
{
    const char *name;
    std::function<void(DataSet &)> prepare;
    std::function<void(DataSet &)> action;
    QStringList expected;
};

void nothing(DataSet &) {}
// Leaves the first row changed but not posted, the starting point for the cases on posting,
// cancelling and leaving a record.
void editName(DataSet &dataSet)
{
    dataSet.edit();
    dataSet.setValue(QStringLiteral("nome"), QStringLiteral("Outro"));
}

TEST_P(DataSetTest, EventsComeInTheOrderOfADelphiDataSet)
{
    // Several actions are made of others. Refresh is a close and an open, deleting a row still
    // being inserted is a cancel, and inserting after typing posts first. Calling first on an
    // untouched new row scrolls twice, once when the row is dropped and once for the move itself.
    // A next past the end still scrolls, while edit during an edit and post in browse raise
    // nothing.
    const std::vector<EventCase> cases{
        {"open", [](DataSet &d) { d.close(); }, [](DataSet &d) { d.open(); }, {"beforeOpen", "afterOpen", "afterScroll"}},
        {"close", nothing, [](DataSet &d) { d.close(); }, {"beforeClose", "afterClose"}},
        {"refresh", nothing, [](DataSet &d) { d.refresh(); },
         {"beforeClose", "afterClose", "beforeOpen", "afterOpen", "afterScroll"}},
        {"insert", nothing, [](DataSet &d) { d.insert(); }, {"beforeInsert", "onNewRecord", "afterInsert", "afterScroll"}},
        {"append", nothing, [](DataSet &d) { d.append(); }, {"beforeInsert", "onNewRecord", "afterInsert", "afterScroll"}},
        {"edit", nothing, [](DataSet &d) { d.edit(); }, {"beforeEdit", "afterEdit"}},
        {"edit while editing", [](DataSet &d) { d.edit(); }, [](DataSet &d) { d.edit(); }, {}},
        {"post", editName, [](DataSet &d) { d.post(); }, {"beforePost", "afterPost"}},
        {"post in browse", nothing, [](DataSet &d) { d.post(); }, {}},
        {"cancel edit", editName, [](DataSet &d) { d.cancel(); }, {"beforeCancel", "afterCancel"}},
        {"cancel insert", [](DataSet &d) { d.insert(); }, [](DataSet &d) { d.cancel(); },
         {"beforeCancel", "afterCancel", "afterScroll"}},
        {"delete", nothing, [](DataSet &d) { d.deleteRecord(); }, {"beforeDelete", "afterDelete", "afterScroll"}},
        {"delete while inserting", [](DataSet &d) { d.insert(); }, [](DataSet &d) { d.deleteRecord(); },
         {"beforeCancel", "afterCancel", "afterScroll"}},
        {"next", nothing, [](DataSet &d) { d.next(); }, {"afterScroll"}},
        {"next past the end", [](DataSet &d) { d.last(); }, [](DataSet &d) { d.next(); }, {"afterScroll"}},
        {"next after typing", editName, [](DataSet &d) { d.next(); }, {"beforePost", "afterPost", "afterScroll"}},
        {"first from an untouched new row", [](DataSet &d) { d.append(); }, [](DataSet &d) { d.first(); },
         {"beforeCancel", "afterCancel", "afterScroll", "afterScroll"}},
        {"insert after typing", editName, [](DataSet &d) { d.insert(); },
         {"beforePost", "afterPost", "beforeInsert", "onNewRecord", "afterInsert", "afterScroll"}},
        {"cancelUpdates while editing", editName, [](DataSet &d) { d.cancelUpdates(); }, {"beforeCancel", "afterCancel"}},
        {"applyUpdates while editing", editName, [](DataSet &d) { d.applyUpdates(); }, {"beforePost", "afterPost"}},
    };
    for (const EventCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto dataSet = openDataSet();
        c.prepare(*dataSet);
        // Attached after prepare, so that its events stay out of the list.
        EventLog log(*dataSet);
        c.action(*dataSet);
        EXPECT_EQ(log.names, c.expected);
    }
}

TEST_P(DataSetTest, OpeningAnEmptyResultDoesNotScroll)
{
    // afterScroll tells of a row to stand on; with no rows, opening ends at afterOpen.
    database->exec(QStringLiteral("DELETE FROM verta_fin.teste_dataset"));
    DataSet dataSet;
    dataSet.setSql(QStringLiteral("SELECT codigo FROM verta_fin.teste_dataset"));
    EventLog log(dataSet);
    dataSet.open();
    EXPECT_EQ(log.names, QStringList({"beforeOpen", "afterOpen"}));
}

// The event is the one whose handler refuses, which need not carry the action's name: moving to
// the next row after typing is stopped by Post.
struct RefusalCase
{
    const char *name;
    Before event;
    std::function<void(DataSet &)> prepare;
    std::function<void(DataSet &)> action;
};

// What the test can see of a data set: state, position, rows and the current name.
QString snapshot(const DataSet &dataSet)
{
    // A closed data set has no field to read, so the name is left empty then. The last part tells
    // a posted change still waiting to be applied from a row that was not touched.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(int(dataSet.state()))
        .arg(dataSet.currentRow())
        .arg(dataSet.recordCount())
        .arg(dataSet.isOpen() ? dataSet.value(QStringLiteral("nome")).toString() : QString())
        .arg(int(dataSet.updatesPending()));
}

const std::vector<RefusalCase> RefusalCases{
    {"beforeOpen", Before::Open, [](DataSet &d) { d.close(); }, [](DataSet &d) { d.open(); }},
    {"beforeClose", Before::Close, nothing, [](DataSet &d) { d.close(); }},
    {"beforeInsert", Before::Insert, nothing, [](DataSet &d) { d.insert(); }},
    {"beforeEdit", Before::Edit, nothing, [](DataSet &d) { d.edit(); }},
    {"beforePost", Before::Post, editName, [](DataSet &d) { d.post(); }},
    {"beforePost on leaving", Before::Post, editName, [](DataSet &d) { d.next(); }},
    {"beforeCancel", Before::Cancel, editName, [](DataSet &d) { d.cancel(); }},
    {"beforeDelete", Before::Delete, nothing, [](DataSet &d) { d.deleteRecord(); }},
};

TEST_P(DataSetTest, ABeforeHandlersRefusalStopsTheActionWithItsTextAndLeavesTheDataSetAsItWas)
{
    // Each case runs the same action three times on one data set: refused with a text, refused
    // without, and with no handler. The later rounds need no second prepare, because a refusal
    // must leave everything as prepare left it.
    for (const RefusalCase &c : RefusalCases) {
        SCOPED_TRACE(c.name);
        auto dataSet = openDataSet();
        c.prepare(*dataSet);
        const QString before = snapshot(*dataSet);
        dataSet->setBeforeHandler(c.event, [] { return db::Refusal{QStringLiteral("recusado")}; });
        // Abort has its own clause ahead of ModuleError, so a silent stop is reported as a failure
        // here even if one type derives from the other.
        try {
            c.action(*dataSet);
            ADD_FAILURE() << "the action went through";
        } catch (const Abort &) {
            ADD_FAILURE() << "a refusal with a text is not silent";
        } catch (const ModuleError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("recusado"));
        }
        EXPECT_EQ(snapshot(*dataSet), before);

        dataSet->setBeforeHandler(c.event, [] { return db::Refusal{}; });
        EXPECT_THROW(c.action(*dataSet), Abort) << "a refusal without a text stops the action silently";
        EXPECT_EQ(snapshot(*dataSet), before);

        // A null handler takes the refusal away.
        dataSet->setBeforeHandler(c.event, nullptr);
        c.action(*dataSet);
        // Also proves that the action can change the snapshot at all; without that, the equal
        // snapshots above would say nothing.
        EXPECT_NE(snapshot(*dataSet), before) << "the same action goes through once the handler is gone";
    }
}

TEST_P(DataSetTest, WhatABeforeHandlerThrowsPassesOnAndLeavesTheDataSetAsItWas)
{
    for (const RefusalCase &c : RefusalCases) {
        SCOPED_TRACE(c.name);
        auto dataSet = openDataSet();
        c.prepare(*dataSet);
        const QString before = snapshot(*dataSet);
        // The return type is spelled out because a lambda that only throws would be deduced to
        // return void.
        dataSet->setBeforeHandler(c.event, []() -> DataSet::Decision { throw DatabaseBusy(); });
        // The exception must arrive with its own type, neither wrapped nor turned into a refusal.
        EXPECT_THROW(c.action(*dataSet), DatabaseBusy);
        EXPECT_EQ(snapshot(*dataSet), before);
    }
}

TEST_P(DataSetTest, AFailingNewRecordHandlerTakesTheNewRowBack)
{
    auto dataSet = openDataSet();
    // Starts from Beta on row 1, so the snapshot shows whether the position comes back as well as
    // the row count.
    dataSet->next();
    const QString before = snapshot(*dataSet);
    const auto failing = QObject::connect(dataSet.get(), &DataSet::onNewRecord, [] { throw ModuleError(QStringLiteral("recusado")); });
    // The new row already exists when onNewRecord is emitted, so insert has to undo its own work
    // before the exception goes on to the caller.
    EXPECT_THROW(dataSet->insert(), ModuleError);
    EXPECT_EQ(snapshot(*dataSet), before);

    QObject::disconnect(failing);
    dataSet->insert();
    EXPECT_NE(snapshot(*dataSet), before) << "the same action goes through once the handler is gone";
}

TEST_P(DataSetTest, ClosesWhenItsConnectionClosesAndRunsOnItsNextSession)
{
    // The data set names its connection in lower case and must still find this one.
    db::Connection other(QStringLiteral("Outra_Conexao"));
    other.attach(database->openSession(QStringLiteral("dataset-outra")));
    DataSet dataSet(QStringLiteral("outra_conexao"));
    dataSet.setSql(QStringLiteral("SELECT codigo, nome, valor, data, arquivo FROM verta_fin.teste_dataset ORDER BY codigo"));
    dataSet.setUpdateSql(&updates);
    // Does not call post: applyUpdates posts the row still being edited before it writes.
    auto rename = [&](const QString &nome) {
        dataSet.edit();
        dataSet.setValue(QStringLiteral("nome"), nome);
        dataSet.applyUpdates();
        dataSet.commitUpdates();
    };
    dataSet.open();
    rename(QStringLiteral("Alfa 2"));

    // Attached only now, so the log holds nothing but the events caused by the detach.
    EventLog log(dataSet);
    // Losing the session closes the data set by the usual path, with the before handler asked and
    // the signal sent.
    other.detach();
    EXPECT_FALSE(dataSet.isOpen());
    EXPECT_EQ(log.names, QStringList({"beforeClose", "afterClose"}));

    other.attach(database->openSession(QStringLiteral("dataset-outra-2")));
    // The same statement runs again on the new session and reads the name committed through the
    // first one.
    dataSet.open();
    EXPECT_EQ(dataSet.value(QStringLiteral("nome")).toString(), QStringLiteral("Alfa 2"));
    // A second update shows that writing, too, uses the new session and not something kept from
    // the old one.
    rename(QStringLiteral("Alfa 3"));
    // Read through the fixture's own connection, not the one that wrote it.
    EXPECT_EQ(tableRows().value(0), QStringLiteral("1:Alfa 3"));
}

TEST_P(DataSetTest, RecordChangesTellStateOldAndNewValues)
{
    auto dataSet = openDataSet();
    DataSet::RecordChanges browse = dataSet->registroModificado();
    EXPECT_TRUE(browse.hasCurrentRecord);
    EXPECT_EQ(browse.state, State::Browse);
    // Fields come in the order of the select list: codigo, nome, valor, data, arquivo. The indexes
    // below rely on it, 2 being valor and 4 arquivo.
    ASSERT_EQ(browse.fields.size(), 5u);
    EXPECT_EQ(browse.fields[1].name, QStringLiteral("nome"));

    dataSet->edit();
    dataSet->setValue(QStringLiteral("valor"), 11);
    dataSet->setValue(QStringLiteral("arquivo"), QByteArray("conteúdo"));
    // Taken while the edit is still open, when old and new values differ: valor goes from 10.5 to
    // 1100 cents.
    const DataSet::RecordChanges edited = dataSet->registroModificado();
    EXPECT_EQ(edited.state, State::Edit);
    EXPECT_EQ(edited.fields[2].oldValue.toDouble(), 10.5);
    EXPECT_EQ(edited.fields[2].newValue.value<db::Cents>(), db::Cents(1100));
    // valor was changed as well, but the blob flag speaks only of blob fields.
    EXPECT_FALSE(edited.fields[2].blobModified);
    EXPECT_TRUE(edited.fields[4].isBlob);
    EXPECT_TRUE(edited.fields[4].blobModified);
    EXPECT_TRUE(dataSet->blobModified(QStringLiteral("ARQUIVO")));
    dataSet->post();
    // The flag belongs to the running edit, so posting clears it.
    EXPECT_FALSE(dataSet->blobModified(QStringLiteral("arquivo")));

    dataSet->insert();
    const DataSet::RecordChanges inserted = dataSet->registroModificado();
    EXPECT_EQ(inserted.state, State::Insert);
    // A new record has no earlier values, so the old ones are null along with the current ones.
    for (const db::FieldChange &field : inserted.fields) {
        EXPECT_TRUE(field.isNull) << field.name.toStdString();
        EXPECT_TRUE(field.oldValue.isNull()) << field.name.toStdString();
    }

    dataSet->close();
    // Asking a closed data set for its changes does not throw; the flag tells that there is no
    // record.
    EXPECT_FALSE(dataSet->registroModificado().hasCurrentRecord);
}

EXTRATO_DATABASE_TEST_SUITE(DataSetTest);

} // namespace
