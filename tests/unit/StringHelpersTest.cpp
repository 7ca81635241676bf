/*
 * Pins the edge cases of the string helpers and of IIf: padding, trimming, repetition, replacement
 * and the choice between two values. The padding cases run as a parameterised suite, the others as
 * plain tests.
 */
#include "SharedServices.h"

#include <gtest/gtest.h>

struct ZerosCase
{
    const char *text;
    int width;
    const char *expected;
};

class ZerosEsquerdaTest : public ::testing::TestWithParam<ZerosCase>
{
};

TEST_P(ZerosEsquerdaTest, FillsByTheUntrimmedLength)
{
    const ZerosCase &c = GetParam();
    EXPECT_EQ(ZerosEsquerda(QString::fromUtf8(c.text), c.width), QString::fromUtf8(c.expected));
}

// The zeros added are the width less the untrimmed length: "  12" has four characters, so two
// zeros go before the trimmed "12" and the result is four long, not six.
INSTANTIATE_TEST_SUITE_P(Widths, ZerosEsquerdaTest,
                         ::testing::Values(ZerosCase{"12", 6, "000012"},
                                           ZerosCase{"  12", 6, "0012"},       // spaces count before trimming
                                           ZerosCase{"1234567", 6, "1234567"}, // longer: neither filled nor cut
                                           ZerosCase{"", 3, "000"},
                                           ZerosCase{"123456", 6, "123456"}));

TEST(StringHelpers, TrimOnlyTheSpaceCharacter)
{
    EXPECT_EQ(TiraEspacosEsquerda(QStringLiteral("   ab")), QStringLiteral("ab"));
    EXPECT_EQ(TiraEspacosDireita(QStringLiteral("ab  ")), QStringLiteral("ab"));
    EXPECT_EQ(TiraEspacos(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    // Tabs are not trimmed, unlike with QString::trimmed(), which strips all white space.
    EXPECT_EQ(TiraEspacos(QStringLiteral("\tab\t")), QStringLiteral("\tab\t"));
    EXPECT_EQ(TiraEspacos(QStringLiteral("    ")), QString());
}

TEST(StringHelpers, RepeatAndReplace)
{
    EXPECT_EQ(RepeteCaractere(u'x', 3), QStringLiteral("xxx"));
    EXPECT_EQ(RepeteCaractere(u'x', 0), QString());
    // A negative count gives an empty text, as zero does. QString's equality does not tell null
    // from empty.
    EXPECT_EQ(RepeteCaractere(u'x', -2), QString());
    EXPECT_EQ(TrocaCaractere(QStringLiteral("1.234.5"), u'.', u','), QStringLiteral("1,234,5"));
}

TEST(StringHelpers, IIfChoosesByTheConditionAsBoolean)
{
    EXPECT_EQ(IIf(true, 1, 2), QVariant(1));
    EXPECT_EQ(IIf(0, 1, 2), QVariant(2));
    // An invalid QVariant counts as false, so the second value is chosen.
    EXPECT_EQ(IIf(QVariant(), QStringLiteral("a"), QStringLiteral("b")), QVariant(QStringLiteral("b")));
}
