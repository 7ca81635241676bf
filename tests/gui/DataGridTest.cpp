/*
 * Drives DataGrid with key presses and mouse clicks and checks both what the grid shows and what
 * its DataSet holds. Each test starts with two rows in a table made by SetUp and an active dialog
 * with the focus in the grid. The helpers send keys to the widget that has the focus, which is the
 * grid or the cell editor open in it. A value passes from the editor to the data set on Enter and
 * stays in the record being edited; leaving the row or calling post() posts it, and applyUpdates()
 * writes it to the database.
 */
#include "CodeCellEdit.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "ScriptedResponder.h"
#include "TF_Single_Form5.h"
#include "TNumEdit.h"
#include "TestDatabase.h"
#include "UpdateSql.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using db::Cents;
using db::DataSet;

namespace {

// A single dialog (Enter rules of the dialogs, key preview on) with a grid over a small table of
// the test database: code, history (text of at most 12), account (code with a search), amount,
// date and a description that takes no focus.
class GridDialog : public TF_Single_Form5
{
public:
    GridDialog()
    {
        grid = new DataGrid(clientArea());
        grid->setObjectName(QStringLiteral("DBGrid1"));
        // The control next to the grid, there to receive the focus when Enter is not used by the
        // grid itself.
        after = new QLineEdit(clientArea());
        auto *layout = new QVBoxLayout(clientArea());
        layout->addWidget(grid);
        layout->addWidget(after);
        resize(760, 320);
    }

    // Both widgets have the client area as parent and are deleted by Qt, so these pointers last as
    // long as the dialog.
    DataGrid *grid;
    QLineEdit *after;
};

// Holds the data set outside the dialog, so tests can read values and state without going through
// the grid.
class DataGridTest : public testsupport::DatabaseTest
{
protected:
    void SetUp() override
    {
        // The order counts: the table has to exist before the query opens, and the data set is
        // open before the grid is attached to it.
        DatabaseTest::SetUp();
        database->exec(QStringLiteral("CREATE TABLE verta_fin.teste_grade (codigo INTEGER NOT NULL PRIMARY KEY, "
                                      "historico VARCHAR(12), conta INTEGER, valor NUMERIC(15,2), data DATE, "
                                      "descricao VARCHAR(40))"));
        database->exec(QStringLiteral("INSERT INTO verta_fin.teste_grade VALUES (1, 'Tarifa', 10, 12.5, '2024-05-06', 'Primeira')"));
        database->exec(QStringLiteral("INSERT INTO verta_fin.teste_grade VALUES (2, 'Depósito', 20, 1500, '2024-05-07', 'Segunda')"));
        // The row is found by the value codigo had when it was read. The description is not in the
        // statement, so a change to it would not reach the table.
        updates.setModifySql({QStringLiteral("UPDATE verta_fin.teste_grade SET historico = :historico, conta = :conta, "
                                             "valor = :valor, data = :data WHERE codigo = :old_codigo")});
        dataSet.setSql(QStringLiteral("SELECT codigo, historico, conta, valor, data, descricao FROM verta_fin.teste_grade ORDER BY codigo"));
        dataSet.setUpdateSql(&updates);
        // Applies to what the grid displays; the cell editor shows the same amount without the
        // thousands separator.
        dataSet.setDisplayFormat(QStringLiteral("valor"), QStringLiteral("###,###,##0.00"));
        dataSet.open();

        dialog = std::make_unique<GridDialog>();
        GridColumn account{QStringLiteral("conta"), QStringLiteral("Conta"), 70, CellEditor::Code};
        // Stands in for a search window: it notes the row it was called for and gives the prepared
        // answer. No value means that the search was left without a choice.
        account.lookup = [this](const QModelIndex &cell) -> std::optional<QVariant> {
            lookedUpRows << cell.row();
            return lookupAnswer;
        };
        GridColumn historico{QStringLiteral("historico"), QStringLiteral("Histórico"), 120};
        historico.maxLength = 12;
        GridColumn descricao{QStringLiteral("descricao"), QStringLiteral("Descrição"), 120};
        // Two separate settings: a read-only column such as codigo can still be the current one,
        // while this one is passed over by Enter and Tab as well.
        descricao.readOnly = true;
        descricao.focusable = false;
        // The description sits between historico and conta, so moving right from historico has to
        // jump over a column.
        grid().setColumns({{QStringLiteral("codigo"), QStringLiteral("Código"), 60, CellEditor::Auto, true},
                           historico, descricao, account,
                           {QStringLiteral("valor"), QStringLiteral("Valor"), 100},
                           {QStringLiteral("data"), QStringLiteral("Data"), 90}});
        grid().setDataSet(&dataSet);
        dialog->show();
        // Until the window is active the application may have no focused widget, and the helpers
        // would have nothing to send keys to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        grid().setFocus();
    }

    void TearDown() override
    {
        // The dialog goes first because its grid still refers to the data set; the data set is
        // closed before the base class does its own part.
        dialog.reset();
        dataSet.close();
        DatabaseTest::TearDown();
    }

    DataGrid &grid() { return *dialog->grid; }
    // Finds columns by field name, so tests do not depend on the order and still work after
    // setColumns() gives the grid other columns.
    int column(const char *field) { return grid().columnOf(QString::fromLatin1(field)); }
    void goTo(int row, const char *field) { grid().setCurrentIndex(grid().dataModel()->index(row, column(field))); }
    static QWidget *focused() { return QApplication::focusWidget(); }
    // Sends the key to whatever has the focus at that moment: with an editor open it goes to the
    // editor, otherwise usually to the grid.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focused(), Qt::Key(key), modifiers);
    }
    static void type(const QString &text) { QTest::keyClicks(focused(), text); }

    // Opens the editor of a cell with F2.
    QWidget *edit(int row, const char *field)
    {
        // The result is the focused widget, not necessarily an editor: where F2 opens none, as on
        // a read-only column, it is the grid itself.
        goTo(row, field);
        press(Qt::Key_F2);
        return focused();
    }

    // The data set is given this object's address, so it is declared first and thereby destroyed
    // after the data set.
    db::UpdateSql updates;
    DataSet dataSet;
    std::unique_ptr<GridDialog> dialog;
    // One entry for each search, in order, so tests can check both the row asked about and how
    // many searches ran.
    QList<int> lookedUpRows;
    std::optional<QVariant> lookupAnswer;
};

// Columns left on automatic get their editor from the field's type: a number box for valor, a date
// box for data. Each is opened with F2 and checked with what it shows first.
TEST_P(DataGridTest, EachColumnEditsWithItsOwnEditor)
{
    EXPECT_EQ(qobject_cast<QLineEdit *>(edit(0, "historico"))->maxLength(), 12);
    // Typing replaces the old text: added to the old "Tarifa", the twelve characters would read
    // "TarifaTarifa".
    type(QStringLiteral("Tarifa de manutencao"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(focused())->text(), QStringLiteral("Tarifa de ma")) << "at most 12 characters";
    press(Qt::Key_Escape);
    EXPECT_EQ(dataSet.value(0, dataSet.fieldIndex(QStringLiteral("historico"))).toString(), QStringLiteral("Tarifa"));
    EXPECT_EQ(dataSet.state(), DataSet::State::Browse) << "Esc leaves the record as it was";

    auto *amount = qobject_cast<TNumEdit *>(edit(0, "valor"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->decimals(), 2);
    // The stored 12.5 is shown with both decimals and a comma.
    EXPECT_EQ(amount->text(), QStringLiteral("12,50"));
    press(Qt::Key_Escape);

    auto *date = qobject_cast<DateEdit *>(edit(1, "data"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->text(), QStringLiteral("07/05/2024"));
    // the screens' date box: a date that does not exist is refused with its message and stays in edit
    ScriptedResponder messages;
    type(QStringLiteral("31/02/2024"));
    // Enter has to fail here: February 2024 ends on the 29th. The box stays open with the focus,
    // so the next keys still go to it.
    press(Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("A data 31/02/2024 não existe: fevereiro de 2024 tem 29 dias.")});
    EXPECT_EQ(focused(), date);
    // One Delete empties the whole box, and an empty box is accepted where an impossible date was
    // not.
    press(Qt::Key_Delete);
    press(Qt::Key_Return);
    EXPECT_TRUE(dataSet.value(QStringLiteral("data")).isNull()) << "an emptied box is no date";
    edit(1, "data");
    type(QStringLiteral("31/12/2024"));
    press(Qt::Key_Return);
    EXPECT_EQ(dataSet.value(QStringLiteral("data")).toDate(), QDate(2024, 12, 31));

    EXPECT_NE(qobject_cast<CodeCellEdit *>(edit(1, "conta")), nullptr);
    press(Qt::Key_Escape);

    goTo(0, "codigo");
    press(Qt::Key_F2);
    EXPECT_EQ(focused(), &grid()) << "a read-only column opens no editor";
}

TEST_P(DataGridTest, EnterMovesTheColumnRightAndWrapsPastColumnsThatTakeNoFocus)
{
    // With data hidden, valor is the last column that can be reached, so Enter there has to wrap
    // to codigo. The expected path shows both jumps: historico to conta over the description, and
    // valor to codigo over the hidden column.
    grid().setColumnHidden(column("data"), true);
    goTo(0, "codigo");
    const QStringList expected{"historico", "conta", "valor", "codigo", "historico"};
    for (const QString &field : expected) {
        press(Qt::Key_Return);
        EXPECT_EQ(grid().fieldOf(grid().currentIndex().column()), field);
        // Wrapping stays in the same row; going down is left to the arrow keys in this kind of
        // grid.
        EXPECT_EQ(grid().currentIndex().row(), 0);
    }

    // typing in a cell and Enter: the value goes in and the column moves on
    edit(0, "historico");
    type(QStringLiteral("Pix"));
    press(Qt::Key_Return);
    EXPECT_EQ(dataSet.value(QStringLiteral("historico")).toString(), QStringLiteral("Pix"));
    EXPECT_EQ(dataSet.state(), DataSet::State::Edit) << "posting is left to the screen";
    EXPECT_EQ(grid().fieldOf(grid().currentIndex().column()), QStringLiteral("conta"));
    EXPECT_EQ(focused(), &grid());

    // Tab skips the description too
    goTo(0, "historico");
    // From historico, Tab lands on conta and Shift+Tab comes back, so the description is passed
    // over in both directions.
    press(Qt::Key_Tab);
    EXPECT_EQ(grid().fieldOf(grid().currentIndex().column()), QStringLiteral("conta"));
    press(Qt::Key_Backtab);
    EXPECT_EQ(grid().fieldOf(grid().currentIndex().column()), QStringLiteral("historico"));
}

TEST_P(DataGridTest, TableViewKindMovesToTheNextCellAndRowByItself)
{
    // outside a window that takes Enter for itself
    DataGrid table;
    // This kind treats Enter as "next cell" and goes on to the following row after the last
    // column, where the default kind wraps within the row.
    table.setKind(DataGrid::Kind::TableView);
    table.setColumns({{QStringLiteral("historico"), QStringLiteral("Histórico")},
                      {QStringLiteral("valor"), QStringLiteral("Valor")},
                      {QStringLiteral("data"), QStringLiteral("Data")}});
    table.setDataSet(&dataSet);
    table.show();
    // Starts at row 0, column 1 of three: Enter gives (0,2), then past the end (1,0), then (1,1).
    table.setCurrentIndex(table.dataModel()->index(0, 1));
    const struct
    {
        int row;
        int column;
    } steps[] = {{0, 2}, {1, 0}, {1, 1}};
    for (const auto &step : steps) {
        QTest::keyClick(&table, Qt::Key_Return);
        EXPECT_EQ(table.currentIndex().row(), step.row);
        EXPECT_EQ(table.currentIndex().column(), step.column);
    }
    // The data set's current record has moved along with the grid, so an edit made now would go to
    // the second row.
    EXPECT_EQ(dataSet.currentRow(), 1);

    // in the dialog a table view is like any other control: Enter goes to the next one
    grid().setKind(DataGrid::Kind::TableView);
    // The same kind inside the dialog: the window's own Enter rule comes first, so the focus
    // leaves the grid instead of moving to the next cell.
    goTo(0, "valor");
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), dialog->after);
}

TEST_P(DataGridTest, MoneyTypedGoesToTheDatabaseExactlyAndComesBack)
{
    edit(1, "valor");
    // The amount is held as whole cents, 123456, so no binary fraction can change it on the way to
    // the database and back.
    type(QStringLiteral("1234,56"));
    press(Qt::Key_Return);
    EXPECT_EQ(dataSet.value(QStringLiteral("valor")).value<Cents>(), Cents(123456));

    // pasted with the thousands separator, as a user copies it from a report
    edit(0, "valor");
    // Sets the text in one go, as a paste does, without typing its characters one by one. The
    // point must be read as a thousands separator, giving the same 123456 cents.
    qobject_cast<QLineEdit *>(focused())->setText(QStringLiteral("1.234,56"));
    press(Qt::Key_Return);
    EXPECT_EQ(dataSet.value(QStringLiteral("valor")).value<Cents>(), Cents(123456));

    // Row 1 was posted when the grid moved to row 0, so this call is for row 0. The pending edit
    // has to be posted before applyUpdates() can send it; the count of 2 below confirms that both
    // rows arrived.
    dataSet.post();
    dataSet.applyUpdates();
    dataSet.commitUpdates();
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.teste_grade WHERE valor = 1234.56")).toInt(), 2);
    // Reads the rows again, so the following checks see what the database stored and not the
    // values still in memory.
    dataSet.refresh();
    EXPECT_EQ(dataSet.value(1, dataSet.fieldIndex(QStringLiteral("valor"))).value<Cents>(), Cents(123456));
    // The cell and its editor differ on purpose: the cell has the display format with its
    // separator, the editor a plain number.
    EXPECT_EQ(grid().dataModel()->index(1, column("valor")).data().toString(), QStringLiteral("1.234,56"));
    EXPECT_EQ(qobject_cast<TNumEdit *>(edit(1, "valor"))->text(), QStringLiteral("1234,56"));
}

TEST_P(DataGridTest, ARefusedValueShowsItsMessageAndTheCellKeepsTheFocus)
{
    ScriptedResponder messages;
    // A plain text editor lets letters be typed into an integer field, so the refusal has to come
    // from the conversion when the value is stored.
    GridColumn code{QStringLiteral("conta"), QStringLiteral("Conta"), 70, CellEditor::Text};
    grid().setColumns({{QStringLiteral("historico"), QStringLiteral("Histórico")}, code});

    QWidget *editor = edit(0, "conta");
    type(QStringLiteral("abc"));
    // The error must become a message inside the grid, since Qt does not support exceptions
    // leaving an event handler.
    EXPECT_NO_THROW(press(Qt::Key_Return));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("'abc' não é um valor válido para o campo conta.")});
    EXPECT_EQ(focused(), editor) << "the cell keeps the focus with what was typed";
    EXPECT_EQ(qobject_cast<QLineEdit *>(editor)->text(), QStringLiteral("abc"));
    EXPECT_TRUE(grid().isEditing());

    messages.clear();
    // Tab is another way out of the cell and has to be stopped too, with one message and the same
    // editor still open.
    EXPECT_NO_THROW(press(Qt::Key_Tab));
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(focused(), editor);

    // The refused text is still there; unless it is selected, the digits would be added to "abc".
    qobject_cast<QLineEdit *>(editor)->selectAll();
    type(QStringLiteral("30"));
    press(Qt::Key_Return);
    EXPECT_EQ(dataSet.value(QStringLiteral("conta")).toInt(), 30);
    EXPECT_EQ(focused(), &grid());
}

TEST_P(DataGridTest, ARowThatCannotBeLeftKeepsTheGridOnIt)
{
    ScriptedResponder messages;
    // Runs before a record is posted: a Refusal stops the post with its text, an empty result lets
    // it go on.
    dataSet.setBeforeHandler(DataSet::BeforeEvent::Post, [this]() -> DataSet::Decision {
        if (dataSet.value(QStringLiteral("historico")).toString().isEmpty())
            return db::Refusal{QStringLiteral("Informe o histórico!")};
        return std::nullopt;
    });
    edit(0, "historico");
    qobject_cast<QLineEdit *>(focused())->clear();
    press(Qt::Key_Return);
    // Enter stores the empty text but does not post, so nothing is refused yet. The steps below
    // need the record to be in edit, since it is leaving the row that triggers the post.
    ASSERT_EQ(dataSet.state(), DataSet::State::Edit);

    EXPECT_NO_THROW(press(Qt::Key_Down));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Informe o histórico!")});
    EXPECT_EQ(grid().currentIndex().row(), 0);
    // The grid and the data set must agree after a refusal; if just one had moved, the next edit
    // would go into a different row from the one shown.
    EXPECT_EQ(dataSet.currentRow(), 0);

    // A click reaches the other row by a different path from the arrow key, so it is tried
    // separately. The second attempt adds a second message.
    const QRect rowTwo = grid().visualRect(grid().dataModel()->index(1, column("valor")));
    EXPECT_NO_THROW(QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, rowTwo.center()));
    EXPECT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(grid().currentIndex().row(), 0);
}

TEST_P(DataGridTest, CodeCellsTakeTheValueChosenInTheirSearch)
{
    // F3 works on the cell without an editor open, and the chosen code goes straight into the
    // field.
    lookupAnswer = 77;
    goTo(1, "conta");
    press(Qt::Key_F3);
    EXPECT_EQ(lookedUpRows, QList<int>{1});
    EXPECT_EQ(dataSet.value(QStringLiteral("conta")).toInt(), 77);

    auto *editor = qobject_cast<CodeCellEdit *>(edit(0, "conta"));
    ASSERT_NE(editor, nullptr);
    // From here the search ends without a choice, which must leave the 10 from SetUp in place
    // rather than clear it.
    lookupAnswer = std::nullopt;
    auto *button = editor->findChild<QToolButton *>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // The search need not have run when the click returns, so the test waits for its second entry
    // instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lookedUpRows.size() == 2; }));
    EXPECT_EQ(dataSet.value(0, dataSet.fieldIndex(QStringLiteral("conta"))).toInt(), 10) << "a search left changes nothing";

    grid().setColumnReadOnly(QStringLiteral("conta"), true);
    goTo(0, "conta");
    press(Qt::Key_F3);
    // Still 2: the count shows that F3 did not even start a search, which an unchanged value alone
    // would not prove.
    EXPECT_EQ(lookedUpRows.size(), 2) << "no search on a read-only column";
}

TEST_P(DataGridTest, ReadOnlyGridsShowAndMoveButEditNothing)
{
    grid().setReadOnly(true);
    goTo(0, "historico");
    press(Qt::Key_F2);
    // Typing can open an editor just as F2 can, so both ways are tried on the read-only grid.
    type(QStringLiteral("x"));
    EXPECT_EQ(focused(), &grid());
    EXPECT_EQ(dataSet.state(), DataSet::State::Browse);
    press(Qt::Key_Down);
    EXPECT_EQ(dataSet.currentRow(), 1);

    grid().setReadOnly(false);
    // Lifting the setting takes effect at once, on the second row where the grid now stands and
    // without setting the columns again.
    press(Qt::Key_F2);
    EXPECT_NE(focused(), &grid());
}

TEST_P(DataGridTest, RowColoursFontsAndTitleClicks)
{
    DataSetModel &model = *grid().dataModel();
    const int valor = dataSet.fieldIndex(QStringLiteral("valor"));
    // The limit is 1000.00 in cents: row 1 with 1500.00 is 150000 and turns blue, row 0 with 12.50
    // is 1250 and does not. No value gives an invalid variant, which leaves the view its own
    // colour.
    model.setRowColour(Qt::ForegroundRole, [&](int row) -> std::optional<QColor> {
        return dataSet.value(row, valor).value<Cents>() > Cents(100000) ? std::optional<QColor>(Qt::blue) : std::nullopt;
    });
    model.setRowFont([](int row) -> std::optional<QFont> {
        QFont bold;
        bold.setBold(true);
        return row == 0 ? std::optional<QFont>(bold) : std::nullopt;
    });
    EXPECT_EQ(model.index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(model.index(0, 0).data(Qt::ForegroundRole).isValid());
    // Column 3 is picked freely, as the font belongs to the row and not to one column.
    EXPECT_TRUE(model.index(0, 3).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model.index(1, 3).data(Qt::FontRole).isValid());
    EXPECT_EQ(model.index(0, column("valor")).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    QSignalSpy titles(&grid(), &DataGrid::titleClicked);
    const QHeaderView *header = grid().horizontalHeader();
    // Ten pixels into the section, so the click lands on the title and not on the edge used to
    // resize it. Mouse events go to the header's viewport.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column("valor")) + 10, header->height() / 2));
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.at(0).at(0).toInt(), column("valor"));
}

TEST_P(DataGridTest, ColumnsWithoutAWidthFitTheirRowsAndKeepItWhenAResultIsEmpty)
{
    // Makes one description longer than its title, directly in the table, so the data set has to
    // be refreshed before the columns are set and measured.
    database->exec(QStringLiteral("UPDATE verta_fin.teste_grade SET descricao = 'Uma descrição bem mais longa' WHERE codigo = 2"));
    dataSet.refresh();
    // A width of 0 asks the grid to fit the column to its contents.
    grid().setColumns({{QStringLiteral("codigo"), QStringLiteral("Código"), 60},
                       {QStringLiteral("descricao"), QStringLiteral("Descrição"), 0}});
    const int fitted = grid().columnWidth(1);
    // Clearly wider than the title with its margins, so the width must have come from the rows.
    EXPECT_GT(fitted, grid().horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Descrição")) + 20);

    const QStringList sql = dataSet.sql();
    // An extra line makes the same query return no rows. The column must not shrink to its title
    // then, or it would jump each time a search finds nothing.
    dataSet.setSql(QStringList(sql) << QStringLiteral("LIMIT 0"));
    dataSet.open();
    ASSERT_EQ(grid().dataModel()->rowCount(), 0);
    EXPECT_EQ(grid().columnWidth(1), fitted);

    dataSet.setSql(sql);
    dataSet.open();
    // With the same rows back the width is the same again, so emptying and refilling does not make
    // it drift.
    EXPECT_EQ(grid().columnWidth(1), fitted);
}

EXTRATO_DATABASE_TEST_SUITE(DataGridTest);

} // namespace
