// Reading the fixed-width files without a database: lines, fields, balances and entries.
#include "FebrabanFile.h"
#include "ImportTestFixture.h"
#include "ModuleError.h"
#include "ReaderTraits.h"
#include "TxtFile.h"

#include <gtest/gtest.h>

using namespace importer;
using namespace importtest;

namespace {

QList<StatementEntry> entriesOf(const FebrabanFile &file, const Period &period = {QDate(1890, 1, 1), QDate(2300, 1, 1)})
{
    QList<StatementEntry> entries;
    file.forEachEntry(period, [&entries](const StatementEntry &entry) { entries << entry; });
    return entries;
}

QList<StatementEntry> entriesOf(const TxtFile &file, const Period &period = {QDate(1890, 1, 1), QDate(2300, 1, 1)})
{
    QList<StatementEntry> entries;
    file.forEachEntry(period, [&entries](const StatementEntry &entry) { entries << entry; });
    return entries;
}

QString conversionError(const std::function<void()> &action)
{
    try {
        action();
    } catch (const ModuleError &error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

const FebrabanColumns &columnsOf(ReaderKind kind)
{
    return ReaderTraits::of(kind).febrabanColumns;
}

// A whole Febraban file as a bank writes it: file header, one lot of 30 segment-E details (lines 3 to 32) with its lot
// trailer on line 33 (32 records, debits 4.437,93, credits 9.698,16), and the file trailer on line 34 (1 lot, 34 records).
QStringList wholeFebraban()
{
    return linesOfFile(QStringLiteral(EXTRATO_FIXTURES_DIR "/import/febraban-341-completo.ret"));
}

// The line (1-based) with a field rewritten.
QStringList rewritten(QStringList lines, int line, int firstColumn, const QString &value)
{
    lines[line - 1].replace(firstColumn - 1, value.size(), value);
    return lines;
}

QString zeroFilled(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

TEST(ImportFixedWidthRecord, FieldsConvertOrNameTheLineFieldAndColumns)
{
    const QString line = FixedLine(50)
                             .text(1, QStringLiteral(" 0042 "))
                             .text(7, QStringLiteral("12A4"))
                             .text(11, QStringLiteral("31022024"))
                             .text(19, QStringLiteral("311224"))
                             .text(25, QStringLiteral("99999999999999999999"));
    const FixedWidthRecord record(line, 3);
    EXPECT_EQ(record.integer({"agência", 1, 6}), 42);
    EXPECT_EQ(record.cents({"valor", 2, 4}).toDecimalText(), QStringLiteral("0.42"));
    EXPECT_EQ(record.date({"data", 19, 6}, u"20"), QDate(2024, 12, 31));
    EXPECT_EQ(conversionError([&] { record.integer({"valor", 7, 4}); }),
              QStringLiteral("Linha 3, campo valor (colunas 7-10): '12A4' não é um número."));
    EXPECT_EQ(conversionError([&] { record.date({"data do lançamento", 11, 8}); }),
              QStringLiteral("Linha 3, campo data do lançamento (colunas 11-18): '31022024' não é uma data válida."));
    EXPECT_EQ(conversionError([&] { record.integer({"agência", 45, 6}); }),
              QStringLiteral("Linha 3, campo agência (colunas 45-50): '' não é um número."));
    EXPECT_EQ(conversionError([&] { record.integer({"conta", 25, 20}); }),
              QStringLiteral("Linha 3, campo conta (colunas 25-44): '99999999999999999999' é um número grande demais."));
}

TEST(ImportFebrabanFile, BalanceOfTheLastLotHeaderAndTotalsOfTheLastTrailer)
{
    const struct
    {
        const char *name;
        QStringList lines;
        const char *saldo;
        const char *debito;
        const char *credito;
    } cases[] = {
        {"debit balance", {febrabanLotHeader(123456, u'D'), febrabanLotTrailer(1000, 2050)}, "-1234.56", "10.00", "20.50"},
        {"credit balance", {febrabanLotHeader(123456, u'C')}, "1234.56", "0.00", "0.00"},
        {"last lot wins",
         {febrabanLotHeader(100, u'C'), febrabanLotTrailer(1, 2), febrabanLotHeader(300, u'D'), febrabanLotTrailer(3, 4)},
         "-3.00", "0.03", "0.04"},
        // eighteen digits of cents stay exact
        {"large amounts", {febrabanLotHeader(999999999999999999, u'C')}, "9999999999999999.99", "0.00", "0.00"},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = fileOf(c.lines);
        FebrabanFile file(bytes, columnsOf(ReaderKind::PadraoFebraban));
        ASSERT_TRUE(file.readBalances()) << c.name;
        EXPECT_EQ(file.balances().saldoInicial.toDecimalText(), QLatin1String(c.saldo)) << c.name;
        EXPECT_EQ(file.balances().totalDebito.toDecimalText(), QLatin1String(c.debito)) << c.name;
        EXPECT_EQ(file.balances().totalCredito.toDecimalText(), QLatin1String(c.credito)) << c.name;
    }
}

TEST(ImportFebrabanFile, AnyLineNotExactly240CharactersLongRefusesTheFile)
{
    const QString good = febrabanLotHeader(0, u'C');
    const QList<QByteArray> refused{
        fileOf({good, good.left(239)}),
        fileOf({good + u' '}),
        fileOf({good, QString()}),               // the last line empty
        fileOf({FixedLine(200).text(8, QStringLiteral("9"))}), // a line of an ignored type
    };
    for (const QByteArray &bytes : refused) {
        EXPECT_FALSE(FebrabanFile(bytes, columnsOf(ReaderKind::Bradesco)).readBalances());
    }
    const QByteArray bytes = fileOf({febrabanFileHeader(), good});
    EXPECT_TRUE(FebrabanFile(bytes, columnsOf(ReaderKind::Bradesco)).readBalances());
}

// A file cut short loses its trailers; a file altered after the bank wrote it no longer adds up to them. Whole files,
// also with counts their trailers leave blank, several lots or several files one after the other, pass.
TEST(ImportFebrabanFile, ACutOrAlteredFileIsToldByItsTrailers)
{
    const QStringList whole = wholeFebraban();
    ASSERT_EQ(whole.size(), 34);
    QStringList withoutDetail = whole;
    withoutDetail.removeAt(9);
    QStringList twoLots = whole.mid(0, 33) + whole.mid(1, 32);
    twoLots << rewritten(whole, 34, 18, zeroFilled(2, 6) + zeroFilled(66, 6)).last();
    const struct
    {
        const char *name;
        QStringList lines;
        const char *problem; // nullptr: the file is whole
    } cases[] = {
        {"whole", whole, nullptr},
        {"counts left blank", rewritten(rewritten(whole, 33, 171, QString(6, u' ')), 34, 18, QString(12, u' ')), nullptr},
        {"two lots", twoLots, nullptr},
        {"two files one after the other", whole + whole, nullptr},
        {"cut after the 18th entry", whole.mid(0, 20),
         "O arquivo termina na linha 20 sem o trailer do lote que começa na linha 2 (registro tipo 5): o arquivo está "
         "incompleto."},
        {"cut before the file trailer", whole.mid(0, 33),
         "O arquivo termina na linha 33 sem o trailer do arquivo (registro tipo 9): o arquivo está incompleto."},
        {"an entry lost", withoutDetail, "O trailer do lote na linha 32 conta 32 registros, mas o lote (linhas 2 a 32) tem 31."},
        {"the lot trailer counts one record more", rewritten(whole, 33, 171, zeroFilled(33, 6)),
         "O trailer do lote na linha 33 conta 33 registros, mas o lote (linhas 2 a 33) tem 32."},
        {"the file trailer counts one record more", rewritten(whole, 34, 24, zeroFilled(35, 6)),
         "O trailer do arquivo na linha 34 conta 35 registros, mas o arquivo tem 34."},
        {"the file trailer counts one lot more", rewritten(whole, 34, 18, zeroFilled(2, 6)),
         "O trailer do arquivo na linha 34 conta 2 lotes, mas o arquivo tem 1."},
        {"debit sum one cent more", rewritten(whole, 33, 177, zeroFilled(443794, 18)),
         "O trailer do lote na linha 33 soma 4.437,94 em débitos, mas os lançamentos do lote somam 4.437,93."},
        {"a credit entry one cent more", rewritten(whole, 3, 151, zeroFilled(125001, 18)),
         "O trailer do lote na linha 33 soma 9.698,16 em créditos, mas os lançamentos do lote somam 9.698,17."},
        {"a lot without its trailer before the next", whole.mid(0, 32) + whole.mid(1, 33),
         "O lote que começa na linha 2 não tem trailer de lote (registro tipo 5) antes do lote seguinte, na linha 33."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = fileOf(c.lines);
        FebrabanFile file(bytes, columnsOf(ReaderKind::PadraoFebraban));
        ASSERT_TRUE(file.readBalances());
        EXPECT_EQ(file.incompleteness().value_or(QStringLiteral("<whole>")),
                  c.problem ? QString::fromUtf8(c.problem) : QStringLiteral("<whole>"));
    }
}

// An amount that is not a number is left to the second pass, which names it after staging the entries before it.
TEST(ImportFebrabanFile, AnAmountThatIsNoNumberLeavesTheSumsToTheConversionError)
{
    const QByteArray bytes = fileOf(rewritten(wholeFebraban(), 5, 151, QStringLiteral("00000000000000012X")));
    FebrabanFile file(bytes, columnsOf(ReaderKind::PadraoFebraban));
    ASSERT_TRUE(file.readBalances());
    EXPECT_FALSE(file.incompleteness().has_value());
    EXPECT_EQ(conversionError([&] { file.forEachEntry({QDate(2000, 1, 1), QDate(2100, 1, 1)}, [](const StatementEntry &) {}); }),
              QStringLiteral("Linha 5, campo valor (colunas 151-168): '00000000000000012X' não é um número."));
}

TEST(ImportFebrabanFile, EachReaderTakesDescriptionAndDocumentFromItsOwnColumns)
{
    FebrabanEntry entry;
    entry.cents = 1050;
    entry.type = QStringLiteral("D");
    entry.description = QStringLiteral("tarifa bancaria mensal xy");
    entry.document = QStringLiteral("0000012345");
    const struct
    {
        ReaderKind reader;
        FebrabanVariant variant;
        const char *description;
        const char *document;
    } cases[] = {
        {ReaderKind::Bradesco, FebrabanVariant::Bradesco, "TARIFA BANCARIA MENSAL XY", "0000012345"},
        {ReaderKind::Sofisa, FebrabanVariant::Sofisa, "TARIFA BANCARIA MENSAL XY", "0000012345"},
        {ReaderKind::PadraoFebraban, FebrabanVariant::Generic, "TARIFA BANCARIA MENSA",
         "0000012345                             "},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = fileOf({febrabanDetail(entry, c.variant)});
        const QList<StatementEntry> entries = entriesOf(FebrabanFile(bytes, columnsOf(c.reader)));
        ASSERT_EQ(entries.size(), 1);
        const StatementEntry &read = entries.first();
        EXPECT_EQ(read.historico, QLatin1String(c.description));
        EXPECT_EQ(read.numeroDocumento, QLatin1String(c.document));
        EXPECT_EQ(read.banco, 341);
        EXPECT_EQ(read.agencia.toLongLong(), 1234);
        EXPECT_EQ(read.digitoAgencia, QStringLiteral("5"));
        EXPECT_EQ(read.conta, 54321);
        EXPECT_EQ(read.digitoConta, QStringLiteral("0"));
        EXPECT_EQ(read.dataLancamento, QDate(2024, 5, 6));
        EXPECT_EQ(read.valor.toDecimalText(), QStringLiteral("10.50"));
        EXPECT_EQ(read.tipo, QStringLiteral("D"));
    }
}

TEST(ImportFebrabanFile, OnlyDetailsOfThePeriodBoundsIncludedAreHandedOver)
{
    QStringList lines{febrabanFileHeader(), febrabanLotHeader(500, u'C')};
    for (int day = 5; day <= 8; ++day) {
        FebrabanEntry entry;
        entry.date = QDate(2024, 5, day);
        entry.cents = day;
        lines << febrabanDetail(entry, FebrabanVariant::Generic);
    }
    const QByteArray text = fileOf(lines);
    const FebrabanFile file(text, columnsOf(ReaderKind::PadraoFebraban));
    QList<QDate> days;
    for (const StatementEntry &entry : entriesOf(file, {QDate(2024, 5, 6), QDate(2024, 5, 7)}))
        days << entry.dataLancamento;
    EXPECT_EQ(days, (QList<QDate>{QDate(2024, 5, 6), QDate(2024, 5, 7)}));
    days.clear();
    for (const StatementEntry &entry : entriesOf(file, {QDate(2024, 5, 8), QDate(2024, 5, 8)}))
        days << entry.dataLancamento;
    EXPECT_EQ(days, QList<QDate>{QDate(2024, 5, 8)});
}

TEST(ImportFebrabanFile, ConversionErrorsNameLineAndFieldAfterTheEarlierEntriesWereHandedOver)
{
    FebrabanEntry entry;
    entry.cents = 100;
    const QString good = febrabanDetail(entry, FebrabanVariant::Bradesco);
    QString badAmount = good;
    badAmount.replace(150, 18, QStringLiteral("0000000000000012A4"));
    QString badDate = good;
    badDate.replace(142, 8, QStringLiteral("30022024"));
    const QByteArray bytes = fileOf({good, badAmount, badDate});
    const FebrabanFile file(bytes, columnsOf(ReaderKind::Bradesco));
    int handedOver = 0;
    EXPECT_EQ(conversionError([&] { file.forEachEntry({QDate(2000, 1, 1), QDate(2100, 1, 1)},
                                                      [&](const StatementEntry &) { ++handedOver; }); }),
              QStringLiteral("Linha 2, campo valor (colunas 151-168): '0000000000000012A4' não é um número."));
    EXPECT_EQ(handedOver, 1);
    // a detail outside the period is not converted beyond its date
    EXPECT_EQ(conversionError([&] { file.forEachEntry({QDate(2000, 1, 1), QDate(2001, 1, 1)}, [](const StatementEntry &) {}); }),
              QStringLiteral("Linha 3, campo data do lançamento (colunas 143-150): '30022024' não é uma data válida."));
}

TEST(ImportTxtFile, EntryCodeSplitsCreditsFromDebitsAndTheWholeFileMakesTheTotals)
{
    TxtEntry credit;
    credit.code = 200;
    credit.cents = 1000;
    TxtEntry debit;
    debit.code = 199;
    debit.cents = 250;
    debit.date = QDate(2020, 1, 1);
    const QByteArray bytes = fileOf({txtBalance(5000, u'C'), txtBalance(777, u'D'), txtEntry(credit), txtEntry(debit)});
    TxtFile file(bytes);
    ASSERT_TRUE(file.readBalances());
    EXPECT_EQ(file.balances().saldoInicial.toDecimalText(), QStringLiteral("-7.77"));
    EXPECT_EQ(file.balances().totalCredito.toDecimalText(), QStringLiteral("10.00"));
    EXPECT_EQ(file.balances().totalDebito.toDecimalText(), QStringLiteral("2.50"));
    // totals count entries outside the period too
    const QList<StatementEntry> entries = entriesOf(file, {QDate(2024, 1, 1), QDate(2024, 12, 31)});
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().tipo, QStringLiteral("C"));
    const QList<StatementEntry> all = entriesOf(file);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.last().tipo, QStringLiteral("D"));
}

TEST(ImportTxtFile, EntryFieldsAsStaged)
{
    TxtEntry entry;
    entry.description = QStringLiteral("  tarifa Mensal");
    entry.date = QDate(2024, 12, 31);
    entry.cents = 123456;
    entry.bank = 237;
    const struct
    {
        const char *document;
        const char *alternative;
        const char *staged;
    } documents[] = {{"000123", "000999", "000123"}, {"000000", "000456", "000456"}, {"ABC   ", "000000", "ABC   "}};
    for (const auto &d : documents) {
        entry.document = QLatin1String(d.document);
        entry.alternativeDocument = QLatin1String(d.alternative);
        const QByteArray bytes = fileOf({txtEntry(entry)});
        const QList<StatementEntry> entries = entriesOf(TxtFile(bytes));
        ASSERT_EQ(entries.size(), 1);
        const StatementEntry &read = entries.first();
        EXPECT_EQ(read.numeroDocumento, QLatin1String(d.staged));
        EXPECT_EQ(read.historico, QStringLiteral("  tarifa Mensal").leftJustified(25));
        EXPECT_EQ(read.dataLancamento, QDate(2024, 12, 31));
        EXPECT_EQ(read.valor.toDecimalText(), QStringLiteral("1234.56"));
        EXPECT_EQ(read.banco, 237);
        EXPECT_EQ(read.agencia.toLongLong(), 123);
        EXPECT_EQ(read.conta, 54321);
    }
}

TEST(ImportTxtFile, A201CharacterLineAnywhereRefusesTheFile)
{
    TxtEntry entry;
    const QByteArray bytes = fileOf({txtEntry(entry), txtEntry(entry) + u' ', txtEntry(entry)});
    EXPECT_FALSE(TxtFile(bytes).readBalances());
}

TEST(ImportTxtFile, NonNumericEntryCodeIsAConversionErrorOfTheFirstPass)
{
    TxtEntry entry;
    QString line = txtEntry(entry);
    line.replace(42, 3, QStringLiteral("2X0"));
    const QByteArray bytes = fileOf({txtEntry(entry), line});
    TxtFile file(bytes);
    EXPECT_EQ(conversionError([&] { file.readBalances(); }),
              QStringLiteral("Linha 2, campo código do lançamento (colunas 43-45): '2X0' não é um número."));
}
