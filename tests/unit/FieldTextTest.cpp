/*
 * Follows a field's value through the functions that convert it: fieldValue takes what is typed or
 * assigned, asDeclared takes what an engine returned, shownText makes the display text, and
 * typeOfValue tells the field type from a value. The tables compare the stored type as well as the
 * value, since the same number may be held as Cents, an integer or a double. One test joins two of
 * the steps and checks that text shown without a mask can be typed back without loss.
 */
#include "FieldText.h"

#include <gtest/gtest.h>

// Readable values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Stands in the global namespace, like QVariant itself, because GoogleTest finds PrintTo through
// the namespace of the argument's type. An invalid variant has no type name, and a null pointer
// must not be streamed, hence the "null".
inline void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << (value.typeName() ? value.typeName() : "null") << ' ' << value.toString().toStdString();
}

using db::Cents;
using db::FieldType;

namespace {

// Gives the trace messages the same form as the failure messages, with type name and value, so
// that an int 7 and a qlonglong 7 can be told apart.
std::string described(const QVariant &value)
{
    return ::testing::PrintToString(value);
}

// What a user types into a field, as the field keeps it: type and value both count.
TEST(FieldTextTest, TextTypedIntoAFieldIsKeptAsTheValueOfItsType)
{
    const struct
    {
        FieldType type;
        const char *typed;
        // A default QVariant stands for null, the value that empty text is kept as.
        QVariant kept;
    } cases[] = {
        {FieldType::Money, "1.234,56", Cents(123456).toVariant()},
        {FieldType::Money, " -0,5 ", Cents(-50).toVariant()},
        {FieldType::Money, "1234.56", Cents(123456).toVariant()},
        {FieldType::Integer, "42", QVariant(qlonglong(42))},
        {FieldType::Integer, " 9223372036854775807 ", QVariant(qlonglong(9223372036854775807))},
        {FieldType::Integer, "1.234", QVariant(qlonglong(1234))},
        {FieldType::Integer, "2,0", QVariant(qlonglong(2))},
        {FieldType::Integer, "2,5", QVariant(2.5)},
        {FieldType::Float, "12", QVariant(12.0)},
        {FieldType::Float, "1.234,5", QVariant(1234.5)},
        {FieldType::Float, "1e3", QVariant(1000.0)},
        {FieldType::Date, "05/01/2024", QVariant(QDate(2024, 1, 5))},
        {FieldType::Date, " 2024-01-05 ", QVariant(QDate(2024, 1, 5))},
        {FieldType::DateTime, "05/01/2024 13:45:10", QVariant(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10)))},
        {FieldType::DateTime, "05/01/2024 13:45", QVariant(QDateTime(QDate(2024, 1, 5), QTime(13, 45)))},
        {FieldType::DateTime, "05/01/2024", QVariant(QDateTime(QDate(2024, 1, 5), QTime(0, 0)))},
        {FieldType::DateTime, "2024-01-05T08:30:00", QVariant(QDateTime(QDate(2024, 1, 5), QTime(8, 30)))},
        {FieldType::Text, " texto ", QVariant(QStringLiteral(" texto "))},
        {FieldType::Text, "  ", QVariant(QStringLiteral("  "))},
        {FieldType::Unknown, "12", QVariant(QStringLiteral("12"))},
        // empty text is null in every field, blank text in a number or date field
        {FieldType::Text, "", QVariant()},
        {FieldType::Money, "   ", QVariant()},
        {FieldType::Integer, " ", QVariant()},
        {FieldType::Float, " ", QVariant()},
        {FieldType::Date, " ", QVariant()},
        {FieldType::DateTime, " ", QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " -> " + described(c.kept));
        // In an integer field "2,0" becomes the integer 2, while "2,5" is kept as the double 2.5,
        // neither rounded nor refused. A dot before a group of three digits separates thousands,
        // so "1.234" is 1234.
        const std::optional<QVariant> kept = db::fieldValue(c.type, QString::fromUtf8(c.typed));
        // Two kinds of nothing are kept apart: an empty optional means the text was refused, while
        // an optional holding a null variant means the field was emptied.
        ASSERT_TRUE(kept.has_value());
        // QVariant compares numbers across types, so an integer 2 equals a double 2.0 and the
        // value check alone would let a wrong type pass.
        EXPECT_EQ(kept->metaType(), c.kept.metaType());
        EXPECT_EQ(*kept, c.kept);
        EXPECT_EQ(kept->isNull(), c.kept.isNull());
    }
}

TEST(FieldTextTest, TextThatIsNoValueOfTheFieldsTypeIsRefused)
{
    const struct
    {
        FieldType type;
        // Besides text that is no number or date at all, there are dates of the right form that no
        // calendar has, such as 31/02/2024, and an hour of 25.
        const char *typed;
    } cases[] = {
        {FieldType::Money, "abc"},     {FieldType::Money, "1,2,3"},     {FieldType::Integer, "12a"},
        {FieldType::Integer, "um"},    {FieldType::Float, "1,2,3"},     {FieldType::Date, "32/01/2024"},
        {FieldType::Date, "31/02/2024"},   {FieldType::Date, "amanhã"},     {FieldType::DateTime, "05/01/2024 25:00"},
        {FieldType::DateTime, "ontem"},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(db::fieldValue(c.type, QString::fromUtf8(c.typed)).has_value()) << c.typed;
}

// Values that are not text go in as given, but a money field keeps every amount as Cents.
TEST(FieldTextTest, ValuesGivenAsTheyAreStayExceptAmountsOfMoney)
{
    const struct
    {
        FieldType type;
        QVariant given;
        // Money turns the int 15 into 1500 cents. A double holds 2.675 as slightly less than that,
        // yet it must still give 268 cents. A null stays null and does not become zero.
        QVariant kept;
    } cases[] = {
        {FieldType::Money, QVariant(15), Cents(1500).toVariant()},
        {FieldType::Money, QVariant(2.675), Cents(268).toVariant()},
        {FieldType::Money, QVariant(), QVariant()},
        {FieldType::Integer, QVariant(7), QVariant(7)},
        {FieldType::Integer, QVariant(2.5), QVariant(2.5)},
        {FieldType::Date, QVariant(QDate(2024, 2, 29)), QVariant(QDate(2024, 2, 29))},
        {FieldType::Blob, QVariant(QByteArray("png")), QVariant(QByteArray("png"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(described(c.given));
        const std::optional<QVariant> kept = db::fieldValue(c.type, c.given);
        // None of these values may be refused, not even 2.5 for an integer field.
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->metaType(), c.kept.metaType());
        EXPECT_EQ(*kept, c.kept);
    }
}

// The engines hand values over in their own types; a declared field keeps its own.
TEST(FieldTextTest, ValuesReadForADeclaredTypeTakeThatTypesRepresentation)
{
    const struct
    {
        FieldType type;
        QVariant read;
        // Halves round away from zero, so 12.5 becomes 13 and -12.5 becomes -13, unlike in
        // fieldValue, which keeps a fraction given to an integer field. An int that is already
        // whole stays an int, and a null double stays a null double even for money.
        QVariant kept;
    } cases[] = {
        {FieldType::Money, QVariant(1234.5), Cents(123450).toVariant()},
        {FieldType::Money, QVariant(QStringLiteral("0.07")), Cents(7).toVariant()},
        {FieldType::Money, QVariant(10), Cents(1000).toVariant()},
        {FieldType::Integer, QVariant(12.0), QVariant(qlonglong(12))},
        {FieldType::Integer, QVariant(12.5), QVariant(qlonglong(13))},
        {FieldType::Integer, QVariant(-12.5), QVariant(qlonglong(-13))},
        {FieldType::Integer, QVariant(7), QVariant(7)},
        {FieldType::Float, QVariant(3), QVariant(3.0)},
        {FieldType::Text, QVariant(3), QVariant(3)},
        {FieldType::Money, QVariant(QMetaType::fromType<double>()), QVariant(QMetaType::fromType<double>())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(described(c.read));
        // Returns a plain variant and not an optional: a value read from the database is converted
        // or left as it is, with no way to refuse it.
        const QVariant kept = db::asDeclared(c.type, c.read);
        EXPECT_EQ(kept.metaType(), c.kept.metaType());
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(FieldTextTest, ValuesShowInTheNotationOfTheirType)
{
    const struct
    {
        QVariant value;
        const char *mask;
        // A mask acts on numbers and on text that reads as a number with a decimal point: "1234.5"
        // becomes 1.234,50, while "1234,5" and "Beta" pass unchanged. Midnight drops the time from
        // a date-time, and bytes show as (BLOB) whatever the mask.
        const char *shown;
    } cases[] = {
        {QVariant(), "#,0.00", ""},
        {Cents(123456).toVariant(), "###,###,##0.00", "1.234,56"},
        {Cents(150).toVariant(), "", "1,5"},
        {Cents(-100).toVariant(), "", "-1"},
        {QVariant(1234.5), "#,0.00", "1.234,50"},
        {QVariant(1234.5), "", "1234,5"},
        {QVariant(1500), "###,###,##0.00", "1.500,00"},
        {QVariant(1500), "", "1500"},
        {QVariant(qlonglong(-3)), "0.0", "-3,0"},
        {QVariant(QDate(2024, 1, 5)), "", "05/01/2024"},
        {QVariant(QDateTime(QDate(2024, 1, 5), QTime(0, 0))), "", "05/01/2024"},
        {QVariant(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10))), "", "05/01/2024 13:45:10"},
        {QVariant(QByteArray("png")), "#,0.00", "(BLOB)"},
        {QVariant(QStringLiteral("1234.5")), "#,0.00", "1.234,50"},
        {QVariant(QStringLiteral("1234,5")), "#,0.00", "1234,5"},
        {QVariant(QStringLiteral("Beta")), "#,0.00", "Beta"},
        {QVariant(QStringLiteral("1234.5")), "", "1234.5"},
        {QVariant(true), "", "true"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(described(c.value) + " / " + c.mask);
        // The empty braces ask for the default separators, a dot for thousands and a comma for
        // decimals.
        EXPECT_EQ(db::shownText(c.value, QString::fromUtf8(c.mask), {}), QString::fromUtf8(c.shown));
    }
    // The pair is the thousands separator and then the decimal one. It replaces the signs in the
    // result, not those in the mask, which is written the same way in both notations.
    EXPECT_EQ(db::shownText(Cents(123456).toVariant(), QStringLiteral("#,0.00"), {u',', u'.'}), QStringLiteral("1,234.56"));
    // Without a mask the decimal separator given still applies.
    EXPECT_EQ(db::shownText(QVariant(0.5), QString(), {u',', u'.'}), QStringLiteral("0.5"));
}

// What a field shows can be typed back into it and gives the same value.
TEST(FieldTextTest, WhatAFieldShowsTypesBackToTheSameValue)
{
    const struct
    {
        FieldType type;
        QVariant value;
    } cases[] = {
        {FieldType::Money, Cents(-123456789).toVariant()},
        {FieldType::Money, Cents(5).toVariant()},
        {FieldType::Integer, QVariant(qlonglong(1234567))},
        {FieldType::Float, QVariant(0.125)},
        {FieldType::Date, QVariant(QDate(1999, 12, 31))},
        {FieldType::DateTime, QVariant(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 58)))},
        {FieldType::DateTime, QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0)))},
    };
    for (const auto &c : cases) {
        // Shown without a mask on purpose, since a mask with fewer decimals would round and the
        // original could not come back. The amount of -123456789 cents shows as -1234567,89.
        const QString shown = db::shownText(c.value, QString(), {});
        SCOPED_TRACE(shown.toStdString());
        // A date-time at midnight shows only its date, so this step relies on fieldValue reading a
        // bare date in a date-time field as 00:00.
        const std::optional<QVariant> typed = db::fieldValue(c.type, shown);
        ASSERT_TRUE(typed.has_value());
        EXPECT_EQ(*typed, c.value);
    }
}

TEST(FieldTextTest, EachValueTellsTheTypeOfFieldThatHoldsIt)
{
    const struct
    {
        QVariant value;
        // A null gives Unknown even when it carries a type, as the null int does, and so does a
        // time without a date. Signed, unsigned and short integers all count as Integer, and an
        // amount is recognised as Money because its variant holds Cents and not a bare number.
        FieldType type;
    } cases[] = {
        {QVariant(), FieldType::Unknown},
        {QVariant(QMetaType::fromType<int>()), FieldType::Unknown},
        {Cents(1).toVariant(), FieldType::Money},
        {QVariant(short(1)), FieldType::Integer},
        {QVariant(quint64(1)), FieldType::Integer},
        {QVariant(1.5f), FieldType::Float},
        {QVariant(1.5), FieldType::Float},
        {QVariant(true), FieldType::Boolean},
        {QVariant(QStringLiteral("a")), FieldType::Text},
        {QVariant(QDate(2024, 1, 1)), FieldType::Date},
        {QVariant(QDateTime(QDate(2024, 1, 1), QTime(1, 0))), FieldType::DateTime},
        {QVariant(QByteArray("b")), FieldType::Blob},
        {QVariant(QTime(1, 0)), FieldType::Unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(db::typeOfValue(c.value), c.type) << described(c.value);
}

} // namespace
