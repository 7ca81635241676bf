// The statement browser on the demo database: the company and account chosen by typing and by
// search, the period listed with its totals, colours and actions, and the undo and delete actions.
#include "StatementScreensFixture.h"
#include "StatementMonthView.h"
#include "TF_ExtratoBancarioImportar.h"

#include <QComboBox>

using namespace statementtest;

namespace {

// Drives the browser screen with keys and clicks and checks three things against each other: what
// the widgets show, what messages were raised and what the database holds afterwards. A test
// prepares the data, calls open(), chooses an account, lists a period and then selects the row to
// act on, since the account, the period and the current row decide which buttons are enabled.
// Dialogs block the click or key that opens them, so their steps are set up beforehand. Questions
// take the queued answer, or Yes when none is queued. These dates fit the demo statements:
// accounts 0012345 and 41235 each have three in May 2024.
const QDate May2(2024, 5, 2);
const QDate May3(2024, 5, 3);
const QDate May6(2024, 5, 6);
const QDate May7(2024, 5, 7);
const QDate May31(2024, 5, 31);
const QDate May1(2024, 5, 1);

// Text colours of the list's rows by status: open, divergent and reconciled, in this order.
const QColor Blue(0x00, 0x00, 0xC0);
const QColor Red(0xC0, 0x00, 0x00);
const QColor Green(0x00, 0x80, 0x00);

using StatementBrowserTest = StatementScreensTest;

// The company list, the default period and the idle buttons of a browser on which no account has
// been chosen yet.
TEST_P(StatementBrowserTest, StartsOnTheHostsCompanyWithThePeriodOfTheServersClock)
{
    // A company with a three-digit code, with its parameters and a permission for user '*'. Codes
    // are shown in two digits after a blank, so 1 gives " 01", while 150 does not fit and comes
    // out as "###".
    database->exec(QStringLiteral("INSERT INTO VERTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (150, 'Holding')"));
    database->exec(QStringLiteral("INSERT INTO VERTA_FIN.PARAMETROS (CODIGO_EMPRESA) VALUES (150)"));
    database->exec(QStringLiteral("INSERT INTO VERTA.PERMISSAO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('*', 150)"));
    // the server is 40 days ahead of this machine
    database->scalar(QStringLiteral("SELECT definir_deslocamento_relogio(40 * 86400) FROM DUAL"));
    // The shift is 40 * 86400 seconds, which is 40 whole days, so the server's date differs from
    // the local one whatever the hour.
    const QDate serverToday = DataHoraServidor().date();
    // If both clocks gave the same day, the period checks below would pass even for a browser that
    // read the local clock.
    ASSERT_NE(serverToday, QDate::currentDate());

    // Opened after the rows and the clock shift are in place, because the companies and the
    // default period are checked as the screen first shows them.
    open();
    QStringList companies;
    for (int index = 0; index < browser->CB_Empresa->count(); ++index)
        companies << browser->CB_Empresa->itemText(index);
    EXPECT_EQ(companies, (QStringList{QStringLiteral("( 01) Distribuidora Serra Azul Ltda"),
                                      QStringLiteral("( 02) Serra Azul Distribuição Norte Ltda"), QStringLiteral("(###) Holding")}));
    EXPECT_EQ(browser->CB_Empresa->currentText(), companies.first());
    EXPECT_EQ(browser->empresaSelecionada().toInt(), 1);
    // The default period runs from the server's yesterday to its today.
    EXPECT_EQ(browser->AdrockDateTimeEdit1->date(), serverToday.addDays(-1));
    EXPECT_EQ(browser->AdrockDateTimeEdit2->date(), serverToday);
    // Each of these actions needs an account or a current statement, and there is neither yet.
    for (const char *unavailable : {"B_Novo", "B_Importar", "B_DesfazerConciliacao", "B_Altera", "B_Exclui"})
        EXPECT_FALSE(button(unavailable)->isEnabled()) << unavailable;
    for (const char *dash : {"L_ContaCorrente", "L_Banco", "L_BancoDescricao", "L_Agencia", "L_AgenciaDescricao"})
        EXPECT_EQ(label(dash), QStringLiteral("-")) << dash;
    EXPECT_TRUE(mainTable().isEmpty());
}

// Tab stops once at each field, in reading order, and Shift+Tab goes back the same way.
TEST_P(StatementBrowserTest, TabVisitsEachFieldOnceInReadingOrder)
{
    // The last stop checked is the month view; where Tab goes from there is left open.
    open();
    const QList<QWidget *> order{browser->CB_Empresa, browser->Edit_Conta, browser->AdrockDateTimeEdit1,
                                 browser->AdrockDateTimeEdit2, browser->DBGrid1, browser->MonthView};
    browser->CB_Empresa->setFocus(Qt::TabFocusReason);
    // The first field got the focus directly, so the walk starts at index 1. Each key goes to the
    // widget that has the focus at that moment, so a wrong stop also shows in the steps after it.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order.at(i)) << i;
    }
    // The focus is on the last field, index 5, so the way back starts at index 4 and ends at the
    // company.
    for (qsizetype i = order.size() - 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order.at(i)) << i;
    }
}

// A date that does not exist is refused where it was typed, and the list stays as it was.
TEST_P(StatementBrowserTest, APeriodDateThatDoesNotExistIsRefusedAndNothingIsListed)
{
    open();
    typeAccount(QStringLiteral("0012345"));
    // A full list first: with three rows on screen, a refused date that listed anything anew would
    // show in the count.
    listPeriod(May1, May31);
    ASSERT_EQ(mainTable().recordCount(), 3);
    DateEdit *last = browser->AdrockDateTimeEdit2;
    last->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(last, QStringLiteral("31/02/2024"));
    QTest::keyClick(last, Qt::Key_Tab);
    // Lets the events queued by leaving the field run, so that the message and the return of the
    // focus have both happened before they are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("A data 31/02/2024 não existe: fevereiro de 2024 tem 29 dias.")});
    EXPECT_EQ(QApplication::focusWidget(), last);
    // The field's date is still the last valid one, although the text typed into it was refused.
    EXPECT_EQ(last->date(), May31);
    EXPECT_EQ(mainTable().recordCount(), 3);
    // Localiza does not list the period either while the date is refused
    button("B_Localiza")->click();
    QCoreApplication::processEvents();
    // The click raised the same refusal a second time; the messages are not cleared in between, so
    // the count goes from 1 to 2.
    EXPECT_EQ(messages->texts().size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), last);
    // Two digits are enough: the day part is selected after the refusal, so "29" replaces "31" and
    // the text becomes 29/02/2024, a day that exists because 2024 is a leap year.
    QTest::keyClicks(last, QStringLiteral("29"));
    QTest::keyClick(last, Qt::Key_Tab);
    EXPECT_EQ(last->date(), QDate(2024, 2, 29));
    // Leaving the corrected field lists the period again, now from 01/05/2024 to 29/02/2024.
    EXPECT_EQ(mainTable().recordCount(), 0) << "the first date is after the last: nothing to list";
}

// The main path: typing an account number fills its details, and each row listed decides what the
// buttons offer.
TEST_P(StatementBrowserTest, TypedAccountListsThePeriodWithTotalsColoursAndTheActionsOfEachRow)
{
    open();
    typeAccount(QStringLiteral("0012345"));
    EXPECT_EQ(label("L_ContaCorrente"), QStringLiteral("Bradesco - Cobrança"));
    EXPECT_EQ(label("L_Banco"), QStringLiteral("237"));
    EXPECT_EQ(label("L_BancoDescricao"), QStringLiteral("Banco Bradesco S.A."));
    EXPECT_EQ(label("L_Agencia"), QStringLiteral("1234"));
    EXPECT_EQ(label("L_AgenciaDescricao"), QStringLiteral("Avenida Paulista"));
    EXPECT_TRUE(button("B_Novo")->isEnabled());
    // nothing in the default period: the import is offered
    EXPECT_TRUE(mainTable().isEmpty());
    // The same button imports or undoes an import, depending on the current row; its text tells
    // which one a click would do.
    EXPECT_EQ(button("B_Importar")->text(), QStringLiteral("I&mportar"));
    EXPECT_TRUE(button("B_Importar")->isEnabled());
    // The width is checked with each of the two texts: at least 57 here and at least 110 for the
    // longer one further down.
    EXPECT_GE(button("B_Importar")->width(), 57);

    // both ends of the period are listed
    listPeriod(May2, May6);
    ASSERT_EQ(mainTable().recordCount(), 3);
    // The rows come in order of date, and the checks by row number below rest on that.
    EXPECT_EQ((QStringList{shown(0, QStringLiteral("DATA_MOVIMENTO")), shown(1, QStringLiteral("DATA_MOVIMENTO")),
                           shown(2, QStringLiteral("DATA_MOVIMENTO"))}),
              (QStringList{QStringLiteral("02/05/2024"), QStringLiteral("03/05/2024"), QStringLiteral("06/05/2024")}));
    EXPECT_EQ(shown(0, QStringLiteral("LANCAMENTO")), QStringLiteral("3"));
    EXPECT_EQ(shown(0, QStringLiteral("VALOR_DEBITO")), QStringLiteral("858,27"));
    EXPECT_EQ(shown(0, QStringLiteral("VALOR_CREDITO")), QStringLiteral("1.500,00"));
    EXPECT_EQ(shown(1, QStringLiteral("DESCRICAO_SITUACAO")), QStringLiteral("Divergente"));
    EXPECT_EQ(shown(2, QStringLiteral("DESC_ORIGEM")), QStringLiteral("Automático"));
    // The colour is read from the model's foreground role in the first column, so the check does
    // not depend on painting or on which row is selected.
    const auto colour = [this](int row) { return list()->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>(); };
    EXPECT_EQ(colour(0), Green);
    EXPECT_EQ(colour(1), Red);
    EXPECT_EQ(colour(2), Blue);

    // a reconciled statement is only viewed, and its reconciliation can be undone
    EXPECT_EQ(button("B_Altera")->text(), QStringLiteral("Det&alhes"));
    EXPECT_FALSE(button("B_Exclui")->isEnabled());
    EXPECT_TRUE(button("B_DesfazerConciliacao")->isEnabled());
    EXPECT_FALSE(button("B_Importar")->isEnabled());

    // an imported open statement can have its import undone
    selectRow(2);
    // An open statement can be changed, so the button that only showed details before now offers
    // the change.
    EXPECT_EQ(button("B_Altera")->text(), QStringLiteral("&Altera"));
    EXPECT_TRUE(button("B_Exclui")->isEnabled());
    EXPECT_FALSE(button("B_DesfazerConciliacao")->isEnabled());
    EXPECT_EQ(button("B_Importar")->text(), QStringLiteral("Desfazer I&mportar"));
    EXPECT_TRUE(button("B_Importar")->isEnabled());
    EXPECT_GE(button("B_Importar")->width(), 110);
}

// Beside the list, the month of its current statement: each day painted in its statement's status, the working days
// without one marked; the arrows move through the days and a day with a statement becomes the list's current row.
TEST_P(StatementBrowserTest, TheMonthViewShowsEachDaysStatusAndSelectsItsStatementByKeys)
{
    // Links the two views both ways: keys in the month move the list, and a new current row in the
    // list moves the month.
    open();
    typeAccount(QStringLiteral("0012345"));
    listPeriod(May1, May31);
    ASSERT_EQ(mainTable().recordCount(), 3);
    StatementMonthView *month = browser->MonthView;
    ASSERT_TRUE(month->isVisible());
    // The month starts on the day of the list's current row, which is the first one after listing,
    // and not on the first day of the period.
    EXPECT_EQ(month->selectedDay(), May2);

    // painted: a point of each day's cell away from its number and bars
    const QImage painted = month->grab().toImage();
    // Six pixels in from the left and bottom edges of the cell, where the background shows.
    const auto paintedAt = [&](const QDate &day) {
        const QRect cell = month->dayRect(day);
        return painted.pixelColor(cell.left() + 6, cell.bottom() - 6);
    };
    // Two pixels in from the left edge at half height, where the mark of a working day without a
    // statement is drawn.
    const auto borderAt = [&](const QDate &day) {
        const QRect cell = month->dayRect(day);
        return painted.pixelColor(cell.left() + 2, cell.center().y());
    };
    EXPECT_EQ(paintedAt(May2), StatementMonthView::background(statement::DayStatus::Conciliated));
    EXPECT_EQ(paintedAt(May3), StatementMonthView::background(statement::DayStatus::Divergent));
    EXPECT_EQ(paintedAt(May6), StatementMonthView::background(statement::DayStatus::Open));
    // The mark's colour is written out here and not taken from StatementMonthView, so a change of
    // that colour has to be made in both places.
    const QColor missing(0xE0, 0x8A, 0x00);
    EXPECT_EQ(borderAt(May7), missing) << "a working day without a statement";
    EXPECT_NE(borderAt(QDate(2024, 5, 4)), missing) << "a Saturday";
    // A Saturday without a statement keeps the plain white background as well as having no mark.
    EXPECT_EQ(paintedAt(QDate(2024, 5, 4)), QColor(Qt::white));

    // by keys, from the list
    list()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), month);
    QTest::keyClick(month, Qt::Key_Right);
    EXPECT_EQ(month->selectedDay(), May3);
    EXPECT_EQ(mainTable().currentRow(), 1);
    // The buttons follow the row chosen through the month: 02/05/2024 is reconciled and offers
    // details, 03/05/2024 is divergent and can be changed.
    EXPECT_EQ(button("B_Altera")->text(), QStringLiteral("&Altera"));
    QTest::keyClick(month, Qt::Key_Down);
    // Down moves one week: from the 3rd to the 10th.
    EXPECT_EQ(month->selectedDay(), QDate(2024, 5, 10));
    EXPECT_EQ(mainTable().currentRow(), 1) << "a day without a statement leaves the list where it was";
    // Up goes back to the 3rd, then three steps to the right pass the 4th and the 5th, which have
    // no statement, and reach the 6th.
    QTest::keyClick(month, Qt::Key_Up);
    QTest::keyClick(month, Qt::Key_Right);
    QTest::keyClick(month, Qt::Key_Right);
    QTest::keyClick(month, Qt::Key_Right);
    EXPECT_EQ(month->selectedDay(), May6);
    EXPECT_EQ(mainTable().currentRow(), 2);
    EXPECT_EQ(button("B_Importar")->text(), QStringLiteral("Desfazer I&mportar"));
    // the selection stays within the period listed
    QTest::keyClick(month, Qt::Key_PageDown);
    // A month after 06/05/2024 would fall in June, outside the period, so the selection stops at
    // its last day.
    EXPECT_EQ(month->selectedDay(), May31);
    QTest::keyClick(month, Qt::Key_Home);
    EXPECT_EQ(month->selectedDay(), May1);

    // the list's current row moves the month's selection
    selectRow(1);
    EXPECT_EQ(month->selectedDay(), May3);
}

// The import button is off right after listing and comes on once the user has moved between rows,
// even if the same row is current again.
TEST_P(StatementBrowserTest, AfterARefreshTheImportWaitsForTheUserToMoveEvenOnAnImportedStatement)
{
    open();
    typeAccount(QStringLiteral("0012345"));
    listPeriod(May3, May6);
    ASSERT_EQ(mainTable().recordCount(), 2);
    // Row 0 is current here as it is at the end of the test; what differs is that the user has not
    // moved yet.
    EXPECT_FALSE(button("B_Importar")->isEnabled());
    // Away and back: row 0 is already current, so selecting it alone would not be a move.
    selectRow(1);
    selectRow(0);
    EXPECT_EQ(button("B_Importar")->text(), QStringLiteral("Desfazer I&mportar"));
    EXPECT_TRUE(button("B_Importar")->isEnabled());
}

// A statement without items is still listed, with zeros in its totals and not blanks.
TEST_P(StatementBrowserTest, StatementWithoutItemsShowsNoItemsAndZeroTotals)
{
    open();
    typeAccount(QStringLiteral("41235"));
    listPeriod(May7, May7);
    ASSERT_EQ(mainTable().recordCount(), 1);
    EXPECT_EQ(shown(0, QStringLiteral("LANCAMENTO")), QStringLiteral("0"));
    EXPECT_EQ(shown(0, QStringLiteral("VALOR_DEBITO")), QStringLiteral("0,00"));
    EXPECT_EQ(shown(0, QStringLiteral("VALOR_CREDITO")), QStringLiteral("0,00"));
    EXPECT_EQ(shown(0, QStringLiteral("DESC_ORIGEM")), QStringLiteral("Manual"));

    // a first date after the second lists nothing, without a word
    listPeriod(May31, May1);
    EXPECT_TRUE(mainTable().isEmpty());
    EXPECT_TRUE(messages->messages().isEmpty());
}

// Picking through the search button fills in the account but does not run the list, while a typed
// number does.
TEST_P(StatementBrowserTest, AccountSearchFillsTheAccountWithoutListing)
{
    open();
    // The steps are set up before the click, because the click does not return until the search
    // dialog has closed.
    ModalSteps steps;
    steps.then<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 *dialog) { pickInLookup(dialog, QStringLiteral("0012")); });
    QTest::mouseClick(button("b_Conta"), Qt::LeftButton);
    EXPECT_EQ(browser->Edit_Conta->text(), QStringLiteral("0012345"));
    EXPECT_EQ(browser->Sequencial_Conta_Corrente().toInt(), 2);
    EXPECT_EQ(label("L_BancoDescricao"), QStringLiteral("Banco Bradesco S.A."));
    EXPECT_TRUE(button("B_Novo")->isEnabled());
    // The list's query has not been given the account: its parameter is still null, which tells
    // "not listed" from "listed and found nothing".
    EXPECT_TRUE(mainTable().param(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).isNull());
}

// A number that two accounts of the company share cannot decide by itself, so the user picks from
// a search already narrowed to it.
TEST_P(StatementBrowserTest, NumberOfTwoAccountsOpensTheSearchOfThatNumberAndListsThePick)
{
    // The second account has the same number and company as account 2 of the demo data but belongs
    // to another bank, so the bank's code shows which of them was taken.
    database->exec(QStringLiteral("INSERT INTO VERTA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, "
                                  "NUMERO_CONTA, NOME, CODIGO_EMPRESA, ATIVA) VALUES (20, 3, '0012345', 'Itaú - Mesma conta', 1, 'S')"));
    open();
    int offered = 0;
    ModalSteps steps;
    // The count of rows is kept outside the dialog's steps, since the dialog is gone by the time
    // it is checked.
    steps.then<TF_PesquisaGlobal5>([&offered](TF_PesquisaGlobal5 *dialog) {
        auto *rows = child<QAbstractItemView>(dialog, "DBGrid1");
        offered = rows->model()->rowCount();
        // The row is found by the account's name in the second column, because the number is the
        // same in both rows and their order is not assumed.
        for (int row = 0; row < offered; ++row)
            if (rows->model()->index(row, 1).data().toString() == QStringLiteral("Itaú - Mesma conta"))
                rows->setCurrentIndex(rows->model()->index(row, 0));
        QTest::mouseClick(child<QToolButton>(dialog, "B_OK"), Qt::LeftButton);
    });
    typeAccount(QStringLiteral("0012345"));
    // The two accounts of that number are offered and no others, so the typed number did narrow
    // the search.
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(browser->Sequencial_Conta_Corrente().toInt(), 20);
    EXPECT_EQ(label("L_Banco"), QStringLiteral("341"));
    // Here the pick reaches the list's query as well, since it completes a typed number.
    EXPECT_EQ(mainTable().param(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).toInt(), 20);
    EXPECT_TRUE(messages->messages().isEmpty());
}

// A refused number empties the field and keeps the focus there, while the account taken before it
// remains in use with its details.
TEST_P(StatementBrowserTest, UnknownNumberIsRefusedAndThePreviousAccountStays)
{
    open();
    typeAccount(QStringLiteral("0012345"));
    typeAccount(QStringLiteral("99999"));
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Conta não encontrada ou não pertence a esta empresa! Por favor, verifique!")});
    EXPECT_EQ(messages->messages().first().kind, MessageKind::Error);
    EXPECT_TRUE(browser->Edit_Conta->text().isEmpty());
    EXPECT_TRUE(browser->Edit_Conta->hasFocus());
    EXPECT_EQ(browser->Sequencial_Conta_Corrente().toInt(), 2);
    EXPECT_EQ(label("L_ContaCorrente"), QStringLiteral("Bradesco - Cobrança"));
}

// The number is looked up within the selected company: 12345 is refused under company 1 and found
// under company 2.
TEST_P(StatementBrowserTest, AccountOfTheOtherCompanyIsFoundAfterTheCompanyChanges)
{
    open();
    typeAccount(QStringLiteral("12345"));
    EXPECT_EQ(messages->texts().size(), 1);
    // Cleared so that the check after the second try sees that try's messages alone.
    messages->clear();
    browser->CB_Empresa->setFocus(Qt::TabFocusReason);
    // Down moves the combo box from the first company to the second, as a user at the keyboard
    // would.
    QTest::keyClick(browser->CB_Empresa, Qt::Key_Down);
    EXPECT_EQ(browser->empresaSelecionada().toInt(), 2);
    typeAccount(QStringLiteral("12345"));
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(browser->Sequencial_Conta_Corrente().toInt(), 5);
    // The company's own row was read again as well: this value is company 2's, and it comes from
    // Q_Empresa and not from the account.
    EXPECT_EQ(browser->Q_Empresa->value(QStringLiteral("BLOQUEAR_ALTERACAO_EXTRATO_IMP")).toInt(), 1);
}

// An inactive account is accepted without a message, but its details stay empty, with no dash
// either.
TEST_P(StatementBrowserTest, InactiveAccountIsTakenWithoutDetailsAndOffersNoImport)
{
    open();
    typeAccount(QStringLiteral("0098765"));
    EXPECT_EQ(browser->Sequencial_Conta_Corrente().toInt(), 7);
    EXPECT_TRUE(label("L_Banco").isEmpty());
    EXPECT_TRUE(mainTable().isEmpty());
    // The list is empty, which for an active account would offer the import; here it stays off.
    EXPECT_FALSE(button("B_Importar")->isEnabled());
    EXPECT_TRUE(messages->messages().isEmpty());
}

// Answers No first and Yes second on the same row, checking the stored status each time.
TEST_P(StatementBrowserTest, UndoingAReconciliationReopensTheStatementWhenConfirmed)
{
    open();
    typeAccount(QStringLiteral("0012345"));
    listPeriod(May1, May31);
    // The row is looked up by its date, so the test does not depend on the position of the
    // statement in the list.
    selectRow(rowOf(May2));
    const QString question = QStringLiteral("Deseja desfazer a conciliação?");

    // The queued answer serves one question; the second click below has none queued and gets Yes.
    messages->queueAnswer(MessageAnswer::No);
    QTest::mouseClick(button("B_DesfazerConciliacao"), Qt::LeftButton);
    EXPECT_EQ(messages->texts(), QStringList{question});
    // Read from the database and not from the list, so that a change shown but not stored, or
    // stored but not shown, is noticed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SITUACAO FROM VERTA_FIN.EXTRATO_BANCARIO WHERE ID_EXTRATO_BANCARIO = 1")).toString(),
              QStringLiteral("C"));

    messages->clear();
    QTest::mouseClick(button("B_DesfazerConciliacao"), Qt::LeftButton);
    EXPECT_EQ(messages->texts(), QStringList{question});
    EXPECT_EQ(scalar(QStringLiteral("SELECT SITUACAO FROM VERTA_FIN.EXTRATO_BANCARIO WHERE ID_EXTRATO_BANCARIO = 1")).toString(),
              QStringLiteral("A"));
    // The row is looked up again because the undo may have listed the period anew.
    EXPECT_EQ(shown(rowOf(May2), QStringLiteral("DESCRICAO_SITUACAO")), QStringLiteral("Aberto"));
}

// A failure half way must leave the statement reconciled both in the database and on the screen.
TEST_P(StatementBrowserTest, UndoingAReconciliationThatTheDatabaseRefusesChangesNothing)
{
    open();
    typeAccount(QStringLiteral("0012345"));
    listPeriod(May1, May31);
    selectRow(rowOf(May2));
    // The refusal is on the items while the status is on the statement itself, so a statement
    // reopened before its items failed would show in the checks below.
    database->refuse(QStringLiteral("UPDATE"), QStringLiteral("extrato_bancario_item"));
    QTest::mouseClick(button("B_DesfazerConciliacao"), Qt::LeftButton);
    // The question comes first and the error second. The count is asserted because the next lines
    // read the second message.
    ASSERT_EQ(messages->messages().size(), 2);
    EXPECT_EQ(messages->messages().at(1).kind, MessageKind::Error);
    EXPECT_TRUE(messages->texts().at(1).contains(QStringLiteral("recusado pelo banco")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SITUACAO FROM VERTA_FIN.EXTRATO_BANCARIO WHERE ID_EXTRATO_BANCARIO = 1")).toString(),
              QStringLiteral("C"));
    EXPECT_EQ(shown(rowOf(May2), QStringLiteral("DESCRICAO_SITUACAO")), QStringLiteral("Conciliado"));
    // The failed undo must also have ended its transaction, or later work on this connection would
    // go on inside it.
    EXPECT_FALSE(database->connection().inTransaction());
}

// Undoing an import removes the statement together with its items, and a message reports it once
// done.
TEST_P(StatementBrowserTest, UndoingAnImportRemovesTheStatementWhenConfirmed)
{
    open();
    typeAccount(QStringLiteral("0012345"));
    listPeriod(May1, May31);
    selectRow(rowOf(May6));
    const QString question = QStringLiteral("Deseja desfazer a importação do arquivo de extrato bancário do dia : 06/05/2024 ?");

    messages->queueAnswer(MessageAnswer::No);
    QTest::mouseClick(button("B_Importar"), Qt::LeftButton);
    EXPECT_EQ(messages->texts(), QStringList{question});
    EXPECT_EQ(itemsOf(3), 3);

    messages->clear();
    QTest::mouseClick(button("B_Importar"), Qt::LeftButton);
    // The texts are compared exactly, including the blank at the end of the second one.
    EXPECT_EQ(messages->texts(), (QStringList{question, QStringLiteral("Exclusão do extrato bancário concluído! ")}));
    EXPECT_EQ(messages->messages().at(1).kind, MessageKind::Information);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO WHERE ID_EXTRATO_BANCARIO = 3")).toInt(), 0);
    EXPECT_EQ(itemsOf(3), 0);
    // One of the three rows is gone, and rowOf gives -1 for a day that is not in the list.
    EXPECT_EQ(mainTable().recordCount(), 2);
    EXPECT_EQ(rowOf(May6), -1);
}

// The default period has no statement for this account, so the button stands for the import and
// not for its undo.
TEST_P(StatementBrowserTest, ImportOpensTheImportDialogForTheAccount)
{
    open();
    typeAccount(QStringLiteral("0012345"));
    QVariant agency;
    ModalSteps steps;
    steps.then<TF_ExtratoBancarioImportar>([&agency](TF_ExtratoBancarioImportar *dialog) {
        // Copied out while the dialog is alive; reject then closes it, which lets the click below
        // return.
        agency = dialog->sequencial_agencia;
        dialog->reject();
    });
    QTest::mouseClick(button("B_Importar"), Qt::LeftButton);
    EXPECT_EQ(agency.toInt(), 2);
}

// The same question is answered No and then Yes, and only the second answer removes the statement.
TEST_P(StatementBrowserTest, DeletingATypedStatementAsksAndTakesItOffTheList)
{
    open();
    typeAccount(QStringLiteral("41235"));
    listPeriod(May1, May31);
    ASSERT_EQ(mainTable().recordCount(), 3);
    selectRow(rowOf(May2));

    messages->queueAnswer(MessageAnswer::No);
    QTest::mouseClick(button("B_Exclui"), Qt::LeftButton);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Deseja excluir registro?")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO WHERE ID_EXTRATO_BANCARIO = 4")).toInt(), 1);

    QTest::mouseClick(button("B_Exclui"), Qt::LeftButton);
    // The messages were not cleared, so both questions are counted. No message follows the
    // deletion, unlike after an undone import.
    EXPECT_EQ(messages->texts(), QStringList(2, QStringLiteral("Deseja excluir registro?"))) << "asked again, answered Yes";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO WHERE ID_EXTRATO_BANCARIO = 4")).toInt(), 0);
    EXPECT_EQ(mainTable().recordCount(), 2);
    EXPECT_EQ(rowOf(May2), -1);
}

// A refused deletion keeps the statement and its items together.
TEST_P(StatementBrowserTest, DeleteThatTheDatabaseRefusesLeavesTheStatement)
{
    open();
    typeAccount(QStringLiteral("41235"));
    listPeriod(May1, May31);
    selectRow(rowOf(May2));
    // The refusal is on the statement's table, so items deleted before it have to come back.
    database->refuse(QStringLiteral("DELETE"), QStringLiteral("extrato_bancario"));
    QTest::mouseClick(button("B_Exclui"), Qt::LeftButton);
    ASSERT_EQ(messages->messages().size(), 2);
    EXPECT_EQ(messages->messages().at(1).kind, MessageKind::Error);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO WHERE ID_EXTRATO_BANCARIO = 4")).toInt(), 1);
    // Both items are still there: the deletion did not stop half way with the items gone.
    EXPECT_EQ(itemsOf(4), 2);
}

// "Novo" whose new statement cannot get its key (the sequence is gone) says so once and opens no entry screen: the
// screen never opens on defaults that were not read, and the list stays as it was.
TEST_P(StatementBrowserTest, ANewStatementWhoseKeyCannotBeReadOpensNoEntryScreen)
{
    open();
    typeAccount(QStringLiteral("41235"));
    listPeriod(May1, May31);
    ASSERT_EQ(mainTable().recordCount(), 3);
    // The keys come from a row of a table on SQLite and from a real sequence on the other engine,
    // so each needs its own way to lose it.
    database->exec(database->engine() == testsupport::Engine::Sqlite
                       ? QStringLiteral("DELETE FROM verta_fin.sequencia WHERE nome = 'SQ_EXTRATO_BANCARIO'")
                       : QStringLiteral("DROP SEQUENCE verta_fin.sq_extrato_bancario"));
    QStringList opened;
    // Notes the name of a modal window and closes it, so an entry screen opened by mistake makes
    // the check fail and does not leave the click waiting.
    shelltest::ModalAnswerer answerer([&](QWidget *modal) {
        opened << modal->objectName();
        modal->close();
    });
    QTest::mouseClick(button("B_Novo"), Qt::LeftButton);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Sequence VERTA_FIN.SQ_EXTRATO_BANCARIO não existe!")});
    EXPECT_EQ(opened, QStringList());
    EXPECT_EQ(mainTable().recordCount(), 3);
    // The new row was given up as well: the list is back to browsing and not left in an insert.
    EXPECT_EQ(mainTable().state(), db::DataSet::State::Browse);
}

// GoogleTest runs a TEST_P once for each value its suite is given; here the values are database
// engines, so each test must hold on all of them.
EXTRATO_DATABASE_TEST_SUITE(StatementBrowserTest);

} // namespace
