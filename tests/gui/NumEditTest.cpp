/*
 * Drives a TNumEdit inside a shown window with key, mouse and focus events and checks its text,
 * caret, value, painting and range check. The fixture puts a plain line edit beside it, which
 * takes the focus when the number edit has to be left or entered, and counts the beeped signals.
 * Typing tests go through startTyping before they send keys, because it sets text and caret and
 * zeroes that count. The current formatting settings outlive a test, so the fixture puts the
 * defaults back afterwards.
 */
#include "FormatSettings.h"
#include "TNumEdit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class NumEditTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new TNumEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        QObject::connect(edit, &TNumEdit::beeped, edit, [this] { ++beeps; });
        window.show();
        // Keyboard focus needs an active window, so if activation fails the test ends here and its
        // body does not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void TearDown() override { FormatSettings::setCurrent(FormatSettings{}); }

    // Focuses the edit, then puts text and caret as given; caret -1 selects the whole text.
    void startTyping(int decimals, const QString &text, int caret)
    {
        // The order matters: a change of decimals rewrites the text, and taking the focus rewrites
        // and selects it (1,5 becomes 1,50), so both come before text and caret are set.
        edit->setDecimals(decimals);
        edit->setFocus();
        edit->setText(text);
        if (caret < 0)
            edit->selectAll();
        else
            edit->setCursorPosition(caret);
        // Zeroed last, so that a beep during the preparation does not count against the keys under
        // test.
        beeps = 0;
    }

    // Parent of both controls and so their owner; the pointers below must not be deleted.
    QWidget window;
    TNumEdit *edit = nullptr;
    QLineEdit *other = nullptr;
    int beeps = 0;
};

struct TypingCase
{
    const char *name;
    int decimals;
    QString start;
    int caret; // -1: whole text selected
    QString keys;
    QString text;
    int caretAfter;
    int beeps;
};

// gtest calls this for the parameter, so a failure shows the case's name instead of the bytes of
// the struct.
void PrintTo(const TypingCase &c, std::ostream *out)
{
    *out << c.name;
}

class NumEditTypingTest : public NumEditTest, public testing::WithParamInterface<TypingCase>
{
};

TEST_P(NumEditTypingTest, KeyFilter)
{
    const TypingCase &c = GetParam();
    startTyping(c.decimals, c.start, c.caret);
    QTest::keyClicks(edit, c.keys);
    EXPECT_EQ(edit->text(), c.text);
    EXPECT_EQ(edit->cursorPosition(), c.caretAfter);
    EXPECT_EQ(beeps, c.beeps);
}

// Two cases traced: a comma at caret 1 of 12345 would give 1,2345, which is cut to two decimals,
// 1,23; a 5 at caret 2 of 1,23 would give 1,523, so the last digit falls out and 1,52 stays. The
// lambda makes the name part of the test's name, so names must be unique and valid in an
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Keys, NumEditTypingTest,
    testing::Values(
        TypingCase{"FullStopTypesDecimalSeparator", 2, "", 0, "1.5", "1,5", 3, 0},
        TypingCase{"CommaTypesDecimalSeparator", 2, "", 0, "1,5", "1,5", 3, 0},
        TypingCase{"SeparatorRefusedWithoutDecimals", 0, "12", 2, ",", "12", 2, 1},
        TypingCase{"LetterRefused", 2, "12", 2, "a", "12", 2, 1},
        TypingCase{"MinusInsideNumberNegatesKeepingCaretDistance", 2, "25", 1, "-", "-25", 2, 0},
        TypingCase{"MinusOnNegativeDropsSign", 2, "-25", 3, "-", "25", 2, 0},
        TypingCase{"MinusOnZeroChangesNothing", 2, "0", 1, "-", "0", 1, 0},
        TypingCase{"MinusReplacesWholeSelection", 2, "25", -1, "-", "-", 1, 0},
        TypingCase{"DigitInFrontOfMinusRefused", 2, "-25", 0, "3", "-25", 0, 1},
        TypingCase{"SeparatorJumpsBehindExistingOne", 2, "12,34", 1, ",", "12,34", 3, 0},
        TypingCase{"SeparatorCutsDigitsBeyondDecimals", 2, "12345", 1, ",", "1,23", 2, 0},
        TypingCase{"DigitInsideCompleteDecimalsPushesLastOut", 2, "1,23", 2, "5", "1,52", 3, 0},
        TypingCase{"DigitBehindCompleteDecimalsRefused", 2, "1,23", 4, "5", "1,23", 4, 1},
        TypingCase{"BackspaceBehindCompleteDecimals", 2, "1,23", 4, "\b", "1,2", 3, 0},
        TypingCase{"BackspaceInsideCompleteDecimalsRemovesOneDigit", 2, "1,23", 3, "\b", "1,3", 2, 0},
        TypingCase{"DigitReplacesWholeSelection", 2, "1,23", -1, "7", "7", 1, 0}),
    [](const testing::TestParamInfo<TypingCase> &info) { return std::string(info.param.name); });

// The typed full stop has to become a comma in the text, because value() skips full stops and
// would otherwise read 15.
TEST_F(NumEditTest, ValueOfFullStopAndFiveIsOneAndAHalf)
{
    startTyping(2, "", 0);
    QTest::keyClicks(edit, "1.5");
    EXPECT_DOUBLE_EQ(edit->value(), 1.5);
}

TEST_F(NumEditTest, ControlLettersAreRefusedButClipboardKeysPass)
{
    startTyping(2, "12", 2);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(beeps, 1);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    // Drops the selection, so the paste appends to 12 and gives 1212; pasting over the selection
    // would leave 12 and prove nothing.
    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "1212");
    EXPECT_EQ(beeps, 1);
}

TEST_F(NumEditTest, CaretKeysAreNotFiltered)
{
    startTyping(2, "12", 2);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_EQ(beeps, 0);
}

// In an editable field the minus would turn 25 into -25 wherever the caret stands, so read-only
// has to stop the sign key as well as the digit.
TEST_F(NumEditTest, ReadOnlyTextIsNotChangedByTheSignKey)
{
    startTyping(2, "25", 1);
    edit->setReadOnly(true);
    QTest::keyClicks(edit, "-3");
    EXPECT_EQ(edit->text(), "25");
}

// Characters other than digits, sign and first comma are skipped: 1,2,3 reads as 1.23 and the full
// stop in 1.234,56 does not count.
TEST_F(NumEditTest, ValueReadsDigitsAndTheFirstDecimalSeparator)
{
    const struct
    {
        QString text;
        double value;
    } cases[] = {
        {"1.234,56", 1234.56}, {"", 0},     {"abc", 0},       {"-12,5", -12.5},
        {",5", 0.5},           {"1,2,3", 1.23}, {"R$ 7,00", 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        edit->setText(c.text);
        EXPECT_DOUBLE_EQ(edit->value(), c.value);
    }
    // Negative zero compares equal to zero, so the sign bit is checked instead of the value.
    edit->setText("-0,00");
    EXPECT_FALSE(std::signbit(edit->value()));
}

TEST_F(NumEditTest, ValueIsWrittenPlainAndPaintedWithSeparators)
{
    const struct
    {
        double value;
        int decimals;
        bool separators;
        QString text;
        QString painted;
    } cases[] = {
        {1234.56, 2, true, "1234,56", "1.234,56"},
        {1234.56, 2, false, "1234,56", "1234,56"},
        {-1234567.891, 2, true, "-1234567,89", "-1.234.567,89"},
        {1234.4, 0, true, "1234", "1.234"},
        {-0.001, 2, true, "0,00", "0,00"},
        {999, 1, true, "999,0", "999,0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.painted.toStdString());
        // Decimals and separators carry over from one row to the next, so every row sets both
        // before it writes its value.
        edit->setDecimals(c.decimals);
        edit->setShowSeparator(c.separators);
        edit->setValue(c.value);
        EXPECT_EQ(edit->text(), c.text);
        EXPECT_EQ(edit->formattedText(), c.painted);
    }
}

TEST_F(NumEditTest, DecimalsRewriteTheValue)
{
    edit->setValue(1.5);
    edit->setDecimals(3);
    EXPECT_EQ(edit->text(), "1,500");
}

TEST_F(NumEditTest, UnfocusedPaintingShowsTheFormattedValue)
{
    // The formatted text is painted while the edit lacks the focus; 1.234,56 and 1234,56 must then
    // give different images.
    other->setFocus();
    edit->setValue(1234.56);
    const QImage withSeparators = edit->grab().toImage();
    edit->setShowSeparator(false);
    const QImage withoutSeparators = edit->grab().toImage();
    EXPECT_NE(withSeparators, withoutSeparators);

    edit->setEnabled(false);
    EXPECT_NE(edit->grab().toImage(), withoutSeparators); // grey text
}

// With the two separators swapped, a typed comma still gives the decimal separator, now a full
// stop.
TEST_F(NumEditTest, OtherSeparatorsFromTheFormattingSettings)
{
    FormatSettings american;
    american.decimalSeparator = u'.';
    american.thousandSeparator = u',';
    FormatSettings::setCurrent(american);
    startTyping(2, "", 0);
    QTest::keyClicks(edit, "1,5");
    EXPECT_EQ(edit->text(), "1.5");
    edit->setValue(1234.5);
    EXPECT_EQ(edit->formattedText(), "1,234.50");
}

TEST_F(NumEditTest, ValueOutOfRangeKeepsTheFocusAndBeeps)
{
    edit->setMinValue(1);
    edit->setMaxValue(10);
    for (const QString &text : {QStringLiteral("11"), QStringLiteral("0,5")}) {
        SCOPED_TRACE(text.toStdString());
        // Caret 0 leaves nothing selected, so the selection checked below comes from the refused
        // exit. In the second round the edit still holds the focus from the first.
        startTyping(2, text, 0);
        other->setFocus();
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(edit->selectedText(), edit->text());
    }
}

TEST_F(NumEditTest, OutOfRangeSignalReplacesTheBeep)
{
    edit->setMinValue(1);
    edit->setMaxValue(10);
    // The spy is a connected receiver, and with one present the signal is expected in place of the
    // beep; the focus stays in the edit either way.
    QSignalSpy outOfRange(edit, &TNumEdit::outOfRange);
    startTyping(2, "11", 0);
    other->setFocus();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(outOfRange.count(), 1);
    EXPECT_EQ(beeps, 0);
}

// The bounds belong to the range, so 10 and 1 may leave, and a minimum and maximum both 0 mean no
// range.
TEST_F(NumEditTest, ValuesInsideTheRangeOrWithoutRangeLeave)
{
    const struct
    {
        double min, max;
        QString text;
    } cases[] = {{1, 10, "10"}, {1, 10, "1"}, {0, 0, "99999"}, {0, 0, "-5"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        edit->setMinValue(c.min);
        edit->setMaxValue(c.max);
        startTyping(2, c.text, 0);
        other->setFocus();
        EXPECT_TRUE(other->hasFocus());
        EXPECT_EQ(beeps, 0);
    }
}

TEST_F(NumEditTest, EnteringRewritesTheValueAndSelectsIt)
{
    other->setFocus();
    edit->setText("1,5");
    // The window holds two controls, so Tab from the other one wraps round to the edit.
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), "1,50");
    EXPECT_EQ(edit->selectedText(), "1,50");
}

TEST_F(NumEditTest, FirstClickSelectsAllAndTheNextPlacesTheCaret)
{
    other->setFocus();
    edit->setValue(12345);
    // Ten pixels from the right edge, where the right-aligned digits stand.
    const QPoint inside(edit->width() - 10, edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, {}, inside);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "12345,00");
    QTest::mouseClick(edit, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(edit->selectedText().isEmpty());
}

// Where the value painted while the edit has no focus lies: the mean column of its dark pixels, inside the frame.
double paintedTextColumn(QWidget &edit)
{
    const QImage image = edit.grab().toImage();
    const QRect inside = image.rect().adjusted(3, 3, -3, -3);
    double columns = 0;
    int dark = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                columns += x;
                ++dark;
            }
    // -1 says that no dark pixel was found, which no real column can be.
    return dark ? columns / dark : -1;
}

// Right by default, as numbers stand; an alignment asked keeps the text centred vertically, and the value painted
// without the focus follows it.
TEST_F(NumEditTest, AlignmentIsRightUnlessSet)
{
    other->setFocus();
    edit->setValue(5);
    EXPECT_EQ(edit->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_GT(paintedTextColumn(*edit), edit->width() * 2 / 3.0);

    edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(edit->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    const double left = paintedTextColumn(*edit);
    // Rules out the -1 of an empty picture, which would pass the next check.
    EXPECT_GE(left, 0);
    EXPECT_LT(left, edit->width() / 3.0);
}

// In this format mm is the month, and a day that does not exist, 31/02, gives an invalid date
// instead of rolling over into March.
TEST(FormatSettingsTest, DatesUseTheShortDateFormat)
{
    const FormatSettings settings;
    EXPECT_EQ(settings.shortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(settings.formatDate(QDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(settings.parseDate("31/12/2023"), QDate(2023, 12, 31));
    EXPECT_FALSE(settings.parseDate("31/02/2023").isValid());
}

} // namespace
