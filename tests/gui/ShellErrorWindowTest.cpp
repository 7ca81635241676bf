/*
 * Tests the window that shows a failure to the user. An ordinary failure appears in the wording of
 * the database function pkg_erro_mensagem_erro, while one whose text holds the marker CTB_ONLINE
 * leads to a list of accounting inconsistencies taken from the database. Translate returns only
 * after the window it opened is closed, so the tests first create a ModalAnswerer, which acts from
 * a timer inside that call, and compare what it captured afterwards.
 */
#include "ExceptionHook.h"
#include "ScriptedResponder.h"
#include "PrintHook.h"
#include "ReportRenderer.h"
#include "SharedServices.h"
#include "ShellTestApplication.h"
#include "TF_Erro.h"
#include "TestDatabase.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using testsupport::DatabaseTest;

// What the error window showed while it was up.
struct Shown
{
    QString caption;
    QString message;
    bool frameless = false;
    bool okEnabled = false;
};

class ErrorWindowTest : public DatabaseTest
{
protected:
    // The order matters: a widget can't be built without a QApplication, and the window is created
    // only when the database fixture is ready.
    void SetUp() override
    {
        shelltest::application();
        DatabaseTest::SetUp();
        window = std::make_unique<TF_Erro>();
    }
    // Reverse of SetUp: the window goes first, so it never outlives the database fixture.
    void TearDown() override
    {
        window.reset();
        DatabaseTest::TearDown();
    }

    // Found by object name, so renaming the widget in the window makes this return null.
    QPlainTextEdit *memo() const { return window->findChild<QPlainTextEdit *>(QStringLiteral("Memo1")); }
    QPushButton *okButton() const { return window->findChild<QPushButton *>(QStringLiteral("SpeedButton1")); }

    // Translates the failure and closes the window with its OK button; every modal window that opens
    // is recorded.
    QList<Shown> translate(const QString &failure)
    {
        QList<Shown> shown;
        // Caption and frame are read from whichever modal window opened, text and button from the
        // fixture's own window. The values are copied before the click, because the click ends the
        // window.
        shelltest::ModalAnswerer answerer([&](QWidget *modal) {
            shown << Shown{modal->windowTitle(), memo()->toPlainText(),
                           modal->windowFlags().testFlag(Qt::FramelessWindowHint), okButton()->isEnabled()};
            QTest::mouseClick(okButton(), Qt::LeftButton);
        });
        // Blocks until the OK click in the answerer, so the list is complete when it returns.
        window->Translate(ModuleError(failure));
        return shown;
    }

    // The expected text comes from the database function itself, so the tests need no copy of its
    // wording.
    QString worded(const QString &failure)
    {
        return database->scalar(QStringLiteral("select pkg_erro_mensagem_erro(:texto) from dual"),
                                {{QStringLiteral("texto"), failure}})
            .toString();
    }

    // Key and document are derived from especie: NF gives EXT-NF and DOC-NF. The company is fixed
    // at 1, which the report lines checked below start with.
    void recordPendingInconsistency(const QDate &date, const QString &especie, const QString &descricao)
    {
        database->exec(QStringLiteral("INSERT INTO verta_fis.inconsistencia_contabil_pendente "
                                      "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                                      "VALUES (1, :data, :chave, :especie, :documento, :descricao)"),
                       {{QStringLiteral("data"), date},
                        {QStringLiteral("chave"), QStringLiteral("EXT-") + especie},
                        {QStringLiteral("especie"), especie},
                        {QStringLiteral("documento"), QStringLiteral("DOC-") + especie},
                        {QStringLiteral("descricao"), descricao}});
    }

    // A table name can't be a bound parameter, so it is joined into the statement; pass fixed
    // names only.
    int rowsOf(const QString &table)
    {
        return database->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    std::unique_ptr<TF_Erro> window;
};

TEST_P(ErrorWindowTest, ShowsTheFailureAsTheDatabaseWordsIt)
{
    const QStringList failures{
        QStringLiteral("ORA-00001: restrição exclusiva (VERTA_FIN.PK_EXTRATO_BANCARIO) violada"),
        QStringLiteral("Conta corrente 12345-6 bloqueada para lançamentos."),
        QStringLiteral(""),
    };
    for (const QString &failure : failures) {
        SCOPED_TRACE(failure.toStdString());
        const QList<Shown> shown = translate(failure);
        // ASSERT rather than EXPECT, since first() on an empty list is undefined.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().caption, QStringLiteral("Mensagem"));
        EXPECT_TRUE(shown.first().frameless);
        EXPECT_TRUE(shown.first().okEnabled);
        EXPECT_EQ(shown.first().message, worded(failure));
        // The window is hidden but not destroyed, and the next round of the loop uses the same one
        // again.
        EXPECT_FALSE(window->isVisible());
    }
    // the known failure really was reworded, so the window did not just show the raw text
    EXPECT_NE(worded(failures.first()), failures.first());
}

TEST_P(ErrorWindowTest, CopiesTheShownAndTheTechnicalMessageAsFiveLines)
{
    const QString failure = QStringLiteral("ORA-00001: restrição exclusiva (VERTA_FIN.PK_EXTRATO_BANCARIO) violada");
    // Run for its effect: the closed window still holds the failure that the copy action needs.
    translate(failure);
    // Triggers the action directly, without opening the menu it belongs to.
    window->findChild<QAction *>(QStringLiteral("Copiarinformaestcnicas1"))->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    // Heading, worded text, blank line, heading, raw failure. The count of five holds only while
    // the worded text is a single line.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("****** Mensagem Exibida ******"), worded(failure), QString(),
                                  QStringLiteral("****** Mensagem Técnica ******"), failure}));
}

TEST_P(ErrorWindowTest, TheMessagesMenuOffersCopyingAndClosesWithFechar)
{
    QStringList captions;
    shelltest::ModalAnswerer answerer([&](QWidget *) {
        // Sent to the viewport, because a scroll area such as QPlainTextEdit receives its mouse
        // and context menu events there.
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), memo()->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(memo()->viewport(), &request);
        auto *menu = window->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
        for (QAction *action : menu->actions())
            captions << action->text();
        if (!menu->isVisible())
            window->reject(); // the menu did not open: end the run, the check below fails
        // Return triggers the active action, so Fechar is made active first and its position in
        // the menu does not matter.
        menu->setActiveAction(window->findChild<QAction *>(QStringLiteral("Fechar1")));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    window->Translate(ModuleError(QStringLiteral("Falha qualquer.")));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Copiar informações técnicas"), QStringLiteral("Fechar")}));
    // Tells the two ways out apart: the fallback above rejects the dialog, so Accepted shows that
    // Fechar closed it.
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

TEST_P(ErrorWindowTest, AFailureWhileTheWindowIsUpGoesToTheDefaultDisplayAndKeepsTheMessage)
{
    ScriptedResponder messages;
    // Routes failures to the same window, so the second one below arrives while Translate is still
    // running for the first.
    ExceptionHook::install([this](const ModuleError &failure) { window->Translate(failure); });
    QString messageAfterwards;
    shelltest::ModalAnswerer answerer([&](QWidget *) {
        // guard catches the exception, so control comes back here and the memo can be read after
        // the second failure has been handled.
        ExceptionHook::guard([] { throw ModuleError(QStringLiteral("Segunda falha.")); });
        messageAfterwards = memo()->toPlainText();
        QTest::mouseClick(okButton(), Qt::LeftButton);
    });
    ExceptionHook::guard([] { throw ModuleError(QStringLiteral("Primeira falha.")); });
    // The hook captures this fixture, and TearDown of this class does not remove it; left
    // installed, it would point to a destroyed object.
    ExceptionHook::remove();
    EXPECT_EQ(messageAfterwards, worded(QStringLiteral("Primeira falha.")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Segunda falha.")});
}

TEST_P(ErrorWindowTest, AnAccountingPostingFailureListsTheRecordedInconsistenciesAndClearsThem)
{
    // Longer than the 250 characters expected in the list, so the test sees the description being
    // cut.
    const QString longDescription = QString(300, u'x');
    // Recorded out of order on purpose: the list must put 4 March before 5 March and CH before TB
    // within the day, giving CH, TB, NF.
    recordPendingInconsistency(QDate(2024, 3, 5), QStringLiteral("NF"), longDescription);
    recordPendingInconsistency(QDate(2024, 3, 4), QStringLiteral("TB"), QStringLiteral("Conta sem objeto de custo"));
    recordPendingInconsistency(QDate(2024, 3, 4), QStringLiteral("CH"), QStringLiteral("Histórico sem conta"));

    QString caption;
    QStringList headers;
    QStringList especies;
    int descriptionLength = 0;
    QString total;
    shelltest::ModalAnswerer answerer([&](QWidget *modal) {
        caption = modal->windowTitle();
        const auto *grid = modal->findChild<QTableView *>(QStringLiteral("view_Inconsistencia"));
        const QAbstractItemModel *rows = grid->model();
        for (int column = 0; column < rows->columnCount(); ++column)
            headers << rows->headerData(column, Qt::Horizontal).toString();
        // Columns 3 and 5 are Espécie and Descrição, counted from zero in the header order checked
        // below.
        for (int row = 0; row < rows->rowCount(); ++row)
            especies << rows->index(row, 3).data().toString();
        descriptionLength = int(rows->index(rows->rowCount() - 1, 5).data().toString().size()); // NF, the long one
        // Read while the list is still open; the click on the next line closes it.
        total = modal->findChild<QLabel *>(QStringLiteral("L_Total"))->text();
        QTest::mouseClick(modal->findChild<QToolButton *>(QStringLiteral("B_Sair")), Qt::LeftButton);
    });
    window->Translate(ModuleError(QStringLiteral("ORA-20100: CTB_ONLINE - lançamento contábil recusado")));

    EXPECT_EQ(answerer.count(), 1); // the list only: the error window stays hidden
    EXPECT_EQ(caption, QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Empresa"), QStringLiteral("Data"), QStringLiteral("Chave"),
                                    QStringLiteral("Espécie"), QStringLiteral("Documento"), QStringLiteral("Descrição")}));
    EXPECT_EQ(especies, (QStringList{QStringLiteral("CH"), QStringLiteral("TB"), QStringLiteral("NF")}));
    EXPECT_EQ(descriptionLength, 250);
    EXPECT_EQ(total, QStringLiteral("Total:3"));
    // Both tables must end empty: neither the pending rows nor those of the list may remain for a
    // later failure.
    EXPECT_EQ(rowsOf(QStringLiteral("verta_fis.inconsistencia_contabilizacao")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("verta_fis.inconsistencia_contabil_pendente")), 0);
}

TEST_P(ErrorWindowTest, AnAccountingPostingFailureWithNothingRecordedShowsNothing)
{
    ScriptedResponder messages;
    // Should not run at all. It closes a window that opens by mistake, so the test fails on the
    // count instead of hanging.
    shelltest::ModalAnswerer answerer([](QWidget *modal) { modal->close(); });
    window->Translate(ModuleError(QStringLiteral("ORA-20100: CTB_ONLINE - lançamento contábil recusado")));
    EXPECT_EQ(answerer.count(), 0); // a list would have run inside Translate
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(rowsOf(QStringLiteral("verta_fis.inconsistencia_contabilizacao")), 0);
}

TEST_P(ErrorWindowTest, TheMarkerInLowerCaseIsAnOrdinaryFailure)
{
    // Gives a wrongly matched marker something to act on: the list would open and this row would
    // be cleared, whereas the count below must stay at 1.
    recordPendingInconsistency(QDate(2024, 3, 4), QStringLiteral("CH"), QStringLiteral("Histórico sem conta"));
    const QString failure = QStringLiteral("ctb_online: lançamento contábil recusado");
    const QList<Shown> shown = translate(failure);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().caption, QStringLiteral("Mensagem"));
    EXPECT_EQ(shown.first().message, worded(failure));
    // nothing was recorded or cleared
    EXPECT_EQ(rowsOf(QStringLiteral("verta_fis.inconsistencia_contabilizacao")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("verta_fis.inconsistencia_contabil_pendente")), 1);
}

TEST_P(ErrorWindowTest, TheInconsistencyListPrintsItsReportForTheCompanyAndTheDay)
{
    // Stored in mixed case but expected in capitals on the report.
    database->exec(QStringLiteral("INSERT INTO verta_fis.empresa (codigo_empresa, razao_social) VALUES (7, 'Serra Azul Logística Ltda')"));
    recordPendingInconsistency(QDate(2024, 3, 5), QStringLiteral("NF"), QStringLiteral("Nota sem conta contábil"));
    recordPendingInconsistency(QDate(2024, 3, 4), QStringLiteral("TB"), QStringLiteral("Conta sem objeto de custo"));
    // The period is the current day by DataHoraServidor, although the rows are dated March 2024;
    // the report does not derive it from them.
    const QString today = DataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
    // Company 0 prints as all companies, 7 by its name. The recorded rows belong to company 1 and
    // are expected in both cases, so the selected company changes the heading and not the rows.
    const struct
    {
        int empresa;
        QString printedCompany;
    } cases[] = {{0, QStringLiteral("<Todas>")}, {7, QStringLiteral("SERRA AZUL LOGÍSTICA LTDA")}};
    for (const auto &test : cases) {
        SCOPED_TRACE(test.empresa);
        SetEmpresa(test.empresa);
        QStringList printed;
        // Receives the report and collects the text lines of its pages in order, so positions in
        // printed follow the order on paper.
        report::PrintHook::install([&](const report::Report &report) {
            for (const report::Page &page : report::render(report).pages)
                printed << page.lines();
        });
        shelltest::ModalAnswerer answerer([&](QWidget *modal) {
            // Printing has to come first, as the second click closes the list.
            QTest::mouseClick(modal->findChild<QToolButton *>(QStringLiteral("B_Imprime")), Qt::LeftButton);
            QTest::mouseClick(modal->findChild<QToolButton *>(QStringLiteral("B_Sair")), Qt::LeftButton);
        });
        window->Translate(ModuleError(QStringLiteral("ORA-20100: CTB_ONLINE - lançamento contábil recusado")));
        // Removed before the ASSERT below, which can leave the test early, and before printed,
        // which the hook holds by reference, goes out of scope.
        report::PrintHook::remove();

        ASSERT_FALSE(printed.isEmpty());
        EXPECT_EQ(printed.first(), QStringLiteral("Relação Inconsistências Contabilização"));
        EXPECT_TRUE(printed.contains(QStringLiteral("Empresa: ") + test.printedCompany)) << printed.join(u'\n').toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("Período: %1 a %1").arg(today))) << printed.join(u'\n').toStdString();
        // Company, date, key, especie, document and description, joined by single spaces.
        const qsizetype tb = printed.indexOf(QStringLiteral("1 04/03/2024 EXT-TB TB DOC-TB Conta sem objeto de custo"));
        const qsizetype nf = printed.indexOf(QStringLiteral("1 05/03/2024 EXT-NF NF DOC-NF Nota sem conta contábil"));
        EXPECT_GE(tb, 0) << printed.join(u'\n').toStdString();
        // indexOf gives -1 for a missing line, so with tb at 0 or more this proves both that NF
        // was printed and that it follows TB.
        EXPECT_GT(nf, tb);
        EXPECT_TRUE(printed.contains(QStringLiteral("Total:2")));
        // the next failure records the same again
        recordPendingInconsistency(QDate(2024, 3, 5), QStringLiteral("NF"), QStringLiteral("Nota sem conta contábil"));
        recordPendingInconsistency(QDate(2024, 3, 4), QStringLiteral("TB"), QStringLiteral("Conta sem objeto de custo"));
    }
}

EXTRATO_DATABASE_TEST_SUITE(ErrorWindowTest);

} // namespace
