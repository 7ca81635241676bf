// The import sequence of every reader against the registers, on both engines.
#include "Connection.h"
#include "ImportTestFixture.h"
#include "InconsistencyRules.h"
#include "ModuleError.h"
#include "StagingQuery.h"
#include "StagingTables.h"

#include <gtest/gtest.h>

using namespace importer;
using namespace importtest;

namespace {

// Drives whole imports of Febraban, TXT and OFX files and compares the staged rows, inconsistency
// rows and messages with literal expectations. A test fills the registers and text rules, writes a
// file, and hands an ImportRequest to run(), which goes as far as the review, or to runImport()
// where an exception is expected. The staging tables and registers are shared by the runs of one
// test, so rows committed by one run are still there for the next, and endImport() separates runs.
// Refusal tests rely on this: they stage an entry ANTERIOR first and require it to be unchanged
// afterwards.
const QDate Day(2024, 5, 6);

class ImportSequenceTest : public ImportTest
{
protected:
    // Result of one run, with the session that produced it. The order of the fields matters,
    // because run() fills them by position.
    struct Run
    {
        Ended outcome;
        QStringList messages;
        int reviews = 0;
        // Owned here, so the session lives as long as the Run. In ASSERT_EQ(run(r).outcome, ...)
        // the Run is a temporary and its session is gone at the end of that statement; a named
        // result keeps it until the end of its scope, past the checks that follow.
        std::unique_ptr<ImportSession> session;
    };

    // The steps are handed to runToReview() and receive the session while it is under review,
    // which is where a test can ask it about its inconsistencies. Without steps the run is only
    // taken to the review and its outcome returned.
    Run run(const ImportRequest &request, const ReviewSteps &steps = {})
    {
        ReviewedRun result = runToReview(request, steps);
        // The session is a unique_ptr and cannot be copied, so it has to be moved out of the local
        // result.
        return {result.ended, result.messages, result.reviews, std::move(result.session)};
    }

    // Bank, agency 1234-5 (key = bank) and account 54321-0 (key = bank * 10) of another bank, selected.
    ImportRequest requestFor(int bank, const QString &path, Layout layout)
    {
        // The three inserts build on each other: the agency names the bank and the account names
        // the agency. For bank 237 the keys are 237, 237 and 2370. The keys are fixed by the bank
        // number, so call this once per bank in a test; a second call would insert the same keys
        // again.
        addBank(bank);
        addAgency(bank, bank, QStringLiteral("1234"), QStringLiteral("5"));
        addAccount(bank * 10, bank, QStringLiteral("54321"), QStringLiteral("0"));
        ImportRequest r = request(path, layout, QString::number(bank));
        r.sequencialContaCorrente = bank * 10;
        r.sequencialAgencia = bank;
        return r;
    }

    // An exact rule of the bank for the text: history 1 (kind CRE) for credits, 2 (kind DEB) for debits.
    void recognise(int bank, const QString &text)
    {
        // The two histories are shared by the rules of all banks, so they are inserted on the
        // first call only. A test can then recognise several texts, or several banks, without
        // inserting keys 1 and 2 twice.
        if (count(QStringLiteral("VERTA_FIN.HISTORICO_BANCARIO"), QStringLiteral("CODIGO_HISTORICO_BANCARIO IN (1, 2)")) == 0) {
            addHistory(1, QStringLiteral("CRE"));
            addHistory(2, QStringLiteral("DEB"));
        }
        // The arguments after the text are 0 for an exact match (1 would match a prefix), the
        // history for credits and the history for debits.
        addRule(bank, text, 0, 1, 2);
    }

    static QByteArray febraban(const QList<FebrabanEntry> &entries, FebrabanVariant variant, qint64 balance = 0,
                               QChar sign = u'C')
    {
        QStringList lines{febrabanFileHeader(), febrabanLotHeader(balance, sign)};
        for (const FebrabanEntry &entry : entries)
            lines << febrabanDetail(entry, variant);
        return febrabanFile(lines);
    }

    // Fields not named here keep the defaults of FebrabanEntry, among them bank, agency and
    // account; tests that need others change the returned entry. The amount is in cents, so 1050
    // is staged as 10.50, and the type is C for a credit or D for a debit.
    static FebrabanEntry entry(const QString &description, qint64 cents, const QString &type = QStringLiteral("C"),
                               const QString &document = QStringLiteral("DOC1"), const QDate &day = Day)
    {
        FebrabanEntry e;
        e.description = description;
        e.cents = cents;
        e.type = type;
        e.document = document;
        e.date = day;
        return e;
    }

    ImportRequest genericRequest(const QList<FebrabanEntry> &entries)
    {
        return request(writeFile(QStringLiteral("generico.ret"), febraban(entries, FebrabanVariant::Generic)), Layout::Febraban);
    }

    // Gives the staging query's rows as historico|tipo|valor|history code|kind code|kind
    // type|contaDebitoCredito. An entry without a matching rule shows empty text in the three
    // resolved fields, as in JUROS|C|5.00||||<null>, while a null account is written out as <null>
    // so that it can be told from an empty one.
    QStringList stagingQueryRows()
    {
        QStringList rows;
        for (const StagingRow &row : StagingQuery(database->connection()).rows())
            rows << QStringList{row.historico, row.tipo, row.valor.toDecimalText(), numberText(row.codigoHistoricoBancario),
                                row.codigoEspecieMovimento, row.tipoEspecieMovimento,
                                row.contaDebitoCredito.isNull() ? QStringLiteral("<null>") : row.contaDebitoCredito}
                        .join(u'|');
        return rows;
    }
};

TEST_P(ImportSequenceTest, FebrabanReadersStageTheirOwnColumns)
{
    // The same entry goes through three readers and differs in two staged columns. The blank
    // agency digit stays a blank for Bradesco and Sofisa but becomes null for the generic reader,
    // and the document 0000012345 loses its zeros for the first two but keeps them for the generic
    // one.
    const struct
    {
        ReaderKind reader;
        int bank;
        FebrabanVariant variant;
        const char *agencyDigit; // a blank digit as staged
        const char *document;
    } cases[] = {
        {ReaderKind::Bradesco, 237, FebrabanVariant::Bradesco, " ", "12345"},
        {ReaderKind::Sofisa, 637, FebrabanVariant::Sofisa, " ", "12345"},
        {ReaderKind::PadraoFebraban, 341, FebrabanVariant::Generic, "<null>", "0000012345"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(ReaderTraits::of(c.reader).routine);
        FebrabanEntry e = entry(QStringLiteral("Tarifa"), 1050, QStringLiteral("D"), QStringLiteral("0000012345"));
        e.bank = c.bank;
        e.agencyDigit = QStringLiteral(" ");
        const QByteArray file = febraban({e}, c.variant, 123456, u'D');
        // Bank 341 uses request() directly, with the registers the fixture already has; the other
        // banks need their own bank, agency and account first.
        const ImportRequest r = c.bank == 341 ? request(writeFile(QStringLiteral("f.ret"), file), Layout::Febraban)
                                              : requestFor(c.bank, writeFile(QStringLiteral("f.ret"), file), Layout::Febraban);
        // Bank and layout together pick the reader. Checking the choice first makes sure that the
        // expected row below is compared with the output of the reader the case names.
        ASSERT_EQ(chooseReader(r.layout, r.bankCode), c.reader);
        const Run result = run(r);
        EXPECT_EQ(result.outcome, Ended::Reviewed);
        EXPECT_EQ(result.reviews, 1);
        // The columns are bank, agency, its digit, account, its digit, day, amount, type,
        // description, document, balance, total debits and total credits. The single debit of
        // 10.50 is therefore also the debit total, and the credit total is 0.00. The description
        // arrives as Tarifa and is staged in capitals.
        EXPECT_EQ(stagedRows(), QStringList{QStringLiteral("%1|1234|%2|54321|0|2024-05-06|10.50|D|TARIFA|%3|-1234.56|10.50|0.00")
                                                .arg(c.bank)
                                                .arg(QLatin1String(c.agencyDigit), QLatin1String(c.document))});
        endImport();
    }
}

// Each reader's insert as the rows it leaves: which blanks become null, which zeros are removed, what the OFX insert
// makes positive, where a missing document comes from, and whether each insert commits the connection's pending work.
TEST_P(ImportSequenceTest, EachReadersInsertStagesItsOwnValuesAndCommitsWhereItDoes)
{
    // An entry built by hand, past any file parsing, so that the values seen afterwards are the
    // work of the insert alone. It has blanks around the text and the identifier, blank digits and
    // a negative amount, which make visible what each insert trims, nulls or turns positive. The
    // description stays in lower case in the expected rows, so the capitals seen after a full run
    // are not made by the insert.
    const auto stagedEntry = [](const char *document) {
        StatementEntry entry;
        entry.banco = 341;
        entry.agencia = 1234;
        entry.digitoAgencia = QStringLiteral(" ");
        entry.conta = 54321;
        entry.digitoConta = QStringLiteral(" ");
        entry.dataLancamento = Day;
        entry.valor = Cents(-1050);
        entry.tipo = QStringLiteral("D");
        entry.historico = QStringLiteral("  tarifa  ");
        entry.numeroDocumento = QLatin1String(document);
        entry.id = QStringLiteral(" FIT9 ");
        return entry;
    };
    const struct
    {
        ReaderKind reader;
        const char *zeros;   // "digito agencia|digito conta|valor|historico|documento|total debito" of the document 000123
        const char *noDocument; // the same fields of an entry with the document 0000, or without one
        bool kept;           // the inserts survive a rollback
    } cases[] = {
        {ReaderKind::Bradesco, " | |-10.50|tarifa|123|-3.00", " | |-10.50|tarifa|<null>|-3.00", false},
        {ReaderKind::Sofisa, " | |-10.50|tarifa|123|-3.00", " | |-10.50|tarifa|<null>|-3.00", true},
        {ReaderKind::PadraoFebraban, "<null>| |-10.50|tarifa|000123|-3.00", "<null>| |-10.50|tarifa|0000|-3.00", true},
        {ReaderKind::Ofx, "<null>|<null>|10.50|tarifa|000123|3.00", "<null>|<null>|10.50|tarifa|FIT9|3.00", true},
        {ReaderKind::Txt, " | |-10.50|tarifa|123|-3.00", " | |-10.50|tarifa|<null>|-3.00", false},
    };
    for (const auto &c : cases) {
        const ReaderTraits &traits = ReaderTraits::of(c.reader);
        SCOPED_TRACE(traits.routine);
        // No session runs here, so the test opens the transaction itself. What an insert does not
        // commit is then still pending when endImport() is called, and the count after it tells
        // the two kinds of reader apart.
        database->connection().startTransaction();
        StagingTables staging(database->connection(), traits);
        staging.empty();
        // Balance, total debits and total credits, in cents. They are stored with every staged
        // row, so they must be set before the first stage(). The debit total of -300 shows the
        // sign handling: the OFX insert writes 3.00, the other four write -3.00.
        staging.setBalances({Cents(), Cents(-300), Cents(700)});
        staging.stage(stagedEntry("000123"));
        // For OFX the second entry has an empty document, which the insert replaces by the trimmed
        // identifier, FIT9. The others get 0000: readers that strip zeros are left with nothing
        // and store null, and the generic reader keeps 0000 as it is.
        staging.stage(stagedEntry(c.reader == ReaderKind::Ofx ? "" : "0000"));
        QStringList fields;
        for (const QString &row : stagedRows())
            fields << QStringList{row.section(u'|', 2, 2), row.section(u'|', 4, 4), row.section(u'|', 6, 6),
                                  row.section(u'|', 8, 9), row.section(u'|', 11, 11)}
                          .join(u'|');
        // Both lists are sorted so that the comparison does not depend on the order in which the
        // two rows are read back.
        fields.sort();
        QStringList expected{QLatin1String(c.zeros), QLatin1String(c.noDocument)};
        expected.sort();
        EXPECT_EQ(fields, expected);
        endImport();
        EXPECT_EQ(count(QStringLiteral("VERTA_FIN.TEMP_EXTRATO_BANCARIO")), c.kept ? 2 : 0);
        // Rows that an insert committed outlive endImport() and would be counted in the next case,
        // so they are deleted here.
        database->exec(QStringLiteral("DELETE FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO"));
    }
}

TEST_P(ImportSequenceTest, StagedInsertsSurviveARollbackOnlyWhereTheReaderCommitsThem)
{
    // clean runs write no inconsistency, so only the inserts' own commits keep staged rows
    const struct
    {
        int bank;
        FebrabanVariant variant;
        bool kept;
    } cases[] = {{237, FebrabanVariant::Bradesco, false}, {637, FebrabanVariant::Sofisa, true}, {341, FebrabanVariant::Generic, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bank);
        FebrabanEntry e = entry(QStringLiteral("TARIFA"), 1050, QStringLiteral("D"));
        e.bank = c.bank;
        const QString path = writeFile(QStringLiteral("limpo.ret"), febraban({e}, c.variant));
        const ImportRequest r = c.bank == 341 ? request(path, Layout::Febraban) : requestFor(c.bank, path, Layout::Febraban);
        // With the text recognised and bank, agency and account registered, the run has nothing to
        // report. That matters for the count below, as the lambda on the next line confirms
        // through hasInconsistencies().
        recognise(c.bank, QStringLiteral("TARIFA"));
        const Run result = run(r, [](ImportSession &session) { EXPECT_FALSE(session.hasInconsistencies()); });
        ASSERT_EQ(result.outcome, Ended::Reviewed);
        endImport();
        EXPECT_EQ(count(QStringLiteral("VERTA_FIN.TEMP_EXTRATO_BANCARIO")), c.kept ? 1 : 0);
        // Needed after a reader that commits. If its row stayed, a later reader that expects 0
        // could find it again, because the rollback would also undo that reader's own emptying of
        // the table.
        database->exec(QStringLiteral("DELETE FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO"));
    }

    // TXT entries are staged with agency 123-5, so account 54321-0 is registered a second time
    // under that agency and selected by its key 101. Without it the run would report the agency or
    // the account and would not be a clean one.
    addAgency(11, 341, QStringLiteral("123"), QStringLiteral("5"));
    addAccount(101, 11, QStringLiteral("54321"), QStringLiteral("0"));
    TxtEntry t;
    t.description = QStringLiteral("TARIFA");
    ImportRequest r = request(writeFile(QStringLiteral("limpo.txt"), fileOf({txtEntry(t)})), Layout::Txt);
    r.sequencialContaCorrente = 101;
    const Run result = run(r, [](ImportSession &session) { EXPECT_FALSE(session.hasInconsistencies()); });
    ASSERT_EQ(result.outcome, Ended::Reviewed);
    endImport();
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.TEMP_EXTRATO_BANCARIO")), 0);
}

TEST_P(ImportSequenceTest, AFileOfTheWrongStructureIsRefusedBeforeThePreviousImportIsTouched)
{
    // The generic reader commits its inserts, so ANTERIOR survives the end of this run and serves
    // as the previous import that the refused files must leave alone.
    ASSERT_EQ(run(genericRequest({entry(QStringLiteral("ANTERIOR"), 100)})).outcome, Ended::Reviewed);
    const QStringList previous = stagedRows();
    ASSERT_EQ(previous.size(), 1);

    const QString detail = febrabanDetail(entry(QStringLiteral("NOVO"), 200), FebrabanVariant::Generic);
    TxtEntry t;
    // Three ways for a file to have the wrong structure: a detail line cut to 239 characters, an
    // empty line after the last record, and a TXT line that is one character longer than the line
    // before it. They share one message.
    const struct
    {
        QByteArray content;
        Layout layout;
    } cases[] = {
        {fileOf({febrabanFileHeader(), detail.left(239)}), Layout::Febraban},
        {fileOf({febrabanFileHeader(), detail, QString()}), Layout::Febraban},
        {fileOf({txtEntry(t), txtEntry(t) + u' '}), Layout::Txt},
    };
    for (const auto &c : cases) {
        const Run result = run(request(writeFile(QStringLiteral("ruim"), c.content), c.layout));
        EXPECT_EQ(result.outcome, Ended::Stopped);
        EXPECT_EQ(result.messages, QStringList{QStringLiteral("Estrutura do arquivo inválida!")});
        EXPECT_EQ(result.reviews, 0);
        // Checked while result still holds what the run returned, so the run itself must have
        // closed its transaction; a session ending later cannot hide an open one.
        EXPECT_FALSE(database->connection().inTransaction());
        EXPECT_EQ(stagedRows(), previous);
    }
}

// A file cut short or altered after the bank wrote it is refused by every reader before the staging tables are
// touched, saying what does not add up; the same file whole is staged entry by entry.
TEST_P(ImportSequenceTest, ACutOrAlteredFebrabanFileIsRefusedBeforeThePreviousImportIsTouched)
{
    ASSERT_EQ(run(genericRequest({entry(QStringLiteral("ANTERIOR"), 100)})).outcome, Ended::Reviewed);
    endImport();
    QStringList previous = stagedRows();

    const QStringList whole = linesOfFile(QStringLiteral(EXTRATO_FIXTURES_DIR "/import/febraban-341-completo.ret"));
    ASSERT_EQ(whole.size(), 34);
    QStringList cutInsideARecord = whole.mid(0, 21);
    cutInsideARecord.last().truncate(100);
    QStringList countsOneMore = whole;
    countsOneMore[32].replace(170, 6, QStringLiteral("000033"));
    QStringList debitsOneCentMore = whole;
    // Columns 177 to 194 of the lot trailer hold the debit total in cents. 443794 is 4.437,94, one
    // cent above the 4.437,93 that the entries add up to.
    debitsOneCentMore[32].replace(176, 18, QStringLiteral("000000000000443794"));
    const struct
    {
        const char *name;
        QStringList lines;
        const char *message;
    } refused[] = {
        {"cut after the 18th entry", whole.mid(0, 20),
         "Arquivo Inválido! O arquivo termina na linha 20 sem o trailer do lote que começa na linha 2 (registro tipo 5): o "
         "arquivo está incompleto. Por favor, verifique!"},
        {"cut inside the 19th entry", cutInsideARecord, "Estrutura do arquivo inválida!"},
        {"the lot trailer counts one record more", countsOneMore,
         "Arquivo Inválido! O trailer do lote na linha 33 conta 33 registros, mas o lote (linhas 2 a 33) tem 32. Por favor, "
         "verifique!"},
        {"debits one cent more", debitsOneCentMore,
         "Arquivo Inválido! O trailer do lote na linha 33 soma 4.437,94 em débitos, mas os lançamentos do lote somam 4.437,93. "
         "Por favor, verifique!"},
    };
    // Built once, before the loop, because requestFor() inserts registers. The path is left empty
    // and filled in for each file below, which is why the loop works on a copy of each request.
    const QList<ImportRequest> readers{requestFor(237, QString(), Layout::Febraban), requestFor(637, QString(), Layout::Febraban),
                                       request(QString(), Layout::Febraban)};
    for (ImportRequest r : readers) {
        SCOPED_TRACE(ReaderTraits::of(chooseReader(r.layout, r.bankCode)).routine);
        for (const auto &c : refused) {
            SCOPED_TRACE(c.name);
            r.filePath = writeFile(QStringLiteral("cortado.ret"), fileOf(c.lines));
            const Run result = run(r);
            EXPECT_EQ(result.outcome, Ended::Stopped);
            EXPECT_EQ(result.messages, QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(result.reviews, 0);
            EXPECT_FALSE(database->connection().inTransaction());
            EXPECT_EQ(stagedRows(), previous);
        }
        // The unaltered file shows that the refusals come from the cuts and changes. All 30
        // entries are staged by each reader, including the two chosen for banks 237 and 637.
        r.filePath = writeFile(QStringLiteral("inteiro.ret"), fileOf(whole));
        EXPECT_EQ(run(r).outcome, Ended::Reviewed);
        EXPECT_EQ(count(QStringLiteral("VERTA_FIN.TEMP_EXTRATO_BANCARIO")), 30);
        endImport();
        // What is left after endImport() depends on the reader, since not all of them commit their
        // inserts. It is read again here as the starting point that the next reader's refused
        // files must not change.
        previous = stagedRows();
    }
}

// An OFX file must close its transaction lists, its statements and the document; leaves need no closing tag, and what
// follows the closed document does not matter.
TEST_P(ImportSequenceTest, AnOfxFileThatEndsBeforeItsClosingTagsIsRefusedAndAWholeOneIsRead)
{
    ASSERT_EQ(run(genericRequest({entry(QStringLiteral("ANTERIOR"), 100)})).outcome, Ended::Reviewed);
    endImport();
    const QStringList previous = stagedRows();

    const QStringList sgml = linesOfFile(QStringLiteral(EXTRATO_FIXTURES_DIR "/import/extrato-sgml.ofx"));
    const QStringList xml = linesOfFile(QStringLiteral(EXTRATO_FIXTURES_DIR "/import/extrato-xml.ofx"));
    ASSERT_FALSE(sgml.isEmpty());
    ASSERT_FALSE(xml.isEmpty());
    // Returns the lines up to and including the one equal to the text. The match is on the whole
    // line, so a tag followed by a value needs the value as well. If nothing matches, indexOf()
    // gives -1 and the result is an empty list.
    const auto upTo = [](const QStringList &lines, const QString &text, int occurrence = 1) {
        qsizetype at = -1;
        for (int k = 0; k < occurrence; ++k)
            at = lines.indexOf(text, at + 1);
        return lines.mid(0, at + 1);
    };
    // Puts no line break after the last line. Cases that want one add it themselves, so files with
    // and without a final break are both covered.
    const auto joined = [](const QStringList &lines) { return lines.join(QStringLiteral("\r\n")).toUtf8(); };
    // %1 is the number of the last line present, equal to the size of the cut list, and %2 names
    // the element that should have been closed next. A cut inside a transaction is also reported
    // as an unclosed list, not as an unclosed transaction.
    const QString cut = QStringLiteral("Arquivo Inválido! O arquivo OFX termina na linha %1 antes de %2: o arquivo está incompleto. "
                                       "Por favor, verifique!");
    const QString list = QStringLiteral("fechar a lista de lançamentos (</BANKTRANLIST>)");
    const QStringList betweenTwo = upTo(sgml, QStringLiteral("</STMTTRN>"));
    const QStringList insideOne = upTo(sgml, QStringLiteral("<MEMO>PIX RECEBIDO JOAO"));
    const QStringList beforeStatementEnd = upTo(xml, QStringLiteral("</BANKTRANLIST>"));
    const QStringList beforeDocumentEnd = sgml.mid(0, sgml.size() - 1);
    const struct
    {
        const char *name;
        QByteArray file;
        QString message;
    } refused[] = {
        {"cut between two transactions", joined(betweenTwo) + "\r\n", cut.arg(betweenTwo.size()).arg(list)},
        {"cut inside a transaction", joined(insideOne), cut.arg(insideOne.size()).arg(list)},
        {"cut before the statement's end", joined(beforeStatementEnd) + "\r\n",
         cut.arg(beforeStatementEnd.size()).arg(QStringLiteral("fechar o extrato (</STMTRS>)"))},
        {"cut before the document's end", joined(beforeDocumentEnd) + "\r\n",
         cut.arg(beforeDocumentEnd.size()).arg(QStringLiteral("fechar o documento (</OFX>)"))},
    };
    ImportRequest r = request(QString(), Layout::Ofx);
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        r.filePath = writeFile(QStringLiteral("cortado.ofx"), c.file);
        const Run result = run(r);
        EXPECT_EQ(result.outcome, Ended::Stopped);
        EXPECT_EQ(result.messages, QStringList{c.message});
        EXPECT_EQ(result.reviews, 0);
        EXPECT_FALSE(database->connection().inTransaction());
        EXPECT_EQ(stagedRows(), previous);
    }

    // the statement aggregate of the SGML file, twice: two statements of one answer
    const QStringList statement = upTo(sgml, QStringLiteral("</STMTTRNRS>")).mid(sgml.indexOf(QStringLiteral("<STMTTRNRS>")));
    const QStringList twoStatements = upTo(sgml, QStringLiteral("</STMTTRNRS>")) + statement
        + sgml.mid(sgml.indexOf(QStringLiteral("</STMTTRNRS>")) + 1);
    const struct
    {
        const char *name;
        QByteArray file;
        int staged;
    } whole[] = {
        {"without closing tags of its leaves", joined(sgml) + "\r\n", 3},
        {"with closing tags", joined(xml) + "\r\n", 3},
        {"without a final line break", joined(sgml), 3},
        {"blank lines and spaces after the document", joined(xml) + "\r\n\r\n   \r\n\r\n", 3},
        {"two statements", joined(twoStatements) + "\r\n", 6},
    };
    for (const auto &c : whole) {
        SCOPED_TRACE(c.name);
        r.filePath = writeFile(QStringLiteral("inteiro.ofx"), c.file);
        const Run result = run(r);
        EXPECT_EQ(result.outcome, Ended::Reviewed) << result.messages.join(u'\n').toStdString();
        EXPECT_EQ(count(QStringLiteral("VERTA_FIN.TEMP_EXTRATO_BANCARIO")), c.staged);
        endImport();
    }
}

TEST_P(ImportSequenceTest, NothingInThePeriodStopsWithTheInformationAndRollsBack)
{
    ASSERT_EQ(run(genericRequest({entry(QStringLiteral("ANTERIOR"), 100)})).outcome, Ended::Reviewed);
    // The entries lie one day before and one day after the period of 6 to 7 May, so they are the
    // nearest days that must still be left out.
    ImportRequest r = genericRequest({entry(QStringLiteral("FORA"), 100, QStringLiteral("C"), QStringLiteral("1"), QDate(2024, 5, 5)),
                                      entry(QStringLiteral("FORA"), 100, QStringLiteral("C"), QStringLiteral("2"), QDate(2024, 5, 8))});
    r.periodOption = PeriodOption::OnlyPeriod;
    r.firstDay = QDate(2024, 5, 6);
    r.lastDay = QDate(2024, 5, 7);
    const Run result = run(r);
    EXPECT_EQ(result.outcome, Ended::Stopped);
    EXPECT_EQ(result.messages, QStringList{QStringLiteral("Não existe dados para o período selecionado.! ")});
    EXPECT_EQ(result.reviews, 0);
    EXPECT_FALSE(database->connection().inTransaction());
    EXPECT_TRUE(stagedRows().filter(QStringLiteral("FORA")).isEmpty());
}

TEST_P(ImportSequenceTest, BothPeriodBoundsAreIncludedAndBalancesComeFromTheWholeFile)
{
    QList<FebrabanEntry> entries;
    // One credit a day from the 5th to the 8th, of 5.00, 6.00, 7.00 and 8.00. The amount and the
    // document both carry the day, which makes it plain which entry was staged.
    for (int day = 5; day <= 8; ++day)
        entries << entry(QStringLiteral("DIA"), day * 100, QStringLiteral("C"), QString::number(day), QDate(2024, 5, day));
    ImportRequest r = request(writeFile(QStringLiteral("periodo.ret"), febraban(entries, FebrabanVariant::Generic, 999, u'D')),
                              Layout::Febraban);
    r.periodOption = PeriodOption::OnlyPeriod;
    // First and last day are the same, so the entry of the 7th is staged only if both bounds
    // belong to the period.
    r.firstDay = r.lastDay = QDate(2024, 5, 7);
    ASSERT_EQ(run(r).outcome, Ended::Reviewed);
    // The row has the credit of 7.00, but its credit total is 5 + 6 + 7 + 8 = 26.00: the totals
    // are taken before the period is applied. The balance -9.99 comes from the lot header.
    EXPECT_EQ(stagedRows(), QStringList{QStringLiteral("341|1234|5|54321|0|2024-05-07|7.00|C|DIA|7|-9.99|0.00|26.00")});
}

TEST_P(ImportSequenceTest, TheBankRuleOfBradescoAndSofisaMarksEveryStagedRowOfAnotherBank)
{
    for (const auto &[bank, variant, solucao] :
         {std::tuple{237, FebrabanVariant::Bradesco, "Verificar se o banco informado no arquivo é o 237 - Bradesco. "},
          std::tuple{637, FebrabanVariant::Sofisa, "Verificar se o banco informado no arquivo é o 637 - Sofisa. "}}) {
        SCOPED_TRACE(bank);
        // the details carry bank 341
        const QByteArray file = febraban({entry(QStringLiteral("A"), 100, QStringLiteral("C"), QStringLiteral("0000000001")),
                                          entry(QStringLiteral("B"), 200, QStringLiteral("C"), QStringLiteral("0000000002"))},
                                         variant);
        ASSERT_EQ(run(requestFor(bank, writeFile(QStringLiteral("banco.ret"), file), Layout::Febraban)).outcome,
                  Ended::Reviewed);
        // The texts A and B have no rule, so the run reports other kinds of rows too. Rows of the
        // bank rule start with the letter B, and filtering on it leaves one per staged entry, told
        // apart by the documents 1 and 2.
        QStringList bankRows;
        for (const QString &row : inconsistencyRows())
            if (row.startsWith(u'B'))
                bankRows << row;
        EXPECT_EQ(bankRows, (QStringList{QStringLiteral("B|Arquivo Inválido! Código do Banco não Confere!|%1|<null>|1|2024-05-06")
                                             .arg(QString::fromUtf8(solucao)),
                                         QStringLiteral("B|Arquivo Inválido! Código do Banco não Confere!|%1|<null>|2|2024-05-06")
                                             .arg(QString::fromUtf8(solucao))}));
        endImport();
    }
}

TEST_P(ImportSequenceTest, UnregisteredAgencyOrAccountGivesItsRowsWithTheTextsOfTheFile)
{
    recognise(341, QStringLiteral("TARIFA"));
    // Inconsistency rows read as kind letter|problem|solution|description|document|day. %1 is the
    // number with its digit as the file has it, such as 54321-0.
    const QString conta = QStringLiteral("C|A Conta Corrente informada na tela é diferente da que está no arquivo (%1)!|"
                                         "Voltar na tela principal e informar a Conta Corrente correta. |<null>|1|2024-05-06");
    const QString semConta = QStringLiteral("C|Conta Corrente não configurada no Sistema!|Cadastrar a Conta Corrente %1 no "
                                            "Cadastro de Conta Corrente. |<null>|1|2024-05-06");
    const QString semAgencia = QStringLiteral("A|Agência não configurada no Sistema!|Cadastrar a Agência %1 no Cadastro de "
                                              "Agência. |<null>|1|2024-05-06");

    FebrabanEntry e = entry(QStringLiteral("TARIFA"), 100, QStringLiteral("C"), QStringLiteral("1"));
    // The account of the file is registered, but under agency 1234-5. With an unknown agency it
    // cannot be found, so the agency row is followed by both account rows.
    e.agency = 999;
    ASSERT_EQ(run(genericRequest({e})).outcome, Ended::Reviewed);
    EXPECT_EQ(inconsistencyRows(), (QStringList{semAgencia.arg(QStringLiteral("999-5")), conta.arg(QStringLiteral("54321-0")),
                                                semConta.arg(QStringLiteral("54321-0"))}));

    endImport();
    // The agency is right again and the account is not, so only the two account rows remain, now
    // with the text 777-X.
    e.agency = 1234;
    e.account = 777;
    e.accountDigit = QStringLiteral("X");
    ASSERT_EQ(run(genericRequest({e})).outcome, Ended::Reviewed);
    EXPECT_EQ(inconsistencyRows(), (QStringList{conta.arg(QStringLiteral("777-X")), semConta.arg(QStringLiteral("777-X"))}));

    // an account digit left blank by the file matches a register digit 0, as a missing digit does
    e.account = 54321;
    e.accountDigit = QStringLiteral(" ");
    ASSERT_EQ(run(genericRequest({e})).outcome, Ended::Reviewed);
    EXPECT_EQ(inconsistencyRows(), QStringList());
}

TEST_P(ImportSequenceTest, HistoryRulesCarryTheBankSuffixesOfEachReader)
{
    const struct
    {
        int bank;
        FebrabanVariant variant;
        // suffixA ends the text of the H row and suffixB that of the second E row. They differ in
        // their spaces for bank 237 only, where suffixB has two at each end, and the comparison is
        // exact to the blank.
        const char *suffixA;
        const char *suffixB;
        const char *document; // as staged from 0000000007
    } cases[] = {
        {237, FebrabanVariant::Bradesco, " e Banco 237. ", "  e Banco 237.  ", "7"},
        {637, FebrabanVariant::Sofisa, " e Banco 637. ", " e Banco 637. ", "7"},
        {748, FebrabanVariant::Generic, " e Banco 748. ", " e Banco 748. ", "0000000007"},
    };
    addHistory(1, QStringLiteral("CRE"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bank);
        FebrabanEntry e = entry(QStringLiteral("TARIFA"), 100, QStringLiteral("D"), QStringLiteral("0000000007"));
        e.bank = c.bank;
        const ImportRequest r = requestFor(c.bank, writeFile(QStringLiteral("h.ret"), febraban({e}, c.variant)), Layout::Febraban);
        // an exact rule without a history for debits
        addRule(c.bank, QStringLiteral("TARIFA"), 0, 1, QVariant());
        ASSERT_EQ(run(r).outcome, Ended::Reviewed);
        const QString document = QString::fromLatin1(c.document);
        EXPECT_EQ(inconsistencyRows(),
                  (QStringList{
                      QStringLiteral("E|Espécie de Movimento Inválida!|A Espécie de Movimento encontrada para o histórico TARIFA é "
                                     "Débito. Esta não confere com a espécie  configurada no Sistema para o Histórico "
                                     "Correspondente . É necessário reconfigurar! |TARIFA|%1|2024-05-06")
                          .arg(document),
                      QStringLiteral("E|Histórico Bancário de Débito não configurado no Sistema!|Cadastrar o Histórico de Débito no "
                                     "Cadastro de Bancos na Guia Extrato Bancário para o campo Histórico Bancário Débito, para o "
                                     "histórico TARIFA%1|TARIFA|%2|2024-05-06")
                          .arg(QString::fromUtf8(c.suffixB), document),
                      QStringLiteral("H|Histórico Bancário não configurado no Sistema!|Cadastrar o Histórico Bancário Correspondente "
                                     "de Débito no Cadastro de Bancos na Guia Extrato Bancário, para o histórico TARIFA%1|<null>|%2|"
                                     "2024-05-06")
                          .arg(QString::fromUtf8(c.suffixA), document)}));
        endImport();
    }
}

TEST_P(ImportSequenceTest, AnEntryNoRuleRecognisesLacksHistoryAndKind)
{
    ASSERT_EQ(run(genericRequest({entry(QStringLiteral("pix recebido"), 100, QStringLiteral("C"), QStringLiteral("9"))})).outcome,
              Ended::Reviewed);
    // Two rows, where a rule without a history gives three: the row about a history missing from
    // the rule needs a rule that matched. The texts carry the description in capitals although the
    // file has it in lower case.
    EXPECT_EQ(inconsistencyRows(),
              (QStringList{QStringLiteral("E|Espécie de Movimento Inválida!|A Espécie de Movimento encontrada para o histórico PIX "
                                          "RECEBIDO é Crédito. Esta não confere com a espécie  configurada no Sistema para o "
                                          "Histórico Correspondente . É necessário reconfigurar! |PIX RECEBIDO|9|2024-05-06"),
                           QStringLiteral("H|Histórico Bancário não configurado no Sistema!|Cadastrar o Histórico Bancário "
                                          "Correspondente de Crédito no Cadastro de Bancos na Guia Extrato Bancário, para o "
                                          "histórico PIX RECEBIDO e Banco 341. |<null>|9|2024-05-06")}));
}

TEST_P(ImportSequenceTest, EachStagedEntryIsResolvedByOneRuleAtMost)
{
    addHistory(1, QStringLiteral("CRE"));
    addHistory(2, QStringLiteral("DEB"));
    addHistory(3, QStringLiteral("CRE"));
    addHistory(4, QStringLiteral("DEB"));
    addHistory(5, QStringLiteral("CRE"));
    // A rule of bank 1 is added below, so that bank has to be registered first.
    addBank(1);
    addRule(341, QStringLiteral("TED RECEBIDA"), 0, 1, 2);      // exact
    addRule(341, QStringLiteral("TED"), 1, 3, 4);               // a prefix of the same text
    addRule(341, QStringLiteral("DEP"), 1, 3, 4);               // two prefixes: the longer one wins
    addRule(341, QStringLiteral("DEPOSITO"), 1, 5, 4);
    addRule(341, QStringLiteral("ESTORNO"), 0, 2, 2);           // a credit rule whose kind is a debit
    addRule(341, QStringLiteral("DOC"), 1, 1, 2);               // a prefix ...
    addRule(1, QStringLiteral("DOC ENVIADO"), 0, 1, 2);         // ... shadowed by an exact rule of another bank
    addRule(341, QStringLiteral("JUROS"), 0, 1, 2, 0);          // switched off for statement import
    ASSERT_EQ(run(genericRequest({entry(QStringLiteral("TED RECEBIDA"), 100, QStringLiteral("C"), QStringLiteral("1")),
                                  entry(QStringLiteral("DEPOSITO CAIXA"), 200, QStringLiteral("C"), QStringLiteral("2")),
                                  entry(QStringLiteral("ESTORNO"), 300, QStringLiteral("C"), QStringLiteral("3")),
                                  entry(QStringLiteral("DOC ENVIADO"), 400, QStringLiteral("D"), QStringLiteral("4")),
                                  entry(QStringLiteral("JUROS"), 500, QStringLiteral("C"), QStringLiteral("5"))}))
                  .outcome,
              Ended::Reviewed);
    // TED RECEBIDA takes history 1 from the exact rule, not 3 from the prefix TED. DEPOSITO CAIXA
    // takes 5 from the longer prefix DEPOSITO. ESTORNO is a credit yet takes history 2, a debit
    // kind. JUROS and DOC ENVIADO stay unresolved but are still listed. Credits come before
    // debits, which is why DOC ENVIADO, fourth in the file, is last here.
    EXPECT_EQ(stagingQueryRows(), (QStringList{QStringLiteral("TED RECEBIDA|C|1.00|1|CRE|C|<null>"),
                                               QStringLiteral("DEPOSITO CAIXA|C|2.00|5|CRE|C|<null>"),
                                               QStringLiteral("ESTORNO|C|3.00|2|DEB|D|<null>"),
                                               QStringLiteral("JUROS|C|5.00||||<null>"),
                                               QStringLiteral("DOC ENVIADO|D|4.00||||<null>")}));
    // the credit whose rule gives a debit kind is reported instead of being left out
    EXPECT_TRUE(inconsistencyRows().contains(
        QStringLiteral("E|Espécie de Movimento Inválida!|A Espécie de Movimento encontrada para o histórico ESTORNO é Crédito. "
                       "Esta não confere com a espécie Débito configurada no Sistema para o Histórico Correspondente 2. É "
                       "necessário reconfigurar! |ESTORNO|3|2024-05-06")));
}

TEST_P(ImportSequenceTest, IdenticalEntriesAreOneRowOfTheStagingQueryWithTheSummedAmount)
{
    recognise(341, QStringLiteral("TARIFA"));
    const FebrabanEntry same = entry(QStringLiteral("TARIFA"), 125, QStringLiteral("D"), QStringLiteral("5"));
    ASSERT_EQ(run(genericRequest({same, same, entry(QStringLiteral("TARIFA"), 100, QStringLiteral("D"), QStringLiteral("6"))})).outcome,
              Ended::Reviewed);
    // The staging table keeps the three entries as they came. The query joins the two identical
    // ones, 1.25 + 1.25 = 2.50, while the third stays on its own because its document is 6 and not
    // 5.
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.TEMP_EXTRATO_BANCARIO")), 3);
    EXPECT_EQ(stagingQueryRows(),
              (QStringList{QStringLiteral("TARIFA|D|2.50|2|DEB|D|<null>"), QStringLiteral("TARIFA|D|1.00|2|DEB|D|<null>")}));
}

TEST_P(ImportSequenceTest, OnlyAStatementOnTheLastStagedDayIsReportedByTheImport)
{
    recognise(341, QStringLiteral("TARIFA"));
    const ImportRequest r = genericRequest({entry(QStringLiteral("TARIFA"), 100, QStringLiteral("C"), QStringLiteral("1"), QDate(2024, 5, 6)),
                                            entry(QStringLiteral("TARIFA"), 200, QStringLiteral("C"), QStringLiteral("2"), QDate(2024, 5, 7))});
    // The file covers 6 and 7 May. A statement on the 6th is not on the last staged day, so the
    // first run reports nothing.
    addStatement(1, Account, QDate(2024, 5, 6), QStringLiteral("A"));
    ASSERT_EQ(run(r).outcome, Ended::Reviewed);
    EXPECT_EQ(inconsistencyRows(), QStringList());

    endImport();
    // A statement on the 7th meets the last staged day. The row it causes carries document 2, the
    // entry of that day; the statement on the 6th, still registered, adds no row.
    addStatement(2, Account, QDate(2024, 5, 7), QStringLiteral("A"));
    ASSERT_EQ(run(r).outcome, Ended::Reviewed);
    EXPECT_EQ(inconsistencyRows(), QStringList{QStringLiteral("C|Já Existe Extrato Bancário para essa Data e Conta!|Excluir o "
                                                              "Extrato existente para a data 07/05/2024 e Conta 54321-0.|<null>|2|"
                                                              "2024-05-07")});
}

TEST_P(ImportSequenceTest, ConciliatedDaysAreListedForTheReviewButCancelAnOfxImport)
{
    recognise(341, QStringLiteral("TARIFA"));
    recognise(341, QStringLiteral("PIX"));
    // The statements marked C are the ones whose days are listed as conciliated. The one of 7 May
    // is marked A, and its day must not appear although the file has an entry on it.
    addStatement(1, Account, QDate(2024, 5, 6), QStringLiteral("C"));
    addStatement(2, Account, QDate(2024, 5, 12), QStringLiteral("C"));
    addStatement(3, Account, QDate(2024, 5, 7), QStringLiteral("A"));
    QList<FebrabanEntry> entries;
    // The days are out of order and the 12th comes twice, so the list can be right only if it is
    // sorted and has its duplicates removed.
    for (const int day : {12, 6, 7, 12})
        entries << entry(QStringLiteral("TARIFA"), day, QStringLiteral("C"), QString::number(day), QDate(2024, 5, day));
    const Run febrabanRun = run(genericRequest(entries));
    EXPECT_EQ(febrabanRun.outcome, Ended::Reviewed);
    EXPECT_EQ(febrabanRun.messages, QStringList());
    // text order, each day once
    EXPECT_EQ(column(QStringLiteral("SELECT CARACTER FROM VERTA.CLAUSULA_IN WHERE CHAVE = 7 ORDER BY CARACTER")),
              (QStringList{QStringLiteral("06/05/2024"), QStringLiteral("12/05/2024")}));
    endImport();

    // The file has the 12th before the 6th, while the message must name 06/05/2024 first. PIX is
    // recognised above, so the conciliated days are what cancels the import.
    const QByteArray ofx = ofxStatement(QStringLiteral("341"), QStringLiteral("54321-0"),
                                        {{QStringLiteral("CREDIT"), QDate(2024, 5, 12), QStringLiteral("1.00"), QStringLiteral("F1"),
                                          QString(), QStringLiteral("PIX")},
                                         {QStringLiteral("CREDIT"), QDate(2024, 5, 6), QStringLiteral("2.00"), QStringLiteral("F2"),
                                          QString(), QStringLiteral("PIX")}});
    const Run ofxRun = run(request(writeFile(QStringLiteral("extrato.ofx"), ofx), Layout::Ofx));
    EXPECT_EQ(ofxRun.outcome, Ended::Cancelled);
    EXPECT_EQ(ofxRun.reviews, 0);
    EXPECT_EQ(ofxRun.messages,
              QStringList{QStringLiteral("Processo Cancelado!\r ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) "
                                         "06/05/2024,12/05/2024 conciliado(s). É Necessário Desfazer a Conciliação Manualmente. "
                                         "Por favor verifique!")});
    EXPECT_FALSE(database->connection().inTransaction());
    // the OFX inserts committed themselves; the list written after them is rolled back
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.TEMP_EXTRATO_BANCARIO")), 2);
    // The two days left are those of the earlier Febraban run, not those of the cancelled OFX run.
    EXPECT_EQ(count(QStringLiteral("VERTA.CLAUSULA_IN"), QStringLiteral("CHAVE = 7")), 2);
}

TEST_P(ImportSequenceTest, AConversionErrorStopsTheRunWithTheEntriesStagedSoFar)
{
    QString bad = febrabanDetail(entry(QStringLiteral("B"), 1), FebrabanVariant::Generic);
    // Position 150 with length 18 is columns 151 to 168, as in the expected message. The
    // replacement is also 18 characters long, so the record keeps its width, passes the structure
    // check and fails when the amount is converted.
    bad.replace(150, 18, QStringLiteral("00000000000000012X"));
    const ImportRequest r = request(writeFile(QStringLiteral("conversao.ret"),
                                              febrabanFile({febrabanFileHeader(),
                                                            febrabanDetail(entry(QStringLiteral("A"), 1), FebrabanVariant::Generic), bad})),
                                    Layout::Febraban);
    // A conversion error leaves the import as an exception and not as an outcome, so the test
    // calls runImport() directly. ADD_FAILURE() is reached only if nothing was thrown.
    try {
        runImport(r);
        ADD_FAILURE() << "no conversion error";
    } catch (const ModuleError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Linha 3, campo valor (colunas 151-168): '00000000000000012X' não é um número."));
    }
    // the run holds nothing after its failure; the generic reader committed the entry before the bad one
    EXPECT_FALSE(database->connection().inTransaction());
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.TEMP_EXTRATO_BANCARIO")), 1);
}

TEST_P(ImportSequenceTest, AnEntryTheDatabaseRefusesIsNamedByItsLineAndTheEntriesBeforeItStayStaged)
{
    // the session's staging table refuses one description, as a constraint of the database would
    if (GetParam() == testsupport::Engine::Postgres) {
        // PostgreSQL does not look for functions in the temporary schema unless it is named, so
        // pg_temp is written out both here and in the trigger. The trigger is created once and
        // serves both cases below.
        database->exec(QStringLiteral("CREATE FUNCTION pg_temp.recusa() RETURNS trigger AS $$ BEGIN IF NEW.historico = 'RECUSADO' "
                                      "THEN RAISE EXCEPTION 'historico recusado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        database->exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON pg_temp.temp_extrato_bancario "
                                      "FOR EACH ROW EXECUTE FUNCTION pg_temp.recusa()"));
    } else {
        // In SQLite, RAISE(ABORT) undoes the failing statement and leaves the transaction open
        // with its earlier changes. The rows before the refused one therefore go away only if the
        // run rolls back itself.
        database->exec(QStringLiteral("CREATE TEMP TRIGGER recusa BEFORE INSERT ON temp_extrato_bancario "
                                      "WHEN NEW.historico = 'RECUSADO' BEGIN SELECT RAISE(ABORT, 'historico recusado'); END"));
    }
    const struct
    {
        int bank;
        FebrabanVariant variant;
        int kept; // the generic reader commits each staged entry, Bradesco does not
    } cases[] = {{341, FebrabanVariant::Generic, 2}, {237, FebrabanVariant::Bradesco, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bank);
        database->exec(QStringLiteral("DELETE FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO"));
        QStringList lines{febrabanFileHeader()};
        for (const char *description : {"PRIMEIRA", "SEGUNDA", "RECUSADO", "QUARTA"}) {
            FebrabanEntry e = entry(QLatin1String(description), 100, QStringLiteral("C"), QLatin1String(description));
            e.bank = c.bank;
            lines << febrabanDetail(e, c.variant);
        }
        const QString path = writeFile(QStringLiteral("recusa.ret"), febrabanFile(lines));
        const ImportRequest r = c.bank == 341 ? request(path, Layout::Febraban) : requestFor(c.bank, path, Layout::Febraban);
        try {
            runImport(r);
            ADD_FAILURE() << "no refusal";
        } catch (const ModuleError &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Linha 4: "))) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QStringLiteral("historico recusado"))) << error.message().toStdString();
        }
        // the failed run rolled back at once: what stays is what the reader committed entry by entry
        EXPECT_FALSE(database->connection().inTransaction());
        EXPECT_EQ(count(QStringLiteral("VERTA_FIN.TEMP_EXTRATO_BANCARIO")), c.kept);
    }
}

TEST_P(ImportSequenceTest, TxtEntriesKeepTheirCaseAndLoseLeadingZerosOfTheDocument)
{
    addAgency(11, 341, QStringLiteral("123"), QStringLiteral("5"));
    addAccount(101, 11, QStringLiteral("54321"), QStringLiteral("0"));
    // Three entries cover where the document comes from: 000123 is staged as 123; a document of
    // zeros gives way to the alternative 000456, staged as 456; with zeros in both, the column is
    // null. The copies are changed step by step, so noDocument is a debit as well.
    TxtEntry credit;
    credit.description = QStringLiteral("  Tarifa paga");
    credit.document = QStringLiteral("000123");
    credit.cents = 1000;
    TxtEntry debit = credit;
    debit.code = 150;
    debit.document = QStringLiteral("000000");
    debit.alternativeDocument = QStringLiteral("000456");
    debit.cents = 250;
    TxtEntry noDocument = debit;
    noDocument.alternativeDocument = QStringLiteral("000000");
    noDocument.cents = 1;
    ImportRequest r = request(writeFile(QStringLiteral("extrato.txt"),
                                        fileOf({txtBalance(4200, u'D'), txtEntry(credit), txtEntry(debit), txtEntry(noDocument)})),
                              Layout::Txt);
    r.sequencialContaCorrente = 101;
    ASSERT_EQ(run(r).outcome, Ended::Reviewed);
    // Debits add up to 2.50 + 0.01 = 2.51 and credits to 10.00, and the balance record of 4200
    // with D gives -42.00; the three rows repeat these figures. The description loses its leading
    // blanks but keeps its small letters, unlike in the Febraban readers.
    EXPECT_EQ(stagedRows(), (QStringList{QStringLiteral("341|123|5|54321|0|2024-05-06|0.01|D|Tarifa paga|<null>|-42.00|2.51|10.00"),
                                         QStringLiteral("341|123|5|54321|0|2024-05-06|10.00|C|Tarifa paga|123|-42.00|2.51|10.00"),
                                         QStringLiteral("341|123|5|54321|0|2024-05-06|2.50|D|Tarifa paga|456|-42.00|2.51|10.00")}));
}

TEST_P(ImportSequenceTest, OfxTransactionTypesBecomeMovementKindsAndMakeTheTotals)
{
    // The kind CH is made a credit before the import, and the positive CHECK with document 0005 is
    // expected as a C row. The negative one, 0004, is expected as D.
    database->exec(QStringLiteral("UPDATE VERTA_FIN.ESPECIE_MOVIMENTO SET TIPO = 'C' WHERE CODIGO_ESPECIE_MOVIMENTO = 'CH'"));
    const auto transaction = [](const char *type, const char *amount, const char *fitid, const char *checknum) {
        return OfxTransaction{QLatin1String(type), Day, QLatin1String(amount), QLatin1String(fitid), QLatin1String(checknum),
                              QStringLiteral("mov")};
    };
    const QByteArray ofx = ofxStatement(QStringLiteral("0"), QStringLiteral("54321-0"),
                                        {transaction("DEBIT", "-10.00", "F1", "100"), transaction("OTHER", "-5.00", "F2", ""),
                                         transaction("OTHER", "5,00", "F3", ""), transaction("CHECK", "-50.00", "F4", "0004"),
                                         transaction("CHECK", "50.00", "F5", "0005")});
    // BANKID 0: the bank comes from the code shown on the browser
    ASSERT_EQ(run(request(writeFile(QStringLiteral("tipos.ofx"), ofx), Layout::Ofx, QStringLiteral("0341"))).outcome,
              Ended::Reviewed);
    // debits -10 (DEBIT) + 5 (OTHER) - 50 (CHECK) + 50 (positive CHECK, under CHE) = -5; credits 5 (OTHER)
    EXPECT_EQ(stagedRows(), (QStringList{QStringLiteral("341|1234|5|54321|0|2024-05-06|50.00|D|MOV|0004|0.00|5.00|5.00"),
                                         QStringLiteral("341|1234|5|54321|0|2024-05-06|50.00|C|MOV|0005|0.00|5.00|5.00"),
                                         QStringLiteral("341|1234|5|54321|0|2024-05-06|10.00|D|MOV|100|0.00|5.00|5.00"),
                                         QStringLiteral("341|1234|5|54321|0|2024-05-06|5.00|D|MOV|F2|0.00|5.00|5.00"),
                                         QStringLiteral("341|1234|5|54321|0|2024-05-06|5.00|C|MOV|F3|0.00|5.00|5.00")}));
}

TEST_P(ImportSequenceTest, AnUnregisteredKindRefusesTheOfxFileBeforeAnythingIsStaged)
{
    ASSERT_EQ(run(genericRequest({entry(QStringLiteral("ANTERIOR"), 100)})).outcome, Ended::Reviewed);
    const QStringList previous = stagedRows();
    endImport();
    // Without CH the positive CHECK of the second case has no kind to refer to. POS needs no
    // preparation, because the registers do not have it.
    database->exec(QStringLiteral("DELETE FROM VERTA_FIN.ESPECIE_MOVIMENTO WHERE CODIGO_ESPECIE_MOVIMENTO = 'CH'"));
    const struct
    {
        const char *type;
        const char *amount;
        const char *code;
    } cases[] = {{"POS", "-1.00", "POS"}, {"CHECK", "1.00", "CH"}};
    for (const auto &c : cases) {
        // A valid CREDIT stands before the entry with the unregistered kind. OFX inserts commit
        // one by one, so if the kinds were checked during staging, this first entry would remain;
        // the unchanged rows below show that the check comes first.
        const QByteArray ofx = ofxStatement(QStringLiteral("341"), QStringLiteral("54321-0"),
                                            {{QStringLiteral("CREDIT"), Day, QStringLiteral("1.00"), QStringLiteral("F1"), QString(),
                                              QStringLiteral("OK")},
                                             {QLatin1String(c.type), Day, QLatin1String(c.amount), QStringLiteral("F2"), QString(),
                                              QStringLiteral("X")}});
        const Run result = run(request(writeFile(QStringLiteral("kind.ofx"), ofx), Layout::Ofx));
        EXPECT_EQ(result.outcome, Ended::Stopped);
        EXPECT_EQ(result.messages, QStringList{QStringLiteral("A Espécie de Movimento %1 não foi Cadastrada. Por favor, verique!")
                                                   .arg(QLatin1String(c.code))});
        EXPECT_FALSE(database->connection().inTransaction());
        EXPECT_EQ(stagedRows(), previous);
    }
}

TEST_P(ImportSequenceTest, AnOfxFileThatHoldsNoCurrentAccountStatementIsRefusedBeforeAnythingIsStaged)
{
    ASSERT_EQ(run(genericRequest({entry(QStringLiteral("ANTERIOR"), 100)})).outcome, Ended::Reviewed);
    const QStringList previous = stagedRows();
    endImport();
    // One complete debit, reused by the credit card and the no account cases. The latter therefore
    // has entries to import and is refused for its missing account alone.
    const QByteArray transaction = "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240506\n<TRNAMT>-1.00\n<FITID>1\n<MEMO>X\n</STMTTRN>\n";
    const struct
    {
        const char *name;
        QByteArray body;
        const char *message;
    } cases[] = {
        {"credit card", "<CCSTMTRS>\n<CCACCTFROM>\n<ACCTID>4111-1111-1111-1111\n</CCACCTFROM>\n" + transaction + "</CCSTMTRS>\n",
         "Arquivo Inválido! Este arquivo OFX é um extrato de cartão de crédito, não de conta corrente. Por favor, verifique!"},
        {"investment", "<INVSTMTRS>\n<INVACCTFROM>\n<ACCTID>778899\n</INVACCTFROM>\n</INVSTMTRS>\n",
         "Arquivo Inválido! Este arquivo OFX é um extrato de investimentos, não de conta corrente. Por favor, verifique!"},
        {"error answer", "<STMTTRNRS>\n<STATUS>\n<CODE>2000\n<SEVERITY>ERROR\n</STATUS>\n</STMTTRNRS>\n",
         "Arquivo Inválido! Este arquivo OFX não traz extrato: é a resposta de erro do banco, código 2000. Por favor, verifique!"},
        {"no account", "<STMTRS>\n<BANKTRANLIST>\n" + transaction + "</BANKTRANLIST>\n</STMTRS>\n",
         "Arquivo Inválido! Este arquivo OFX tem lançamentos, mas não informa a conta corrente a que pertencem. Por favor, "
         "verifique!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The body is wrapped in a closed <OFX> element, so these files are complete and are
        // refused for what they contain, not for being cut short.
        const Run result = run(request(writeFile(QStringLiteral("outro.ofx"), "<OFX>\n" + c.body + "</OFX>\n"), Layout::Ofx));
        EXPECT_EQ(result.outcome, Ended::Stopped);
        EXPECT_EQ(result.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(result.reviews, 0);
        EXPECT_FALSE(database->connection().inTransaction());
        EXPECT_EQ(stagedRows(), previous);
    }
}

// Values of a file that do not fit their staging columns are refused with the file's line, the field and the value,
// before the staging tables are touched.
TEST_P(ImportSequenceTest, AValueThatDoesNotFitItsStagingColumnIsRefusedWithItsLineFieldAndValue)
{
    ASSERT_EQ(run(genericRequest({entry(QStringLiteral("ANTERIOR"), 100)})).outcome, Ended::Reviewed);
    const QStringList previous = stagedRows();
    endImport();
    // One character more than the columns take: 81 against 80 for the document and 1001 against
    // 1000 for the description.
    const QString longId = QString(81, u'7');
    const QString longMemo = QString(1001, u'M');
    const struct
    {
        const char *name;
        QString bank;
        QString account;
        QString amount;
        QString fitid;
        QString memo;
        QString message;
    } cases[] = {
        {"account digit", QStringLiteral("341"), QStringLiteral("99999-12345678901"), QStringLiteral("-1.00"), QStringLiteral("F"),
         QStringLiteral("X"), QStringLiteral("Linha 5, campo dígito da conta: '12345678901' tem 11 caracteres, mais do que os 10 permitidos.")},
        {"routing number as bank", QStringLiteral("121000248"), QStringLiteral("54321-0"), QStringLiteral("-1.00"),
         QStringLiteral("F"), QStringLiteral("X"),
         QStringLiteral("Linha 4, campo banco: '121000248' tem 9 dígitos, mais do que os 5 permitidos.")},
        {"identifier as document", QStringLiteral("341"), QStringLiteral("54321-0"), QStringLiteral("-1.00"), longId,
         QStringLiteral("X"),
         QStringLiteral("Linha 7, campo documento: '%1' tem 81 caracteres, mais do que os 80 permitidos.").arg(longId)},
        {"memo", QStringLiteral("341"), QStringLiteral("54321-0"), QStringLiteral("-1.00"), QStringLiteral("F"), longMemo,
         QStringLiteral("Linha 7, campo histórico: '%1' tem 1001 caracteres, mais do que os 1000 permitidos.").arg(longMemo)},
        {"amount", QStringLiteral("341"), QStringLiteral("54321-0"), QStringLiteral("-12345678901234.00"), QStringLiteral("F"),
         QStringLiteral("X"),
         QStringLiteral("Linha 7, campo valor: '12345678901234' tem 14 dígitos, mais do que os 13 permitidos.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const OfxTransaction transaction{QStringLiteral("DEBIT"), Day, c.amount, c.fitid, QString(), c.memo};
        const QByteArray file = ofxStatement(c.bank, c.account, {transaction});
        // The refusal comes as an exception, so runImport() is called directly; the unchanged rows
        // after it show that nothing had been staged by then.
        try {
            runImport(request(writeFile(QStringLiteral("largo.ofx"), file), Layout::Ofx));
            ADD_FAILURE() << "not refused";
        } catch (const ModuleError &error) {
            EXPECT_EQ(error.message(), c.message);
        }
        endImport();
        EXPECT_EQ(stagedRows(), previous);
    }
}

TEST_P(ImportSequenceTest, TheOfxAccountIdentifierIsCutAndResolvedAgainstTheRegister)
{
    addBank(748);
    addAgency(748, 748, QStringLiteral("0101"), QVariant());
    addAccount(7480, 748, QStringLiteral("123456"), QStringLiteral("7"));
    addAgency(12, 341, QStringLiteral("77"), QStringLiteral("1"));
    addAccount(120, 12, QStringLiteral("8888"), QStringLiteral("22"));
    const struct
    {
        const char *bank;
        const char *identifier;
        int agency;          // the agency selected on the browser
        const char *staged;  // banco|agencia|digito|conta|digito
    } cases[] = {
        {"341", "54321-0", Agency, "341|1234|5|54321|0"},
        {"341", "54321 - 0 ", Agency, "341|1234|5|54321|0"},
        {"341", "1234/54321", Agency, "341|1234|5|54321|0"},   // number alone, the digit not compared
        {"341", "99999-9", Agency, "341|<null>|<null>|99999|9"},
        {"341", "771888822", 0, "341|77|1|8888|22"},           // agency, digit, account and two-digit digit as one number
        {"748", "1010000001234567", 748, "748|101|<null>|123456|7"}, // 16 characters: one zero in front, then cut
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.identifier);
        const QByteArray ofx = ofxStatement(QLatin1String(c.bank), QLatin1String(c.identifier),
                                            {{QStringLiteral("CREDIT"), Day, QStringLiteral("1.00"), QStringLiteral(" FIT 1 "),
                                              QString(), QStringLiteral("X")}});
        ImportRequest r = request(writeFile(QStringLiteral("conta.ofx"), ofx), Layout::Ofx);
        // 0 in the table stands for no agency selected and becomes a null value, so that 771888822
        // has to be resolved without help from the browser.
        r.sequencialAgencia = c.agency ? QVariant(c.agency) : QVariant();
        ASSERT_EQ(run(r).outcome, Ended::Reviewed);
        // An ASSERT and not an EXPECT, because first() on the next line must not be called on an
        // empty list.
        ASSERT_EQ(stagedRows().size(), 1);
        EXPECT_EQ(stagedRows().first().section(u'|', 0, 4), QLatin1String(c.staged));
        // without a check number the FITID, trimmed, is the document
        EXPECT_EQ(stagedRows().first().section(u'|', 9, 9), QStringLiteral("FIT 1"));
        endImport();
    }
}

} // namespace

// Supplies the engines that GetParam() returns. Without an instantiation the TEST_P bodies above
// would compile but not run.
EXTRATO_DATABASE_TEST_SUITE(ImportSequenceTest);
