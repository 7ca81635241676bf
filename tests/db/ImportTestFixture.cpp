/*
 * Builds bank statement files as text, seeds a test database and runs imports over them.
 * Fixed-width records come from chained FixedLine calls; febrabanFile closes a set of them with
 * trailers, and fileOf turns lines into bytes. ImportTest writes those bytes into its temporary
 * directory and wraps the path in a request, which runToReview runs before handing the staged
 * session to the test's steps. Staged entries and inconsistencies are then read back as joined
 * text for comparison. Register helpers insert through the fixture's connection and expect no
 * transaction to be open on it.
 */
#include "ImportTestFixture.h"

#include "InconsistencyRules.h"
#include "InconsistencyTable.h"
#include "Query.h"
#include "StagingQuery.h"

#include <QFile>
#include <QSet>

#include <algorithm>

namespace importtest {

// The stretch replaced is as long as the value, so the line keeps its width as long as the value
// ends inside it; a value running past the last column makes the line longer. Where fields
// overlap, the later call wins.
FixedLine &FixedLine::text(int firstColumn, const QString &value)
{
    m_text.replace(firstColumn - 1, value.size(), value);
    return *this;
}

FixedLine &FixedLine::number(int firstColumn, int width, qint64 value)
{
    // The width is a minimum: 1234 in width 5 becomes 01234, but a value with more digits is not
    // cut and covers the columns after its field.
    return text(firstColumn, QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')));
}

QString febrabanFileHeader()
{
    return FixedLine(240).number(1, 3, 341).text(8, QStringLiteral("0"));
}

// The amount takes columns 151 to 168 and its sign column 169, the same places a detail uses for
// its own. That is why febrabanFile has to check the record type before it adds an amount to the
// totals.
QString febrabanLotHeader(qint64 balanceCents, QChar sign)
{
    return FixedLine(240).number(1, 3, 341).text(8, QStringLiteral("1")).number(151, 18, balanceCents).text(169, sign);
}

QString febrabanDetail(const FebrabanEntry &entry, FebrabanVariant variant)
{
    FixedLine line(240);
    // Several fields touch: agency 53 to 57 with its digit at 58, account 59 to 70 with its digit
    // at 71, date 143 to 150, cents 151 to 168 and type at 169. An empty digit replaces nothing
    // and leaves its column blank.
    line.number(1, 3, entry.bank)
        .text(8, QStringLiteral("3"))
        .number(53, 5, entry.agency)
        .text(58, entry.agencyDigit)
        .number(59, 12, entry.account)
        .text(71, entry.accountDigit)
        .text(143, entry.date.toString(QStringLiteral("ddMMyyyy")))
        .number(151, 18, entry.cents)
        .text(169, entry.type);
    // The cuts keep a long text out of the neighbouring field. Bradesco and Sofisa share a
    // description in 177 to 201 and differ in where the document starts, 212 or 202.
    switch (variant) {
    case FebrabanVariant::Bradesco:
        line.text(177, entry.description.left(25)).text(212, entry.document.left(10));
        break;
    case FebrabanVariant::Sofisa:
        line.text(177, entry.description.left(25)).text(202, entry.document.left(10));
        break;
    // The description starts four columns later here, so it is cut to 21 to end at 201, and the
    // document may fill 202 to 240, the end of the line.
    case FebrabanVariant::Generic:
        line.text(181, entry.description.left(21)).text(202, entry.document.left(39));
        break;
    }
    return line;
}

QString febrabanLotTrailer(qint64 debitCents, qint64 creditCents, std::optional<int> records)
{
    FixedLine line(240);
    line.number(1, 3, 341).text(8, QStringLiteral("5")).number(177, 18, debitCents).number(195, 18, creditCents);
    // Without a count, columns 171 to 176 stay blank, which is different from a count of zero.
    if (records)
        line.number(171, 6, *records);
    return line;
}

QString febrabanFileTrailer(int lots, int records)
{
    return FixedLine(240).number(1, 3, 341).text(4, QStringLiteral("9999")).text(8, QStringLiteral("9")).number(18, 6, lots).number(24, 6, records);
}

QByteArray febrabanFile(const QStringList &records)
{
    QStringList lines = records;
    // The record type is column 8, index 7. A line shorter than that gives an empty text, which
    // matches no type.
    const auto typeOf = [](const QString &line) { return line.mid(7, 1); };
    // A lot trailer that the caller put last is kept as given and its sums are not checked, so a
    // test can pass totals that disagree with the details. An empty list also enters here and gets
    // a trailer with zero sums and a count of 1.
    if (lines.isEmpty() || typeOf(lines.last()) != u"5") {
        qint64 debits = 0;
        qint64 credits = 0;
        int lotRecords = 1; // the trailer
        // Walks back over the last lot only, stopping at the previous lot's trailer or at the file
        // header, neither of which is counted. A file header, a lot header and details of 1000 C
        // and 250 D give a count of 4, debits of 250 and credits of 1000.
        for (qsizetype k = lines.size() - 1; k >= 0 && typeOf(lines[k]) != u"5" && typeOf(lines[k]) != u"0"; --k) {
            ++lotRecords;
            bool number = false;
            const qint64 cents = lines[k].mid(150, 18).toLongLong(&number);
            const QString direction = lines[k].mid(168, 1);
            // The lot header was counted above but must not be summed, as its balance sits in
            // these same columns. A detail whose direction is neither D nor C is counted and adds
            // nothing.
            if (typeOf(lines[k]) == u"3" && number && (direction == u"D" || direction == u"C"))
                (direction == u"D" ? debits : credits) += cents;
        }
        lines << febrabanLotTrailer(debits, credits, lotRecords);
    }
    // Lots are counted by their trailers, so this has to come after the missing one is appended.
    const auto lots = std::count_if(lines.cbegin(), lines.cend(), [&](const QString &line) { return typeOf(line) == u"5"; });
    // The extra one is the file trailer itself, not yet in the list. Five lines before it, as in a
    // file header, a lot header, two details and a lot trailer, give 1 lot and 6 records.
    lines << febrabanFileTrailer(int(lots), int(lines.size()) + 1);
    return fileOf(lines);
}

QString txtBalance(qint64 balanceCents, QChar sign)
{
    return FixedLine(200).text(1, QStringLiteral("1")).number(87, 18, balanceCents).text(105, sign);
}

// The description is cut to its 25 columns, but the two documents are not. A document longer than
// six characters runs into the date at column 81, which is placed later and overwrites it; a
// longer alternative document extends the line past 200.
QString txtEntry(const TxtEntry &entry)
{
    return FixedLine(200)
        .text(1, QStringLiteral("2"))
        .number(18, 3, entry.agency)
        .text(21, entry.agencyDigit)
        .number(22, 19, entry.account)
        .text(41, entry.accountDigit)
        .number(43, 3, entry.code)
        .text(50, entry.description.left(25))
        .text(75, entry.document)
        .text(81, entry.date.toString(QStringLiteral("ddMMyy")))
        .number(87, 18, entry.cents)
        .number(192, 3, entry.bank)
        .text(195, entry.alternativeDocument);
}

QByteArray ofxStatement(const QString &bankId, const QString &accountId, const QList<OfxTransaction> &transactions)
{
    QStringList lines{QStringLiteral("OFXHEADER:100"), QStringLiteral("ENCODING:USASCII"), QStringLiteral("<OFX>"),
                      QStringLiteral("<BANKID>%1</BANKID>").arg(bankId), QStringLiteral("<ACCTID>%1</ACCTID>").arg(accountId),
                      QStringLiteral("<BANKTRANLIST>")};
    for (const OfxTransaction &t : transactions) {
        lines << QStringLiteral("<STMTTRN>") << QStringLiteral("<TRNTYPE>%1</TRNTYPE>").arg(t.type)
              << QStringLiteral("<DTPOSTED>%1</DTPOSTED>").arg(t.date.toString(QStringLiteral("yyyyMMdd")))
              << QStringLiteral("<TRNAMT>%1</TRNAMT>").arg(t.amount) << QStringLiteral("<FITID>%1</FITID>").arg(t.fitid)
              // the fixed-order reader takes the line after FITID as the check number's place
              << (t.checknum.isEmpty() ? QStringLiteral("<NAME>SEM CHEQUE</NAME>")
                                       : QStringLiteral("<CHECKNUM>%1</CHECKNUM>").arg(t.checknum))
              << QStringLiteral("<MEMO>%1</MEMO>").arg(t.memo) << QStringLiteral("</STMTTRN>");
    }
    lines << QStringLiteral("</BANKTRANLIST>") << QStringLiteral("</OFX>");
    return fileOf(lines);
}

// An empty list still yields one CR LF, not an empty file.
QByteArray fileOf(const QStringList &lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QStringList linesOfFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives the same empty list as an empty one, so a caller that must tell
    // them apart has to check the file itself.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n"));
    // A final line end leaves one empty piece after the split, which is not a line. Only that one
    // goes, so blank lines before it are kept. The split returns at least one piece even for an
    // empty file, so last() has something to look at.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

// The base SetUp comes first because the inserts use its database. The order then follows the
// keys: the account names company 1 and the agency, and the agency names bank 341. A failed
// ASSERT_TRUE leaves before any register is added.
void ImportTest::SetUp()
{
    DatabaseTest::SetUp();
    ASSERT_TRUE(files.isValid());
    database->exec(QStringLiteral("INSERT INTO VERTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Alfa')"));
    addBank(341);
    addAgency(Agency, 341, QStringLiteral("1234"), QStringLiteral("5"));
    addAccount(Account, Agency, QStringLiteral("54321"), QStringLiteral("0"));
    addKind(QStringLiteral("DEB"), QStringLiteral("D"));
    addKind(QStringLiteral("CRE"), QStringLiteral("C"));
    addKind(QStringLiteral("CHE"), QStringLiteral("D"));
    addKind(QStringLiteral("CH"), QStringLiteral("D"));
}

void ImportTest::endImport()
{
    importer::DesfazTransacao(database->connection());
}

// Called first by each add helper. The check is an EXPECT, so the test is marked as failed but the
// insert still goes ahead; call endImport before adding registers after a run that left its
// transaction open.
void ImportTest::registering()
{
    EXPECT_FALSE(database->connection().inTransaction()) << "the next import would roll this register back";
}

void ImportTest::addBank(int code)
{
    registering();
    database->exec(QStringLiteral("INSERT INTO VERTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (:c, :n)"),
                   {{QStringLiteral("c"), code}, {QStringLiteral("n"), QStringLiteral("Banco %1").arg(code)}});
}

void ImportTest::addAgency(int key, int bank, const QString &code, const QVariant &digit)
{
    registering();
    database->exec(QStringLiteral("INSERT INTO VERTA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO, NOME) "
                                  "VALUES (:k, :b, :c, :d, 'Agência')"),
                   {{QStringLiteral("k"), key}, {QStringLiteral("b"), bank}, {QStringLiteral("c"), code}, {QStringLiteral("d"), digit}});
}

// The company is fixed at 1, the one SetUp inserts, and the account is always added with ATIVA
// 'S'.
void ImportTest::addAccount(int key, int agency, const QString &number, const QVariant &digit)
{
    registering();
    database->exec(QStringLiteral("INSERT INTO VERTA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, "
                                  "NUMERO_CONTA, DIGITO, NOME, CODIGO_EMPRESA, ATIVA) VALUES (:k, :a, :n, :d, 'Movimento', 1, 'S')"),
                   {{QStringLiteral("k"), key}, {QStringLiteral("a"), agency}, {QStringLiteral("n"), number}, {QStringLiteral("d"), digit}});
}

void ImportTest::addKind(const QString &code, const QVariant &type)
{
    registering();
    database->exec(QStringLiteral("INSERT INTO VERTA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, TIPO, COMPENSACAO) "
                                  "VALUES (:c, :t, 0)"),
                   {{QStringLiteral("c"), code}, {QStringLiteral("t"), type}});
}

// Arguments left as a default QVariant are bound as SQL nulls, so a history can exist without an
// empenho or objeto de custo.
void ImportTest::addHistory(int code, const QVariant &kind, const QVariant &empenho, const QVariant &objetoCusto)
{
    registering();
    database->exec(QStringLiteral("INSERT INTO VERTA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, "
                                  "CODIGO_ESPECIE_MOVIMENTO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO) VALUES (:c, 'Histórico', :k, :e, :o)"),
                   {{QStringLiteral("c"), code}, {QStringLiteral("k"), kind}, {QStringLiteral("e"), empenho},
                    {QStringLiteral("o"), objetoCusto}});
}

void ImportTest::addRule(int bank, const QString &text, int form, const QVariant &creditHistory,
                         const QVariant &debitHistory, const QVariant &atualiza)
{
    registering();
    database->exec(QStringLiteral("INSERT INTO VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO (CODIGO_BANCO, HISTORICO_CORRESPONDENTE, "
                                  "FORMA_BUSCA_HIST_BANCARIO, CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB, "
                                  "ATUALIZA_EXTRATO) VALUES (:b, :t, :f, :c, :d, :a)"),
                   {{QStringLiteral("b"), bank}, {QStringLiteral("t"), text}, {QStringLiteral("f"), form},
                    {QStringLiteral("c"), creditHistory}, {QStringLiteral("d"), debitHistory}, {QStringLiteral("a"), atualiza}});
}

void ImportTest::addStatement(int id, int account, const QDate &day, const QString &situacao)
{
    registering();
    database->exec(QStringLiteral("INSERT INTO VERTA_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "
                                  "DATA_MOVIMENTO, SITUACAO, ORIGEM) VALUES (:i, :a, :d, :s, 'M')"),
                   {{QStringLiteral("i"), id}, {QStringLiteral("a"), account}, {QStringLiteral("d"), day},
                    {QStringLiteral("s"), situacao}});
}

// A failed or short write marks the test as failed but still returns the path. The file closes
// when the function returns, so its content is flushed before the caller can use the path. Writing
// the same name again replaces the earlier content.
QString ImportTest::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = files.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

importer::ImportRequest ImportTest::request(const QString &path, importer::Layout layout, const QString &bankCode)
{
    importer::ImportRequest request;
    request.filePath = path;
    request.layout = layout;
    // Both days are the date the test runs, while the entry structs default to 6 May 2024. A test
    // that depends on the period sets these fields on the returned request.
    request.firstDay = request.lastDay = QDate::currentDate();
    request.sequencialContaCorrente = Account;
    request.sequencialAgencia = Agency;
    request.bankCode = bankCode;
    return request;
}

// Table and condition are joined into the statement as plain SQL, so the condition carries its own
// quotes and omits the WHERE. An empty condition counts the whole table.
int ImportTest::count(const QString &table, const QString &condition)
{
    return database->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table
                            + (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition))
        .toInt();
}

QStringList ImportTest::stagedRows()
{
    // The positions tested below follow this column list: 0, 1 and 3 are numbers, 5 is the date,
    // and 6 and 10 to 12 are amounts. Adding or moving a column means changing those positions
    // too. Rows equal in day, document and amount come in no fixed order.
    db::Query query(database->connection(),
                    QStringLiteral("SELECT banco, agencia, digito_agencia, conta, digito_conta, data_lancamento, valor, tipo,\n"
                                   "       historico, numero_documento, saldo_inicial, total_debito, total_credito\n"
                                   "FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO\n"
                                   "ORDER BY data_lancamento, numero_documento NULLS FIRST, valor"));
    const QSet<int> money{6, 10, 11, 12};
    QStringList rows;
    for (query.open(); !query.eof(); query.next()) {
        QStringList fields;
        for (int i = 0; i < query.fieldCount(); ++i) {
            const QVariant value = query.value(i);
            // Nulls are caught before any conversion, so a missing amount shows as <null> and
            // cannot be mistaken for zero.
            if (value.isNull())
                fields << QStringLiteral("<null>");
            else if (money.contains(i))
                fields << importer::Cents::fromVariant(value).toDecimalText();
            else if (i == 5)
                fields << importer::dateOf(value).toString(Qt::ISODate);
            else if (i == 0 || i == 1 || i == 3)
                fields << importer::numberText(value);
            else
                fields << value.toString();
        }
        rows << fields.join(u'|');
    }
    return rows;
}

QStringList ImportTest::inconsistencyRows()
{
    QStringList rows;
    for (const importer::Inconsistency &row : importer::InconsistencyTable(database->connection()).rows())
        rows << QStringList{row.tipo, row.erro, row.solucao, row.historico.isNull() ? QStringLiteral("<null>") : row.historico,
                            row.numeroDocumento.isNull() ? QStringLiteral("<null>") : row.numeroDocumento,
                            row.dataMovimento.toString(Qt::ISODate)}
                    .join(u'|');
    // Sorts the finished texts, so tipo decides first and then erro; expected lists must be
    // written in that order.
    rows.sort();
    return rows;
}

QStringList ImportTest::column(const QString &sql)
{
    return database->column(sql);
}

// Only a staged outcome calls the steps and returns a session; after any other outcome the session
// pointer is null and reviews stays 0. The run's notice is collected whatever the outcome.
ReviewedRun runToReview(const importer::ImportRequest &request, const ReviewSteps &steps, importer::ImportProgress *progress)
{
    importer::RunResult run = importer::runImport(request, progress);
    ReviewedRun result;
    if (run.notice)
        result.messages << run.notice->text;
    switch (run.outcome) {
    case importer::RunOutcome::InputRefused:
        result.ended = Ended::InputRefused;
        break;
    case importer::RunOutcome::Stopped:
        result.ended = Ended::Stopped;
        break;
    case importer::RunOutcome::Cancelled:
        result.ended = Ended::Cancelled;
        break;
    case importer::RunOutcome::Staged:
        ++result.reviews;
        if (steps)
            steps(*run.session);
        // Read after the steps, so a commit made by them shows as Committed, and before the
        // session is moved into the result, which leaves run.session null.
        result.ended = run.session->committed() ? Ended::Committed : Ended::Reviewed;
        result.session = std::move(run.session);
        break;
    }
    return result;
}

QString told(const std::optional<Notice> &notice)
{
    return notice ? notice->text : QString();
}

} // namespace importtest
