/*
 * Runs a test edit screen over rows of a database table and checks what each way of saving,
 * deleting, viewing or leaving does to the row, the database and the controls. The fixture opens
 * the table, keeps its starting rows in original, and the tests pass the table to the screen's own
 * entry calls. Those calls return once the screen has closed, so the steps on the open screen sit
 * in a WhenModal callback that must exist before the call. Answers to questions are likewise
 * queued before the key that raises them. Expectations inside the callback see the open screen,
 * those after the call see what closing left behind.
 */
#include "DataSetModel.h"
#include "ExceptionHook.h"
#include "LanguageDispatcher.h"
#include "ModuleError.h"
#include "ScreenBasesFixture.h"
#include "ScriptedResponder.h"
#include "TF_DetailGrid5.h"
#include "UpdateSql.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// An edit screen over a row of the test table: the history in an edit box that writes its text
// into the row when it is left, a list of the table (a basic grid), a summary (a table view), an
// item button and a menu item of its own.
class TestDetail : public TF_DetailGrid5
{
public:
    // Builds the controls but runs no query: the list only gets its SQL here and is opened in
    // FormShow.
    TestDetail()
    {
        setWindowTitle(QStringLiteral("Lançamento"));
        Edit_Historico = new QLineEdit(clientArea());
        Edit_Historico->setObjectName(QStringLiteral("Edit_Historico"));
        // The count goes up on every exit, even when nothing is written, so a test can tell how
        // often the handler ran. The write needs a row in edit or insert; in Browse the text is
        // left out of the row.
        connectGuarded(Edit_Historico, &QLineEdit::editingFinished, this, [this] {
            ++exits;
            if (MainTable && MainTable->state() != db::DataSet::State::Browse)
                MainTable->setValue(QStringLiteral("historico"), Edit_Historico->text());
        });
        Edit_Outro = new QLineEdit(clientArea());
        b_Adiciona = new QToolButton(clientArea());
        b_Adiciona->setObjectName(QStringLiteral("b_Adiciona"));
        b_Adiciona->setText(QStringLiteral("Adiciona"));
        list.setSql(QStringLiteral("SELECT codigo, historico FROM verta_fin.teste_base ORDER BY codigo"));
        Itens = new DataGrid(clientArea());
        // With two columns, index 1 is the last one, which the Enter test relies on to see the
        // column wrap to 0.
        Itens->setColumns({{QStringLiteral("codigo"), QStringLiteral("Código"), 60},
                           {QStringLiteral("historico"), QStringLiteral("Histórico"), 160}});
        Itens->setDataSet(&list);
        Resumo = new DataGrid(clientArea());
        // Being a table view sets this grid apart from Itens: a read-only run must change Itens
        // and leave this one as it is.
        Resumo->setKind(DataGrid::Kind::TableView);
        Extra1 = new QAction(QStringLiteral("Extra"), this);
        // item() finds actions by object name, so without this name the tests could not reach the
        // action.
        Extra1->setObjectName(QStringLiteral("Extra1"));
        auto *layout = new QVBoxLayout(clientArea());
        for (QWidget *control : {static_cast<QWidget *>(Edit_Historico), static_cast<QWidget *>(Edit_Outro),
                                 static_cast<QWidget *>(b_Adiciona), static_cast<QWidget *>(Itens), static_cast<QWidget *>(Resumo)})
            layout->addWidget(control);
        // The tests expect the focus here again after Insert has started a new record.
        FirstTabField = Edit_Historico;
    }

    // Fills the list and the history box from the current row before the base handler runs.
    // MainTable must already be set, as it is used without a check. It also runs when Insert
    // starts a new record on the open screen, so shows counts records shown, not just openings.
    void FormShow() override
    {
        ++shows;
        list.open();
        Edit_Historico->setText(MainTable->value(QStringLiteral("historico")).toString());
        TF_DetailGrid5::FormShow();
    }

    // Gives null when no child has that name; the tests use the result directly, so a name must
    // match the object name exactly.
    QToolButton *button(const char *name) const { return findChild<QToolButton *>(QString::fromLatin1(name)); }
    QAction *item(const char *name) const { return findChild<QAction *>(QString::fromLatin1(name)); }

    db::DataSet list;
    QLineEdit *Edit_Historico;
    QLineEdit *Edit_Outro;
    QToolButton *b_Adiciona;
    DataGrid *Itens;
    DataGrid *Resumo;
    QAction *Extra1;
    int exits = 0;
    int shows = 0;
};

// Gives each test a freshly opened table and a screen of its own. Changes posted to the table wait
// as pending updates, which is why the tests look at both table and tableRows().
class DetailGrid5Test : public ScreenBasesTest
{
protected:
    void SetUp() override
    {
        ScreenBasesTest::SetUp();
        updates.setInsertSql({QStringLiteral("INSERT INTO verta_fin.teste_base (codigo, historico, valor, data) "
                                             "VALUES (:codigo, :historico, :valor, :data)")});
        // The row is found by its old key, and data is not among the columns set, so a change to
        // the date alone would not be stored.
        updates.setModifySql({QStringLiteral("UPDATE verta_fin.teste_base SET historico = :historico, valor = :valor "
                                             "WHERE codigo = :old_codigo")});
        updates.setDeleteSql({QStringLiteral("DELETE FROM verta_fin.teste_base WHERE codigo = :old_codigo")});
        table.setSql(QStringLiteral("SELECT codigo, historico, valor, data FROM verta_fin.teste_base ORDER BY codigo"));
        table.setUpdateSql(&updates);
        table.open();
        // Taken before any test changes a row, so comparing with it later shows that nothing was
        // written.
        original = tableRows();
    }

    void TearDown() override
    {
        // The screen goes first because it may still refer to the table that is closed next.
        screen.reset();
        table.close();
        ScreenBasesTest::TearDown();
    }

    // Types into the history box, replacing what it shows.
    void typeHistory(const QString &text)
    {
        // selectAll makes the first key replace the old text. The row does not have the new text
        // yet: it gets it when editingFinished fires.
        screen->Edit_Historico->setFocus();
        screen->Edit_Historico->selectAll();
        QTest::keyClicks(screen->Edit_Historico, text);
    }

    // Reads the table's current row, pending changes included, so the result depends on where the
    // cursor stands and not on what is stored.
    QString history() const { return table.value(QStringLiteral("historico")).toString(); }

    db::UpdateSql updates;
    db::DataSet table;
    QStringList original;
    // Made together with the fixture object, before SetUp runs. Declared after table, it is also
    // destroyed before it.
    std::unique_ptr<TestDetail> screen = std::make_unique<TestDetail>();
};

TEST_P(DetailGrid5Test, AFailedSaveLeavesTheDatabaseAsItWasAndTheRowInEdit)
{
    const struct
    {
        const char *name;
        bool failingHook;   // the hook inside the transaction fails
        // The second case types "Cheque", the history that row 3 already has, so the refusal comes
        // from the database and not from the hook.
        bool duplicateName; // or the database refuses the second row written
    } cases[] = {{"the commit hook fails", true, false}, {"the database refuses a row", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedResponder messages;
        // another row changed before, applied in the same transaction
        table.moveTo(3);
        // Positions count from zero, so moveTo(3) stands on codigo 4. Its posted change stays
        // pending while first() goes back to codigo 1, the row the screen edits; a failed save
        // must therefore undo two rows.
        table.edit();
        table.setValue(QStringLiteral("valor"), QStringLiteral("1,00"));
        table.post();
        table.first();
        // The hook refers to the loop's own c, so it is set again in each pass and replaced after
        // the loop before the next save.
        screen->OnCommit = [&](bool) {
            if (c.failingHook)
                throw ModuleError(QStringLiteral("Falha ao gravar o lançamento"));
        };
        const WhenModal whileShown1([&](QWidget *) {
            typeHistory(c.duplicateName ? QStringLiteral("Cheque") : QStringLiteral("Tarifa nova"));
            QTest::mouseClick(screen->button("B_Grava"), Qt::LeftButton);
            EXPECT_TRUE(screen->isVisible()) << "the screen stays open";
            EXPECT_EQ(table.state(), db::DataSet::State::Edit);
            EXPECT_EQ(history(), c.duplicateName ? QStringLiteral("Cheque") : QStringLiteral("Tarifa nova"));
            EXPECT_EQ(tableRows(), original) << "nothing was written";
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.messages().at(0).kind, MessageKind::Error);
            if (c.failingHook) {
                EXPECT_EQ(messages.texts().at(0), QStringLiteral("Falha ao gravar o lançamento"));
            }
            // The failed save left the row in edit, so Escape asks about the changes. The queued
            // No lets the screen close and AlteraRegistro return.
            messages.queueAnswer(MessageAnswer::No);
            press(Qt::Key_Escape);
        });
        screen->AlteraRegistro(&table);
        EXPECT_FALSE(screen->isVisible());
        // One message is the save error, the other the question on leaving.
        EXPECT_EQ(messages.texts().size(), 2);
        EXPECT_EQ(messages.texts().last(), QStringLiteral("Dados alterados. Deseja gravar o registro?")) << "leaving asks first";
        // No also drops the posted change to codigo 4, not just the row on the screen, so the next
        // case starts from the original rows.
        EXPECT_FALSE(table.updatesPending()) << "No drops the changes";
        EXPECT_EQ(history(), QStringLiteral("Tarifa"));
        EXPECT_EQ(tableRows(), original);
    }

    // and a save that goes through writes both rows
    screen->OnCommit = [](bool) {};
    table.moveTo(3);
    // The change to codigo 4 is made again, since the last No dropped it.
    table.edit();
    table.setValue(QStringLiteral("valor"), QStringLiteral("1,00"));
    table.post();
    table.first();
    const WhenModal whileShown2([&](QWidget *) {
        typeHistory(QStringLiteral("Tarifa nova"));
        // Ctrl+S both saves and closes, so no Escape is needed for the call to return.
        press(Qt::Key_S, Qt::ControlModifier);
    });
    screen->AlteraRegistro(&table);
    EXPECT_EQ(tableRows(), QStringList({"1:Tarifa nova:12,50", "2:Depósito:1500,00", "3:Cheque:250,75", "4:Aplicação:1,00"}));
    EXPECT_FALSE(table.updatesPending());
}

TEST_P(DetailGrid5Test, DeleteIsAllOrNothingAndAsksFirstWhenTold)
{
    ScriptedResponder messages;
    table.moveTo(1);
    // The hook learns from its argument whether it runs for a delete; here it fails only then.
    screen->OnCommit = [](bool deleting) {
        if (deleting)
            throw ModuleError(QStringLiteral("Falha ao excluir"));
    };
    // With false no question is asked and the third argument stands as the answer. The hook's
    // error reaches the caller as an exception, not as a message.
    EXPECT_THROW(screen->ExcluiRegistro(&table, false, MessageAnswer::Yes), ModuleError);
    EXPECT_EQ(tableRows(), original);
    EXPECT_EQ(table.recordCount(), 4) << "the row is back in the list";
    EXPECT_FALSE(table.updatesPending());

    screen->OnCommit = [](bool) {};
    // The answer given is No, so nothing is deleted and no message appears; the count and the
    // single question checked below cover this call and the next.
    screen->ExcluiRegistro(&table, false, MessageAnswer::No);
    messages.queueAnswer(MessageAnswer::No);
    screen->ExcluiRegistro(&table, true);
    EXPECT_EQ(table.recordCount(), 4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Deseja excluir registro?")});
    EXPECT_EQ(messages.messages().at(0).buttons, MessageButtons::YesNo);

    // Back on codigo 2 explicitly, so the row deleted does not depend on where the earlier calls
    // left the cursor.
    table.moveTo(1);
    messages.queueAnswer(MessageAnswer::Yes);
    screen->ExcluiRegistro(&table, true);
    EXPECT_EQ(messages.texts(), QStringList(2, QStringLiteral("Deseja excluir registro?")));
    EXPECT_EQ(tableRows(), QStringList({"1:Tarifa:12,50", "3:Cheque:250,75", "4:Aplicação:99,90"}));
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_FALSE(table.updatesPending());
}

TEST_P(DetailGrid5Test, ClosingOverAChangeAsksWhetherToSave)
{
    const struct
    {
        MessageAnswer answer;
        // The order matters: No leaves "Tarifa" for the second case, and Yes stores "Tarifa nova",
        // which the last part of the test expects to find.
        QString stored;
    } cases[] = {{MessageAnswer::No, QStringLiteral("Tarifa")}, {MessageAnswer::Yes, QStringLiteral("Tarifa nova")}};
    for (const auto &c : cases) {
        ScriptedResponder messages;
        const WhenModal whileShown3([&](QWidget *) {
            typeHistory(QStringLiteral("Tarifa nova"));
            // Cancel comes first, so the same change is asked about twice in one run, which gives
            // the two equal questions counted below.
            messages.queueAnswer(MessageAnswer::Cancel);
            press(Qt::Key_Escape);
            EXPECT_TRUE(screen->isVisible()) << "Cancel keeps the screen open";
            EXPECT_EQ(history(), QStringLiteral("Tarifa nova")) << "with the change";
            messages.queueAnswer(c.answer);
            press(Qt::Key_Escape);
        });
        screen->AlteraRegistro(&table);
        EXPECT_EQ(messages.texts(), QStringList(2, QStringLiteral("Dados alterados. Deseja gravar o registro?")));
        EXPECT_EQ(messages.messages().at(0).buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(history(), c.stored);
        EXPECT_EQ(tableRows().at(0), QStringLiteral("1:%1:12,50").arg(c.stored));
        EXPECT_EQ(table.state(), db::DataSet::State::Browse);
    }

    // without the right to change nothing is asked and the change is dropped
    setRights(0, 1, 0);
    ScriptedResponder messages;
    const WhenModal whileShown4([&](QWidget *) {
        typeHistory(QStringLiteral("Outra"));
        press(Qt::Key_Escape);
    });
    screen->AlteraRegistro(&table);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(history(), QStringLiteral("Tarifa nova"));
    EXPECT_EQ(table.state(), db::DataSet::State::Browse);
}

TEST_P(DetailGrid5Test, AReadOnlyRunDisablesAndLaterRestoresExactlyItsControls)
{
    // Starts disabled so that restoring can be told from simply enabling everything.
    screen->b_Adiciona->setEnabled(false); // a state of the screen's own to be given back
    screen->Itens->setReadOnly(false);
    const char *disabledButtons[] = {"B_Novo", "B_Grava", "b_Adiciona"};
    const char *disabledItems[] = {"Novo1", "Grava1", "Adiciona1", "Modifica1", "Exclui1", "Extra1"};
    // Used while the screen is open and again after it has closed: the read-only state outlasts
    // the run and is lifted only by a later opening with the rights back.
    const auto expectReadOnly = [&] {
        for (const char *name : disabledButtons)
            EXPECT_FALSE(screen->button(name)->isEnabled()) << name;
        for (const char *name : disabledItems)
            EXPECT_FALSE(screen->item(name)->isEnabled()) << name;
        EXPECT_TRUE(screen->button("B_Sair")->isEnabled());
        EXPECT_TRUE(screen->item("Sair1")->isEnabled());
        EXPECT_TRUE(screen->Itens->isReadOnly()) << "basic grids become read-only";
        EXPECT_FALSE(screen->Resumo->isReadOnly()) << "table views are left alone";
        EXPECT_TRUE(screen->Edit_Historico->isEnabled());
        EXPECT_FALSE(screen->Edit_Historico->isReadOnly());
    };

    setRights(0, 1, 0);
    // The second run begins with the controls already disabled. If it took that as their own
    // state, the later restore would leave them disabled.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const WhenModal whileShown5([&](QWidget *) {
            expectReadOnly();
            press(Qt::Key_Escape);
        });
        screen->AlteraRegistro(&table);
        expectReadOnly();
        EXPECT_EQ(screen->shows, run) << "each opening shows the record once";
    }

    setRights(0, 0, 0);
    const WhenModal whileShown6([&](QWidget *) {
        for (const char *name : {"B_Novo", "B_Grava"})
            EXPECT_TRUE(screen->button(name)->isEnabled()) << name;
        for (const char *name : {"Novo1", "Grava1", "Adiciona1", "Modifica1", "Exclui1", "Extra1"})
            EXPECT_TRUE(screen->item(name)->isEnabled()) << name;
        EXPECT_FALSE(screen->b_Adiciona->isEnabled()) << "back to its state before the runs";
        EXPECT_FALSE(screen->Itens->isReadOnly());
        EXPECT_EQ(table.state(), db::DataSet::State::Insert);
        press(Qt::Key_Escape);
    });
    screen->NovoRegistro(&table);
    // Two read-only runs and this new record make three.
    EXPECT_EQ(screen->shows, 3);
    EXPECT_EQ(table.recordCount(), 4) << "the untouched new row is dropped";
    EXPECT_EQ(table.state(), db::DataSet::State::Browse);
}

TEST_P(DetailGrid5Test, ViewingOnlyKeepsSaveAndNewUnavailable)
{
    // Only the menu item is disabled, not B_Novo, so the end of the test can show which of the two
    // decides the state given back.
    screen->item("Novo1")->setEnabled(false);
    const WhenModal whileShown7([&](QWidget *) {
        for (const char *name : {"B_Novo", "B_Grava"})
            EXPECT_FALSE(screen->button(name)->isEnabled()) << name;
        for (const char *name : {"Novo1", "Grava1"})
            EXPECT_FALSE(screen->item(name)->isEnabled()) << name;
        // Save must be closed to the keyboard too: were Ctrl+S to work, the screen would close
        // here.
        press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(screen->isVisible());
        press(Qt::Key_Escape);
    });
    screen->ConsultaRegistro(&table);
    // Unlike the read-only run, viewing gives the save controls back as soon as the screen has
    // closed.
    EXPECT_TRUE(screen->button("B_Grava")->isEnabled());
    EXPECT_TRUE(screen->item("Grava1")->isEnabled());
    EXPECT_FALSE(screen->button("B_Novo")->isEnabled()) << "new takes the state its menu item had";
    EXPECT_FALSE(screen->item("Novo1")->isEnabled());
}

TEST_P(DetailGrid5Test, SaveFromTheKeyboardRunsTheExitHandlerOnceAndNewStartsAnother)
{
    // Starts at -1, so a hook that never runs is not mistaken for a save with no exits.
    int exitsWhenSaving = -1;
    screen->OnCommit = [&](bool) { exitsWhenSaving = screen->exits; };
    const WhenModal whileShown8([&](QWidget *) {
        typeHistory(QStringLiteral("Tarifa paga"));
        QTest::mouseClick(screen->button("B_Grava"), Qt::LeftButton);
    });
    screen->AlteraRegistro(&table);
    EXPECT_EQ(exitsWhenSaving, 1) << "the box's exit handler ran exactly once before the save";
    EXPECT_EQ(tableRows().at(0), QStringLiteral("1:Tarifa paga:12,50"));

    // Insert saves the record and starts a new one on the same screen; Enter walks the controls
    table.moveTo(1);
    const WhenModal whileShown9([&](QWidget *) {
        typeHistory(QStringLiteral("Deposito em conta"));
        press(Qt::Key_Insert);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(table.state(), db::DataSet::State::Insert);
        // The first AlteraRegistro, this opening and the record started by Insert make three.
        EXPECT_EQ(screen->shows, 3) << "the show handler prepared the new record";
        EXPECT_EQ(focused(), screen->Edit_Historico);
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), screen->Edit_Outro);
        screen->Itens->setFocus();
        // Column 1 is the last of the two, so Enter has to go round to column 0.
        screen->Itens->setCurrentIndex(screen->Itens->dataModel()->index(0, 1));
        press(Qt::Key_Return);
        EXPECT_EQ(screen->Itens->currentIndex().column(), 0) << "the column wraps";
        press(Qt::Key_Escape);
    });
    screen->AlteraRegistro(&table);
    EXPECT_EQ(tableRows().at(1), QStringLiteral("2:Deposito em conta:1500,00"));
    // The row that Insert started was left untouched, so Escape drops it and the count stays at
    // four.
    EXPECT_EQ(table.recordCount(), 4);
}

TEST_P(DetailGrid5Test, TheThreeLanguagesSwitchEveryCaptionHintAndMenuText)
{
    LanguageDispatcher dispatcher;
    const struct
    {
        const char *button;
        const char *item;
        const char *texts[3];
        const char *hints[3];
    } expected[] = {
        {"B_Novo", "Novo1", {"&Novo", "&Nuevo", "&New"},
         {"Gravar e inserir um registro", "Graba e inserta un registro", "Saves and inserts a record"}},
        {"B_Grava", "Grava1", {"&Grava", "&Graba", "&Save"}, {"Gravar e fechar a tela", "Graba y cierra la pantalla", "Saves and closes the screen"}},
        {"B_Sair", "Sair1", {"&Sair", "&Salir", "E&xit"}, {"Fechar a janela", "Cierra la ventana", "Closes the window"}},
        {nullptr, "Adiciona1", {"&Adiciona", "&Agrega", "&Add"}, {}},
        {nullptr, "Modifica1", {"&Modifica", "&Modifica", "&Modify"}, {}},
        {nullptr, "Exclui1", {"&Exclui", "&Borra", "&Delete"}, {}},
    };
    // Languages count from 1 and the arrays from 0: language 2 reads index 1, "&Nuevo". Ending on
    // 1 checks the Portuguese texts as a switch back from another language.
    for (int language : {2, 3, 1}) {
        SCOPED_TRACE(language);
        dispatcher.setActiveLanguage(language);
        for (const auto &e : expected) {
            EXPECT_EQ(screen->item(e.item)->text(), QString::fromUtf8(e.texts[language - 1]));
            // Entries with no button have no hints either, so the null pointers must not reach the
            // checks below.
            if (!e.button)
                continue;
            EXPECT_EQ(screen->button(e.button)->text(), QString::fromUtf8(e.texts[language - 1]));
            EXPECT_EQ(screen->button(e.button)->toolTip(), QString::fromUtf8(e.hints[language - 1]));
        }
    }
}

EXTRATO_DATABASE_TEST_SUITE(DetailGrid5Test);

} // namespace
