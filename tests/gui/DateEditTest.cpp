#include "DateEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A shown window with the date box and a control after it.
struct BoxAndNext : QWidget
{
    BoxAndNext()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(date);
        layout->addWidget(next);
        show();
    }
    DateEdit *date = new DateEdit(this);
    QLineEdit *next = new QLineEdit(this);
};

// Whole dates typed over the one shown, day first, then the box left with Tab.
TEST(DateEditTest, ADayTheShownMonthLacksWaitsForTheMonthTypedAfterIt)
{
    const struct
    {
        QDate shown;
        const char *typed;
        QDate left; // the date once the box is left
    } cases[] = {
        {QDate(2024, 6, 30), "31072024", QDate(2024, 7, 31)},
        {QDate(2024, 4, 10), "31032023", QDate(2023, 3, 31)},
        {QDate(2024, 11, 15), "31122024", QDate(2024, 12, 31)},
        {QDate(2024, 6, 30), "15012025", QDate(2025, 1, 15)},
        {QDate(2024, 2, 10), "31032024", QDate(2024, 3, 31)},
        {QDate(2023, 2, 10), "30042023", QDate(2023, 4, 30)},
        {QDate(2024, 2, 10), "03022024", QDate(2024, 2, 3)},
        // no such day: cut to the month's last, as the box always did
        {QDate(2024, 6, 30), "31062024", QDate(2024, 6, 30)},
        {QDate(2024, 6, 30), "29022023", QDate(2023, 2, 28)},
        {QDate(2024, 6, 30), "29022024", QDate(2024, 2, 29)},
    };
    BoxAndNext window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    DateEdit *date = window.date;
    QLineEdit *next = window.next;
    EXPECT_EQ(date->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    EXPECT_TRUE(date->calendarPopup());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        date->setDate(c.shown);
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(date, QLatin1String(c.typed));
        QTest::keyClick(date, Qt::Key_Tab);
        EXPECT_TRUE(next->hasFocus());
        EXPECT_EQ(date->date(), c.left);
        EXPECT_EQ(date->text(), c.left.toString(QStringLiteral("dd/MM/yyyy")));
    }

    // left while the day still waits for its month: the last valid date stays
    date->setDate(QDate(2024, 6, 30));
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, QStringLiteral("31"));
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(date->date(), QDate(2024, 6, 30));
    EXPECT_EQ(date->text(), QStringLiteral("30/06/2024"));

    // a lone 3 while February is shown, left as it is or closed with the separator: the 3rd
    for (const char *typed : {"3", "3/"}) {
        SCOPED_TRACE(typed);
        date->setDate(QDate(2024, 2, 10));
        date->setFocus(Qt::TabFocusReason);
        date->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(date, QLatin1String(typed));
        QTest::keyClick(date, Qt::Key_Tab);
        EXPECT_EQ(date->date(), QDate(2024, 2, 3));
    }
}

// A point of the box's text where a click leaves the cursor at position.
QPoint pointOf(QLineEdit *text, int position)
{
    for (int x = 0; x < text->width(); ++x) {
        const QPoint point(x, text->height() / 2);
        if (text->cursorPositionAt(point) == position)
            return point;
    }
    ADD_FAILURE() << "no point of the text leaves the cursor at " << position;
    return {};
}

// A click on a section from another control, digits typed, then the box left with Tab.
TEST(DateEditTest, AClickOnASectionSelectsItSoThatTheDigitsTypedReplaceIt)
{
    const struct
    {
        int clickedAt; // the cursor position the click leaves in "dd/MM/yyyy"
        const char *typed;
        QDate left;
    } cases[] = {
        {1, "01", QDate(2024, 6, 1)},
        {0, "3", QDate(2024, 6, 3)},
        {4, "07", QDate(2024, 7, 15)},
        {8, "2023", QDate(2023, 6, 15)},
    };
    BoxAndNext window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    DateEdit *date = window.date;
    QLineEdit *next = window.next;
    auto *text = date->findChild<QLineEdit *>();
    ASSERT_NE(text, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        date->setDate(QDate(2024, 6, 15));
        next->setFocus();
        QTest::mouseClick(text, Qt::LeftButton, {}, pointOf(text, c.clickedAt));
        EXPECT_TRUE(date->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(date->date(), c.left);
    }
}

// Entered backwards from the next control, the box takes a whole date typed day first, as with Tab.
TEST(DateEditTest, ShiftTabIntoTheBoxSelectsTheDaySoThatAWholeDateIsTyped)
{
    BoxAndNext window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    DateEdit *date = window.date;
    QLineEdit *next = window.next;
    date->setDate(QDate(2024, 6, 15));
    next->setFocus();
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(date->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01072024"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(date->date(), QDate(2024, 7, 1));
}

} // namespace
