/*
 * Runs DataSetModel over a real DataSet on an in-memory SQLite table and checks both directions:
 * what the model shows of the data set, and what edits and selection changes made through the
 * model do to it. The fixture builds the chain from session to connection, data set, model and
 * tester anew for each test and takes it down in reverse. The tests share that chain and change it
 * in steps, so within a test the later expectations depend on the earlier calls.
 */
#include "Connection.h"
#include "DataSetModel.h"
#include "ScriptedResponder.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using db::DataSet;

namespace {

// A data set over a small table of a private in-memory SQLite database, shown through the model
// with a model tester watching every change it announces.
class DataSetModelTest : public ::testing::Test
{
protected:
    // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are
    // static like the application itself. An instance that already exists is used as it is, since
    // Qt allows only one per process.
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_dataset_model";
            static char *argv[] = {name, nullptr};
            static QCoreApplication application(argc, argv);
        }
    }

    void SetUp() override
    {
        // The connection name must be the one TearDown removes, so that the next test can add it
        // again and start from an empty database.
        session = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dataset-model"));
        session.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(session.open());
        run("CREATE TABLE lancamento (codigo INTEGER PRIMARY KEY, historico VARCHAR(40), valor NUMERIC(15,2))");
        run("INSERT INTO lancamento VALUES (1, 'Tarifa', -12.5)");
        run("INSERT INTO lancamento VALUES (2, 'Depósito', 1500)");
        run("INSERT INTO lancamento VALUES (3, 'Cheque', -250.75)");
        // Attached before the data set is opened; the data set itself is not handed a connection
        // anywhere in this fixture.
        connection = std::make_unique<db::Connection>(db::DataBaseName);
        connection->attach(session);

        dataSet = std::make_unique<DataSet>();
        dataSet->setSql(QStringLiteral("SELECT codigo, historico, valor FROM lancamento ORDER BY codigo"));
        dataSet->setDisplayFormat(QStringLiteral("valor"), QStringLiteral("###,###,##0.00"));
        dataSet->open();
        model = std::make_unique<DataSetModel>(dataSet.get());
        // The first field is given in capitals although the query names it in small letters, so
        // the lookup has to ignore case. The third value, true, makes the column read-only; the
        // other two columns leave it out and can be edited.
        model->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código"), true},
                           {QStringLiteral("historico"), QStringLiteral("Histórico")},
                           {QStringLiteral("valor"), QStringLiteral("Valor")}});
        // In Fatal mode a breach of the model rules aborts the run at the change that caused it,
        // instead of leaving a warning in the log.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // Reverse order of SetUp: the tester watches the model, and the model works on the data set,
    // so each goes before what it depends on.
    void TearDown() override
    {
        tester.reset();
        model.reset();
        dataSet.reset();
        connection.reset();
        session.close();
        // Qt wants no QSqlDatabase object left on a connection when it is removed, so the member
        // is emptied first.
        session = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("dataset-model"));
    }

    // A failed statement ends only this helper, not its caller; when it happens during SetUp,
    // GoogleTest still skips the test body.
    void run(const char *statement)
    {
        QSqlQuery query(session);
        ASSERT_TRUE(query.exec(QString::fromUtf8(statement))) << statement;
    }

    QVariant cell(int row, int column, int role = Qt::DisplayRole) const { return model->data(model->index(row, column), role); }

    QSqlDatabase session;
    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<DataSet> dataSet;
    std::unique_ptr<DataSetModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DataSetModelTest, ShowsChosenFieldsWithTheirCaptionsAndDisplayFormats)
{
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Valor"));
    EXPECT_EQ(model->columnOf(QStringLiteral("VALOR")), 2);

    EXPECT_EQ(cell(1, 1).toString(), QStringLiteral("Depósito"));
    EXPECT_EQ(cell(1, 2).toString(), QStringLiteral("1.500,00"));
    EXPECT_EQ(cell(2, 2).toString(), QStringLiteral("-250,75"));
    // The display text is formatted, but the edit role hands over the plain number.
    EXPECT_EQ(cell(2, 2, Qt::EditRole).toDouble(), -250.75);
    EXPECT_EQ(cell(2, 2, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    EXPECT_FALSE(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model->flags(model->index(0, 1)).testFlag(Qt::ItemIsEditable));
}

TEST_F(DataSetModelTest, EditingACellEditsThatRowOfTheDataSet)
{
    int changedRow = -1;
    QObject::connect(model.get(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &topLeft) { changedRow = topLeft.row(); });

    // The edit goes through the data set: it moves to row 1, enters the Edit state and reads the
    // text in the field's notation, so "2.000,5" is kept as 2000.5 and shown through the mask as
    // 2.000,50.
    EXPECT_TRUE(model->setData(model->index(1, 2), QStringLiteral("2.000,5")));
    EXPECT_EQ(dataSet->currentRow(), 1);
    EXPECT_EQ(dataSet->state(), DataSet::State::Edit) << "posting is left to the screen";
    EXPECT_EQ(dataSet->value(QStringLiteral("valor")).toDouble(), 2000.5);
    EXPECT_EQ(cell(1, 2).toString(), QStringLiteral("2.000,50"));
    EXPECT_EQ(changedRow, 1);

    EXPECT_FALSE(model->setData(model->index(1, 0), 99)) << "read-only column";
    EXPECT_EQ(dataSet->value(QStringLiteral("codigo")).toInt(), 2);

    // Row 1 is still being edited here, so changing a cell of row 0 first has to move the data
    // set, and that move posts row 1.
    EXPECT_TRUE(model->setData(model->index(0, 1), QStringLiteral("Tarifa bancária")));
    EXPECT_EQ(dataSet->updateStatus(1), DataSet::UpdateStatus::Modified) << "moving to another row posted the edited one";
    EXPECT_EQ(dataSet->currentRow(), 0);

    // Collects the messages raised from here on, so it has to exist before the edit that fails.
    ScriptedResponder messages;
    EXPECT_FALSE(model->setData(model->index(0, 2), QStringLiteral("muito")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("'muito' não é um valor válido para o campo valor.")});
    EXPECT_EQ(dataSet->value(QStringLiteral("valor")).toDouble(), -12.5) << "the field keeps its value";
}

TEST_F(DataSetModelTest, RowColoursComeThroughTheColourRoles)
{
    const int valor = dataSet->fieldIndex(QStringLiteral("valor"));
    // The colour is worked out from the row's present value, and an empty optional leaves the role
    // unset, so the view uses its own colour.
    model->setRowColour(Qt::ForegroundRole, [&](int row) -> std::optional<QColor> {
        if (dataSet->value(row, valor).toDouble() < 0)
            return QColor(Qt::red);
        return std::nullopt;
    });
    model->setRowColour(Qt::BackgroundRole, [&](int row) -> std::optional<QColor> {
        if (dataSet->updateStatus(row) != DataSet::UpdateStatus::Unmodified)
            return QColor(Qt::yellow);
        return std::nullopt;
    });

    for (int column = 0; column < model->columnCount(); ++column) {
        EXPECT_EQ(cell(0, column, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        EXPECT_FALSE(cell(1, column, Qt::ForegroundRole).isValid());
        EXPECT_FALSE(cell(0, column, Qt::BackgroundRole).isValid());
    }
    // Nothing is registered again after this edit: -1 turns the row red and the posted change
    // turns it yellow.
    dataSet->moveTo(1);
    dataSet->edit();
    dataSet->setValue(QStringLiteral("valor"), -1);
    dataSet->post();
    EXPECT_EQ(cell(1, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(cell(1, 2, Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
}

TEST_F(DataSetModelTest, FollowsRowsInsertedRemovedAndReadAgain)
{
    int resets = 0;
    QObject::connect(model.get(), &QAbstractItemModel::modelReset, [&] { ++resets; });

    dataSet->append();
    EXPECT_EQ(model->rowCount(), 4);
    dataSet->cancel();
    EXPECT_EQ(model->rowCount(), 3);
    dataSet->moveTo(1);
    dataSet->deleteRecord();
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(cell(1, 1).toString(), QStringLiteral("Cheque"));
    dataSet->cancelUpdates();
    EXPECT_EQ(model->rowCount(), 3);
    // Appending, cancelling, deleting and taking the deletion back make one reset between them;
    // the count goes on into the next steps.
    EXPECT_EQ(resets, 1);

    // Written straight to the table, past the data set, so the new row appears only once the data
    // is read again.
    run("INSERT INTO lancamento VALUES (4, 'Pix', 80)");
    dataSet->refresh();
    EXPECT_EQ(resets, 3) << "closing and opening again";
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(cell(3, 2).toString(), QStringLiteral("80,00"));

    dataSet->close();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(cell(0, 0).isValid());
}

TEST_F(DataSetModelTest, TheViewsCurrentRowAndTheDataSetsMoveTogether)
{
    QItemSelectionModel selection(model.get());
    // Binding puts the view on the data set's current row at once, before either of them moves.
    model->bindSelectionModel(&selection);
    EXPECT_EQ(selection.currentIndex().row(), 0);

    dataSet->last();
    EXPECT_EQ(selection.currentIndex().row(), 2);

    selection.setCurrentIndex(model->index(1, 2), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(dataSet->currentRow(), 1);
    EXPECT_EQ(dataSet->value(QStringLiteral("historico")).toString(), QStringLiteral("Depósito"));

    dataSet->edit();
    dataSet->setValue(QStringLiteral("historico"), QString()); // fine for the cache
    dataSet->setBeforeHandler(DataSet::BeforeEvent::Post,
                              [] { return DataSet::Decision(db::Refusal{QStringLiteral("Histórico obrigatório")}); });
    ScriptedResponder messages;
    // Leaving row 1 has to post it, and the handler refuses. The refusal must end as a message,
    // because an exception may not pass out of a slot through Qt's signal delivery.
    EXPECT_NO_THROW(selection.setCurrentIndex(model->index(2, 0), QItemSelectionModel::ClearAndSelect));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Histórico obrigatório")});
    EXPECT_EQ(dataSet->currentRow(), 1);
    EXPECT_EQ(selection.currentIndex().row(), 1) << "the view goes back to the row that could not be left";
}

} // namespace
