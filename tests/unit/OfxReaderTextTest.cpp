/*
 * Runs two text helpers of TYMOFXReader against tables of cases: StrPos, which finds the nth
 * occurrence of a string, and FormataString, which repairs text decoded with the wrong code page.
 * Each table row reaches its test body through GetParam and passes or fails alone, and PrintTo
 * names the failing row in googletest's output.
 */
#include "TextEncoding.h"
#include "YMOFXReader.h"

#include <gtest/gtest.h>

namespace {

struct StrPosCase
{
    const char *needle;
    const char *text;
    int occurrence;
    // Counted from 1, with 0 for "not found": the first "C" of "ACCCD" is at 2, and a fourth does
    // not exist.
    int position;
};

// Has to stay in the namespace of StrPosCase, because googletest finds it by argument-dependent
// lookup.
void PrintTo(const StrPosCase &c, std::ostream *out)
{
    *out << '"' << c.needle << "\" in \"" << c.text << "\" #" << c.occurrence;
}

class OfxStrPos : public ::testing::TestWithParam<StrPosCase>
{
};

TEST_P(OfxStrPos, FindsTheNthOccurrenceCountingOverlaps)
{
    const StrPosCase &c = GetParam();
    EXPECT_EQ(TYMOFXReader::StrPos(QString::fromUtf8(c.needle), QString::fromUtf8(c.text), c.occurrence), c.position);
}

INSTANTIATE_TEST_SUITE_P(Texts, OfxStrPos,
                         ::testing::Values(StrPosCase{"C", "ACCCD", 1, 2}, StrPosCase{"C", "ACCCD", 2, 3},
                                           StrPosCase{"C", "ACCCD", 3, 4}, StrPosCase{"C", "ACCCD", 4, 0},
                                           StrPosCase{"AA", "AAAA", 3, 3}, // overlapping occurrences count
                                           StrPosCase{"c", "ACCCD", 1, 0}, // case matters
                                           StrPosCase{"C", "ACCCD", 0, 0}, StrPosCase{"", "ACCCD", 1, 0},
                                           StrPosCase{"D", "", 1, 0}));

struct RepairCase
{
    const char *format;
    QString text;
    QString repaired;
};

void PrintTo(const RepairCase &c, std::ostream *out)
{
    *out << '"' << c.format << "\" " << c.text.toStdString();
}

class OfxFormataString : public ::testing::TestWithParam<RepairCase>
{
};

TEST_P(OfxFormataString, RepairsUtf8ReadAsWindows1252OnlyForUtfFormatsAndKeepsCorrectText)
{
    const RepairCase &c = GetParam();
    EXPECT_EQ(TYMOFXReader::FormataString(QString::fromUtf8(c.format), c.text), c.repaired);
}

const QString Accented = QStringLiteral("CONVÊNIO ÁGUA – SERVIÇOS");
// Reads the UTF-8 bytes as Windows-1252, so "Ê", the bytes C3 8A, becomes the two characters "ÃŠ".
const QString Misread = importer::fromWindows1252(Accented.toUtf8());

// A lone "Ã" stands for the byte C3, which opens a UTF-8 sequence nothing completes, and "€"
// stands for 80, which cannot start one, so both texts must come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, OfxFormataString,
    ::testing::Values(RepairCase{"UTF-", Misread, Accented}, RepairCase{"utf8", Misread, Accented},
                      RepairCase{"USASCI", Misread, Misread}, RepairCase{"", Misread, Misread},
                      RepairCase{"UTF-", QStringLiteral("TARIFA"), QStringLiteral("TARIFA")},
                      // Text that is not misread UTF-8 is kept rather than turned into replacement characters.
                      RepairCase{"UTF-", Accented, Accented},
                      RepairCase{"UTF-", QStringLiteral("PAGTO Ã"), QStringLiteral("PAGTO Ã")},
                      RepairCase{"UTF-", QStringLiteral("€ 5 “X”"), QStringLiteral("€ 5 “X”")},
                      // characters the code page does not have cannot come from a misreading
                      RepairCase{"UTF-", QStringLiteral("SERVIÃ\u0087OS Ω"), QStringLiteral("SERVIÃ\u0087OS Ω")}));

} // namespace
