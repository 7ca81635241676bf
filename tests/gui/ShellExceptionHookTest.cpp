/*
 * Tests how exceptions thrown in signal handlers are caught and passed on. connectGuarded and
 * ExceptionHook::guard hand a failure to the installed hook as a ModuleError; with no hook, or
 * when the hook itself throws, the text goes to an error message, which a ScriptedResponder
 * records in place of the user. The hook is global, so it is removed after each test.
 */
#include "ExceptionHook.h"
#include "ScriptedResponder.h"
#include "ShellTestApplication.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A window whose handlers fail the way the module's screens can.
class FailingWindow : public QWidget
{
public:
    FailingWindow()
    {
        button = new QPushButton(QStringLiteral("Falhar"), this);
        edit = new QLineEdit(this);
        // Connected to failOnClick and not to failure itself, so a test can replace failure after
        // construction and the next click runs the new one.
        connectGuarded(button, &QPushButton::clicked, this, &FailingWindow::failOnClick);
        connectGuarded(edit, &QLineEdit::textEdited, this, &FailingWindow::rememberText);
    }

    void failOnClick() { failure(); }
    void rememberText(const QString &text) { typed = text; }

    // Does nothing by default; calling an empty std::function would throw std::bad_function_call.
    std::function<void()> failure = [] {};
    QPushButton *button;
    QLineEdit *edit;
    QString typed;
};

class ExceptionHookTest : public ::testing::Test
{
protected:
    void SetUp() override { shelltest::application(); }
    // Also covers tests that end early. The recording hook captures the fixture and must not
    // outlive it.
    void TearDown() override { ExceptionHook::remove(); }

    QStringList hooked;
    void installRecordingHook()
    {
        ExceptionHook::install([this](const ModuleError &failure) { hooked << failure.message(); });
    }
};

struct FailureCase
{
    const char *name;
    std::function<void()> raise;
    QString expected;
};

TEST_F(ExceptionHookTest, EveryKindOfFailureOfAClickReachesTheHookWithItsText)
{
    // A thrown int carries no text, so a fixed one is expected for it; the other two keep their
    // own.
    const std::vector<FailureCase> cases{
        {"module error", [] { throw ModuleError(QStringLiteral("Conta inexistente.")); }, QStringLiteral("Conta inexistente.")},
        {"standard exception", [] { throw std::runtime_error("disco cheio"); }, QStringLiteral("disco cheio")},
        {"anything else", [] { throw 42; }, QStringLiteral("Erro desconhecido.")},
    };
    installRecordingHook();
    ScriptedResponder messages;
    FailingWindow window;
    window.show();
    for (const FailureCase &failureCase : cases) {
        SCOPED_TRACE(failureCase.name);
        // Cleared for each case, so comparing with a one-item list also proves that a click
        // reaches the hook exactly once.
        hooked.clear();
        window.failure = failureCase.raise;
        QTest::mouseClick(window.button, Qt::LeftButton);
        EXPECT_EQ(hooked, QStringList{failureCase.expected});
    }
    // A failure taken by the hook must not be shown a second time as a message.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ExceptionHookTest, AnAbortEndsTheActionWithoutAMessage)
{
    installRecordingHook();
    ScriptedResponder messages;
    FailingWindow window;
    // Abort is the exception to the rule: it ends the handler, but neither the hook nor the
    // message display hears of it.
    window.failure = [] { throw Abort(); };
    window.show();
    QTest::mouseClick(window.button, Qt::LeftButton);
    EXPECT_TRUE(hooked.isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ExceptionHookTest, WithoutAHookAFailureIsShownAsAnErrorMessage)
{
    ScriptedResponder messages;
    FailingWindow window;
    window.failure = [] { throw ModuleError(QStringLiteral("Falha antes da ligação.")); };
    window.show();
    QTest::mouseClick(window.button, Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().kind, MessageKind::Error);
    EXPECT_EQ(messages.messages().first().text, QStringLiteral("Falha antes da ligação."));
}

TEST_F(ExceptionHookTest, AFailureOfTheHookItselfGoesToTheErrorMessage)
{
    // The hook fails with a text of its own, so the check can tell which failure is shown: the
    // hook's, not the original one.
    ExceptionHook::install([](const ModuleError &) { throw ModuleError(QStringLiteral("Conexão perdida.")); });
    ScriptedResponder messages;
    FailingWindow window;
    window.failure = [] { throw ModuleError(QStringLiteral("Falha original.")); };
    window.show();
    QTest::mouseClick(window.button, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Conexão perdida.")});
}

TEST_F(ExceptionHookTest, ARemovedHookNoLongerReceivesFailures)
{
    installRecordingHook();
    EXPECT_TRUE(ExceptionHook::isInstalled());
    ExceptionHook::remove();
    EXPECT_FALSE(ExceptionHook::isInstalled());
    ScriptedResponder messages;
    ExceptionHook::guard([] { throw ModuleError(QStringLiteral("Depois da liberação.")); });
    EXPECT_TRUE(hooked.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Depois da liberação.")});
}

TEST_F(ExceptionHookTest, AGuardedMemberSlotGetsTheSignalsArguments)
{
    FailingWindow window;
    window.show();
    // textEdited is emitted for each key, first with "a" and then with "ab"; the slot keeps the
    // last value.
    QTest::keyClicks(window.edit, QStringLiteral("ab"));
    EXPECT_EQ(window.typed, QStringLiteral("ab"));
}

TEST_F(ExceptionHookTest, AGuardedConnectionDiesWithItsReceiver)
{
    QLineEdit edit;
    edit.show();
    int calls = 0;
    {
        // Destroyed at the end of this block while the sender lives on. The third key must then
        // leave the count at 2.
        QObject receiver;
        connectGuarded(&edit, &QLineEdit::textEdited, &receiver, [&calls](const QString &) { ++calls; });
        QTest::keyClicks(&edit, QStringLiteral("ab"));
        EXPECT_EQ(calls, 2);
    }
    QTest::keyClicks(&edit, QStringLiteral("c"));
    EXPECT_EQ(calls, 2);
}

TEST_F(ExceptionHookTest, AGuardedLambdaMayTakeFewerArgumentsThanTheSignal)
{
    installRecordingHook();
    QLineEdit edit;
    int edits = 0;
    // Throws on every call: two edits and two hook entries for "xy" show that a failure does not
    // break the connection for later signals.
    connectGuarded(&edit, &QLineEdit::textEdited, &edit, [&edits] {
        ++edits;
        throw ModuleError(QStringLiteral("Valor recusado."));
    });
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("xy"));
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(hooked, (QStringList{QStringLiteral("Valor recusado."), QStringLiteral("Valor recusado.")}));
}

} // namespace
