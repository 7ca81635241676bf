// A bank file imported from the statement browser as a finance user does it: the account typed, the
// import action pressed, the file given to the import dialog the browser opens, a history corrected in
// the review until a rule of the bank matches, the set committed and found in the browser's list.
#include "ImportReviewDriver.h"
#include "ImportTestFixture.h"
#include "StatementScreensFixture.h"
#include "TF_ExtratoBancarioImportar.h"

#include <QRadioButton>
#include <QTemporaryDir>

using namespace statementtest;

namespace {

using StatementImportTest = StatementScreensTest;

// Entries of the demo's Bradesco account 0012345-6 at agency 1234-5. The bank's rules know "TARIFA
// BANCARIA" (debit) and what starts with "DEPOSITO" (credit), not "TARIFA BANC".
importtest::FebrabanEntry bradesco(const QDate &day, const QString &description, qint64 cents, const QString &type,
                                   const QString &document)
{
    importtest::FebrabanEntry entry;
    entry.bank = 237;
    entry.agency = 1234;
    entry.account = 12345;
    entry.accountDigit = QStringLiteral("6");
    entry.date = day;
    entry.description = description;
    entry.cents = cents;
    entry.type = type;
    entry.document = document;
    return entry;
}

QByteArray febrabanFile(const QList<importtest::FebrabanEntry> &entries)
{
    QStringList lines{importtest::febrabanFileHeader(), importtest::febrabanLotHeader(0, u'C')};
    for (const importtest::FebrabanEntry &entry : entries)
        lines << importtest::febrabanDetail(entry, importtest::FebrabanVariant::Bradesco);
    return importtest::febrabanFile(lines);
}

TEST_P(StatementImportTest, FilesImportedFromTheBrowserAreCorrectedCommittedAndListed)
{
    const QDate june3(2024, 6, 3), june4(2024, 6, 4), july1(2024, 7, 1), july2(2024, 7, 2);
    const struct Case
    {
        const char *name;
        int layoutItem;
        bool byKeyboard;
        QDate first, last; // the month listed before the import, empty until then
        QByteArray content;
        QString wrongDocument; // its history is "TARIFA BANC", typed over in the review
        QStringList listed;    // "day|origin|items|debit|credit|status", as the list shows them
        QStringList items;     // "day|document|history code|cents"
    } cases[] = {
        {"bradesco.ret", 0, true, QDate(2024, 6, 1), QDate(2024, 6, 30),
         febrabanFile({bradesco(june3, QStringLiteral("TARIFA BANC"), 1290, QStringLiteral("D"), QStringLiteral("5001")),
                       bradesco(june3, QStringLiteral("DEPOSITO EM DINHEIRO"), 150000, QStringLiteral("C"), QStringLiteral("5002")),
                       bradesco(june4, QStringLiteral("TARIFA BANCARIA"), 1290, QStringLiteral("D"), QStringLiteral("5003"))}),
         QStringLiteral("5001"),
         {QStringLiteral("03/06/2024|Automático|2|12,90|1.500,00|Aberto"), QStringLiteral("04/06/2024|Automático|1|12,90|0,00|Aberto")},
         {QStringLiteral("2024-06-03|5001|1|1290"), QStringLiteral("2024-06-03|5002|2|150000"), QStringLiteral("2024-06-04|5003|1|1290")}},
        {"bradesco.ofx", 1, false, QDate(2024, 7, 1), QDate(2024, 7, 31),
         importtest::ofxStatement(QStringLiteral("237"), QStringLiteral("0012345-6"),
                                  {{QStringLiteral("DEBIT"), july1, QStringLiteral("-12.90"), QStringLiteral("F1"), QStringLiteral("6001"),
                                    QStringLiteral("TARIFA BANC")},
                                   {QStringLiteral("CREDIT"), july2, QStringLiteral("980.50"), QStringLiteral("F2"), QStringLiteral("6002"),
                                    QStringLiteral("DEPOSITO CAIXA")}}),
         QStringLiteral("6001"),
         {QStringLiteral("01/07/2024|Automático|1|12,90|0,00|Aberto"), QStringLiteral("02/07/2024|Automático|1|0,00|980,50|Aberto")},
         {QStringLiteral("2024-07-01|6001|1|1290"), QStringLiteral("2024-07-02|6002|2|98050")}},
    };

    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    open();
    typeAccount(QStringLiteral("0012345"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages->clear();
        const QString path = files.filePath(QLatin1String(c.name));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        listPeriod(c.first, c.last);
        ASSERT_TRUE(mainTable().isEmpty());
        ASSERT_TRUE(button("B_Importar")->isEnabled());
        ASSERT_EQ(button("B_Importar")->text(), QStringLiteral("I&mportar"));

        bool reviewed = false;
        ModalSteps steps;
        steps.then<TF_ExtratoBancarioImportar>([&](TF_ExtratoBancarioImportar *dialog) {
            // the file typed where the dialog puts the focus, its layout chosen, then "&OK"
            QLineEdit *path = child<QLineEdit>(dialog, "edArquivo");
            EXPECT_EQ(dialog->focusWidget(), path);
            QTest::keyClicks(path, files.filePath(QLatin1String(c.name)));
            importtest::click(child<QRadioButton>(dialog, QStringLiteral("RadioGroup1_%1").arg(c.layoutItem).toLatin1()));
            importtest::click(child<QToolButton>(dialog, "SpeedButton2"));
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the import dialog stayed open";
                dialog->reject();
            }
        });
        const auto correctAndCommit = [&](const importtest::Review &review) {
            EXPECT_EQ(review.text("Lbl_Conta"), QStringLiteral("0012345-6"));
            EXPECT_EQ(review.text("Lbl_Banco"), QStringLiteral("237"));
            EXPECT_EQ(review.text("Lbl_Agencia"), QStringLiteral("1234"));
            EXPECT_EQ(review.text("L_Status"), importtest::DirtyStatus);
            EXPECT_FALSE(review.button("B_Grava")->isEnabled());
            EXPECT_TRUE(review.red(review.rowOf(c.wrongDocument)));

            review.correct(review.rowOf(c.wrongDocument), QStringLiteral("TARIFA BANCARIA"));
            EXPECT_FALSE(review.red(review.rowOf(c.wrongDocument)));
            EXPECT_EQ(review.text("L_Status"), importtest::CleanStatus);
            ASSERT_TRUE(review.button("B_Grava")->isEnabled());
            importtest::click(review.button("B_Grava"));
        };
        steps.then<TF_ExtratoBancarioImportacaoExtrato>([&](TF_ExtratoBancarioImportacaoExtrato *screen) {
            reviewed = true;
            correctAndCommit(importtest::Review{screen});
            if (screen->isVisible()) {
                ADD_FAILURE() << "the review stayed open";
                screen->done(QDialog::Rejected);
            }
        });
        if (c.byKeyboard) {
            // the mnemonic presses the button a moment later
            QTest::keySequence(browser.get(), QKeySequence(QStringLiteral("Alt+M")));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !messages->texts().isEmpty(); }));
        } else {
            QTest::mouseClick(button("B_Importar"), Qt::LeftButton);
        }
        EXPECT_TRUE(reviewed);
        EXPECT_EQ(messages->texts(), QStringList{importtest::Committed});
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // the window system gives the browser the keyboard back once the dialog is gone
        activate(browser.get());

        // the dialog refreshed the list when it closed
        QStringList listed;
        for (int row = 0; row < mainTable().recordCount(); ++row) {
            QStringList shownRow;
            for (const char *field : {"DATA_MOVIMENTO", "DESC_ORIGEM", "LANCAMENTO", "VALOR_DEBITO", "VALOR_CREDITO", "DESCRICAO_SITUACAO"})
                shownRow << shown(row, QLatin1String(field));
            listed << shownRow.join(u'|');
        }
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(database->column(QStringLiteral("SELECT e.DATA_MOVIMENTO || '|' || TRIM(i.DOCUMENTO) || '|' || "
                                                  "i.CODIGO_HISTORICO_BANCARIO || '|' || CAST(i.VALOR * 100 AS INTEGER) "
                                                  "FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM i JOIN VERTA_FIN.EXTRATO_BANCARIO e "
                                                  "ON e.ID_EXTRATO_BANCARIO = i.ID_EXTRATO_BANCARIO "
                                                  "WHERE e.SEQUENCIAL_CONTA_CORRENTE = 2 AND e.DATA_MOVIMENTO BETWEEN :first AND :last "
                                                  "ORDER BY i.DOCUMENTO"),
                                   {{QStringLiteral("first"), c.first}, {QStringLiteral("last"), c.last}}),
                  c.items);
        EXPECT_FALSE(database->connection().inTransaction());
    }

    // both imports in one period; an imported statement offers to undo its import
    listPeriod(QDate(2024, 6, 1), QDate(2024, 7, 31));
    EXPECT_EQ(mainTable().recordCount(), 4);
    // (from the last row up: the list's current row is the first, and staying on it changes nothing)
    for (const QDate &day : {july2, july1, june4, june3}) {
        const int row = rowOf(day);
        ASSERT_GE(row, 0) << day.toString(Qt::ISODate).toStdString();
        selectRow(row);
        EXPECT_EQ(button("B_Importar")->text(), QStringLiteral("Desfazer I&mportar"));
        EXPECT_TRUE(button("B_Importar")->isEnabled());
    }
}

} // namespace

EXTRATO_DATABASE_TEST_SUITE(StatementImportTest);
