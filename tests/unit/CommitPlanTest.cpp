/*
 * Checks how importer::planCommit sorts staged items into statement headers, given the headers
 * already stored and the scope of the commit. The inputs are plain values built in memory, and the
 * answer is a CommitPlan or no plan. Small helpers turn the plan's headers, items and reopened
 * days into short strings, so whole lists are compared at once and a mismatch prints in readable
 * form. One table covers the cases that give a plan; a separate test covers those that give none.
 */
#include "CommitPlan.h"

#include <QStringList>
#include <gtest/gtest.h>

using importer::CommitPlan;
using importer::CommitScope;
using importer::ExistingHeaders;
using importer::StagedItem;

namespace {

constexpr db::Key AccountA = 11;
constexpr db::Key AccountB = 12;
const QDate May1(2024, 5, 1);
const QDate May2(2024, 5, 2);
const QDate May3(2024, 5, 3);

StagedItem item(db::Key account, const QDate &day)
{
    StagedItem staged;
    staged.account = account;
    staged.day = day;
    return staged;
}

// A key other than these two comes out as its number, so a header on a wrong account can still be
// told apart in the failure message.
QString accountName(db::Key account)
{
    return account == AccountA ? QStringLiteral("A") : account == AccountB ? QStringLiteral("B") : QString::number(account);
}

// "A 01/05 new" or "A 02/05 #50" for each header, in the plan's order.
QStringList headersOf(const CommitPlan &plan)
{
    QStringList headers;
    for (const importer::PlannedHeader &header : plan.headers)
        headers << accountName(header.account) + u' ' + header.day.toString(QStringLiteral("dd/MM")) + u' '
                       + (header.existing ? u'#' + QString::number(*header.existing) : QStringLiteral("new"));
    return headers;
}

// "staged place>header place" for each item written.
QStringList itemsOf(const CommitPlan &plan)
{
    QStringList items;
    for (const importer::PlannedItem &item : plan.items)
        items << QString::number(item.staged) + u'>' + QString::number(item.header);
    return items;
}

QStringList daysOf(const QVector<QDate> &days)
{
    QStringList texts;
    for (const QDate &day : days)
        texts << day.toString(QStringLiteral("dd/MM"));
    return texts;
}

struct Case
{
    const char *name;
    QVector<StagedItem> staged;
    ExistingHeaders existing;
    CommitScope scope;
    // expected
    QStringList headers;
    // Both places count from 0, the first in the staged list and the second in the plan's headers.
    // With 01/05 left out of threeDays, 02/05 is still staged item 2 but goes to header 0, hence
    // "2>0".
    QStringList items;
    // One entry for each run that goes into a conciliated statement, so a day that comes back
    // later in the file is listed twice.
    QStringList reopened;
    // Counts only the headers without a stored key: three runs of which two go into #50 leave 1.
    int newHeaders;
};

TEST(CommitPlanTest, EachRunOfAnAccountAndDayGoesIntoItsStatementOrANewOne)
{
    // Keyed by account and then by day; each entry holds the key of the stored header and whether
    // it is conciliated.
    const ExistingHeaders openMay1{{AccountA, {{May1, {50, false}}}}};
    const ExistingHeaders conciliatedMay1{{AccountA, {{May1, {50, true}}}}};
    const ExistingHeaders conciliatedMay2{{AccountA, {{May2, {60, true}}}}};
    const QVector<StagedItem> threeDays{item(AccountA, May1), item(AccountA, May1), item(AccountA, May2), item(AccountA, May3)};
    const Case cases[] = {
        {"nothing stored: a header for each day", threeDays, {}, CommitScope::WholeFile,
         {"A 01/05 new", "A 02/05 new", "A 03/05 new"}, {"0>0", "1>0", "2>1", "3>2"}, {}, 3},
        {"a day with a statement takes the items into it", threeDays, openMay1, CommitScope::WholeFile,
         {"A 01/05 #50", "A 02/05 new", "A 03/05 new"}, {"0>0", "1>0", "2>1", "3>2"}, {}, 2},
        {"a conciliated statement's day is opened again", threeDays, conciliatedMay2, CommitScope::WholeFile,
         {"A 01/05 new", "A 02/05 #60", "A 03/05 new"}, {"0>0", "1>0", "2>1", "3>2"}, {"02/05"}, 2},
        {"only the new days leave out a day with a statement", threeDays, conciliatedMay1, CommitScope::NewDaysOnly,
         {"A 02/05 new", "A 03/05 new"}, {"2>0", "3>1"}, {}, 2},
        {"another account's statement of the day is not the account's",
         {item(AccountA, May1), item(AccountB, May1)}, openMay1, CommitScope::WholeFile,
         {"A 01/05 #50", "B 01/05 new"}, {"0>0", "1>1"}, {}, 1},
        {"a day that comes back after another is a run of its own",
         {item(AccountA, May1), item(AccountA, May2), item(AccountA, May1)}, conciliatedMay1, CommitScope::WholeFile,
         {"A 01/05 #50", "A 02/05 new", "A 01/05 #50"}, {"0>0", "1>1", "2>2"}, {"01/05", "01/05"}, 1},
        {"the runs are of the items written: a day left out joins the runs around it",
         {item(AccountA, May2), item(AccountA, May1), item(AccountA, May2)}, openMay1, CommitScope::NewDaysOnly,
         {"A 02/05 new"}, {"0>0", "2>0"}, {}, 1},
        {"an empty file writes nothing", {}, {}, CommitScope::WholeFile, {}, {}, {}, 0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const std::optional<CommitPlan> plan = importer::planCommit(test.staged, test.existing, test.scope);
        // Stops before the plan is dereferenced. Under WholeFile even an empty file has a plan,
        // one with empty lists.
        ASSERT_TRUE(plan);
        EXPECT_EQ(headersOf(*plan), test.headers);
        EXPECT_EQ(itemsOf(*plan), test.items);
        EXPECT_EQ(daysOf(plan->reopenedDays), test.reopened);
        EXPECT_EQ(plan->newHeaders(), test.newHeaders);
    }
}

TEST(CommitPlanTest, OnlyTheNewDaysOfAFileWithoutAnyIsNoPlan)
{
    const ExistingHeaders bothDays{{AccountA, {{May1, {50, false}}, {May2, {51, true}}}}};
    const QVector<StagedItem> staged{item(AccountA, May1), item(AccountA, May2)};
    // Both days already have a statement, so nothing is left to write and the optional comes back
    // empty instead of holding an empty plan.
    EXPECT_FALSE(importer::planCommit(staged, bothDays, CommitScope::NewDaysOnly));
    EXPECT_FALSE(importer::planCommit({}, {}, CommitScope::NewDaysOnly));

    // The same items under the whole-file scope do give a plan: both go into the stored headers,
    // and only 02/05, the conciliated one, is reopened.
    const std::optional<CommitPlan> whole = importer::planCommit(staged, bothDays, CommitScope::WholeFile);
    ASSERT_TRUE(whole);
    EXPECT_EQ(headersOf(*whole), QStringList({"A 01/05 #50", "A 02/05 #51"}));
    EXPECT_EQ(daysOf(whole->reopenedDays), QStringList{"02/05"});
}

} // namespace
