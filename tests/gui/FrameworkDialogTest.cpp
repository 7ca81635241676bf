/*
 * Checks the dialog base classes: where Enter moves the focus, how exit, OK and Cancel end a
 * dialog, and how report actions are guarded against a second press. One template puts the same
 * four controls on whichever base is tested, so a single routine can run the Enter cases on both
 * the single form and the filter form. Small subclasses replace the exit and report handlers with
 * ones that count, fail or press again. Each dialog must be shown and active before its focus is
 * checked.
 */
#include "ScriptedResponder.h"
#include "ModuleError.h"
#include "TF_Print_Form5.h"
#include "TF_Single_Form5.h"
#include "TFilter5.h"
#include "TNumEdit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The controls of the Enter tests, in tab order: edit, memo, grid (2 rows, 3 columns), last.
template<typename Base>
class ControlsDialog : public Base
{
public:
    // Members of the template's base are reached through this->, since the compiler does not look
    // into a dependent base for plain names.
    ControlsDialog()
    {
        auto *layout = new QVBoxLayout(this->clientArea());
        // Created in the order edit, memo, grid, last, because Qt builds its default tab order
        // from the order of creation.
        edit = new QLineEdit(this->clientArea());
        memo = new QPlainTextEdit(this->clientArea());
        grid = new QTableView(this->clientArea());
        last = new QLineEdit(this->clientArea());
        model.setRowCount(2);
        model.setColumnCount(3);
        grid->setModel(&model);
        // The casts give the braced list one element type, without which the loop could not deduce
        // it.
        for (QWidget *control : {static_cast<QWidget *>(edit), static_cast<QWidget *>(memo),
                                 static_cast<QWidget *>(grid), static_cast<QWidget *>(last)})
            layout->addWidget(control);
    }

    QToolButton *button(const char *name) const { return this->template findChild<QToolButton *>(name); }

    QLineEdit *edit;
    QPlainTextEdit *memo;
    QTableView *grid;
    QLineEdit *last;
    // The grid does not take ownership of a model set on it, so the dialog keeps it here.
    QStandardItemModel model;
    int enterKeysReachingTheDialog = 0;

protected:
    // A key press gets here only if the focused control let it through or the dialog itself
    // received it. It is counted and then passed on, so the behaviour under test stays the same.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return)
            ++enterKeysReachingTheDialog;
        Base::keyPressEvent(event);
    }
};

// Focus checks make sense only in an active window. A failed ASSERT leaves this function but not
// the caller.
template<typename Dialog>
void showActive(Dialog &dialog)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

enum class Start { Edit, Memo, GridColumn1, GridLastColumn, NoControl };
// The values index the array of expected widgets in run, so both must keep the same order, with
// None last for the null entry.
enum class Focus { Edit, Memo, Grid, Last, None };

struct EnterCase
{
    const char *name;
    bool filterDialog; // TFilter5, else TF_Single_Form5
    Start start;
    Focus focusAfter;
    int gridColumnAfter; // -1: not looked at
    bool memoGetsNewLine;
    bool keyGoesOn; // reaches the dialog after the focused control
};

// GoogleTest finds this by argument type and uses it to print the parameter, so a failure shows
// the case name and not raw bytes.
void PrintTo(const EnterCase &c, std::ostream *out)
{
    *out << c.name;
}

class EnterNavigationTest : public testing::TestWithParam<EnterCase>
{
protected:
    // A template, because the two dialogs have different base classes and share only the member
    // names that the controls template gives them.
    template<typename Dialog>
    void run(Dialog &dialog)
    {
        const EnterCase &c = GetParam();
        showActive(dialog);
        QWidget *receiver = &dialog;
        switch (c.start) {
        case Start::Edit: receiver = dialog.edit; break;
        case Start::Memo: receiver = dialog.memo; break;
        case Start::GridColumn1:
        case Start::GridLastColumn:
            // Both starts are in row 1 of a table with 3 columns. Column 1 has a neighbour on the
            // right; column 2 is the last one and has to wrap.
            dialog.grid->setCurrentIndex(dialog.model.index(1, c.start == Start::GridColumn1 ? 1 : 2));
            receiver = dialog.grid;
            break;
        case Start::NoControl: break;
        }
        // A dialog that has just been shown already has a focused control, so reaching the state
        // without one means taking the focus away.
        if (c.start == Start::NoControl)
            dialog.focusWidget()->clearFocus();
        else
            receiver->setFocus();
        // Makes sure the start is what the case says, since an Enter sent from the wrong place
        // could still end at the expected control.
        ASSERT_EQ(dialog.focusWidget(), c.start == Start::NoControl ? nullptr : receiver);

        QTest::keyClick(receiver, Qt::Key_Return);

        QWidget *expected[] = {dialog.edit, dialog.memo, dialog.grid, dialog.last, nullptr};
        // Focus::Grid is 2 and picks dialog.grid; Focus::None is 4 and picks the null entry.
        EXPECT_EQ(dialog.focusWidget(), expected[int(c.focusAfter)]);
        if (c.gridColumnAfter >= 0) {
            EXPECT_EQ(dialog.grid->currentIndex().column(), c.gridColumnAfter);
            // The row must still be 1, so wrapping from column 2 goes back to column 0 of the same
            // row and not to the next one.
            EXPECT_EQ(dialog.grid->currentIndex().row(), 1);
        }
        EXPECT_EQ(dialog.memo->toPlainText().contains(u'\n'), c.memoGetsNewLine);
        EXPECT_EQ(dialog.enterKeysReachingTheDialog, c.keyGoesOn ? 1 : 0);
    }
};

TEST_P(EnterNavigationTest, EnterKey)
{
    if (GetParam().filterDialog) {
        ControlsDialog<TFilter5> dialog;
        run(dialog);
    } else {
        ControlsDialog<TF_Single_Form5> dialog;
        run(dialog);
    }
}

// The forms differ in two places. Enter in a memo types a line on the single form but moves on in
// the filter form, and without a focused control the single form goes to the first control while
// the filter form passes the key on. In a grid the column moves and the key still reaches the
// dialog. The case names become part of the test names, so they must be unique and without blanks.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, EnterNavigationTest,
    testing::Values(
        EnterCase{"SingleEditMovesOn", false, Start::Edit, Focus::Memo, -1, false, false},
        EnterCase{"FilterEditMovesOn", true, Start::Edit, Focus::Memo, -1, false, false},
        EnterCase{"SingleMemoTypesNewLine", false, Start::Memo, Focus::Memo, -1, true, false},
        EnterCase{"FilterMemoMovesOn", true, Start::Memo, Focus::Grid, -1, false, false},
        EnterCase{"SingleGridMovesColumnRight", false, Start::GridColumn1, Focus::Grid, 2, false, true},
        EnterCase{"FilterGridMovesColumnRight", true, Start::GridColumn1, Focus::Grid, 2, false, true},
        EnterCase{"SingleGridWrapsToFirstColumn", false, Start::GridLastColumn, Focus::Grid, 0, false, true},
        EnterCase{"FilterGridWrapsToFirstColumn", true, Start::GridLastColumn, Focus::Grid, 0, false, true},
        EnterCase{"SingleNoControlFocusesFirst", false, Start::NoControl, Focus::Edit, -1, false, false},
        EnterCase{"FilterNoControlPassesKeyOn", true, Start::NoControl, Focus::None, -1, false, true}),
    [](const testing::TestParamInfo<EnterCase> &info) { return std::string(info.param.name); });

TEST(EnterNavigationEditorTest, EnterInAGridCellEditorMovesTheFocusOn)
{
    ControlsDialog<TF_Single_Form5> dialog;
    showActive(dialog);
    dialog.grid->setFocus();
    const QModelIndex cell = dialog.model.index(0, 1);
    dialog.grid->setCurrentIndex(cell);
    // Opens the cell's editor, which takes the focus, so the dialog's focus widget is now the
    // editor and not the grid.
    dialog.grid->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(dialog.focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "abc");
    QTest::keyClick(editor, Qt::Key_Return);
    // Only the pointers are compared, because the closed editor may already be on its way to
    // deletion.
    EXPECT_NE(dialog.focusWidget(), editor);
    // The typed text must have been stored in the model, not dropped when the editor closed.
    EXPECT_EQ(dialog.model.data(cell).toString(), "abc");
}

class SingleFormWithOwnExit : public TF_Single_Form5
{
public:
    // Does not call the base handler, so the dialog stays open and the presses can be counted.
    void B_SairClick() override { ++exitPresses; }
    int exitPresses = 0;
};

TEST(SingleFormTest, ButtonsMenuAndTexts)
{
    TF_Single_Form5 dialog;
    auto *exit = dialog.findChild<QToolButton *>("B_Sair");
    auto *menuItem = dialog.findChild<QAction *>("Sair1");
    ASSERT_NE(exit, nullptr);
    ASSERT_NE(menuItem, nullptr);
    EXPECT_EQ(exit->text(), "&Sair");
    EXPECT_EQ(exit->toolTip(), "Fechar a tela");
    EXPECT_EQ(menuItem->text(), "&Sair");
    EXPECT_EQ(menuItem->shortcut(), QKeySequence(Qt::Key_Escape));
    // The action has to belong to the dialog itself: that makes its shortcut work there, and the
    // context menu policy checked next builds the menu from the same actions.
    EXPECT_TRUE(dialog.actions().contains(menuItem));
    EXPECT_EQ(dialog.contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(dialog.isSizeGripEnabled());
}

TEST(SingleFormTest, EscPressesExitSoAnOverrideGovernsIt)
{
    ControlsDialog<SingleFormWithOwnExit> dialog;
    showActive(dialog);
    dialog.edit->setFocus();
    QTest::keyClick(dialog.edit, Qt::Key_Escape);
    EXPECT_EQ(dialog.exitPresses, 1);
    // A QDialog by itself rejects on Esc. The dialog staying open shows that the key went to the
    // exit handler instead.
    EXPECT_TRUE(dialog.isVisible());
    dialog.button("B_Sair")->click();
    EXPECT_EQ(dialog.exitPresses, 2);
}

class SingleFormWhoseExitFails : public TF_Single_Form5
{
public:
    void B_SairClick() override { throw ModuleError(QStringLiteral("falhou ao sair")); }
};

TEST(SingleFormTest, AFailingExitHandlerIsReportedAndTheDialogStays)
{
    // Must exist before the key press, as it collects the message that the failing handler leads
    // to.
    ScriptedResponder responder;
    ControlsDialog<SingleFormWhoseExitFails> dialog;
    showActive(dialog);
    dialog.edit->setFocus();
    QTest::keyClick(dialog.edit, Qt::Key_Escape);
    // The exception ends as exactly one message and does not come out of the key press, so the
    // test can go on and find the dialog still open.
    ASSERT_EQ(responder.messages().size(), 1);
    EXPECT_EQ(responder.messages().first().text, QStringLiteral("falhou ao sair"));
    EXPECT_TRUE(dialog.isVisible());
}

TEST(SingleFormTest, EscClosesThePlainDialog)
{
    ControlsDialog<TF_Single_Form5> dialog;
    showActive(dialog);
    dialog.edit->setFocus();
    QTest::keyClick(dialog.edit, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(FilterFormTest, OkAndCancelEndTheDialogAfterTheEditIsFinished)
{
    const struct
    {
        const char *button;
        QDialog::DialogCode result;
    } cases[] = {{"SpeedButton2", QDialog::Accepted}, {"SpeedButton1", QDialog::Rejected}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        ControlsDialog<TFilter5> dialog;
        showActive(dialog);
        // Starts false, so the test also fails if the signal never comes. A signal sent only after
        // the dialog was hidden would record false as well.
        bool openWhenFinished = false;
        QObject::connect(dialog.edit, &QLineEdit::editingFinished, &dialog,
                         [&] { openWhenFinished = dialog.isVisible(); });
        dialog.edit->setFocus();
        QTest::keyClicks(dialog.edit, "x");
        // A click from code does not move the focus by itself as a mouse press may, so the dialog
        // has to see to it that the edit is finished before it closes.
        dialog.button(c.button)->click();
        EXPECT_TRUE(openWhenFinished);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.result);
    }
}

TEST(FilterFormTest, ButtonTexts)
{
    ControlsDialog<TFilter5> dialog;
    EXPECT_EQ(dialog.button("SpeedButton2")->text(), "&OK");
    EXPECT_EQ(dialog.button("SpeedButton1")->text(), "&Cancela");
}

TEST(FilterFormTest, OkWaitsForANumberOutOfRange)
{
    ControlsDialog<TFilter5> dialog;
    auto *number = new TNumEdit(dialog.clientArea());
    dialog.clientArea()->layout()->addWidget(number);
    number->setMinValue(1);
    number->setMaxValue(10);
    showActive(dialog);
    number->setFocus();
    // 11 is above the limit of 10, so OK leaves the dialog open and the focus on the field. The
    // limit itself, 10, is accepted on the second try.
    number->setText("11");
    dialog.button("SpeedButton2")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(number->hasFocus());
    number->setText("10");
    dialog.button("SpeedButton2")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Counts the report actions; the first action presses both buttons again while it runs.
class PrintForm : public TF_Print_Form5
{
public:
    using TF_Print_Form5::clickGuarded;

    void B_VisualizaClick(QToolButton *sender) override
    {
        // Recorded before anything can fail, so an action that throws is counted too.
        senders.append(sender);
        if (failNext) {
            // Cleared before the throw, so only one run fails and the next can succeed.
            failNext = false;
            throw ModuleError("falhou");
        }
        // With the guard working, both nested presses are ignored and the list keeps 1 entry.
        // Without it they would add entries but go no deeper, since the size is then no longer 1.
        if (senders.size() == 1) {
            button("B_Visualiza")->click();
            button("B_Imprime")->click();
        }
    }
    void B_ImprimeClick(QToolButton *sender) override { B_VisualizaClick(sender); }

    QToolButton *button(const char *name) const { return findChild<QToolButton *>(name); }
    // Calls the guarded run directly and not through a button press, so that an exception reaches
    // the test.
    void runPreview() { clickGuarded(button("B_Visualiza"), EventoVisualizaFilho); }

    QList<QToolButton *> senders;
    bool failNext = false;
};

TEST(PrintFormTest, ButtonsInOrderWithTextsHintsAndHiddenOnes)
{
    PrintForm dialog;
    showActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Relatorio");
    const struct
    {
        const char *name;
        QString text;
        QString hint;
        bool visible;
    } buttons[] = {
        {"B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo", true},
        {"B_Imprime", "&Imprime", "Imprimir o relatório", true},
        {"B_Exportar", "E&xportar", "Exportar", false},
        {"B_Envia", "&Envia", "Enviar E-mail", false},
        {"B_Sair", "&Sair", "Fechar a janela", true},
    };
    // Starts below any position on the bar, so the first visible button passes. Hidden buttons are
    // left out, since the layout gives them no place of their own.
    int previousX = -1;
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.name);
        QToolButton *button = dialog.button(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), b.text);
        EXPECT_EQ(button->toolTip(), b.hint);
        EXPECT_EQ(button->isVisible(), b.visible);
        if (b.visible) {
            EXPECT_GT(button->x(), previousX);
            previousX = button->x();
        }
    }
}

TEST(PrintFormTest, SecondPressWhileAnActionRunsDoesNothing)
{
    PrintForm dialog;
    showActive(dialog);
    dialog.button("B_Visualiza")->click();
    ASSERT_EQ(dialog.senders.size(), 1);
    EXPECT_EQ(dialog.senders.at(0), dialog.button("B_Visualiza"));

    // The first action is over, so the other button must work again. The list already has an
    // entry, so this press sets off no nested ones.
    dialog.button("B_Imprime")->click();
    ASSERT_EQ(dialog.senders.size(), 2);
    EXPECT_EQ(dialog.senders.at(1), dialog.button("B_Imprime"));
}

TEST(PrintFormTest, FailedActionReleasesTheGuard)
{
    PrintForm dialog;
    dialog.senders.append(nullptr); // not the first action: no nested presses
    dialog.failNext = true;
    // The placeholder is entry 1, the failed run entry 2 and the next run entry 3. Had the
    // exception left the guard closed, the second run would be ignored and the size would stay at
    // 2.
    EXPECT_THROW(dialog.runPreview(), ModuleError);
    dialog.runPreview();
    EXPECT_EQ(dialog.senders.size(), 3);
}

TEST(PrintFormTest, ExitClosesAndEnterMovesOn)
{
    ControlsDialog<TF_Print_Form5> dialog;
    showActive(dialog);
    dialog.memo->setFocus();
    QTest::keyClick(dialog.memo, Qt::Key_Return);
    // The print form treats a memo like the single form does: Enter types exactly one line break
    // and the focus stays, while from the edit it moves on to the memo.
    EXPECT_EQ(dialog.memo->toPlainText(), "\n");
    dialog.edit->setFocus();
    QTest::keyClick(dialog.edit, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.memo);
    dialog.button("B_Sair")->click();
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
