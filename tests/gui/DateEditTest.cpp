#include "DateEdit.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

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
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *date = new DateEdit(&window);
    auto *next = new QLineEdit(&window);
    layout->addWidget(date);
    layout->addWidget(next);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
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

} // namespace
