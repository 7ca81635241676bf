#include "Cents.h"
#include "DisplayFormat.h"

#include <gtest/gtest.h>

using db::Cents;

namespace {

TEST(CentsTest, AmountsTypedInEitherNotationAreReadExactly)
{
    const struct
    {
        const char *typed;
        qint64 cents;
    } cases[] = {
        {"1.234,56", 123456},
        {"1234,56", 123456},
        {"1234.56", 123456},
        {"1.234.567,8", 123456780},
        {"1.234", 123400}, // dots in groups of three are thousands
        {"1.5", 150},
        {"-0,05", -5},
        {" -12,5 ", -1250},
        {"+7", 700},
        {",5", 50},
        {"0,005", 1},       // half a cent rounds away from zero
        {"-0,004", 0},
        {"2,675", 268},
        {"999999999999999,99", 99999999999999999},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<Cents> amount = Cents::fromText(QString::fromUtf8(c.typed));
        ASSERT_TRUE(amount.has_value());
        EXPECT_EQ(amount->cents(), c.cents);
    }
    for (const char *refused : {"", "-", "abc", "12a", "1,2,3", "1.23,4", "1.234.56", "12.34.567", "1 234", "1234567890123456"})
        EXPECT_FALSE(Cents::fromText(QString::fromUtf8(refused)).has_value()) << refused;
}

TEST(CentsTest, VariantsConvertToUnitsAndDecimalText)
{
    const QVariant amount = Cents(-123456).toVariant();
    EXPECT_EQ(amount.toDouble(), -1234.56);
    EXPECT_EQ(amount.toString(), QStringLiteral("-1234.56"));
    EXPECT_EQ(Cents::fromVariant(amount), Cents(-123456));
    EXPECT_EQ(amount, Cents(-123456).toVariant());
    EXPECT_NE(amount, Cents(123456).toVariant());
}

// 29 cents a thousand times, read as typed, as the decimal text PostgreSQL hands over and as the double
// SQLite keeps (0.29 times 100 is 28.999... in binary): each is read to the nearest cent, so the sum is exact.
TEST(CentsTest, ManySmallAmountsSumExactly)
{
    const struct
    {
        const char *source;
        Cents amount;
    } cases[] = {
        {"typed", *Cents::fromText(QStringLiteral("0,29"))},
        {"decimal text", Cents::fromVariant(QStringLiteral("0.29"))},
        {"double", Cents::fromVariant(0.29)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        Cents total;
        for (int i = 0; i < 1000; ++i)
            total += c.amount;
        EXPECT_EQ(total, Cents(29000));
        EXPECT_EQ(total.toDecimalText(), QStringLiteral("290.00"));
    }
}

// Amounts are shown from their cents, beyond the fifteen significant digits a double keeps as well.
TEST(CentsTest, AmountsAreShownThroughANumberMaskExactly)
{
    const struct
    {
        const char *mask;
        qint64 cents;
        const char *shown;
    } cases[] = {
        {"###,###,##0.00", 123456789, "1.234.567,89"},
        {"###,###,##0.00", 999999999999999999, "9.999.999.999.999.999,99"},
        {"#,0.00;-#,0.00", -999999999999999999, "-9.999.999.999.999.999,99"},
        {",0", 99950, "1.000"},
        {",0", -40, "0"},
        {"0.0", 5, "0,1"},
        {"0.0", -15, "-0,2"},
        {"0.000", 1, "0,010"},
        {"#,0.00;-#,0.00;Zero", 0, "Zero"},
        {"", 1050, "10,5"},
        {"", -100, "-1"},
        {"", 999999999999999999, "9999999999999999,99"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + std::to_string(c.cents));
        EXPECT_EQ(db::formatMoney(QString::fromLatin1(c.mask), Cents(c.cents)), QString::fromLatin1(c.shown));
    }
}

} // namespace
