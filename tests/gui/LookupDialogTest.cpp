/*
 * Drives the modal lookup dialogs with simulated keys and clicks, then checks the statement they
 * build, the rows they list and the value they hand back. Open blocks until the dialog ends, so a
 * test gives whileShown one callback that works the dialog and another that calls Open. The first
 * records what it sees in locals and ends the run; the comparisons follow once Open has returned.
 * A search that finds exactly one row ends the dialog by itself, so a callback that goes on after
 * a search uses a word matching no row or several, or checks that the dialog is still visible. The
 * expected codes and names rest on the rows of teste_pesquisa, so changing those rows changes
 * expectations throughout.
 */
#include "DataSetModel.h"
#include "LanguageDispatcher.h"
#include "LookupFixture.h"
#include "ModuleError.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace {

// The quoted aliases keep their accents and capitals, and they are the texts the tests expect in
// the headers and the column list. codigo is selected a second time as ROWID so that the hiding of
// that column can be checked.
const QString PeopleSql = QStringLiteral(
    "SELECT codigo AS \"Código\", nome AS \"Nome\", nascimento AS \"Nascimento\", codigo AS ROWID FROM verta_fin.teste_pesquisa");
// The doubled backslash is one character in the SQL, giving ESCAPE '\'. The leading blank lets the
// text be appended straight to the placeholder. It belongs to the LIKE comparisons; the expected
// clauses with = go without it.
const QString Escape = QStringLiteral(" ESCAPE '\\'");

// Finds a descendant by object name and type together, so renaming an object in a dialog breaks
// the tests that use it. EXPECT is used because the ASSERT macros of GoogleTest return void and
// cannot stand in a function that returns a pointer; the name is streamed to tell which lookup
// failed.
template <typename Widget>
Widget *child(const QWidget &dialog, const char *name)
{
    auto *widget = dialog.findChild<Widget *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Goes through the model's columns in their logical order and skips those the view hides, so a
// column such as ROWID may be in the model and still be missing from the result.
QStringList visibleColumns(const QTableView *grid)
{
    QStringList columns;
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        if (!grid->isColumnHidden(column))
            columns << grid->model()->headerData(column, Qt::Horizontal).toString();
    return columns;
}

// Reads the codes from the dialog's query rather than from the grid, so the statement passed to
// Open must have a column called Código.
QList<int> listedCodes(const LookupDialog &dialog)
{
    return codes(*dialog.Query(), QStringLiteral("Código"));
}

class LookupDialogTest : public LookupFixture
{
protected:
    // Calls open while act drives the dialog; act must end the modal run.
    template <typename Call>
    auto whileShown(QWidget &dialog, const std::function<void()> &act, Call open)
    {
        // The answerer has to exist before open() is called, because that call does not return
        // while the dialog is up. It also stays alive until open() has returned.
        shelltest::ModalAnswerer answerer([&](QWidget *modal) {
            if (modal == &dialog) {
                // The window is activated before act runs because QApplication::focusWidget() is
                // null while no window of the application is active, and several tests compare it.
                activate(modal);
                act();
            }
            else
                modal->close();
        });
        return open();
    }

    // Types a word and starts the search with Return. The box is cleared first because it may
    // still hold the word of an earlier search. If exactly one row matches, the dialog has already
    // ended when this returns.
    static void search(const QWidget &dialog, const QString &word)
    {
        auto *box = child<QLineEdit>(dialog, "Word_Search");
        box->setFocus();
        box->clear();
        typeText(box, word);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

TEST_P(LookupDialogTest, OpenWrapsTheStatementHidesRowIdAndPreparesTheSearchPanel)
{
    TF_PesquisaGlobal5 dialog;
    QStringList sql, searchColumns, columns;
    QString operatorChosen, columnChosen;
    // These start with the opposite of the expected values, so the checks fail if the callback
    // never runs.
    bool searchFocused = false, localizaEnabled = true;
    const QVariant result = whileShown(
        dialog,
        [&] {
            // The state is read while the dialog is up, because the query is closed again by the
            // time Open returns.
            sql = dialog.Query()->sql();
            searchColumns = comboItems(child<QComboBox>(dialog, "ComboBox1"));
            columnChosen = child<QComboBox>(dialog, "ComboBox1")->currentText();
            operatorChosen = child<QComboBox>(dialog, "ComboBox2")->currentText();
            columns = visibleColumns(child<QTableView>(dialog, "DBGrid1"));
            searchFocused = QApplication::focusWidget() == child<QLineEdit>(dialog, "Word_Search");
            localizaEnabled = child<QToolButton>(dialog, "B_Localiza")->isEnabled();
            QTest::keyClick(child<QTableView>(dialog, "DBGrid1"), Qt::Key_Escape);
        },
        [&] { return dialog.Open(PeopleSql, 1, 2, 3, pgWordSearch, QStringLiteral(" Nome ")); });

    EXPECT_TRUE(result.isNull());
    // The two marker comments stay in the statement even without a search. A WHERE clause would
    // stand between them, so its absence shows that opening alone filters nothing.
    EXPECT_EQ(sql, (QStringList{"SELECT * FROM (", PeopleSql, ") PESQUISA", "/* Clausula WHERE */",
                                "/* Clausula ORDER BY */", "ORDER BY \"Nome\""}));
    EXPECT_EQ(searchColumns, (QStringList{"Código", "Nome", "Nascimento"}));
    EXPECT_EQ(columnChosen, "Nome");
    EXPECT_EQ(operatorChosen, "Contendo");
    EXPECT_EQ(columns, (QStringList{"Código", "Nome", "Nascimento"}));
    EXPECT_TRUE(searchFocused);
    EXPECT_FALSE(localizaEnabled);
    EXPECT_FALSE(dialog.Query()->isOpen());
}

// Runs one search per case in a fresh dialog. The clause must contain the placeholder and not the
// word, whatever the word holds. A case expects either a chosen value, when one row matches and
// the dialog ends itself, or a list of codes, when it stays open.
TEST_P(LookupDialogTest, WordSearchComparesTheBoundWordAsTheCaseOptionSays)
{
    const struct
    {
        const char *name;
        const char *radio;
        int column;   // 1-based: Código, Nome, Nascimento
        int op;       // 1-based: Iniciado, Finalizado, Contendo, =, <, <=, >, >=, <>
        QString word;
        QString where;
        QVariant chosen;   // the value handed back when exactly one row was found
        QList<int> listed; // the rows listed otherwise
    } cases[] = {
        {"upper case", "RadioMaiuscula", 2, 3, " alfa ", "WHERE UPPER(\"Nome\") LIKE :PALAVRA_PESQUISA" + Escape, {}, {1, 5}},
        {"upper case of accented letters", "RadioMaiuscula", 2, 1, "ação", "WHERE UPPER(\"Nome\") LIKE :PALAVRA_PESQUISA" + Escape, 6, {}},
        {"lower case", "RadioMinuscula", 2, 1, "ALFA", "WHERE LOWER(\"Nome\") LIKE :PALAVRA_PESQUISA" + Escape, {}, {1, 5}},
        {"lower case of accented letters", "RadioMinuscula", 2, 3, "ÁVILA", "WHERE LOWER(\"Nome\") LIKE :PALAVRA_PESQUISA" + Escape, 2, {}},
        {"as typed", "RadioIdentico", 2, 1, "Alfa", "WHERE \"Nome\" LIKE :PALAVRA_PESQUISA" + Escape, 1, {}},
        {"a quote", "RadioIdentico", 2, 3, "D'Ávila", "WHERE \"Nome\" LIKE :PALAVRA_PESQUISA" + Escape, 2, {}},
        {"a percent sign", "RadioMaiuscula", 2, 2, "%", "WHERE UPPER(\"Nome\") LIKE :PALAVRA_PESQUISA" + Escape, 3, {}},
        {"an underscore", "RadioIdentico", 2, 3, "a_c", "WHERE \"Nome\" LIKE :PALAVRA_PESQUISA" + Escape, 4, {}},
        {"SQL", "RadioIdentico", 2, 3, "x' OR '1' = '1", "WHERE \"Nome\" LIKE :PALAVRA_PESQUISA" + Escape, {}, {}},
        {"equal", "RadioIdentico", 2, 4, "ALFA LTDA", "WHERE \"Nome\" = :PALAVRA_PESQUISA", 5, {}},
        {"a number in upper case", "RadioMaiuscula", 1, 4, "4", "WHERE UPPER(\"Código\") = :PALAVRA_PESQUISA", 4, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TF_PesquisaGlobal5 dialog;
        QStringList sql;
        QList<int> listed;
        const QVariant result = whileShown(
            dialog,
            [&] {
                QTest::mouseClick(child<QRadioButton>(dialog, c.radio), Qt::LeftButton);
                search(dialog, c.word);
                // A single match has already ended the dialog, so there is no list left to read or
                // button to click. sql and listed then stay empty, which is why they are compared
                // below only when no value was chosen.
                if (!dialog.isVisible())
                    return;
                sql = dialog.Query()->sql();
                listed = listedCodes(dialog);
                QTest::mouseClick(child<QToolButton>(dialog, "B_Cancela"), Qt::LeftButton);
            },
            [&] { return dialog.Open(PeopleSql, 1, c.column, c.op, pgWordSearch, QStringLiteral("Código")); });
        EXPECT_EQ(result, c.chosen);
        if (c.chosen.isNull()) {
            EXPECT_EQ(sql, (QStringList{"SELECT * FROM (", PeopleSql, ") PESQUISA", "/* Clausula WHERE */", c.where,
                                        "/* Clausula ORDER BY */", "ORDER BY \"Código\""}));
            EXPECT_EQ(listed, c.listed);
        }
        // Finding nothing is no reason for a message either; the search for the SQL text goes
        // through this check as well.
        EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'\n').toStdString();
    }
}

// The clause of the second search must take the place of the first, not join it, and sorting by a
// title must change the ORDER BY line while the WHERE line stays.
TEST_P(LookupDialogTest, ASecondSearchReplacesTheFirstAndTheTitleClickSorts)
{
    TF_PesquisaGlobal5 dialog;
    QStringList afterSecond, afterSort;
    QList<int> secondRows, sortedRows;
    whileShown(
        dialog,
        [&] {
            search(dialog, "a");
            search(dialog, "co");
            afterSecond = dialog.Query()->sql();
            secondRows = listedCodes(dialog);
            auto *header = child<QTableView>(dialog, "DBGrid1")->horizontalHeader();
            // Section 1 is Nome, counted from 0. The click goes to the viewport, five pixels
            // inside the section, to hit the title rather than its border, where a drag would
            // resize the column.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
            afterSort = dialog.Query()->sql();
            sortedRows = listedCodes(dialog);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        },
        [&] { return dialog.Open(PeopleSql, 1, 2, 3, pgWordSearch, QStringLiteral("Código")); });

    const QString where = "WHERE UPPER(\"Nome\") LIKE :PALAVRA_PESQUISA" + Escape;
    EXPECT_EQ(afterSecond, (QStringList{"SELECT * FROM (", PeopleSql, ") PESQUISA", "/* Clausula WHERE */", where,
                                        "/* Clausula ORDER BY */", "ORDER BY \"Código\""}));
    EXPECT_EQ(secondRows, (QList<int>{1, 3, 4, 7}));
    EXPECT_EQ(afterSort, (QStringList{"SELECT * FROM (", PeopleSql, ") PESQUISA", "/* Clausula WHERE */", where,
                                      "/* Clausula ORDER BY */", "ORDER BY \"Nome\""}));
    // These are the same four rows as before, now by name: 7, "contaXcorrente", comes ahead of 4.
    EXPECT_EQ(sortedRows, (QList<int>{1, 3, 7, 4}));
}

TEST_P(LookupDialogTest, ASearchThatFindsNothingKeepsTheWidthsOfTheColumns)
{
    TF_PesquisaGlobal5 dialog;
    int listed = 0, nothingFound = 0, title = 0;
    // Starts at -1 so that the expected 0 can only come from the callback.
    qsizetype rowsFound = -1;
    whileShown(
        dialog,
        [&] {
            auto *grid = child<QTableView>(dialog, "DBGrid1");
            title = grid->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Nome"));
            listed = grid->columnWidth(1);
            search(dialog, "nenhum nome assim");
            rowsFound = grid->model()->rowCount();
            nothingFound = grid->columnWidth(1);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        },
        [&] { return dialog.Open(PeopleSql, 1, 2, 3, pgWordSearch, QStringLiteral("Código")); });
    EXPECT_EQ(rowsFound, 0);
    // The column must be clearly wider than its title, which shows that its width came from the
    // names listed. Otherwise the next check would prove nothing, since an empty list sized by its
    // title would give the same width.
    EXPECT_GT(listed, title + 40);
    EXPECT_EQ(nothingFound, listed);
}

// Runs the ways to end the dialog, each in a new one. The ones that cancel, and OK with no row
// listed, must give a null value; the others give the Código of the row, since Open is told to
// return column 1.
TEST_P(LookupDialogTest, TheUserEndsTheLookupWithKeysButtonsAndClicks)
{
    const struct
    {
        const char *name;
        std::function<void(TF_PesquisaGlobal5 &)> act;
        QVariant result;
    } cases[] = {
        {"Cancela", [](TF_PesquisaGlobal5 &d) { QTest::mouseClick(child<QToolButton>(d, "B_Cancela"), Qt::LeftButton); }, {}},
        {"Esc", [](TF_PesquisaGlobal5 &d) { QTest::keyClick(child<QLineEdit>(d, "Word_Search"), Qt::Key_Escape); }, {}},
        {"window closed", [](TF_PesquisaGlobal5 &d) { d.close(); }, {}},
        {"OK on an empty list",
         [](TF_PesquisaGlobal5 &d) {
             search(d, "nenhum nome assim");
             QTest::mouseClick(child<QToolButton>(d, "B_OK"), Qt::LeftButton);
         },
         {}},
        {"OK on the current row", [](TF_PesquisaGlobal5 &d) { QTest::mouseClick(child<QToolButton>(d, "B_OK"), Qt::LeftButton); }, 1},
        {"Enter in the list",
         [](TF_PesquisaGlobal5 &d) {
             auto *grid = child<QTableView>(d, "DBGrid1");
             grid->setFocus();
             // The first row is current when the dialog opens, as the plain OK case shows, so one
             // step down reaches the second row and Return hands back 2.
             QTest::keyClick(grid, Qt::Key_Down);
             QTest::keyClick(grid, Qt::Key_Return);
         },
         2},
        {"double click",
         [](TF_PesquisaGlobal5 &d) {
             auto *grid = child<QTableView>(d, "DBGrid1");
             // Model row 2 is the third row, and the list is ordered by Código, so the result is
             // 3. The cell in column 1 is clicked, yet the value still comes from the result
             // column.
             const QRect cell = grid->visualRect(grid->model()->index(2, 1));
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
         },
         3},
        {"F3 searches",
         [](TF_PesquisaGlobal5 &d) {
             auto *box = child<QLineEdit>(d, "Word_Search");
             box->clear();
             QTest::keyClicks(box, "LTDA");
             QTest::keyClick(box, Qt::Key_F3);
         },
         5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TF_PesquisaGlobal5 dialog;
        const QVariant result = whileShown(dialog, [&] { c.act(dialog); },
                                           [&] { return dialog.Open(PeopleSql, 1, 2, 3, pgWordSearch, QStringLiteral("Código")); });
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// Both calls use the same dialog object, since what is tested is which settings survive from one
// Open to the next.
TEST_P(LookupDialogTest, WordAndCaseStayForTheNextCallWhileColumnOperatorAndRowsDoNot)
{
    TF_PesquisaGlobal5 dialog;
    whileShown(
        dialog,
        [&] {
            QTest::mouseClick(child<QRadioButton>(dialog, "RadioMinuscula"), Qt::LeftButton);
            // Index 8 is the last operator, <>. Compared with "a" it lets several names through,
            // so the dialog stays open for the Escape that follows.
            child<QComboBox>(dialog, "ComboBox2")->setCurrentIndex(8);
            search(dialog, "a");
            QTest::keyClick(&dialog, Qt::Key_Escape);
        },
        [&] { return dialog.Open(PeopleSql, 1, 2, 3, pgWordSearch, QString()); });

    QString word, operatorChosen;
    bool lower = false;
    QStringList sql;
    whileShown(
        dialog,
        [&] {
            word = child<QLineEdit>(dialog, "Word_Search")->text();
            lower = child<QRadioButton>(dialog, "RadioMinuscula")->isChecked();
            operatorChosen = child<QComboBox>(dialog, "ComboBox2")->currentText();
            sql = dialog.Query()->sql();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        },
        [&] { return dialog.Open(PeopleSql, 1, 2, 1, pgWordSearch, QString()); });
    EXPECT_EQ(word, "a");
    EXPECT_TRUE(lower);
    EXPECT_EQ(operatorChosen, "Iniciado");
    EXPECT_EQ(sql.count(QStringLiteral("/* Clausula WHERE */")), 1);
    // The word is still in the box but must not be applied on opening: the marker appears once and
    // no comparison follows it.
    EXPECT_EQ(sql.filter(QStringLiteral("WHERE UPPER")).size() + sql.filter(QStringLiteral("WHERE LOWER")).size(), 0);
}

TEST_P(LookupDialogTest, TheListAloneFocusesTheGridAndOffersNoSearch)
{
    TF_PesquisaGlobal5 dialog;
    bool panelShown = true, searchShown = true, f3Enabled = true, gridFocused = false;
    const QVariant result = whileShown(
        dialog,
        [&] {
            // isVisible() is false for any child of a hidden window, so these have to be read
            // while the dialog is up to mean anything.
            panelShown = child<QWidget>(dialog, "Panel1")->isVisible();
            searchShown = child<QToolButton>(dialog, "B_Localiza")->isVisible();
            f3Enabled = child<QAction>(dialog, "Pesquisar1")->isEnabled();
            gridFocused = QApplication::focusWidget() == child<QTableView>(dialog, "DBGrid1");
            // Ctrl+End moves to the last row and its last visible column. The value handed back is
            // nevertheless the name, because Open was asked for column 2; the cell that is current
            // does not decide it.
            QTest::keyClick(child<QTableView>(dialog, "DBGrid1"), Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(child<QTableView>(dialog, "DBGrid1"), Qt::Key_Return);
        },
        [&] { return dialog.Open(PeopleSql, 2, 1, 1, pgSingle, QStringLiteral("Código")); });
    EXPECT_FALSE(panelShown);
    EXPECT_FALSE(searchShown);
    EXPECT_FALSE(f3Enabled);
    EXPECT_TRUE(gridFocused);
    EXPECT_EQ(result, "contaXcorrente");
}

TEST_P(LookupDialogTest, AStatementTheDatabaseRejectsFailsBeforeTheDialogShows)
{
    TF_PesquisaGlobal5 dialog;
    int shown = 0;
    // The callback is not expected to run. It still rejects the dialog, so that a dialog shown by
    // mistake is counted and closed rather than left waiting.
    EXPECT_THROW(whileShown(dialog, [&] { ++shown; dialog.reject(); },
                            [&] { return dialog.Open("SELECT nada FROM verta_fin.tabela_inexistente", 1, 1, 1, pgWordSearch, {}); }),
                 ModuleError);
    EXPECT_EQ(shown, 0);
}

TEST_P(LookupDialogTest, TheFirstLookupKeepsEveryColumnOfTheChosenRow)
{
    TF_PesquisaGlobal dialog;
    // Here the caller sets the statement, including the marker lines, on the query before calling
    // Open without arguments.
    dialog.Query()->setSql(QStringList{"SELECT codigo, nome FROM verta_fin.teste_pesquisa", "/* Clausula WHERE */",
                                       "/* Clausula ORDER BY */", "ORDER BY codigo"});
    // ResultField counts from 1 while GetResults counts from 0, so 2 here and GetResults(1) below
    // mean the same column, nome.
    dialog.ResultField = 2;
    dialog.WordSearch = true;
    const QVariant result = whileShown(
        dialog,
        [&] {
            child<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(1);
            child<QComboBox>(dialog, "ComboBox2")->setCurrentIndex(2);
            search(dialog, "d'ávila");
        },
        [&] { return dialog.Open(); });
    EXPECT_EQ(result, "D'Ávila & Filhos");
    EXPECT_EQ(dialog.GetResults(0).toInt(), 2);
    EXPECT_EQ(dialog.GetResults(1), "D'Ávila & Filhos");
    // Two columns were selected, so index 2 lies past the last one and must give a null value.
    EXPECT_TRUE(dialog.GetResults(2).isNull());
}

TEST_P(LookupDialogTest, TheSecondLookupOrdersItsOperatorsAndKeepsRowIdSearchable)
{
    TF_PesquisaGlobal2 dialog;
    QStringList operators, searchColumns, columns;
    QString button;
    const QVariant result = whileShown(
        dialog,
        [&] {
            operators = comboItems(child<QComboBox>(dialog, "ComboBox2"));
            searchColumns = comboItems(child<QComboBox>(dialog, "ComboBox1"));
            columns = visibleColumns(child<QTableView>(dialog, "DBGrid1"));
            button = child<QToolButton>(dialog, "B_Localiza")->text();
            search(dialog, "beta");
        },
        [&] { return dialog.Open(PeopleSql, 2, 2, 1, pgWordSearch); });
    EXPECT_EQ(operators, (QStringList{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}));
    EXPECT_EQ(searchColumns.size(), 4);
    // The alias ROWID is not quoted in the statement, and databases differ in the case they give
    // such names, so it is compared in capitals.
    EXPECT_EQ(searchColumns.last().toUpper(), "ROWID");
    EXPECT_EQ(columns, (QStringList{"Código", "Nome", "Nascimento"}));
    EXPECT_EQ(button, "&Pesquisar");
    EXPECT_EQ(result, "Ação Beta");
}

// The cases share one dialog and run in order, so a filter chosen in one may still be set in the
// next; those that depend on a filter choose it themselves. The result is the list of codes of the
// marked rows, as strings, and an empty list after cancelling.
TEST_P(LookupDialogTest, TheReportLookupMarksRowsAndLimitsThemToActiveOrInactiveOnes)
{
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa = {QStringLiteral("SELECT codigo AS \"Código\", nome AS \"Nome\", ativo AS \"Ativo\" FROM verta_fin.teste_pesquisa "
                                                "WHERE empresa = 1 ORDER BY codigo"),
                                 1, QStringLiteral("Nome"), QStringLiteral("Contendo"), QStringLiteral("Ativo"), pgWordSearch, true};
    const struct
    {
        const char *name;
        std::function<void()> act;
        QStringList result;
    } cases[] = {
        {"the one row marked",
         [&] {
             auto *grid = child<QTableView>(dialog, "DBGrid1");
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(3, 1)).center());
             QTest::mouseClick(child<QToolButton>(dialog, "B_OK"), Qt::LeftButton);
         },
         {"4"}},
        {"all active ones",
         [&] {
             QTest::mouseClick(child<QRadioButton>(dialog, "RadioAtivos"), Qt::LeftButton);
             QTest::keyClick(child<QTableView>(dialog, "DBGrid1"), Qt::Key_A, Qt::ControlModifier);
             QTest::mouseClick(child<QToolButton>(dialog, "B_OK"), Qt::LeftButton);
         },
         {"1", "2", "4", "7"}},
        {"the others of the inactive ones",
         [&] {
             QTest::mouseClick(child<QRadioButton>(dialog, "RadioInativos"), Qt::LeftButton);
             auto *grid = child<QTableView>(dialog, "DBGrid1");
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 1)).center());
             QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier);
             QTest::mouseClick(child<QToolButton>(dialog, "B_OK"), Qt::LeftButton);
         },
         {"5"}},
        {"marks found by a search",
         [&] {
             QTest::mouseClick(child<QRadioButton>(dialog, "RadioTodos"), Qt::LeftButton);
             search(dialog, "conta");
             auto *grid = child<QTableView>(dialog, "DBGrid1");
             QTest::mouseClick(grid, Qt::LeftButton); // focus
             QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
             // Ctrl+D must remove the marks that Ctrl+A has just set. If they stayed, Space would
             // take the mark off row 7 instead of setting it.
             QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
             grid->setCurrentIndex(grid->model()->index(1, 0));
             QTest::keyClick(grid, Qt::Key_Space);
             QTest::mouseClick(child<QToolButton>(dialog, "B_OK"), Qt::LeftButton);
         },
         {"7"}},
        {"cancelled", [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(whileShown(dialog, c.act, [&] { return dialog.Open(); }), c.result);
    }
}

// Bodies written with TEST_P run only for the parameters their suite is instantiated with; that is
// left to this macro. The plain TEST below does without it.
EXTRATO_DATABASE_TEST_SUITE(LookupDialogTest);

TEST(LookupLanguageTest, TextsFollowTheActiveLanguage)
{
    // Qt needs its application object before the first widget is built, and this test has no
    // fixture to see to that.
    shelltest::application();
    LanguageDispatcher dispatcher;
    TF_PesquisaGlobal5 five;
    TF_PesquisaGlobal2 two;
    TF_PesquisaGlobal5Report report;
    const struct
    {
        int language;
        QString title, cancel, find, search, upper, markAll;
    } cases[] = {
        {3, "Search", "&Cancel", "&Find", "&Search", "&Upper case", "Mark all"},
        {2, "Búsqueda", "&Cancela", "&Localizar", "&Buscar", "&Mayúsculas", "Marcar todos"},
        {1, "Pesquisa ", "&Cancela", "&Localizar", "&Pesquisar", "&Maiúsculas", "Marcar todos"},
    };
    // The dialogs were built before the loop and are kept, so a change of language has to reach
    // widgets that already exist. Texts are compared exactly, including the blank at the end of
    // "Pesquisa " and the & that marks the shortcut letter.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.setActiveLanguage(c.language);
        EXPECT_EQ(five.windowTitle(), c.title);
        EXPECT_EQ(child<QToolButton>(five, "B_Cancela")->text(), c.cancel);
        EXPECT_EQ(child<QToolButton>(five, "B_Localiza")->text(), c.find);
        EXPECT_EQ(child<QAction>(five, "Pesquisar1")->text(), c.find);
        EXPECT_EQ(child<QRadioButton>(five, "RadioMaiuscula")->text(), c.upper);
        EXPECT_EQ(child<QToolButton>(two, "B_Localiza")->text(), c.search);
        EXPECT_EQ(child<QToolButton>(report, "B_MarcaTodos")->text(), c.markAll);
    }
}

} // namespace
