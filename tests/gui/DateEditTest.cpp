#include "DateEdit.h"

#include "ScriptedResponder.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A shown dialog with a control before the date box and one after it.
struct BoxBetweenTwo : QDialog
{
    BoxBetweenTwo()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(before);
        layout->addWidget(date);
        layout->addWidget(next);
        show();
        activateWindow();
    }
    QLineEdit *before = new QLineEdit(this);
    DateEdit *date = new DateEdit(this);
    QLineEdit *next = new QLineEdit(this);
};

QWidget *focused()
{
    return QApplication::focusWidget();
}

// Tab out of the box; a refusal is told once the focus change is over.
void leaveWithTab(QWidget *box)
{
    QTest::keyClick(box, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

const QString Format = QStringLiteral("dd/MM/yyyy");

// Typed over the date shown with real keys, then left with Tab: the date the box takes, or the
// refusal that keeps the focus in it with what was typed.
TEST(DateEditTest, ADateTypedAsPeopleTypeItIsTakenAsTypedOrRefusedWithTheReason)
{
    const struct
    {
        QDate shown;
        const char *typed;
        QDate date;          // null: refused
        const char *refusal; // the message of a refusal
    } cases[] = {
        {QDate(2023, 6, 10), "15/09/2022", QDate(2022, 9, 15), ""},
        {QDate(2023, 6, 10), "15092022", QDate(2022, 9, 15), ""},
        {QDate(2023, 6, 10), "15/9/2022", QDate(2022, 9, 15), ""},
        {QDate(2023, 6, 10), "01/05/2024", QDate(2024, 5, 1), ""},
        {QDate(2023, 6, 10), "31/05/2024", QDate(2024, 5, 31), ""},
        {QDate(2023, 3, 10), "29/02/2024", QDate(2024, 2, 29), ""},
        {QDate(2023, 3, 10), "29022024", QDate(2024, 2, 29), ""},
        {QDate(2024, 6, 30), "31072024", QDate(2024, 7, 31), ""},
        {QDate(2024, 1, 10), "31/02/2024", QDate(), "A data 31/02/2024 não existe: fevereiro de 2024 tem 29 dias."},
        {QDate(2024, 1, 10), "31022024", QDate(), "A data 31/02/2024 não existe: fevereiro de 2024 tem 29 dias."},
        {QDate(2024, 1, 10), "00/05/2024", QDate(), "A data 00/05/2024 não existe: não há dia 00."},
        {QDate(2023, 3, 10), "29/02", QDate(), "A data 29/02/2023 não existe: fevereiro de 2023 tem 28 dias."},
        {QDate(2024, 1, 10), "15/09/22", QDate(), "A data 15/09/22 está incompleta: digite o ano com os quatro algarismos."},
    };
    BoxBetweenTwo window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    DateEdit *date = window.date;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedResponder messages;
        date->setDate(c.shown);
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(date, QString::fromUtf8(c.typed));
        const QString typed = date->text();
        leaveWithTab(date);
        if (c.date.isValid()) {
            EXPECT_TRUE(messages.texts().isEmpty());
            EXPECT_EQ(focused(), window.next);
            EXPECT_EQ(date->date(), c.date);
            EXPECT_EQ(date->text(), c.date.toString(Format));
        } else {
            EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(messages.messages().constFirst().kind, MessageKind::Error);
            EXPECT_EQ(focused(), date) << "the focus stays in the box";
            EXPECT_EQ(date->date(), c.shown) << "never another date";
            EXPECT_EQ(date->text(), typed) << "what was typed stays to be corrected";
            QTest::keyClick(date, Qt::Key_Escape); // back to the date shown, for the next case
        }
    }
}

// After a refusal the wrong section is selected: the digits typed next replace it.
TEST(DateEditTest, ARefusedDateIsCorrectedInTheSectionItNames)
{
    BoxBetweenTwo window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ScriptedResponder messages;
    DateEdit *date = window.date;
    date->setDate(QDate(2024, 1, 10));
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, QStringLiteral("31/02/2024"));
    leaveWithTab(date);
    EXPECT_EQ(messages.texts().size(), 1);
    ASSERT_EQ(focused(), date);
    EXPECT_EQ(date->selectedText(), QStringLiteral("31"));
    QTest::keyClicks(date, QStringLiteral("29"));
    leaveWithTab(date);
    EXPECT_EQ(focused(), window.next);
    EXPECT_EQ(date->date(), QDate(2024, 2, 29));
}

// Tab and Shift+Tab stop once at the box, whatever was typed into it; the day is selected however
// the box is entered.
TEST(DateEditTest, TabAndShiftTabLeaveTheBoxAtOnce)
{
    BoxBetweenTwo window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    DateEdit *date = window.date;
    date->setDate(QDate(2024, 6, 15));
    window.before->setFocus();
    QTest::keyClick(window.before, Qt::Key_Tab);
    ASSERT_EQ(focused(), date);
    EXPECT_EQ(date->selectedText(), QStringLiteral("15"));
    QTest::keyClicks(date, QStringLiteral("0107"));
    leaveWithTab(date);
    EXPECT_EQ(focused(), window.next);
    EXPECT_EQ(date->date(), QDate(2024, 7, 1));

    QTest::keyClick(window.next, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), date);
    EXPECT_EQ(date->selectedText(), QStringLiteral("01"));
    QTest::keyClick(date, Qt::Key_Right);
    EXPECT_EQ(date->selectedText(), QStringLiteral("07"));
    QTest::keyClick(date, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), window.before);
}

// Esc drops what was typed and shows the date the box holds; with nothing typed, Esc is the window's.
TEST(DateEditTest, EscDropsWhatWasTypedBeforeItReachesTheWindow)
{
    BoxBetweenTwo window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    DateEdit *date = window.date;
    date->setDate(QDate(2024, 6, 15));
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, QStringLiteral("3102"));
    QTest::keyClick(date, Qt::Key_Escape);
    EXPECT_EQ(date->text(), QStringLiteral("15/06/2024"));
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(date, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(date->date(), QDate(2024, 6, 15));
}

// F4 and Alt+Down open the calendar on the date shown: Enter takes the date picked, Esc leaves the
// box as it was; the keyboard is back in the box either way.
TEST(DateEditTest, F4OrAltDownOpensTheCalendar)
{
    BoxBetweenTwo window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    DateEdit *date = window.date;
    date->setDate(QDate(2024, 6, 15));
    date->setFocus(Qt::TabFocusReason);
    QDate changedTo;
    QObject::connect(date, &DateEdit::dateChanged, date, [&changedTo](const QDate &to) { changedTo = to; });

    QTest::keyClick(date, Qt::Key_F4);
    auto *calendar = date->findChild<QCalendarWidget *>(QStringLiteral("calendar"));
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 6, 15));
    QTest::keyClick(focused(), Qt::Key_Right);
    QTest::keyClick(focused(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(date->date(), QDate(2024, 6, 16));
    EXPECT_EQ(changedTo, QDate(2024, 6, 16));
    EXPECT_EQ(window.focusWidget(), date);

    window.activateWindow(); // as the window system does once the popup is gone
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
    calendar = date->findChild<QCalendarWidget *>(QStringLiteral("calendar"));
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(calendar->isVisible());
    QTest::keyClick(focused(), Qt::Key_Right);
    QTest::keyClick(focused(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(date->date(), QDate(2024, 6, 16));
    EXPECT_EQ(window.focusWidget(), date);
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
        {0, "3/", QDate(2024, 6, 3)},
        {4, "07", QDate(2024, 7, 15)},
        {8, "2023", QDate(2023, 6, 15)},
    };
    BoxBetweenTwo window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    DateEdit *date = window.date;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        date->setDate(QDate(2024, 6, 15));
        window.next->setFocus();
        QTest::mouseClick(date, Qt::LeftButton, {}, pointOf(date, c.clickedAt));
        ASSERT_EQ(focused(), date);
        QTest::keyClicks(date, QLatin1String(c.typed));
        leaveWithTab(date);
        EXPECT_EQ(date->date(), c.left);
    }
}

} // namespace
