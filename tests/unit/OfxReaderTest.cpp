/*
 * Runs TYMOFXReader over small OFX files in a temporary folder and checks the transactions,
 * account, balances, statuses and errors it reports. A test usually wraps its tags with
 * statement() and passes the bytes to process(), which writes the file and starts the reader; the
 * getters then show the result, and errorOf() catches the message of a refused file. Bank 341
 * stands for the fixed order, where each tag is expected on a certain line of its block, and bank
 * 21 for the search by tag name.
 */
#include "ModuleError.h"
#include "TextEncoding.h"
#include "YMOFXReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace db {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to be in the namespace of
// Cents; a failed comparison then prints the amount instead of raw bytes.
void PrintTo(const Cents &amount, std::ostream *out)
{
    *out << amount.cents() << " cents";
}

} // namespace db

namespace {

using db::Cents;

// A statement of the given bank around the given transaction lines. Its lines are numbered so that the first
// transaction line is line 7.
QByteArray statement(const QByteArray &bank, const QByteArray &transactions)
{
    return "OFXHEADER:100\n"
           "ENCODING:USASCII\n"
           "<OFX>\n"
           "<BANKID>" + bank + "\n"
           "<ACCTID>12345-6\n"
           "<BANKTRANLIST>\n"
           + transactions +
           "</BANKTRANLIST>\n"
           "</OFX>\n";
}

// The reader is a member, so a test can process several files with the same reader and see whether
// anything of the earlier one is left; each test starts with a new reader and a new folder.
class OfxFile : public ::testing::Test
{
protected:
    // Writes the bytes to a file of its own and points the reader at it.
    void write(const QByteArray &bytes)
    {
        // WriteOnly on its own truncates, so a second call within a test replaces the first file.
        // The file is closed when this local object goes out of scope, before Process opens it.
        QFile file(m_dir.filePath(QStringLiteral("extrato.ofx")));
        // A failing ASSERT leaves only this helper; the calling test goes on, with the reader not
        // pointed at the new file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        reader.setOFXFile(file.fileName());
    }

    // The defaults mean no cutting of the account number and no column limit for the memo.
    bool process(const QByteArray &bytes, const QString &format = {}, int posFinalMemo = 0)
    {
        write(bytes);
        return reader.Process(format, posFinalMemo);
    }

    // The text of the error that reading the bytes raises; empty when it raises none.
    QString errorOf(const QByteArray &bytes)
    {
        // The result of process is dropped, so an empty text means only that no ModuleError was
        // raised: a file without a body gives false and also ends up here with no message. Any
        // other exception passes through and fails the test.
        try {
            process(bytes);
        } catch (const ModuleError &error) {
            return error.message();
        }
        return {};
    }

    QTemporaryDir m_dir;
    TYMOFXReader reader;
};

// Line is not compared, so expected items can be written with six values;
// ItemsAndTheAccountKnowTheirLines checks the line numbers.
void expectSameItem(const TOFXItem &actual, const TOFXItem &expected)
{
    EXPECT_EQ(actual.MovType, expected.MovType);
    EXPECT_EQ(actual.MovDate, expected.MovDate);
    EXPECT_EQ(actual.Value, expected.Value);
    EXPECT_EQ(actual.ID, expected.ID);
    EXPECT_EQ(actual.Document, expected.Document);
    EXPECT_EQ(actual.Desc, expected.Desc);
}

// --- Both forms of OFX ------------------------------------------------------------------------------------------

const QByteArray WithClosingTags = R"(<?xml version="1.0" encoding="US-ASCII"?>
<OFX>
<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE></STATUS></SONRS></SIGNONMSGSRSV1>
<BANKMSGSRSV1>
<STMTTRNRS>
<STMTRS>
<BANKACCTFROM>
<BANKID>0341</BANKID>
<ACCTID>12345-6</ACCTID>
<ACCTTYPE>CHECKING</ACCTTYPE>
</BANKACCTFROM>
<BANKTRANLIST>
<STMTTRN>
<TRNTYPE>DEBIT</TRNTYPE>
<DTPOSTED>20240105120000[-3:BRT]</DTPOSTED>
<TRNAMT>-1234.56</TRNAMT>
<FITID>20240105001</FITID>
<CHECKNUM>000123</CHECKNUM>
<MEMO>PAGAMENTO BOLETO</MEMO>
</STMTTRN>
<STMTTRN>
<TRNTYPE>CREDIT</TRNTYPE>
<DTPOSTED>20240106</DTPOSTED>
<TRNAMT>500,00</TRNAMT>
<FITID>20240106002</FITID>
<MEMO>DEPOSITO</MEMO>
</STMTTRN>
</BANKTRANLIST>
<LEDGER>765.44</LEDGER>
</STMTRS>
</STMTTRNRS>
</BANKMSGSRSV1>
</OFX>
)";

// Holds the same data as the form above and must be kept in step with it, since both are compared
// with one list of expected items. Values have no end tag here, but blocks still do. Other tests
// reuse it as a valid file with two transactions.
const QByteArray WithoutClosingTags = R"(OFXHEADER:100
DATA:OFXSGML
VERSION:102
ENCODING:USASCII
CHARSET:1252

<OFX>
<BANKMSGSRSV1>
<STMTTRNRS>
<STMTRS>
<BANKACCTFROM>
<BANKID>0341
<ACCTID>12345-6
<ACCTTYPE>CHECKING
</BANKACCTFROM>
<BANKTRANLIST>
<STMTTRN>
<TRNTYPE>DEBIT
<DTPOSTED>20240105120000[-3:BRT]
<TRNAMT>-1234.56
<FITID>20240105001
<CHECKNUM>000123
<MEMO>PAGAMENTO BOLETO
</STMTTRN>
<STMTTRN>
<TRNTYPE>CREDIT
<DTPOSTED>20240106
<TRNAMT>500,00
<FITID>20240106002
<MEMO>DEPOSITO
</STMTTRN>
</BANKTRANLIST>
<LEDGER>765.44
</STMTRS>
</STMTTRNRS>
</BANKMSGSRSV1>
</OFX>
)";

TEST_F(OfxFile, BothFormsGiveTheSameStatement)
{
    // The second transaction has no CHECKNUM: its memo is still read, in either form.
    const std::vector<TOFXItem> expected{
        {"DEBIT", QDate(2024, 1, 5), Cents(-123456), "20240105001", "000123", "PAGAMENTO BOLETO"},
        {"CREDIT", QDate(2024, 1, 6), Cents(50000), "20240106002", "", "DEPOSITO"},
    };
    for (const QByteArray &form : {WithClosingTags, WithoutClosingTags}) {
        // The first 20 characters are enough to tell the XML form from the header form in a
        // failure message.
        SCOPED_TRACE(form.left(20).toStdString());
        ASSERT_TRUE(process(form));
        // Get throws for an index outside the list, so the count is asserted before the loop.
        ASSERT_EQ(reader.Count(), int(expected.size()));
        for (int i = 0; i < reader.Count(); ++i)
            expectSameItem(reader.Get(i), expected[size_t(i)]);
        // The leading zero of "0341" is lost because the bank is kept as a number.
        EXPECT_EQ(reader.BankID(), 341);
        EXPECT_EQ(reader.AccountID(), QStringLiteral("12345-6"));
        EXPECT_EQ(reader.AccountType(), QStringLiteral("CHECKING"));
        EXPECT_EQ(reader.FinalBalance(), Cents(76544));
        // The final balance less the amounts: 765.44 - (-1234.56 + 500.00) = 1500.00.
        EXPECT_EQ(reader.InitialBalance(), Cents(150000));
    }
}

TEST_F(OfxFile, LineEndingsAndTagCaseDoNotMatter)
{
    // This lowers the values along with the tags, which is why the type is expected as "debit"
    // below: the reader ignores the case of tags but keeps the value as written.
    QByteArray lowerCase = WithoutClosingTags.toLower();
    for (const QByteArray &ending : {QByteArray("\r\n"), QByteArray("\r")}) {
        // replace works in place, so each round changes a copy; otherwise the second ending would
        // find no LF left to replace.
        ASSERT_TRUE(process(QByteArray(lowerCase).replace("\n", ending)));
        ASSERT_EQ(reader.Count(), 2);
        EXPECT_EQ(reader.Get(0).MovType, QStringLiteral("debit"));
        EXPECT_EQ(reader.Get(0).Value, Cents(-123456));
        EXPECT_EQ(reader.Get(1).MovDate, QDate(2024, 1, 6));
        EXPECT_EQ(reader.BankID(), 341);
    }
}

// --- Amounts ----------------------------------------------------------------------------------------------------

struct AmountCase
{
    // Placed directly after <TRNAMT> without an end tag, so blanks around the number reach the
    // reader as well.
    const char *text;
    qint64 cents;
};

void PrintTo(const AmountCase &c, std::ostream *out)
{
    *out << '"' << c.text << '"';
}

class OfxAmount : public OfxFile, public ::testing::WithParamInterface<AmountCase>
{
};

// More than two decimals round to the nearest cent, half away from zero, on the decimal digits themselves.
TEST_P(OfxAmount, DotAndCommaAreBothTheDecimalPoint)
{
    const AmountCase &c = GetParam();
    // FITID and CHECKNUM are there to fill their places in the fixed order; the amount is the only
    // thing that varies.
    ASSERT_TRUE(process(statement("341", QByteArray("<STMTTRN>\n<TRNTYPE>OTHER\n<DTPOSTED>20240105\n<TRNAMT>")
                                             + c.text + "\n<FITID>1\n<CHECKNUM>1\n</STMTTRN>\n")));
    ASSERT_EQ(reader.Count(), 1);
    EXPECT_EQ(reader.Get(0).Value, Cents(c.cents));
}

// 1.005 becomes 101 cents because rounding looks at the digits; as a double it lies slightly below
// 1.005 and would give 100. In 0.0049 the third decimal is a 4, so it rounds to 0. The leading
// zeros of the last case do not count towards the size limit: 16 whole digits remain, and their
// cents still fit in 64 bits.
INSTANTIATE_TEST_SUITE_P(Texts, OfxAmount,
                         ::testing::Values(AmountCase{"-1234.56", -123456}, AmountCase{"-1234,56", -123456},
                                           AmountCase{"1234", 123400}, AmountCase{"+0,5", 50},
                                           AmountCase{"  -7.25  ", -725}, AmountCase{".75", 75},
                                           AmountCase{"1,234", 123}, // a lone comma is a decimal point
                                           AmountCase{"1.005", 101}, AmountCase{"-2,675", -268},
                                           AmountCase{"0.0049", 0}, AmountCase{"0000000000000000009999999999999999.99",
                                                                               999999999999999999}));

TEST_F(OfxFile, InitialBalanceIsTheFinalBalanceLessTheAmounts)
{
    const QByteArray transactions = "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>-10\n<FITID>1\n<CHECKNUM>1\n</STMTTRN>\n"
                                    "<STMTTRN>\n<TRNTYPE>CREDIT\n<DTPOSTED>20240105\n<TRNAMT>25\n<FITID>2\n<CHECKNUM>2\n</STMTTRN>\n"
                                    "<LEDGER>1000\n";
    ASSERT_TRUE(process(statement("341", transactions)));
    EXPECT_EQ(reader.FinalBalance(), Cents(100000));
    // 1000.00 - (-10.00 + 25.00) = 985.00.
    EXPECT_EQ(reader.InitialBalance(), Cents(98500));
}

TEST_F(OfxFile, InitialBalanceCarriesNoBinaryDrift)
{
    QByteArray transactions;
    for (int i = 0; i < 10; ++i)
        transactions += "<STMTTRN>\n<TRNTYPE>CREDIT\n<DTPOSTED>20240105\n<TRNAMT>0.10\n<FITID>1\n<CHECKNUM>1\n</STMTTRN>\n";
    ASSERT_TRUE(process(statement("341", transactions + "<LEDGER>1.00\n")));
    EXPECT_EQ(reader.InitialBalance(), Cents(0)); // ten doubles 0.1 would add up to 0.9999999999999999
}

TEST_F(OfxFile, AmountsTooLargeToAddUpGiveNoInitialBalance)
{
    // Each amount is valid by itself at 999999999999999999 cents, but ten of them come to about
    // 1.0e19, more than the 9.22e18 a signed 64-bit number holds. The file is still accepted and
    // only the initial balance is left without a value. The ten transactions share one FITID and
    // are kept as ten items.
    QByteArray transactions;
    for (int i = 0; i < 10; ++i)
        transactions += "<STMTTRN>\n<TRNTYPE>CREDIT\n<DTPOSTED>20240105\n<TRNAMT>9999999999999999.99\n<FITID>1\n<CHECKNUM>1\n</STMTTRN>\n";
    ASSERT_TRUE(process(statement("341", transactions + "<LEDGER>1.00\n")));
    EXPECT_EQ(reader.Count(), 10);
    EXPECT_EQ(reader.InitialBalance(), std::nullopt);
}

TEST_F(OfxFile, ANonNumericBankIsZero)
{
    // Zero is also what a file without any bank gives, so BankID cannot tell the two apart.
    ASSERT_TRUE(process(statement("BRADESCO", "")));
    EXPECT_EQ(reader.BankID(), 0);
    EXPECT_EQ(reader.Count(), 0);
}

// --- The fixed order of the tags --------------------------------------------------------------------------------

TEST_F(OfxFile, FixedOrderReadsTheAmountAfterDtUser)
{
    // The optional DTUSER line moves the amount and everything after it down by one place, and
    // each later tag must still be found.
    ASSERT_TRUE(process(statement("341", "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<DTUSER>20240104\n"
                                         "<TRNAMT>-42.10\n<FITID>77\n<CHECKNUM>9\n<MEMO>TARIFA\n</STMTTRN>\n")));
    ASSERT_EQ(reader.Count(), 1);
    expectSameItem(reader.Get(0), {"DEBIT", QDate(2024, 1, 5), Cents(-4210), "77", "9", "TARIFA"});
}

TEST_F(OfxFile, ATagOutOfItsPlaceRefusesTheFileInTheFixedOrderButNotForBank21)
{
    const QByteArray block = "<STMTTRN>\n<TRNTYPE>DEBIT</TRNTYPE>\n<DTPOSTED>20240105</DTPOSTED>\n"
                             "<FITID>55</FITID>\n<TRNAMT>-9.99</TRNAMT>\n<CHECKNUM>3</CHECKNUM>\n<SIC>0</SIC>\n"
                             "</STMTTRN>\n";
    EXPECT_EQ(errorOf(statement("341", block)),
              QStringLiteral("Arquivo Inválido! O lançamento da linha 7 (<STMTTRN>) não informa o valor (<TRNAMT>, esperado "
                             "na linha 10). Por favor, verifique!"));
    // A refused file leaves no transactions behind, and the same reader can go on to process the
    // next file.
    EXPECT_EQ(reader.Count(), 0);

    ASSERT_TRUE(process(statement("21", block)));
    ASSERT_EQ(reader.Count(), 1);
    expectSameItem(reader.Get(0), {"DEBIT", QDate(2024, 1, 5), Cents(-999), "55", "3", ""});
}

struct IdCase
{
    // The complete FITID line, since whether it has an end tag decides how the value is treated.
    const char *line;
    const char *id;
};

void PrintTo(const IdCase &c, std::ostream *out)
{
    *out << c.line;
}

class OfxFitId : public OfxFile, public ::testing::WithParamInterface<IdCase>
{
};

TEST_P(OfxFitId, ClosingTagFormTurnsLeadingDashIdsIntoBlanks)
{
    ASSERT_TRUE(process(statement("341", QByteArray("<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>1\n")
                                             + GetParam().line + "\n<CHECKNUM>1\n</STMTTRN>\n")));
    ASSERT_EQ(reader.Count(), 1);
    EXPECT_EQ(reader.Get(0).ID, QString::fromUtf8(GetParam().id));
}

// With an end tag, a value that starts with a dash has its dashes turned into blanks and is then
// trimmed: "-123-45" gives " 123 45" and finally "123 45". A blank before the first dash does not
// prevent this, as " -9- " shows.
INSTANTIATE_TEST_SUITE_P(Lines, OfxFitId,
                         ::testing::Values(IdCase{"<FITID>-123-45</FITID>", "123 45"},
                                           IdCase{"<FITID> -9- </FITID>", "9"},
                                           IdCase{"<FITID>12-34</FITID>", "12-34"}, // only a leading dash starts it
                                           IdCase{"<FITID>-123-45", "-123-45"}));   // without closing tag: as written

TEST_F(OfxFile, TheReferenceNumberReplacesTheCheckNumber)
{
    const QByteArray both = "<STMTTRN>\n<TRNTYPE>CHECK\n<DTPOSTED>20240105\n<TRNAMT>-50\n<FITID>1\n"
                            "<CHECKNUM>000777\n<REFNUM>REF-9\n<NAME>FULANO\n<PAYEEID>X\n<MEMO>CHEQUE\n</STMTTRN>\n";
    ASSERT_TRUE(process(statement("341", both)));
    ASSERT_EQ(reader.Count(), 1);
    // In the fixed order REFNUM is read after CHECKNUM and takes over the document, so 000777 is
    // lost.
    EXPECT_EQ(reader.Get(0).Document, QStringLiteral("REF-9"));
    EXPECT_EQ(reader.Get(0).Desc, QStringLiteral("CHEQUE")); // NAME and PAYEEID are passed over

    ASSERT_TRUE(process(statement("21", both)));
    ASSERT_EQ(reader.Count(), 1);
    // Bank 21 passes over the line after CHECKNUM, so there the reference number is never seen.
    EXPECT_EQ(reader.Get(0).Document, QStringLiteral("000777"));
    EXPECT_EQ(reader.Get(0).Desc, QStringLiteral("CHEQUE"));

    // Here REFNUM precedes CHECKNUM, and the check number that follows must not replace it.
    ASSERT_TRUE(process(statement("21", "<STMTTRN>\n<TRNTYPE>DEBIT</TRNTYPE>\n<DTPOSTED>20240105</DTPOSTED>\n"
                                        "<TRNAMT>-1</TRNAMT>\n<REFNUM>REF-1</REFNUM>\n<CHECKNUM>1</CHECKNUM>\n<SIC>0</SIC>\n"
                                        "</STMTTRN>\n")));
    ASSERT_EQ(reader.Count(), 1);
    EXPECT_EQ(reader.Get(0).Document, QStringLiteral("REF-1")) << "also when it comes first";
}

struct MemoCase
{
    const char *line;
    // The column at which the memo ends, as handed to Process; 0 sets no limit.
    int posFinalMemo;
    const char *desc;
};

void PrintTo(const MemoCase &c, std::ostream *out)
{
    *out << c.line << " @" << c.posFinalMemo;
}

class OfxMemo : public OfxFile, public ::testing::WithParamInterface<MemoCase>
{
};

TEST_P(OfxMemo, MemoEndsAtItsColumnOnlyWithoutClosingTag)
{
    // Without an end tag a limit of 50 leaves 50 - 8 = 42 characters after <MEMO>. A shorter memo
    // is kept whole, and a limit of 3 puts the end before the start, which gives an empty text. An
    // end tag makes the limit irrelevant.
    const MemoCase &c = GetParam();
    ASSERT_TRUE(process(statement("341", QByteArray("<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>1\n"
                                                    "<FITID>1\n<CHECKNUM>1\n") + c.line + "\n</STMTTRN>\n"),
                        {}, c.posFinalMemo));
    ASSERT_EQ(reader.Count(), 1);
    EXPECT_EQ(reader.Get(0).Desc, QString::fromUtf8(c.desc));
}

// Columns 7 to 48 of the line: 42 characters.
INSTANTIATE_TEST_SUITE_P(
    Lines, OfxMemo,
    ::testing::Values(
        MemoCase{"<MEMO>PAGAMENTO FORNECEDOR 123456789012345678XYZ 20240105 DOC", 50,
                 "PAGAMENTO FORNECEDOR 123456789012345678XYZ"},
        MemoCase{"<MEMO>CURTO", 50, "CURTO"},
        MemoCase{"<MEMO>PAGAMENTO FORNECEDOR 123456789012345678XYZ 20240105 DOC", 0,
                 "PAGAMENTO FORNECEDOR 123456789012345678XYZ 20240105 DOC"},
        MemoCase{"<MEMO>PAGAMENTO FORNECEDOR 123456789012345678XYZ 20240105 DOC</MEMO>", 50,
                 "PAGAMENTO FORNECEDOR 123456789012345678XYZ 20240105 DOC"},
        MemoCase{"<MEMO>ABC", 3, ""})); // a column before the memo's start leaves nothing

// --- Bank 21 ------------------------------------------------------------------------------------------------------

// A file with a Windows-1252 byte is read as Windows-1252, and its UTF-8 memos are misread: bank 21, declaring UTF-8,
// has them repaired; a file that is UTF-8 throughout needs no repair for any bank.
TEST_F(OfxFile, Bank21RestoresUtf8MemosWhenTheFileDeclaresUtf8)
{
    // The byte 96 in the trailing comment is not valid UTF-8 and turns the whole file into
    // Windows-1252, memos included. The first transaction closes its memo and the second does not,
    // so one file shows both outcomes. The first also begins with its memo, as bank 21 accepts
    // tags in any order.
    const QByteArray file = QByteArray("OFXHEADER:100\nENCODING:UTF-8\n<OFX>\n<BANKID>21</BANKID>\n<BANKTRANLIST>\n"
                                       "<STMTTRN>\n<MEMO>CONVÊNIO ÁGUA</MEMO>\n<TRNAMT>-80,00</TRNAMT>\n"
                                       "<TRNTYPE>DEBIT</TRNTYPE>\n<DTPOSTED>20240105</DTPOSTED>\n"
                                       "</STMTTRN>\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>-1\n"
                                       "<MEMO>CONVÊNIO ÁGUA\n</STMTTRN>\n"
                                       "</BANKTRANLIST>\n</OFX>\n<!-- \x96 -->\n");
    // Builds the garbled text the way the reader gets it, by decoding the UTF-8 bytes as
    // Windows-1252.
    const QString misread = importer::fromWindows1252(QStringLiteral("CONVÊNIO ÁGUA").toUtf8());
    ASSERT_TRUE(process(file));
    // The declared name has lost its last character, as DeclaredEncodingLosesTheLineLastCharacter
    // shows, so the repair has to work with "UTF-" rather than "UTF-8".
    EXPECT_EQ(reader.FormatLing(), QStringLiteral("UTF-"));
    ASSERT_EQ(reader.Count(), 2);
    expectSameItem(reader.Get(0), {"DEBIT", QDate(2024, 1, 5), Cents(-8000), "", "", QStringLiteral("CONVÊNIO ÁGUA")});
    // Only the closing-tag and the column forms of the memo are repaired.
    EXPECT_EQ(reader.Get(1).Desc, misread);

    // The stray byte is appended only in the first of the two runs below, so the same transaction
    // is read once as Windows-1252 and once as UTF-8.
    const QByteArray otherBank = "ENCODING:UTF-8\n<OFX>\n<BANKID>341\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n"
                                 "<TRNAMT>1\n<FITID>1\n<CHECKNUM>1\n<MEMO>CONVÊNIO ÁGUA</MEMO>\n</STMTTRN>\n</OFX>\n";
    ASSERT_TRUE(process(otherBank + "<!-- \x96 -->\n"));
    ASSERT_EQ(reader.Count(), 1);
    EXPECT_EQ(reader.Get(0).Desc, misread) << "other banks keep the text as read";
    ASSERT_TRUE(process(otherBank));
    EXPECT_EQ(reader.Get(0).Desc, QStringLiteral("CONVÊNIO ÁGUA"));
}

TEST_F(OfxFile, Bank21LooksAtEightLinesAndPassesOverTheLineAfterSomeTags)
{
    const QByteArray ledger = "<LEDGERBAL>\n<BALAMT>99,50</BALAMT>\n<DTASOF>20240107</DTASOF>\n</LEDGERBAL>\n";
    // Lines passed over do not use up the eight: type, NAME, DTUSER, date, amount and three SIC
    // lines are looked at, with FITID and MEMO skipped in between. That makes CHECKNUM the ninth,
    // so ID, document and memo all stay empty.
    const QByteArray transactions = "<STMTTRN>\n"
                                    "<TRNTYPE>CREDIT</TRNTYPE>\n"
                                    "<NAME>FULANO</NAME>\n"
                                    "<FITID>8</FITID>\n"                // passed over after NAME
                                    "<DTUSER>20240101</DTUSER>\n"
                                    "<MEMO>DEPOIS DE DTUSER</MEMO>\n"   // passed over after DTUSER
                                    "<DTPOSTED>20240107</DTPOSTED>\n"
                                    "<TRNAMT>1</TRNAMT>\n"
                                    "<SIC>0</SIC>\n<SIC>0</SIC>\n<SIC>0</SIC>\n"
                                    "<CHECKNUM>9</CHECKNUM>\n"          // the ninth line looked at
                                    "</STMTTRN>\n"
                                    + ledger;
    ASSERT_TRUE(process(statement("21", transactions)));
    ASSERT_EQ(reader.Count(), 1);
    expectSameItem(reader.Get(0), {"CREDIT", QDate(2024, 1, 7), Cents(100), "", "", ""});
    EXPECT_EQ(reader.FinalBalance(), Cents(9950));
    // 99.50 - 1.00 = 98.50.
    EXPECT_EQ(reader.InitialBalance(), Cents(9850));

    // The type after NAME and the date after DTUSER are never seen: the block lacks them.
    const QByteArray passedOver = "<STMTTRN>\n<NAME>FULANO</NAME>\n<TRNTYPE>CREDIT</TRNTYPE>\n<DTPOSTED>20240107</DTPOSTED>\n"
                                  "<TRNAMT>1</TRNAMT>\n</STMTTRN>\n";
    // Bank 21 has no fixed places, so its message leaves out the line where the tag was expected.
    // The type is reported although the date is present, because NAME hid the line with the type.
    EXPECT_EQ(errorOf(statement("21", passedOver)),
              QStringLiteral("Arquivo Inválido! O lançamento da linha 7 (<STMTTRN>) não informa o tipo (<TRNTYPE>). "
                             "Por favor, verifique!"));
}

TEST_F(OfxFile, Bank21BalanceGivesTheInitialBalance)
{
    // The same amounts as in InitialBalanceIsTheFinalBalanceLessTheAmounts, but the closing
    // balance comes from the BALAMT inside LEDGERBAL instead of a LEDGER line: 1000.00 - 15.00 =
    // 985.00.
    const QByteArray transactions = "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>-10</TRNAMT>\n</STMTTRN>\n"
                                    "<STMTTRN>\n<TRNTYPE>CREDIT\n<DTPOSTED>20240105\n<TRNAMT>25</TRNAMT>\n</STMTTRN>\n"
                                    "<LEDGERBAL>\n<BALAMT>1000</BALAMT>\n<DTASOF>20240107</DTASOF>\n</LEDGERBAL>\n";
    ASSERT_TRUE(process(statement("21", transactions)));
    EXPECT_EQ(reader.Count(), 2);
    EXPECT_EQ(reader.InitialBalance(), Cents(98500));
}

// --- Account formats and the declared encoding ---------------------------------------------------------------------

struct AccountCase
{
    // The letters work by position: an A is a leading character to drop, a C belongs to the number
    // and the D marks the check digit. An empty format keeps the account as written.
    const char *format;
    const char *line;
    const char *account;
};

void PrintTo(const AccountCase &c, std::ostream *out)
{
    *out << '"' << c.format << "\" " << c.line;
}

class OfxAccount : public OfxFile, public ::testing::WithParamInterface<AccountCase>
{
};

TEST_P(OfxAccount, FormatCutsNumberAndCheckDigit)
{
    const AccountCase &c = GetParam();
    // The file has no bank and no transactions; an account line inside the body is enough to be
    // read.
    ASSERT_TRUE(process(QByteArray("<OFX>\n") + c.line + "\n</OFX>\n", QString::fromUtf8(c.format)));
    EXPECT_EQ(reader.AccountID(), QString::fromUtf8(c.account));
}

// With "AAAACCCCCCD" the closed value 00011234567 loses 0001, gives 123456 as the number and 7 as
// the check digit. A value shorter than its format still gets the dash, with nothing behind it:
// 123 becomes "123-".
INSTANTIATE_TEST_SUITE_P(
    Formats, OfxAccount,
    ::testing::Values(AccountCase{"", "<ACCTID>12345-6", "12345-6"},
                      AccountCase{"", "<ACCTID>0001/1234567</ACCTID>", "0001/1234567"},
                      AccountCase{"CCCCCCD", "<ACCTID>1234567", "123456-7"},
                      AccountCase{"CCCCCCD", "<ACCTID>1234567</ACCTID>", "123456-7"},
                      AccountCase{"AAAACCCCCCD", "<ACCTID>00011234567</ACCTID>", "123456-7"},
                      // without closing tag the four leading characters are dropped twice
                      AccountCase{"AAAACCCCCCD", "<ACCTID>00011234567", "567-"},
                      AccountCase{"CCCCC", "<ACCTID>1234567", "1234567"},      // no check digit in the format
                      AccountCase{"NNNNND", "<ACCTID>1234567", "12345-67"},    // no "C": the number starts at once
                      AccountCase{"CCCCCCCCD", "<ACCTID>123", "123-"},
                      // a tag after many others on its line is still found
                      AccountCase{"", "<A><B><C><D><E><F><G><H><I><J><ACCTID>123", "123"}));

TEST_F(OfxFile, DeclaredEncodingLosesTheLineLastCharacter)
{
    // Process gives false because there is no <OFX> line, yet the declaration has been read by
    // then. A line without a separator after ENCODING declares nothing, and the XML form keeps its
    // quotes, since the value is everything after the equals sign less one character.
    ASSERT_FALSE(process("ENCODING:UTF-8\n"));
    EXPECT_EQ(reader.FormatLing(), QStringLiteral("UTF-"));
    ASSERT_FALSE(process("ENCODING:USASCII\n"));
    EXPECT_EQ(reader.FormatLing(), QStringLiteral("USASCI"));
    ASSERT_FALSE(process("ENCODING\n"));
    EXPECT_EQ(reader.FormatLing(), QString());
    ASSERT_FALSE(process("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    EXPECT_EQ(reader.FormatLing(), QStringLiteral("\"UTF-8\"?"));
}

// --- Files and encodings ------------------------------------------------------------------------------------------

TEST_F(OfxFile, AMissingFileGivesFalseAndEmptiesTheList)
{
    // A valid file goes first, so the empty list afterwards must come from the failed call and not
    // from a new reader.
    ASSERT_TRUE(process(WithoutClosingTags));
    ASSERT_EQ(reader.Count(), 2);
    reader.setOFXFile(m_dir.filePath(QStringLiteral("nao-existe.ofx")));
    EXPECT_FALSE(reader.Process({}, 0));
    EXPECT_EQ(reader.Count(), 0);
    reader.setOFXFile(m_dir.path());
    EXPECT_FALSE(reader.Process({}, 0)) << "a folder is no file";
}

TEST_F(OfxFile, WithoutOfxLineThereIsNoBody)
{
    // The bank, account and transaction lines are all still there; without the <OFX> line none of
    // them may be read.
    QByteArray noBody = WithoutClosingTags;
    noBody.replace("<OFX>", "<XFO>");
    EXPECT_FALSE(process(noBody));
    EXPECT_EQ(reader.Count(), 0);
    EXPECT_EQ(reader.BankID(), 0);
    EXPECT_EQ(reader.AccountID(), QString());
}

TEST_F(OfxFile, ASecondFileStartsFromNothing)
{
    // The second file has a body but no content, so anything other than zero or empty below would
    // be left over from the first. With no amounts and no balance, the initial balance is a real
    // zero and not a missing value.
    ASSERT_TRUE(process(WithoutClosingTags));
    ASSERT_TRUE(process("<OFX>\n</OFX>\n"));
    EXPECT_EQ(reader.Count(), 0);
    EXPECT_EQ(reader.BankID(), 0);
    EXPECT_EQ(reader.AccountID(), QString());
    EXPECT_EQ(reader.FinalBalance(), Cents(0));
    EXPECT_EQ(reader.InitialBalance(), Cents(0));
}

// What the file answers: the statements it holds and the first status of severity ERROR, in both forms of OFX.
TEST_F(OfxFile, TheAnswerOfTheFileIsItsStatementsAndItsFirstErrorStatus)
{
    // The statement flags depend on STMTRS, CCSTMTRS and INVSTMTRS: the error cases have the
    // STMTTRNRS wrapper without STMTRS and do not count as bank statements. The severity is
    // matched without regard to case but reported as written, hence "Error" in the one-line case.
    // INFO and WARN are not errors.
    const struct
    {
        const char *name;
        QByteArray body;
        bool bank, creditCard, investment;
        const char *error; // "code|severity|message" of the first error status; nullptr: none
    } cases[] = {
        {"bank statement", "<STMTTRNRS>\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n<STMTRS>\n</STMTRS>\n", true, false, false,
         nullptr},
        {"credit card", "<CCSTMTTRNRS>\n<CCSTMTRS>\n<CCACCTFROM>\n<ACCTID>4111\n</CCACCTFROM>\n</CCSTMTRS>\n", false, true, false,
         nullptr},
        {"investment", "<INVSTMTTRNRS>\n<INVSTMTRS>\n</INVSTMTRS>\n", false, false, true, nullptr},
        {"error on lines of their own",
         "<SONRS>\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n</SONRS>\n<STMTTRNRS>\n<STATUS>\n<CODE>2000\n"
         "<SEVERITY>ERROR\n<MESSAGE>Conta bloqueada\n</STATUS>\n</STMTTRNRS>\n",
         false, false, false, "2000|ERROR|Conta bloqueada"},
        {"error on one line, closing tags",
         "<STMTTRNRS><STATUS><CODE>15500</CODE><SEVERITY>Error</SEVERITY><MESSAGE>Senha inválida</MESSAGE></STATUS></STMTTRNRS>\n",
         false, false, false, "15500|Error|Senha inválida"},
        {"warning only", "<STATUS>\n<CODE>2003\n<SEVERITY>WARN\n</STATUS>\n<STMTRS>\n", true, false, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(process("<OFX>\n" + c.body + "</OFX>\n"));
        EXPECT_EQ(reader.BankStatement(), c.bank);
        EXPECT_EQ(reader.CreditCardStatement(), c.creditCard);
        EXPECT_EQ(reader.InvestmentStatement(), c.investment);
        const std::optional<TOFXStatus> &error = reader.ErrorStatus();
        // The three parts are joined so that a single comparison covers them; no error status
        // gives an empty text, the counterpart of nullptr in the table.
        const QString found = error ? error->Code + u'|' + error->Severity + u'|' + error->Message : QString();
        EXPECT_EQ(found, c.error ? QString::fromUtf8(c.error) : QString());
    }
}

TEST_F(OfxFile, ItemsAndTheAccountKnowTheirLines)
{
    ASSERT_TRUE(process(statement("341", "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>-1\n\n\n<MEMO>A\n</STMTTRN>\n"
                                         "<STMTTRN>\n<TRNTYPE>CREDIT\n<DTPOSTED>20240105\n<TRNAMT>1\n\n\n<MEMO>B\n</STMTTRN>\n")));
    ASSERT_EQ(reader.Count(), 2);
    EXPECT_EQ(reader.Get(0).Line, 7);
    EXPECT_EQ(reader.Get(1).Line, 15);
    EXPECT_EQ(reader.BankIDLine(), 4);
    EXPECT_EQ(reader.AccountIDLine(), 5);
}

TEST_F(OfxFile, AByteOrderMarkWinsThenUtf8ThroughoutThenWindows1252)
{
    const QString memo = QStringLiteral("AÇÃO Nº 5 – “DA  NET SERVIÇOS” €");
    // All four files declare CHARSET:1252, including those in UTF-8 and UTF-16, so the declaration
    // cannot be what decides the decoding. The blank line stands in the place of FITID.
    const QString text = QStringLiteral("CHARSET:1252\n<OFX>\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>-1\n\n<CHECKNUM>1\n"
                                        "<MEMO>%1\n</STMTTRN>\n</OFX>\n").arg(memo);
    QByteArray utf16 = "\xFF\xFE";
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // The conversion is dereferenced unchecked, so the memo may only use characters that
    // Windows-1252 has; one outside it would leave the optional empty.
    const std::vector<QByteArray> files{"\xEF\xBB\xBF" + text.toUtf8(), utf16, text.toUtf8(), *importer::toWindows1252(text)};
    for (const QByteArray &file : files) {
        ASSERT_TRUE(process(file));
        ASSERT_EQ(reader.Count(), 1);
        EXPECT_EQ(reader.Get(0).Desc, memo);
    }
}

TEST_F(OfxFile, MemoColumnsCountCharactersNotBytes)
{
    const QString line = QStringLiteral("<MEMO>AÇÃO ÁGUA LUZ");
    const QByteArray file = "\xEF\xBB\xBF<OFX>\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>-1\n\n<CHECKNUM>1\n" + line.toUtf8() + "\n</STMTTRN>\n";
    // A limit of 17 leaves 17 - 8 = 9 characters, exactly "AÇÃO ÁGUA". Those take 12 bytes in
    // UTF-8, so a count of bytes would stop after the first letter of the second word.
    ASSERT_TRUE(process(file, {}, 17));
    ASSERT_EQ(reader.Count(), 1);
    EXPECT_EQ(reader.Get(0).Desc, QStringLiteral("AÇÃO ÁGUA"));
}

// The reader takes the file 256 KiB at a time: a line, and the CR LF that ends it, may straddle two blocks, and a
// line may be longer than a block.
class OfxLongFile : public OfxFile, public ::testing::WithParamInterface<int>
{
};

TEST_P(OfxLongFile, LinesAcrossBlocksAreReadWhole)
{
    const QByteArray head = "<OFX>\r\n<STMTTRN>\r\n<TRNTYPE>";
    // Sizes the type so that the CR after it falls at offset 256 KiB plus the parameter. With -2
    // both CR and LF close the first block, with -1 the pair is split between the blocks, and with
    // 0 the CR opens the second.
    const QByteArray type(256 * 1024 + GetParam() - head.size(), 'X');
    const QByteArray file = head + type + "\r\n<DTPOSTED>20240105\r\n<TRNAMT>-1.5\r\n<FITID>7\r\n<CHECKNUM>1\r\n"
                            "<MEMO>M\r\n</STMTTRN>\r\n</OFX>";
    ASSERT_TRUE(process(file));
    ASSERT_EQ(reader.Count(), 1);
    // Only the length is compared, since a mismatch would otherwise print hundreds of thousands of
    // characters. The item check below takes the type from the result itself, so it covers just
    // the other fields.
    EXPECT_EQ(reader.Get(0).MovType.size(), type.size());
    expectSameItem(reader.Get(0), {reader.Get(0).MovType, QDate(2024, 1, 5), Cents(-150), "7", "1", "M"});
}

// The CR of the TRNTYPE line falls on the last bytes of the first block, on the first of the second, or in a line
// longer than the block.
INSTANTIATE_TEST_SUITE_P(Offsets, OfxLongFile, ::testing::Values(-2, -1, 0, 1, 300 * 1024));

TEST_F(OfxFile, GetOutsideTheListIsAnError)
{
    ASSERT_TRUE(process(WithoutClosingTags));
    // The file has two transactions, at 0 and 1, so 2 is the first index past the end.
    EXPECT_THROW(reader.Get(2), ModuleError);
    EXPECT_THROW(reader.Get(-1), ModuleError);
}

// --- Errors ---------------------------------------------------------------------------------------------------------

struct ErrorCase
{
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    const char *bank;
    const char *transactions;
    // Just the middle of the message; the test adds the opening and closing words common to all of
    // them.
    const char *message;
};

void PrintTo(const ErrorCase &c, std::ostream *out)
{
    *out << c.name;
}

class OfxError : public OfxFile, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(OfxError, RefusesTheFileNamingTheLineAndTheTag)
{
    const ErrorCase &c = GetParam();
    // Most cases stop at the faulty line with no closing tag for the transaction, so the error
    // must come from the value and not from an incomplete block.
    EXPECT_EQ(errorOf(statement(c.bank, c.transactions)),
              QStringLiteral("Arquivo Inválido! %1 Por favor, verifique!").arg(QString::fromUtf8(c.message)));
    // Transactions collected before the error must not remain either, or a caller could import
    // part of a refused file.
    EXPECT_EQ(reader.Count(), 0);
}

// A transaction never gets a type, a date or an amount the file does not give: missing, misspelt, empty or out of its
// place, the file is refused.
INSTANTIATE_TEST_SUITE_P(
    Files, OfxError,
    ::testing::Values(
        ErrorCase{"LetterInAmount", "341", "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>12a.5\n",
                  "Valor inválido na linha 10 (<TRNAMT>): '12a.5'."},
        ErrorCase{"ThousandsSeparator", "341", "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>1.234,56</TRNAMT>\n",
                  "Valor inválido na linha 10 (<TRNAMT>): '1.234,56'."},
        ErrorCase{"EmptyAmount", "341", "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>\n",
                  "Valor inválido na linha 10 (<TRNAMT>): ''."},
        ErrorCase{"EmptyClosedAmount", "341", "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT></TRNAMT>\n",
                  "Valor inválido na linha 10 (<TRNAMT>): ''."},
        ErrorCase{"Exponent", "341", "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>1e5\n",
                  "Valor inválido na linha 10 (<TRNAMT>): '1e5'."},
        // more whole digits than cents can hold
        ErrorCase{"SeventeenDigits", "341", "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>12345678901234567\n",
                  "Valor inválido na linha 10 (<TRNAMT>): '12345678901234567'."},
        ErrorCase{"BadBalance", "341", "<LEDGER>mil\n", "Valor inválido na linha 7 (<LEDGER>): 'mil'."},
        ErrorCase{"February30", "341", "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20230230\n",
                  "Data inválida na linha 9 (<DTPOSTED>): '20230230'."},
        ErrorCase{"ShortDate", "341", "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>202301</DTPOSTED>\n",
                  "Data inválida na linha 9 (<DTPOSTED>): '202301'."},
        ErrorCase{"YearZero", "341", "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>00000101\n",
                  "Data inválida na linha 9 (<DTPOSTED>): '00000101'."},
        ErrorCase{"EmptyDate", "21", "<STMTTRN>\n<TRNTYPE>DEBIT</TRNTYPE>\n<DTPOSTED></DTPOSTED>\n",
                  "Data inválida na linha 9 (<DTPOSTED>): ''."},
        ErrorCase{"WithoutAmount", "341",
                  "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<FITID>1\n<MEMO>TED\n</STMTTRN>\n",
                  "O lançamento da linha 7 (<STMTTRN>) não informa o valor (<TRNAMT>, esperado na linha 10)."},
        ErrorCase{"MisspeltAmount", "341",
                  "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMNT>-41748.90\n<FITID>1\n<MEMO>TED\n</STMTTRN>\n",
                  "O lançamento da linha 7 (<STMTTRN>) não informa o valor (<TRNAMT>, esperado na linha 10)."},
        ErrorCase{"WithoutDate", "341",
                  "<STMTTRN>\n<TRNTYPE>CREDIT\n<TRNAMT>71.72\n<FITID>1\n<MEMO>PIX\n</STMTTRN>\n",
                  "O lançamento da linha 7 (<STMTTRN>) não informa a data (<DTPOSTED>, esperado na linha 9)."},
        ErrorCase{"WithoutType", "341",
                  "<STMTTRN>\n<DTPOSTED>20240105\n<TRNAMT>71.72\n<FITID>1\n<MEMO>PIX\n</STMTTRN>\n",
                  "O lançamento da linha 7 (<STMTTRN>) não informa o tipo (<TRNTYPE>, esperado na linha 8)."},
        ErrorCase{"BlankType", "341",
                  "<STMTTRN>\n<TRNTYPE>  </TRNTYPE>\n<DTPOSTED>20240105\n<TRNAMT>71.72\n<FITID>1\n</STMTTRN>\n",
                  "O lançamento da linha 7 (<STMTTRN>) não informa o tipo (<TRNTYPE>, esperado na linha 8)."},
        ErrorCase{"Bank21WithoutAmount", "21",
                  "<STMTTRN>\n<TRNTYPE>DEBIT</TRNTYPE>\n<DTPOSTED>20240105</DTPOSTED>\n<FITID>1</FITID>\n</STMTTRN>\n",
                  "O lançamento da linha 7 (<STMTTRN>) não informa o valor (<TRNAMT>)."},
        ErrorCase{"Bank21WithoutDate", "21",
                  "<STMTTRN>\n<TRNTYPE>DEBIT</TRNTYPE>\n<TRNAMT>-5</TRNAMT>\n</STMTTRN>\n",
                  "O lançamento da linha 7 (<STMTTRN>) não informa a data (<DTPOSTED>)."},
        ErrorCase{"Bank21Empty", "21", "<STMTTRN>\n</STMTTRN>\n",
                  "O lançamento da linha 7 (<STMTTRN>) não informa o tipo (<TRNTYPE>)."}),
    [](const ::testing::TestParamInfo<ErrorCase> &info) { return std::string(info.param.name); });

TEST_F(OfxFile, ABlockRunningPastTheEndIsAnError)
{
    const QString fixedOrder = QStringLiteral("Arquivo Inválido! Bloco incompleto na linha 4 (<STMTTRN>): o arquivo termina antes "
                                              "do fim do bloco. Por favor, verifique!");
    // Only three lines follow the block's start, fewer than the fixed order has to look at.
    EXPECT_EQ(errorOf("<OFX>\n<BANKID>341\n\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>1\n"), fixedOrder);
    // Eight lines after the block's start are needed unless one of them closes it.
    EXPECT_EQ(errorOf("<OFX>\n<BANKID>21\n\n<STMTTRN>\n<TRNTYPE>DEBIT\n\n\n\n\n\n\n"), fixedOrder);
    // Three tags and five blank lines make the eight that bank 21 needs; the case above has one
    // tag and six blank lines, seven in all. The next case is shorter still but passes, because
    // its closing tag ends the block early.
    EXPECT_EQ(errorOf("<OFX>\n<BANKID>21\n\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>1\n\n\n\n\n\n"),
              QString());
    EXPECT_EQ(errorOf("<OFX>\n<BANKID>21\n\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>1\n</STMTTRN>\n"),
              QString());
    // A balance block is held to the same rule as a transaction: it has a valid amount, but the
    // file ends before the block does.
    EXPECT_EQ(errorOf("<OFX>\n<BANKID>21\n<LEDGERBAL>\n<BALAMT>5\n"),
              QStringLiteral("Arquivo Inválido! Bloco incompleto na linha 3 (<LEDGERBAL>): o arquivo termina antes do fim do "
                             "bloco. Por favor, verifique!"));
}

} // namespace

// The closing tags are counted on every line, those a transaction parser reads past included, so that a whole file
// never looks cut; the closing balance is the <BALAMT> of <LEDGERBAL>, whatever the bank.
TEST_F(OfxFile, ClosingTagsAndTheLedgerBalanceAreReadOnEveryLine)
{
    // a block of four tags: the fixed-order parser reads "</STMTTRN>" and "</BANKTRANLIST>" as the places of FITID and
    // CHECKNUM
    const QByteArray shortBlock = "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240506\n<TRNAMT>-1.00\n</STMTTRN>\n";
    const QByteArray wholeBlock = "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240506\n<TRNAMT>-1.00\n<FITID>1\n<MEMO>X\n</STMTTRN>\n";
    // The second BALAMT belongs to the available balance and comes later, so a reader that took
    // any BALAMT would report 99.00.
    const QByteArray ledger = "<LEDGERBAL>\n<BALAMT>1234,56\n<DTASOF>20240506\n</LEDGERBAL>\n"
                              "<AVAILBAL>\n<BALAMT>99.00\n</AVAILBAL>\n";
    const struct
    {
        const char *name;
        QByteArray file;
        // For the short block the counts are one list opened and closed, no STMTRS, the document
        // closed and 13 lines: six of header, five of transaction and two of closing tags. A final
        // line break adds no line, so the two ledger files both end on 12.
        const char *closings; // lists opened/closed, statements opened/closed, document closed, last line
        std::optional<Cents> ledger;
    } cases[] = {
        {"a short block", statement("341", shortBlock), "1/1 0/0 1 13", std::nullopt},
        {"a ledger balance", "<OFX>\n<STMTRS>\n<BANKID>341\n" + ledger + "</STMTRS>\n</OFX>", "0/0 1/1 1 12", Cents(123456)},
        {"a ledger balance of bank 21", "<OFX>\n<STMTRS>\n<BANKID>21\n" + ledger + "</STMTRS>\n</OFX>\n", "0/0 1/1 1 12",
         Cents(123456)},
        {"on one line", "<OFX><STMTRS><BANKTRANLIST></BANKTRANLIST><LEDGERBAL><BALAMT>5.00</BALAMT></LEDGERBAL></STMTRS></OFX>",
         "1/1 1/1 1 1", Cents(500)},
        // without "</BANKTRANLIST>" and "</OFX>"
        {"cut", statement("341", wholeBlock).chopped(23), "1/0 0/0 0 13", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The result is not checked, because the closings have to be right whatever the
        // transaction parser made of the file.
        process(c.file);
        const TOFXClosings &closings = reader.Closings();
        EXPECT_EQ(QStringLiteral("%1/%2 %3/%4 %5 %6")
                      .arg(closings.TranListsOpened)
                      .arg(closings.TranListsClosed)
                      .arg(closings.StatementsOpened)
                      .arg(closings.StatementsClosed)
                      .arg(int(closings.DocumentClosed))
                      .arg(closings.LastLine),
                  QLatin1String(c.closings));
        EXPECT_EQ(reader.LedgerBalance(), c.ledger);
    }
}
