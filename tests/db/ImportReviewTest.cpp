// The review of a staged import: days, lines and their marks, totals, history correction with its
// re-check, and the commit of the staged set as statements, on both engines.
#include "Connection.h"
#include "ImportTestFixture.h"
#include "Query.h"
#include "SharedServices.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace importer;
using namespace importtest;

namespace {

// Each test writes a Febraban file, brings it to the review and runs its checks as a callback
// while the session is open. What must hold after the review, such as the tables and how the run
// ended, is checked once the run has returned.
class ImportReviewTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        addHistory(1, QStringLiteral("CRE"), 0, 0);
        // The last two arguments come back in the committed items as CODIGO_EMPENHO and
        // CODIGO_OBJETO_CUSTO: history 2 gives 15 and null, while the zeros of history 1 are
        // written as null.
        addHistory(2, QStringLiteral("DEB"), 15, QVariant());
        addRule(341, QStringLiteral("TARIFA"), 0, 1, 2);
        // Form 1 matches a beginning, form 0 the whole text: PIX RECEBIDO and PIX ENVIADO are both
        // recognised here, but TAR or TARI is not recognised by TARIFA. The last two numbers are
        // the histories for credit and debit.
        addRule(341, QStringLiteral("PIX"), 1, 1, 2);
    }

    // The day is a day of May 2024 and the amount is in cents, 1234 being 12,34. Bank and agency
    // keep the defaults of FebrabanEntry, which tests override when they need another one.
    static FebrabanEntry entry(const QString &description, qint64 cents, const QString &type, const QString &document, int day)
    {
        FebrabanEntry e;
        e.description = description;
        e.cents = cents;
        e.type = type;
        e.document = document;
        e.date = QDate(2024, 5, day);
        return e;
    }

    // The bytes of the last file import() wrote, kept to compare with what the commit stores in
    // ARQUIVO_IMPORTADO. Each import() replaces them, so a test that needs an earlier file must
    // copy it first. Tests that call runToReview themselves do not update it.
    QByteArray fileContent;

    // Imports the entries with the generic Febraban reader, runs the steps in the review and returns what the run
    // returned; a run that does not reach the review fails the test.
    Ended import(const QList<FebrabanEntry> &entries, const ReviewSteps &steps)
    {
        QStringList lines{febrabanFileHeader(), febrabanLotHeader(0, u'C')};
        for (const FebrabanEntry &e : entries)
            lines << febrabanDetail(e, FebrabanVariant::Generic);
        fileContent = febrabanFile(lines);
        const ReviewedRun run = runToReview(request(writeFile(QStringLiteral("revisao.ret"), fileContent), Layout::Febraban), steps);
        // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that
        // returns a value. Without it, a run that stopped before the review would skip every check
        // in the steps unnoticed.
        EXPECT_EQ(run.reviews, 1) << "the review was not reached";
        return run.ended;
    }

    // Gives each line as document:description:mark, for example "E1:SAQUE:E". The result is
    // sorted, so expectations do not depend on the order in which linesOf returns the lines of a
    // day.
    static QStringList marks(const QVector<StagedLine> &lines)
    {
        QStringList out;
        for (const StagedLine &line : lines)
            out << line.numeroDocumento + u':' + line.historico + u':' + line.inconsistencia;
        out.sort();
        return out;
    }

    // Returns the first line of the day with that document, so when two lines share it the caller
    // gets either's data. A null QString finds the line with no document, since Qt compares null
    // and empty strings as equal.
    static StagedLine lineOf(ImportSession &session, int day, const QString &document)
    {
        for (const StagedLine &line : session.linesOf(QDate(2024, 5, day)))
            if (line.numeroDocumento == document)
                return line;
        // The failure is recorded but does not stop the test: the caller goes on with a
        // default-constructed line.
        ADD_FAILURE() << "no staged line " << document.toStdString();
        return {};
    }
};

// The entries are given as days 9, 3, 5, 5 so that the order of the result cannot come from the
// order of the file.
TEST_P(ImportReviewTest, StagedDaysInOrderWithTheirLinesAndTheTotalsOfAllDays)
{
    EXPECT_EQ(import({entry(QStringLiteral("TARIFA"), 150, QStringLiteral("D"), QStringLiteral("1"), 9),
            entry(QStringLiteral("PIX RECEBIDO"), 1000, QStringLiteral("C"), QStringLiteral("2"), 3),
            entry(QStringLiteral("TARIFA"), 25, QStringLiteral("D"), QStringLiteral("3"), 5),
            entry(QStringLiteral("PIX ENVIADO"), 333, QStringLiteral("D"), QStringLiteral("4"), 5)},
           [](ImportSession &session) {
               const QVector<StagedDay> days = session.stagedDays();
               // Fatal, since the lines below index the list. Inside a lambda an ASSERT leaves
               // only the lambda; the code after import() still runs.
               ASSERT_EQ(days.size(), 3);
               EXPECT_EQ(days[0].data, QDate(2024, 5, 3));
               EXPECT_EQ(days[1].data, QDate(2024, 5, 5));
               EXPECT_EQ(days[2].data, QDate(2024, 5, 9));
               // The third day has tabIndex 3 at list position 2: the index counts from 1.
               EXPECT_EQ(days[2].tabIndex, 3);
               const QVector<StagedLine> lines = session.linesOf(QDate(2024, 5, 5));
               ASSERT_EQ(lines.size(), 2);
               for (const StagedLine &line : lines) {
                   EXPECT_EQ(line.descTipo, QStringLiteral("Débito"));
                   EXPECT_EQ(line.dataLancamento, QDate(2024, 5, 5));
               }
               // The totals cover the whole file, although the lines just read were those of one
               // day: debits 150 + 25 + 333 = 508 cents, or 5.08, and the single credit of 1000
               // cents, or 10.00.
               const std::optional<StagedTotals> totals = session.totals();
               ASSERT_TRUE(totals);
               EXPECT_EQ(totals->qtdeLancamento, 4);
               EXPECT_EQ(totals->totalDebito.toDecimalText(), QStringLiteral("5.08"));
               EXPECT_EQ(totals->totalCredito.toDecimalText(), QStringLiteral("10.00"));
               EXPECT_FALSE(session.hasInconsistencies());
               EXPECT_EQ(ImportSession::statusText(false), QStringLiteral("Extrato Importado com Sucesso!"));
           }), Ended::Reviewed);
}

// A mark depends on the document, the day and the description together. On day 6 two lines share
// document E1, but only the one whose text matches the E row is marked E; the same document on day
// 7 is judged by the rows of its own day.
TEST_P(ImportReviewTest, LinesAreMarkedByTheInconsistenciesOfTheirDocumentAndDay)
{
    FebrabanEntry foreignAgency = entry(QStringLiteral("TARIFA"), 100, QStringLiteral("D"), QStringLiteral("A1"), 6);
    // An agency other than the account's gives the line A and C rows. They make the import
    // inconsistent, yet do not mark the line, whose description is recognised.
    foreignAgency.agency = 999;
    EXPECT_EQ(import({entry(QStringLiteral("saque"), 100, QStringLiteral("D"), QStringLiteral("E1"), 6),
            foreignAgency,
            // same document and day as E1: an E row carrying another description
            entry(QStringLiteral("TARIFA"), 200, QStringLiteral("D"), QStringLiteral("E1"), 6),
            entry(QStringLiteral("OUTRO"), 300, QStringLiteral("D"), QStringLiteral("E1"), 7)},
           [](ImportSession &session) {
               EXPECT_TRUE(session.hasInconsistencies());
               EXPECT_EQ(ImportSession::statusText(true),
                         QStringLiteral("Extrato Importado com Inconsistências! Por favor verifique!"));
               // the rows keep the description upper-cased, the line keeps the file's (generic reader: upper too)
               EXPECT_EQ(marks(session.linesOf(QDate(2024, 5, 6))),
                         (QStringList{QStringLiteral("A1:TARIFA:N"),  // only A and C rows, and a rule recognises it
                                      QStringLiteral("E1:SAQUE:E"), QStringLiteral("E1:TARIFA:N")}));
               EXPECT_EQ(marks(session.linesOf(QDate(2024, 5, 7))), QStringList{QStringLiteral("E1:OUTRO:E")});
           }), Ended::Reviewed);
}

// A prefix rule of the line's bank does not recognise a description that is the text of an exact rule of another
// bank: the staging query leaves the line unmatched, and the review marks it as any unmatched line.
TEST_P(ImportReviewTest, ALineNoRuleOfItsBankMayRecogniseIsMarkedAsTheStagingQueryLeftIt)
{
    addBank(1);
    // The exact rule belongs to bank 1 while the line is of bank 341. Without this rule the PIX
    // prefix recognises the same text, as the first test shows with its PIX ENVIADO entry; with it
    // the line ends up marked E.
    addRule(1, QStringLiteral("PIX ENVIADO"), 0, 1, 2);
    EXPECT_EQ(import({entry(QStringLiteral("PIX ENVIADO"), 100, QStringLiteral("D"), QStringLiteral("P1"), 6)},
                     [](ImportSession &session) {
                         EXPECT_EQ(marks(session.linesOf(QDate(2024, 5, 6))), QStringList{QStringLiteral("P1:PIX ENVIADO:E")});
                     }),
              Ended::Reviewed);
}

TEST_P(ImportReviewTest, TheMarkIsIWhenTheInconsistencyOfTheLineCarriesAnotherDescription)
{
    // two unrecognised descriptions on one document and day; correcting one to a rule leaves the
    // other line's row carrying its own description, and the corrected line is recognised
    EXPECT_EQ(import({entry(QStringLiteral("SAQUE"), 100, QStringLiteral("D"), QStringLiteral("D1"), 6)}, [this](ImportSession &session) {
        // Changes the staged text directly, with no re-check, so the E row still carries SAQUE
        // while the line now says Saque. The texts differ by case alone, and that is enough to
        // turn the mark from E into I. It also shows that linesOf reads the staged table afresh.
        database->exec(QStringLiteral("UPDATE VERTA_FIN.TEMP_EXTRATO_BANCARIO SET HISTORICO = 'Saque' WHERE NUMERO_DOCUMENTO = 'D1'"));
        EXPECT_EQ(marks(session.linesOf(QDate(2024, 5, 6))), QStringList{QStringLiteral("D1:Saque:I")});
    }), Ended::Reviewed);
}

// A correction reaches the lines that share both document and description with the chosen one.
// Three corrections are therefore needed here for four lines, and the inconsistencies disappear
// only after the last.
TEST_P(ImportReviewTest, ACorrectedHistoryRewritesEveryLineItSharesAndTheRecheckClearsTheScreen)
{
    const Ended outcome = import(
        {entry(QStringLiteral("TAR"), 100, QStringLiteral("D"), QStringLiteral("1"), 6),
         entry(QStringLiteral("TAR"), 50, QStringLiteral("D"), QStringLiteral("1"), 6),
         entry(QStringLiteral("TAR"), 70, QStringLiteral("D"), QStringLiteral("2"), 6),
         // no document: corrected all the same
         entry(QStringLiteral("SAQUE"), 10, QStringLiteral("D"), QString(), 6)},
        [this](ImportSession &session) {
            // Also checks that the re-check had nothing to tell the user, then hands back the
            // outcome so that a mismatch is reported at the line of the call.
            const auto checkedQuietly = [](const ImportSession::CheckResult &result) {
                EXPECT_EQ(told(result.notice), QString());
                return result.outcome;
            };
            ASSERT_TRUE(session.hasInconsistencies());
            EXPECT_EQ(checkedQuietly(session.correctHistory(lineOf(session, 6, QStringLiteral("1")), QStringLiteral("TARIFA"))),
                      ImportSession::CheckOutcome::Checked);
            // Ordered by amount, the rows are 10, 50, 70 and 100 cents. The two lines of document
            // 1, 50 and 100, were rewritten by one correction; the 70 of document 2 keeps TAR
            // although its text was the same.
            EXPECT_EQ(column(QStringLiteral("SELECT HISTORICO FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO ORDER BY VALOR")),
                      (QStringList{QStringLiteral("SAQUE"), QStringLiteral("TARIFA"), QStringLiteral("TAR"), QStringLiteral("TARIFA")}));
            // Document 2 and the line without a document are still unrecognised, so the re-check
            // must keep reporting them.
            EXPECT_TRUE(session.hasInconsistencies());
            EXPECT_EQ(checkedQuietly(session.correctHistory(lineOf(session, 6, QStringLiteral("2")), QStringLiteral("TARIFA"))),
                      ImportSession::CheckOutcome::Checked);
            // PIX SAQUE matches no exact rule; the prefix rule PIX recognises it.
            EXPECT_EQ(checkedQuietly(session.correctHistory(lineOf(session, 6, QString()), QStringLiteral("PIX SAQUE"))),
                      ImportSession::CheckOutcome::Checked);
            EXPECT_FALSE(session.hasInconsistencies());
            // The re-check removes the rows of earlier checks: none may remain in the table once
            // every line is recognised.
            EXPECT_EQ(count(QStringLiteral("VERTA_FIN.TEMP_ERRO_EXTRATO_BANCARIO")), 0);
        });
    EXPECT_EQ(outcome, Ended::Reviewed);
}

TEST_P(ImportReviewTest, TheRecheckRefusesConciliatedDaysAfterRollingBack)
{
    // A conciliated statement on the day of the file does not keep the import from reaching the
    // review. The refusal comes with the re-check that follows a correction.
    addStatement(1, Account, QDate(2024, 5, 6), QStringLiteral("C"));
    EXPECT_EQ(import({entry(QStringLiteral("TAR"), 100, QStringLiteral("D"), QStringLiteral("1"), 6)}, [this](ImportSession &session) {
        // still unrecognised: the history and movement-kind rows are written before the refusal
        const ImportSession::CheckResult result = session.correctHistory(lineOf(session, 6, QStringLiteral("1")), QStringLiteral("TARI"));
        EXPECT_EQ(result.outcome, ImportSession::CheckOutcome::Refused);
        ASSERT_TRUE(result.notice);
        EXPECT_EQ(result.notice->kind, MessageKind::Warning);
        EXPECT_EQ(told(result.notice),
                  QStringLiteral("Processo Cancelado!\r ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) 06/05/2024 "
                                 "conciliado(s). É Necessário Desfazer a Conciliação Manualmente. Por favor verifique!"));
        // The refusal must leave no transaction open, even though the check had already begun to
        // write.
        EXPECT_FALSE(database->connection().inTransaction());
        // the rows written before the refusal were committed one by one
        EXPECT_EQ(column(QStringLiteral("SELECT TIPO FROM VERTA_FIN.TEMP_ERRO_EXTRATO_BANCARIO ORDER BY TIPO")),
                  (QStringList{QStringLiteral("E"), QStringLiteral("H")}));
    }), Ended::Reviewed);
}

// Staged rows are grouped into one statement per day, and identical entries within a day into one
// item. Four entries on days 6 and 8 thus become two statements and three items.
TEST_P(ImportReviewTest, CommittingTwoDaysWritesTwoHeadersWithTheFileAndOneItemPerStagedRow)
{
    EXPECT_EQ(import({entry(QStringLiteral("TARIFA"), 1234, QStringLiteral("D"), QStringLiteral("1"), 6),
            entry(QStringLiteral("TARIFA"), 1234, QStringLiteral("D"), QStringLiteral("1"), 6),
            entry(QStringLiteral("PIX RECEBIDO"), 500, QStringLiteral("C"), QStringLiteral("2"), 6),
            entry(QStringLiteral("PIX RECEBIDO"), 99, QStringLiteral("C"), QStringLiteral("3"), 8)},
           [this](ImportSession &session) {
               const ImportSession::CommitResult result = session.commit();
               EXPECT_EQ(result.outcome, ImportSession::CommitOutcome::Committed);
               EXPECT_TRUE(session.committed());
               EXPECT_EQ(session.written().statements, 2);
               EXPECT_EQ(session.written().items, 3);
               ASSERT_TRUE(result.notice);
               EXPECT_EQ(result.notice->kind, MessageKind::Information);
               EXPECT_EQ(told(result.notice), QStringLiteral("Arquivo Importado com Sucesso! "));
               // A successful commit closes the transaction, so what is read below is what was
               // really stored.
               EXPECT_FALSE(database->connection().inTransaction());
           }), Ended::Committed);
    EXPECT_EQ(column(QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE || '|' || DATA_MOVIMENTO || '|' || SITUACAO || '|' || ORIGEM "
                                    "FROM VERTA_FIN.EXTRATO_BANCARIO ORDER BY DATA_MOVIMENTO")),
              (QStringList{QStringLiteral("100|2024-05-06|A|A"), QStringLiteral("100|2024-05-08|A|A")}));
    // Every statement carries the complete file, not only the part of its own day, so both headers
    // must hold the same bytes.
    db::Query files(database->connection(), QStringLiteral("SELECT ARQUIVO_IMPORTADO FROM VERTA_FIN.EXTRATO_BANCARIO"));
    int copies = 0;
    for (files.open(); !files.eof(); files.next(), ++copies)
        EXPECT_EQ(files.value(0).toByteArray(), fileContent);
    // Counted separately because the loop would pass without a single comparison if the query
    // returned no rows.
    EXPECT_EQ(copies, 2);
    // Reads the amounts as whole cents, so that the comparison does not depend on how an engine
    // turns a decimal into text. The debit items show history 2 with its 15, the credit items
    // history 1 with nulls.
    EXPECT_EQ(column(QStringLiteral("SELECT E.DATA_MOVIMENTO || '|' || I.CODIGO_HISTORICO_BANCARIO || '|' || I.DOCUMENTO || '|' || "
                                    "CAST(I.VALOR * 100 AS INTEGER) || '|' || I.CODIGO_ESPECIE_MOVIMENTO || '|' || "
                                    "COALESCE(CAST(I.CODIGO_EMPENHO AS VARCHAR), 'null') || '|' || "
                                    "COALESCE(CAST(I.CODIGO_OBJETO_CUSTO AS VARCHAR), 'null') || '|' || I.ORIGEM "
                                    "FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM I JOIN VERTA_FIN.EXTRATO_BANCARIO E "
                                    "ON E.ID_EXTRATO_BANCARIO = I.ID_EXTRATO_BANCARIO ORDER BY E.DATA_MOVIMENTO, I.VALOR")),
              (QStringList{QStringLiteral("2024-05-06|1|2|500|CRE|null|null|A"),
                           // two identical entries become one item of the summed amount
                           QStringLiteral("2024-05-06|2|1|2468|DEB|15|null|A"), QStringLiteral("2024-05-08|1|3|99|CRE|null|null|A")}));

    // the next import of the session stores its own file, and the statements before keep theirs
    const QByteArray firstFile = fileContent;
    EXPECT_EQ(import({entry(QStringLiteral("TARIFA"), 700, QStringLiteral("D"), QStringLiteral("4"), 9)},
                     [](ImportSession &session) {
                         EXPECT_EQ(session.commit().outcome, ImportSession::CommitOutcome::Committed);
                     }),
              Ended::Committed);
    // If both files had the same bytes, the comparison below could not tell whether an earlier
    // statement had been overwritten with the new file.
    ASSERT_NE(fileContent, firstFile);
    db::Query stored(database->connection(),
                     QStringLiteral("SELECT ARQUIVO_IMPORTADO FROM VERTA_FIN.EXTRATO_BANCARIO ORDER BY DATA_MOVIMENTO"));
    QList<QByteArray> storedFiles;
    for (stored.open(); !stored.eof(); stored.next())
        storedFiles << stored.value(0).toByteArray();
    // In order of day: 6 and 8 come from the first import, 9 from the second.
    EXPECT_EQ(storedFiles, (QList<QByteArray>{firstFile, firstFile, fileContent}));
}

// Three reasons for a refusal, tried in turn over the same entries: a statement already exists for
// a staged day, a staged day is conciliated, and a description is not recognised.
TEST_P(ImportReviewTest, TheCommitIsRefusedWhileAStagedDayHasAStatementOrIsConciliatedOrInconsistent)
{
    addAgency(11, 341, QStringLiteral("1"), QStringLiteral("1"));
    // A second account of the same bank. The conciliation part below moves a statement to it to
    // show that other accounts do not count.
    addAccount(101, 11, QStringLiteral("1"), QStringLiteral("1"));
    // The statement with the lower key has the later day. The refusal names 07/05, so the day
    // reported is the earliest one and not the first one inserted.
    addStatement(1, Account, QDate(2024, 5, 8), QStringLiteral("A"));
    addStatement(2, Account, QDate(2024, 5, 7), QStringLiteral("A"));
    const QList<FebrabanEntry> entries{entry(QStringLiteral("TARIFA"), 1, QStringLiteral("D"), QStringLiteral("1"), 6),
                                       entry(QStringLiteral("TARIFA"), 1, QStringLiteral("D"), QStringLiteral("2"), 7),
                                       entry(QStringLiteral("TARIFA"), 1, QStringLiteral("D"), QStringLiteral("3"), 8),
                                       entry(QStringLiteral("TARIFA"), 1, QStringLiteral("D"), QStringLiteral("4"), 9)};
    EXPECT_EQ(import(entries, [this](ImportSession &session) {
        const ImportSession::CommitResult result = session.commit();
        EXPECT_EQ(result.outcome, ImportSession::CommitOutcome::Refused);
        EXPECT_EQ(told(result.notice), QStringLiteral("Já existe um Extrato Importado para a data 07/05/2024 nesta mesma "
                                                      "Conta Corrente! É necessário excluí-lo\rpara conseguir importa-lo "
                                                      "novamete! Por favor, verifique!"));
        // Unlike a failure, this refusal leaves the transaction open, and the review can go on.
        EXPECT_TRUE(database->connection().inTransaction());
    }), Ended::Reviewed);
    // The staged days 6 and 9 were free, but nothing is written for them either: a plain commit
    // takes all days or none.
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO")), 2);
    endImport();

    // Both statements become conciliated and move to account 101, then statement 1 goes back to
    // account 100. Day 8 is now conciliated for the imported account and day 7 only for the other
    // one, so the message must name 08/05 alone.
    database->exec(QStringLiteral("UPDATE VERTA_FIN.EXTRATO_BANCARIO SET SITUACAO = 'C', SEQUENCIAL_CONTA_CORRENTE = 101"));
    database->exec(QStringLiteral("UPDATE VERTA_FIN.EXTRATO_BANCARIO SET SEQUENCIAL_CONTA_CORRENTE = 100 WHERE ID_EXTRATO_BANCARIO = 1"));
    EXPECT_EQ(import(entries, [this](ImportSession &session) {
        // the list kept since the import (the last day also got rule 8)
        const ImportSession::CommitResult result = session.commit();
        EXPECT_EQ(result.outcome, ImportSession::CommitOutcome::Refused);
        // Day 8 also has a statement, which alone would be refused with the message of the first
        // part. The conciliation warning takes precedence.
        EXPECT_EQ(told(result.notice),
                  QStringLiteral("Processo Cancelado!\r ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) 08/05/2024 "
                                 "conciliado(s). É Necessário Desfazer a Conciliação Manualmente. Por favor verifique!"));
    }), Ended::Reviewed);
    endImport();

    // With no statements left, the unrecognised description is the only possible reason for the
    // refusal that follows.
    database->exec(QStringLiteral("DELETE FROM VERTA_FIN.EXTRATO_BANCARIO"));
    FebrabanEntry unknown = entries.first();
    unknown.description = QStringLiteral("DESCONHECIDO");
    EXPECT_EQ(import({unknown}, [](ImportSession &session) {
        const ImportSession::CommitResult result = session.commit();
        EXPECT_EQ(result.outcome, ImportSession::CommitOutcome::Refused);
        // An inconsistent import is refused without any message, so a caller must look at the
        // outcome and not only at the notice.
        EXPECT_FALSE(result.notice);
    }), Ended::Reviewed);
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO")), 0);
}

TEST_P(ImportReviewTest, AFailureOnTheSecondDayLeavesNothingOfTheCommitWhichCanBeTriedAgain)
{
    // Bradesco does not commit its staged inserts: they must survive the failed commit all the same
    addBank(237);
    addAgency(20, 237, QStringLiteral("1234"), QStringLiteral("5"));
    addAccount(200, 20, QStringLiteral("54321"), QStringLiteral("0"));
    addRule(237, QStringLiteral("TARIFA"), 0, 1, 2);
    // the second header of the commit will take a key that is already in use
    const db::Key taken = ProximoValorSequencia(QStringLiteral("VERTA_FIN.SQ_EXTRATO_BANCARIO")) + 2;
    // Reading the sequence used up one value. If it gave 1, the first header of the commit takes 2
    // and the second 3, which is the key occupied here. The row is on account 100 and a day of
    // 2020, so it is not taken for an existing statement of a staged day on account 200.
    database->exec(QStringLiteral("INSERT INTO VERTA_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "
                                  "DATA_MOVIMENTO, SITUACAO) VALUES (:id, 100, :d, 'A')"),
                   {{QStringLiteral("id"), taken}, {QStringLiteral("d"), QDate(2020, 1, 1)}});
    QStringList lines;
    for (const int day : {6, 7}) {
        // The padding makes a ten-digit document only while the day has one digit. The amounts are
        // 600 and 700 cents, on two days, so the commit has to write two headers.
        FebrabanEntry e = entry(QStringLiteral("TARIFA"), day * 100, QStringLiteral("D"), QStringLiteral("000000000%1").arg(day), day);
        e.bank = 237;
        lines << febrabanDetail(e, FebrabanVariant::Bradesco);
    }
    ImportRequest r = request(writeFile(QStringLiteral("bradesco.ret"), febrabanFile(lines)), Layout::Febraban, QStringLiteral("237"));
    // The request must point to the Bradesco account added above instead of the one the other
    // tests import into.
    r.sequencialContaCorrente = 200;
    const ReviewedRun run = runToReview(r, [this, taken](ImportSession &session) {
        const ImportSession::CommitResult failed = session.commit();
        // Failed means that the writing itself broke, whereas Refused means that a check stopped
        // the commit beforehand.
        EXPECT_EQ(failed.outcome, ImportSession::CommitOutcome::Failed);
        EXPECT_FALSE(session.committed());
        ASSERT_TRUE(failed.notice);
        EXPECT_EQ(failed.notice->kind, MessageKind::Plain);
        EXPECT_TRUE(told(failed.notice).startsWith(QStringLiteral("Processo Cancelado!\r")));
        // The text of the database error follows the fixed beginning. Its wording differs between
        // engines, so only its presence is checked.
        EXPECT_GT(told(failed.notice).size(), QStringLiteral("Processo Cancelado!\r").size());
        EXPECT_FALSE(database->connection().inTransaction());
        // The first header had been inserted before the second one failed. Finding none on account
        // 200 shows that it was rolled back with the rest.
        EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO"), QStringLiteral("SEQUENCIAL_CONTA_CORRENTE = 200")), 0);
        EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO_ITEM")), 0);

        // Frees the key, so the second try succeeds whether or not the sequence continues from
        // where the failed one left it.
        database->exec(QStringLiteral("DELETE FROM VERTA_FIN.EXTRATO_BANCARIO WHERE ID_EXTRATO_BANCARIO = :id"),
                       {{QStringLiteral("id"), taken}});
        // The same session commits again without a new import: the staged rows outlived the
        // rollback of the first try.
        EXPECT_EQ(session.commit().outcome, ImportSession::CommitOutcome::Committed);
        EXPECT_EQ(session.written().statements, 2);
        EXPECT_EQ(session.written().items, 2);
    });
    EXPECT_EQ(run.ended, Ended::Committed);
    EXPECT_EQ(run.reviews, 1);
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO_ITEM")), 2);
}

// The question and the leaving are separate steps: leaveQuestion only returns what to ask, and
// leave is what ends the transaction.
TEST_P(ImportReviewTest, LeavingACleanReviewAsksFirstAndRollsBack)
{
    // Bradesco does not commit its staged inserts: leaving discards them
    addBank(237);
    addAgency(20, 237, QStringLiteral("1234"), QStringLiteral("5"));
    addAccount(200, 20, QStringLiteral("54321"), QStringLiteral("0"));
    addRule(237, QStringLiteral("TARIFA"), 0, 1, 2);
    FebrabanEntry e = entry(QStringLiteral("TARIFA"), 100, QStringLiteral("D"), QStringLiteral("0000000001"), 6);
    e.bank = 237;
    ImportRequest r = request(writeFile(QStringLiteral("bradesco.ret"), febrabanFile({febrabanDetail(e, FebrabanVariant::Bradesco)})),
                              Layout::Febraban, QStringLiteral("237"));
    r.sequencialContaCorrente = 200;
    const ReviewedRun clean = runToReview(r, [this](ImportSession &session) {
        const std::optional<Notice> question = session.leaveQuestion();
        ASSERT_TRUE(question);
        EXPECT_EQ(question->kind, MessageKind::Confirmation);
        EXPECT_EQ(question->text, QStringLiteral("Deseja realmente sair sem gravar o extrato importado?"));
        // Asking has changed nothing yet: the user may still answer no and go on with the review.
        EXPECT_TRUE(database->connection().inTransaction());
        session.leave();
        EXPECT_FALSE(database->connection().inTransaction());
        // The staged rows were never committed, so the rollback takes them away without any
        // delete.
        EXPECT_EQ(count(QStringLiteral("VERTA_FIN.TEMP_EXTRATO_BANCARIO")), 0);
    });
    // A review left without a commit ends as Reviewed, the same as one whose commit was refused or
    // failed.
    EXPECT_EQ(clean.ended, Ended::Reviewed);
    EXPECT_EQ(clean.reviews, 1);

    // with inconsistencies there is nothing to lose: no question
    e.description = QStringLiteral("OUTRA");
    // Only the path changes; the rest of the request, with its bank and account, is used again. No
    // rule of bank 237 recognises OUTRA, so this run reaches the review with inconsistencies.
    r.filePath = writeFile(QStringLiteral("bradesco.ret"), febrabanFile({febrabanDetail(e, FebrabanVariant::Bradesco)}));
    const ReviewedRun inconsistent = runToReview(r, [](ImportSession &session) { EXPECT_FALSE(session.leaveQuestion()); });
    EXPECT_EQ(inconsistent.ended, Ended::Reviewed);
    EXPECT_EQ(inconsistent.reviews, 1);
}

} // namespace

// A review left open while the server ends its session (a restart, an administrator, a time limit): "Grava" says
// the connection was lost and the file must be imported again, writes nothing, and the next import runs on a
// session opened again.
TEST_P(ImportReviewTest, ACommitAfterTheSessionWasLostWritesNothingAndTheNextImportWorks)
{
    // The steps below rely on PostgreSQL server processes, which the embedded engine does not
    // have.
    if (GetParam() == testsupport::Engine::Sqlite)
        GTEST_SKIP() << "the embedded database has no link to lose";
    const QList<FebrabanEntry> entries{entry(QStringLiteral("TARIFA"), 100, QStringLiteral("D"), QStringLiteral("1"), 6)};
    const QString lost = QStringLiteral("Processo Cancelado!\rA conexão com o banco de dados foi perdida e o que foi importado se "
                                        "perdeu com ela: nada foi gravado. Importe o arquivo novamente.");
    // a statement prepared on the lost session, as the screens keep theirs
    db::Query statements(database->connection(), QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO "
                                                                "WHERE SEQUENCIAL_CONTA_CORRENTE = :conta"));
    // Prepared and opened before the loss on purpose: opening it again at the end shows that a
    // query object made on the old session still works after the connection was reopened.
    statements.setParam(QStringLiteral("conta"), Account);
    statements.open();
    EXPECT_EQ(import(entries, [&](ImportSession &session) {
        // The process number of the session that holds the staged rows; it has to be read on that
        // very connection.
        const QVariant backend = database->scalar(QStringLiteral("SELECT pg_backend_pid()"));
        // A second connection ends the first, so the importer learns of the loss only when it next
        // uses its own, which is in commit.
        QSqlDatabase administrator = database->openSession(QStringLiteral("administrador"));
        QSqlQuery end(administrator);
        ASSERT_TRUE(end.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend.toInt())));
        const ImportSession::CommitResult first = session.commit();
        EXPECT_EQ(first.outcome, ImportSession::CommitOutcome::Failed);
        EXPECT_EQ(told(first.notice), lost);
        // what was staged went with the session: a second try is refused the same way
        const ImportSession::CommitResult second = session.commit();
        EXPECT_EQ(second.outcome, ImportSession::CommitOutcome::Failed);
        EXPECT_EQ(told(second.notice), lost);
    }), Ended::Reviewed);
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO")), 0);

    EXPECT_EQ(import(entries, [](ImportSession &session) {
        EXPECT_EQ(session.commit().outcome, ImportSession::CommitOutcome::Committed);
    }), Ended::Committed);
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO_ITEM")), 1);
    // Runs the old query on the new session without setting its parameter again. It counts the one
    // statement just imported for the account.
    statements.open();
    EXPECT_EQ(statements.value(0).toInt(), 1);
}

// The server ends the session at another moment of the commit, as a trigger of the test's database makes it end its
// own: when the first statement is written, halfway through the items, and at the commit itself. Each time the user
// is told that the connection was lost and nothing was written, nothing was, and the file imports whole on the
// session opened again.
TEST_P(ImportReviewTest, ASessionEndedAtAnyMomentOfTheCommitWritesNothingAndSaysSo)
{
    if (GetParam() == testsupport::Engine::Sqlite)
        GTEST_SKIP() << "the embedded database has no link to lose";
    QList<FebrabanEntry> entries;
    // Forty different documents with amounts from 1.00 to 1.39, spread over days 6, 7 and 8. No
    // two entries are identical, so none are merged and a whole import gives exactly forty items.
    for (int i = 0; i < 40; ++i)
        entries << entry(QStringLiteral("TARIFA"), 100 + i, QStringLiteral("D"), QString::number(i + 1), 6 + i % 3);
    const QString lost = QStringLiteral("Processo Cancelado!\rA conexão com o banco de dados foi perdida e o que foi importado se "
                                        "perdeu com ela: nada foi gravado. Importe o arquivo novamente.");
    // The function ends the session that fires it, so the cut falls at an exact point of the
    // commit instead of depending on timing. PostgreSQL ignores the value returned by an AFTER row
    // trigger, hence the NULL.
    database->exec(QStringLiteral("CREATE FUNCTION verta_fin.encerra_sessao() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                                  "BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NULL; END $$"));
    const struct
    {
        const char *moment;
        const char *table;
        // The %1 stands for the table name. The amount 1.20 belongs to one entry only, the one
        // with i = 20 and document 21, so that trigger fires once. The deferred constraint trigger
        // waits for the COMMIT, when every row has already been inserted.
        const char *trigger; // on the table, calling the function above
    } moments[] = {
        {"the first statement", "verta_fin.extrato_bancario", "TRIGGER corte AFTER INSERT ON %1 FOR EACH ROW"},
        {"halfway through the items", "verta_fin.extrato_bancario_item",
         "TRIGGER corte AFTER INSERT ON %1 FOR EACH ROW WHEN (NEW.valor = 1.20)"},
        {"the commit", "verta_fin.extrato_bancario",
         "CONSTRAINT TRIGGER corte AFTER INSERT ON %1 DEFERRABLE INITIALLY DEFERRED FOR EACH ROW"},
    };
    for (const auto &moment : moments) {
        SCOPED_TRACE(moment.moment);
        const QString table = QString::fromUtf8(moment.table);
        // Created before the import starts, outside the transaction that will be lost, so it is
        // still there to be dropped afterwards.
        database->exec(QStringLiteral("CREATE ") + QString::fromUtf8(moment.trigger).arg(table)
                       + QStringLiteral(" EXECUTE FUNCTION verta_fin.encerra_sessao()"));
        // The user sees the same outcome and text at all three moments, including a cut during the
        // COMMIT itself.
        EXPECT_EQ(import(entries, [&](ImportSession &session) {
            const ImportSession::CommitResult result = session.commit();
            EXPECT_EQ(result.outcome, ImportSession::CommitOutcome::Failed);
            EXPECT_EQ(told(result.notice), lost);
        }), Ended::Reviewed);
        // All three triggers share the name corte, and one left behind would also cut the last
        // import of the test, which has to succeed.
        database->exec(QStringLiteral("DROP TRIGGER corte ON ") + table);
        // Checked in every round, because rows left by one moment would make the next import be
        // refused for an existing statement instead of reaching its own cut.
        EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO")), 0);
        EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO_ITEM")), 0);
    }
    EXPECT_EQ(import(entries, [](ImportSession &session) {
        EXPECT_EQ(session.commit().outcome, ImportSession::CommitOutcome::Committed);
    }), Ended::Committed);
    // All forty items are there exactly once: the three interrupted tries left neither gaps nor
    // duplicates.
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.EXTRATO_BANCARIO_ITEM")), 40);
}

// Tests declared with TEST_P run only for the parameters their suite is instantiated with. Here
// the parameter is the database engine, which the tests about a lost session read through
// GetParam.
EXTRATO_DATABASE_TEST_SUITE(ImportReviewTest);
