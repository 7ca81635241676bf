/*
 * Checks the message box a MessageBoxResponder shows: buttons, text, title, icon and the answer
 * that each way of closing it gives. The responder's answer() blocks while the box is open, so
 * answerNextBox() has to be called first; its timer ticks inside the box's event loop, copies what
 * is shown into a SeenBox and closes the box. The copy and the answer are compared once answer()
 * has returned.
 */
#include "LanguageDispatcher.h"
#include "MessageBoxResponder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The timer's callback holds a reference to this, so it must stay alive until the box has been
// answered.
struct SeenBox
{
    QStringList buttons;
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Waits for the message box, reads it and clicks the button with the text `click` (none: rejects it).
void answerNextBox(SeenBox &seen, const QString &click)
{
    // Ticks every 10 ms until a message box is the active modal widget, so it does not matter how
    // long the box takes to appear.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [&seen, click, timer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Deferred because this runs inside the timer's own signal, and asked for before the
        // click, since the loop below can return early.
        timer->deleteLater();
        for (QAbstractButton *button : box->buttons())
            seen.buttons << button->text();
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons()) {
            // The caption is compared with its mnemonic, as in "&Sim"; an empty text matches no
            // button and ends in reject().
            if (button->text() == click) {
                button->click();
                return;
            }
        }
        box->reject();
    });
    timer->start(10);
}

struct BoxCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char *name;
    int language;
    MessageKind kind;
    MessageButtons buttons;
    QString click;
    QStringList texts;
    QString title; // empty: the application's name
    QMessageBox::Icon icon;
    MessageAnswer answer;
};

// gtest finds this overload by the argument's type and prints the case's name instead of its raw
// bytes.
void PrintTo(const BoxCase &c, std::ostream *out)
{
    *out << c.name;
}

class MessageBoxTest : public testing::TestWithParam<BoxCase>
{
};

TEST_P(MessageBoxTest, ButtonsAndAnswer)
{
    const BoxCase &c = GetParam();
    LanguageDispatcher dispatcher;
    dispatcher.setActiveLanguage(c.language);
    MessageBoxResponder responder;
    SeenBox seen;
    answerNextBox(seen, c.click);
    const MessageAnswer answer = responder.answer(c.kind, "Registro gravado.", c.buttons);
    QStringList sortedTexts = c.texts;
    seen.buttons.sort();
    sortedTexts.sort(); // the style decides the order on screen
    EXPECT_EQ(seen.buttons, sortedTexts);
    EXPECT_EQ(seen.text, "Registro gravado.");
    EXPECT_EQ(seen.title, c.title.isEmpty() ? QGuiApplication::applicationDisplayName() : c.title);
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(answer, c.answer);
}

// A box closed without a button answers with its mildest choice: Ok for a lone OK, No for a yes/no
// question, Cancel for the three-way one.
INSTANTIATE_TEST_SUITE_P(
    Responder, MessageBoxTest,
    testing::Values(
        BoxCase{"ErrorOk", 1, MessageKind::Error, MessageButtons::Ok, "OK", {"OK"}, "Erro", QMessageBox::Critical, MessageAnswer::Ok},
        BoxCase{"WarningOk", 1, MessageKind::Warning, MessageButtons::Ok, "OK", {"OK"}, "Aviso", QMessageBox::Warning, MessageAnswer::Ok},
        BoxCase{"InformationClosed", 1, MessageKind::Information, MessageButtons::Ok, "", {"OK"}, "Informação",
                QMessageBox::Information, MessageAnswer::Ok},
        BoxCase{"PlainOk", 1, MessageKind::Plain, MessageButtons::Ok, "OK", {"OK"}, "", QMessageBox::NoIcon, MessageAnswer::Ok},
        BoxCase{"QuestionClosedIsNo", 1, MessageKind::Confirmation, MessageButtons::YesNo, "", {"&Sim", "&Não"},
                "Confirmação", QMessageBox::Question, MessageAnswer::No},
        BoxCase{"ThreeWayClosedIsCancel", 1, MessageKind::Confirmation, MessageButtons::YesNoCancel, "",
                {"&Sim", "&Não", "&Cancelar"}, "Confirmação", QMessageBox::Question, MessageAnswer::Cancel},
        BoxCase{"SpanishThreeWay", 2, MessageKind::Confirmation, MessageButtons::YesNoCancel, "&Sí",
                {"&Sí", "&No", "&Cancelar"}, "Confirmación", QMessageBox::Question, MessageAnswer::Yes},
        BoxCase{"EnglishQuestion", 3, MessageKind::Confirmation, MessageButtons::YesNo, "&No", {"&Yes", "&No"},
                "Confirmation", QMessageBox::Question, MessageAnswer::No},
        BoxCase{"EnglishError", 3, MessageKind::Error, MessageButtons::Ok, "OK", {"OK"}, "Error", QMessageBox::Critical,
                MessageAnswer::Ok}),
    [](const testing::TestParamInfo<BoxCase> &info) { return std::string(info.param.name); });

// Each button of the three-way question gives its own answer.
TEST(MessageBoxAnswerTest, EveryButtonAnswers)
{
    // No LanguageDispatcher lives here, so the captions to press are the Portuguese ones.
    MessageBoxResponder responder;
    const struct
    {
        QString button;
        MessageAnswer answer;
    } cases[] = {{"&Sim", MessageAnswer::Yes}, {"&Não", MessageAnswer::No}, {"&Cancelar", MessageAnswer::Cancel}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button.toStdString());
        SeenBox seen;
        answerNextBox(seen, c.button);
        EXPECT_EQ(responder.answer(MessageKind::Confirmation, "?", MessageButtons::YesNoCancel), c.answer);
    }
}

} // namespace
