/*
 * Checks the month view that monthSheet builds from a list of statements, a period and today's
 * date. The sheet has one entry for each day of the month, combining the statements of that day
 * into a status, totals and a row, and flags days whose statement should be there but is not. The
 * largest total is kept for scaling bars.
 */
#include "MonthSheet.h"

#include <gtest/gtest.h>

using db::Cents;
using statement::DayStatus;
using statement::ListedStatement;
using statement::monthSheet;

namespace {

// May 2024 begins on a Wednesday; the list covers 02/05 to 30/05 and today is 20/05.
const QDate PeriodFirst(2024, 5, 2);
const QDate PeriodLast(2024, 5, 30);
const QDate Today(2024, 5, 20);

QVector<ListedStatement> listed()
{
    // After the status come the debits, then the credits, and last the statement's position in
    // this list, which the sheet hands back as the row of its day.
    return {
        {QDate(2024, 5, 2), QStringLiteral("A"), Cents(15000), Cents(0), 0},
        {QDate(2024, 5, 3), QStringLiteral("C"), Cents(100), Cents(250000), 1},
        // a typed and an imported statement of the same day
        {QDate(2024, 5, 6), QStringLiteral("C"), Cents(500), Cents(0), 2},
        {QDate(2024, 5, 6), QStringLiteral("D"), Cents(700), Cents(1000), 3},
        {QDate(2024, 5, 7), QStringLiteral("A"), Cents(0), Cents(-300), 4},
        {QDate(2024, 5, 7), QStringLiteral("C"), Cents(0), Cents(0), 5},
        {QDate(2024, 5, 25), QStringLiteral("A"), Cents(900), Cents(0), 6}, // a Saturday
        {QDate(2024, 6, 3), QStringLiteral("A"), Cents(999999), Cents(0), 7}, // next month: not in May
    };
}

TEST(MonthSheetTest, EachDayHasItsStatusTotalsRowAndWhetherItsStatementIsMissing)
{
    // The 17th merely selects the month. The largest amount is the credit of 3 May; the bigger
    // 999999 belongs to June and must not count.
    const statement::MonthSheet sheet = monthSheet(QDate(2024, 5, 17), listed(), PeriodFirst, PeriodLast, Today);
    ASSERT_EQ(sheet.days.size(), 31);
    EXPECT_EQ(sheet.days.first().day, QDate(2024, 5, 1));
    EXPECT_EQ(sheet.largest, Cents(250000));

    // On the 6th, C and D give Divergent, debits of 500 + 700 = 1200 and the row of the first
    // statement, 2. On the 7th one open statement keeps the day open. A day is missing when it is
    // a weekday inside the period, before today and without a statement; its row is then -1.
    const struct
    {
        int day;
        DayStatus status;
        bool missing;
        bool listed;
        qint64 credits;
        qint64 debits;
        int row;
    } days[] = {
        {1, DayStatus::NoStatement, false, false, 0, 0, -1}, // a Wednesday before the period
        {2, DayStatus::Open, false, true, 0, 15000, 0},
        {3, DayStatus::Conciliated, false, true, 250000, 100, 1},
        {4, DayStatus::NoStatement, false, true, 0, 0, -1}, // Saturday
        {5, DayStatus::NoStatement, false, true, 0, 0, -1}, // Sunday
        {6, DayStatus::Divergent, false, true, 1000, 1200, 2},
        {7, DayStatus::Open, false, true, -300, 0, 4},
        {8, DayStatus::NoStatement, true, true, 0, 0, -1},
        {17, DayStatus::NoStatement, true, true, 0, 0, -1},
        {20, DayStatus::NoStatement, false, true, 0, 0, -1}, // today: its statement may still come
        {21, DayStatus::NoStatement, false, true, 0, 0, -1},
        {25, DayStatus::Open, false, true, 0, 900, 6},
        {31, DayStatus::NoStatement, false, false, 0, 0, -1},
    };
    for (const auto &d : days) {
        SCOPED_TRACE(d.day);
        const statement::MonthDay *day = sheet.dayOf(QDate(2024, 5, d.day));
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->status, d.status);
        EXPECT_EQ(day->missing, d.missing);
        EXPECT_EQ(day->listed, d.listed);
        EXPECT_EQ(day->credits, Cents(d.credits));
        EXPECT_EQ(day->debits, Cents(d.debits));
        EXPECT_EQ(day->row, d.row);
    }
    EXPECT_EQ(sheet.dayOf(QDate(2024, 6, 1)), nullptr);
    EXPECT_EQ(sheet.dayOf(QDate(2023, 5, 1)), nullptr);
}

TEST(MonthSheetTest, AMonthWithoutStatementsHasNoBarsAndFebruaryOfALeapYearHas29Days)
{
    const statement::MonthSheet sheet = monthSheet(QDate(2024, 2, 10), listed(), QDate(2024, 2, 1), QDate(2024, 2, 29), Today);
    ASSERT_EQ(sheet.days.size(), 29);
    EXPECT_EQ(sheet.largest, Cents(0));
    int missing = 0;
    for (const statement::MonthDay &day : sheet.days)
        missing += day.missing ? 1 : 0;
    // The month starts on a Thursday: four full weeks give 20 weekdays and the 29th, again a
    // Thursday, makes 21. No holiday is taken out.
    EXPECT_EQ(missing, 21); // February 2024's working days
}

} // namespace
