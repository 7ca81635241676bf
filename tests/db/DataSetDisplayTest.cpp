/*
 * Checks the text a data set shows for its fields: numbers through a mask, dates, nulls and plain
 * text. The number test adds its own rows from key 100 up, which keeps them apart from the
 * fixture's three, and then formats one row per case. Masks are set on the open data set and take
 * effect on the next displayText, which is asked for a given row or for the current one.
 */
#include "DataSetFixture.h"

using db::DataSet;

namespace {

class DataSetDisplayTest : public DataSetFixture
{
};

// A mask is written with a comma for thousands and a point for decimals, while the expected text
// uses the Brazilian separators.
struct FormatCase
{
    const char *mask;
    double value;
    const char *expected;
};

// Values are read back from a NUMERIC(15,2) column, so each engine's number types take part.
TEST_P(DataSetDisplayTest, NumberMasksFormatValuesReadFromTheTable)
{
    // Sections of a mask stand for positive, negative and zero values; -7 under a second section
    // in parentheses gives (7,00) with no minus sign. Rounding is decimal: 2.675 gives 2,68
    // although the nearest double lies just below it, 999.5 carries into a new group as 1.000, and
    // -0.4 becomes 0 without a sign.
    const std::vector<FormatCase> cases{
        {"###,###,##0.00", 1234567.89, "1.234.567,89"},
        {"###,###,##0.00", 1234567890.5, "1.234.567.890,50"},
        {"###,###,##0.00", 0, "0,00"},
        {"###,###,##0.00", 0.05, "0,05"},
        {"###,###,##0.00", -1234.5, "-1.234,50"},
        {"###,###,##0.00", 2.675, "2,68"},
        {"###,###,##0.00", 42, "42,00"},
        {"#,0.00;-#,0.00", 1234.5, "1.234,50"},
        {"#,0.00;-#,0.00", -1234.5, "-1.234,50"},
        {"#,0.00;(#,0.00)", -7, "(7,00)"},
        {"#,0.00;-#,0.00;Zero", 0, "Zero"},
        {",0", 1234567, "1.234.567"},
        {",0", 999.5, "1.000"},
        {",0", 0.4, "0"},
        {",0", -0.4, "0"},
        {",0", 12, "12"},
        {"Total:,0", 1234, "Total:1.234"},
        {"Total:,0", 0, "Total:0"},
        {"\"R$ \"#,0.00", 3.5, "R$ 3,50"},
        {"0.##", 3.5, "3,5"},
        {"0.##", 3, "3"},
        {"000", 7, "007"},
        {"", 10.5, "10,5"},
    };
    DataSet dataSet;
    dataSet.setSql(QStringLiteral("SELECT codigo, valor FROM verta_fin.teste_dataset WHERE codigo >= 100 ORDER BY codigo"));
    // Case i gets key 100 + i and the query orders by key, so row i of the data set is case i. The
    // rows must exist before open, which is when they are read.
    for (size_t i = 0; i < cases.size(); ++i)
        addRow(100 + int(i), QStringLiteral("caso"), cases[i].value, QVariant());
    dataSet.open();
    ASSERT_EQ(dataSet.recordCount(), int(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const FormatCase &c = cases[i];
        SCOPED_TRACE(std::string(c.mask) + " / " + std::to_string(c.value));
        // Set as VALOR and read back as valor: field names match in any case.
        dataSet.setDisplayFormat(QStringLiteral("VALOR"), QString::fromUtf8(c.mask));
        EXPECT_EQ(dataSet.displayFormat(QStringLiteral("valor")), QString::fromUtf8(c.mask));
        EXPECT_EQ(dataSet.displayText(int(i), QStringLiteral("valor")), QString::fromUtf8(c.expected));
    }
}

TEST_P(DataSetDisplayTest, DatesNullsAndTextShowPlainly)
{
    auto dataSet = openDataSet();
    EXPECT_EQ(dataSet->displayText(0, QStringLiteral("data")), QStringLiteral("05/01/2024"));
    // Row 2 is Gama, whose valor and data are both null; a null shows as empty text.
    EXPECT_EQ(dataSet->displayText(2, QStringLiteral("data")), QString());
    EXPECT_EQ(dataSet->displayText(2, QStringLiteral("valor")), QString());
    EXPECT_EQ(dataSet->displayText(1, QStringLiteral("nome")), QStringLiteral("Beta"));
    EXPECT_EQ(dataSet->displayText(0, QStringLiteral("codigo")), QStringLiteral("1"));

    dataSet->setDisplayFormat(QStringLiteral("valor"), QStringLiteral("###,###,##0.00"));
    dataSet->edit();
    dataSet->setValue(QStringLiteral("valor"), 1500);
    EXPECT_EQ(dataSet->displayText(QStringLiteral("valor")), QStringLiteral("1.500,00")) << "the value being edited shows";

    // The thousands separator comes first, then the decimal one: 1500 turns from 1.500,00 into
    // 1,500.00 with the same mask.
    dataSet->setNumberSeparators({u',', u'.'});
    EXPECT_EQ(dataSet->displayText(QStringLiteral("valor")), QStringLiteral("1,500.00"));
}

EXTRATO_DATABASE_TEST_SUITE(DataSetDisplayTest);

} // namespace
