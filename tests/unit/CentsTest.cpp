#include "Cents.h"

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

TEST(CentsTest, ManySmallAmountsSumExactly)
{
    Cents total;
    double binary = 0;
    for (int i = 0; i < 1000; ++i) {
        total += *Cents::fromText(QStringLiteral("0,10"));
        binary += 0.10;
    }
    EXPECT_EQ(total, Cents(10000));
    EXPECT_NE(binary, 100.0) << "the drift exact amounts avoid";
}

} // namespace
