// The statement entry screen opened from the browser on the demo database: a statement typed in
// with its items through the searches and checks, items changed and deleted, and what imported,
// locked and reconciled statements allow.
#include "StatementScreensFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

using namespace statementtest;

namespace {

// Works the entry screen through its own widgets and compares the pending item, the messages and
// the stored rows. New statements are opened with B_Novo and existing ones through openStatement.
// In both cases the steps run while the click that opened the screen is still waiting, and they
// must close the screen before the test can go on. Adding an item first writes a new statement's
// header, and a further add or a save posts the pending item, so the order of clicks decides what
// is stored when. Much of the typing goes to the widget with the focus, so a wrong focus makes
// later steps fail too.
const QDate May1(2024, 5, 1);
const QDate May2(2024, 5, 2);
const QDate May3(2024, 5, 3);
const QDate May6(2024, 5, 6);
const QDate May7(2024, 5, 7);
const QDate May31(2024, 5, 31);

using Entry = TF_ExtratoBancarioDetalhe;

// Keys go where the focus is, as a user's keys do.
void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The focus is looked up at each call. It is null while no window of the application is
    // active, which is why the tests call activate after a dialog closes.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Types key by key where the focus is, as it moves: the first key into a grid's cell opens its editor.
void typeKeys(const QString &text)
{
    // One lookup for each character, because the first one may open an editor that takes the
    // focus. Characters outside Latin-1 cannot be typed this way, as toLatin1 gives 0 for them.
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// When the button opens a modal screen, this returns after that screen has closed, so its steps
// have to be set up first.
void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// For the buttons of the screen that are found by object name and not through a member.
QToolButton *toolButton(Entry *entry, const char *name)
{
    return child<QToolButton>(entry, name);
}

// The formatted text of the current item, such as "12,34". Right after an add that is the new
// item, not yet stored.
QString field(Entry *entry, const char *name)
{
    return entry->Q_Item->displayText(QLatin1String(name));
}

// The current item's cell of the field becomes the current one.
void goToCell(Entry *entry, const char *name)
{
    // The row is taken from the items' data set and the column from the field's name, so neither
    // depends on where the grid's current cell was.
    DataGrid *grid = entry->view_Itens;
    grid->setFocus(Qt::OtherFocusReason);
    grid->setCurrentIndex(grid->model()->index(entry->Q_Item->currentRow(), grid->columnOf(QLatin1String(name))));
}

// Gives the field's name and not its column number, so the checks hold if columns are moved.
QString currentField(Entry *entry)
{
    return entry->view_Itens->fieldOf(entry->view_Itens->currentIndex().column());
}

// Types into the current cell and leaves it with Enter or Tab.
void typeInCell(Entry *entry, const QString &text, Qt::Key leave = Qt::Key_Return)
{
    // F2 goes to the grid and opens the cell's editor, which then has the focus and takes the
    // text. The closing key also goes to the focus and hands the value over to the item.
    QTest::keyClick(entry->view_Itens, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), text);
    key(leave);
}

// Adds to the browser fixture the way from the list into an existing statement.
class StatementEntryTest : public StatementScreensTest
{
protected:
    // Opens the account's statement of that day in the entry screen (change, or view when reconciled).
    void openStatement(const QString &account, const QDate &day, std::function<void(Entry *)> steps)
    {
        // Lists the whole of May so that the day given is in the list, then finds its row by date;
        // the company must already be the account's own.
        typeAccount(account);
        listPeriod(May1, May31);
        selectRow(rowOf(day));
        // The steps are queued before the click, which returns once they have closed the screen.
        // The browser is then made active again, so that keys sent afterwards reach it.
        ModalSteps modal;
        modal.then<Entry>(std::move(steps));
        click(button("B_Altera"));
        activate(browser.get());
    }

    QVariant itemValue(int item, const char *column) const
    {
        return scalar(QStringLiteral("SELECT %1 FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM WHERE ID_EXTRATO_BANCARIO_ITEM = :id")
                          .arg(QLatin1String(column)),
                      {{QStringLiteral("id"), item}});
    }
};

// Follows a new statement from its defaults to two stored items, one filled through the search and
// one by a typed code.
TEST_P(StatementEntryTest, NewStatementIsWrittenBeforeItsFirstItemAndTypedInThroughSearchesAndChecks)
{
    open();
    typeAccount(QStringLiteral("41235"));
    // Filled inside the steps and used after the screen has closed, when the entry screen's own
    // data can no longer be read.
    QVariant statement;
    ModalSteps modal;
    modal.then<Entry>([&](Entry *entry) {
        EXPECT_EQ(entry->Edit_NumeroConta->text(), QStringLiteral("41235"));
        EXPECT_EQ(entry->Edit_NomeConta->text(), QStringLiteral("Banco do Brasil - Movimento"));
        EXPECT_EQ(entry->Edit_NomeBanco->text(), QStringLiteral("Banco do Brasil S.A."));
        EXPECT_EQ(entry->Edit_CodigoAgencia->text(), QStringLiteral("3064"));
        EXPECT_TRUE(entry->RB_Aberto->isChecked());
        EXPECT_FALSE(entry->RG_Situacao->isEnabled());
        // The default day is yesterday by the server's clock, not by this machine's.
        EXPECT_EQ(entry->Edit_Data->date(), DataHoraServidor().date().addDays(-1));
        EXPECT_TRUE(entry->Edit_Data->hasFocus());

        // the day typed before the first item is the statement's
        QTest::keyClicks(entry->Edit_Data, QStringLiteral("10052024"));
        click(entry->b_Adiciona);
        // The add has written the header, so the key read here finds a stored row, while the item
        // itself is still a pending insert and counts 0 in the database.
        statement = entry->MainTable->value(QStringLiteral("ID_EXTRATO_BANCARIO"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT DATA_MOVIMENTO FROM VERTA_FIN.EXTRATO_BANCARIO WHERE ID_EXTRATO_BANCARIO = :id"),
                         {{QStringLiteral("id"), statement}})
                      .toDate(),
                  QDate(2024, 5, 10));
        EXPECT_EQ(itemsOf(statement), 0);
        EXPECT_EQ(entry->Q_Item->state(), db::DataSet::State::Insert);
        EXPECT_EQ(currentField(entry), QStringLiteral("CODIGO_HISTORICO_BANCARIO"));

        // the history through its search brings its defaults
        ModalSteps search;
        // A second set of steps inside the first: the search opens over the entry screen and has
        // to be answered while that screen's own steps are running.
        search.then<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 *dialog) { pickInLookup(dialog, QStringLiteral("tarifa")); });
        key(Qt::Key_F3);
        // back from the search, the entry screen is the active window again
        activate(entry);
        EXPECT_EQ(field(entry, "CODIGO_HISTORICO_BANCARIO"), QStringLiteral("1"));
        EXPECT_EQ(field(entry, "DESCRICAO"), QStringLiteral("Tarifa bancária"));
        EXPECT_EQ(field(entry, "CODIGO_ESPECIE_MOVIMENTO"), QStringLiteral("DEB"));
        EXPECT_EQ(field(entry, "DOCUMENTO"), QStringLiteral("."));
        EXPECT_EQ(field(entry, "CODIGO_EMPENHO"), QStringLiteral("3101001"));
        EXPECT_EQ(field(entry, "CODIGO_OBJETO_CUSTO"), QStringLiteral("10"));
        // The pick moves on to the document and leaves its default "." there to be replaced.
        EXPECT_EQ(currentField(entry), QStringLiteral("DOCUMENTO"));

        goToCell(entry, "VALOR");
        typeInCell(entry, QStringLiteral("12,34"));
        EXPECT_EQ(field(entry, "VALOR"), QStringLiteral("12,34"));

        // the next item posts this one: written at once, and the day is fixed
        click(entry->b_Adiciona);
        // The item with 12,34 is stored by asking for another one; from then on the day cannot be
        // changed, because the statement has an item.
        EXPECT_EQ(itemsOf(statement), 1);
        EXPECT_TRUE(entry->Edit_Data->isReadOnly());

        // a history typed by its code is checked when its column is left
        typeInCell(entry, QStringLiteral("2"), Qt::Key_Tab);
        EXPECT_EQ(field(entry, "DESCRICAO"), QStringLiteral("Depósito em dinheiro"));
        EXPECT_EQ(field(entry, "CODIGO_ESPECIE_MOVIMENTO"), QStringLiteral("CRE"));
        goToCell(entry, "VALOR");
        typeInCell(entry, QStringLiteral("100"));
        // Saves the second item, still pending with the value 100, and closes the screen, which
        // lets the click on B_Novo return.
        click(toolButton(entry, "B_Grava"));
    });
    click(button("B_Novo"));

    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(itemsOf(statement), 2);
    // 12,34 from the first item and 100 from the second.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(VALOR) FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM WHERE ID_EXTRATO_BANCARIO = :id"),
                     {{QStringLiteral("id"), statement}})
                  .toDouble(),
              112.34);
    // The account 3101001 came with the first item's history, so one row matches; ORIGEM stays
    // null on an item typed by hand.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM WHERE ID_EXTRATO_BANCARIO = :id "
                                    "AND ORIGEM IS NULL AND CODIGO_EMPENHO = 3101001"),
                     {{QStringLiteral("id"), statement}})
                  .toInt(),
              1);
}

// The first add fixes the stored day even though the field can still be typed in, and No on
// closing drops both the typed day and the pending item.
TEST_P(StatementEntryTest, DayTypedAfterTheFirstAddIsNotStoredAndClosingLeavesTheStatementWithoutItems)
{
    open();
    typeAccount(QStringLiteral("41235"));
    QVariant statement;
    ModalSteps modal;
    modal.then<Entry>([&](Entry *entry) {
        // Stores the header with the default day before the other day is typed.
        click(entry->b_Adiciona);
        statement = entry->MainTable->value(QStringLiteral("ID_EXTRATO_BANCARIO"));
        entry->Edit_Data->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(entry->Edit_Data, QStringLiteral("11052024"));
        // Queued for the question raised by leaving with changes; without it the question would be
        // answered Yes and the changes would be saved.
        messages->queueAnswer(MessageAnswer::No);
        click(toolButton(entry, "B_Sair"));
    });
    click(button("B_Novo"));

    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?")});
    // The day stored is still yesterday by the server, the one the header was written with, and
    // not 11/05/2024.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DATA_MOVIMENTO FROM VERTA_FIN.EXTRATO_BANCARIO WHERE ID_EXTRATO_BANCARIO = :id"),
                     {{QStringLiteral("id"), statement}})
                  .toDate(),
              DataHoraServidor().date().addDays(-1));
    // The header stays although the entry was given up: it was stored by the add, and closing does
    // not take it back.
    EXPECT_EQ(itemsOf(statement), 0);
}

// The day of a new statement typed as people type it; a day that does not exist keeps the screen open
// with the focus on it, and nothing is written until it is corrected.
TEST_P(StatementEntryTest, ADayThatDoesNotExistIsRefusedOnSaveAndTheDayCorrectedIsTheStatements)
{
    open();
    typeAccount(QStringLiteral("41235"));
    // Counts the stored statements of account 41235, whose key is 1, on one day, so the test can
    // look for the right day and for a wrong one.
    const auto statementsOf = [this](const QDate &day) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO WHERE SEQUENCIAL_CONTA_CORRENTE = 1 "
                                     "AND DATA_MOVIMENTO = :dia"),
                      {{QStringLiteral("dia"), day}})
            .toInt();
    };
    ModalSteps modal;
    modal.then<Entry>([&](Entry *entry) {
        ASSERT_TRUE(entry->Edit_Data->hasFocus());
        // Typed with its slashes and through the focus, so the test also needs the day field to
        // have the focus when the screen opens.
        typeKeys(QStringLiteral("31/02/2024"));
        click(toolButton(entry, "B_Grava"));
        // Lets the refusal finish before the message, the focus and the text are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("A data 31/02/2024 não existe: fevereiro de 2024 tem 29 dias.")});
        // A save that succeeds closes the screen, so its being visible shows that the save was
        // stopped.
        EXPECT_TRUE(entry->isVisible());
        EXPECT_TRUE(entry->Edit_Data->hasFocus());
        EXPECT_EQ(entry->Edit_Data->text(), QStringLiteral("31/02/2024"));
        // the day is selected: the two digits typed replace it
        typeKeys(QStringLiteral("29"));
        click(toolButton(entry, "B_Grava"));
    });
    click(button("B_Novo"));
    EXPECT_EQ(statementsOf(QDate(2024, 2, 29)), 1);
    // Yesterday was in the field before the typing; falling back to it after the refusal would
    // have stored a statement on a day the user did not choose.
    EXPECT_EQ(statementsOf(DataHoraServidor().date().addDays(-1)), 0) << "never the day shown before";
}

// When the header cannot be stored, the add must not leave an item pending for a statement that
// does not exist.
TEST_P(StatementEntryTest, HeaderThatTheDatabaseRefusesStartsNoItem)
{
    // Set before the browser opens; reading is not affected, so the account and the entry screen
    // still come up as usual.
    database->refuse(QStringLiteral("INSERT"), QStringLiteral("extrato_bancario"));
    open();
    typeAccount(QStringLiteral("41235"));
    ModalSteps modal;
    modal.then<Entry>([&](Entry *entry) {
        click(entry->b_Adiciona);
        EXPECT_NE(entry->Q_Item->state(), db::DataSet::State::Insert);
        EXPECT_TRUE(entry->Q_Item->isEmpty());
        // The new statement is still unsaved, so leaving may ask whether to save it; No avoids a
        // second try at the refused insert.
        messages->queueAnswer(MessageAnswer::No);
        click(toolButton(entry, "B_Sair"));
    });
    click(button("B_Novo"));

    ASSERT_FALSE(messages->messages().isEmpty());
    // Just the first message is looked at, since the question on leaving can follow it.
    EXPECT_EQ(messages->messages().first().kind, MessageKind::Error);
    EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("recusado pelo banco")));
    // The account still has the three statements of the demo data.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO WHERE SEQUENCIAL_CONTA_CORRENTE = 1")).toInt(), 3);
    EXPECT_FALSE(database->connection().inTransaction());
}

// Here the header already exists and the key of the new item is what cannot be read.
TEST_P(StatementEntryTest, MissingItemSequenceStartsNoItem)
{
    // On PostgreSQL the keys come from a real sequence; on SQLite a row of a table stands in for
    // it.
    database->exec(GetParam() == testsupport::Engine::Postgres
                       ? QStringLiteral("DROP SEQUENCE VERTA_FIN.SQ_EXTRATO_BANCARIO_ITEM")
                       : QStringLiteral("DELETE FROM verta_fin.sequencia WHERE nome = 'SQ_EXTRATO_BANCARIO_ITEM'"));
    open();
    openStatement(QStringLiteral("41235"), May2, [&](Entry *entry) {
        click(entry->b_Adiciona);
        // The add was given up completely: the data set is browsing and shows the same two items
        // as before, without a blank third row.
        EXPECT_EQ(entry->Q_Item->state(), db::DataSet::State::Browse);
        EXPECT_EQ(entry->Q_Item->recordCount(), 2);
        click(toolButton(entry, "B_Sair"));
    });
    // One message in all, so leaving the screen raised no question about changes.
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->messages().first().kind, MessageKind::Error);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Sequence VERTA_FIN.SQ_EXTRATO_BANCARIO_ITEM não existe!")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM WHERE ID_EXTRATO_BANCARIO = 4")).toInt(), 2);
}

// Ctrl+M starts the change and Ctrl+S writes it, without the mouse.
TEST_P(StatementEntryTest, ItemIsChangedWithItsActionAndWrittenWhenSaved)
{
    open();
    openStatement(QStringLiteral("41235"), May2, [&](Entry *entry) {
        EXPECT_TRUE(entry->view_Itens->hasFocus());
        EXPECT_TRUE(entry->Edit_Data->isReadOnly());
        ASSERT_EQ(entry->Q_Item->recordCount(), 2);
        // Second item, second column. Ctrl+M has to work on this row and move to the history's
        // column, whichever cell was current.
        entry->view_Itens->setCurrentIndex(entry->view_Itens->model()->index(1, 1));
        key(Qt::Key_M, Qt::ControlModifier);
        EXPECT_EQ(entry->Q_Item->state(), db::DataSet::State::Edit);
        EXPECT_EQ(currentField(entry), QStringLiteral("CODIGO_HISTORICO_BANCARIO"));
        goToCell(entry, "VALOR");
        typeInCell(entry, QStringLiteral("9,99"));
        // Saves and also closes the screen, so no click on B_Sair follows.
        key(Qt::Key_S, Qt::ControlModifier);
    });
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    // The changed item is the one with history 1 in statement 4, which shows that the value went
    // to the second row and not to the first.
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM WHERE ID_EXTRATO_BANCARIO = 4 "
                                    "AND CODIGO_HISTORICO_BANCARIO = 1"))
                  .toDouble(),
              9.99);
}

// Disabled buttons are not enough: typing into a cell and the search key must also leave the items
// untouched.
TEST_P(StatementEntryTest, ReconciledStatementIsOnlyViewed)
{
    open();
    openStatement(QStringLiteral("41235"), May3, [&](Entry *entry) {
        EXPECT_FALSE(toolButton(entry, "B_Grava")->isEnabled());
        EXPECT_FALSE(toolButton(entry, "B_Novo")->isEnabled());
        for (QPushButton *action : {entry->b_Adiciona, entry->b_Modifica, entry->b_Exclui})
            EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        EXPECT_TRUE(entry->RB_Conciliado->isChecked());
        // The cell is the value's, which on an open statement would take the typed digit.
        entry->view_Itens->setCurrentIndex(entry->view_Itens->model()->index(0, entry->view_Itens->columnOf(QStringLiteral("VALOR"))));
        QTest::keyClicks(entry->view_Itens, QStringLiteral("7"));
        // No steps are set up for a search here, because none may open.
        key(Qt::Key_F3);
        EXPECT_EQ(entry->Q_Item->state(), db::DataSet::State::Browse);
        click(toolButton(entry, "B_Sair"));
    });
    EXPECT_TRUE(messages->texts().isEmpty());
    // The total of statement 5 is the one it had in the demo data.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(VALOR) FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM WHERE ID_EXTRATO_BANCARIO = 5")).toDouble(),
              1500.0);
}

// Two degrees of locking on imported statements: by column under company 1, and for adding and
// deleting too under company 2.
TEST_P(StatementEntryTest, ImportedItemsKeepTheirValuesAndLockedCompaniesTheirItems)
{
    open();
    openStatement(QStringLiteral("0012345"), May6, [&](Entry *entry) {
        // The values that came with the import are fixed, while the history, which the user
        // assigns, can still be chosen.
        for (const char *locked : {"DOCUMENTO", "CODIGO_ESPECIE_MOVIMENTO", "VALOR"})
            EXPECT_TRUE(entry->view_Itens->isColumnReadOnly(QLatin1String(locked))) << locked;
        EXPECT_FALSE(entry->view_Itens->isColumnReadOnly(QStringLiteral("CODIGO_HISTORICO_BANCARIO")));
        EXPECT_TRUE(entry->b_Adiciona->isEnabled());
        EXPECT_TRUE(entry->b_Exclui->isEnabled());
        click(toolButton(entry, "B_Sair"));
    });

    // The second account belongs to company 2, and numbers are looked up within the selected
    // company, so the company is changed first.
    browser->CB_Empresa->setFocus(Qt::TabFocusReason);
    QTest::keyClick(browser->CB_Empresa, Qt::Key_Down);
    openStatement(QStringLiteral("12345"), May2, [&](Entry *entry) {
        // Here the history is locked too. The change action stays enabled even though items can be
        // neither added nor deleted.
        EXPECT_TRUE(entry->view_Itens->isColumnReadOnly(QStringLiteral("CODIGO_HISTORICO_BANCARIO")));
        EXPECT_FALSE(entry->b_Adiciona->isEnabled());
        EXPECT_FALSE(entry->b_Exclui->isEnabled());
        EXPECT_TRUE(entry->b_Modifica->isEnabled());
        click(toolButton(entry, "B_Sair"));
    });
    EXPECT_TRUE(messages->texts().isEmpty());
}

// Deleting without an item gives a warning; with one, it goes ahead with no confirmation, unlike
// deleting a statement in the browser.
TEST_P(StatementEntryTest, DeleteRemovesTheItemAtOnceWithoutAQuestion)
{
    open();
    // The statement of 07/05/2024 has no items, so there is nothing to delete.
    openStatement(QStringLiteral("41235"), May7, [&](Entry *entry) {
        click(entry->b_Exclui);
        click(toolButton(entry, "B_Sair"));
    });
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Não existe nenhum registro para ser excluído!")});
    EXPECT_EQ(messages->messages().first().kind, MessageKind::Warning);

    // Cleared so that the last check proves the real deletion raised no message at all.
    messages->clear();
    openStatement(QStringLiteral("41235"), May2, [&](Entry *entry) {
        key(Qt::Key_Delete, Qt::ControlModifier);
        // Counted while the screen is still open: the row is already gone from the database before
        // a save.
        EXPECT_EQ(itemsOf(4), 1);
        EXPECT_EQ(entry->Q_Item->recordCount(), 1);
        click(toolButton(entry, "B_Sair"));
    });
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(itemsOf(4), 1);
}

// Another workstation conciliates or removes the statement while it is open here: the next write of an item is
// refused with what happened, and nothing is written.
TEST_P(StatementEntryTest, AStatementConciliatedOrRemovedElsewhereTakesNoFurtherWrite)
{
    open();
    openStatement(QStringLiteral("41235"), May2, [&](Entry *entry) {
        // Changes the row behind the open screen, which still holds the status it read when it
        // opened.
        database->exec(QStringLiteral("UPDATE VERTA_FIN.EXTRATO_BANCARIO SET SITUACAO = 'C' WHERE ID_EXTRATO_BANCARIO = 4"));
        key(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(itemsOf(4), 2);
        // The item is still in the grid as well as in the database, so the refusal left both
        // alike.
        EXPECT_EQ(entry->Q_Item->recordCount(), 2);

        // Items first and the statement after, so that no item is left without its statement at
        // any moment.
        database->exec(QStringLiteral("DELETE FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM WHERE ID_EXTRATO_BANCARIO = 4"));
        database->exec(QStringLiteral("DELETE FROM VERTA_FIN.EXTRATO_BANCARIO WHERE ID_EXTRATO_BANCARIO = 4"));
        key(Qt::Key_Delete, Qt::ControlModifier);
        // Leaving raises no question: the list of messages below holds the two refusals and
        // nothing else.
        click(toolButton(entry, "B_Sair"));
    });
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("Este extrato bancário foi conciliado em outra estação de trabalho e não pode mais ser "
                                          "alterado. Nada foi gravado."),
                           QStringLiteral("Este extrato bancário não existe mais: foi excluído em outra estação de trabalho.")}));
    // Looks for items whose statement does not exist; a write that got through after the removal
    // would leave one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM I WHERE NOT EXISTS "
                                    "(SELECT 1 FROM VERTA_FIN.EXTRATO_BANCARIO E WHERE E.ID_EXTRATO_BANCARIO = I.ID_EXTRATO_BANCARIO)"))
                  .toInt(),
              0);
}

// An item with a history but no value is refused when posted, and stays pending so that it can be
// completed.
TEST_P(StatementEntryTest, EmptyValueIsRefusedWithTheFocusOnIt)
{
    open();
    openStatement(QStringLiteral("41235"), May2, [&](Entry *entry) {
        key(Qt::Key_Insert);
        EXPECT_EQ(entry->Q_Item->state(), db::DataSet::State::Insert);
        // History 2 fills in the description and the kind but no value, so the value is what
        // fails.
        typeInCell(entry, QStringLiteral("2"), Qt::Key_Tab);
        // Asking for another item tries to post this one; since that is refused, no new row is
        // started and the current cell moves to the value.
        click(entry->b_Adiciona);
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Valor inválido. !")});
        EXPECT_EQ(entry->Q_Item->state(), db::DataSet::State::Insert);
        EXPECT_EQ(currentField(entry), QStringLiteral("VALOR"));
        EXPECT_EQ(itemsOf(4), 2);
        click(toolButton(entry, "B_Sair"));
    });
    // Still the one message: leaving drops the incomplete item without asking and without checking
    // it again.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Valor inválido. !")});
    EXPECT_EQ(itemsOf(4), 2);
}

// A row in which nothing was typed is not an error: the save leaves it out silently, where a row
// with a history would be checked for its value.
TEST_P(StatementEntryTest, BlankRowIsDroppedOnSave)
{
    open();
    openStatement(QStringLiteral("41235"), May2, [&](Entry *entry) {
        key(Qt::Key_Insert);
        // The third row exists in the grid only; it is the pending insert that the save then
        // drops.
        EXPECT_EQ(entry->Q_Item->recordCount(), 3);
        click(toolButton(entry, "B_Grava"));
    });
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(itemsOf(4), 2);
}

// After each search the keys go into the column the pick names, where the next value is typed, and
// Enter there moves to the next cell of the grid, not to a button beside it.
TEST_P(StatementEntryTest, AfterEachPickTheKeysGoOnInTheGridWhereTheNextValueIsTyped)
{
    open();
    typeAccount(QStringLiteral("41235"));
    QVariant statement;
    ModalSteps modal;
    modal.then<Entry>([&](Entry *entry) {
        // The new statement has its key as soon as the screen opens, before its header is stored.
        statement = entry->MainTable->value(QStringLiteral("ID_EXTRATO_BANCARIO"));
        QTest::keyClicks(entry->Edit_Data, QStringLiteral("10052024"));
        click(entry->b_Adiciona);
        // One search: checks that the current column is the expected one, picks by word, and
        // checks where the keys go next. The trace names the column in a failure, as the same
        // lines serve four searches.
        const auto pick = [&](const char *searched, const QString &word, const char *focused) {
            SCOPED_TRACE(searched);
            // F3 opens the search of the current column, so on a wrong column the word would be
            // looked up in the wrong search.
            ASSERT_EQ(currentField(entry), QLatin1String(searched));
            ModalSteps search;
            search.then<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 *dialog) { pickInLookup(dialog, word); });
            key(Qt::Key_F3);
            activate(entry);
            // The focus may be on an editor inside the grid and not on the grid itself, so the
            // grid that owns the focused widget is compared.
            EXPECT_EQ(DataGrid::owning(QApplication::focusWidget()), entry->view_Itens);
            EXPECT_EQ(currentField(entry), QLatin1String(focused));
        };
        // the history's own kind may be changed: document, Enter, then the kind's search
        pick("CODIGO_HISTORICO_BANCARIO", QStringLiteral("fornecedor"), "DOCUMENTO");
        typeKeys(QStringLiteral("NF4471"));
        // Enter moves from the document to the kind, which the next pick requires as its starting
        // column.
        key(Qt::Key_Return);
        EXPECT_EQ(DataGrid::owning(QApplication::focusWidget()), entry->view_Itens);
        pick("CODIGO_ESPECIE_MOVIMENTO", QStringLiteral("PAY"), "VALOR");
        // Typed straight into the value's cell with no F2: the first digit opens the editor and
        // the rest follow it there.
        typeKeys(QStringLiteral("845,37"));
        key(Qt::Key_Return);
        // Enter after the value has moved on to this column. The last two picks follow one another
        // directly, since the first ends where the second starts.
        pick("CODIGO_EMPENHO", QStringLiteral("2101001"), "CODIGO_OBJETO_CUSTO");
        pick("CODIGO_OBJETO_CUSTO", QStringLiteral("30"), "CODIGO_CLIENTE");
        // All five values are read at the end, so a later pick that overwrote an earlier value,
        // such as the kind chosen over the history's own, would show.
        EXPECT_EQ(field(entry, "DOCUMENTO"), QStringLiteral("NF4471"));
        EXPECT_EQ(field(entry, "CODIGO_ESPECIE_MOVIMENTO"), QStringLiteral("PAY"));
        EXPECT_EQ(field(entry, "VALOR"), QStringLiteral("845,37"));
        EXPECT_EQ(field(entry, "CODIGO_EMPENHO"), QStringLiteral("2101001"));
        EXPECT_EQ(field(entry, "CODIGO_OBJETO_CUSTO"), QStringLiteral("30"));
        click(toolButton(entry, "B_Grava"));
    });
    click(button("B_Novo"));
    activate(browser.get());
    // One item stored: the last Enter and picks did not press a button beside the grid and start
    // another.
    EXPECT_EQ(itemsOf(statement), 1);
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'\n').toStdString();
}

// Supplies the database engines that GetParam returns, so each test above runs once on each of
// them.
EXTRATO_DATABASE_TEST_SUITE(StatementEntryTest);

} // namespace
