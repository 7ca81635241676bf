// The import dialog and the review screen with real widgets: a file of each reader imported, corrected
// and committed, the refusals of the review, and what the dialog does before any reader runs.
#include "DateEdit.h"
#include "ImportProgressDialog.h"
#include "ImportReviewDriver.h"
#include "ImportTestFixture.h"
#include "ScriptedResponder.h"
#include "ReportViewer.h"
#include "ShellTestApplication.h"
#include "StagedLinesModel.h"
#include "StatementFileGenerator.h"
#include "TF_ExtratoBancarioImportacaoExtrato.h"
#include "TF_ExtratoBancarioImportar.h"
#include "TF_LembrarCorrecao.h"
#include "TF_Preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

using namespace importer;
using namespace importtest;

namespace {

// Leaving asks this only while the commit is possible; a review with inconsistencies closes
// without a question.
const QString LeaveQuestion = QStringLiteral("Deseja realmente sair sem gravar o extrato importado?");

// Base of the screen tests. accountOf() writes the registers and gives the origin, run() opens a
// new dialog on it and presses "&OK", and runAgain() presses it again on the dialog already open.
// Both hand the review screen to the test's steps while it is modal, so the steps run in the
// middle of the click. The dialog and the count of refreshes belong to the fixture and can be read
// after the run.
class ImportScreensTest : public ImportTest
{
protected:
    void SetUp() override
    {
        // Called before the fixture's own set-up, so that it has run before a test creates its
        // first widget.
        shelltest::application();
        ImportTest::SetUp();
        // Code 1 is the history for credits and code 2 the one for debits. accountOf() passes the
        // pair to its rules, and the committed items are checked against these codes.
        addHistory(1, QStringLiteral("CRE"));
        addHistory(2, QStringLiteral("DEB"));
    }

    // A bank other than the fixture's 341, agency 1234-5 (key = bank) and account 54321-0 (key = bank * 10) with rules for "TARIFA
    // BANCARIA" and "PIX RECEBIDO", as the browser would hand them over.
    ImportOrigin accountOf(int bank, const QString &agencyCode = QStringLiteral("1234"))
    {
        addBank(bank);
        addAgency(bank, bank, agencyCode, QStringLiteral("5"));
        // The account's key follows from the bank: 104 gives 1040, the key the tests below pass to
        // addStatement().
        addAccount(bank * 10, bank, QStringLiteral("54321"), QStringLiteral("0"));
        // The 0 asks for the whole text, so a line "TARIFA BANC" is not recognised by this rule.
        // The tests with red lines depend on it.
        addRule(bank, QStringLiteral("TARIFA BANCARIA"), 0, 1, 2);
        addRule(bank, QStringLiteral("PIX RECEBIDO"), 0, 1, 2);
        ImportOrigin origin;
        origin.sequencialContaCorrente = bank * 10;
        origin.sequencialAgencia = bank;
        // Three digits with leading zeros: bank 1 becomes "001", 237 stays as it is.
        origin.bankCode = QStringLiteral("%1").arg(bank, 3, 10, QLatin1Char('0'));
        origin.contaDigito = QStringLiteral("54321-0");
        origin.codigoBanco = origin.bankCode;
        origin.codigoAgencia = agencyCode;
        // Counts the calls that would reload the browser's list. It captures the fixture, so the
        // origin must not be used after the test has ended.
        origin.refreshList = [this] { ++refreshes; };
        return origin;
    }

    // The amount is in cents, 1590 for 15,90, and the type is "D" for a debit or "C" for a credit.
    // The entries all fall in May 2024, so a caller gives the day alone.
    static FebrabanEntry febrabanEntry(int bank, const QString &agency, const QString &description, qint64 cents,
                                       const QString &type, const QString &document, int day)
    {
        FebrabanEntry e;
        e.bank = bank;
        e.agency = agency.toInt();
        e.description = description;
        e.cents = cents;
        e.type = type;
        e.document = document;
        e.date = QDate(2024, 5, day);
        return e;
    }

    // Puts a file header and a lot header with an opening balance of zero before the details,
    // which keep the order of the list. A test that needs other balances or a lot trailer builds
    // its lines itself.
    static QByteArray febraban(const QList<FebrabanEntry> &entries, FebrabanVariant variant)
    {
        QStringList lines{febrabanFileHeader(), febrabanLotHeader(0, u'C')};
        for (const FebrabanEntry &e : entries)
            lines << febrabanDetail(e, variant);
        return febrabanFile(lines);
    }

    // Runs the dialog for the origin: the path typed, the layout chosen, "&OK" pressed; the steps run on
    // the review screen when it opens and must close it. The run must reach the review as often as expected
    // (once, unless told otherwise). The dialog stays for the test to look at.
    void run(const ImportOrigin &origin, const QString &path, int layoutItem, const std::function<void(Review &)> &steps = {},
             int expectedReviews = 1)
    {
        // A new dialog takes the place of the one from an earlier run, so a loop over several
        // files starts each time with an empty path and the default options.
        dialog = std::make_unique<TF_ExtratoBancarioImportar>(origin);
        dialog->show();
        QTest::keyClicks(child<QLineEdit>(dialog.get(), "edArquivo"), path);
        // The option's object name is made of its group and position: layoutItem 0 is the layout
        // for .ret files, 1 the one for OFX and 2 the one for .txt.
        click(child<QRadioButton>(dialog.get(), QStringLiteral("RadioGroup1_%1").arg(layoutItem).toLatin1()));
        runAgain(steps, expectedReviews);
    }

    // Uses the path and options the dialog has at this moment. The click on "&OK" returns only
    // when the run is over, because the review and the progress are windows over the dialog; the
    // answerer deals with them meanwhile. Reviews are counted and compared after the click, so a
    // run that stops before the review is noticed as well, and callers that expect a refusal pass
    // 0.
    void runAgain(const std::function<void(Review &)> &steps = {}, int expectedReviews = 1)
    {
        int reviews = 0;
        shelltest::ModalAnswerer answerer([&](QWidget *modal) {
            if (modal->objectName() == QLatin1String("ImportProgress"))
                return; // a long run's progress goes by itself
            auto *screen = qobject_cast<TF_ExtratoBancarioImportacaoExtrato *>(modal);
            // Another window is reported and closed at once; left open, it would keep the click on
            // "&OK" from returning.
            if (!screen) {
                ADD_FAILURE() << "unexpected window " << modal->objectName().toStdString();
                modal->close();
                return;
            }
            ++reviews;
            Review review{screen};
            review.activate();
            if (steps)
                steps(review);
            // Steps that stop early, for instance at a failed ASSERT, leave the screen open. It is
            // closed here so that the run can end and the failure be reported.
            if (screen->isVisible()) {
                ADD_FAILURE() << "the steps left the review open";
                screen->done(QDialog::Rejected);
            }
        });
        click(child<QToolButton>(dialog.get(), "SpeedButton2"));
        EXPECT_EQ(reviews, expectedReviews) << "the review was reached " << reviews << " time(s)";
    }

    std::unique_ptr<TF_ExtratoBancarioImportar> dialog;
    int refreshes = 0;
};

// Five files carry the same two movements, a debit of 15,90 on 6 May and a credit of 250,00 on the
// 7th. The review and the committed rows must therefore be alike whichever reader ran; the bank,
// the agency and the layout are what differs.
TEST_P(ImportScreensTest, AFileOfEachReaderIsReviewedAndCommittedThroughTheDialog)
{
    TxtEntry tarifa;
    tarifa.bank = 748;
    tarifa.agency = 123;
    tarifa.description = QStringLiteral("TARIFA BANCARIA");
    // Here the document has leading zeros; the committed item must still read 101, as it does for
    // the other files.
    tarifa.document = QStringLiteral("000101");
    tarifa.date = QDate(2024, 5, 6);
    tarifa.cents = 1590;
    tarifa.code = 101;
    // Starts as a copy, so that both entries have the same bank and agency; what differs is set
    // below.
    TxtEntry pix = tarifa;
    pix.description = QStringLiteral("PIX RECEBIDO");
    pix.document = QStringLiteral("000102");
    pix.date = QDate(2024, 5, 7);
    pix.cents = 25000;
    pix.code = 201;

    const struct Case
    {
        const char *name;
        int bank;
        QString agency;
        int layoutItem;
        QByteArray content;
    } cases[] = {
        {"bradesco.ret", 237, QStringLiteral("1234"), 0,
         febraban({febrabanEntry(237, QStringLiteral("1234"), QStringLiteral("TARIFA BANCARIA"), 1590, QStringLiteral("D"),
                                 QStringLiteral("101"), 6),
                   febrabanEntry(237, QStringLiteral("1234"), QStringLiteral("PIX RECEBIDO"), 25000, QStringLiteral("C"),
                                 QStringLiteral("102"), 7)},
                  FebrabanVariant::Bradesco)},
        {"sofisa.ret", 637, QStringLiteral("1234"), 0,
         febraban({febrabanEntry(637, QStringLiteral("1234"), QStringLiteral("TARIFA BANCARIA"), 1590, QStringLiteral("D"),
                                 QStringLiteral("101"), 6),
                   febrabanEntry(637, QStringLiteral("1234"), QStringLiteral("PIX RECEBIDO"), 25000, QStringLiteral("C"),
                                 QStringLiteral("102"), 7)},
                  FebrabanVariant::Sofisa)},
        {"caixa.ret", 104, QStringLiteral("1234"), 0,
         febraban({febrabanEntry(104, QStringLiteral("1234"), QStringLiteral("TARIFA BANCARIA"), 1590, QStringLiteral("D"),
                                 QStringLiteral("101"), 6),
                   febrabanEntry(104, QStringLiteral("1234"), QStringLiteral("PIX RECEBIDO"), 25000, QStringLiteral("C"),
                                 QStringLiteral("102"), 7)},
                  FebrabanVariant::Generic)},
        {"extrato.ofx", 1, QStringLiteral("1234"), 1,
         ofxStatement(QStringLiteral("1"), QStringLiteral("54321-0"),
                      {{QStringLiteral("DEBIT"), QDate(2024, 5, 6), QStringLiteral("-15.90"), QStringLiteral("F1"),
                        QStringLiteral("101"), QStringLiteral("TARIFA BANCARIA")},
                       {QStringLiteral("CREDIT"), QDate(2024, 5, 7), QStringLiteral("250.00"), QStringLiteral("F2"),
                        QStringLiteral("102"), QStringLiteral("PIX RECEBIDO")}})},
        {"extrato.txt", 748, QStringLiteral("123"), 2, fileOf({txtBalance(0, u'C'), txtEntry(tarifa), txtEntry(pix)})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set back for each file, since the check after the run expects exactly one refresh.
        refreshes = 0;
        const ImportOrigin origin = accountOf(c.bank, c.agency);
        const QString path = writeFile(QLatin1String(c.name), c.content);
        ScriptedResponder responder;
        run(origin, path, c.layoutItem, [&](Review &review) {
            EXPECT_EQ(review.screen->windowTitle(), QStringLiteral("Importação de Extrato"));
            EXPECT_EQ(review.text("Lbl_Conta"), QStringLiteral("54321-0"));
            EXPECT_EQ(review.text("Lbl_Banco"), origin.codigoBanco);
            EXPECT_EQ(review.text("Lbl_Agencia"), c.agency);
            // One tab for each day that has entries, with the date as its caption.
            EXPECT_EQ(review.tabCaptions(), (QStringList{QStringLiteral("06/05/2024"), QStringLiteral("07/05/2024")}));
            EXPECT_EQ(review.text("L_Status"), CleanStatus);
            // The status is green for a clean set and red as soon as inconsistencies are recorded.
            EXPECT_EQ(review.statusColour(), QColor(12, 192, 52));
            EXPECT_EQ(review.text("L_Lancamentos"), QStringLiteral("2"));
            EXPECT_EQ(review.text("L_Debito"), QStringLiteral("15,90"));
            EXPECT_EQ(review.text("L_Credito"), QStringLiteral("250,00"));
            // With nothing to correct, the commit is offered while the report and "Alterar" are
            // off. A set with inconsistencies has the three the other way round.
            EXPECT_TRUE(review.button("B_Grava")->isEnabled());
            EXPECT_FALSE(review.button("B_Inconsistencia")->isEnabled());
            EXPECT_FALSE(review.alterar()->isEnabled());
            // The review opens on the first day, whose one line is the debit, so row 0 is known
            // without a search.
            EXPECT_EQ(review.cell(0, StagedLinesModel::Historico).data().toString(), QStringLiteral("TARIFA BANCARIA"));
            EXPECT_EQ(review.cell(0, StagedLinesModel::Valor).data().toString(), QStringLiteral("15,90"));
            EXPECT_EQ(review.cell(0, StagedLinesModel::Especie).data().toString(), QStringLiteral("Débito"));
            // A clean set is locked: its histories cannot be typed over any more.
            EXPECT_FALSE(review.cell(0, StagedLinesModel::Historico).flags() & Qt::ItemIsEditable);
            // A commit that succeeds closes the review by itself; runAgain() would report a screen
            // still open after this click.
            click(review.button("B_Grava"));
        });
        EXPECT_EQ(responder.texts(), QStringList{Committed});
        // The commit goes on to the dialog, which closes as accepted and has the browser refreshed
        // once.
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(refreshes, 1);
        // Every file is committed to the account of its own bank. The rows of the earlier files
        // stay in the tables, so the queries below have to pick the account.
        const QString account = QString::number(c.bank * 10);
        // Each day becomes a statement of its own, and both its SITUACAO and its ORIGEM read "A"
        // after an import.
        EXPECT_EQ(column(QStringLiteral("SELECT DATA_MOVIMENTO || '|' || SITUACAO || '|' || ORIGEM FROM VERTA_FIN.EXTRATO_BANCARIO "
                                        "WHERE SEQUENCIAL_CONTA_CORRENTE = %1 ORDER BY DATA_MOVIMENTO")
                             .arg(account)),
                  (QStringList{QStringLiteral("2024-05-06|A|A"), QStringLiteral("2024-05-07|A|A")}));
        // TRIM takes off the blanks that a fixed-width reader keeps around the document. The
        // amount is compared as whole cents, 15.90 * 100 = 1590, which does not depend on how the
        // database prints decimals.
        EXPECT_EQ(column(QStringLiteral("SELECT TRIM(i.DOCUMENTO) || '|' || i.CODIGO_HISTORICO_BANCARIO || '|' || CAST(i.VALOR * 100 AS INTEGER) "
                                        "FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM i JOIN VERTA_FIN.EXTRATO_BANCARIO e "
                                        "ON e.ID_EXTRATO_BANCARIO = i.ID_EXTRATO_BANCARIO "
                                        "WHERE e.SEQUENCIAL_CONTA_CORRENTE = %1 ORDER BY i.DOCUMENTO")
                             .arg(account)),
                  (QStringList{QStringLiteral("101|2|1590"), QStringLiteral("102|1|25000")}));
        // The run has to end the transaction it worked in before it gives control back.
        EXPECT_FALSE(database->connection().inTransaction());
    }
}



// Two days of the generic reader for bank 104; "TARIFA BANC" is recognised by no rule.
class ImportReviewScreenTest : public ImportScreensTest
{
protected:
    void SetUp() override
    {
        ImportScreensTest::SetUp();
        origin = accountOf(104);
    }

    // Each tuple holds the description, the cents, "D" or "C", the document and the day of May
    // 2024, in that order.
    QString file(const QList<std::tuple<QString, qint64, QString, QString, int>> &entries)
    {
        QList<FebrabanEntry> lines;
        for (const auto &[description, cents, type, document, day] : entries)
            lines << febrabanEntry(104, QStringLiteral("1234"), description, cents, type, document, day);
        return writeFile(QStringLiteral("revisao.ret"), febraban(lines, FebrabanVariant::Generic));
    }

    // Both days have a line to correct, 101 on the 6th and 103 on the 7th, and 102 is recognised.
    // Correcting one day is thus not enough to make the set clean.
    QString twoDays()
    {
        return file({{QStringLiteral("TARIFA BANC"), 1590, QStringLiteral("D"), QStringLiteral("101"), 6},
                     {QStringLiteral("PIX RECEBIDO"), 25000, QStringLiteral("C"), QStringLiteral("102"), 6},
                     {QStringLiteral("TARIFA BANC"), 500, QStringLiteral("D"), QStringLiteral("103"), 7}});
    }

    // One recognised entry for each day, so the review opens with "Grava" enabled.
    QString cleanTwoDays()
    {
        return file({{QStringLiteral("TARIFA BANCARIA"), 1590, QStringLiteral("D"), QStringLiteral("101"), 6},
                     {QStringLiteral("PIX RECEBIDO"), 25000, QStringLiteral("C"), QStringLiteral("102"), 7}});
    }

    // Reads the staging table and not the grid, so it tells whether a correction was really saved.
    // An entry looks like "101:TARIFA BANC".
    QStringList stagedHistories() { return column(QStringLiteral("SELECT NUMERO_DOCUMENTO || ':' || HISTORICO FROM "
                                                                 "VERTA_FIN.TEMP_EXTRATO_BANCARIO ORDER BY NUMERO_DOCUMENTO")); }

    // The question "Grava" asks for the overlapping file of the test below.
    static QString newDaysQuestionText()
    {
        // The counts belong to that file: the 6th repeats what is stored, the 7th has another
        // amount, which counts as two differences, and the 8th is the single new day.
        return QStringLiteral("Este arquivo tem lançamentos de dia(s) que já têm extrato nesta Conta Corrente:\r"
                              "  06/05/2024: igual ao extrato gravado\r"
                              "  07/05/2024: diferente do extrato gravado (2 diferença(s))\r"
                              "Deseja gravar somente os 1 dia(s) novo(s)? Os dias que já têm extrato não serão alterados.");
    }

    ImportOrigin origin;
    // The helper is a free function, so it needs this to reach the protected dialog and origin
    // through the fixture.
    friend void runWithReviewWindows(ImportReviewScreenTest &, const QString &, const std::function<void(TF_LembrarCorrecao &)> &,
                                     int &, const std::function<void(Review &)> &);
};

// Works with two answerers, one inside the other: the outer one waits for the review, the inner
// one lives while the steps run and takes the windows that open over it. previews is counted up
// and not set to zero here, so the caller gives its start. An empty remember means that the
// question about remembering a correction must not come up.
void runWithReviewWindows(ImportReviewScreenTest &test, const QString &path,
                          const std::function<void(TF_LembrarCorrecao &)> &remember, int &previews,
                          const std::function<void(Review &)> &steps)
{
    test.dialog = std::make_unique<TF_ExtratoBancarioImportar>(test.origin);
    test.dialog->show();
    QTest::keyClicks(child<QLineEdit>(test.dialog.get(), "edArquivo"), path);
    int reviews = 0;
    shelltest::ModalAnswerer answerer([&](QWidget *modal) {
        auto *screen = qobject_cast<TF_ExtratoBancarioImportacaoExtrato *>(modal);
        if (!screen) {
            // The progress window is let through, as it goes by itself; any other window is
            // reported and closed so that the run can end.
            if (modal->objectName() != QLatin1String("ImportProgress")) {
                ADD_FAILURE() << "unexpected window " << modal->objectName().toStdString();
                modal->close();
            }
            return;
        }
        ++reviews;
        // a timer is not run again while it runs: the windows over the review get one of their own
        shelltest::ModalAnswerer overReview([&](QWidget *over) {
            if (auto *choice = qobject_cast<TF_LembrarCorrecao *>(over)) {
                ASSERT_TRUE(remember) << "the way to remember a correction was asked";
                remember(*choice);
            } else if (qobject_cast<TF_Preview *>(over)) {
                // Closed as soon as it is counted, because the click that opened the preview waits
                // until it is gone.
                ++previews;
                over->close();
            }
        });
        Review review{screen};
        review.activate();
        steps(review);
        if (screen->isVisible())
            screen->done(QDialog::Rejected);
    });
    click(child<QToolButton>(test.dialog.get(), "SpeedButton2"));
    EXPECT_EQ(reviews, 1);
}

// Follows one set from its first red line to the commit: a text that matches no rule, then the
// right text on the first day, then on the second. The status and the buttons may change only when
// the last inconsistency is gone.
TEST_P(ImportReviewScreenTest, CorrectedHistoriesLoseTheirRedMarkAndTheCleanSetIsCommitted)
{
    ScriptedResponder responder;
    run(origin, twoDays(), 0, [&](Review &review) {
        EXPECT_EQ(review.text("L_Status"), DirtyStatus);
        EXPECT_EQ(review.statusColour(), QColor(255, 0, 0));
        EXPECT_FALSE(review.button("B_Grava")->isEnabled());
        EXPECT_TRUE(review.button("B_Inconsistencia")->isEnabled());
        EXPECT_TRUE(review.alterar()->isEnabled());
        // The mark goes by line, not by day: 101 and 102 are both of the 6th, and 102 is
        // recognised.
        EXPECT_TRUE(review.red(review.rowOf(QStringLiteral("101"))));
        EXPECT_FALSE(review.red(review.rowOf(QStringLiteral("102"))));
        // Yellow marks the column that can be typed over. The amount has no background of its own.
        EXPECT_EQ(review.cell(0, StagedLinesModel::Historico).data(Qt::BackgroundRole), QColor(255, 255, 128));
        EXPECT_FALSE(review.cell(0, StagedLinesModel::Valor).data(Qt::BackgroundRole).isValid());

        // what is typed is a value, never SQL; it matches no rule, so the line stays red
        const QString quoted = QStringLiteral("TARIFA' OR 'X'='X");
        review.correct(review.rowOf(QStringLiteral("101")), quoted);
        // Besides holding the quotes as typed in 101, the table must show 102 and 103 unchanged: a
        // correction touches one staged line.
        EXPECT_EQ(stagedHistories(), (QStringList{QStringLiteral("101:") + quoted, QStringLiteral("102:PIX RECEBIDO"),
                                                  QStringLiteral("103:TARIFA BANC")}));
        EXPECT_TRUE(review.red(review.rowOf(QStringLiteral("101"))));

        review.correct(review.rowOf(QStringLiteral("101")), QStringLiteral("TARIFA BANCARIA"));
        // Saving loads the day's lines again, and the tab must stay on the day that was corrected.
        EXPECT_EQ(review.tabs()->currentIndex(), 0);
        EXPECT_FALSE(review.red(review.rowOf(QStringLiteral("101"))));
        EXPECT_EQ(review.text("L_Status"), DirtyStatus); // the 7th still has its line

        QTest::mouseClick(review.tabs(), Qt::LeftButton, {}, review.tabs()->tabRect(1).center());
        // 103 is the only entry of the 7th; the steps below rely on it being row 0.
        ASSERT_EQ(review.grid()->model()->rowCount(), 1);
        EXPECT_TRUE(review.red(0));
        review.correct(0, QStringLiteral("TARIFA BANCARIA"));
        // The last red line is corrected, so everything turns at once: green status, "Grava" on,
        // "Alterar" off, and the histories locked without their yellow.
        EXPECT_EQ(review.text("L_Status"), CleanStatus);
        EXPECT_EQ(review.statusColour(), QColor(12, 192, 52));
        EXPECT_TRUE(review.button("B_Grava")->isEnabled());
        EXPECT_FALSE(review.alterar()->isEnabled());
        EXPECT_FALSE(review.cell(0, StagedLinesModel::Historico).flags() & Qt::ItemIsEditable);
        EXPECT_FALSE(review.cell(0, StagedLinesModel::Historico).data(Qt::BackgroundRole).isValid());
        // Neither the text without a rule nor the corrections raised a message; the red mark is
        // all the user gets.
        EXPECT_TRUE(responder.texts().isEmpty());
        click(review.button("B_Grava"));
    });
    EXPECT_EQ(responder.texts(), QStringList{Committed});
    // The corrected debits 101 and 103 carry code 2 from the rule they now match, and the credit
    // 102 carries code 1.
    EXPECT_EQ(column(QStringLiteral("SELECT i.DOCUMENTO || '|' || i.CODIGO_HISTORICO_BANCARIO || '|' || e.DATA_MOVIMENTO FROM "
                                    "VERTA_FIN.EXTRATO_BANCARIO_ITEM i JOIN VERTA_FIN.EXTRATO_BANCARIO e ON "
                                    "e.ID_EXTRATO_BANCARIO = i.ID_EXTRATO_BANCARIO ORDER BY i.DOCUMENTO")),
              (QStringList{QStringLiteral("101|2|2024-05-06"), QStringLiteral("102|1|2024-05-06"),
                           QStringLiteral("103|2|2024-05-07")}));
    EXPECT_FALSE(dialog->isVisible());
}

// The report has to judge what the user sees, an edit still open included. That edit is therefore
// saved first, and when it settles the last inconsistency a message takes the place of the report.
TEST_P(ImportReviewScreenTest, TheReportButtonSavesWhatIsTypedAndSaysWhenNoInconsistencyIsLeft)
{
    ScriptedResponder responder;
    int previews = 0;
    run(origin, file({{QStringLiteral("TARIFA BANC"), 1590, QStringLiteral("D"), QStringLiteral("101"), 6},
                      {QStringLiteral("SAQUE"), 700, QStringLiteral("D"), QStringLiteral("104"), 6}}),
        0, [&](Review &review) {
            // Puts a counter in the place of the report, so that no preview opens over the review
            // and the calls can be counted.
            review.screen->setInconsistencyReport([&] { ++previews; });
            click(review.button("B_Inconsistencia"));
            EXPECT_EQ(previews, 1);
            review.correct(review.rowOf(QStringLiteral("104")), QStringLiteral("PIX RECEBIDO"));
            // 104 is settled, but 101 is still red, and one red line is enough to keep the commit
            // off.
            EXPECT_FALSE(review.button("B_Grava")->isEnabled());
            // the last wrong history typed but not saved with "Alterar": the report's button saves it first
            const QModelIndex cell = review.cell(review.rowOf(QStringLiteral("101")), StagedLinesModel::Historico);
            review.grid()->setCurrentIndex(cell);
            review.grid()->edit(cell);
            auto *editor = qobject_cast<QLineEdit *>(review.grid()->indexWidget(cell));
            ASSERT_NE(editor, nullptr);
            // The editor stops at the 1000 characters the history's column takes.
            EXPECT_EQ(editor->maxLength(), 1000);
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("TARIFA BANCARIA"));
            // a mnemonic presses its button a moment later
            QTest::keySequence(review.screen, QKeySequence(QStringLiteral("Alt+I")));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !responder.texts().isEmpty(); }));
            EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("Não existe Inconsistências")});
            // Still the one from the first press: the second one gave the message and no report.
            EXPECT_EQ(previews, 1);
            EXPECT_TRUE(review.button("B_Grava")->isEnabled());
            EXPECT_EQ(stagedHistories(), (QStringList{QStringLiteral("101:TARIFA BANCARIA"), QStringLiteral("104:PIX RECEBIDO")}));
            // The set is clean by now, so leaving asks. The answer has to be queued before the
            // click, because the question comes up inside it.
            responder.queueAnswer(MessageAnswer::Yes);
            click(review.button("B_Sair"));
            EXPECT_EQ(responder.texts().last(), LeaveQuestion);
        });
}

TEST_P(ImportReviewScreenTest, TheReportButtonShowsTheInconsistencyReportInThePreview)
{
    ScriptedResponder responder;
    // Filled while the preview is open and compared after the run, when its window is no longer
    // there.
    QStringList report;
    run(origin, twoDays(), 0, [&](Review &review) {
        // the preview opens over the review; its first page is read and the preview closed
        QTimer::singleShot(0, review.screen, [&] {
            // The timer is set before the button is pressed, because that click does not return
            // while the preview is open. This callback runs in the preview's event loop and closes
            // it, which lets the steps go on.
            auto *preview = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            report = preview->findChild<report::ReportViewer *>()->document().pages.front().lines();
            QTest::keyClick(preview, Qt::Key_Escape);
        });
        click(review.button("B_Inconsistencia"));
        EXPECT_TRUE(review.screen->isVisible());
        // Queued for a question that a set with red lines does not ask, so "Sair" closes the
        // review whether or not it is used.
        responder.queueAnswer(MessageAnswer::Yes);
        click(review.button("B_Sair"));
    });
    ASSERT_FALSE(report.isEmpty());
    EXPECT_EQ(report.first(), QStringLiteral("Relatório de Inconsistências"));
    // "TARIFA BANC" is no history of the bank: a movement kind and a history problem, grouped by kind
    const qsizetype especie = report.indexOf(QStringLiteral("Tipo: Espécie de Movimento"));
    const qsizetype historico = report.indexOf(QStringLiteral("Tipo: Histórico"));
    EXPECT_GT(especie, 0);
    EXPECT_GT(historico, especie);
    EXPECT_TRUE(report.contains(QStringLiteral("Número de inconsistências encontradas: 2"))) << report.join(u'\n').toStdString();
}

// Keys as the window system hands them over: each to the control that has the focus then.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // focusWidget() is null while no control has the focus, so a caller must have given the focus
    // to one first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

// Sends one character at a time, looking up the focus for each. The first one typed on the grid
// opens the history's editor, and the following ones must go to that editor.
void type(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

TEST_P(ImportReviewScreenTest, EveryDayIsReachedByKeysFromAnywhereInTheReview)
{
    ScriptedResponder responder;
    run(origin,
        file({{QStringLiteral("PIX RECEBIDO"), 25000, QStringLiteral("C"), QStringLiteral("101"), 6},
              {QStringLiteral("PIX RECEBIDO"), 100, QStringLiteral("C"), QStringLiteral("102"), 7},
              {QStringLiteral("TARIFA BANC"), 500, QStringLiteral("D"), QStringLiteral("103"), 7},
              {QStringLiteral("PIX RECEBIDO"), 200, QStringLiteral("C"), QStringLiteral("104"), 8}}),
        0, [&](Review &review) {
            const struct
            {
                const char *name;
                // Gets the focus before the key is sent, so that the shortcuts are tried from the
                // grid, from the tabs and from the button.
                QWidget *focused;
                int key;
                Qt::KeyboardModifiers modifiers;
                int day; // the tab shown afterwards
            } steps[] = {
                {"Ctrl+Tab from the grid", review.grid(), Qt::Key_Tab, Qt::ControlModifier, 1},
                {"Ctrl+PgDn from Alterar", review.alterar(), Qt::Key_PageDown, Qt::ControlModifier, 2},
                {"Ctrl+Tab past the last day", review.grid(), Qt::Key_Tab, Qt::ControlModifier, 0},
                {"Ctrl+Shift+Tab before the first day", review.tabs(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
                {"Ctrl+PgUp", review.grid(), Qt::Key_PageUp, Qt::ControlModifier, 1},
                {"Alt+1", review.alterar(), Qt::Key_1, Qt::AltModifier, 0},
                {"Alt+3", review.grid(), Qt::Key_3, Qt::AltModifier, 2},
                {"Alt+4 of three days", review.grid(), Qt::Key_4, Qt::AltModifier, 2},
            };
            // Each step starts on the day the one before it left, so the order matters. From day 0
            // the tabs go 1, 2, round to 0, back round to 2, then 1, 0 and 2; Alt+4 finds no
            // fourth day and stays on 2.
            for (const auto &step : steps) {
                SCOPED_TRACE(step.name);
                step.focused->setFocus();
                press(step.key, step.modifiers);
                EXPECT_EQ(review.tabs()->currentIndex(), step.day);
                // The first line's document shows that the grid was loaded with the new day and
                // not just the tab moved: 101 for the first, 102 for the second and 104 for the
                // third, as 103 is the second line of the 7th.
                EXPECT_EQ(review.cell(0, StagedLinesModel::Documento).data().toString().trimmed(),
                          QStringLiteral("10%1").arg(step.day == 0 ? 1 : step.day == 1 ? 2 : 4));
                // the keyboard goes on in the grid, on the day's first red line
                EXPECT_EQ(QApplication::focusWidget(), review.grid());
                // The 7th starts on 103, below the recognised 102. The 6th has no red line and the
                // 8th neither, so there the first line is taken.
                const int red = step.day == 1 ? review.rowOf(QStringLiteral("103")) : 0;
                EXPECT_EQ(review.grid()->currentIndex(), review.cell(red, StagedLinesModel::Historico));
            }
            // 103 is still red, so the commit is not possible and the review closes without
            // asking.
            click(review.button("B_Sair"));
        });
    EXPECT_TRUE(responder.texts().isEmpty());
}

TEST_P(ImportReviewScreenTest, ARedLineIsCorrectedByTypingInAnyColumnAndAlterarStaysOnItsDay)
{
    ScriptedResponder responder;
    run(origin,
        file({{QStringLiteral("TARIFA BANC"), 1590, QStringLiteral("D"), QStringLiteral("101"), 6},
              {QStringLiteral("TARIFA BANC"), 100, QStringLiteral("D"), QStringLiteral("102"), 7},
              {QStringLiteral("PIX RECEBIDO"), 200, QStringLiteral("C"), QStringLiteral("103"), 7},
              {QStringLiteral("TARIFA BANC"), 300, QStringLiteral("D"), QStringLiteral("104"), 7}}),
        0, [&](Review &review) {
            review.grid()->setFocus();
            // Shows the 7th, where 102 and 104 are red and 103 between them is recognised.
            press(Qt::Key_2, Qt::AltModifier);
            // from the amount of the red line, what is typed goes to its history
            review.grid()->setCurrentIndex(review.cell(review.rowOf(QStringLiteral("102")), StagedLinesModel::Valor));
            type(QStringLiteral("TARIFA BANCARIA"));
            // Enter goes on to "Alterar", which Space presses
            press(Qt::Key_Return);
            // Checked before Space is sent, since the key goes to whatever has the focus and would
            // save nothing from another control.
            ASSERT_EQ(QApplication::focusWidget(), review.alterar());
            press(Qt::Key_Space);
            // Of the three lines with the short text, only 102 is changed: 101 belongs to the
            // other day and 104 was not typed over.
            EXPECT_EQ(stagedHistories(), (QStringList{QStringLiteral("101:TARIFA BANC"), QStringLiteral("102:TARIFA BANCARIA"),
                                                      QStringLiteral("103:PIX RECEBIDO"), QStringLiteral("104:TARIFA BANC")}));
            EXPECT_EQ(review.tabs()->currentIndex(), 1) << "the day corrected stays shown";
            // the day's lines come again in the database's order: on PostgreSQL a line just written comes last
            EXPECT_FALSE(review.red(review.rowOf(QStringLiteral("102"))));
            EXPECT_EQ(QApplication::focusWidget(), review.grid());
            EXPECT_EQ(review.grid()->currentIndex(), review.cell(review.rowOf(QStringLiteral("104")), StagedLinesModel::Historico))
                << "on the next red line";

            // typing on a line that is not red leaves its history alone
            review.grid()->setCurrentIndex(review.cell(review.rowOf(QStringLiteral("103")), StagedLinesModel::Valor));
            type(QStringLiteral("X"));
            EXPECT_FALSE(review.grid()->indexWidget(review.cell(review.rowOf(QStringLiteral("103")), StagedLinesModel::Historico)));
            // 101 and 104 are still red, so leaving asks nothing and this answer stays unused; the
            // empty list of messages after the run confirms it.
            responder.queueAnswer(MessageAnswer::Yes);
            click(review.button("B_Sair"));
        });
    EXPECT_TRUE(responder.texts().isEmpty());
}

TEST_P(ImportReviewScreenTest, AHistoryTypedIsSavedBeforeAnotherDayIsShown)
{
    ScriptedResponder responder;
    run(origin, twoDays(), 0, [&](Review &review) {
        review.grid()->setFocus();
        // Starts in the document's column, so the typing has to find its way to the history from
        // there.
        review.grid()->setCurrentIndex(review.cell(review.rowOf(QStringLiteral("101")), StagedLinesModel::Documento));
        type(QStringLiteral("TARIFA BANCARIA"));
        // still being typed when the next day is asked for
        press(Qt::Key_PageDown, Qt::ControlModifier);
        // The edit must be saved before the tab changes; otherwise the lines of the 7th would take
        // the place of the text still in the editor, and it would be lost.
        EXPECT_EQ(review.tabs()->currentIndex(), 1);
        EXPECT_EQ(review.cell(0, StagedLinesModel::Documento).data().toString().trimmed(), QStringLiteral("103"));
        EXPECT_EQ(stagedHistories(), (QStringList{QStringLiteral("101:TARIFA BANCARIA"), QStringLiteral("102:PIX RECEBIDO"),
                                                  QStringLiteral("103:TARIFA BANC")}));
        // 103 is still red, so no question comes up here.
        click(review.button("B_Sair"));
    });
    EXPECT_TRUE(responder.texts().isEmpty());
}

TEST_P(ImportReviewScreenTest, AFailedCorrectionRollsBackAndReturnsTheLineToEditing)
{
    ScriptedResponder responder;
    // One character more than the 1000 that the editor and the column take.
    const QString tooLong(1001, u'X');
    run(origin, twoDays(), 0, [&](Review &review) {
        const int row = review.rowOf(QStringLiteral("101"));
        const QModelIndex cell = review.cell(row, StagedLinesModel::Historico);
        // past the editor's limit, as only a program could type it
        ASSERT_TRUE(review.grid()->model()->setData(cell, tooLong));
        click(review.alterar());
        // The save fails as a whole and says so once; the messages are counted first because the
        // next line reads the first of them.
        ASSERT_EQ(responder.messages().size(), 1);
        EXPECT_EQ(responder.messages().first().kind, MessageKind::Error);
        // The line that failed becomes the current one again, with its history open, so the user
        // can go on from there.
        EXPECT_EQ(review.grid()->currentIndex(), cell);
        auto *editor = qobject_cast<QLineEdit *>(review.grid()->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        // back in the editor, which holds no more than the column takes
        EXPECT_EQ(editor->text(), tooLong.left(1000));
        // The failed save must roll back its own transaction. The staged lines below are then the
        // ones from before the click.
        EXPECT_FALSE(database->connection().inTransaction());
        EXPECT_EQ(stagedHistories(), (QStringList{QStringLiteral("101:TARIFA BANC"), QStringLiteral("102:PIX RECEBIDO"),
                                                  QStringLiteral("103:TARIFA BANC")}));
        click(review.button("B_Sair"));
    });
}

TEST_P(ImportReviewScreenTest, TheCommitIsRefusedForAConciliatedDayAndForAnExistingStatement)
{
    // A day with a statement is first offered as an overlap; "No" to its differences and to writing only the new
    // day leaves the refusal.
    const QStringList overlapQuestions{
        QStringLiteral("Há dia(s) deste arquivo com lançamentos diferentes dos do extrato já gravado: eles não serão "
                       "alterados. Deseja ver e imprimir as diferenças?"),
        QStringLiteral("Este arquivo tem lançamentos de dia(s) que já têm extrato nesta Conta Corrente:\r"
                       "  06/05/2024: diferente do extrato gravado (1 diferença(s))\r"
                       "Deseja gravar somente os 1 dia(s) novo(s)? Os dias que já têm extrato não serão alterados.")};
    // Both cases go through the same two questions and differ in the refusal that follows, which
    // depends on the state of the stored statement.
    const struct
    {
        // The state given to the stored statement: "C" makes its day a conciliated one, "A" an
        // ordinary imported one.
        const char *situacao;
        QStringList messages;
    } cases[] = {
        {"C", overlapQuestions + QStringList{QStringLiteral("Processo Cancelado!\r ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) 06/05/2024 conciliado(s). "
                              "É Necessário Desfazer a Conciliação Manualmente. Por favor verifique!")}},
        {"A", overlapQuestions
                  + QStringList{QStringLiteral("Já existe um Extrato Importado para a data 06/05/2024 nesta mesma Conta Corrente! "
                                               "É necessário excluí-lo\rpara conseguir importa-lo novamete! Por favor, verifique!")}},
    };
    // Raised before each use, so the two cases store their statements under the keys 901 and 902.
    int id = 900;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.situacao);
        // Removes the statement of the case before, so that the counts below find the one stored
        // for this case and nothing else.
        database->exec(QStringLiteral("DELETE FROM VERTA_FIN.EXTRATO_BANCARIO"));
        // on the first day only: the import's own probe looks at the last
        addStatement(++id, 1040, QDate(2024, 5, 6), QLatin1String(c.situacao));
        ScriptedResponder responder;
        run(origin, cleanTwoDays(), 0, [&](Review &review) {
            // The entries themselves are in order, so the review opens clean; the stored statement
            // of the 6th comes up when "Grava" is pressed.
            ASSERT_TRUE(review.button("B_Grava")->isEnabled());
            // The first answer declines the preview of the differences, the second the writing of
            // the new day alone, in the order in which the questions come.
            responder.queueAnswer(MessageAnswer::No);
            responder.queueAnswer(MessageAnswer::No);
            click(review.button("B_Grava"));
            EXPECT_EQ(responder.texts(), c.messages);
            EXPECT_TRUE(review.screen->isVisible());
            // This is the statement the test stored itself. Nothing was written, not even the 7th,
            // which had no statement yet.
            EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO")), 1);
            EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO_ITEM")), 0);
            // The refusal leaves the set clean and the commit possible, so leaving has to ask
            // here.
            responder.queueAnswer(MessageAnswer::Yes);
            click(review.button("B_Sair"));
        });
        EXPECT_EQ(responder.texts().last(), LeaveQuestion);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO")), 1);
    }
}

// Runs the dialog for the file as run() does, answering the windows a review opens over itself: the way to remember a
// correction (remember), the preview of the differences (previews counts them). The steps run on the review.
void runWithReviewWindows(ImportReviewScreenTest &test, const QString &path,
                          const std::function<void(TF_LembrarCorrecao &)> &remember, int &previews,
                          const std::function<void(Review &)> &steps);

// A red line shows the known text it most likely means; F4 takes it as typed, and "Alterar" with "Lembrar nas
// próximas importações" asks how to remember the correction: the beginning proposed, or the whole text. "Grava"
// writes the rule with the statements, and the next file's line with another tail is recognised.
TEST_P(ImportReviewScreenTest, ACorrectionTakenFromTheSuggestionIsRememberedForTheNextFile)
{
    // Two imports in a row: the first saves a correction together with a rule made from it, the
    // second brings the same text with another date at its end and must need no correction.
    ScriptedResponder responder;
    int previews = 0;
    QStringList offered;
    runWithReviewWindows(
        *this, file({{QStringLiteral("TARIFA BANC 05/24"), 1590, QStringLiteral("D"), QStringLiteral("101"), 6}}),
        [&](TF_LembrarCorrecao &remember) {
            // Keeps the beginning proposed and whether its option is chosen, as "1" or "0". For
            // "TARIFA BANC 05/24" the proposal is "TARIFA BANC", without the part that changes
            // from month to month.
            offered << remember.Edit_Comeco->text() << QString::number(remember.RB_Comeco->isChecked());
            // Accepts the proposal as it stands; the rule read from the table further down is the
            // result of this click.
            click(remember.findChild<QToolButton *>(QStringLiteral("SpeedButton2")));
        },
        previews,
        [&](Review &review) {
            const int row = review.rowOf(QStringLiteral("101"));
            EXPECT_EQ(review.cell(row, StagedLinesModel::Sugestao).data().toString(), QStringLiteral("TARIFA BANCARIA"));
            review.grid()->setFocus();
            // Not the history's column: F4 takes the suggestion of the current line from any other
            // column too, as this one shows for the document's.
            review.grid()->setCurrentIndex(review.cell(row, StagedLinesModel::Documento));
            QTest::keyClick(review.grid(), Qt::Key_F4);
            EXPECT_EQ(review.cell(row, StagedLinesModel::Historico).data().toString(), QStringLiteral("TARIFA BANCARIA"));
            EXPECT_EQ(stagedHistories(), QStringList{QStringLiteral("101:TARIFA BANC 05/24")}) << "taken, not yet saved";
            // the mnemonic clicks the box as a mouse would, a moment later
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return child<QCheckBox>(review.screen, "CB_Lembrar")->isChecked(); }, 2000));
            // The question about remembering opens inside this click, and the inner answerer of
            // runWithReviewWindows() has answered it by the time the click returns.
            click(review.alterar());
            EXPECT_EQ(review.text("L_Status"), CleanStatus);
            click(review.button("B_Grava"));
        });
    EXPECT_EQ(offered, (QStringList{QStringLiteral("TARIFA BANC"), QStringLiteral("1")}));
    EXPECT_EQ(responder.texts(), QStringList{Committed});
    // The number after the bar is the way of matching: 0 wants the whole text, 1 its beginning, so
    // "TARIFA BANC|1" also fits "TARIFA BANC 06/24". The bar sorts after the letters, which puts
    // "TARIFA BANCARIA" before "TARIFA BANC".
    EXPECT_EQ(column(QStringLiteral("SELECT HISTORICO_CORRESPONDENTE || '|' || FORMA_BUSCA_HIST_BANCARIO FROM "
                                    "VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO WHERE CODIGO_BANCO = 104 ORDER BY 1")),
              (QStringList{QStringLiteral("PIX RECEBIDO|0"), QStringLiteral("TARIFA BANCARIA|0"), QStringLiteral("TARIFA BANC|1")}));

    run(origin, file({{QStringLiteral("TARIFA BANC 06/24"), 1590, QStringLiteral("D"), QStringLiteral("201"), 7}}), 0,
        [&](Review &review) {
            // Clean from the start, although no step corrected anything: the rule written with the
            // first file recognised the line.
            EXPECT_EQ(review.text("L_Status"), CleanStatus);
            // Closed directly, because "Sair" would ask first on a clean set and no answer is
            // queued for it.
            review.screen->done(QDialog::Rejected);
        });
}

// "Grava" on a file whose days already have statements: a day that differs is offered to be printed and never
// changed, and the user is asked whether to write only the new days; "No" gives the refusal as before.
TEST_P(ImportReviewScreenTest, GravaOnAFileWhoseDaysHaveStatementsWritesOnlyTheNewDaysWhenAsked)
{
    ScriptedResponder responder;
    // Stores the 6th and the 7th, so that the next file overlaps them.
    run(origin, cleanTwoDays(), 0, [](Review &review) { click(review.button("B_Grava")); });
    ASSERT_EQ(responder.texts(), QStringList{Committed});
    // Drops the message of the preparation, so that the positions used below count from the second
    // file.
    responder.clear();
    // Gives each stored day with its number of items, which shows both a day added and a day
    // changed by mistake in the number of its items.
    const QString days = QStringLiteral("SELECT e.DATA_MOVIMENTO || '|' || COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO e JOIN "
                                        "VERTA_FIN.EXTRATO_BANCARIO_ITEM i ON i.ID_EXTRATO_BANCARIO = e.ID_EXTRATO_BANCARIO "
                                        "GROUP BY e.DATA_MOVIMENTO ORDER BY 1");
    ASSERT_EQ(column(days), (QStringList{QStringLiteral("2024-05-06|1"), QStringLiteral("2024-05-07|1")}));

    // the 6th as it was, the 7th with another amount, the 8th new
    const QString overlapping = file({{QStringLiteral("TARIFA BANCARIA"), 1590, QStringLiteral("D"), QStringLiteral("101"), 6},
                                      {QStringLiteral("PIX RECEBIDO"), 26000, QStringLiteral("C"), QStringLiteral("102"), 7},
                                      {QStringLiteral("PIX RECEBIDO"), 100, QStringLiteral("C"), QStringLiteral("103"), 8}});
    int previews = 0;
    const QString question = newDaysQuestionText();
    responder.queueAnswer(MessageAnswer::Yes); // see the differences
    responder.queueAnswer(MessageAnswer::No);  // not only the new days
    // No correction is made in these steps, so remember is left empty, and the question about it
    // would count as a failure.
    runWithReviewWindows(*this, overlapping, {}, previews, [&](Review &review) {
        click(review.button("B_Grava"));
        EXPECT_TRUE(review.screen->isVisible());
        EXPECT_EQ(previews, 1);
        // The offer to see the differences, the question about the new days and the refusal, in
        // this order; the size is checked before they are read by position.
        ASSERT_EQ(responder.texts().size(), 3);
        EXPECT_EQ(responder.texts().at(1), question);
        EXPECT_TRUE(responder.texts().at(2).startsWith(QStringLiteral("Já existe um Extrato Importado para a data 06/05/2024")));
        // The refusal leaves the review open, so the second attempt goes on in the same one and
        // needs its own two answers.
        responder.clear();
        responder.queueAnswer(MessageAnswer::No);  // no differences this time
        responder.queueAnswer(MessageAnswer::Yes); // only the new days
        click(review.button("B_Grava"));
    });
    // The list was cleared after the first attempt, so it holds the second one alone. Its first
    // question comes again, even though the differences have already been seen.
    EXPECT_EQ(responder.texts(), (QStringList{QStringLiteral("Há dia(s) deste arquivo com lançamentos diferentes dos do "
                                                                    "extrato já gravado: eles não serão alterados. Deseja ver e "
                                                                    "imprimir as diferenças?"),
                                                     question, Committed}));
    // The 8th is added with its one item, and the two days stored before still have one item each.
    EXPECT_EQ(column(days),
              (QStringList{QStringLiteral("2024-05-06|1"), QStringLiteral("2024-05-07|1"), QStringLiteral("2024-05-08|1")}));
}

TEST_P(ImportReviewScreenTest, LeavingAsksWhileTheCommitIsPossibleAndRollsBack)
{
    ScriptedResponder responder;
    run(origin, cleanTwoDays(), 0, [&](Review &review) {
        // "No" must keep the review open, which the check on visibility after Esc confirms.
        responder.queueAnswer(MessageAnswer::No);
        QTest::keyClick(review.screen, Qt::Key_Escape);
        EXPECT_EQ(responder.texts(), QStringList{LeaveQuestion});
        EXPECT_TRUE(review.screen->isVisible());
        responder.queueAnswer(MessageAnswer::Yes);
        click(review.button("B_Sair"));
        EXPECT_FALSE(review.screen->isVisible());
    });
    EXPECT_EQ(responder.texts(), (QStringList{LeaveQuestion, LeaveQuestion}));
    // Leaving writes no statement and also ends the transaction of the run.
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO")), 0);
    EXPECT_FALSE(database->connection().inTransaction());
    // the dialog stays for another run, and closing it refreshes the browser
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(refreshes, 0);

    // with inconsistencies recorded the commit is not offered, and leaving asks nothing
    responder.clear();
    // Replaces the path of the first run, where typing would add to it; runAgain() then works on
    // the same dialog.
    child<QLineEdit>(dialog.get(), "edArquivo")->setText(twoDays());
    runAgain([&](Review &review) {
        EXPECT_FALSE(review.button("B_Grava")->isEnabled());
        QTest::keySequence(review.screen, QKeySequence(QStringLiteral("Alt+G")));
        // The mnemonic would press its button a moment later, so the wait gives a commit that
        // should not happen the time to show itself.
        QTest::qWait(200);
        QTest::keyClick(review.screen, Qt::Key_Escape);
        EXPECT_FALSE(review.screen->isVisible());
    });
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO")), 0);
    // Closes the dialog without an import committed; the browser is refreshed on this way out too.
    click(child<QToolButton>(dialog.get(), "SpeedButton1"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(refreshes, 1);
}

// The progress window of the run, while there is one.
// The window of a run's progress, while one is shown.
QDialog *progressWindow()
{
    // A run can have a progress window that has not been shown yet. It is left out by asking for
    // visibility, and without a visible one the result is null.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("ImportProgress") && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    }
    return nullptr;
}

// What the progress windows of the runs say at each report, with their bar; "Cancelar" pressed at the
// first report whose text begins as cancelAt. The windows show at once.
class ProgressWatch
{
public:
    // What the window showed when a text first appeared. cancellable tells whether "Cancelar" was
    // enabled at that moment.
    struct Report
    {
        QString text;
        int value;
        int maximum;
        bool cancellable;
    };

    ProgressWatch()
    {
        // The progress window normally waits before it appears, and a quick run would end without
        // showing it; 0 makes it appear at once. The setting is shared by every progress dialog,
        // so the destructor has to put the usual delay back for the other tests.
        ImportProgressDialog::setShowAfter(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        // With an interval of 0 the timer fires whenever the event loop gets round to it, so
        // look() runs each time the import lets events through.
        m_timer.start(0);
    }
    ~ProgressWatch() { ImportProgressDialog::setShowAfter(DefaultShowAfter); }

    QString cancelAt;
    QList<Report> reports;

    QStringList texts() const
    {
        QStringList said;
        for (const Report &report : reports)
            said << report.text;
        return said;
    }

private:
    // Put back by the destructor without asking the dialog for its former value, so it has to
    // agree with the delay that ImportProgressDialog starts with.
    static constexpr qint64 DefaultShowAfter = 500;

    void look()
    {
        QDialog *window = progressWindow();
        if (!window)
            return;
        const QString text = window->findChild<QLabel *>(QStringLiteral("L_Etapa"))->text();
        // The timer fires many times while one report is shown; a new entry is made only when the
        // text has changed.
        if (!reports.isEmpty() && reports.last().text == text)
            return;
        const auto *bar = window->findChild<QProgressBar *>(QStringLiteral("PB_Andamento"));
        auto *cancel = window->findChild<QPushButton *>(QStringLiteral("B_Cancelar"));
        // Noted before "Cancelar" is pressed, so the report at which a run is stopped is the last
        // one in the list.
        reports << Report{text, bar->value(), bar->maximum(), cancel->isEnabled()};
        if (!cancelAt.isEmpty() && text.startsWith(cancelAt)) {
            // Emptied before the click, so that "Cancelar" is pressed once for each text set and a
            // later run on the same watch goes through.
            cancelAt.clear();
            click(cancel);
        }
    }

    QTimer m_timer;
};

// The balances the file states stand beside the totals; a closing balance the entries do not give is a warning that
// leaves "Grava" enabled.
TEST_P(ImportScreensTest, TheBalancesOfTheFileAreShownAndADisagreementLeavesTheCommitFree)
{
    const ImportOrigin origin = accountOf(104);
    QString trailer = febrabanLotTrailer(1590, 25000, 4);
    // The new text has exactly the 19 characters it replaces, 18 digits of cents and the sign, so
    // the fixed-width line keeps its length.
    trailer.replace(150, 19, QStringLiteral("000000000000123409C")); // one cent below 1.000,00 + 250,00 - 15,90
    const QByteArray file = febrabanFile(
        {febrabanFileHeader(), febrabanLotHeader(100000, u'C'),
         febrabanDetail(febrabanEntry(104, QStringLiteral("1234"), QStringLiteral("TARIFA BANCARIA"), 1590, QStringLiteral("D"),
                                      QStringLiteral("101"), 6),
                        FebrabanVariant::Generic),
         febrabanDetail(febrabanEntry(104, QStringLiteral("1234"), QStringLiteral("PIX RECEBIDO"), 25000, QStringLiteral("C"),
                                      QStringLiteral("102"), 7),
                        FebrabanVariant::Generic),
         trailer});
    ScriptedResponder responder;
    run(origin, writeFile(QStringLiteral("saldos.ret"), file), 0, [&](Review &review) {
        // The opening balance comes from the lot header's 100000 cents, and the sum from the
        // entries: 1.000,00 + 250,00 - 15,90 = 1.234,10.
        EXPECT_EQ(review.text("L_Saldos"), QStringLiteral("Saldo inicial 1.000,00 + créditos 250,00 - débitos 15,90 = saldo "
                                                          "final 1.234,10; saldo final do arquivo 1.234,09."));
        EXPECT_TRUE(child<QLabel>(review.screen, "L_AvisoSaldos")->isVisible());
        // The difference is the file's figure less the computed one, 1.234,09 - 1.234,10, hence
        // the minus sign.
        EXPECT_EQ(review.text("L_AvisoSaldos"),
                  QStringLiteral("Atenção! O saldo final informado no arquivo (1.234,09) difere do saldo final que o saldo "
                                 "inicial e os lançamentos do arquivo dão (1.234,10): diferença de -0,01. Confira o extrato "
                                 "com o banco."));
        EXPECT_EQ(review.text("L_Status"), CleanStatus);
        EXPECT_TRUE(review.button("B_Grava")->isEnabled());
        click(review.button("B_Grava"));
    });
    EXPECT_EQ(responder.texts(), QStringList{Committed});
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO_ITEM")), 2);
}

// The same file is imported three times on one dialog: stopped while it is staged, stopped while
// it is checked, and then run to the review, where the commit is stopped once and repeated.
TEST_P(ImportScreensTest, ALongRunShowsHowFarItIsAndStopsWhenTheUserCancelsWithNothingWritten)
{
    // the registers of the generated files: bank 341, agency 0123-5, account 54321-0
    addAgency(1, 341, QStringLiteral("0123"), QStringLiteral("5"));
    addAccount(1, 1, QStringLiteral("54321"), QStringLiteral("0"));
    // The 1 matches texts that begin with "PIX" or "PAGTO", whatever follows. The last run needs
    // every generated line recognised, as "Grava" is off otherwise.
    addRule(341, QStringLiteral("PIX"), 1, 1, 2);
    addRule(341, QStringLiteral("PAGTO"), 1, 1, 2);
    addRule(341, QStringLiteral("TARIFA BANCARIA"), 0, 1, 2);
    ImportOrigin origin;
    origin.sequencialContaCorrente = 1;
    origin.sequencialAgencia = 1;
    origin.bankCode = origin.codigoBanco = QStringLiteral("341");
    origin.refreshList = [this] { ++refreshes; };
    // Progress is reported every thousand entries, so 2500 gives reports at 0, 1.000 and 2.000 and
    // none at the very end.
    const int entries = 2500;
    const QString path = writeFile(QStringLiteral("grande.ret"),
                                   StatementFileGenerator::generate(StatementFileGenerator::Layout::Febraban, entries));
    const QString nothingImported = QStringLiteral("Importação cancelada: nada foi gravado.");

    // stopped while the file's entries are staged, and while they are checked
    const struct
    {
        const char *cancelAt;
        // All the reports of the run, up to and including the one that is cancelled; a further one
        // would mean that the run went on after the cancel.
        QStringList said;
    } stops[] = {
        {"Preparando os lançamentos do arquivo: 1.000",
         {QStringLiteral("Lendo o arquivo..."), QStringLiteral("Preparando os lançamentos do arquivo: 0 de 2.500 lançamentos"),
          QStringLiteral("Preparando os lançamentos do arquivo: 1.000 de 2.500 lançamentos")}},
        {"Verificando os lançamentos nos cadastros: 1.000",
         {QStringLiteral("Lendo o arquivo..."), QStringLiteral("Preparando os lançamentos do arquivo: 0 de 2.500 lançamentos"),
          QStringLiteral("Preparando os lançamentos do arquivo: 1.000 de 2.500 lançamentos"),
          QStringLiteral("Preparando os lançamentos do arquivo: 2.000 de 2.500 lançamentos"),
          QStringLiteral("Verificando os lançamentos nos cadastros: 0 de 2.500 lançamentos"),
          QStringLiteral("Verificando os lançamentos nos cadastros: 1.000 de 2.500 lançamentos")}},
    };
    // The first run opens the dialog and the second uses it again, which shows that a cancelled
    // import leaves it ready for another.
    bool first = true;
    for (const auto &stop : stops) {
        SCOPED_TRACE(stop.cancelAt);
        ProgressWatch watch;
        watch.cancelAt = QString::fromUtf8(stop.cancelAt);
        ScriptedResponder responder;
        // A stopped import must not reach the review, hence the 0 in both calls.
        if (first)
            run(origin, path, 0, {}, 0);
        else
            runAgain({}, 0);
        first = false;
        EXPECT_EQ(responder.texts(), QStringList{nothingImported});
        EXPECT_EQ(watch.texts(), stop.said);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(progressWindow(), nullptr);
        EXPECT_FALSE(database->connection().inTransaction());
        // the generic reader commits each staged entry; a stopped run leaves none of them
        EXPECT_EQ(count(QStringLiteral("VERTA_FIN.TEMP_EXTRATO_BANCARIO")), 0);
    }

    // the commit stopped while it writes the items, then let go to its end
    ProgressWatch watch;
    ScriptedResponder responder;
    runAgain([&](Review &review) {
        EXPECT_EQ(review.text("L_Lancamentos"), QString::number(entries));
        // The import that led to this review has left its own reports; they are dropped so that
        // those of the commit stand alone.
        watch.reports.clear();
        watch.cancelAt = QStringLiteral("Gravando os extratos: 1.000");
        click(review.button("B_Grava"));
        EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("Gravação cancelada: nenhum extrato foi gravado.")});
        // The commit was stopped in the middle of the items, so the statements and the items
        // already written must have been rolled back together.
        EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO")), 0);
        EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO_ITEM")), 0);
        EXPECT_TRUE(review.screen->isVisible());
        responder.clear();
        watch.reports.clear();
        // The watch emptied cancelAt when it pressed "Cancelar", so this second attempt is not
        // stopped.
        click(review.button("B_Grava"));
    });
    EXPECT_EQ(responder.texts(), QStringList{Committed});
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO_ITEM")), entries);
    EXPECT_EQ(watch.texts(), (QStringList{QStringLiteral("Gravando os extratos: 0 de 2.500 lançamentos"),
                                          QStringLiteral("Gravando os extratos: 1.000 de 2.500 lançamentos"),
                                          QStringLiteral("Gravando os extratos: 2.000 de 2.500 lançamentos"),
                                          QStringLiteral("Confirmando a gravação no banco de dados...")}));
    // the bar goes with the count; the database's confirmation comes once every item is written, and
    // cannot be stopped
    const QList<std::pair<int, int>> bars{{0, 2500}, {1000, 2500}, {2000, 2500}, {1, 1}};
    // Must hold before the loop, which reads both lists with the same index.
    ASSERT_EQ(watch.reports.size(), bars.size());
    for (qsizetype i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(watch.reports.at(i).value, bars.at(i).first) << i;
        EXPECT_EQ(watch.reports.at(i).maximum, bars.at(i).second) << i;
        EXPECT_EQ(watch.reports.at(i).cancellable, i < 3) << i;
    }
}

// Opens the dialog in SetUp, for tests that work on its options and its path before an import. A
// test that calls run() gets a new dialog in its place.
class ImportDialogTest : public ImportScreensTest
{
protected:
    void SetUp() override
    {
        ImportScreensTest::SetUp();
        origin = accountOf(104);
        dialog = std::make_unique<TF_ExtratoBancarioImportar>(origin);
        dialog->show();
    }

    // The buttons of both groups are named by group and position: option("rdgOpcoesImportacao", 1)
    // looks for "rdgOpcoesImportacao_1".
    QRadioButton *option(const char *group, int item) const
    {
        return child<QRadioButton>(dialog.get(), QStringLiteral("%1_%2").arg(QLatin1String(group)).arg(item).toLatin1());
    }
    DateEdit *date(const char *name) const { return child<DateEdit>(dialog.get(), name); }
    QLineEdit *path() const { return child<QLineEdit>(dialog.get(), "edArquivo"); }
    QToolButton *layoutTxt() const { return child<QToolButton>(dialog.get(), "B_LayoutTXT"); }

    ImportOrigin origin;
};

TEST_P(ImportDialogTest, LayoutAndPeriodOptions)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Informe o arquivo do extrato a ser importado..."));
    EXPECT_TRUE(option("RadioGroup1", 0)->isChecked());
    EXPECT_TRUE(option("rdgOpcoesImportacao", 0)->isChecked());
    EXPECT_EQ(dialog->sequencial_agencia, QVariant(104));
    const struct
    {
        int item;
        // Whether the button that opens the description of the text layout is shown, which is the
        // case for layout 2 alone.
        bool txtButton;
    } layouts[] = {{2, true}, {1, false}, {2, true}, {0, false}};
    EXPECT_FALSE(layoutTxt()->isVisible());
    // Layout 2 comes twice with 1 between, so the button has to appear, go and appear again.
    for (const auto &c : layouts) {
        click(option("RadioGroup1", c.item));
        EXPECT_EQ(layoutTxt()->isVisible(), c.txtButton) << c.item;
    }

    const QDate today = QDate::currentDate();
    // Both dates are moved away from today before each click, so it must be the click that sets
    // them back, for the option already chosen before as well as for the other. The boxes can be
    // used only with option 1.
    for (const int item : {1, 0, 1}) {
        date("edtDataInicial")->setDate(today.addDays(-9));
        date("edtDataFinal")->setDate(today.addDays(-3));
        click(option("rdgOpcoesImportacao", item));
        for (const char *box : {"edtDataInicial", "edtDataFinal"}) {
            EXPECT_EQ(date(box)->date(), today) << box << item;
            EXPECT_EQ(date(box)->isEnabled(), item == 1) << box << item;
        }
    }
}

// Tab goes through the dialog in reading order, one stop for each option group whichever option is
// chosen; from the last control it wraps to the file's path without selecting it, so that what is
// typed next does not replace it.
TEST_P(ImportDialogTest, TabFollowsTheReadingOrderWhateverOptionIsChosen)
{
    const QString typed = QStringLiteral("/tmp/extrato.ret");
    QTest::keyClicks(path(), typed);
    QApplication::setActiveWindow(dialog.get());
    for (const int layout : {0, 1, 2}) {
        for (const int period : {0, 1}) {
            SCOPED_TRACE(QStringLiteral("layout %1, period %2").arg(layout).arg(period).toStdString());
            click(option("RadioGroup1", layout));
            click(option("rdgOpcoesImportacao", period));
            // The stops in reading order: the path, the button of the file chooser and the chosen
            // option of each group.
            QList<QWidget *> expected{path(), child<QPushButton>(dialog.get(), "b_arquivo"), option("RadioGroup1", layout),
                                      option("rdgOpcoesImportacao", period)};
            // The date boxes are disabled with the other period, and a disabled control is no stop
            // for Tab.
            if (period == 1)
                expected << date("edtDataInicial") << date("edtDataFinal");
            path()->setFocus(Qt::TabFocusReason);
            QList<QWidget *> visited{QApplication::focusWidget()};
            // The path has already been noted as the first stop, so Tab is pressed once less than
            // there are stops: three times for four, five times for six.
            for (qsizetype stop = 1; stop < expected.size(); ++stop) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                visited << QApplication::focusWidget();
            }
            EXPECT_EQ(visited, expected);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), path()) << "wraps to the first control";
            // A line edit selects its whole text when Tab brings the focus to it, so the dialog
            // has to undo that. The cursor then stands at the end, after the 16 characters typed.
            EXPECT_FALSE(path()->hasSelectedText());
            EXPECT_EQ(path()->cursorPosition(), typed.size());
        }
    }
    EXPECT_EQ(path()->text(), typed);
}

TEST_P(ImportDialogTest, InputChecksRefuseInTheirOrderBeforeAnyReaderRuns)
{
    const struct
    {
        bool wrongPeriod;
        QString path;
        QString message;
    } cases[] = {
        {true, QString(), QStringLiteral("ATENÇÃO! A Data Inicial deve ser menor ou igual a Data Final. Por favor verifique.")},
        {true, files.filePath(QStringLiteral("nada.ret")),
         QStringLiteral("ATENÇÃO! A Data Inicial deve ser menor ou igual a Data Final. Por favor verifique.")},
        {false, QStringLiteral("   "), QStringLiteral("É necessário informar um arquivo para ser importado !")},
        {false, files.filePath(QStringLiteral("nada.ret")), QStringLiteral("Arquivo Inexistente !")},
    };
    // The cases fix the order of the checks. A wrong period is named first, whether the path is
    // empty or leads to no file; then comes a path of blanks, and last a file that does not exist.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Option 1 enables the dates and sets both to today, so a start moved to tomorrow lies
        // after the end. Option 0 sets them back for the later cases.
        click(option("rdgOpcoesImportacao", c.wrongPeriod ? 1 : 0));
        if (c.wrongPeriod)
            date("edtDataInicial")->setDate(QDate::currentDate().addDays(1));
        path()->setText(c.path);
        // Puts the focus in the path, so that the move to the start date after a wrong period can
        // be told from no move at all.
        path()->setFocus();
        ScriptedResponder responder;
        runAgain({}, 0);
        EXPECT_EQ(responder.texts(), QStringList{c.message});
        EXPECT_TRUE(dialog->isVisible());
        // Only the refusal of the period moves the focus to the start date; the refusals of the
        // path do not.
        EXPECT_EQ(dialog->focusWidget() == date("edtDataInicial"), c.wrongPeriod);
    }
    EXPECT_FALSE(database->connection().inTransaction());
}

// The same origin is opened with different bank texts. The file and the account stay those of bank
// 104, so a set that is not clean shows that the reader for 237 was chosen.
TEST_P(ImportDialogTest, TheBankCodeTextChoosesAFebrabanReaderOnlyForTheFebrabanLayout)
{
    const QString ret = writeFile(QStringLiteral("extrato.ret"),
                                  febraban({febrabanEntry(104, QStringLiteral("1234"), QStringLiteral("TARIFA BANCARIA"), 1590,
                                                          QStringLiteral("D"), QStringLiteral("101"), 6)},
                                           FebrabanVariant::Generic));
    const QString ofx = writeFile(QStringLiteral("extrato.ofx"),
                                  ofxStatement(QStringLiteral("104"), QStringLiteral("54321-0"),
                                               {{QStringLiteral("DEBIT"), QDate(2024, 5, 6), QStringLiteral("-15.90"),
                                                 QStringLiteral("F1"), QStringLiteral("101"), QStringLiteral("TARIFA BANCARIA")}}));
    const struct
    {
        // Compared as text: "237" picks Bradesco's reader for the .ret file, while "0237" goes to
        // the generic one. With the OFX layout the same "237" makes no difference.
        QString bankCode;
        QString path;
        int layoutItem;
        bool clean; // the generic readers find the account; Bradesco's refuses the bank of the file
    } cases[] = {
        {QStringLiteral("237"), ret, 0, false},
        {QStringLiteral("0237"), ret, 0, true},
        {QStringLiteral("237"), ofx, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bankCode.toStdString() + " " + c.path.toStdString());
        ImportOrigin bankShown = origin;
        bankShown.bankCode = c.bankCode;
        ScriptedResponder responder;
        // Queued in every case, but used only where the set is clean and leaving asks.
        responder.queueAnswer(MessageAnswer::Yes);
        QStringList kinds;
        run(bankShown, c.path, c.layoutItem, [&](Review &review) {
            EXPECT_EQ(review.text("L_Status"), c.clean ? CleanStatus : DirtyStatus);
            EXPECT_EQ(review.grid()->model()->rowCount(), 1);
            click(review.button("B_Sair"));
        });
        // Read after the review has closed. Type B is expected just where the reader refused the
        // file's bank, 104 in the file against 237 in the dialog.
        kinds = column(QStringLiteral("SELECT DISTINCT TIPO FROM VERTA_FIN.TEMP_ERRO_EXTRATO_BANCARIO WHERE TIPO = 'B'"));
        EXPECT_EQ(kinds.isEmpty(), c.clean);
        // only a clean review has something to lose by leaving
        EXPECT_EQ(responder.texts(), c.clean ? QStringList{LeaveQuestion} : QStringList());
    }
}

TEST_P(ImportDialogTest, AnOfxFileOfAConciliatedDayCancelsTheImportAndClosesTheDialog)
{
    // Stored for the file's only day, so the import finds it before a review can open; the run
    // therefore expects none.
    addStatement(900, 1040, QDate(2024, 5, 6), QStringLiteral("C"));
    ScriptedResponder responder;
    run(origin, writeFile(QStringLiteral("conciliado.ofx"),
                          ofxStatement(QStringLiteral("104"), QStringLiteral("54321-0"),
                                       {{QStringLiteral("DEBIT"), QDate(2024, 5, 6), QStringLiteral("-15.90"), QStringLiteral("F1"),
                                         QStringLiteral("101"), QStringLiteral("TARIFA BANCARIA")}})),
        1, {}, 0);
    EXPECT_EQ(responder.texts(),
              QStringList{QStringLiteral("Processo Cancelado!\r ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) 06/05/2024 "
                                         "conciliado(s). É Necessário Desfazer a Conciliação Manualmente. Por favor verifique!")});
    // A conciliated day ends the whole dialog and refreshes the browser, whereas a file that
    // cannot be read leaves it open for another try.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO_ITEM")), 0);
}

// Counts, at each message, the import's progress windows still there: one would cover the message
// (its timer shows it while the message waits for its answer).
class ProgressWatchingResponder : public ScriptedResponder
{
public:
    // Counts before it passes the message on, at the moment when the user would see it; the answer
    // still comes from the scripted responder.
    MessageAnswer answer(MessageKind kind, const QString &text, MessageButtons buttons) override
    {
        // Takes all widgets and not just the visible windows, so that a progress window still
        // waiting for its timer is counted too.
        const QWidgetList widgets = QApplication::allWidgets();
        progressWindows += int(std::count_if(widgets.cbegin(), widgets.cend(), [](const QWidget *widget) {
            return widget->objectName() == QLatin1String("ImportProgress");
        }));
        return ScriptedResponder::answer(kind, text, buttons);
    }

    int progressWindows = 0;
};

TEST_P(ImportDialogTest, TheProgressWindowIsClosedBeforeAMessageOfItsRun)
{
    addStatement(900, 1040, QDate(2024, 5, 6), QStringLiteral("C"));
    const struct
    {
        const char *name;
        QString file;
        int layout;
    } cases[] = {
        {"a reconciled day",
         writeFile(QStringLiteral("conciliado.ofx"),
                   ofxStatement(QStringLiteral("104"), QStringLiteral("54321-0"),
                                {{QStringLiteral("DEBIT"), QDate(2024, 5, 6), QStringLiteral("-15.90"), QStringLiteral("F1"),
                                  QStringLiteral("101"), QStringLiteral("TARIFA BANCARIA")}})),
         1},
        {"a broken file", writeFile(QStringLiteral("curto.ret"), fileOf({febrabanFileHeader(), QStringLiteral("104    3 curta")})), 0},
    };
    // One run ends at a conciliated day and the other at a line that is too short, so the window
    // is looked for after a refusal by the statements stored and after one by the reader.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProgressWatchingResponder responder;
        run(origin, c.file, c.layout, {}, 0);
        // The count is taken only when a message comes, so without this check a run with no
        // message would pass with 0.
        ASSERT_EQ(responder.messages().size(), 1);
        EXPECT_EQ(responder.progressWindows, 0);
    }
}

TEST_P(ImportDialogTest, AFileTheReaderRefusesIsOneMessageAndTheDialogStaysOpen)
{
    ScriptedResponder responder;
    // The second line breaks off long before a full line of the layout, which the reader must
    // refuse before a review opens.
    run(origin, writeFile(QStringLiteral("curto.ret"), fileOf({febrabanFileHeader(), QStringLiteral("104    3 curta")})), 0, {},
        0);
    EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("Estrutura do arquivo inválida!")});
    // The user can choose another file without starting again, and the transaction of the refused
    // run has ended.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(database->connection().inTransaction());
}

TEST_P(ImportDialogTest, TheFileChooserFollowsTheLayoutAndADroppedFileFillsThePath)
{
    const QString chosen = writeFile(QStringLiteral("escolhido.ofx"), QByteArray("OFXHEADER:100\r\n"));
    // The chooser's list has an order of its own: layout 2 selects the second filter and layout 1
    // the third.
    const QStringList filters{QStringLiteral("Arquivos Texto (*.ret)"), QStringLiteral("Arquivos Texto (*.txt)"),
                              QStringLiteral("Arquivos OFX (*.ofx)"), QStringLiteral("Todos (*.*)")};
    const struct
    {
        int layoutItem;
        QString filter;
        QString suffix;
        // The first two cases cancel the chooser and must leave the path empty; the last one takes
        // a file.
        bool choose;
    } cases[] = {{0, filters[0], QStringLiteral("ret"), false}, {2, filters[1], QStringLiteral("txt"), false},
                 {1, filters[2], QStringLiteral("ofx"), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.suffix.toStdString());
        click(option("RadioGroup1", c.layoutItem));
        int shown = 0;
        shelltest::ModalAnswerer answerer([&](QWidget *modal) {
            auto *chooser = qobject_cast<QFileDialog *>(modal);
            if (!chooser) {
                ADD_FAILURE() << "unexpected window " << modal->metaObject()->className();
                modal->close();
                return;
            }
            // Compared with 1 after the key or the click, so a chooser that does not open is
            // noticed although none of these checks would run.
            ++shown;
            EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Selecione o arquivo a ser importado"));
            EXPECT_EQ(chooser->nameFilters(), filters);
            EXPECT_EQ(chooser->selectedNameFilter(), c.filter);
            EXPECT_EQ(chooser->defaultSuffix(), c.suffix);
            if (c.choose) {
                // typed as a user would: selectFile() and accept() depend on the folder listing, which
                // loads in the background
                if (auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                    name->setText(chosen);
                    // done() is protected in QFileDialog and public in QDialog, hence the cast; it
                    // closes the chooser as accepted without the checks of accept().
                    static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
                } else {
                    ADD_FAILURE() << "the chooser has no file name box";
                    chooser->reject();
                }
            } else {
                chooser->reject();
            }
        });
        // F3 in the path opens the chooser as its button does
        if (c.choose) {
            // The dialog must be the active window and the path must have the focus for F3 to
            // arrive as it would from a user.
            dialog->activateWindow();
            QApplication::setActiveWindow(dialog.get());
            path()->setFocus();
            QTest::keyClick(path(), Qt::Key_F3);
        } else {
            click(child<QPushButton>(dialog.get(), "b_arquivo"));
        }
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(path()->text(), c.choose ? QDir::toNativeSeparators(chosen) : QString());
    }

    const QString dropped = writeFile(QStringLiteral("arrastado.txt"), QByteArray("1\r\n"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    // A real drag needs the window system, so its two events are made and sent by hand; the dialog
    // has to accept the first for a drop to follow.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &drop);
    // The dropped file takes the place of the path chosen before, although it is a .txt file and
    // the OFX layout is still selected.
    EXPECT_EQ(path()->text(), QDir::toNativeSeparators(dropped));
}

// Receives the addresses the dialog hands to the desktop.
class AddressCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Has to be a slot, because QDesktopServices calls the handler by the name "open" given below.
    void open(const QUrl &url) { opened << url; }
};

TEST_P(ImportDialogTest, TheLayoutDocumentOpensFromTheConfiguredSupportSite)
{
    // Names a file this test does not write, so that no configuration file of the machine supplies
    // a site and the variable set below decides.
    qputenv("EXTRATO_CONFIG", files.filePath(QStringLiteral("sem-configuracao.conf")).toLocal8Bit());
    AddressCatcher catcher;
    // From here on https addresses go to the catcher and no browser is started.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    click(option("RadioGroup1", 2));

    // A variable set outside the test would give a site, and the first click needs to find none.
    qunsetenv("EXTRATO_SUPPORT_SITE");
    {
        ScriptedResponder responder;
        click(layoutTxt());
        ASSERT_EQ(responder.messages().size(), 1);
        EXPECT_EQ(responder.messages().first().kind, MessageKind::Warning);
        // The warning has to name the setting that is missing, so that the user knows what to fill
        // in, and no address may be opened.
        EXPECT_TRUE(responder.texts().first().contains(QStringLiteral("site_suporte")));
        EXPECT_TRUE(catcher.opened.isEmpty());
    }
    // Ends with a slash on purpose: the address expected below has a single one between the site
    // and the document's folder.
    qputenv("EXTRATO_SUPPORT_SITE", "https://suporte.exemplo.com.br/");
    click(layoutTxt());
    qunsetenv("EXTRATO_SUPPORT_SITE");
    // The catcher ends with this test, so the handler must be taken off before; the variables are
    // removed as well, so that later tests do not find them.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    qunsetenv("EXTRATO_CONFIG");
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://suporte.exemplo.com.br/leiame/LayoutExtatoBancarioTXT.pdf"))});
}

} // namespace

// Tests written with TEST_P run only for the suites that are instantiated, and a derived fixture
// is a suite of its own, so each of the three needs its line.
EXTRATO_DATABASE_TEST_SUITE(ImportScreensTest);
EXTRATO_DATABASE_TEST_SUITE(ImportReviewScreenTest);
EXTRATO_DATABASE_TEST_SUITE(ImportDialogTest);

#include "ImportScreensTest.moc"
