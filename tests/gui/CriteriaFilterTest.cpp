/*
 * Runs the filter dialog TF_FiltroGlobal2 against a real query and checks the SQL it leaves
 * behind, the rows that SQL finds and the messages shown. Criteria travel in a circle: a test
 * fills the screen's set, filter() copies it into a new dialog, Filtro rewrites the main table's
 * query, and an accepted set is copied back to the screen. The tests share one query of six rows
 * for empresa 1, so expected results are lists of its codes. The main table has to be open with
 * its parameter set before a filter runs. The last test needs no database and checks the dialog's
 * texts in three languages.
 */
#include "CriteriaSet.h"
#include "LanguageDispatcher.h"
#include "LookupFixture.h"
#include "TF_FiltroGlobal2.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace {

// The two refusals the dialog can give in these tests: a date that does not convert has its own
// text, the other bad criteria share the second one.
const QString DateMessage = QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA");
const QString CriterionMessage = QStringLiteral("Erro no Critério de Seleção!");

// The position of each line matters to the tests: index 3 is the marker that the conditions
// follow, and the sort starts at index 4. The inner query is wrapped, so criteria see just the
// three selected columns; empresa filters inside and cannot be named in a criterion.
const QStringList BrowseSql{
    QStringLiteral("SELECT * FROM ("),
    QStringLiteral("SELECT codigo, nome, nascimento FROM verta_fin.teste_pesquisa WHERE empresa = :empresa"),
    QStringLiteral(") pessoas"),
    QStringLiteral("/* Clausula WHERE */"),
    QStringLiteral("/* Clausula ORDER BY */"),
    QStringLiteral("ORDER BY codigo"),
};

// The criteria set as a browse screen keeps it: one row per criterion.
void addCriterion(db::DataSet &criteria, const QString &conector, const QString &campo, const QString &operador,
                  const QString &valor1 = {}, const QString &valor2 = {})
{
    // The values go into a record opened by append and ended by post, so the row is complete
    // before the next append or a copy into the dialog.
    criteria.append();
    criteria.setValue(QStringLiteral("CONECTOR"), conector);
    criteria.setValue(QStringLiteral("CAMPO"), campo);
    criteria.setValue(QStringLiteral("OPERADOR"), operador);
    criteria.setValue(QStringLiteral("VALOR1"), valor1);
    criteria.setValue(QStringLiteral("VALOR2"), valor2);
    criteria.post();
}

// Turns each record into one string with its columns joined by bars, so a whole set compares in
// one expectation. Empty columns keep their bar: a criterion with one value reads
// "E|codigo|MAIOR|3|". Values are trimmed, so padding does not show in a comparison.
QStringList criteriaRows(db::DataSet &criteria)
{
    QStringList rows;
    for (int row = 0; row < criteria.recordCount(); ++row) {
        QStringList values;
        for (int field = 0; field < criteria.fieldCount(); ++field)
            values << criteria.value(row, field).toString().trimmed();
        rows << values.join(u'|');
    }
    return rows;
}

// Plays the browse screen around the dialog: it owns the filtered query and the set of criteria
// that outlives each dialog.
class CriteriaFilterTest : public LookupFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first because the query needs its database and table. The parameter
        // is set before open: with empresa 1 the rows are codes 1, 2, 3, 4, 5 and 7, while 6
        // belongs to empresa 2.
        LookupFixture::SetUp();
        mainTable.setSql(BrowseSql);
        mainTable.setParam(QStringLiteral("empresa"), 1);
        mainTable.open();
        screenCriteria.open();
    }

    // What the browse screen does: its criteria go into the dialog, Filtro runs with the main table,
    // and act drives the dialog until it closes.
    bool filter(const std::function<void(TF_FiltroGlobal2 &)> &act)
    {
        // A new dialog for each call: what it knows of earlier filters is just what the copy from
        // the screen brings in.
        TF_FiltroGlobal2 dialog;
        CriteriaSet::copy(screenCriteria, *dialog.Q_Criterio());
        // Has to exist before Filtro is called, since the test gets control back only when the
        // dialog has closed. A modal widget other than the dialog is closed at once, so it cannot
        // hold up the run.
        shelltest::ModalAnswerer answerer([&](QWidget *modal) {
            if (modal == &dialog) {
                activate(modal);
                act(dialog);
            }
            else
                modal->close();
        });
        dialog.Filtro(&mainTable);
        // A dialog left without OK copies nothing back, which is why the screen still has its
        // former criteria after a cancel.
        if (dialog.OK())
            CriteriaSet::copy(*dialog.Q_Criterio(), screenCriteria);
        return dialog.OK();
    }

    // Clicks the button itself, so the checks behind OK run as they do for a user.
    static void clickOk(TF_FiltroGlobal2 &dialog)
    {
        QTest::mouseClick(dialog.findChild<QToolButton *>(QStringLiteral("B_OK")), Qt::LeftButton);
    }

    bool filterWith(const std::function<void(db::DataSet &)> &criteria)
    {
        // Closing and reopening empties the set, so each call starts from no criteria and the
        // cases of a table do not add up.
        screenCriteria.close();
        screenCriteria.open();
        criteria(screenCriteria);
        return filter(clickOk);
    }

    // Stays the same object through the filters of one test, so each filter meets the text the
    // previous one left.
    db::DataSet mainTable;
    CriteriaSet screenCriteria;
};

// Each case gives the criteria, the condition lines expected after WHERE and the codes found.
// Placeholders are numbered through the whole filter: a range takes two, and the list "1, 3,4"
// takes three, one for each number. Typed text reaches the query as a bound value, so a quote or a
// piece of SQL in it finds rows by its literal characters or finds none.
TEST_P(CriteriaFilterTest, CriteriaRewriteTheQueryWithBoundValuesAndKeepItsParameterAndSort)
{
    // The marker line at index 3 is in neither part; the expected text puts it back between them,
    // followed by the conditions.
    const QStringList head = BrowseSql.mid(0, 3);
    const QStringList sort = BrowseSql.mid(4);
    // In SQL this reads ESCAPE '\'. With it a percent sign or underscore typed by the user can
    // stand for itself: "0%" finds code 3 alone.
    const QString escape = QStringLiteral(" ESCAPE '\\'");
    const struct
    {
        const char *name;
        std::function<void(db::DataSet &)> criteria;
        QStringList conditions;
        QList<int> rows;
    } cases[] = {
        {"text equal", [](db::DataSet &c) { addCriterion(c, "E", "nome", "IGUAL", "  ALFA LTDA "); },
         {"  \"nome\" = :FILTRO_1"}, {5}},
        {"quote contained, compared literally", [](db::DataSet &c) { addCriterion(c, "E", "nome", "CONTENDO", "D'Á"); },
         {"  \"nome\" LIKE :FILTRO_1" + escape}, {2}},
        {"percent sign is no wildcard", [](db::DataSet &c) { addCriterion(c, "E", "nome", "FINALIZADO", "0%"); },
         {"  \"nome\" LIKE :FILTRO_1" + escape}, {3}},
        {"underscore is no wildcard", [](db::DataSet &c) { addCriterion(c, "E", "nome", "INICIADO", "conta_"); },
         {"  \"nome\" LIKE :FILTRO_1" + escape}, {4}},
        {"like tells upper from lower case", [](db::DataSet &c) { addCriterion(c, "E", "nome", "INICIADO", "Alfa"); },
         {"  \"nome\" LIKE :FILTRO_1" + escape}, {1}},
        {"SQL typed as a value is a value", [](db::DataSet &c) { addCriterion(c, "E", "nome", "IGUAL", "x' OR '1' = '1"); },
         {"  \"nome\" = :FILTRO_1"}, {}},
        {"dates between", [](db::DataSet &c) { addCriterion(c, "E", "nascimento", "ENTRE", "01/02/2024", "10/03/2024"); },
         {"  \"nascimento\" BETWEEN :FILTRO_1 AND :FILTRO_2"}, {2, 4}},
        {"numbers within a list", [](db::DataSet &c) { addCriterion(c, "E", "codigo", "DENTRO", "1, 3,4"); },
         {"  \"codigo\" IN (:FILTRO_1, :FILTRO_2, :FILTRO_3)"}, {1, 3, 4}},
        {"null", [](db::DataSet &c) { addCriterion(c, "E", "nascimento", "NULO"); },
         {"  \"nascimento\" IS NULL "}, {3}},
        {"connectors",
         [](db::DataSet &c) {
             // The first criterion's connector does not reach the SQL, so OU here gives a line
             // without OR. AND binds tighter than OR, so the filter reads (codigo >= 4 and
             // nascimento < 11/03/2024) or codigo = 1: the date removes 5 and 7, and the last
             // condition adds 1 to 4.
             addCriterion(c, "OU", "codigo", "MAIOR IGUAL", "4");
             addCriterion(c, "E", "nascimento", "MENOR", "11/03/2024");
             addCriterion(c, "OU", "codigo", "IGUAL", "1");
         },
         {"  \"codigo\" >= :FILTRO_1", "AND  \"nascimento\" < :FILTRO_2", "OR  \"codigo\" = :FILTRO_3"}, {1, 4}},
        {"a field named in another case", [](db::DataSet &c) { addCriterion(c, "E", "CODIGO", "DIFERENTE", "2"); },
         {"  \"codigo\" <> :FILTRO_1"}, {1, 3, 4, 5, 7}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An assertion, because the checks below would otherwise compare the text and rows of the
        // previous case.
        ASSERT_TRUE(filterWith(c.criteria));
        QStringList expected = head;
        expected << "/* Clausula WHERE */" << "WHERE " << c.conditions << sort;
        // Compares the full text, so a condition left from the case before, a lost sort line or a
        // second marker would show.
        EXPECT_EQ(mainTable.sql(), expected);
        EXPECT_EQ(codes(mainTable), c.rows);
        // The rewrite adds parameters of its own; the one the screen set has to keep its value, or
        // the rows of another empresa would appear.
        EXPECT_EQ(mainTable.param(QStringLiteral("empresa")).toInt(), 1);
        EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'\n').toStdString();
    }
}

TEST_P(CriteriaFilterTest, ANewFilterReplacesThePreviousOneAndNoCriteriaShowEveryRowAgain)
{
    EXPECT_EQ(mainTable.fieldType(QStringLiteral("nascimento")), db::FieldType::Date);
    ASSERT_TRUE(filterWith([](db::DataSet &c) { addCriterion(c, "E", "codigo", "MAIOR", "3"); }));
    ASSERT_EQ(codes(mainTable), (QList<int>{4, 5, 7}));
    // the screen keeps the accepted criteria for the next filter
    EXPECT_EQ(criteriaRows(screenCriteria), QStringList{"E|codigo|MAIOR|3|"});

    // Were this added to the first filter, codes above 3 and below 3 at once would give no rows.
    // Codes 1 and 2 show that it took the first one's place.
    ASSERT_TRUE(filterWith([](db::DataSet &c) { addCriterion(c, "E", "codigo", "MENOR", "3"); }));
    EXPECT_EQ(mainTable.sql().count(QStringLiteral("/* Clausula WHERE */")), 1);
    EXPECT_EQ(codes(mainTable), (QList<int>{1, 2}));

    ASSERT_TRUE(filterWith([](db::DataSet &) {}));
    QStringList unfiltered = BrowseSql;
    // Without criteria the marker goes as well, so the text is the original one less index 3, not
    // the original itself.
    unfiltered.removeAt(3);
    EXPECT_EQ(mainTable.sql(), unfiltered);
    EXPECT_EQ(codes(mainTable), (QList<int>{1, 2, 3, 4, 5, 7}));

    // the query's own parameter still counts after every rewrite
    mainTable.close();
    // The parameter is changed on a closed query and takes effect on opening; empresa 2 has the
    // single code 6.
    mainTable.setParam(QStringLiteral("empresa"), 2);
    mainTable.open();
    EXPECT_EQ(codes(mainTable), QList<int>{6});
}

// A refused filter must change nothing. The query is filtered first, to codes 1 to 4, so that
// falling back to the unfiltered text would be noticed as well as keeping a half-written one.
TEST_P(CriteriaFilterTest, RefusedCriteriaLeaveTheQueryWithItsTextParametersAndRows)
{
    ASSERT_TRUE(filterWith([](db::DataSet &c) { addCriterion(c, "E", "codigo", "MENOR", "5"); }));
    const QStringList filtered = mainTable.sql();
    const QList<int> rows = codes(mainTable);

    const struct
    {
        const char *name;
        std::function<void(db::DataSet &)> criteria;
        QString message;
    } cases[] = {
        {"no such day", [](db::DataSet &c) { addCriterion(c, "E", "nascimento", "IGUAL", "31/02/2024"); }, DateMessage},
        {"not a date", [](db::DataSet &c) { addCriterion(c, "E", "nascimento", "MAIOR", "2024-01-05"); }, DateMessage},
        {"date error wins over an earlier bad field",
         [](db::DataSet &c) {
             // The unknown field comes first, yet the date message is expected: a bad date in a
             // later criterion takes precedence. It is also the second value that is wrong here,
             // so both ends of a range are checked.
             addCriterion(c, "E", "inexistente", "IGUAL", "1");
             addCriterion(c, "E", "nascimento", "ENTRE", "01/01/2024", "32/01/2024");
         },
         DateMessage},
        {"not a number", [](db::DataSet &c) { addCriterion(c, "E", "codigo", "IGUAL", "abc"); }, CriterionMessage},
        {"a wildcard on a number", [](db::DataSet &c) { addCriterion(c, "E", "codigo", "INICIADO", "1"); }, CriterionMessage},
        {"a field the query does not have", [](db::DataSet &c) { addCriterion(c, "E", "empresa", "IGUAL", "2"); }, CriterionMessage},
        {"SQL typed as a field name",
         [](db::DataSet &c) { addCriterion(c, "E", "codigo\" = 1 OR \"codigo", "IGUAL", "2"); }, CriterionMessage},
        {"an unknown operator", [](db::DataSet &c) { addCriterion(c, "E", "codigo", "PARECIDO", "2"); }, CriterionMessage},
        {"an unknown connector",
         [](db::DataSet &c) {
             // The unknown connector is on the second criterion, the first whose connector goes
             // into the text.
             addCriterion(c, "E", "codigo", "IGUAL", "2");
             addCriterion(c, "X", "codigo", "IGUAL", "3");
         },
         CriterionMessage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The messages pile up over the cases, and the next checks expect exactly one.
        messages->clear();
        EXPECT_FALSE(filterWith(c.criteria));
        EXPECT_EQ(messages->texts(), QStringList{c.message});
        ASSERT_EQ(messages->messages().size(), 1);
        EXPECT_EQ(messages->messages().first().kind, MessageKind::Error);
        EXPECT_EQ(mainTable.sql(), filtered);
        EXPECT_TRUE(mainTable.isOpen());
        // The text alone would not show a query that was closed or reopened with other values, so
        // the rows and the parameter are compared too.
        EXPECT_EQ(codes(mainTable), rows);
        EXPECT_EQ(mainTable.param(QStringLiteral("empresa")).toInt(), 1);
    }
}

TEST_P(CriteriaFilterTest, CancelAndEscapeLeaveQueryAndCriteriaAsTheyWere)
{
    // Goes straight into the screen's set without a filter, so the query still has its original
    // text when the dialog opens.
    addCriterion(screenCriteria, "E", "codigo", "IGUAL", "1");
    const std::function<void(TF_FiltroGlobal2 &)> leaves[] = {
        [](TF_FiltroGlobal2 &dialog) {
            // The criterion is deleted in the dialog before leaving it. That the screen still has
            // it afterwards shows that the dialog works on a copy of the rows.
            dialog.Q_Criterio()->first();
            dialog.Q_Criterio()->deleteRecord();
            QTest::mouseClick(dialog.findChild<QToolButton *>(QStringLiteral("B_Cancela")), Qt::LeftButton);
        },
        [](TF_FiltroGlobal2 &dialog) {
            dialog.Q_Criterio()->first();
            dialog.Q_Criterio()->deleteRecord();
            // Escape is sent to the grid, where a user's focus would be, so the grid has to let
            // the key through to the dialog.
            QTest::keyClick(dialog.findChild<QTableView *>(QStringLiteral("DBCtrlGrid1")), Qt::Key_Escape);
        },
    };
    for (const auto &leave : leaves) {
        EXPECT_FALSE(filter(leave));
        EXPECT_EQ(mainTable.sql(), BrowseSql);
        EXPECT_EQ(codes(mainTable), (QList<int>{1, 2, 3, 4, 5, 7}));
        EXPECT_EQ(criteriaRows(screenCriteria), QStringList{"E|codigo|IGUAL|1|"});
    }
}

// Covers the keys of the panel from an empty set to an accepted filter. Results are collected
// while the dialog is open and compared after it closes.
TEST_P(CriteriaFilterTest, CriteriaAreTypedInThePanelWithTheKeyboard)
{
    QStringList afterInsert, afterNull;
    // Both start as the opposite of what is expected, so steps that did not run would fail the
    // test instead of passing it.
    bool secondValueEditable = true, secondValueEditableBetween = false;
    const bool applied = filter([&](TF_FiltroGlobal2 &dialog) {
        auto *grid = dialog.findChild<QTableView *>(QStringLiteral("DBCtrlGrid1"));
        db::DataSet &criteria = *dialog.Q_Criterio();
        grid->setFocus();

        // Insert adds a criterion with the defaults
        QTest::keyClick(grid, Qt::Key_Insert);
        afterInsert = QStringList{criteria.value("CONECTOR").toString(), criteria.value("CAMPO").toString(),
                                  criteria.value("OPERADOR").toString()};

        // Enter moves to the operator; typing picks "NULO", which clears the value typed before
        grid->setCurrentIndex(grid->model()->index(0, 3));
        // Typing opens an editor on the first value, and that editor takes the focus. Return
        // therefore goes to the focused widget, not to the grid.
        QTest::keyClicks(grid, "9");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        // Starts on the field column, 1: Return has to move to the operator, 2, or F2 would open
        // the wrong editor and the N below would not pick NULO.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QTest::keyClick(grid, Qt::Key_Return);
        QTest::keyClick(grid, Qt::Key_F2);
        auto *operators = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QTest::keyClick(operators, Qt::Key_N);
        QTest::keyClick(operators, Qt::Key_Return);
        QCoreApplication::processEvents(); // the edit is committed once the key is handled
        // The row reads "E|codigo|NULO||": the 9 typed before is gone, as a null test takes no
        // value.
        afterNull = criteriaRows(criteria);
        secondValueEditable = grid->model()->flags(grid->model()->index(0, 4)).testFlag(Qt::ItemIsEditable);

        // a second criterion: "ENTRE" opens the second value
        QTest::keyClick(grid, Qt::Key_Insert);
        // Row 0 is now the new criterion, placed ahead of the first. The end result depends on it:
        // Ctrl+Delete removes this row and the NULO one remains.
        grid->setCurrentIndex(grid->model()->index(0, 2));
        QTest::keyClick(grid, Qt::Key_F2);
        operators = qobject_cast<QComboBox *>(QApplication::focusWidget());
        ASSERT_NE(operators, nullptr);
        operators->setCurrentIndex(operators->findText("ENTRE"));
        QTest::keyClick(operators, Qt::Key_Return);
        QCoreApplication::processEvents(); // the edit is committed once the key is handled
        secondValueEditableBetween = grid->model()->flags(grid->model()->index(0, 4)).testFlag(Qt::ItemIsEditable);

        // Ctrl+Delete takes it away again
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        clickOk(dialog);
    });
    EXPECT_EQ(afterInsert, (QStringList{"E", "codigo", "IGUAL"}));
    EXPECT_EQ(afterNull, QStringList{"E|codigo|NULO||"});
    EXPECT_FALSE(secondValueEditable);
    EXPECT_TRUE(secondValueEditableBetween);
    ASSERT_TRUE(applied);
    EXPECT_EQ(criteriaRows(screenCriteria), QStringList{"E|codigo|NULO||"});
    // The remaining criterion asks for a null codigo, which no row has. An empty result shows that
    // the filter was applied, since without it six rows would be listed.
    EXPECT_TRUE(codes(mainTable).isEmpty());
}

TEST_P(CriteriaFilterTest, CopyingCriteriaEmptiesTheDestinationAndKeepsEveryColumn)
{
    addCriterion(screenCriteria, "E", "nome", "ENTRE", "A", "C");
    addCriterion(screenCriteria, "OU", "codigo", "DENTRO", "1,2");
    CriteriaSet other;
    other.open();
    // A row that the copy has to remove; were the copy added to it, three rows would come out
    // below instead of two.
    addCriterion(other, "E", "nascimento", "NULO");

    CriteriaSet::copy(screenCriteria, other);

    EXPECT_EQ(criteriaRows(other), (QStringList{"E|nome|ENTRE|A|C", "OU|codigo|DENTRO|1,2|"}));
    EXPECT_EQ(other.fieldCount(), 5);
    // nothing of it is ever written, whatever happens to its rows
    other.first();
    // The criteria have no table behind them, so a deleted row must not make applyUpdates attempt
    // a write and fail.
    other.deleteRecord();
    EXPECT_NO_THROW(other.applyUpdates());
}

EXTRATO_DATABASE_TEST_SUITE(CriteriaFilterTest);

TEST(CriteriaFilterLanguageTest, TextsFollowTheActiveLanguage)
{
    // Qt needs its application object before the first widget is created.
    shelltest::application();
    LanguageDispatcher dispatcher;
    // One dialog serves the three languages, so its texts have to change in place when the
    // language does, not just when it is built.
    TF_FiltroGlobal2 dialog;
    const struct
    {
        // Languages 2 and 1 share the title, both buttons and the field heading here; the criteria
        // label is what tells them apart.
        int language;
        QString title, ok, cancel, criteria, field;
    } cases[] = {
        {3, "Filter", "&OK", "&Cancel", "Selection criteria", "Field"},
        {2, "Filtro", "&OK", "&Cancela", "Criterio de selección", "Campo"},
        {1, "Filtro", "&OK", "&Cancela", "Critério de Seleção", "Campo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.setActiveLanguage(c.language);
        EXPECT_EQ(dialog.windowTitle(), c.title);
        EXPECT_EQ(dialog.findChild<QToolButton *>("B_OK")->text(), c.ok);
        EXPECT_EQ(dialog.findChild<QToolButton *>("B_Cancela")->text(), c.cancel);
        EXPECT_EQ(dialog.findChild<QLabel *>("Label5")->text(), c.criteria);
        auto *grid = dialog.findChild<QTableView *>("DBCtrlGrid1");
        // Column headings come from the grid's model, not from a label, so they have to follow the
        // language by a path of their own.
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), c.field);
    }
}

} // namespace
