/*
 * Drives a browse screen over a test table by keyboard, mouse and modal windows, and checks the
 * rights, title sort, filter, printing and languages it inherits. The screen supplies the query,
 * the grid and one extra button, and its overridden click handlers only count, so a test can tell
 * whether a press got through. Rights and query parameters are set before the show whose button
 * states are checked. Callbacks for modal windows must exist before the key press that opens the
 * window. The sort table test stands apart and rewrites SQL lines with no screen at all.
 */
#include "DataSetModel.h"
#include "ExceptionHook.h"
#include "LanguageDispatcher.h"
#include "ScreenBasesFixture.h"
#include "TF_EntryGrid5.h"
#include "TF_FiltroGlobal2.h"
#include "ReportViewer.h"
#include "TF_Listagem5.h"
#include "SqlMarkers.h"
#include "TitleSort.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A browse screen over the test table: a filter field, then the list. It counts the clicks of
// new, change and delete.
class TestBrowse : public TF_EntryGrid5
{
public:
    TestBrowse()
    {
        setWindowTitle(QStringLiteral("Lançamentos"));
        // The inner SELECT with its WHERE is wrapped, so lines that a sort appends after the last
        // one belong to the outer SELECT and leave the codigo condition alone.
        MainTable->setSql({QStringLiteral("SELECT * FROM ("),
                           QStringLiteral("SELECT codigo, historico, valor, data FROM verta_fin.teste_base WHERE codigo >= :MINIMO"),
                           QStringLiteral(") lancamentos")});
        // A minimum of 2 keeps lower codes out of the list. The sort test relies on this when it
        // expects exactly 4, 3, 2.
        MainTable->setParam(QStringLiteral("MINIMO"), 2);
        // The print test looks for "1.500,00", so this format has to carry over to the printed
        // list.
        MainTable->setDisplayFormat(QStringLiteral("valor"), QStringLiteral("###,###,##0.00"));
        addToolButton(QStringLiteral("B_Importar"), Template_Separator3)->setText(QStringLiteral("I&mportar"));
        // Created before the grid, because Qt's default tab order follows creation. The keyboard
        // test expects Enter here to lead to the grid.
        Edit_Historico = new QLineEdit(clientArea());
        Edit_Historico->setObjectName(QStringLiteral("Edit_Historico"));
        Grid = new DataGrid(clientArea());
        Grid->setObjectName(QStringLiteral("DBGrid1"));
        // The order gives the column numbers used by the keyboard test: valor is 2, data is 3 and
        // is the last one, so Enter wraps from there to codigo at 0.
        Grid->setColumns({{QStringLiteral("codigo"), QStringLiteral("Código"), 60},
                          {QStringLiteral("historico"), QStringLiteral("Histórico"), 160},
                          {QStringLiteral("valor"), QStringLiteral("Valor"), 100},
                          {QStringLiteral("data"), QStringLiteral("Data"), 90}});
        Grid->setDataSet(MainTable);
        Grid->setReadOnly(true);
        connectGuarded(Grid, &DataGrid::titleClicked, this, [this](int column) { CliqueTitulo(Grid, column); });
        auto *layout = new QVBoxLayout(clientArea());
        layout->addWidget(Edit_Historico);
        layout->addWidget(Grid);
        setKeyPreview(true);
    }

    // The lookup goes by object name through the child tree. The name must exist, since callers
    // use the result without checking it for null.
    QToolButton *button(const char *name) const { return findChild<QToolButton *>(QString::fromLatin1(name)); }
    QAction *item(const char *name) const { return findChild<QAction *>(QString::fromLatin1(name)); }
    void hideButton(const char *name) { button(name)->hide(); }

    // The three overrides do not call the base class, so a press leaves a count behind and nothing
    // else to clean up.
    void B_NovoClick() override { ++novos; }
    void B_AlteraClick() override { ++alteracoes; }
    void B_ExcluiClick() override { ++exclusoes; }

    QLineEdit *Edit_Historico;
    int novos = 0;
    int alteracoes = 0;
    int exclusoes = 0;
};

class EntryGrid5Test : public ScreenBasesTest
{
protected:
    // Waits for the window to become active, because keyboard focus and shortcuts depend on it. A
    // failed ASSERT leaves only this helper: the grid then gets no focus, but the calling test
    // still goes on.
    void show(TestBrowse &screen)
    {
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
        screen.Grid->setFocus();
    }
};

struct RightsCase
{
    const char *name;
    // These are prohibitions: 1 takes the right away, 0 grants it.
    int noInsert, noUpdate, noDelete;
    int minimo; // 9: an empty list
    // The expected state of each tool button, which its menu item must share.
    bool novo, altera, exclui, imprime;
};

TEST_P(EntryGrid5Test, TheUsersRightsReadAtEveryShowEnableTheToolBar)
{
    // New depends only on its right, and stays on over an empty list. Change and print depend only
    // on the list having rows. Delete needs both: with noDelete 0 it is on for a minimum of 1 and
    // off for 9.
    const RightsCase cases[] = {
        {"everything allowed", 0, 0, 0, 1, true, true, true, true},
        {"no update still changes: the edit screen applies it", 0, 1, 0, 1, true, true, true, true},
        {"no delete", 0, 0, 1, 1, true, true, false, true},
        {"no insert", 1, 0, 0, 1, false, true, true, true},
        {"nothing allowed", 1, 1, 1, 1, false, true, false, true},
        {"empty list", 0, 0, 0, 9, true, false, false, false},
        {"empty list, no insert", 1, 0, 0, 9, false, false, false, false},
    };
    TestBrowse screen;
    for (const RightsCase &c : cases) {
        SCOPED_TRACE(c.name);
        setRights(c.noInsert, c.noUpdate, c.noDelete);
        // The list is closed before its parameter changes, so the rows of the previous case cannot
        // decide the states of this one.
        screen.MainTable->close();
        screen.MainTable->setParam(QStringLiteral("MINIMO"), c.minimo);
        show(screen);
        const struct
        {
            const char *button;
            const char *item;
            bool enabled;
        } expected[] = {{"B_Novo", "Novo1", c.novo}, {"B_Altera", "Altera1", c.altera},
                        {"B_Exclui", "Exclui1", c.exclui}, {"B_Print", "Imprime1", c.imprime}};
        for (const auto &e : expected) {
            EXPECT_EQ(screen.button(e.button)->isEnabled(), e.enabled) << e.button;
            EXPECT_EQ(screen.item(e.item)->isEnabled(), e.enabled) << e.item;
        }
        // Showing a window that is already visible does nothing in Qt, so without this the next
        // case would not be a new show and its rights would not be read.
        screen.hide();
    }
}

TEST_P(EntryGrid5Test, ButtonsTheScreenHidAreNeverSwitchedAndItsOwnGoWhereItPutThem)
{
    TestBrowse screen;
    screen.button("B_Exclui")->setEnabled(false);
    screen.hideButton("B_Exclui");
    // Print is switched on although the list will be empty, the opposite of what a visible print
    // button would get. Finding it still on proves that a hidden button is skipped.
    screen.button("B_Print")->setEnabled(true);
    screen.hideButton("B_Print");
    screen.MainTable->setParam(QStringLiteral("MINIMO"), 9);
    show(screen);
    EXPECT_FALSE(screen.button("B_Exclui")->isEnabled());
    EXPECT_TRUE(screen.button("B_Print")->isEnabled()) << "an empty list leaves a hidden button alone";
    // The visible change button is off, which shows that the empty list did take effect during
    // this show.
    EXPECT_FALSE(screen.button("B_Altera")->isEnabled());

    // a button of the screen's own goes where it was put: before the exit
    const int importar = screen.button("B_Importar")->x();
    // Compares positions on the bar, so the button must land between filter and exit and not
    // merely exist.
    EXPECT_GT(importar, screen.button("B_Filtro")->x());
    EXPECT_LT(importar, screen.button("B_Sair")->x());
}

TEST(TitleSortTest, TheSortLinesAreReplacedAndTheWhereMarkerAddedOnce)
{
    using TitleSort::WhereMarkerRule;
    const QString where = sqlmarkers::WhereMarker;
    const QString order = sqlmarkers::OrderByMarker;
    // The text is cut from the last line holding a sort marker down to the end, and the new marker
    // and ORDER BY take its place. In "only the last sort marker counts" the cut starts at index
    // 3, so "-- tail" goes too, while the marker at index 1 stays. A line that merely contains the
    // marker is replaced whole. A marker on the first line does not count as a sort, since cutting
    // there would remove the query itself.
    const struct
    {
        const char *name;
        QStringList sql;
        // WhenTextHasNone searches the text for the WHERE marker; WhenNoSortWasFound asks only
        // whether a sort was cut. This is why the first edit screen case, which already holds the
        // marker, ends up with it twice in a row.
        WhereMarkerRule rule;
        QStringList expected;
    } cases[] = {
        {"no markers: three lines appended", {"SELECT *", "FROM t"}, WhereMarkerRule::WhenTextHasNone,
         {"SELECT *", "FROM t", where, order, "ORDER BY \"VALOR\""}},
        {"a sort replaced, one WHERE marker kept", {"SELECT *", "FROM t", where, "AND a = 1", order, "ORDER BY \"X\""},
         WhereMarkerRule::WhenTextHasNone, {"SELECT *", "FROM t", where, "AND a = 1", order, "ORDER BY \"VALOR\""}},
        {"only the last sort marker counts", {"SELECT *", order, "FROM t", order, "ORDER BY 1", "-- tail"},
         WhereMarkerRule::WhenTextHasNone, {"SELECT *", order, "FROM t", where, order, "ORDER BY \"VALOR\""}},
        {"a marker inside a longer line", {"SELECT * FROM t " + where, "  " + order + " -- sort", "ORDER BY 2"},
         WhereMarkerRule::WhenTextHasNone, {"SELECT * FROM t " + where, order, "ORDER BY \"VALOR\""}},
        {"a sort marker on the first line stays", {order, "SELECT * FROM t"}, WhereMarkerRule::WhenTextHasNone,
         {order, "SELECT * FROM t", where, order, "ORDER BY \"VALOR\""}},
        {"edit screens: no sort yet, the WHERE marker is added", {"SELECT *", "FROM t", where},
         WhereMarkerRule::WhenNoSortWasFound, {"SELECT *", "FROM t", where, where, order, "ORDER BY \"VALOR\""}},
        {"edit screens: a sort found, no WHERE marker added", {"SELECT *", "FROM t", order, "ORDER BY 1"},
         WhereMarkerRule::WhenNoSortWasFound, {"SELECT *", "FROM t", order, "ORDER BY \"VALOR\""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TitleSort::sorted(c.sql, TitleSort::orderByLine(QStringLiteral("VALOR")), c.rule), c.expected);
    }
    // A quote inside a name is doubled, so a"b becomes "a""b" and the name cannot end early. A
    // direction goes after the closing quote.
    EXPECT_EQ(TitleSort::orderByLine(QStringLiteral("a\"b")), QStringLiteral("ORDER BY \"a\"\"b\""));
    EXPECT_EQ(TitleSort::orderByLine(QStringLiteral("data"), QStringLiteral("DESC")), QStringLiteral("ORDER BY \"data\" DESC"));
}

TEST_P(EntryGrid5Test, ATitleClickSortsTheListByThatColumnWithTheQuerysParameters)
{
    TestBrowse screen;
    show(screen);
    // Kept from before the first click, so the sorted text can be compared as a whole: the
    // original lines must survive unchanged, with three more after them.
    const QStringList original = screen.MainTable->sql();
    // The section position is relative to the header's viewport, so the click goes to the viewport
    // and not to the header. Eight pixels in from the left edge and half way down lands inside the
    // title, clear of the border where a drag resizes the column.
    const auto clickTitle = [&](const char *field) {
        const QHeaderView *header = screen.Grid->horizontalHeader();
        const int column = screen.Grid->columnOf(QString::fromLatin1(field));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 8, header->height() / 2));
    };
    // Reads the codes in row order, which makes the effect of a sort visible as a list such as 4,
    // 3, 2.
    const auto codes = [&] {
        QStringList codes;
        for (int row = 0; row < screen.MainTable->recordCount(); ++row)
            codes << screen.MainTable->displayText(row, QStringLiteral("codigo"));
        return codes;
    };
    // The name is read back from the dataset because the ORDER BY quotes it, and a quoted name has
    // to match in upper and lower case.
    const QString field = screen.MainTable->fieldName(screen.MainTable->fieldIndex(QStringLiteral("valor")));

    clickTitle("valor");
    const QStringList sorted = original + QStringList{sqlmarkers::WhereMarker, sqlmarkers::OrderByMarker, "ORDER BY \"" + field + "\""};
    EXPECT_EQ(screen.MainTable->sql(), sorted);
    EXPECT_EQ(codes(), QStringList({"4", "3", "2"})) << "codigo >= 2 still holds";

    clickTitle("data");
    // The second click replaces the first sort instead of adding another, so the text still holds
    // a single WHERE marker line.
    EXPECT_EQ(screen.MainTable->sql().count(sqlmarkers::WhereMarker), 1);
    EXPECT_EQ(screen.MainTable->sql().last(), "ORDER BY \"" + screen.MainTable->fieldName(screen.MainTable->fieldIndex(QStringLiteral("data"))) + "\"");
    // The rows come out as 4, 3, 2 for valor and data alike, so the last SQL line, not the row
    // order, tells this click from the previous one.
    EXPECT_EQ(codes(), QStringList({"4", "3", "2"}));
    clickTitle("historico");
    EXPECT_EQ(codes(), QStringList({"4", "3", "2"})); // Aplicação, Cheque, Depósito

    // a table view sorts the other way round from what it shows
    TestBrowse second;
    show(second);
    second.Grid->setKind(DataGrid::Kind::TableView);
    const int valor = second.Grid->columnOf(QStringLiteral("valor"));
    // Repeated calls on one column must alternate, starting with ascending. After the third call
    // both the SQL and the order reported by the grid are ascending.
    for (const char *direction : {"ASC", "DESC", "ASC"}) {
        second.CliqueTituloCxGrid(second.Grid, valor);
        EXPECT_TRUE(second.MainTable->sql().last().endsWith(QString::fromLatin1(direction)));
    }
    EXPECT_EQ(second.Grid->sortOrder(valor), Qt::AscendingOrder);
}

TEST_P(EntryGrid5Test, ShortcutsAndEnterWorkFromTheKeyboard)
{
    TestBrowse screen;
    show(screen);
    screen.Grid->setFocus();
    // Three different shortcuts, then three counters at exactly 1: a key that ran a second
    // handler, or ran its own twice, would show.
    press(Qt::Key_Insert);
    press(Qt::Key_Return, Qt::AltModifier);
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(screen.novos, 1);
    EXPECT_EQ(screen.alteracoes, 1);
    EXPECT_EQ(screen.exclusoes, 1);

    // Enter: from a field to the next control; in the list the column moves and wraps
    screen.Edit_Historico->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), screen.Grid);
    // Starts at column 2 of 0 to 3, so the first Enter reaches the last column and the second one
    // wraps to 0.
    screen.Grid->setCurrentIndex(screen.Grid->dataModel()->index(0, 2));
    press(Qt::Key_Return);
    EXPECT_EQ(screen.Grid->currentIndex().column(), 3);
    press(Qt::Key_Return);
    EXPECT_EQ(screen.Grid->currentIndex().column(), 0);

    press(Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(screen.isVisible());

    // a forbidden action does not run from its shortcut either
    setRights(1, 0, 1);
    // This screen is created and shown after the rights changed, as they are read at a show.
    // Change is not tried here, because no right switches it off.
    TestBrowse forbidden;
    show(forbidden);
    forbidden.Grid->setFocus();
    press(Qt::Key_Insert);
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(forbidden.novos, 0);
    EXPECT_EQ(forbidden.exclusoes, 0);

}

// "CONECTOR|CAMPO|OPERADOR|VALOR1" of each criterion, trimmed.
QStringList criteria(db::DataSet &set)
{
    // Fields are read by position, so the first four columns of the set must be in the order named
    // above. Values are trimmed so that padding does not spoil the comparison.
    QStringList rows;
    for (int row = 0; row < set.recordCount(); ++row) {
        QStringList columns;
        for (int field = 0; field < 4; ++field)
            columns << set.value(row, field).toString().trimmed();
        rows << columns.join(u'|');
    }
    return rows;
}

TEST_P(EntryGrid5Test, TheFilterStartsFromTheLastAcceptedCriteriaAndCancelKeepsThem)
{
    TestBrowse screen;
    show(screen);
    // Opens the filter with Ctrl+F and runs the steps on it. The callback is created first and
    // lives until the press has returned. The steps must end by pressing OK or Cancel, since
    // nothing else here closes the dialog.
    const auto filterWith = [&](const std::function<void(TF_FiltroGlobal2 &)> &steps) {
        const WhenModal whileShown1([&](QWidget *window) {
            auto *dialog = qobject_cast<TF_FiltroGlobal2 *>(window);
            // If another window comes up the cast gives null, and the ASSERT leaves the callback
            // before the steps touch it.
            ASSERT_NE(dialog, nullptr);
            steps(*dialog);
        });
        // the window the dialog came from is active again
        screen.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
        screen.Grid->setFocus();
        press(Qt::Key_F, Qt::ControlModifier);
    };

    QStringList seen;
    filterWith([&](TF_FiltroGlobal2 &dialog) {
        // Taken as text before the set is changed, so it shows what the dialog started with.
        seen = criteria(*dialog.Q_Criterio());
        db::DataSet &set = *dialog.Q_Criterio();
        set.append();
        // Only the field and the value are filled in. The connector E and the operator IGUAL
        // expected below must come from the new record's defaults.
        set.setValue(QStringLiteral("CAMPO"), QStringLiteral("historico"));
        set.setValue(QStringLiteral("VALOR1"), QStringLiteral("Cheque"));
        set.post();
        QTest::mouseClick(dialog.findChild<QToolButton *>(QStringLiteral("B_OK")), Qt::LeftButton);
    });
    EXPECT_TRUE(seen.isEmpty());
    // Of the three rows with codes 2 to 4, only the one with Cheque passes.
    EXPECT_EQ(screen.MainTable->recordCount(), 1);
    EXPECT_EQ(criteria(*screen.Q_Criterio_Filtro2), QStringList{"E|historico|IGUAL|Cheque"});

    filterWith([&](TF_FiltroGlobal2 &dialog) {
        seen = criteria(*dialog.Q_Criterio());
        dialog.Q_Criterio()->first();
        // Removes the only criterion before Cancel, so the dialog's set is empty while the
        // screen's must still hold the record.
        dialog.Q_Criterio()->deleteRecord();
        QTest::mouseClick(dialog.findChild<QToolButton *>(QStringLiteral("B_Cancela")), Qt::LeftButton);
    });
    EXPECT_EQ(seen, QStringList{"E|historico|IGUAL|Cheque"}) << "the dialog starts from the screen's criteria";
    EXPECT_EQ(criteria(*screen.Q_Criterio_Filtro2), QStringList{"E|historico|IGUAL|Cheque"}) << "Cancel keeps them";
    EXPECT_EQ(screen.MainTable->recordCount(), 1);

    // closing the screen forgets them
    screen.close();
    // Shown again after a close, the same screen object must start with no criteria; it is the
    // close that drops them, not the destruction of the screen.
    show(screen);
    EXPECT_TRUE(criteria(*screen.Q_Criterio_Filtro2).isEmpty());
}

TEST_P(EntryGrid5Test, PrintListsTheVisibleColumnsOfTheGridUnderTheScreensCaption)
{
    TestBrowse screen;
    show(screen);
    screen.Grid->setColumnHidden(screen.Grid->columnOf(QStringLiteral("data")), true);
    QString listed;
    QString title;
    const WhenModal whileShown2([&](QWidget *preview) {
        // EXPECT is used here, not ASSERT, so that the callback always gets to the close at its
        // end. Otherwise the preview would stay open and the key press would not return.
        EXPECT_NE(F_Listagem5, nullptr);
        if (F_Listagem5)
            title = F_Listagem5->title();
        // Only the first page is read, which is enough for this short list. The text is copied out
        // because the viewer goes away with the preview.
        if (auto *viewer = preview->findChild<report::ReportViewer *>())
            listed = viewer->document().pages.front().lines().join(u'\n');
        preview->close();
    });
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(title, QStringLiteral("Listagem Lançamentos"));
    // "Código Histórico Valor" also fixes the order of the titles, with nothing between them.
    for (const char *text : {"Listagem Lançamentos", "Código Histórico Valor", "Depósito 1.500,00", "250,75", "Aplicação"})
        EXPECT_TRUE(listed.contains(QString::fromUtf8(text))) << text << "\n" << listed.toStdString();
    EXPECT_FALSE(listed.contains(QStringLiteral("Data"))) << "hidden columns are not listed";
    EXPECT_FALSE(listed.contains(QStringLiteral("Tarifa"))) << "only the rows of the list";
    // The global pointer is set while the preview is open and must be null again once it has
    // closed.
    EXPECT_EQ(F_Listagem5, nullptr);

    // without a grid there is nothing to list
    screen.Grid = nullptr;
    bool opened = false;
    // Should a window open after all, it is noted and closed, so the test fails instead of
    // hanging.
    const WhenModal whileShown3([&](QWidget *window) {
        opened = true;
        window->close();
    });
    screen.B_PrintClick();
    // Gives the event loop one turn, so that a window opened with a delay would still be noticed
    // before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

TEST_P(EntryGrid5Test, TheThreeLanguagesSwitchEveryCaptionHintAndMenuText)
{
    LanguageDispatcher dispatcher;
    TestBrowse screen;
    show(screen);
    // Texts and hints are stored by language number minus 1: language 3 reads index 2, "&New" for
    // the first row. The find button has no menu item to compare, hence its null.
    const struct
    {
        const char *button;
        const char *item;
        const char *texts[3];
        const char *hints[3];
    } expected[] = {
        {"B_Novo", "Novo1", {"&Novo", "&Nuevo", "&New"}, {"Cria um novo registro", "Crea un nuevo registro", "Creates a new record"}},
        {"B_Altera", "Altera1", {"&Altera", "&Edita", "&Edit"}, {"Altera o registro corrente", "Edita el registro actual", "Edits the current record"}},
        {"B_Exclui", "Exclui1", {"&Exclui", "&Borra", "&Delete"}, {"Exclui o registro corrente", "Borra el registro actual", "Deletes the current record"}},
        {"B_Localiza", nullptr, {"&Localiza", "En&contra", "&Find"}, {"Localiza um registro", "Encuentra un registro", "Finds a record"}},
        {"B_Filtro", "Filtro1", {"&Filtro", "&Filtro", "&Filter"}, {"Filtra os dados", "Filtra los datos", "Filters the data"}},
        {"B_Print", "Imprime1", {"&Imprime", "&Imprime", "&Print"}, {"Imprime relatório de conferência", "Imprime informe de conferencia", "Prints the checking report"}},
        {"B_Sair", "Sair1", {"&Sair", "&Salir", "E&xit"}, {"Fechar a janela", "Cierra la ventana", "Closes the window"}},
    };
    // Ends with 1, so the first language must also come back after the others and not just be
    // there at the start.
    for (int language : {3, 2, 1}) {
        SCOPED_TRACE(language);
        dispatcher.setActiveLanguage(language);
        for (const auto &e : expected) {
            EXPECT_EQ(screen.button(e.button)->text(), QString::fromUtf8(e.texts[language - 1]));
            EXPECT_EQ(screen.button(e.button)->toolTip(), QString::fromUtf8(e.hints[language - 1]));
            if (e.item) {
                EXPECT_EQ(screen.item(e.item)->text(), QString::fromUtf8(e.texts[language - 1]));
            }
        }
    }
}

// A TEST_P body runs only when its suite is instantiated with parameters. The sort table test is a
// plain TEST and does not depend on this line.
EXTRATO_DATABASE_TEST_SUITE(EntryGrid5Test);

} // namespace
